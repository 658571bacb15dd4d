// The password change screen: the rules of its three fields, the strength shown under the new
// password, one request at a time, the success message and the return, and failures that keep what
// was typed.

#include "account_screen_fixture.h"
#include "core/widgets/busy_button.h"
#include "core/widgets/message_bar.h"
#include "core/widgets/text_field.h"
#include "fake_http_server.h"
#include "features/auth/data/services/session_store.h"
#include "features/auth/presentation/pages/change_password_page.h"
#include "features/auth/presentation/providers/auth_providers.h"
#include "features/auth/presentation/widgets/password_strength_meter.h"
#include "test_main.h"

#include <QLabel>
#include <QToolButton>

using namespace lidora;
using test::ScriptedResponse;

// Lets the level enum be carried in a QTest data column; strength_data adds a column of this type
// and strength fetches it.
Q_DECLARE_METATYPE(lidora::PasswordStrength::Level)

class TestChangePasswordPage : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Runs before every test function: a fresh fake server that answers GET /api/me with a user,
    // the app pointed at that server's URL, a new scope, and a stored session whose token
    // doubleClick-style checks later expect to read back as test-token.
    void init();
    // Runs after every test function and tears down in the reverse of init's order, window first,
    // so the page goes before the scope, config and server it was built on; the session is cleared
    // last so the next init starts from none.
    void cleanup();

    void rules_data();
    void rules();
    void strength_data();
    void strength();
    void strengthFollowsTyping();
    void invalidFormSendsNothing();
    void doublePressSendsOneRequestAndReturns();
    void refusalKeepsEverythingTyped();
    void toggles();
    void controlsHaveAccessibleNames();

private:
    // Must run before field() or fill(), which read m_page; m_page is null when the page at that
    // route is not a ChangePasswordPage.
    ChangePasswordPage *open();
    // Finds a field by object name among all of the page's descendants and returns null when no
    // field has that name.
    TextField *field(const char *name) const { return m_page->findChild<TextField *>(QLatin1String(name)); }
    // Each field is cleared before typing so a second fill replaces earlier text instead of
    // appending to it; fields are typed in the order current, new, repeat.
    void fill(const QString &current, const QString &password, const QString &repeat);

    // Created in init and released in cleanup, so each test function gets a server with no
    // requests recorded.
    std::unique_ptr<test::FakeHttpServer> m_server;
    std::unique_ptr<test::ScopedConfig> m_config;
    std::unique_ptr<test::TestScope> m_scope;
    std::unique_ptr<QWidget> m_window;
    // Points into the widget tree held by m_window, so it is only usable while m_window lives;
    // cleanup does not reset it, and open reassigns it.
    ChangePasswordPage *m_page = nullptr;
};

void TestChangePasswordPage::init()
{
    m_server = std::make_unique<test::FakeHttpServer>();
    QVERIFY(m_server->listen());
    m_server->on("GET", QStringLiteral("/api/me"), ScriptedResponse::json(200, R"({"id":1,"name":"Ali"})"));
    m_config = std::make_unique<test::ScopedConfig>(m_server->baseUrl());
    m_scope = std::make_unique<test::TestScope>();
    test::setTestSession();
}

void TestChangePasswordPage::cleanup()
{
    m_window.reset();
    m_scope.reset();
    m_config.reset();
    m_server.reset();
    SessionStore::instance().clear();
}

ChangePasswordPage *TestChangePasswordPage::open()
{
    // Opened from the profile screen, as the user does.
    m_page = qobject_cast<ChangePasswordPage *>(test::openAt(m_window, QStringLiteral("/profil/sifre-degistir")));
    return m_page;
}

void TestChangePasswordPage::fill(const QString &current, const QString &password, const QString &repeat)
{
    const QList<std::pair<const char *, QString>> values{
        {"currentPasswordField", current}, {"newPasswordField", password}, {"repeatPasswordField", repeat}};
    for (const auto &[name, text] : values) {
        field(name)->edit()->clear();
        test::typeText(field(name)->edit(), text);
    }
}

