// The profile screen: what it shows of the user record, the reload on show and from the top bar, the
// way to the password change and the settings, and the logout.

#include "account_screen_fixture.h"
#include "core/utils/json.h"
#include "core/widgets/busy_button.h"
#include "core/widgets/busy_tool_button.h"
#include "core/widgets/clamped_label.h"
#include "core/widgets/entry_tile.h"
#include "core/widgets/message_bar.h"
#include "fake_http_server.h"
#include "features/auth/data/services/session_store.h"
#include "features/auth/presentation/pages/profile_page.h"
#include "features/auth/presentation/providers/auth_providers.h"
#include "record_json.h"
#include "test_main.h"

#include <QLabel>
#include <QTcpServer>

using namespace lidora;
using test::ScriptedResponse;

// Qt Test runs init before each test function and cleanup after it, so every test gets its own
// fake server, configuration, scope and window, and m_page points into the window that open() last
// filled.
class TestProfilePage : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // The server must be listening before ScopedConfig reads its base URL; setTestSession then
    // installs the token and user record that the page shows before any answer arrives and that
    // requests carry as "Bearer test-token".
    void init();
    void cleanup();

    void derivedValues_data();
    void derivedValues();
    void clampedText_data();
    void clampedText();
    void reloadsOnShowAndFromTheButton();
    void reloadFailureShowsCleanedMessage_data();
    void reloadFailureShowsCleanedMessage();
    void menuEntriesPush_data();
    void menuEntriesPush();
    void logoutWithUnreachableServerEndsSessionLocally();
    void logoutUnconfirmedByServerStillGoesToLogin();
    void logoutCancelledKeepsSession();
    void controlsHaveAccessibleNames();

private:
    ProfilePage *open();
    QString labelText(const char *objectName) const;

    std::unique_ptr<test::FakeHttpServer> m_server;
    std::unique_ptr<test::ScopedConfig> m_config;
    std::unique_ptr<test::TestScope> m_scope;
    std::unique_ptr<QWidget> m_window;
    ProfilePage *m_page = nullptr;
};

void TestProfilePage::init()
{
    m_server = std::make_unique<test::FakeHttpServer>();
    QVERIFY(m_server->listen());
    m_config = std::make_unique<test::ScopedConfig>(m_server->baseUrl());
    m_scope = std::make_unique<test::TestScope>();
    test::setTestSession();
}

// Teardown runs in reverse of init: the window, and with it the page, goes first so nothing still
// uses the scope, configuration or server it is given; the store is cleared because logout tests
// and setTestSession leave session state behind.
void TestProfilePage::cleanup()
{
    m_window.reset();
    m_scope.reset();
    m_config.reset();
    m_server.reset();
    SessionStore::instance().clear();
}

// openAt navigates m_window to "/profil"; qobject_cast yields null if the page shown there is not
// a ProfilePage, and the tests then dereference m_page.
ProfilePage *TestProfilePage::open()
{
    m_page = qobject_cast<ProfilePage *>(test::openAt(m_window, QStringLiteral("/profil")));
    return m_page;
}

// A ClampedLabel is checked first because its visible text may be cut short; fullText gives the
// whole value. A missing widget yields "<missing>", so the comparison fails with a readable value
// instead of a crash.
QString TestProfilePage::labelText(const char *objectName) const
{
    if (auto *clamped = m_page->findChild<ClampedLabel *>(QLatin1String(objectName)))
        return clamped->fullText();
    auto *label = m_page->findChild<QLabel *>(QLatin1String(objectName));
    return label ? label->text() : QStringLiteral("<missing>");
}

