// The camera behind its module boundary: which files are accepted as the camera module, that the
// program looks for it beside itself only, and the two screens that use a camera (the barcode
// scanner's live view and the photo capture dialog) driven through a camera of the test's.
#include "app/router/app_router.h"
#include "core/network/errors.h"
#include "core/platform/plugin_registry.h"
#include "core/router/router.h"
#include "core/services/camera_backend.h"
#include "core/services/camera_capture_dialog.h"
#include "core/theme/app_theme.h"
#include "core/utils/barcode_decoder.h"
#include "core/widgets/busy_button.h"
#include "features/stok/presentation/pages/barcode_scanner_page.h"
#include "fake_camera.h"
#include "photo_test_support.h"
#include "test_helpers.h"
#include "test_main.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QLibrary>
#include <QLibraryInfo>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

using namespace lidora;

namespace {

// Awaits the task and stores its value in `out`. When the task throws, `out` stays empty, and the
// exception is kept only if an `error` slot was given; otherwise it is dropped.
template <typename T>
QCoro::Task<> collect(QCoro::Task<T> task, std::shared_ptr<std::optional<T>> out,
                      std::shared_ptr<std::exception_ptr> error = nullptr)
{
    try {
        *out = co_await std::move(task);
    } catch (...) {
        if (error)
            *error = std::current_exception();
    }
}

QString builtModulePath()
{
    // The built module lies in the folder named by LIDORA_TEST_DATA_DIR. The first test makes that
    // folder the current directory to show that the program does not load the module from there.
    return QDir(qEnvironmentVariable("LIDORA_TEST_DATA_DIR")).filePath(QStringLiteral("camera.so"));
}

// A camera picture with a QR code of `text` in it (or none when `text` is empty).
QImage cameraPicture(const QString &text)
{
    QImage picture(640, 480, QImage::Format_RGB32);
    picture.fill(QColor(200, 200, 200));
    // A 240 x 240 code at (200, 120) in a 640 x 480 picture leaves 200 px on the left and right
    // and 120 px above and below, so the code is centred.
    if (!text.isEmpty())
        QPainter(&picture).drawImage(200, 120, BarcodeWriter::render(text, BarcodeWriter::Format::QrCode, {240, 240}));
    return picture;
}

QPushButton *buttonWithText(QWidget *parent, const QString &text)
{
    // Matches either the accessible name or the shown text and returns the first such button among
    // all descendants; returns nullptr when none matches.
    for (QPushButton *button : parent->findChildren<QPushButton *>()) {
        if (button->accessibleName() == text || button->text() == text)
            return button;
    }
    return nullptr;
}

// The three ways captureDialogEnds drives the capture dialog before cancelling: at once, after the
// camera failed, or after a capture failed.
enum class DialogEnd { Cancel, CameraFails, CaptureFails };

} // namespace

// Registered so that DialogEnd can be used as a QTest data column.
Q_DECLARE_METATYPE(DialogEnd)

