// Shared components: busy button, message bar, confirmation dialog and the maker's panel.

#include "core/widgets/busy_button.h"
#include "core/widgets/confirm_dialog.h"
#include "core/widgets/error_view.h"
#include "core/widgets/form_snapshot.h"
#include "core/widgets/form_states.h"
#include "core/widgets/labelled_fields.h"
#include "core/widgets/menu_button.h"
#include "core/widgets/message_bar.h"
#include "core/widgets/plain_text_labels.h"
#include "core/widgets/quenzil_branding.h"
#include "core/widgets/search_field.h"
#include "core/widgets/top_bar.h"
#include "test_helpers.h"
#include "test_main.h"

#include <QAccessible>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QPlainTextEdit>
#include <QMenu>
#include <QDialog>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <QSignalSpy>
#include <QTest>

#include <algorithm>

using namespace lidora;

class TestWidgets : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void formSnapshotSeesChanges_data();
    void formSnapshotSeesChanges();
    void busyButtonIgnoresPressesWhileBusy();
    void messageBarReplacesAndExpires();
    void confirmDialogAnswers_data();
    void confirmDialogAnswers();
    void brandingCopies_data();
    void brandingCopies();
    void menuButtonOpensFromKeyboardAndScreenReader_data();
    void menuButtonOpensFromKeyboardAndScreenReader();
    void outsideTextIsPlain();
    void errorViewShowsMessageAndRetries();
    void searchFieldNamesItsButtonsAndClears_data();
    void searchFieldNamesItsButtonsAndClears();
    void formStatesAnswerAndFit();
};

void TestWidgets::busyButtonIgnoresPressesWhileBusy()
{
    BusyButton button(QStringLiteral("Kaydet"), QStringLiteral("save"));
    button.show();
    // The spy counts only clicked signals the button itself emits.
    QSignalSpy clicks(&button, &QPushButton::clicked);
    button.setBusy(true, QStringLiteral("Kaydediliyor..."));
    QCOMPARE(button.text(), QStringLiteral("Kaydediliyor..."));
    QCOMPARE(button.accessibleName(), QStringLiteral("Kaydediliyor..."));
    // While busy a click emits nothing, and both text and accessible name show the busy label.
    QTest::mouseClick(&button, Qt::LeftButton);
    QCOMPARE(clicks.count(), 0);
    // Leaving the busy state restores the "Kaydet" label given at construction and lets clicks
    // through again.
    button.setBusy(false);
    QCOMPARE(button.text(), QStringLiteral("Kaydet"));
    QCOMPARE(button.accessibleName(), QStringLiteral("Kaydet"));
    QTest::mouseClick(&button, Qt::LeftButton);
    QCOMPARE(clicks.count(), 1);
}

void TestWidgets::messageBarReplacesAndExpires()
{
    QWidget window;
    window.resize(600, 400);
    window.show();
    MessageBar::show(&window, QStringLiteral("birinci"));
    // The second message replaces the first; its short last argument lets the bar expire within
    // the two-second wait below.
    MessageBar::show(&window, QStringLiteral("ikinci"), MessageBar::Kind::Error, 80);
    // Only checks that at least one bar is a direct child; which one is current is checked next.
    QCOMPARE(window.findChildren<MessageBar *>(QString(), Qt::FindDirectChildrenOnly).size() >= 1, true);
    QVERIFY(MessageBar::current(&window));
    QCOMPARE(MessageBar::current(&window)->text(), QStringLiteral("ikinci"));
    // waitUntil polls until no bar is current or 2000 ms pass, so a bar that never expires fails
    // here.
    QVERIFY(test::waitUntil([&] { return MessageBar::current(&window) == nullptr; }, 2000));
}

void TestWidgets::confirmDialogAnswers_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<bool>("answer");
    // Only the confirm button answers true; the cancel button, Escape and closing the window all
    // answer false.
    QTest::newRow("confirm") << "accept" << true;
    QTest::newRow("Vazgeç") << "cancel" << false;
    QTest::newRow("Escape") << "escape" << false;
    QTest::newRow("closed") << "close" << false;
}