void TestProfilePage::derivedValues_data()
{
    QTest::addColumn<QByteArray>("record"); // JSON, or empty for no record
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("email");
    QTest::addColumn<QString>("id"); // "<none>" when absent
    QTest::addColumn<QString>("initial");

    // An empty byte array means no record at all and "{}" a record with no fields; both fall back
    // to the default name, its initial "K", an empty e-mail and no id.
    QTest::newRow("no record") << QByteArray() << "Kullanıcı" << "" << "<none>" << "K";
    QTest::newRow("empty record") << QByteArray("{}") << "Kullanıcı" << "" << "<none>" << "K";
    // The surrounding spaces in name and e-mail are trimmed away in the expected values.
    QTest::newRow("full") << QByteArray(R"({"id":7,"name":"  Ayşe Yılmaz ","email":" ayse@orvessa.com.tr "})")
                          << "Ayşe Yılmaz" << "ayse@orvessa.com.tr" << "7" << "A";
    // A name made only of spaces counts as missing, while the id still comes through.
    QTest::newRow("blank name") << QByteArray(R"({"id":1,"name":"   "})") << "Kullanıcı" << "" << "1" << "K";
    QTest::newRow("null name and id") << QByteArray(R"({"id":null,"name":null,"email":null})") << "Kullanıcı" << "" << "<none>" << "K";
    // 9007199254740993 is 2^53 + 1, which a double cannot hold exactly, so the exact text shows
    // the id is not read through a double.
    QTest::newRow("64-bit id") << QByteArray(R"({"id":9007199254740993,"name":"Ali"})") << "Ali" << "" << "9007199254740993" << "A";
    QTest::newRow("text id") << QByteArray(R"({"id":"u-12","name":"Ali"})") << "Ali" << "" << "u-12" << "A";
    // The initial is upper-cased by Turkish rules: "i" becomes "İ" and "ı" becomes "I", where a
    // language-neutral upper-casing would give "I" for both.
    QTest::newRow("Turkish dotted i") << QByteArray(R"({"name":"ipek"})") << "ipek" << "" << "<none>" << "İ";
    QTest::newRow("Turkish dotless i") << QByteArray(R"({"name":"ılgaz"})") << "ılgaz" << "" << "<none>" << "I";
    QTest::newRow("lower-case ş") << QByteArray(R"({"name":"şule"})") << "şule" << "" << "<none>" << "Ş";
    // A numeric name is turned into its text, and the initial is that text's first character.
    QTest::newRow("numeric name") << QByteArray(R"({"name":42})") << "42" << "" << "<none>" << "4";
    // "𝒜" lies outside the basic plane and takes two UTF-16 units, so the initial must hold the
    // whole code point, not its first half.
    QTest::newRow("letter outside the basic plane") << QByteArray(R"({"name":"𝒜li"})") << "𝒜li" << "" << "<none>" << "𝒜";
}

// valuesFor is static, so the derived values are checked without building a page; the record is
// parsed with UserModel::fromJson only when the row gives one.
void TestProfilePage::derivedValues()
{
    QFETCH(QByteArray, record);
    QFETCH(QString, name);
    QFETCH(QString, email);
    QFETCH(QString, id);
    QFETCH(QString, initial);
    std::optional<UserModel> user;
    if (!record.isEmpty())
        user = test::readJson(record, &UserModel::fromJson);
    const ProfilePage::Values values = ProfilePage::valuesFor(user);
    QCOMPARE(values.name, name);
    QCOMPARE(values.email, email);
    QCOMPARE(values.id.value_or(QStringLiteral("<none>")), id);
    QCOMPARE(values.initial, initial);
}

void TestProfilePage::clampedText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("lines");
    QTest::addColumn<bool>("elided");
    // All rows are clamped at 200 pixels wide with a 14-pixel font; the two long rows cannot fit,
    // the short one can.
    QTest::newRow("short") << "Ali Veli" << 2 << false;
    QTest::newRow("long, two lines") << QString(QStringLiteral("Çok uzun bir ad soyad ")).repeated(12) << 2 << true;
    QTest::newRow("long word, one line") << QString(60, QLatin1Char('x')) << 1 << true;
}