class TestCamera : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        AppTheme::light().apply(*qApp);
        QVERIFY(m_dir.isValid());
    }

    void cleanup()
    {
        m_window.reset();
        m_scope.reset();
        // Removes the fake backend so the next test starts without one; each camera test installs
        // its own.
        setCameraBackend(nullptr);
        PluginRegistry::instance().clear();
    }

    // Runs first: the module is looked for once per process.
    void moduleIsLookedForBesideTheProgramOnly()
    {
        // The build's module sits in the build's data folder, not beside this test program. Being in
        // that folder (or having it on the loader's path) must not make the program load it.
        QVERIFY(QFileInfo::exists(builtModulePath()));
        // The program's module path must be in a different folder from the built module, or the
        // check below would prove nothing.
        QVERIFY(QFileInfo(cameraModulePath()).absolutePath() != QFileInfo(builtModulePath()).absolutePath());
        const QString previous = QDir::currentPath();
        // With the data folder as the current directory, a lookup by relative name would find
        // camera.so there.
        QVERIFY(QDir::setCurrent(qEnvironmentVariable("LIDORA_TEST_DATA_DIR")));
        CameraBackend *backend = cameraBackend();
        // The directory is restored before the check, because a failing QVERIFY returns at once
        // and would leave it changed for later tests.
        QDir::setCurrent(previous);
        QVERIFY(!backend);
        // Without the module the machine has no camera, and the photo dialog says so.
        QVERIFY(!cameraAvailable());
        // With no backend, starting a capture with a null parent ends in an exception. runForError
        // returns that exception, and cleanedErrorText turns it into text.
        const std::exception_ptr error = test::runForError(captureCameraPicture(nullptr));
        QCOMPARE(cleanedErrorText(error), QStringLiteral("Kamera bulunamadı."));
    }

    void moduleFiles_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("accepted");
        const QString garbage = m_dir.filePath(QStringLiteral("camera.so"));
        // Sixty-four repetitions of the 21-character line give a 1344-byte plain text file that
        // has the module's name.
        QVERIFY(test::writeFile(garbage, QByteArray("not a shared library\n").repeated(64)));
        QTest::newRow("the built module") << builtModulePath() << true;
        QTest::newRow("missing file") << m_dir.filePath(QStringLiteral("missing/camera.so")) << false;
        // Expected to be refused, although it names the module file.
        QTest::newRow("relative path") << QStringLiteral("data/camera.so") << false;
        QTest::newRow("not a library") << garbage << false;
        // Qt's own core library loads as a shared library but lacks the camera entry point.
        QTest::newRow("library without the entry point")
            << QLibraryInfo::path(QLibraryInfo::LibrariesPath) + QStringLiteral("/libQt6Core.so.6") << false;
    }

    void moduleFiles()
    {
        QFETCH(QString, path);
        QFETCH(bool, accepted);
        const std::shared_ptr<CameraBackend> backend = loadCameraModule(path);
        // loadCameraModule must give a backend only for the built module; every other row must
        // give none.
        QCOMPARE(bool(backend), accepted);
    }

    void moduleRefusesAnotherInterface()
    {
        QLibrary library(builtModulePath());
        QVERIFY2(library.load(), qPrintable(library.errorString()));
        // The entry point is looked up by its exported name and then called directly with
        // different interface versions.
        const auto entry = reinterpret_cast<CameraBackendEntry>(library.resolve(cameraBackendEntryName));
        QVERIFY(entry);
        // One version above and one below the expected interface both get no backend.
        QVERIFY(!entry(cameraInterfaceVersion + 1));
        QVERIFY(!entry(cameraInterfaceVersion - 1));
        CameraBackend *backend = entry(cameraInterfaceVersion);
        QVERIFY(backend);
        // A second call with the right version returns the same pointer.
        QCOMPARE(entry(cameraInterfaceVersion), backend); // one backend per process
    }

    void scannerDecodesLiveFramesAndReturnsOneCode()
    {
        auto camera = openScannerWithCamera();
        BarcodeScannerPage *scanner = page();
        // The page opened the fake stream when it arrived, so the state is active and the page
        // reports a running camera.
        QVERIFY(camera->active && scanner->cameraActive());
        QVERIFY(scanner->findChild<QLabel *>(QStringLiteral("scannerHint"))->isVisible());
        // With a working camera, the page has no file button at all.
        QVERIFY(!scanner->findChild<QPushButton *>(QStringLiteral("scannerReadFile")));

        // A frame without a code changes nothing; the camera keeps running.
        camera->deliver(cameraPicture(QString()));
        // Gives the page time to handle the frame without a code before checking that nothing was
        // returned.
        QTest::qWait(200);
        QVERIFY(!m_result->has_value());
        QVERIFY(camera->active);

        camera->deliver(cameraPicture(QStringLiteral("STK-0042")));
        QVERIFY(test::waitUntil([&] { return m_result->has_value(); }));
        QCOMPARE(m_result->value(), QVariant(QStringLiteral("STK-0042")));
        QCOMPARE(AppRouter::router().stackLocations(), QStringList{QStringLiteral("/stok")});
        // The camera was stopped with the first code; later frames reach nobody.
        QVERIFY(!camera->active);
        // deliver calls the handler only while the state is active, so this frame reaches nobody
        // and the result stays the first code.
        camera->deliver(cameraPicture(QStringLiteral("STK-0043")));
        QTest::qWait(100);
        QCOMPARE(m_result->value(), QVariant(QStringLiteral("STK-0042")));
    }

    void scannerCameraFailureOffersAFile()
    {
        auto camera = openScannerWithCamera();
        BarcodeScannerPage *scanner = page();
        // fail reaches the page only while the stream is active. The page then stops the stream
        // and shows the reason after its own prefix.
        camera->fail(QStringLiteral("Aygıt meşgul"));
        QVERIFY(!camera->active);
        QVERIFY(!scanner->cameraActive());
        auto *message = scanner->findChild<QLabel *>(QStringLiteral("scannerMessage"));
        QVERIFY(message && message->isVisible());
        QCOMPARE(message->text(), QStringLiteral("Kamera açılamadı: Aygıt meşgul"));
        auto *button = scanner->findChild<QPushButton *>(QStringLiteral("scannerReadFile"));
        QVERIFY(button);
        QVERIFY(test::waitUntil([&] { return button->isVisible(); })); // shown with its layout
        QVERIFY(!m_result->has_value());
    }

    void scannerLeftByBackStopsTheCamera()
    {
        auto camera = openScannerWithCamera();
        auto *back = page()->findChild<QToolButton *>(QLatin1String(Router::backButtonName));
        QTest::mouseClick(back, Qt::LeftButton);
        QVERIFY(test::waitUntil([&] { return m_result->has_value(); }));
        QVERIFY(!m_result->value().isValid());
        QVERIFY(!camera->active);
        QVERIFY(test::waitUntil([&] { return camera->destroyed; })); // went with the page
    }

    void captureDialogTakesOnePicture()
    {
        auto [camera, dialog] = openCaptureDialog();
        QVERIFY(dialog);
        QCOMPARE(dialog->windowTitle(), QStringLiteral("Kameradan Çek"));
        QVERIFY(camera->active);
        QCOMPARE(camera->preview->accessibleName(), QStringLiteral("Kamera görüntüsü"));
        QVERIFY(camera->preview->isVisible());
        QPushButton *shoot = buttonWithText(dialog, QStringLiteral("Fotoğraf Çek"));
        QVERIFY(shoot);
        QVERIFY(!shoot->isEnabled()); // until the camera is ready
        // ready must be set as well as the handler called, because isReadyForCapture checks both
        // active and ready.
        camera->ready = true;
        camera->still.readyChanged(true);
        QVERIFY(shoot->isEnabled());

        QTest::mouseClick(shoot, Qt::LeftButton);
        QTest::mouseClick(shoot, Qt::LeftButton); // a second press while it shoots does nothing
        QCOMPARE(camera->capturedTo.size(), 1);
        const QString requested = camera->capturedTo.first();
        QVERIFY(requested.startsWith(QDir::tempPath() + QStringLiteral("/fason_camera_")));
        QVERIFY(requested.endsWith(QStringLiteral(".jpg")));
        // The shutter is a BusyButton and stays busy until the camera reports a result.
        QVERIFY(static_cast<BusyButton *>(shoot)->isBusy());

        // The camera reports the file it really wrote.
        const QString written = requested + QStringLiteral(".written.jpg");
        // saved reports a different path from the requested one, and the dialog's result must be
        // the reported path.
        camera->still.saved(written);
        QVERIFY(test::waitUntil([&] { return m_shot->has_value(); }));
        QCOMPARE(m_shot->value(), std::optional<QString>(written));
        // By the time the result arrives, the still capture object has been destroyed.
        QVERIFY(camera->destroyed);
        // The QPointer becomes null once the dialog is deleted.
        QVERIFY(test::waitUntil([&] { return !dialog; }));
    }

    void captureDialogEnds_data()
    {
        QTest::addColumn<DialogEnd>("end");
        QTest::addColumn<QString>("status");
        QTest::newRow("cancel") << DialogEnd::Cancel << QString();
        QTest::newRow("camera fails") << DialogEnd::CameraFails << QStringLiteral("Kamera açılamadı: Aygıt meşgul");
        QTest::newRow("capture fails") << DialogEnd::CaptureFails << QStringLiteral("Fotoğraf çekilemedi: Disk dolu");
    }

    void captureDialogEnds()
    {
        QFETCH(DialogEnd, end);
        QFETCH(QString, status);
        auto [camera, dialog] = openCaptureDialog();
        QVERIFY(dialog);
        QPushButton *shoot = buttonWithText(dialog, QStringLiteral("Fotoğraf Çek"));
        auto *statusLabel = dialog->findChild<QLabel *>(QStringLiteral("cameraStatus"));
        QVERIFY(shoot && statusLabel);
        camera->ready = true;
        camera->still.readyChanged(true);

        // The cancel row triggers nothing here. The other two rows fire the dialog's failure
        // handlers, and the capture failure comes only after a shot was started.
        if (end == DialogEnd::CameraFails) {
            camera->still.cameraFailed(QStringLiteral("Aygıt meşgul"));
        } else if (end == DialogEnd::CaptureFails) {
            QTest::mouseClick(shoot, Qt::LeftButton);
            QVERIFY(static_cast<BusyButton *>(shoot)->isBusy());
            camera->still.captureFailed(QStringLiteral("Disk dolu"));
        }
        // The cancel row has no status, so these checks run only for the two failure rows.
        if (!status.isEmpty()) {
            // The dialog stays open with the reason, and the shutter can be pressed again.
            QVERIFY(statusLabel->isVisible());
            QCOMPARE(statusLabel->text(), status);
            QVERIFY(!static_cast<BusyButton *>(shoot)->isBusy());
            QVERIFY(!m_shot->has_value());
        }
        QTest::mouseClick(buttonWithText(dialog, QStringLiteral("Vazgeç")), Qt::LeftButton);
        QVERIFY(test::waitUntil([&] { return m_shot->has_value(); }));
        // Cancelling, even after a failure, finishes with an empty inner optional, meaning no
        // picture was taken.
        QCOMPARE(m_shot->value(), std::optional<QString>());
        QVERIFY(!camera->active);
        QVERIFY(camera->destroyed);
    }

