#pragma once

#include "core/network/http_response.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QUrl>

#include <optional>

class QNetworkAccessManager;

namespace lidora {

// One text field of a multipart form, sent in the order given.
struct MultipartField
{
    QString name;
    QString value;
};

// The file part of a multipart form.
struct MultipartFile
{
    QString fieldName; // "photo"
    QString filePath;  // read when the request is built
    QString contentType = QStringLiteral("image/jpeg");
};

// The one HTTP client of the program: a single long-lived QNetworkAccessManager on the UI thread.
// Every request follows redirects only within the same origin, so the bearer token never reaches
// another host. A request that gets no HTTP answer at all raises NetworkError with the transport's
// text; any HTTP answer, whatever its status, is returned.
class HttpClient
{
public:
    static HttpClient &instance();

    QCoro::Task<HttpResponse> get(QUrl url, HeaderMap headers);
    QCoro::Task<HttpResponse> post(QUrl url, HeaderMap headers, std::optional<QByteArray> body = std::nullopt);
    QCoro::Task<HttpResponse> deleteResource(QUrl url, HeaderMap headers);
    QCoro::Task<HttpResponse> postMultipart(QUrl url, HeaderMap headers, QList<MultipartField> fields,
                                            std::optional<MultipartFile> file);

    QNetworkAccessManager &manager();

private:
    HttpClient() = default;
    QNetworkAccessManager *m_manager = nullptr;
};

} // namespace lidora
