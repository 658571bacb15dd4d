/*
 * Drives the photo-source bottom sheet and the local-photo confirmation dialog with real clicks
 * and key presses, then checks what each coroutine answers and how the overlay lays out. Each test
 * starts a coroutine through collect, which puts the result in a shared Pending object. It then
 * waits for the named ModalOverlay to become visible on the test window, finds child widgets by
 * object name, acts on them, and polls Pending until it is done. init builds a fresh 1280x720
 * window with a focused button as the screen under the overlay. cleanup takes an optional
 * screenshot and destroys the window, so no overlay is carried into the next test.
 */
#include "core/theme/app_theme.h"
#include "core/widgets/modal_overlay.h"
#include "core/widgets/photo_picker_sheet.h"
#include "core/widgets/photo_preview.h"
#include "photo_test_support.h"
#include "test_helpers.h"
#include "test_main.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QWheelEvent>

#include <memory>

using namespace lidora;

namespace {

// Collects the answer of a coroutine that the test drives by hand (clicks, keys) meanwhile.
template <typename T>
struct Pending
{
    // Stays empty until the awaited task finishes; done is needed as well because the answer
    // itself may be an empty optional, as when the sheet is dismissed.
    std::optional<T> value;
    bool done = false;
};

// Takes the task by value and the Pending by shared_ptr, so both stay alive after the caller's
// statement ends; the tests drop the returned task and poll out->done rather than awaiting it.
template <typename T>
QCoro::Task<> collect(QCoro::Task<T> task, std::shared_ptr<Pending<T>> out)
{
    // If the awaited task throws, done is never set, and the test's waitUntil on done fails
    // instead of passing.
    out->value = co_await std::move(task);
    out->done = true;
}

// Each data row picks one way of answering the sheet or the dialog; the switch statements in the
// tests map each value to clicks or keys.
enum class SheetAction { ClickCamera, ClickGallery, Escape, ClickOutside, KeyboardDownEnter, KeyboardTabSpace };
enum class DialogAction { ClickAgain, ClickClose, ClickConfirm, Escape, EnterOnConfirm };

// Reads the name through the accessibility interface, which is what a screen reader receives; if
// no interface exists it returns an empty string, and the non-empty checks then fail.
QString accessibleName(QWidget *widget)
{
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(widget);
    return iface ? iface->text(QAccessible::Name) : QString();
}

} // namespace

// Needed so that QTest data columns and QFETCH can carry these types.
Q_DECLARE_METATYPE(SheetAction)
Q_DECLARE_METATYPE(DialogAction)
Q_DECLARE_METATYPE(std::optional<PhotoSource>)