private:
    std::shared_ptr<test::FakeCameraState> openScannerWithCamera()
    {
        // The fake is installed before the window and page exist, so the page's camera request
        // goes to it.
        m_backend = std::make_shared<test::FakeCameraBackend>();
        setCameraBackend(m_backend);
        showWindow();
        AppRouter::router().go(QStringLiteral("/stok"));
        m_result = std::make_shared<std::optional<QVariant>>();
        collect(AppRouter::router().push(QStringLiteral("/stok/barkod-oku")), m_result);
        // If the page did not open or opened no camera, a blank inactive state is returned.
        // Callers can then dereference it and fail on their checks instead of crashing.
        if (!test::waitUntil([&] { return page() != nullptr; }) || !m_backend->last)
            return std::make_shared<test::FakeCameraState>();
        return m_backend->last;
    }

    std::pair<std::shared_ptr<test::FakeCameraState>, QPointer<QDialog>> openCaptureDialog()
    {
        m_backend = std::make_shared<test::FakeCameraBackend>();
        setCameraBackend(m_backend);
        showWindow();
        // The outer optional says whether the capture finished; the inner one holds the file path
        // and is empty when the capture was cancelled.
        m_shot = std::make_shared<std::optional<std::optional<QString>>>();
        collect(captureCameraPicture(m_window.get()), m_shot);
        QPointer<QDialog> dialog;
        // The wait's result is not checked here; callers verify that a visible dialog was found.
        test::waitUntil([&] {
            dialog = m_window->findChild<QDialog *>(QStringLiteral("cameraCaptureDialog"));
            return dialog && dialog->isVisible();
        });
        // The same fallback as for the scanner: a blank state when the dialog opened no still
        // capture.
        return {m_backend->last ? m_backend->last : std::make_shared<test::FakeCameraState>(), dialog};
    }

    void showWindow()
    {
        m_scope = std::make_unique<test::TestScope>();
        test::setTestSession();
        m_window = std::make_unique<QWidget>();
        m_window->resize(1280, 720);
        auto *layout = new QVBoxLayout(m_window.get());
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(AppRouter::router().view());
        m_window->show();
        // QVERIFY here returns only from this helper, so a window that is not exposed does not
        // stop the calling test at this point.
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    }

    BarcodeScannerPage *page() const { return qobject_cast<BarcodeScannerPage *>(AppRouter::router().currentPage()); }

    QTemporaryDir m_dir;
    std::unique_ptr<test::TestScope> m_scope;
    std::unique_ptr<QWidget> m_window;
    // Keeps the fake alive while it is installed with setCameraBackend, and holds the last opened
    // camera state.
    std::shared_ptr<test::FakeCameraBackend> m_backend;
    std::shared_ptr<std::optional<QVariant>> m_result;
    std::shared_ptr<std::optional<std::optional<QString>>> m_shot;
};

LIDORA_TEST_MAIN(TestCamera)
#include "tst_camera.moc"
