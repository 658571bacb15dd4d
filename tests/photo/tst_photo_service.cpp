/*
 * Checks PhotoService. preparePhotoFile scales a picture so its longer side is at most 1600,
 * applies its EXIF orientation and writes a new JPEG into the temporary folder; for the
 * non-picture and huge-header rows it returns the picked path with the file unchanged. The tests
 * also cover targetSize rounding and pickAndPrepare's route through a registered file selector or
 * a camera, including cancel and error cases. initTestCase points TMPDIR at a folder owned by the
 * test so outputs can be found. cleanup clears the plug-in registry and the camera after every
 * test because both are process-wide singletons.
 */
#include "core/platform/plugin_registry.h"
#include "core/services/camera_capture_dialog.h"
#include "core/services/photo_service.h"
#include "photo_test_support.h"
#include "test_helpers.h"
#include "test_main.h"

#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

using namespace lidora;

namespace {

// A camera that answers what the test tells it: a picture path, nothing (closed) or an error.
class FakeCamera : public PhotoCamera
{
public:
    // Counts every call, then either throws the configured error or returns answer; an empty
    // answer means the camera was closed without a picture.
    QCoro::Task<std::optional<QString>> takePicture(QWidget *) override
    {
        ++calls;
        if (!error.isEmpty())
            throw PhotoPickerError(error);
        co_return std::optional<QString>(answer); // a copy: QCoro 0.8 moves from an lvalue given to co_return
    }

    std::optional<QString> answer;
    QString error;
    int calls = 0;
};

// Selects how the picked file's bytes are built in preparesPicture.
enum class Kind { Jpeg, Png, ExifRotated, NotAPicture, HugeHeader };

} // namespace

// Needed so that data columns and QFETCH can carry these types.
Q_DECLARE_METATYPE(Kind)
Q_DECLARE_METATYPE(PhotoSource)