class TestPhotoPickerSheet : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        // The theme is applied once for the whole run, so sizes and screenshots are taken under
        // the light theme.
        AppTheme::light().apply(*qApp);
        QVERIFY(m_dir.isValid());
    }

    void init()
    {
        m_window = std::make_unique<QWidget>();
        // A width of 1280 is wider than the sheet's 640 cap, so the cap and the centring can both
        // be checked.
        m_window->resize(1280, 720);
        m_screen = new QPushButton(QStringLiteral("Ekran"), m_window.get());
        m_screen->setGeometry(20, 20, 200, 40);
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
        m_window->activateWindow(); // without a window manager nothing activates it
        QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
        // Focus starts on the screen button so that each test can check that focus comes back to
        // it after the overlay closes.
        m_screen->setFocus();
    }

    void cleanup()
    {
        // The screenshot is named function_tag and is taken before the window is destroyed; for a
        // test without data rows the tag part is empty.
        snap(QTest::currentTestFunction() + QStringLiteral("_") + QString::fromLatin1(QTest::currentDataTag()));
        // Destroying the window also deletes any overlay still on it, and the QPointer m_screen
        // becomes null.
        m_window.reset();
    }

    void sourceSheetAnswers_data()
    {
        QTest::addColumn<SheetAction>("action");
        QTest::addColumn<std::optional<PhotoSource>>("expected");
        QTest::newRow("camera entry") << SheetAction::ClickCamera << std::optional<PhotoSource>(PhotoSource::Camera);
        QTest::newRow("gallery entry") << SheetAction::ClickGallery << std::optional<PhotoSource>(PhotoSource::Gallery);
        QTest::newRow("escape") << SheetAction::Escape << std::optional<PhotoSource>();
        QTest::newRow("click outside") << SheetAction::ClickOutside << std::optional<PhotoSource>();
        // Down moves focus from camera to gallery, so Return answers Gallery.
        QTest::newRow("down arrow and enter") << SheetAction::KeyboardDownEnter
                                              << std::optional<PhotoSource>(PhotoSource::Gallery);
        // Two Tabs wrap focus back around to camera, so Space answers Camera.
        QTest::newRow("tab twice and space") << SheetAction::KeyboardTabSpace
                                             << std::optional<PhotoSource>(PhotoSource::Camera);
    }

    void sourceSheetAnswers()
    {
        QFETCH(SheetAction, action);
        QFETCH(std::optional<PhotoSource>, expected);

        auto pending = std::make_shared<Pending<std::optional<PhotoSource>>>();
        collect(showPhotoSourceSheet(m_screen), pending);
        ModalOverlay *sheet = waitForOverlay(QStringLiteral("bottomSheet"));
        QVERIFY(sheet);
        // The sheet is showing, but the coroutine must still wait for the user's choice.
        QVERIFY(!pending->done);

        auto *camera = sheet->findChild<QAbstractButton *>(QStringLiteral("photoSourceCamera"));
        auto *gallery = sheet->findChild<QAbstractButton *>(QStringLiteral("photoSourceGallery"));
        QVERIFY(camera && gallery);
        // Waits until the panel's bottom edge is on the overlay's last row (height - 1, because
        // QRect::bottom is inclusive), so clicks land on the panel's final position.
        QVERIFY(test::waitUntil([&] { return sheet->panel()->geometry().bottom() == sheet->height() - 1; }));
        // The first entry gets focus when the sheet opens.
        QCOMPARE(QApplication::focusWidget(), camera);

        switch (action) {
        case SheetAction::ClickCamera: QTest::mouseClick(camera, Qt::LeftButton); break;
        case SheetAction::ClickGallery: QTest::mouseClick(gallery, Qt::LeftButton); break;
        case SheetAction::Escape: QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape); break;
        // The point (640, 40) is near the top of the overlay, away from the panel anchored at the
        // bottom.
        case SheetAction::ClickOutside: QTest::mouseClick(sheet, Qt::LeftButton, {}, QPoint(640, 40)); break;
        case SheetAction::KeyboardDownEnter:
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
            QCOMPARE(QApplication::focusWidget(), gallery);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            break;
        case SheetAction::KeyboardTabSpace:
            // Tab stays inside the sheet: camera -> gallery -> camera, never the screen below.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QCOMPARE(QApplication::focusWidget(), gallery);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QCOMPARE(QApplication::focusWidget(), camera);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
            break;
        }
        QVERIFY(test::waitUntil([&] { return pending->done; }));
        // value() cannot throw here because done is set only after value is assigned; the inner
        // optional is compared, and it is empty for Escape and for a click outside.
        QCOMPARE(pending->value.value(), expected);
        // The overlay has to be gone before the focus check, otherwise focus could still be inside
        // it.
        QVERIFY(test::waitUntil([&] { return !m_window->findChild<ModalOverlay *>(); }));
        QCOMPARE(QApplication::focusWidget(), m_screen.data()); // the focus returns to the screen
    }

    void sourceSheetShowsItsTexts()
    {
        auto pending = std::make_shared<Pending<std::optional<PhotoSource>>>();
        collect(showPhotoSourceSheet(m_screen), pending);
        ModalOverlay *sheet = waitForOverlay(QStringLiteral("bottomSheet"));
        QVERIFY(sheet);
        QStringList texts;
        for (QLabel *label : sheet->findChildren<QLabel *>())
            texts << label->text();
        QVERIFY(texts.contains(QStringLiteral("Fotoğraf Ekle")));
        QVERIFY(texts.contains(QStringLiteral("Kaynağı seçin. Fotoğraf yüklenmeden önce önizleme gösterilir.")));
        auto *camera = sheet->findChild<QAbstractButton *>(QStringLiteral("photoSourceCamera"));
        auto *gallery = sheet->findChild<QAbstractButton *>(QStringLiteral("photoSourceGallery"));
        QCOMPARE(accessibleName(camera), QStringLiteral("Kameradan Çek"));
        QCOMPARE(camera->accessibleDescription(), QStringLiteral("Yeni fotoğraf çek"));
        QCOMPARE(accessibleName(gallery), QStringLiteral("Galeriden Seç"));
        QCOMPARE(gallery->accessibleDescription(), QStringLiteral("Telefondaki mevcut fotoğraflardan seç"));
        // The panel sits at the bottom, centred, no wider than 640.
        QVERIFY(test::waitUntil([&] { return sheet->panel()->geometry().bottom() == sheet->height() - 1; }));
        // In a 1280-wide window the panel reaches its 640 cap.
        QCOMPARE(sheet->panel()->width(), 640);
        // Worked example: a 640-wide panel centred in 1280 spans x 320 to 959, and QRect::center
        // gives (320 + 959) / 2 = 639.
        QCOMPARE(sheet->panel()->geometry().center().x(), 639);
        snap(QStringLiteral("source_sheet"));
        // The sheet is closed so the coroutine finishes before cleanup destroys the window.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QVERIFY(test::waitUntil([&] { return pending->done; }));
    }

    void confirmationAnswers_data()
    {
        QTest::addColumn<DialogAction>("action");
        QTest::addColumn<bool>("expected");
        QTest::newRow("Yeniden Seç") << DialogAction::ClickAgain << false;
        QTest::newRow("X") << DialogAction::ClickClose << false;
        QTest::newRow("confirm") << DialogAction::ClickConfirm << true;
        QTest::newRow("escape") << DialogAction::Escape << false;
        QTest::newRow("enter on confirm") << DialogAction::EnterOnConfirm << true;
    }

    void confirmationAnswers()
    {
        QFETCH(DialogAction, action);
        QFETCH(bool, expected);
        auto pending = std::make_shared<Pending<bool>>();
        // A 1600x1200 picture, given an explicit accept-button label that is checked below.
        collect(confirmLocalPhoto(m_screen, picture(QSize(1600, 1200)), QStringLiteral("Stok Fotoğrafı"),
                                  QStringLiteral("Yükle")),
                pending);
        ModalOverlay *dialog = waitForOverlay(QStringLiteral("confirmLocalPhoto"));
        QVERIFY(dialog);
        auto *again = dialog->findChild<QPushButton *>(QStringLiteral("photoConfirmAgain"));
        auto *confirm = dialog->findChild<QPushButton *>(QStringLiteral("photoConfirmAccept"));
        auto *close = dialog->findChild<QToolButton *>(QStringLiteral("photoConfirmClose"));
        QVERIFY(again && confirm && close);
        QCOMPARE(again->text(), QStringLiteral("Yeniden Seç"));
        QCOMPARE(confirm->text(), QStringLiteral("Yükle"));
        // The two bottom buttons are laid out at equal width.
        QCOMPARE(again->width(), confirm->width());

        // A click outside the dialog does not close it.
        QTest::mouseClick(dialog, Qt::LeftButton, {}, QPoint(8, 8));
        // A short wait lets any close caused by the click be processed before checking that no
        // answer arrived.
        QTest::qWait(20);
        QVERIFY(!pending->done);

        switch (action) {
        case DialogAction::ClickAgain: QTest::mouseClick(again, Qt::LeftButton); break;
        case DialogAction::ClickClose: QTest::mouseClick(close, Qt::LeftButton); break;
        case DialogAction::ClickConfirm: QTest::mouseClick(confirm, Qt::LeftButton); break;
        case DialogAction::Escape: QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape); break;
        case DialogAction::EnterOnConfirm:
            // The accept button starts with focus, so Return alone confirms.
            QCOMPARE(QApplication::focusWidget(), confirm);
            QTest::keyClick(confirm, Qt::Key_Return);
            break;
        }
        QVERIFY(test::waitUntil([&] { return pending->done; }));
        // Dereferencing is safe once done is set; the Escape and close rows must answer false.
        QCOMPARE(*pending->value, expected);
    }

    void confirmationShowsThePicture()
    {
        auto pending = std::make_shared<Pending<bool>>();
        // No accept label is passed, so the default label checked below is used.
        collect(confirmLocalPhoto(m_screen, picture(QSize(1200, 1600)), QStringLiteral("İş Emri Fotoğrafı")), pending);
        ModalOverlay *dialog = waitForOverlay(QStringLiteral("confirmLocalPhoto"));
        QVERIFY(dialog);
        QCOMPARE(dialog->findChild<QLabel *>(QStringLiteral("photoConfirmTitle"))->text(), QStringLiteral("İş Emri Fotoğrafı"));
        QCOMPARE(dialog->findChild<QPushButton *>(QStringLiteral("photoConfirmAccept"))->text(),
                 QStringLiteral("Bu Fotoğrafı Kullan"));
        // A readable picture must not show the broken-preview placeholder.
        QVERIFY(!dialog->findChild<QWidget *>(QStringLiteral("photoPreviewBroken")));
        auto *preview = dialog->findChild<PhotoPreview *>(QStringLiteral("photoPreview"));
        QVERIFY(preview);
        // A 1200x1600 picture is taller than wide, so the preview reaches its 440 maximum height
        // in the 720-high window.
        QCOMPARE(preview->height(), 440); // a tall picture fills the highest preview allowed
        // Fitted inside: the whole picture shows, touching the top and bottom.
        const QRectF fitted = preview->pictureRect();
        // Half-pixel tolerances allow for fractional fitting.
        QVERIFY(fitted.top() >= -0.5 && fitted.bottom() <= preview->height() + 0.5);
        QVERIFY(qAbs(fitted.height() - preview->height()) < 1);
        // Worked example: 1200 / 1600 = 0.75, so fitted to 440 high the picture is 330 wide.
        QVERIFY(qAbs(fitted.width() / fitted.height() - 0.75) < 0.01);
        // Every control has a name a screen reader can say.
        for (QAbstractButton *button : dialog->findChildren<QAbstractButton *>())
            QVERIFY2(!accessibleName(button).isEmpty(), qPrintable(button->objectName()));
        snap(QStringLiteral("confirm_dialog"));

        // The wheel zooms in around the pointer, dragging moves the zoomed picture.
        const QPointF centre(preview->width() / 2.0, preview->height() / 2.0);
        // An angle delta of 240 is two standard 120-unit wheel steps upward, and the zoom must
        // rise above 1.3 around the centre.
        QWheelEvent wheel(centre, preview->mapToGlobal(centre), QPoint(), QPoint(0, 240), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(preview, &wheel);
        QVERIFY(preview->zoom() > 1.3);
        const QPointF before = preview->offset();
        // Pressing, moving 60 px down and releasing drags the zoomed picture, which must raise the
        // offset's y.
        QTest::mousePress(preview, Qt::LeftButton, {}, centre.toPoint());
        QTest::mouseMove(preview, centre.toPoint() + QPoint(0, 60));
        QTest::mouseRelease(preview, Qt::LeftButton, {}, centre.toPoint() + QPoint(0, 60));
        QVERIFY(preview->offset().y() > before.y());

        QTest::mouseClick(dialog->findChild<QToolButton *>(QStringLiteral("photoConfirmClose")), Qt::LeftButton);
        QVERIFY(test::waitUntil([&] { return pending->done; }));
        QCOMPARE(*pending->value, false);
    }

    void confirmationFitsALowWindow()
    {
        // 520 high is too low for the 440-high preview plus the rest of the panel, so the dialog
        // has to shrink the preview.
        m_window->resize(900, 520);
        // Gives the resize time to be applied before the dialog opens.
        QTest::qWait(20);
        auto pending = std::make_shared<Pending<bool>>();
        collect(confirmLocalPhoto(m_screen, picture(QSize(1200, 1600)), QStringLiteral("Stok Fotoğrafı")), pending);
        ModalOverlay *dialog = waitForOverlay(QStringLiteral("confirmLocalPhoto"));
        QVERIFY(dialog);
        // The overlay covers the whole window after the resize.
        QCOMPARE(dialog->size(), m_window->size());
        auto *confirm = dialog->findChild<QPushButton *>(QStringLiteral("photoConfirmAccept"));
        // The whole panel, buttons included, stays inside the window.
        QVERIFY(dialog->rect().contains(dialog->panel()->geometry()));
        // The button is mapped into dialog coordinates so it can be compared with the panel
        // geometry, which uses the same coordinates.
        const QRect button(confirm->mapTo(dialog, QPoint(0, 0)), confirm->size());
        QVERIFY(dialog->panel()->geometry().contains(button));
        QVERIFY(dialog->findChild<PhotoPreview *>()->height() < 440);
        snap(QStringLiteral("confirm_dialog_low_window"));
        QTest::mouseClick(confirm, Qt::LeftButton);
        QVERIFY(test::waitUntil([&] { return pending->done; }));
        QCOMPARE(*pending->value, true);
    }

    void confirmationOfNonPictureSaysSo()
    {
        // A .jpg name over non-image bytes, so the extension alone cannot make the file readable.
        const QString path = m_dir.filePath(QStringLiteral("notes.jpg"));
        QVERIFY(test::writeFile(path, QByteArrayLiteral("not a picture at all")));
        auto pending = std::make_shared<Pending<bool>>();
        collect(confirmLocalPhoto(m_screen, path, QStringLiteral("Rota Fotoğrafı")), pending);
        ModalOverlay *dialog = waitForOverlay(QStringLiteral("confirmLocalPhoto"));
        QVERIFY(dialog);
        QWidget *broken = dialog->findChild<QWidget *>(QStringLiteral("photoPreviewBroken"));
        QVERIFY(broken);
        // The placeholder has a fixed height of 260 instead of the picture-driven preview height.
        QCOMPARE(broken->height(), 260);
        QCOMPARE(dialog->findChild<QLabel *>(QStringLiteral("photoPreviewBrokenText"))->text(),
                 QStringLiteral("Fotoğraf önizlenemedi"));
        QVERIFY(!dialog->findChild<PhotoPreview *>());
        snap(QStringLiteral("confirm_dialog_broken"));
        // The picture may still be confirmed: the caller decides what to do with it.
        QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("photoConfirmAccept")), Qt::LeftButton);
        QVERIFY(test::waitUntil([&] { return pending->done; }));
        QCOMPARE(*pending->value, true);
    }

