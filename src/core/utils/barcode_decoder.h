#pragma once

#include <QImage>
#include <QString>

#include <optional>

namespace lidora {

// Reads barcodes (every 1D and 2D format the decoder supports) from pictures.
class BarcodeDecoder
{
public:
    // The text of the first code found in `image` (any pixel format), or nothing.
    static std::optional<QString> decode(const QImage &image);

    // Reads the picture file at `path` (with an allocation limit) and decodes it; nothing when the
    // file is not a picture or holds no code.
    static std::optional<QString> decodeFile(const QString &path);
};

// Draws barcodes into pictures (QR codes for printed reports, 1D codes for labels).
class BarcodeWriter
{
public:
    enum class Format { QrCode, Ean13, Ean8, Code128, Code39, DataMatrix, Pdf417 };

    // A black-on-white picture of `text` in `format`, about `size` pixels (the code keeps its own
    // proportions inside), with a quiet zone of `margin` modules. A null image when the text cannot
    // be encoded in that format (a wrong EAN check digit, say).
    static QImage render(const QString &text, Format format, const QSize &size, int margin = 2);
};

} // namespace lidora
