#pragma once

#include <QCoro/QCoroTask>
#include <QHash>
#include <QImage>
#include <QList>
#include <QString>

namespace lidora {

// The limits of the photo downloads of a report.
struct ReportPhotoLimits
{
    int parallel = 6;                 // downloads at the same time
    int deadlineMs = 8000;            // for the whole request
    qint64 maxBytes = 6 * 1024 * 1024; // reading stops past this
    int printPixels = 80;             // 38 points at about 150 dpi
};

// Downloads the photos of a report and prepares them for print: plain GET requests without any session
// header, a few at a time, each with a deadline for the whole request and a size limit checked while
// reading; the pictures are decoded off the window's thread with an allocation limit and scaled down to
// print size, so the PDF stays small. A photo that fails for any reason is simply left out.
class ReportPhotoLoader
{
public:
    using Limits = ReportPhotoLimits;


    struct Request
    {
        qint64 id = 0;
        QString url;
    };

    explicit ReportPhotoLoader(Limits limits = Limits());

    // The prepared photos by id; ids whose photo failed are missing. An address asked for by several
    // ids is downloaded and decoded once.
    QCoro::Task<QHash<qint64, QImage>> load(QList<Request> requests);

    // Downloads one address; empty bytes on any failure (deadline, transport error, status outside
    // 200-299, empty or too large body).
    QCoro::Task<QByteArray> download(QString url);

    // Decodes picture bytes with an allocation limit into a square of `pixels`, cropped to fill.
    // A null image when the bytes are not a picture. Safe on any thread.
    static QImage prepare(const QByteArray &bytes, int pixels);

    const Limits &limits() const { return m_limits; }

private:
    struct Queue;
    QCoro::Task<> worker(std::shared_ptr<Queue> queue);

    Limits m_limits;
};

} // namespace lidora