private:
    ModalOverlay *waitForOverlay(const QString &name) const
    {
        // The result of waitUntil is not checked: after a timeout this returns null or whatever
        // was last found, and callers QVERIFY the pointer.
        ModalOverlay *overlay = nullptr;
        test::waitUntil([&] {
            overlay = m_window->findChild<ModalOverlay *>(name);
            return overlay && overlay->isVisible();
        });
        return overlay;
    }

    QString picture(const QSize &size)
    {
        // The size is part of the file name, so each size is encoded once per run and reused by
        // later tests.
        const QString path = m_dir.filePath(QStringLiteral("picture-%1x%2.jpg").arg(size.width()).arg(size.height()));
        if (!QFile::exists(path))
            test::writeFile(path, test::encode(test::twoColourImage(size), "jpg"));
        return path;
    }

    // Saves a picture of the window when LIDORA_SCREENSHOT_DIR is set (for looking at layouts).
    void snap(const QString &name) const
    {
        const QString dir = qEnvironmentVariable("LIDORA_SCREENSHOT_DIR");
        if (dir.isEmpty() || !m_window)
            return;
        // Waits 250 ms so pending layout and painting finish before the grab.
        QTest::qWait(250);
        m_window->grab().save(dir + QLatin1Char('/') + name + QStringLiteral(".png"));
    }

    // Lives as long as the test object, so pictures written in one test remain for later tests.
    QTemporaryDir m_dir;
    std::unique_ptr<QWidget> m_window;
    // A QPointer because the button is a child of m_window and is deleted along with it.
    QPointer<QPushButton> m_screen;
};

LIDORA_TEST_MAIN(TestPhotoPickerSheet)
#include "tst_photo_picker_sheet.moc"