void TestWidgets::confirmDialogAnswers()
{
    QFETCH(QString, action);
    QFETCH(bool, answer);
    QWidget window;
    window.show();
    // Stays empty until the coroutine finishes, so a dialog that never answers fails the wait
    // instead of yielding a stale value.
    std::optional<bool> result;
    // Named, not braced: GCC 12 destroys a braced temporary argument of a coroutine twice.
    ConfirmOptions options;
    options.title = QStringLiteral("Sil");
    options.text = QStringLiteral("Emin misiniz?");
    options.confirmLabel = QStringLiteral("Sil");
    options.confirmIcon = QStringLiteral("delete");
    options.destructive = true;
    // QCoro::connect runs the lambda with the coroutine's result when it completes, with window as
    // the receiver context.
    QCoro::connect(confirmDialog(&window, options), &window, [&](bool value) { result = value; });
    // The dialog must already exist as a named child of window when confirmDialog returns; the
    // QPointer turns null if it is deleted after answering.
    QPointer<QDialog> dialog = window.findChild<QDialog *>(QStringLiteral("confirmDialog"));
    QVERIFY(dialog);
    QVERIFY(QTest::qWaitForWindowExposed(dialog));
    dialog->activateWindow();
    // Activation is awaited so the Escape key event reaches the dialog.
    QVERIFY(QTest::qWaitForWindowActive(dialog));
    if (action == QLatin1String("accept"))
        QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("confirmAccept")), Qt::LeftButton);
    else if (action == QLatin1String("cancel"))
        QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("confirmCancel")), Qt::LeftButton);
    else if (action == QLatin1String("escape"))
        QTest::keyClick(dialog, Qt::Key_Escape);
    else
        dialog->close();
    // The failure message tells whether the dialog is still visible, hidden or destroyed without
    // having answered.
    QVERIFY2(test::waitUntil([&] { return result.has_value(); }), dialog ? (dialog->isVisible() ? "dialog still visible" : "dialog hidden") : "dialog gone");
    QCOMPARE(*result, answer);
}

void TestWidgets::brandingCopies_data()
{
    QTest::addColumn<bool>("compact");
    QTest::addColumn<bool>("copyable");
    // The rows cover a compact inert panel, a compact copyable one and a full copyable one.
    QTest::newRow("start screen: inert") << true << false;
    QTest::newRow("login screen: copies") << true << true;
    QTest::newRow("settings card: copies") << false << true;
}

void TestWidgets::brandingCopies()
{
    QFETCH(bool, compact);
    QFETCH(bool, copyable);
    test::ScopedConfig config(QStringLiteral("https://erp.example.com/api"), QStringLiteral("quenzil.example"));
    // The clipboard is seeded with a marker so an inert panel can be shown to leave it untouched.
    QGuiApplication::clipboard()->setText(QStringLiteral("önceki"));
    QWidget window;
    window.resize(500, 300);
    auto *panel = new QuenzilBranding(compact, !compact, copyable, &window);
    window.show();
    // A single click is all that copies on a copyable panel.
    QTest::mouseClick(panel, Qt::LeftButton);
    if (copyable) {
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("https://quenzil.example"));
        QVERIFY(MessageBar::current(&window));
        QCOMPARE(MessageBar::current(&window)->text(), QStringLiteral("Quenzil web adresi panoya kopyalandı."));
        QCOMPARE(panel->accessibleName(), QStringLiteral("Quenzil web adresini kopyala"));
        QCOMPARE(panel->toolTip(), QStringLiteral("quenzil.example adresini kopyalamak için tıklayın"));
        // Shown for two seconds only.
        QVERIFY(test::waitUntil([&] { return MessageBar::current(&window) == nullptr; }, 3000));
    }
    // Screen readers see a copyable panel as a button whose press action copies.
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(panel);
    QVERIFY(iface);
    // Only a copyable panel reports the Button role.
    QCOMPARE(iface->role() == QAccessible::Button, copyable);
    if (copyable) {
        // The marker is restored so the accessible press must copy by itself rather than pass on
        // the earlier click's result.
        QGuiApplication::clipboard()->setText(QStringLiteral("önceki"));
        QCOMPARE(iface->text(QAccessible::Name), QStringLiteral("Quenzil web adresini kopyala"));
        QVERIFY(iface->actionInterface());
        // Press is the only action offered.
        QCOMPARE(iface->actionInterface()->actionNames(), QStringList{QAccessibleActionInterface::pressAction()});
        iface->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("https://quenzil.example"));
    } else {
        // An inert panel leaves the marker in place and shows no message.
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("önceki"));
        QVERIFY(!MessageBar::current(&window));
    }
}