void TestProfilePage::clampedText()
{
    QFETCH(QString, text);
    QFETCH(int, lines);
    QFETCH(bool, elided);
    QFont font;
    font.setPixelSize(14);
    const QString shown = ClampedLabel::clamp(text, font, 200, lines);
    // At most `lines` lines means at most lines - 1 line breaks: for 2 lines, one '\n' at most.
    QVERIFY(shown.count(QLatin1Char('\n')) <= lines - 1);
    // Elision shows as a trailing U+2026 ellipsis, and text that fits must come back unchanged.
    QCOMPARE(shown.endsWith(QChar(0x2026)), elided);
    if (!elided)
        QCOMPARE(shown, text);
}

void TestProfilePage::reloadsOnShowAndFromTheButton()
{
    // This answer wraps the record in "data" and the second one does not, so the page reads both
    // shapes.
    m_server->enqueue(ScriptedResponse::json(200, R"({"data":{"id":7,"name":"Ayşe Yılmaz","email":"ayse@orvessa.com.tr"}})"));
    open();
    // Before the answer arrives the session's record shows.
    QCOMPARE(labelText("nameValue"), QStringLiteral("Test Kullanıcı"));
    // While the load started by showing the page is running, the refresh button is busy and
    // disabled.
    auto *refresh = m_page->findChild<BusyToolButton *>(QStringLiteral("refreshButton"));
    QVERIFY(refresh->isBusy());
    QVERIFY(!refresh->isEnabled());
    QVERIFY(test::waitUntil([&] { return !m_page->isRefreshing(); }));
    QCOMPARE(m_server->requestCount(), 1);
    QCOMPARE(m_server->lastRequest().method, QByteArray("GET"));
    QCOMPARE(m_server->lastRequest().path, QStringLiteral("/api/me"));
    // The request carries the token that setTestSession stored.
    QCOMPARE(m_server->lastRequest().header("Authorization"), QByteArray("Bearer test-token"));
    QCOMPARE(labelText("profileName"), QStringLiteral("Ayşe Yılmaz"));
    QCOMPARE(labelText("profileEmail"), QStringLiteral("ayse@orvessa.com.tr"));
    QCOMPARE(labelText("profileAvatar"), QStringLiteral("A"));
    QCOMPARE(labelText("idValue"), QStringLiteral("7"));
    QCOMPARE(labelText("emailValue"), QStringLiteral("ayse@orvessa.com.tr"));
    QVERIFY(refresh->isEnabled());

    // The button reloads; a second press while the first reload runs sends nothing more.
    m_server->enqueue(ScriptedResponse::json(200, R"({"name":"  ","email":""})"));
    QTest::mouseClick(refresh, Qt::LeftButton);
    // Calling refreshProfile directly while the clicked reload runs must not send a second
    // request; the count of 2 below proves it, and the empty lambda only takes the coroutine's
    // result.
    QCoro::connect(m_page->refreshProfile(), m_page, [] {});
    QVERIFY(test::waitUntil([&] { return !m_page->isRefreshing(); }));
    QCOMPARE(m_server->requestCount(), 2);
    // Fallbacks differ by place: the default name and "K" at the top, a sentence for the missing
    // e-mail, and "-" in the detail rows.
    QCOMPARE(labelText("profileName"), QStringLiteral("Kullanıcı"));
    QCOMPARE(labelText("profileAvatar"), QStringLiteral("K"));
    QCOMPARE(labelText("profileEmail"), QStringLiteral("E-posta bilgisi yok"));
    QCOMPARE(labelText("idValue"), QStringLiteral("-"));
    QCOMPARE(labelText("emailValue"), QStringLiteral("-"));
    // A successful reload leaves no message bar.
    QVERIFY(!MessageBar::current(m_page));
}

void TestProfilePage::reloadFailureShowsCleanedMessage_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("message");
    // (A 401 ends the session and opens the login screen: tst_session_guard.)
    QTest::newRow("server message") << 403 << QByteArray(R"({"message":"Bu işlem için yetkiniz yok."})") << "Bu işlem için yetkiniz yok.";
    QTest::newRow("no message") << 500 << QByteArray("{}") << "Profil bilgileri alınamadı. (Kod: 500)";
    // A 200 still counts as a failure when the body is not a JSON object.
    QTest::newRow("not an object") << 200 << QByteArray("[1]") << "Profil cevabı beklenenden farklı geldi.";
}