// An empty message column means the validator must accept. Worked rows: 1234567 is 7 characters
// and fails the minimum of 8; 12345678 passes the length check but equals the current password;
// eight Turkish letters, each a single UTF-16 unit, pass; four 𝒜 plus abc is 11 UTF-16 units but 7
// characters and fails, so length counts characters rather than code units; a trailing blank makes
// sifre123 differ from the current password.
void TestChangePasswordPage::rules_data()
{
    QTest::addColumn<QString>("current");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("repeat");
    QTest::addColumn<QString>("currentMessage");
    QTest::addColumn<QString>("passwordMessage");
    QTest::addColumn<QString>("repeatMessage");

    QTest::newRow("all empty") << "" << "" << "" << "Mevcut şifrenizi giriniz." << "Yeni şifrenizi giriniz."
                               << "Yeni şifreyi tekrar giriniz.";
    QTest::newRow("valid") << "eski-sifre" << "Yeni.Sifre8" << "Yeni.Sifre8" << "" << "" << "";
    QTest::newRow("seven characters") << "eski" << "1234567" << "1234567" << "" << "Yeni şifre en az 8 karakter olmalıdır." << "";
    QTest::newRow("eight characters equal to current")
        << "12345678" << "12345678" << "12345678" << "" << "Yeni şifre mevcut şifreden farklı olmalıdır." << "";
    QTest::newRow("blanks count as content") << " " << "        " << "        " << "" << "" << "";
    QTest::newRow("not trimmed before comparing") << "sifre123" << "sifre123 " << "sifre123 " << "" << "" << "";
    QTest::newRow("repeat differs in case") << "eski" << "YeniSifre1" << "yenisifre1" << "" << "" << "Yeni şifreler eşleşmiyor.";
    QTest::newRow("repeat differs by a blank") << "eski" << "YeniSifre1" << "YeniSifre1 " << "" << "" << "Yeni şifreler eşleşmiyor.";
    QTest::newRow("Turkish letters count once") << "eski" << "şğüöçıİş" << "şğüöçıİş" << "" << "" << "";
    QTest::newRow("seven Turkish letters") << "eski" << "şğüöçıİ" << "şğüöçıİ" << "" << "Yeni şifre en az 8 karakter olmalıdır." << "";
    QTest::newRow("four characters outside the basic plane")
        << "eski" << "𝒜𝒜𝒜𝒜abc" << "𝒜𝒜𝒜𝒜abc" << "" << "Yeni şifre en az 8 karakter olmalıdır." << "";
    QTest::newRow("repeat empty") << "eski" << "YeniSifre1" << "" << "" << "" << "Yeni şifreyi tekrar giriniz.";
}

// The three validators are static, so they are checked without opening a page; validateNew also
// gets the current password for the equality rule, and validateRepeat gets the new password to
// compare against.
void TestChangePasswordPage::rules()
{
    QFETCH(QString, current);
    QFETCH(QString, password);
    QFETCH(QString, repeat);
    QFETCH(QString, currentMessage);
    QFETCH(QString, passwordMessage);
    QFETCH(QString, repeatMessage);
    QCOMPARE(ChangePasswordPage::validateCurrent(current), currentMessage);
    QCOMPARE(ChangePasswordPage::validateNew(password, current), passwordMessage);
    QCOMPARE(ChangePasswordPage::validateRepeat(repeat, password), repeatMessage);
}

