/*
 * Drives the barcode scanner page on a machine without a camera. Each test opens the page by
 * pushing its route over the stock screen, and the push's result is collected so the test can see
 * what the page returned. A fake file selector stands in for the gallery, so a code read from a
 * picture file, a picture without a code and a cancelled pick can all be scripted. Direct
 * detection calls, the back arrow and a standalone live view fed an image frame cover the rest.
 * The whole class is skipped when a real camera is present.
 */
#include "app/router/app_router.h"
#include "core/platform/plugin_registry.h"
#include "core/router/router.h"
#include "core/services/camera_capture_dialog.h"
#include "core/theme/app_theme.h"
#include "core/utils/barcode_decoder.h"
#include "core/widgets/message_bar.h"
#include "core/widgets/top_bar.h"
#include "features/stok/presentation/pages/barcode_scanner_page.h"
#include "features/stok/presentation/pages/scanner_view.h"
#include "fake_camera.h"
#include "photo_test_support.h"
#include "test_helpers.h"
#include "test_main.h"

#include <QApplication>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

using namespace lidora;

namespace {

// Awaits the pushed page's result and stores it in the shared slot; the slot stays empty until the
// page returns. The slot is shared, so it stays alive for the coroutine even after the test drops
// its own pointer.
QCoro::Task<> collect(QCoro::Task<QVariant> task, std::shared_ptr<std::optional<QVariant>> out)
{
    *out = co_await std::move(task);
}

} // namespace

