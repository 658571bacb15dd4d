// Pictures of the data folder: read by the format their name gives, upright, or nothing; fitted into
// a box from the copy the build fitted ahead of time, or from the picture itself.
#include "core/utils/assets.h"
#include "core/utils/picture_fit.h"
#include "core/widgets/asset_logo.h"
#include "picture_files.h"
#include "test_main.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>

using namespace lidora;

namespace {

// Writes `content` to `file`, making its folder first.
void writeAssetFile(const QString &file, const QByteArray &content)
{
    QVERIFY(QDir().mkpath(QFileInfo(file).path()));
    QVERIFY(test::writeFile(file, content));
}

QImage filledPicture(const QSize &size, const QColor &colour)
{
    QImage picture(size, QImage::Format_ARGB32);
    picture.fill(colour);
    return picture;
}

// The largest difference of one channel between two pictures of the same size.
int largestChannelDifference(const QImage &a, const QImage &b)
{
    const QImage left = a.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const QImage right = b.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    int largest = 0;
    for (int y = 0; y < left.height(); ++y) {
        for (int x = 0; x < left.width(); ++x) {
            const QRgb l = left.pixel(x, y);
            const QRgb r = right.pixel(x, y);
            for (int shift : {0, 8, 16, 24})
                largest = qMax(largest, qAbs(int((l >> shift) & 0xFF) - int((r >> shift) & 0xFF)));
        }
    }
    return largest;
}

} // namespace