// Kinds runs from 0 to 4. Ab1!xyz has upper, lower, digit and symbol, so 4 kinds, yet at 7
// characters it is still Weak; twelve lower-case letters with 1 kind are Weak too. İSTANBUL34 has
// 2 kinds and is Weak while İstanbul34 has 3 and is Fair, so İ counts as a capital. The
// 18-character phrase with 2 kinds reaches Good, so length alone can raise the level. 𝒜bcdefg1
// counts as 8 characters.
void TestChangePasswordPage::strength_data()
{
    using Level = PasswordStrength::Level;
    QTest::addColumn<QString>("password");
    QTest::addColumn<Level>("level");
    QTest::addColumn<int>("length");
    QTest::addColumn<int>("kinds");
    QTest::newRow("empty") << "" << Level::Empty << 0 << 0;
    QTest::newRow("short with every kind") << "Ab1!xyz" << Level::Weak << 7 << 4;
    QTest::newRow("eight lower-case letters") << "abcdefgh" << Level::Weak << 8 << 1;
    QTest::newRow("twelve lower-case letters") << "abcdefghijkl" << Level::Weak << 12 << 1;
    QTest::newRow("three kinds") << "Password1" << Level::Fair << 9 << 3;
    QTest::newRow("four kinds") << "Pass.word1" << Level::Good << 10 << 4;
    QTest::newRow("four kinds, twelve long") << "Abcdefgh12!?" << Level::Strong << 12 << 4;
    QTest::newRow("long phrase") << "doğru at pil zımba" << Level::Good << 18 << 2;
    QTest::newRow("Turkish capitals") << "İSTANBUL34" << Level::Weak << 10 << 2;
    QTest::newRow("Turkish mixed case") << "İstanbul34" << Level::Fair << 10 << 3;
    QTest::newRow("character outside the basic plane") << "𝒜bcdefg1" << Level::Fair << 8 << 3;
}

// The last check ties the meter to the enum: the number of filled segments equals the level's
// integer value, so renumbering or reordering the levels changes what the meter draws.
void TestChangePasswordPage::strength()
{
    QFETCH(QString, password);
    QFETCH(PasswordStrength::Level, level);
    QFETCH(int, length);
    QFETCH(int, kinds);
    const PasswordStrength strength = PasswordStrength::of(password);
    QCOMPARE(strength.level, level);
    QCOMPARE(strength.length, length);
    QCOMPARE(strength.kinds, kinds);
    QCOMPARE(strength.filledSegments(), static_cast<int>(level));
}

// The meter is hidden while the new password is empty. abc gives 3 characters of 1 kind, Weak;
// appending Def.12 makes abcDef.12, 9 characters of 4 kinds (lower, upper, symbol, digit), Good.
void TestChangePasswordPage::strengthFollowsTyping()
{
    open();
    auto *meter = m_page->findChild<PasswordStrengthMeter *>();
    QVERIFY(meter);
    QLineEdit *edit = field("newPasswordField")->edit();
    QVERIFY(!meter->isVisible());
    QTest::keyClicks(edit, QStringLiteral("abc"));
    QVERIFY(meter->isVisible());
    QCOMPARE(meter->summaryText(), QStringLiteral("Şifre gücü: Zayıf · 3 karakter, 1 karakter türü"));
    // The screen reader hears the same summary with the field, and never the password itself.
    QCOMPARE(QAccessible::queryAccessibleInterface(edit)->text(QAccessible::Description), meter->summaryText());
    QTest::keyClicks(edit, QStringLiteral("Def.12"));
    QCOMPARE(meter->strength().level, PasswordStrength::Level::Good);
    QCOMPARE(QAccessible::queryAccessibleInterface(edit)->text(QAccessible::Description),
             QStringLiteral("Şifre gücü: İyi · 9 karakter, 4 karakter türü"));
    // The summary may describe the password but must not contain any of its typed text.
    QVERIFY(!meter->summaryText().contains(QStringLiteral("abcDef")));
    edit->clear();
    QVERIFY(!meter->isVisible());
    // Typing shows strength but never validates: no rule message appears before submit.
    QCOMPARE(field("newPasswordField")->error(), QString());
    // No request has reached the fake server, so typing in the field sends nothing.
    QCOMPARE(m_server->requestCount(), 0);
}

