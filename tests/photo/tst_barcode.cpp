/*
 * Checks the barcode writer and decoder against each other. Each data row renders a code, places
 * it on a larger background, optionally turns it by a quarter and converts its pixel format, then
 * expects the decoder to read back exactly the written text. Further cases expect no result from a
 * picture without a code, from a null image, and from a file that is unreadable or missing. They
 * also expect the writer to return a null image for text its format cannot hold.
 */
#include "core/utils/barcode_decoder.h"
#include "test_main.h"

#include <QPainter>
#include <QTemporaryDir>
#include <QTest>
#include <QTransform>

using namespace lidora;

// Both types must be registered as metatypes before QTest::addColumn can use them as data columns.
Q_DECLARE_METATYPE(BarcodeWriter::Format)
Q_DECLARE_METATYPE(QImage::Format)

namespace {

// The code placed on a larger grey-ish "photo" background, optionally turned by a quarter.
QImage asPhoto(const QImage &code, bool turned)
{
    // The background is twice the code plus 200 in each direction, so a 380 x 160 code gives a 960
    // x 520 photo. The white box at (60, 80) is 40 larger than the code, and the code drawn at
    // (80, 100) leaves a 20 px white margin on every side.
    QImage photo(code.width() * 2 + 200, code.height() * 2 + 200, QImage::Format_RGB32);
    photo.fill(QColor(200, 196, 190));
    QPainter painter(&photo);
    painter.fillRect(QRect(60, 80, code.width() + 40, code.height() + 40), Qt::white);
    painter.drawImage(80, 100, code);
    painter.end();
    // Rotating by 90 swaps width and height, so the 960 x 520 photo becomes 520 x 960 with the
    // bars running the other way.
    return turned ? photo.transformed(QTransform().rotate(90)) : photo;
}

} // namespace

class TestBarcode : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void readsWhatTheWriterDrew_data()
    {
        QTest::addColumn<BarcodeWriter::Format>("format");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QImage::Format>("pixels");
        QTest::addColumn<bool>("turned");

        // Holds non-ASCII letters, so the QR row checks that such text survives both writing and
        // reading.
        const QString qrText = QStringLiteral("https://erp.orvessa.example/stok/42?ad=Çelik şerit Ğ");
        QTest::newRow("EAN-13") << BarcodeWriter::Format::Ean13 << QStringLiteral("5901234123457") << QSize(380, 160)
                                << QImage::Format_RGB32 << false;
        QTest::newRow("EAN-13 turned, RGB888") << BarcodeWriter::Format::Ean13 << QStringLiteral("8690504012344")
                                               << QSize(380, 160) << QImage::Format_RGB888 << true;
        QTest::newRow("Code 128") << BarcodeWriter::Format::Code128 << QStringLiteral("STK-0042 ABC") << QSize(420, 140)
                                  << QImage::Format_ARGB32 << false;
        QTest::newRow("QR, UTF-8 text") << BarcodeWriter::Format::QrCode << qrText << QSize(300, 300)
                                        << QImage::Format_Grayscale8 << false;
        QTest::newRow("QR turned, mono") << BarcodeWriter::Format::QrCode << QStringLiteral("STK-0001")
                                         << QSize(240, 240) << QImage::Format_Mono << true;
    }

    void readsWhatTheWriterDrew()
    {
        QFETCH(BarcodeWriter::Format, format);
        QFETCH(QString, text);
        QFETCH(QSize, size);
        QFETCH(QImage::Format, pixels);
        QFETCH(bool, turned);

        const QImage code = BarcodeWriter::render(text, format, size);
        QVERIFY(!code.isNull());
        // The rendered code may exceed the requested size by at most one pixel in either
        // direction; on failure the message shows the actual size.
        QVERIFY2(code.width() <= size.width() + 1 && code.height() <= size.height() + 1, qPrintable(QStringLiteral("%1x%2").arg(code.width()).arg(code.height())));
        const QImage photo = asPhoto(code, turned).convertToFormat(pixels);
        // The decoder must return exactly the written text, not just any result.
        QCOMPARE(BarcodeDecoder::decode(photo), std::optional<QString>(text));
    }

    void pictureWithoutCodeGivesNothing()
    {
        QImage photo(800, 600, QImage::Format_RGB32);
        photo.fill(Qt::white);
        QPainter painter(&photo);
        painter.setPen(Qt::black);
        painter.drawText(QRect(0, 0, 800, 600), Qt::AlignCenter, QStringLiteral("Barkod yok"));
        painter.drawEllipse(QPoint(400, 300), 120, 80);
        painter.end();
        // Text and an ellipse give edges but no code. A null image must also give nothing rather
        // than fail.
        QCOMPARE(BarcodeDecoder::decode(photo), std::nullopt);
        QCOMPARE(BarcodeDecoder::decode(QImage()), std::nullopt);
    }

    void writerRefusesTextItCannotEncode()
    {
        // Wrong check digit, letters in an EAN, nothing at all.
        QVERIFY(BarcodeWriter::render(QStringLiteral("5901234123458"), BarcodeWriter::Format::Ean13, {380, 160}).isNull());
        QVERIFY(BarcodeWriter::render(QStringLiteral("ABC"), BarcodeWriter::Format::Ean8, {300, 120}).isNull());
        QVERIFY(BarcodeWriter::render(QString(), BarcodeWriter::Format::QrCode, {200, 200}).isNull());
    }

    void readsPictureFiles()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString png = dir.filePath(QStringLiteral("code.png"));
        // The QR code is saved as a PNG on the usual background, so decodeFile is tested through a
        // real file.
        QVERIFY(asPhoto(BarcodeWriter::render(QStringLiteral("STK-0099"), BarcodeWriter::Format::QrCode, {260, 260}), false)
                    .save(png));
        QCOMPARE(BarcodeDecoder::decodeFile(png), std::optional<QString>(QStringLiteral("STK-0099")));

        const QString text = dir.filePath(QStringLiteral("not-a-picture.png"));
        QFile file(text);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("just words");
        file.close();
        // A file with a picture extension but text content, and a path that does not exist, must
        // both give no result.
        QCOMPARE(BarcodeDecoder::decodeFile(text), std::nullopt);
        QCOMPARE(BarcodeDecoder::decodeFile(dir.filePath(QStringLiteral("missing.png"))), std::nullopt);
    }
};

LIDORA_TEST_MAIN(TestBarcode)
#include "tst_barcode.moc"