void TestProfilePage::reloadFailureShowsCleanedMessage()
{
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(QString, message);
    m_server->enqueue(ScriptedResponse::json(status, body));
    open();
    // Both conditions are awaited so the check cannot pass before the first request has been
    // counted.
    QVERIFY(test::waitUntil([&] { return !m_page->isRefreshing() && m_server->requestCount() == 1; }));
    QVERIFY(MessageBar::current(m_page));
    QCOMPARE(MessageBar::current(m_page)->text(), message);
    // The session is kept and the record it held still shows.
    QVERIFY(authServiceProvider().hasActiveSession());
    QCOMPARE(labelText("nameValue"), QStringLiteral("Test Kullanıcı"));
    QVERIFY(m_page->findChild<BusyToolButton *>(QStringLiteral("refreshButton"))->isEnabled());

    // "Tekrar Dene" on the bar sends the request once more, and a success takes the bar's place.
    m_server->enqueue(ScriptedResponse::json(200, R"({"id":1,"name":"Yeniden Okunan","email":"a@b.co"})"));
    QPushButton *retry = MessageBar::current(m_page)->actionButton();
    QVERIFY(retry);
    QCOMPARE(retry->text(), QStringLiteral("Tekrar Dene"));
    retry->click();
    QVERIFY(test::waitUntil([&] { return !m_page->isRefreshing() && m_server->requestCount() == 2; }));
    // The label may update after the refreshing flag clears, so the new name is awaited
    // separately.
    QVERIFY(test::waitUntil([&] { return labelText("nameValue") == QLatin1String("Yeniden Okunan"); }));
    // A short wait, then the count is still 2: one retry press sends exactly one request.
    QTest::qWait(50);
    QCOMPARE(m_server->requestCount(), 2);
}

void TestProfilePage::menuEntriesPush_data()
{
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("location");
    QTest::newRow("password") << "passwordEntry" << "/profil/sifre-degistir";
    QTest::newRow("settings") << "settingsEntry" << "/ayarlar";
}

void TestProfilePage::menuEntriesPush()
{
    QFETCH(QString, entry);
    QFETCH(QString, location);
    // A fixed answer for GET /api/me keeps the load on show from failing while the tile is used.
    m_server->on("GET", QStringLiteral("/api/me"), ScriptedResponse::json(200, R"({"id":1,"name":"Ali"})"));
    open();
    auto *tile = m_page->findChild<EntryTile *>(entry);
    QVERIFY(tile);
    // Return on the focused tile activates it, so the keyboard path is what is tested here.
    tile->setFocus();
    QTest::keyClick(tile, Qt::Key_Return);
    QVERIFY(test::waitUntil([&] { return AppRouter::router().currentLocation() == location; }));
    // The target is pushed, not swapped in: the profile stays below it on the stack, which lets
    // back() return to it.
    QCOMPARE(AppRouter::router().stackLocations(), (QStringList{QStringLiteral("/profil"), location}));
    // Back returns to the profile.
    AppRouter::router().back();
    QVERIFY(test::waitUntil([&] { return AppRouter::router().currentLocation() == QLatin1String("/profil"); }));
}

