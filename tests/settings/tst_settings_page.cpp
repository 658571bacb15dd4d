// The settings screen: the profile line, the entries, the fixed security statements, copying the
// maker's web address, and the logout.

#include "../auth/account_screen_fixture.h"
#include "core/utils/json.h"
#include "core/widgets/busy_button.h"
#include "core/widgets/entry_tile.h"
#include "core/widgets/message_bar.h"
#include "core/widgets/quenzil_branding.h"
#include "fake_http_server.h"
#include "features/auth/data/services/session_store.h"
#include "features/auth/presentation/providers/auth_providers.h"
#include "features/settings/presentation/pages/settings_page.h"
#include "record_json.h"
#include "test_main.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QTcpServer>

using namespace lidora;
using test::ScriptedResponse;

// Each test gets a fresh fake server, configuration, provider scope and test session from init,
// and cleanup tears them down again, so no route, session or scripted answer leaks from one test
// into the next.
class TestSettingsPage : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();

    void profileSubtitle_data();
    void profileSubtitle();
    void showsTheSessionUser();
    void entriesPush_data();
    void entriesPush();
    void securityStatements();
    void copyPutsAddressOnClipboard();
    void logoutWithUnreachableServerEndsSessionLocally();
    void doublePressOpensOneDialog();
    void controlsHaveAccessibleNames();

private:
    // Routes the window to "/ayarlar" and keeps the shown widget in m_page; qobject_cast gives
    // nullptr if that route shows some other widget, and the tests dereference m_page without
    // checking.
    SettingsPage *open();

    std::unique_ptr<test::FakeHttpServer> m_server;
    std::unique_ptr<test::ScopedConfig> m_config;
    std::unique_ptr<test::TestScope> m_scope;
    // Owns the top-level widget that every opened page, dialog and message bar lives under; m_page
    // points into it and is not owned.
    std::unique_ptr<QWidget> m_window;
    SettingsPage *m_page = nullptr;
};

void TestSettingsPage::init()
{
    // The server must be listening before its baseUrl is read for the configuration on the next
    // lines.
    m_server = std::make_unique<test::FakeHttpServer>();
    QVERIFY(m_server->listen());
    // The answer that refreshProfile gets in showsTheSessionUser: a name and no e-mail, so the
    // profile line becomes just "Ali".
    m_server->on("GET", QStringLiteral("/api/me"), ScriptedResponse::json(200, R"({"id":1,"name":"Ali"})"));
    m_config = std::make_unique<test::ScopedConfig>(m_server->baseUrl(), QStringLiteral("quenzil.example"));
    m_scope = std::make_unique<test::TestScope>();
    test::setTestSession();
}

void TestSettingsPage::cleanup()
{
    // Torn down in the reverse order of init, the widgets first so the page goes before the scope
    // and configuration it was built with.
    m_window.reset();
    m_scope.reset();
    m_config.reset();
    m_server.reset();
    // Clearing the store means the next init starts from the session that setTestSession writes
    // and nothing else.
    SessionStore::instance().clear();
}

SettingsPage *TestSettingsPage::open()
{
    m_page = qobject_cast<SettingsPage *>(test::openAt(m_window, QStringLiteral("/ayarlar")));
    return m_page;
}

void TestSettingsPage::profileSubtitle_data()
{
    QTest::addColumn<QByteArray>("record"); // JSON, or empty for no record
    QTest::addColumn<QString>("subtitle");
    QTest::newRow("no record") << QByteArray() << "";
    QTest::newRow("both") << QByteArray(R"({"name":" Ali Veli ","email":" ali@orvessa.com.tr "})") << "Ali Veli • ali@orvessa.com.tr";
    QTest::newRow("name only") << QByteArray(R"({"name":"Ali Veli"})") << "Ali Veli";
    QTest::newRow("name and blank e-mail") << QByteArray(R"({"name":"Ali Veli","email":"   "})") << "Ali Veli";
    QTest::newRow("e-mail only") << QByteArray(R"({"name":null,"email":"ali@orvessa.com.tr"})") << "ali@orvessa.com.tr";
    QTest::newRow("both blank") << QByteArray(R"({"name":"","email":" "})") << "";
    QTest::newRow("numeric name") << QByteArray(R"({"name":42})") << "42";
}

