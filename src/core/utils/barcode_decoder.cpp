// ZXing's Result::text() gives UTF-8 with this switch (UTF-16 otherwise).
#define ZX_USE_UTF8 1

#include "core/utils/barcode_decoder.h"

#include <QImageReader>

#include <ZXing/BitMatrix.h>
#include <ZXing/MultiFormatWriter.h>
#include <ZXing/ReadBarcode.h>

#include <exception>

namespace lidora {

namespace {

// Camera frames and photos are decoded at most this large: bigger pictures only cost time, the
// decoder finds codes at this resolution just as well.
constexpr int maxDecodeSide = 2400;
// The limit, in mebibytes, on a decoded picture at four bytes per pixel; decodeFile refuses larger
// files before reading any pixels.
constexpr int fileAllocationLimitMb = 256;

ZXing::BarcodeFormat zxingFormat(BarcodeWriter::Format format)
{
    switch (format) {
    case BarcodeWriter::Format::QrCode: return ZXing::BarcodeFormat::QRCode;
    case BarcodeWriter::Format::Ean13: return ZXing::BarcodeFormat::EAN13;
    case BarcodeWriter::Format::Ean8: return ZXing::BarcodeFormat::EAN8;
    case BarcodeWriter::Format::Code128: return ZXing::BarcodeFormat::Code128;
    case BarcodeWriter::Format::Code39: return ZXing::BarcodeFormat::Code39;
    case BarcodeWriter::Format::DataMatrix: return ZXing::BarcodeFormat::DataMatrix;
    case BarcodeWriter::Format::Pdf417: return ZXing::BarcodeFormat::PDF417;
    }
    // Reached only for a value outside the enumerators, which then falls back to QR code.
    return ZXing::BarcodeFormat::QRCode;
}

} // namespace

std::optional<QString> BarcodeDecoder::decode(const QImage &image)
{
    if (image.isNull())
        return std::nullopt;
    // One luminance plane: every Qt format converts to it, and it is what the decoder works on.
    const QImage gray = image.format() == QImage::Format_Grayscale8 ? image
                                                                      : image.convertToFormat(QImage::Format_Grayscale8);
    if (gray.isNull())
        return std::nullopt;
    // The view borrows gray's pixels without copying them, so gray must outlive ReadBarcodes; the
    // row stride is passed because scan lines may be padded.
    const ZXing::ImageView view(gray.constBits(), gray.width(), gray.height(), ZXing::ImageFormat::Lum,
                                int(gray.bytesPerLine()));
    ZXing::DecodeHints hints;
    hints.setFormats(ZXing::BarcodeFormat::Any);
    // Trades speed for a more thorough search that also tries rotated orientations.
    hints.setTryHarder(true);
    hints.setTryRotate(true);
    try {
        const ZXing::Results results = ZXing::ReadBarcodes(view, hints);
        for (const ZXing::Result &result : results) {
            // Invalid results and empty texts are skipped, so the first valid non-empty text is
            // returned.
            if (!result.isValid())
                continue;
            const QString text = QString::fromStdString(result.text());
            if (!text.isEmpty())
                return text;
        }
    } catch (const std::exception &) {
        // A decoder failure on a strange picture is the same as no code.
    }
    return std::nullopt;
}

std::optional<QString> BarcodeDecoder::decodeFile(const QString &path)
{
    QImageReader reader(path);
    reader.setAutoTransform(true);
    if (!reader.canRead())
        return std::nullopt;
    const QSize size = reader.size();
    if (size.isValid()) {
        // Example: 10000 x 8000 pixels need 320,000,000 bytes, above the 268,435,456-byte limit,
        // so the file is refused unread.
        if (qint64(size.width()) * size.height() * 4 > qint64(fileAllocationLimitMb) * 1024 * 1024)
            return std::nullopt;
        // A 4800 x 3600 photo is read scaled to 2400 x 1800, which keeps its aspect ratio.
        if (size.width() > maxDecodeSide || size.height() > maxDecodeSide)
            reader.setScaledSize(size.scaled(maxDecodeSide, maxDecodeSide, Qt::KeepAspectRatio));
    }
    // A failed read gives a null image, which decode turns into nothing.
    return decode(reader.read());
}

QImage BarcodeWriter::render(const QString &text, Format format, const QSize &size, int margin)
{
    if (text.isEmpty() || size.isEmpty())
        return {};
    try {
        ZXing::MultiFormatWriter writer(zxingFormat(format));
        writer.setMargin(margin);
        // Only QR and PDF417 get an explicit UTF-8 character set, so their non-ASCII text is
        // encoded as UTF-8.
        if (format == Format::QrCode || format == Format::Pdf417)
            writer.setEncoding(ZXing::CharacterSet::UTF8);
        const ZXing::BitMatrix matrix = writer.encode(text.toStdString(), size.width(), size.height());
        // The image takes the matrix's size, which can differ from the requested size.
        QImage image(matrix.width(), matrix.height(), QImage::Format_Grayscale8);
        if (image.isNull())
            return {};
        for (int y = 0; y < matrix.height(); ++y) {
            uchar *line = image.scanLine(y);
            // Set modules become black (0) and unset ones white (255).
            for (int x = 0; x < matrix.width(); ++x)
                line[x] = matrix.get(x, y) ? 0 : 255;
        }
        return image;
    } catch (const std::exception &) {
        // Encoder exceptions, such as for text the format cannot hold, become a null image.
        return {};
    }
}

} // namespace lidora