void TestWidgets::menuButtonOpensFromKeyboardAndScreenReader_data()
{
    QTest::addColumn<QString>("how");
    // Five separate routes, mouse, three keys and an accessible press, must all open the same
    // menu.
    QTest::newRow("mouse") << "mouse";
    QTest::newRow("Enter") << "enter";
    QTest::newRow("Space") << "space";
    QTest::newRow("Menu key") << "menu";
    QTest::newRow("accessible press") << "press";
}

void TestWidgets::menuButtonOpensFromKeyboardAndScreenReader()
{
    QFETCH(QString, how);
    QWidget window;
    window.resize(300, 200);
    auto *button = new MenuButton(&window);
    button->setAccessibleName(QStringLiteral("Profil ve güvenlik"));
    auto *menu = new QMenu(button);
    menu->addAction(QStringLiteral("Profilim"));
    button->setPopupMenu(menu);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // Focus is set so the key clicks reach the button.
    button->setFocus();
    if (how == QLatin1String("mouse"))
        QTest::mouseClick(button, Qt::LeftButton);
    else if (how == QLatin1String("enter"))
        QTest::keyClick(button, Qt::Key_Return);
    else if (how == QLatin1String("space"))
        QTest::keyClick(button, Qt::Key_Space);
    else if (how == QLatin1String("menu"))
        QTest::keyClick(button, Qt::Key_Menu);
    else {
        QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(button);
        QVERIFY(iface->actionInterface());
        QVERIFY(iface->actionInterface()->actionNames().contains(QAccessibleActionInterface::pressAction()));
        iface->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    }
    // The menu may open after the event returns, so its visibility is polled.
    QVERIFY(test::waitUntil([&] { return menu->isVisible(); }));
    // The first action must already be active, so a keyboard user can choose it at once.
    QCOMPARE(menu->activeAction(), menu->actions().constFirst());
    menu->hide();
}

void TestWidgets::outsideTextIsPlain()
{
    // The name mixes bold markup with a remote image tag, both of which a rich-text label would
    // interpret.
    const QString name = QStringLiteral("<b>Demir</b> <img src=\"http://example.com/x.png\">");
    QWidget window;
    window.resize(500, 300);
    window.show();
    // The message bar and the confirmation dialog show server texts as they are.
    MessageBar *bar = MessageBar::show(&window, name, MessageBar::Kind::Error);
    QCOMPARE(bar->findChild<QLabel *>()->textFormat(), Qt::PlainText);
    ConfirmOptions options;
    options.title = QStringLiteral("Cari silinsin mi?");
    options.text = name;
    options.confirmLabel = QStringLiteral("Sil");
    std::optional<bool> answer;
    QCoro::connect(confirmDialog(&window, options), &window, [&](bool value) { answer = value; });
    QDialog *dialog = window.findChild<QDialog *>(QStringLiteral("confirmDialog"));
    QVERIFY(dialog);
    // Every label in the dialog, including the title, must be plain text.
    for (QLabel *label : dialog->findChildren<QLabel *>())
        QCOMPARE(label->textFormat(), Qt::PlainText);
    // Rejecting completes the coroutine; the wait ensures the answer arrives while window and
    // answer still exist.
    dialog->reject();
    QVERIFY(test::waitUntil([&] { return answer.has_value(); }));
    // Every other label of the program becomes plain text before it is first shown.
    PlainTextLabels::install();
    auto *label = new QLabel(name, &window);
    label->show();
    QCOMPARE(label->textFormat(), Qt::PlainText);
}

