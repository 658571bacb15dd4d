// Shared components: busy button, message bar, confirmation dialog and the maker's panel.

#include "core/widgets/busy_button.h"
#include "core/widgets/confirm_dialog.h"
#include "core/widgets/message_bar.h"
#include "core/widgets/quenzil_branding.h"
#include "test_helpers.h"

#include <QClipboard>
#include <QDialog>
#include <QGuiApplication>
#include <QSignalSpy>
#include <QTest>

using namespace lidora;

class TestWidgets : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void busyButtonIgnoresPressesWhileBusy();
    void messageBarReplacesAndExpires();
    void confirmDialogAnswers_data();
    void confirmDialogAnswers();
    void brandingCopies_data();
    void brandingCopies();
};

void TestWidgets::busyButtonIgnoresPressesWhileBusy()
{
    BusyButton button(QStringLiteral("Kaydet"), QStringLiteral("save"));
    button.show();
    QSignalSpy clicks(&button, &QPushButton::clicked);
    button.setBusy(true, QStringLiteral("Kaydediliyor..."));
    QCOMPARE(button.text(), QStringLiteral("Kaydediliyor..."));
    QTest::mouseClick(&button, Qt::LeftButton);
    QCOMPARE(clicks.count(), 0);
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
    MessageBar::show(&window, QStringLiteral("ikinci"), MessageBar::Kind::Error, 80);
    QCOMPARE(window.findChildren<MessageBar *>(QString(), Qt::FindDirectChildrenOnly).size() >= 1, true);
    QVERIFY(MessageBar::current(&window));
    QCOMPARE(MessageBar::current(&window)->text(), QStringLiteral("ikinci"));
    QVERIFY(test::waitUntil([&] { return MessageBar::current(&window) == nullptr; }, 2000));
}

void TestWidgets::confirmDialogAnswers_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<bool>("answer");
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
    std::optional<bool> result;
    // Named, not braced: GCC 12 destroys a braced temporary argument of a coroutine twice.
    ConfirmOptions options;
    options.title = QStringLiteral("Sil");
    options.text = QStringLiteral("Emin misiniz?");
    options.confirmLabel = QStringLiteral("Sil");
    options.confirmIcon = QStringLiteral("delete");
    options.destructive = true;
    QCoro::connect(confirmDialog(&window, options), &window, [&](bool value) { result = value; });
    QPointer<QDialog> dialog = window.findChild<QDialog *>(QStringLiteral("confirmDialog"));
    QVERIFY(dialog);
    QVERIFY(QTest::qWaitForWindowExposed(dialog));
    dialog->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(dialog));
    if (action == QLatin1String("accept"))
        QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("confirmAccept")), Qt::LeftButton);
    else if (action == QLatin1String("cancel"))
        QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("confirmCancel")), Qt::LeftButton);
    else if (action == QLatin1String("escape"))
        QTest::keyClick(dialog, Qt::Key_Escape);
    else
        dialog->close();
    QVERIFY2(test::waitUntil([&] { return result.has_value(); }), dialog ? (dialog->isVisible() ? "dialog still visible" : "dialog hidden") : "dialog gone");
    QCOMPARE(*result, answer);
}

void TestWidgets::brandingCopies_data()
{
    QTest::addColumn<bool>("compact");
    QTest::addColumn<bool>("copyable");
    QTest::newRow("start screen: inert") << true << false;
    QTest::newRow("login screen: copies") << true << true;
    QTest::newRow("settings card: copies") << false << true;
}

void TestWidgets::brandingCopies()
{
    QFETCH(bool, compact);
    QFETCH(bool, copyable);
    test::ScopedConfig config(QStringLiteral("https://erp.example.com/api"), QStringLiteral("quenzil.example"));
    QGuiApplication::clipboard()->setText(QStringLiteral("önceki"));
    QWidget window;
    window.resize(500, 300);
    auto *panel = new QuenzilBranding(compact, !compact, copyable, &window);
    window.show();
    QTest::mouseClick(panel, Qt::LeftButton);
    if (copyable) {
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("https://quenzil.example"));
        QVERIFY(MessageBar::current(&window));
        QCOMPARE(MessageBar::current(&window)->text(), QStringLiteral("Quenzil web adresi panoya kopyalandı."));
        QCOMPARE(panel->accessibleName(), QStringLiteral("Quenzil web adresini kopyala"));
        QCOMPARE(panel->toolTip(), QStringLiteral("quenzil.example adresini kopyalamak için tıklayın"));
        // Shown for two seconds only.
        QVERIFY(test::waitUntil([&] { return MessageBar::current(&window) == nullptr; }, 3000));
    } else {
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("önceki"));
        QVERIFY(!MessageBar::current(&window));
    }
}

QTEST_MAIN(TestWidgets)
#include "tst_widgets.moc"