class TestPhotoService : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_input.isValid());
        QVERIFY(m_output.isValid());
        // Prepared photos go to the temporary folder; point it at a folder of this test.
        qputenv("TMPDIR", QFile::encodeName(m_output.path()));
        QCOMPARE(QDir::tempPath(), QDir::cleanPath(m_output.path()));
    }

    void cleanup()
    {
        // The registry and the service are singletons, so leftovers would leak into the next test.
        PluginRegistry::instance().clear();
        PhotoService::instance().setCamera(nullptr);
    }

    void preparesPicture_data()
    {
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<QSize>("stored");
        QTest::addColumn<QSize>("expected"); // invalid: the picked file comes back unchanged

        // Worked example: 4000x3000 has 4000 as its longer side, and scaling by 1600 / 4000 gives
        // 1600x1200.
        QTest::newRow("landscape 4000x3000") << Kind::Jpeg << QSize(4000, 3000) << QSize(1600, 1200);
        QTest::newRow("portrait 3000x4000") << Kind::Jpeg << QSize(3000, 4000) << QSize(1200, 1600);
        QTest::newRow("square 1600x1600 kept") << Kind::Jpeg << QSize(1600, 1600) << QSize(1600, 1600);
        QTest::newRow("square 2000x2000") << Kind::Jpeg << QSize(2000, 2000) << QSize(1600, 1600);
        QTest::newRow("small 640x480 kept") << Kind::Jpeg << QSize(640, 480) << QSize(640, 480);
        // 1601 is just over the limit: 100 * 1600 / 1601 = 99.94, which rounds to 100.
        QTest::newRow("wide 1601x100") << Kind::Jpeg << QSize(1601, 100) << QSize(1600, 100);
        QTest::newRow("png 4000x3000") << Kind::Png << QSize(4000, 3000) << QSize(1600, 1200);
        // Orientation 6 is a quarter turn clockwise, so 400x200 stored becomes an upright 200x400;
        // it is under the limit but still written out as a new file.
        QTest::newRow("exif 6, small") << Kind::ExifRotated << QSize(400, 200) << QSize(200, 400);
        // 4000x2000 turns to 2000x4000, and scaling by 1600 / 4000 gives 800x1600.
        QTest::newRow("exif 6, large") << Kind::ExifRotated << QSize(4000, 2000) << QSize(800, 1600);
        QTest::newRow("not a picture") << Kind::NotAPicture << QSize() << QSize();
        // The header claims dimensions far too large, and the file is handed back unchanged.
        QTest::newRow("header claims 60000x60000") << Kind::HugeHeader << QSize(60000, 60000) << QSize();
    }

    void preparesPicture()
    {
        QFETCH(Kind, kind);
        QFETCH(QSize, stored);
        QFETCH(QSize, expected);

        // The name comes from the data tag and uses a neutral .img extension, so the format must
        // be recognised from the content.
        const QString picked = m_input.filePath(QStringLiteral("%1.img").arg(QTest::currentDataTag()));
        QByteArray bytes;
        switch (kind) {
        case Kind::Jpeg: bytes = test::encode(test::twoColourImage(stored), "jpg"); break;
        case Kind::Png: bytes = test::encode(test::twoColourImage(stored), "png"); break;
        case Kind::ExifRotated: bytes = test::jpegWithOrientation(test::twoColourImage(stored), 6); break;
        case Kind::NotAPicture: bytes = QByteArrayLiteral("%PDF-1.4 this is not a picture\n"); break;
        case Kind::HugeHeader: bytes = test::jpegClaimingSize(stored.width(), stored.height()); break;
        }
        QVERIFY(!bytes.isEmpty());
        QVERIFY(test::writeFile(picked, bytes));

        const QString result = PhotoService::preparePhotoFile(picked);

        if (!expected.isValid()) {
            // For these rows, both the path and the bytes must be exactly what was picked.
            QCOMPARE(result, picked);
            QFile file(picked);
            QVERIFY(file.open(QIODevice::ReadOnly));
            QCOMPARE(file.readAll(), bytes);
            return;
        }
        QVERIFY(result != picked);
        const QFileInfo info(result);
        QCOMPARE(info.absolutePath(), QDir::tempPath());
        // Output names are fason_photo_ followed by at least 16 digits and .jpg.
        QVERIFY2(QRegularExpression(QStringLiteral("^fason_photo_\\d{16,}\\.jpg$")).match(info.fileName()).hasMatch(),
                 qPrintable(info.fileName()));
        QImageReader reader(result);
        QCOMPARE(reader.format(), QByteArray("jpeg"));
        QCOMPARE(reader.size(), expected);
        // No orientation is left to apply, so the pixels themselves must be upright.
        QCOMPARE(reader.transformation(), QImageIOHandler::TransformationNone);
        const QImage image = reader.read();
        QCOMPARE(image.size(), expected);
        // Orientation: the red half of the stored picture is on the left, or on top after a quarter
        // turn clockwise.
        const QPoint redSpot = kind == Kind::ExifRotated ? QPoint(expected.width() / 2, expected.height() / 8)
                                                         : QPoint(expected.width() / 8, expected.height() / 2);
        const QPoint blueSpot = kind == Kind::ExifRotated ? QPoint(expected.width() / 2, expected.height() * 7 / 8)
                                                          : QPoint(expected.width() * 7 / 8, expected.height() / 2);
        const QColor red = image.pixelColor(redSpot);
        const QColor blue = image.pixelColor(blueSpot);
        QVERIFY2(red.red() > 180 && red.blue() < 80, qPrintable(red.name()));
        QVERIFY2(blue.blue() > 180 && blue.red() < 80, qPrintable(blue.name()));
        // Removes the output so later rows do not pile up files.
        QFile::remove(result);
    }

    void targetSizeFollowsTheLongerSide_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QSize>("expected");
        QTest::newRow("exactly 1600 wide") << QSize(1600, 900) << QSize(1600, 900);
        QTest::newRow("one pixel too tall") << QSize(800, 1601) << QSize(800, 1600);
        // Worked example: 1000 * 1600 / 3000 = 533.33, which rounds to 533.
        QTest::newRow("rounds to nearest") << QSize(1000, 3000) << QSize(533, 1600);
        // 10 * 1600 / 100000 = 0.16 would round to 0, but the expected result keeps at least 1
        // pixel.
        QTest::newRow("thin strip") << QSize(100000, 10) << QSize(1600, 1);
        // An empty size stays empty instead of being scaled.
        QTest::newRow("empty") << QSize(0, 0) << QSize(0, 0);
    }

    void targetSizeFollowsTheLongerSide()
    {
        QFETCH(QSize, size);
        QFETCH(QSize, expected);
        QCOMPARE(PhotoService::targetSize(size), expected);
    }

    void twoPreparationsNeverShareAFile()
    {
        const QString picked = m_input.filePath(QStringLiteral("twice.jpg"));
        QVERIFY(test::writeFile(picked, test::encode(test::twoColourImage({300, 200}), "jpg")));
        const QString first = PhotoService::preparePhotoFile(picked);
        const QString second = PhotoService::preparePhotoFile(picked);
        QVERIFY(first != picked && second != picked);
        // Two preparations of the same file, one right after the other, must get different output
        // names.
        QVERIFY(first != second);
        QVERIFY(QFile::exists(first) && QFile::exists(second));
    }

    void galleryPictureIsPrepared()
    {
        const QString picked = m_input.filePath(QStringLiteral("gallery.jpg"));
        QVERIFY(test::writeFile(picked, test::encode(test::twoColourImage({3200, 2400}), "jpg")));
        // The fake selector answers with picked and counts its calls.
        auto selector = std::make_shared<test::FakeFileSelector>(picked);
        PluginRegistry::instance().registerFileSelector(QStringLiteral("FileSelectorPlugin"), selector);

        const std::optional<QString> result = test::run(PhotoService::instance().pickAndPrepare(PhotoSource::Gallery));
        QCOMPARE(selector->calls, 1);
        QVERIFY(result);
        QVERIFY(*result != picked);
        QCOMPARE(QImageReader(*result).size(), QSize(1600, 1200));
        // Unlike the camera's raw shot, a gallery file must survive preparation.
        QVERIFY(QFile::exists(picked)); // the user's own file is left alone
    }

    void cancelledPickerGivesNothing_data()
    {
        QTest::addColumn<PhotoSource>("source");
        QTest::newRow("gallery") << PhotoSource::Gallery;
        QTest::newRow("camera") << PhotoSource::Camera;
    }

    void cancelledPickerGivesNothing()
    {
        QFETCH(PhotoSource, source);
        // A default selector and a camera with no answer both act as cancelled pickers.
        auto selector = std::make_shared<test::FakeFileSelector>();
        PluginRegistry::instance().registerFileSelector(QStringLiteral("FileSelectorPlugin"), selector);
        auto camera = std::make_shared<FakeCamera>();
        PhotoService::instance().setCamera(camera);
        const std::optional<QString> result = test::run(PhotoService::instance().pickAndPrepare(source));
        QVERIFY(!result);
        // Only the requested source is asked, and exactly once.
        QCOMPARE(selector->calls + camera->calls, 1);
    }

    void cameraShotIsPreparedAndItsRawFileDropped()
    {
        const QString shot = m_input.filePath(QStringLiteral("camera-shot.jpg"));
        // 4000x3000 with orientation 6 turns to 3000x4000, and scaling by 1600 / 4000 gives
        // 1200x1600.
        QVERIFY(test::writeFile(shot, test::jpegWithOrientation(test::twoColourImage({4000, 3000}), 6)));
        auto camera = std::make_shared<FakeCamera>();
        camera->answer = shot;
        PhotoService::instance().setCamera(camera);

        const std::optional<QString> result = test::run(PhotoService::instance().pickAndPrepare(PhotoSource::Camera));
        QVERIFY(result);
        QCOMPARE(QImageReader(*result).size(), QSize(1200, 1600));
        // The camera's raw file is deleted once the prepared copy exists.
        QVERIFY(!QFile::exists(shot));
    }

    void pickerFailuresReachTheCaller()
    {
        auto camera = std::make_shared<FakeCamera>();
        camera->error = QStringLiteral("Kamera bulunamadı.");
        PhotoService::instance().setCamera(camera);
        // runForError hands back the exception the task threw, and both text helpers must give the
        // camera's message as it was thrown.
        const std::exception_ptr cameraError = test::runForError(PhotoService::instance().pickAndPrepare(PhotoSource::Camera));
        QCOMPARE(cleanedErrorText(cameraError), QStringLiteral("Kamera bulunamadı."));
        QCOMPARE(errorDisplayText(cameraError), QStringLiteral("Kamera bulunamadı."));

        // No file-selection plug-in registered: the gallery cannot open.
        const std::exception_ptr galleryError =
            test::runForError(PhotoService::instance().pickAndPrepare(PhotoSource::Gallery));
        // With no file selector registered (cleanup cleared the registry), the gallery path fails
        // with this message.
        QCOMPARE(cleanedErrorText(galleryError), QStringLiteral("Dosya seçici kullanılamıyor."));
    }

    void machineWithoutCameraSaysSo()
    {
        PhotoService::instance().setCamera(nullptr); // the capture dialog over the camera module
        // The check only holds on a machine where no camera is found.
        if (cameraAvailable())
            QSKIP("this machine has a camera");
        const std::exception_ptr error = test::runForError(PhotoService::instance().pickAndPrepare(PhotoSource::Camera));
        QVERIFY(error);
        QCOMPARE(cleanedErrorText(error), QStringLiteral("Kamera bulunamadı."));
    }

private:
    QTemporaryDir m_input;
    // Kept separate from m_input so the tests can tell prepared outputs apart from picked files.
    QTemporaryDir m_output;
};

LIDORA_TEST_MAIN(TestPhotoService)
#include "tst_photo_service.moc"