void TestWidgets::errorViewShowsMessageAndRetries()
{
    ErrorView view(QStringLiteral("İş emri yüklenemedi"));
    view.resize(600, 400);
    view.show();
    QSignalSpy retries(&view, &ErrorView::retryRequested);
    const QString message = QStringLiteral("Exception: <b>Sunucu</b> yanıt vermiyor.");
    view.setMessage(message);

    QCOMPARE(view.title(), QStringLiteral("İş emri yüklenemedi"));
    auto *shown = view.findChild<QLabel *>(QStringLiteral("errorMessage"));
    QVERIFY(shown);
    QCOMPARE(shown->text(), message);
    QCOMPARE(view.message(), message);
    QCOMPARE(shown->textFormat(), Qt::PlainText);
    // Selectable by mouse so the user can copy the error text.
    QVERIFY(shown->textInteractionFlags() & Qt::TextSelectableByMouse);

    auto *retry = view.findChild<BusyButton *>(QStringLiteral("retryButton"));
    QVERIFY(retry);
    QCOMPARE(retry, view.retryButton());
    QCOMPARE(retry->accessibleName(), QStringLiteral("Tekrar Dene"));
    QTest::mouseClick(retry, Qt::LeftButton);
    QCOMPARE(retries.count(), 1);
    retry->setFocus();
    // Space on the focused button also emits retryRequested, raising the count to 2.
    QTest::keyClick(retry, Qt::Key_Space);
    QCOMPARE(retries.count(), 2);
    // A retry already running ignores further presses.
    retry->setBusy(true, QStringLiteral("Yükleniyor..."));
    QTest::mouseClick(retry, Qt::LeftButton);
    QCOMPARE(retries.count(), 2);
}

void TestWidgets::searchFieldNamesItsButtonsAndClears_data()
{
    QTest::addColumn<QString>("label"); // empty: the field is not labelled
    QTest::addColumn<QString>("accessibleName");
    // Without a label the hint becomes the accessible name; with decorateField the label takes its
    // place.
    QTest::newRow("hint names the field") << QString() << QStringLiteral("Fasoncu, stok, iş emri veya işlem ara");
    QTest::newRow("labelled filled field") << QStringLiteral("Cari ara") << QStringLiteral("Cari ara");
}