// 12345678 equals the current password, so only the new field is rejected, and 1234567 differs
// from it, so the repeat is rejected; the current field is non-empty and gets no message. Enter in
// the repeat field is what triggers the validation.
void TestChangePasswordPage::invalidFormSendsNothing()
{
    open();
    fill(QStringLiteral("12345678"), QStringLiteral("12345678"), QStringLiteral("1234567"));
    QTest::keyClick(field("repeatPasswordField")->edit(), Qt::Key_Return);
    QCOMPARE(field("currentPasswordField")->error(), QString());
    QCOMPARE(field("newPasswordField")->error(), QStringLiteral("Yeni şifre mevcut şifreden farklı olmalıdır."));
    QCOMPARE(field("repeatPasswordField")->error(), QStringLiteral("Yeni şifreler eşleşmiyor."));
    // Gives any queued request time to reach the fake server before the count is read.
    QTest::qWait(30);
    QCOMPARE(m_server->requestCount(), 0);
    QVERIFY(!m_page->isBusy());
}

// The route is registered before the page opens. The current password carries blanks on both sides
// to show it is sent untouched.
void TestChangePasswordPage::doublePressSendsOneRequestAndReturns()
{
    m_server->on("POST", QStringLiteral("/api/change-password"), ScriptedResponse::json(200, R"({"message":"Şifreniz güncellendi."})"));
    open();
    fill(QStringLiteral(" eski "), QStringLiteral("Yeni Şifre 1"), QStringLiteral("Yeni Şifre 1"));
    auto *button = m_page->findChild<BusyButton *>(QStringLiteral("changePasswordButton"));
    QTest::mouseClick(button, Qt::LeftButton);
    // The busy text and the disabled state are already in place when the click returns, before any
    // reply has arrived.
    QCOMPARE(button->text(), QStringLiteral("Kaydediliyor..."));
    QVERIFY(!button->isEnabled());
    // Calls submit a second time directly while the first request is still running; the loop below
    // must still find exactly one POST to /api/change-password.
    QCoro::connect(m_page->submit(), m_page, [] {});
    QVERIFY(test::waitUntil([] { return AppRouter::router().currentLocation() == QLatin1String("/profil"); }));
    int changes = 0;
    for (const auto &request : m_server->requests()) {
        if (request.path != QLatin1String("/api/change-password"))
            continue;
        ++changes;
        QCOMPARE(request.method, QByteArray("POST"));
        // The bearer token is the one init stored through setTestSession.
        QCOMPARE(request.header("Authorization"), QByteArray("Bearer test-token"));
        // Sent exactly as typed: no trimming.
        QCOMPARE(request.body, QByteArray(R"({"current_password":" eski ","password":"Yeni Şifre 1","password_confirmation":"Yeni Şifre 1"})"));
    }
    QCOMPARE(changes, 1);
    QVERIFY(MessageBar::current(m_window.get()));
    // The bar shows the screen's own success text, not the server's message field from the reply.
    QCOMPARE(MessageBar::current(m_window.get())->text(), QStringLiteral("Şifreniz başarıyla değiştirildi."));
    QCOMPARE(MessageBar::current(m_window.get())->kind(), MessageBar::Kind::Success);
    // The session stays as it was.
    QCOMPARE(SessionStore::instance().token(), QStringLiteral("test-token"));
}