class TestBarcodeScannerPage : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        AppTheme::light().apply(*qApp);
        QVERIFY(m_dir.isValid());
        // Every case expects the no-camera layout, so with a real camera the whole class is
        // skipped.
        if (cameraAvailable())
            QSKIP("these cases are about a machine without a camera");
    }

    void init()
    {
        m_scope = std::make_unique<test::TestScope>();
        test::setTestSession();
        m_selector = std::make_shared<test::FakeFileSelector>();
        // The fake is registered under the plugin name so that the page's file button reaches it.
        // Each test starts with a fresh selector that answers nothing.
        PluginRegistry::instance().registerFileSelector(QStringLiteral("FileSelectorPlugin"), m_selector);
        m_window = std::make_unique<QWidget>();
        m_window->resize(1280, 720);
        auto *layout = new QVBoxLayout(m_window.get());
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(AppRouter::router().view());
        // The stock screen is placed first, so returning from the scanner leaves exactly "/stok"
        // on the stack.
        AppRouter::router().go(QStringLiteral("/stok"));
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));

        m_result = std::make_shared<std::optional<QVariant>>();
        // The push is not awaited here; collect runs until the page returns and then fills
        // m_result.
        collect(AppRouter::router().push(QStringLiteral("/stok/barkod-oku")), m_result);
        QVERIFY(test::waitUntil([&] { return page() != nullptr; }));
    }

    void cleanup()
    {
        m_window.reset();
        m_scope.reset();
        // Clearing the registry removes this test's selector, so the next init can register its
        // own.
        PluginRegistry::instance().clear();
    }

    void withoutCameraShowsWhyAndOffersAFile()
    {
        BarcodeScannerPage *scanner = page();
        QVERIFY(!scanner->cameraActive());
        auto *topBar = scanner->findChild<TopBar *>();
        QVERIFY(topBar);
        QCOMPARE(topBar->title(), QStringLiteral("Barkod Oku"));
        auto *message = scanner->findChild<QLabel *>(QStringLiteral("scannerMessage"));
        QVERIFY(message && message->isVisible());
        QCOMPARE(message->text(), QStringLiteral("Bu bilgisayarda kamera bulunamadı."));
        auto *button = scanner->findChild<QPushButton *>(QStringLiteral("scannerReadFile"));
        QVERIFY(button && button->isVisible());
        QCOMPARE(button->accessibleName(), QStringLiteral("Resimden Oku"));
        // The hint about the guide frame means nothing without a live picture.
        QVERIFY(!scanner->findChild<QLabel *>(QStringLiteral("scannerHint"))->isVisible());
        snap(QStringLiteral("scanner_no_camera"));
    }

    void codeFromPictureFileIsReturnedOnce()
    {
        const QString path = m_dir.filePath(QStringLiteral("qr.png"));
        QImage code = BarcodeWriter::render(QStringLiteral("8690504012345-A"), BarcodeWriter::Format::QrCode, {240, 240});
        QImage photo(640, 480, QImage::Format_RGB32);
        photo.fill(Qt::white);
        QPainter(&photo).drawImage(200, 120, code);
        QVERIFY(photo.save(path));
        m_selector->answer = path;

        QPointer<BarcodeScannerPage> scanner = page();
        // The selector answers the saved path, and the page decodes the QR code in it and pops
        // with the text as its result.
        QTest::mouseClick(scanner->findChild<QPushButton *>(QStringLiteral("scannerReadFile")), Qt::LeftButton);
        QVERIFY(test::waitUntil([&] { return m_result->has_value(); }));
        QCOMPARE(m_result->value(), QVariant(QStringLiteral("8690504012345-A")));
        // A single call shows that the picture was asked for only once.
        QCOMPARE(m_selector->calls, 1);
        QCOMPARE(AppRouter::router().stackLocations(), QStringList{QStringLiteral("/stok")});
        // The page may already be deleted after popping; if it still exists, it must report that
        // it returned.
        QVERIFY(!scanner || scanner->returned());
    }

    void laterDetectionsAreIgnored()
    {
        QPointer<BarcodeScannerPage> scanner = page();
        // Nothing to read: no codes, or only blanks.
        scanner->onDetect({});
        // Only the first entry counts: a blank first entry gives nothing, even though a real code
        // follows it.
        scanner->onDetect({QStringLiteral("   "), QStringLiteral("IGNORED-SECOND")});
        QVERIFY(!scanner->returned());
        QCOMPARE(AppRouter::router().currentPage(), scanner.data());

        // The first entry is trimmed, so the result is "STK-0007", and the page returns at once.
        scanner->onDetect({QStringLiteral("  STK-0007 "), QStringLiteral("OTHER")});
        scanner->onDetect({QStringLiteral("STK-0008")}); // the camera keeps reporting: ignored
        QVERIFY(scanner->returned());
        QVERIFY(test::waitUntil([&] { return m_result->has_value(); }));
        QCOMPARE(m_result->value(), QVariant(QStringLiteral("STK-0007")));
        QCOMPARE(AppRouter::router().stackLocations(), QStringList{QStringLiteral("/stok")});
    }

    void pictureWithoutCodeReturnsNothing()
    {
        const QString path = m_dir.filePath(QStringLiteral("plain.png"));
        QImage photo(640, 480, QImage::Format_RGB32);
        photo.fill(QColor(230, 230, 230));
        QVERIFY(photo.save(path));
        m_selector->answer = path;

        BarcodeScannerPage *scanner = page();
        auto *button = scanner->findChild<QPushButton *>(QStringLiteral("scannerReadFile"));
        QTest::mouseClick(button, Qt::LeftButton);
        // The message bar appears only after the pick and the decode finish, so the test polls
        // until it has text.
        QVERIFY(test::waitUntil([&] { return !messageText().isEmpty(); }));
        QCOMPARE(messageText(), QStringLiteral("Resimde okunabilir bir barkod bulunamadı."));
        QVERIFY(!m_result->has_value());
        QCOMPARE(AppRouter::router().currentPage(), scanner);
        QVERIFY(button->isEnabled()); // the user can try another picture
        snap(QStringLiteral("scanner_no_code"));

        // Cancelling the picker changes nothing either.
        m_selector->answer.reset();
        QTest::mouseClick(button, Qt::LeftButton);
        // Waiting for the second call and for the button to be enabled again shows that the
        // cancelled pick ran to its end; the result stays empty.
        QVERIFY(test::waitUntil([&] { return m_selector->calls == 2 && button->isEnabled(); }));
        QVERIFY(!m_result->has_value());
    }

    void backArrowLeavesWithoutResult()
    {
        BarcodeScannerPage *scanner = page();
        auto *back = scanner->findChild<QToolButton *>(QLatin1String(Router::backButtonName));
        QVERIFY(back && back->isVisible());
        QTest::mouseClick(back, Qt::LeftButton);
        QVERIFY(test::waitUntil([&] { return m_result->has_value(); }));
        // Leaving by the back arrow completes the push with an invalid QVariant rather than a
        // code.
        QVERIFY(!m_result->value().isValid());
        QCOMPARE(AppRouter::router().stackLocations(), QStringList{QStringLiteral("/stok")});
    }

    void liveViewShowsGuideAndHint()
    {
        // The live picture with a stand-in camera frame: cover fit on black, guide frame, hint box.
        ScannerView view;
        view.resize(900, 600);
        // The 640 x 480 frame in a 900 x 600 view is scaled by the larger of 900 / 640 and 600 /
        // 480, giving 900 x 675. It therefore fills the width and is cropped at top and bottom.
        QImage stripes(640, 480, QImage::Format_RGB32);
        stripes.fill(QColor(90, 110, 90));
        QPainter(&stripes).drawImage(200, 120, BarcodeWriter::render(QStringLiteral("STK-1"), BarcodeWriter::Format::QrCode, {240, 240}));
        view.setFrame(std::make_shared<test::ImageFrame>(stripes));
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        QLabel *hint = view.hint();
        QVERIFY(hint->isVisible());
        QCOMPARE(hint->text(), QStringLiteral("Barkodu çerçevenin içine getir."));
        QCOMPARE(hint->geometry().left(), 24);
        // geometry().right() is left + width - 1, so the right margin is width - 1 - right. Both
        // side margins are 24 and the bottom margin is 36.
        QCOMPARE(view.width() - 1 - hint->geometry().right(), 24);
        QCOMPARE(view.height() - 1 - hint->geometry().bottom(), 36);
        const QImage shot = view.grab().toImage();
        // Cover fit: the frame reaches every edge (no black bars) ...
        QCOMPARE(shot.pixelColor(2, 2), QColor(90, 110, 90));
        QCOMPARE(shot.pixelColor(shot.width() - 3, 300), QColor(90, 110, 90));
        // ... and the white guide frame sits in the middle, 260 x 160.
        QCOMPARE(shot.pixelColor(450, 300 - 80 + 1), QColor(Qt::white));
        QCOMPARE(shot.pixelColor(450 - 130 + 1, 300), QColor(Qt::white));
        // The live shot is saved only when a screenshot folder is given.
        if (const QString dir = qEnvironmentVariable("LIDORA_SCREENSHOT_DIR"); !dir.isEmpty())
            shot.save(dir + QStringLiteral("/scanner_live.png"));
    }

private:
    BarcodeScannerPage *page() const { return qobject_cast<BarcodeScannerPage *>(AppRouter::router().currentPage()); }

    QString messageText() const
    {
        // Returns empty when no message bar is showing over the window, which lets tests poll
        // until a message appears.
        MessageBar *bar = MessageBar::current(m_window.get());
        return bar ? bar->text() : QString();
    }

    void snap(const QString &name) const
    {
        const QString dir = qEnvironmentVariable("LIDORA_SCREENSHOT_DIR");
        if (dir.isEmpty() || !m_window)
            return;
        // qWait processes events for 100 ms, so pending repaints finish before the window is
        // grabbed.
        QTest::qWait(100);
        m_window->grab().save(dir + QLatin1Char('/') + name + QStringLiteral(".png"));
    }

    QTemporaryDir m_dir;
    std::unique_ptr<test::TestScope> m_scope;
    std::shared_ptr<test::FakeFileSelector> m_selector;
    std::unique_ptr<QWidget> m_window;
    std::shared_ptr<std::optional<QVariant>> m_result;
};

LIDORA_TEST_MAIN(TestBarcodeScannerPage)
#include "tst_barcode_scanner_page.moc"