void TestWidgets::searchFieldNamesItsButtonsAndClears()
{
    QFETCH(QString, label);
    QFETCH(QString, accessibleName);
    const QString hint = QStringLiteral("Fasoncu, stok, iş emri veya işlem ara");
    QWidget window;
    window.resize(500, 120);
    QLineEdit *field = makeSearchField(hint, &window);
    if (!label.isEmpty())
        decorateField(field, label, hint);
    // The field is sized to its minimum height, which must be 48.
    field->resize(400, field->minimumHeight());
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    QCOMPARE(field->placeholderText(), hint);
    QCOMPARE(field->accessibleName(), accessibleName);
    QCOMPARE(field->minimumHeight(), 48);

    // The buttons a screen reader offers: the search glass only decorates the field and is not one.
    auto buttonNames = [field] {
        QStringList names;
        // Lists tool buttons both visible and not marked invisible to accessibility, sorted so
        // their child order does not matter.
        for (QToolButton *button : field->findChildren<QToolButton *>()) {
            QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(button);
            if (button->isVisible() && !iface->state().invisible)
                names << iface->text(QAccessible::Name);
        }
        names.sort();
        return names;
    };
    const QList<QToolButton *> icons = field->findChildren<QToolButton *>();
    // While the field is empty the glass is the only visible tool button; since buttonNames must
    // still come back empty, its accessible state must mark it invisible.
    const auto glass = std::find_if(icons.begin(), icons.end(), [](QToolButton *button) { return button->isVisible(); });
    QVERIFY(glass != icons.end());
    QAccessibleInterface *glassIface = QAccessible::queryAccessibleInterface(*glass);
    // Graphic role, no actions and no focus, so a screen reader treats the glass as decoration.
    QCOMPARE(glassIface->role(), QAccessible::Graphic);
    QVERIFY(glassIface->actionInterface() == nullptr || glassIface->actionInterface()->actionNames().isEmpty());
    QVERIFY(!glassIface->state().focusable);
    // Empty: no button; with text the clear button shows, and it empties the field.
    QCOMPARE(buttonNames(), QStringList{});
    QSignalSpy changes(field, &QLineEdit::textChanged);
    // Typing five characters must bring up exactly one named button, Temizle.
    QTest::keyClicks(field, QStringLiteral("kapak"));
    QCOMPARE(buttonNames(), QStringList{QStringLiteral("Temizle")});
    // Triggering the action found by name takes the same path as clicking its button.
    auto *clear = field->findChild<QAction *>(QStringLiteral("clearSearch"));
    QVERIFY(clear);
    QCOMPARE(clear->toolTip(), QStringLiteral("Temizle"));
    clear->trigger();
    QVERIFY(field->text().isEmpty());
    // The last textChanged carries an empty string, so listeners learn the field was cleared.
    QCOMPARE(changes.last().constFirst().toString(), QString());
    QCOMPARE(buttonNames(), QStringList{});
}

void TestWidgets::formStatesAnswerAndFit()
{
    FormLoadErrorView error(QStringLiteral("Stok Formu"), QStringLiteral("Stok bilgileri yüklenemedi"));
    // A wide window, on which the title must fit on one line and the button keep its full height.
    error.resize(1280, 720);
    error.show();
    QVERIFY(QTest::qWaitForWindowExposed(&error));
    QSignalSpy backs(&error, &FormLoadErrorView::backRequested);
    QSignalSpy retries(&error, &FormLoadErrorView::retryRequested);
    error.setMessage(QStringLiteral("NetworkError: Connection refused"));
    // The text label shows exactly the message that message() returns.
    QCOMPARE(error.findChild<QLabel *>(QStringLiteral("loadErrorText"))->text(), error.message());

    // The title keeps to one line and the button gets its full height on a wide window.
    QLabel *title = nullptr;
    // The title label is found by its text.
    for (QLabel *label : error.findChildren<QLabel *>()) {
        if (label->text() == QStringLiteral("Stok bilgileri yüklenemedi"))
            title = label;
    }
    QVERIFY(title);
    // Fewer than two line spacings means one line: with 18-pixel spacing the height must stay
    // under 36.
    QVERIFY2(title->height() < 2 * title->fontMetrics().lineSpacing(), qPrintable(QString::number(title->height())));
    auto *retry = error.findChild<BusyButton *>(QStringLiteral("retryButton"));
    QVERIFY(retry);
    // The button must not be squashed below its size hint and must fit inside its parent.
    QVERIFY2(retry->height() >= retry->sizeHint().height(), qPrintable(QString::number(retry->height())));
    QVERIFY(retry->geometry().bottom() <= retry->parentWidget()->rect().bottom());
    // The box with the texts takes its full width rather than the narrow width of its wrapped labels.
    QCOMPARE(retry->parentWidget()->width(), 420);

    QTest::mouseClick(retry, Qt::LeftButton);
    // The top bar's leading button is the one that emits backRequested.
    QTest::mouseClick(error.findChild<CentredTopBar *>()->leadingButton(), Qt::LeftButton);
    QCOMPARE(retries.count(), 1);
    // Each signal must fire exactly once, once per click.
    QCOMPARE(backs.count(), 1);

    FormNotFoundView missing(QStringLiteral("Cari Formu"));
    missing.resize(800, 600);
    missing.show();
    QSignalSpy homes(&missing, &FormNotFoundView::homeRequested);
    QSignalSpy leaves(&missing, &FormNotFoundView::backRequested);
    CentredTopBar *bar = missing.findChild<CentredTopBar *>();
    QCOMPARE(bar->title(), QStringLiteral("Cari Formu"));
    QCOMPARE(missing.findChild<QLabel *>(QStringLiteral("notFoundText"))->text(), QStringLiteral("Kayıt bulunamadı."));
    // The home button is found by its tooltip, "Ana Menü".
    QToolButton *home = nullptr;
    for (QToolButton *button : bar->findChildren<QToolButton *>()) {
        if (button->toolTip() == QStringLiteral("Ana Menü"))
            home = button;
    }
    QVERIFY(home);
    QTest::mouseClick(home, Qt::LeftButton);
    QTest::mouseClick(bar->leadingButton(), Qt::LeftButton);
    QCOMPARE(homes.count(), 1);
    QCOMPARE(leaves.count(), 1);
}