// The server answers 422 with one error list for each of two fields.
void TestChangePasswordPage::refusalKeepsEverythingTyped()
{
    m_server->on("POST", QStringLiteral("/api/change-password"),
                 ScriptedResponse::json(422, R"({"message":"Mevcut şifre hatalı.","errors":{"current_password":["Mevcut şifre hatalı."],"password":["Yeni şifre çok yaygın."]}})"));
    open();
    fill(QStringLiteral("yanlis"), QStringLiteral("YeniSifre1"), QStringLiteral("YeniSifre1"));
    QTest::mouseClick(m_page->findChild<BusyButton *>(QStringLiteral("changePasswordButton")), Qt::LeftButton);
    QVERIFY(test::waitUntil([&] { return !m_page->isBusy(); }));
    QVERIFY(MessageBar::current(m_window.get()));
    // The expected text is the two field errors joined by a newline, with the top-level message
    // not shown as a separate line.
    QCOMPARE(MessageBar::current(m_window.get())->text(), QStringLiteral("Mevcut şifre hatalı.\nYeni şifre çok yaygın."));
    QCOMPARE(AppRouter::router().currentLocation(), QStringLiteral("/profil/sifre-degistir"));
    QCOMPARE(field("currentPasswordField")->text(), QStringLiteral("yanlis"));
    QCOMPARE(field("newPasswordField")->text(), QStringLiteral("YeniSifre1"));
    QCOMPARE(field("repeatPasswordField")->text(), QStringLiteral("YeniSifre1"));
    auto *button = m_page->findChild<BusyButton *>(QStringLiteral("changePasswordButton"));
    // After the failure the button is usable again and shows its normal label, so the user can
    // correct a field and retry.
    QVERIFY(button->isEnabled());
    QCOMPARE(button->text(), QStringLiteral("Şifreyi Değiştir"));
    // A refused change does not end the session.
    QVERIFY(authServiceProvider().hasActiveSession());
}

// Every field starts obscured; one click reveals it and changes the toggle's tooltip, a second
// click hides it again. QVERIFY2 reports which field failed.
void TestChangePasswordPage::toggles()
{
    open();
    for (const char *name : {"currentPasswordField", "newPasswordField", "repeatPasswordField"}) {
        TextField *f = field(name);
        QVERIFY2(f->isObscured(), name);
        const QString shownTip = f->toggleButton()->toolTip();
        QTest::mouseClick(f->toggleButton(), Qt::LeftButton);
        QVERIFY2(!f->isObscured(), name);
        QVERIFY(f->toggleButton()->toolTip() != shownTip);
        QTest::mouseClick(f->toggleButton(), Qt::LeftButton);
        QVERIFY(f->isObscured());
    }
}

void TestChangePasswordPage::controlsHaveAccessibleNames()
{
    open();
    // controlsWithoutName returns the page's unnamed controls, so an empty list means every
    // control has a name.
    QCOMPARE(test::controlsWithoutName(m_page), QStringList());
    QCOMPARE(test::accessibleName(field("currentPasswordField")->edit()), QStringLiteral("Mevcut Şifre"));
    QCOMPARE(test::accessibleName(field("newPasswordField")->edit()), QStringLiteral("Yeni Şifre"));
    QCOMPARE(test::accessibleName(field("repeatPasswordField")->edit()), QStringLiteral("Yeni Şifre Tekrar"));
    QCOMPARE(test::accessibleRole(field("newPasswordField")->edit()), QAccessible::EditableText);
    // The three toggles can be told apart.
    QStringList toggleNames;
    // Each toggle's name mentions its own field, so the three can be told apart when read out.
    for (const char *name : {"currentPasswordField", "newPasswordField", "repeatPasswordField"})
        toggleNames.append(test::accessibleName(field(name)->toggleButton()));
    QCOMPARE(toggleNames, (QStringList{QStringLiteral("Mevcut şifreyi göster"), QStringLiteral("Yeni şifreyi göster"),
                                       QStringLiteral("Yeni şifre tekrarını göster")}));
    auto *button = m_page->findChild<BusyButton *>(QStringLiteral("changePasswordButton"));
    QCOMPARE(test::accessibleName(button), QStringLiteral("Şifreyi Değiştir"));
    QCOMPARE(test::accessibleRole(button), QAccessible::Button);
}

LIDORA_TEST_MAIN(TestChangePasswordPage)
#include "tst_change_password_page.moc"
