#pragma once

// Pictures made on the fly for the photo and barcode tests, and a file selector that answers what
// the test tells it.

#include "core/platform/file_selector_plugin.h"
#include "picture_files.h"

#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QPainter>
#include <QString>

#include <optional>

namespace lidora::test {

// The gallery of a test: returns `answer` (nothing means the user cancelled) and counts the calls.
class FakeFileSelector : public FileSelectorPlugin
{
public:
    explicit FakeFileSelector(std::optional<QString> answer = std::nullopt)
        : answer(std::move(answer))
    {
    }

    QCoro::Task<std::optional<QString>> pickImage() override
    {
        ++calls;
        co_return std::optional<QString>(answer); // a copy: QCoro 0.8 moves from an lvalue given to co_return
    }

    std::optional<QString> answer;
    int calls = 0;
};

// A picture whose left half is red and right half blue: its orientation can be read back after
// rotation and compression.
inline QImage twoColourImage(const QSize &size)
{
    QImage image(size, QImage::Format_RGB32);
    QPainter painter(&image);
    painter.fillRect(0, 0, size.width() / 2, size.height(), QColor(220, 20, 20));
    painter.fillRect(size.width() / 2, 0, size.width() - size.width() / 2, size.height(), QColor(20, 20, 220));
    return image;
}

// A JPEG with an EXIF APP1 segment right after SOI that holds only the orientation tag (0x0112).
inline QByteArray jpegWithOrientation(const QImage &image, quint16 orientation)
{
    QByteArray jpeg = encode(image, "jpg");
    QByteArray exif;
    exif.append("Exif\0\0", 6);
    exif.append("MM\0\x2A\0\0\0\x08", 8);                 // big-endian TIFF header, first IFD at 8
    exif.append("\0\x01", 2);                              // one entry
    exif.append("\x01\x12\0\x03\0\0\0\x01", 8);            // orientation, SHORT, count 1
    exif.append(char(orientation >> 8)).append(char(orientation & 0xFF)).append("\0\0", 2);
    exif.append("\0\0\0\0", 4);                            // no next IFD
    QByteArray segment("\xFF\xE1", 2);
    const int length = int(exif.size()) + 2;
    segment.append(char(length >> 8)).append(char(length & 0xFF)).append(exif);
    jpeg.insert(2, segment);
    return jpeg;
}

// A small valid JPEG whose frame header (SOF0) claims `width` x `height`.
inline QByteArray jpegClaimingSize(int width, int height)
{
    QByteArray jpeg = encode(QImage(16, 16, QImage::Format_RGB32), "jpg");
    const qsizetype sof = jpeg.indexOf(QByteArray("\xFF\xC0", 2));
    if (sof < 0)
        return {};
    // FF C0, length (2), precision (1), height (2), width (2)
    jpeg[sof + 5] = char(height >> 8);
    jpeg[sof + 6] = char(height & 0xFF);
    jpeg[sof + 7] = char(width >> 8);
    jpeg[sof + 8] = char(width & 0xFF);
    return jpeg;
}

} // namespace lidora::test