void TestProfilePage::logoutWithUnreachableServerEndsSessionLocally()
{
    // A port that was free a moment ago: nothing listens there.
    quint16 port = 0;
    {
        // Port 0 lets the system pick a free port; the probe closes at the end of the block, so
        // nothing listens there afterwards.
        QTcpServer probe;
        QVERIFY(probe.listen(QHostAddress::LocalHost, 0));
        port = probe.serverPort();
    }
    // This configuration replaces the one from init for the rest of the test, so both the profile
    // load and the logout go to the dead port.
    test::ScopedConfig config(QStringLiteral("http://127.0.0.1:%1/api").arg(port));
    open();
    // The failing profile load is awaited so it cannot overlap the logout.
    QVERIFY(test::waitUntil([&] { return !m_page->isRefreshing(); }));
    auto *button = m_page->findChild<BusyButton *>(QStringLiteral("secureLogoutButton"));
    QTest::mouseClick(button, Qt::LeftButton);
    QDialog *dialog = test::waitForConfirmDialog(m_window.get());
    QVERIFY(dialog);
    bool sawQuestion = false;
    // The question may be in any label of the dialog, so every label is checked.
    for (QLabel *label : dialog->findChildren<QLabel *>())
        sawQuestion |= label->text() == QStringLiteral("Oturumunuz kapatılacak ve bu cihazdaki giriş bilgileri temizlenecek. Çıkış yapmak istiyor musunuz?");
    QVERIFY(sawQuestion);
    test::answerConfirmDialog(dialog, true);
    // Even without the server, confirming ends the session locally: no session, no user and no
    // Authorization header.
    QVERIFY(test::waitUntil([] { return AppRouter::router().currentLocation() == QLatin1String("/login"); }));
    QVERIFY(!authServiceProvider().hasActiveSession());
    QVERIFY(!authServiceProvider().currentUser());
    QVERIFY(!authServiceProvider().authHeadersNow().contains(QStringLiteral("Authorization")));
    QVERIFY(MessageBar::current(m_window.get()));
    QCOMPARE(MessageBar::current(m_window.get())->text(),
             QStringLiteral("Cihaz oturumu kapatıldı. Sunucuya ulaşılamadığı için token iptali doğrulanamadı."));
}

void TestProfilePage::logoutUnconfirmedByServerStillGoesToLogin()
{
    m_server->on("GET", QStringLiteral("/api/me"), ScriptedResponse::json(200, R"({"id":1,"name":"Ali"})"));
    open();
    // QPointer because the page, and this button with it, can be destroyed once the router moves
    // to the login screen; the handler checks it before use.
    QPointer<BusyButton> button = m_page->findChild<BusyButton *>(QStringLiteral("secureLogoutButton"));
    // How the button looks while the server is being asked.
    QString textDuringRequest;
    bool enabledDuringRequest = true;
    // The handler answers every request with 500 and records how the button looks at the moment
    // the logout request reaches the server.
    m_server->setHandler([&](const test::RecordedRequest &request) {
        if (request.path == QLatin1String("/api/logout") && button) {
            textDuringRequest = button->text();
            enabledDuringRequest = button->isEnabled();
        }
        return ScriptedResponse::json(500, "{}");
    });
    QTest::mouseClick(button, Qt::LeftButton);
    // A second press while the question is open does not ask again.
    QCoro::connect(m_page->logout(), m_page, [] {});
    QDialog *dialog = test::waitForConfirmDialog(m_window.get());
    QVERIFY(dialog);
    QCOMPARE(m_window->findChildren<QDialog *>(QStringLiteral("confirmDialog")).size(), 1);
    test::answerConfirmDialog(dialog, true);
    QVERIFY(test::waitUntil([] { return AppRouter::router().currentLocation() == QLatin1String("/login"); }));
    // While the server is asked, the button shows its busy text and is disabled.
    QCOMPARE(textDuringRequest, QStringLiteral("Çıkış yapılıyor..."));
    QVERIFY(!enabledDuringRequest);
    QVERIFY(!authServiceProvider().hasActiveSession());
    int logoutRequests = 0;
    // Exactly one logout request is sent, and it still carries the token, so the token is sent
    // before the session is cleared.
    for (const auto &request : m_server->requests()) {
        if (request.path == QLatin1String("/api/logout")) {
            ++logoutRequests;
            QCOMPARE(request.header("Authorization"), QByteArray("Bearer test-token"));
        }
    }
    QCOMPARE(logoutRequests, 1);
    // A 500 is reported with the same message as an unreachable server: the token's revocation is
    // not confirmed.
    QCOMPARE(MessageBar::current(m_window.get())->text(),
             QStringLiteral("Cihaz oturumu kapatıldı. Sunucuya ulaşılamadığı için token iptali doğrulanamadı."));
}