class TestAssets : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_root.isValid());
        QVERIFY(QDir(m_root.path()).mkpath(QStringLiteral("assets/images")));
        Assets::setRoot(m_root.path());
    }

    void image_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QSize>("size"); // invalid: nothing comes back
        QImage picture(40, 24, QImage::Format_ARGB32);
        picture.fill(QColor(230, 120, 20));
        QTest::newRow("png") << "logo.png" << test::encode(picture, "png") << QSize(40, 24);
        QTest::newRow("capital suffix") << "LOGO2.PNG" << test::encode(picture, "png") << QSize(40, 24);
        QTest::newRow("jpeg") << "photo.jpg" << test::encode(picture, "jpg") << QSize(40, 24);
        QTest::newRow("not a picture") << "broken.png" << QByteArray("not a picture") << QSize();
        QTest::newRow("missing") << "" << QByteArray() << QSize();
    }

    void image()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, content);
        QFETCH(QSize, size);
        const QString relative = QStringLiteral("assets/images/") + (name.isEmpty() ? QStringLiteral("missing.png") : name);
        if (!name.isEmpty()) {
            QFile file(Assets::path(relative));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(content);
        }
        // The second time the picture comes from what the first read kept.
        for (int time = 0; time < 2; ++time) {
            const QPixmap pixmap = Assets::image(relative);
            QCOMPARE(pixmap.isNull(), !size.isValid());
            if (size.isValid()) {
                QCOMPARE(pixmap.size(), size);
                const QColor centre = pixmap.toImage().pixelColor(20, 12);
                QVERIFY(qAbs(centre.red() - 230) < 8 && qAbs(centre.green() - 120) < 8 && qAbs(centre.blue() - 20) < 8);
            }
        }
    }

    void aFailedPictureIsReadAgain()
    {
        // A file that could not be read is not remembered as missing: once it is there, it shows.
        const QString relative = QStringLiteral("assets/images/later.png");
        QVERIFY(Assets::image(relative).isNull());
        QImage picture(8, 8, QImage::Format_ARGB32);
        picture.fill(Qt::red);
        QFile file(Assets::path(relative));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(test::encode(picture, "png"));
        file.close();
        QCOMPARE(Assets::image(relative).size(), QSize(8, 8));
    }

    void fitted_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QSize>("box");
        QTest::addColumn<QSize>("aheadSize"); // invalid: nothing fitted ahead
        QTest::addColumn<QSize>("pixels");    // invalid: nothing comes back
        QTest::addColumn<bool>("fromAhead");
        // The picture is 400 x 100; the copy fitted ahead is blue, the picture itself orange.
        QTest::newRow("fitted ahead") << "wide.png" << QSize(50, 0) << QSize(100, 25) << QSize(100, 25) << true;
        QTest::newRow("box with a height") << "wide.png" << QSize(60, 60) << QSize(120, 30) << QSize(120, 30) << true;
        QTest::newRow("nothing ahead") << "wide.png" << QSize(50, 0) << QSize() << QSize(100, 25) << false;
        // A copy fitted from another version of the picture does not fit this one: not used.
        QTest::newRow("stale copy ahead") << "wide.png" << QSize(50, 0) << QSize(100, 40) << QSize(100, 25) << false;
        QTest::newRow("picture missing") << "" << QSize(50, 0) << QSize(100, 25) << QSize() << false;
    }

    void fitted()
    {
        QFETCH(QString, name);
        QFETCH(QSize, box);
        QFETCH(QSize, aheadSize);
        QFETCH(QSize, pixels);
        QFETCH(bool, fromAhead);
        QTemporaryDir root;
        Assets::setRoot(root.path());
        const QString relative = QStringLiteral("assets/images/") + (name.isEmpty() ? QStringLiteral("gone.png") : name);
        if (!name.isEmpty())
            writeAssetFile(Assets::path(relative), test::encode(filledPicture(QSize(400, 100), QColor(230, 120, 20)), "png"));
        if (aheadSize.isValid())
            writeAssetFile(Assets::path(PictureFit::fittedAheadPath(relative, box)), test::encode(filledPicture(aheadSize, Qt::blue), "png"));

        const QPixmap pixmap = Assets::fitted(relative, box);
        Assets::setRoot(m_root.path());
        QCOMPARE(pixmap.isNull(), !pixels.isValid());
        if (pixmap.isNull())
            return;
        QCOMPARE(pixmap.size(), pixels);
        QCOMPARE(pixmap.devicePixelRatio(), PictureFit::kPixelRatio);
        QCOMPARE(pixmap.toImage().pixelColor(pixels.width() / 2, pixels.height() / 2),
                 fromAhead ? QColor(Qt::blue) : QColor(230, 120, 20));
    }

    void logoTakesTheFittedHeightOrItsFallback()
    {
        QTemporaryDir root;
        Assets::setRoot(root.path());
        writeAssetFile(Assets::path(QStringLiteral("assets/images/wide.png")), test::encode(filledPicture(QSize(400, 100), Qt::red), "png"));
        const AssetLogo logo(QStringLiteral("assets/images/wide.png"), QSize(51, 0), QStringLiteral("agriculture"), 40, Qt::black);
        const AssetLogo missing(QStringLiteral("assets/images/gone.png"), QSize(51, 0), QStringLiteral("agriculture"), 40, Qt::black);
        Assets::setRoot(m_root.path());
        QVERIFY(!logo.usesFallback());
        // 102 x 26 device pixels (25.5 rounded) at two per logical pixel: 13 high.
        QCOMPARE(logo.pixmap().size(), QSize(102, 26));
        QCOMPARE(logo.size(), QSize(51, 13));
        QVERIFY(missing.usesFallback());
        QCOMPARE(missing.size(), QSize(51, 40));
    }

    // The copies the build fitted for the first screens are what the program would fit itself.
    void theBuildFitsAsTheProgramDoes()
    {
        const QDir data(qEnvironmentVariable("LIDORA_TEST_DATA_DIR"));
        QVERIFY2(data.exists(), qPrintable(data.path()));
        for (const PictureFit::BoxedPicture &picture : PictureFit::kFittedAhead) {
            const QString asset = QString::fromLatin1(picture.asset);
            const QImage ahead(data.filePath(PictureFit::fittedAheadPath(asset, picture.box())));
            const QImage here = PictureFit::fitted(QImage(data.filePath(asset)), picture.box());
            QVERIFY2(!ahead.isNull(), qPrintable(PictureFit::fittedAheadPath(asset, picture.box())));
            QCOMPARE(ahead.size(), here.size());
            QVERIFY(largestChannelDifference(ahead, here) <= 1); // the PNG keeps the colours unpremultiplied
        }
    }

private:
    QTemporaryDir m_root;
};

LIDORA_TEST_MAIN(TestAssets)
#include "tst_assets.moc"