// Calls the static profileSubtitleFor directly, so no page or server is involved; an empty record
// column leaves user as std::nullopt, which must give an empty subtitle.
void TestSettingsPage::profileSubtitle()
{
    QFETCH(QByteArray, record);
    QFETCH(QString, subtitle);
    std::optional<UserModel> user;
    if (!record.isEmpty())
        user = test::readJson(record, &UserModel::fromJson);
    QCOMPARE(SettingsPage::profileSubtitleFor(user), subtitle);
}

void TestSettingsPage::showsTheSessionUser()
{
    // The tile reads the session user set in init.
    open();
    auto *profile = m_page->findChild<EntryTile *>(QStringLiteral("profileEntry"));
    QCOMPARE(profile->subtitle(), QStringLiteral("Test Kullanıcı • test@orvessa.com.tr"));
    // A new record (a profile reload elsewhere) shows at once.
    QCoro::connect(authStateProvider().refreshProfile(), m_page, [] {});
    QVERIFY(test::waitUntil([&] { return profile->subtitle() == QLatin1String("Ali"); }));
}

void TestSettingsPage::entriesPush_data()
{
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("location");
    QTest::newRow("profile") << "profileEntry" << "/profil";
    QTest::newRow("password") << "passwordEntry" << "/profil/sifre-degistir";
}

// Pressing an entry must push its route on top of "/ayarlar" rather than replace it, which the
// stack's first element proves; going back must land on the settings page again.
void TestSettingsPage::entriesPush()
{
    QFETCH(QString, entry);
    QFETCH(QString, location);
    open();
    QTest::mouseClick(m_page->findChild<EntryTile *>(entry), Qt::LeftButton);
    QVERIFY(test::waitUntil([&] { return AppRouter::router().currentLocation() == location; }));
    QCOMPARE(AppRouter::router().stackLocations().first(), QStringLiteral("/ayarlar"));
    AppRouter::router().back();
    QVERIFY(test::waitUntil([&] { return AppRouter::router().currentLocation() == QLatin1String("/ayarlar"); }));
}

// Rows are collected by object name in child order, so the comparison also fixes the order of the
// three statements; the text is read through accessibility, not from a label.
void TestSettingsPage::securityStatements()
{
    open();
    QStringList titles;
    for (QWidget *row : m_page->findChildren<QWidget *>(QStringLiteral("securityInfoRow")))
        titles.append(test::accessibleName(row));
    QCOMPARE(titles, (QStringList{QStringLiteral("Her açılışta giriş zorunlu"), QStringLiteral("Kalıcı token saklama kapalı"),
                                  QStringLiteral("Sunucu taraflı güvenli çıkış")}));
    QCOMPARE(m_page->findChildren<QWidget *>(QStringLiteral("securityInfoRow")).first()->accessibleDescription(),
             QStringLiteral("Uygulama tamamen kapatılıp yeniden açıldığında e-posta ve şifre yeniden istenir."));
}

void TestSettingsPage::copyPutsAddressOnClipboard()
{
    open();
    // Presetting the clipboard to other text makes the comparison prove that the click wrote the
    // address.
    QGuiApplication::clipboard()->setText(QStringLiteral("önceki"));
    auto *branding = m_page->findChild<QuenzilBranding *>();
    QVERIFY(branding);
    QVERIFY(branding->isCopyable());
    QTest::mouseClick(branding, Qt::LeftButton);
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("https://quenzil.example"));
    QVERIFY(MessageBar::current(m_page));
    QCOMPARE(MessageBar::current(m_page)->text(), QStringLiteral("Quenzil web adresi panoya kopyalandı."));
    // The keyboard does the same.
    QGuiApplication::clipboard()->setText(QStringLiteral("önceki"));
    branding->setFocus();
    QTest::keyClick(branding, Qt::Key_Space);
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("https://quenzil.example"));
}