void TestProfilePage::logoutCancelledKeepsSession()
{
    m_server->on("GET", QStringLiteral("/api/me"), ScriptedResponse::json(200, R"({"id":1,"name":"Ali"})"));
    open();
    QTest::mouseClick(m_page->findChild<BusyButton *>(QStringLiteral("secureLogoutButton")), Qt::LeftButton);
    QDialog *dialog = test::waitForConfirmDialog(m_window.get());
    QVERIFY(dialog);
    QTest::keyClick(dialog, Qt::Key_Escape); // any other way of closing answers no
    // A short pause gives any wrongly started logout time to show in the checks below.
    QTest::qWait(50);
    QVERIFY(authServiceProvider().hasActiveSession());
    QCOMPARE(AppRouter::router().currentLocation(), QStringLiteral("/profil"));
    // A cancelled logout sends nothing to the server.
    for (const auto &request : m_server->requests())
        QVERIFY(request.path != QLatin1String("/api/logout"));
    // The button works again afterwards.
    QTest::mouseClick(m_page->findChild<BusyButton *>(QStringLiteral("secureLogoutButton")), Qt::LeftButton);
    dialog = test::waitForConfirmDialog(m_window.get());
    QVERIFY(dialog);
    test::answerConfirmDialog(dialog, false);
}

void TestProfilePage::controlsHaveAccessibleNames()
{
    m_server->on("GET", QStringLiteral("/api/me"), ScriptedResponse::json(200, R"({"id":5,"name":"Ali Veli","email":"ali@orvessa.com.tr"})"));
    open();
    QVERIFY(test::waitUntil([&] { return !m_page->isRefreshing(); }));
    // controlsWithoutName returns the controls lacking an accessible name, so an empty list means
    // every control has one.
    QCOMPARE(test::controlsWithoutName(m_page), QStringList());

    auto *refresh = m_page->findChild<BusyToolButton *>(QStringLiteral("refreshButton"));
    QCOMPARE(test::accessibleName(refresh), QStringLiteral("Yenile"));
    QCOMPARE(refresh->toolTip(), QStringLiteral("Yenile"));
    QCOMPARE(test::accessibleRole(refresh), QAccessible::Button);
    auto *password = m_page->findChild<EntryTile *>(QStringLiteral("passwordEntry"));
    QCOMPARE(test::accessibleName(password), QStringLiteral("Şifre Değiştir"));
    QCOMPARE(test::accessibleRole(password), QAccessible::Button);
    // Besides its name, the password tile exposes its subtitle as the accessible description.
    QCOMPARE(QAccessible::queryAccessibleInterface(password)->text(QAccessible::Description),
             QStringLiteral("Hesap şifrenizi güvenli şekilde güncelleyin."));
    QCOMPARE(test::accessibleName(m_page->findChild<EntryTile *>(QStringLiteral("settingsEntry"))), QStringLiteral("Ayarlar"));
    QCOMPARE(test::accessibleName(m_page->findChild<BusyButton *>(QStringLiteral("secureLogoutButton"))), QStringLiteral("Güvenli Çıkış"));
    // The e-mail label's accessible name joins a prefix with the value, so the value is not read
    // out on its own.
    QCOMPARE(test::accessibleName(m_page->findChild<QLabel *>(QStringLiteral("emailValue"))), QStringLiteral("E-posta: ali@orvessa.com.tr"));
    QCOMPARE(test::accessibleName(m_page->findChild<QLabel *>(QStringLiteral("profileName"))), QStringLiteral("Ali Veli"));
}

LIDORA_TEST_MAIN(TestProfilePage)
#include "tst_profile_page.moc"
