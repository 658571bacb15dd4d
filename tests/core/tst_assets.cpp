// Pictures of the data folder: read by the format their name gives, upright, or nothing.
#include "core/utils/assets.h"
#include "test_main.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QImageWriter>
#include <QTemporaryDir>
#include <QTest>

using namespace lidora;

namespace {

QByteArray encoded(const QImage &image, const char *format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter(&buffer, format).write(image);
    return bytes;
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
        QTest::newRow("png") << "logo.png" << encoded(picture, "png") << QSize(40, 24);
        QTest::newRow("capital suffix") << "LOGO2.PNG" << encoded(picture, "png") << QSize(40, 24);
        QTest::newRow("jpeg") << "photo.jpg" << encoded(picture, "jpg") << QSize(40, 24);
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
        file.write(encoded(picture, "png"));
        file.close();
        QCOMPARE(Assets::image(relative).size(), QSize(8, 8));
    }

private:
    QTemporaryDir m_root;
};

LIDORA_TEST_MAIN(TestAssets)
#include "tst_assets.moc"