void TestSettingsPage::logoutWithUnreachableServerEndsSessionLocally()
{
    // Binds a socket to a port the system picks, notes the number and closes it at the end of the
    // block, so the logout request goes to a port where nothing listens any more and the
    // connection fails.
    quint16 port = 0;
    {
        QTcpServer probe;
        QVERIFY(probe.listen(QHostAddress::LocalHost, 0));
        port = probe.serverPort();
    }
    // This local configuration points the app at the closed port for this test only and is
    // destroyed when the function returns, before cleanup runs.
    test::ScopedConfig config(QStringLiteral("http://127.0.0.1:%1/api").arg(port));
    open();
    auto *button = m_page->findChild<BusyButton *>(QStringLiteral("secureLogoutButton"));
    QCOMPARE(button->text(), QStringLiteral("Güvenli Çıkış"));
    // Logging out asks for confirmation first; the session is ended only after the dialog is
    // answered with yes.
    QTest::mouseClick(button, Qt::LeftButton);
    QDialog *dialog = test::waitForConfirmDialog(m_window.get());
    QVERIFY(dialog);
    bool sawQuestion = false;
    for (QLabel *label : dialog->findChildren<QLabel *>())
        sawQuestion |= label->text() == QStringLiteral("Sunucudaki mevcut oturum tokenı iptal edilecek ve cihazdaki oturum temizlenecek. Çıkış yapmak istiyor musunuz?");
    QVERIFY(sawQuestion);
    test::answerConfirmDialog(dialog, true);
    // Although the server call fails, the session ends on the device: the route goes to "/login",
    // no user or Authorization header remains, and the message is looked up on the window because
    // the settings page has been left.
    QVERIFY(test::waitUntil([] { return AppRouter::router().currentLocation() == QLatin1String("/login"); }));
    QVERIFY(!authServiceProvider().hasActiveSession());
    QVERIFY(!authServiceProvider().currentUser());
    QVERIFY(!authServiceProvider().authHeadersNow().contains(QStringLiteral("Authorization")));
    QVERIFY(MessageBar::current(m_window.get()));
    QCOMPARE(MessageBar::current(m_window.get())->text(),
             QStringLiteral("Cihaz oturumu kapatıldı. Sunucudaki token iptali bağlantı nedeniyle doğrulanamadı."));
}

void TestSettingsPage::doublePressOpensOneDialog()
{
    open();
    auto *button = m_page->findChild<BusyButton *>(QStringLiteral("secureLogoutButton"));
    // Two presses in a row; the button must not open a second confirmation while the first is
    // still up.
    QTest::mouseClick(button, Qt::LeftButton);
    QTest::mouseClick(button, Qt::LeftButton);
    QDialog *dialog = test::waitForConfirmDialog(m_window.get());
    QVERIFY(dialog);
    // Gives a second dialog time to appear before the dialogs are counted.
    QTest::qWait(30);
    QCOMPARE(m_window->findChildren<QDialog *>(QStringLiteral("confirmDialog")).size(), 1);
    // Declining must keep the session and leave the route on the settings page.
    test::answerConfirmDialog(dialog, false);
    QTest::qWait(30);
    QVERIFY(authServiceProvider().hasActiveSession());
    QCOMPARE(AppRouter::router().currentLocation(), QStringLiteral("/ayarlar"));
}

void TestSettingsPage::controlsHaveAccessibleNames()
{
    open();
    // An empty list means every control on the page has an accessible name.
    QCOMPARE(test::controlsWithoutName(m_page), QStringList());
    auto *branding = m_page->findChild<QuenzilBranding *>();
    QCOMPARE(test::accessibleName(branding), QStringLiteral("Quenzil web adresini kopyala"));
    QCOMPARE(branding->toolTip(), QStringLiteral("quenzil.example adresini kopyalamak için tıklayın"));
    auto *profile = m_page->findChild<EntryTile *>(QStringLiteral("profileEntry"));
    QCOMPARE(test::accessibleName(profile), QStringLiteral("Profilim"));
    QCOMPARE(test::accessibleRole(profile), QAccessible::Button);
    // The profile tile exposes the session user's subtitle as its accessible description.
    QCOMPARE(QAccessible::queryAccessibleInterface(profile)->text(QAccessible::Description),
             QStringLiteral("Test Kullanıcı • test@orvessa.com.tr"));
    QCOMPARE(test::accessibleName(m_page->findChild<EntryTile *>(QStringLiteral("passwordEntry"))), QStringLiteral("Şifre Değiştir"));
    auto *logout = m_page->findChild<BusyButton *>(QStringLiteral("secureLogoutButton"));
    QCOMPARE(test::accessibleName(logout), QStringLiteral("Güvenli Çıkış"));
    QCOMPARE(test::accessibleRole(logout), QAccessible::Button);
}

LIDORA_TEST_MAIN(TestSettingsPage)
#include "tst_settings_page.moc"