void TestWidgets::formSnapshotSeesChanges_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<bool>("differs");
    // A field typed into and erased again, and a read-only field changed by code, both count as
    // unchanged.
    QTest::newRow("nothing") << "none" << false;
    QTest::newRow("typed into a field") << "type" << true;
    QTest::newRow("typed, then erased again") << "type-undo" << false;
    QTest::newRow("a note") << "note" << true;
    QTest::newRow("another choice") << "choice" << true;
    QTest::newRow("a switch") << "switch" << true;
    QTest::newRow("a picked photo") << "photo" << true;
    QTest::newRow("a read-only field set by the screen") << "readonly" << false;
}

// A form's snapshot tells a changed form from an unchanged one, whatever kind of input changed.
void TestWidgets::formSnapshotSeesChanges()
{
    QFETCH(QString, change);
    QFETCH(bool, differs);
    QWidget form;
    auto *name = new QLineEdit(QStringLiteral("Vida"), &form);
    auto *code = new QLineEdit(QStringLiteral("STK-0001"), &form);
    code->setReadOnly(true);
    auto *note = new QPlainTextEdit(&form);
    auto *unit = new QComboBox(&form);
    unit->addItems({QStringLiteral("Adet"), QStringLiteral("Kg")});
    auto *active = new QCheckBox(&form);
    active->setChecked(true);
    auto *photo = new QWidget(&form);
    // A plain widget carries its value in the formValue dynamic property; changing it must count
    // as a change.
    photo->setProperty("formValue", QString());

    FormSnapshot snapshot;
    QVERIFY(!snapshot.differs(&form)); // nothing taken yet: nothing to lose
    // take records the current values; differs compares the form against that record.
    snapshot.take(&form);
    if (change == QLatin1String("type") || change == QLatin1String("type-undo"))
        name->setText(QStringLiteral("Vida M8"));
    if (change == QLatin1String("type-undo"))
        name->setText(QStringLiteral("Vida"));
    if (change == QLatin1String("note"))
        note->setPlainText(QStringLiteral("Depoya giriş"));
    if (change == QLatin1String("choice"))
        unit->setCurrentIndex(1);
    if (change == QLatin1String("switch"))
        active->setChecked(false);
    if (change == QLatin1String("photo"))
        photo->setProperty("formValue", QStringLiteral("/tmp/fason_photo_1.jpg"));
    if (change == QLatin1String("readonly"))
        code->setText(QStringLiteral("STK-0002"));
    QCOMPARE(snapshot.differs(&form), differs);
    snapshot.take(&form); // saved: the form as it is now is the unchanged state again
    QVERIFY(!snapshot.differs(&form));
}

LIDORA_TEST_MAIN(TestWidgets)
#include "tst_widgets.moc"
