// The start check and login screens driven as a user would: typing, Enter, clicks, and what the
// message bar says afterwards.

#include "app/lidora_app.h"
#include "app/router/app_router.h"
#include "core/router/router.h"
#include "core/widgets/busy_button.h"
#include "core/widgets/message_bar.h"
#include "core/widgets/text_field.h"
#include "fake_http_server.h"
#include "features/auth/presentation/pages/auth_check_page.h"
#include "features/auth/presentation/pages/login_page.h"
#include "test_helpers.h"
#include "test_main.h"

#include <QElapsedTimer>
#include <QTcpServer>
#include <QAbstractButton>
#include <QAccessible>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

using namespace lidora;
using test::ScriptedResponse;

class TestLoginPage : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();

    void emailRules_data();
    void emailRules();
    void startScreenShowsAtLeast850ms();
    void enterWithEmptyEmailSendsNothing();
    void passwordToggle();
    void doubleClickSendsOneRequest();
    void refusedLoginKeepsValues_data();
    void refusedLoginKeepsValues();
    void unreachableServer();
    void everyButtonIsNamed();

private:
    LoginPage *openLogin();
    void fill(const QString &email, const QString &password);

    std::unique_ptr<test::FakeHttpServer> m_server;
    std::unique_ptr<test::ScopedConfig> m_config;
    std::unique_ptr<test::TestScope> m_scope;
    std::unique_ptr<QWidget> m_window;
    LoginPage *m_page = nullptr;
};

// Unlike the password screen tests, no route is registered and no session is stored here; each
// test registers the replies it needs.
void TestLoginPage::init()
{
    m_server = std::make_unique<test::FakeHttpServer>();
    QVERIFY(m_server->listen());
    m_config = std::make_unique<test::ScopedConfig>(m_server->baseUrl());
    m_scope = std::make_unique<test::TestScope>();
}

// Reverse of init's order, window first, so the app is destroyed before the scope, config and
// server it uses.
void TestLoginPage::cleanup()
{
    m_window.reset();
    m_scope.reset();
    m_config.reset();
    m_server.reset();
}

// Starts the app directly at /login, skipping the start check screen. The layout has no margins so
// the app fills the 1280x720 window. The result is null when the router's current page is not a
// LoginPage.
LoginPage *TestLoginPage::openLogin()
{
    m_window = std::make_unique<QWidget>();
    m_window->resize(1280, 720);
    auto *layout = new QVBoxLayout(m_window.get());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new LidoraApp(m_window.get(), QStringLiteral("/login")));
    m_window->show();
    m_page = qobject_cast<LoginPage *>(AppRouter::router().currentPage());
    return m_page;
}

// Uses key clicks rather than setText so the text arrives through key events as a user's would;
// both fields are cleared first.
void TestLoginPage::fill(const QString &email, const QString &password)
{
    auto *emailField = m_page->findChild<TextField *>(QStringLiteral("emailField"));
    auto *passwordField = m_page->findChild<TextField *>(QStringLiteral("passwordField"));
    emailField->edit()->clear();
    passwordField->edit()->clear();
    QTest::keyClicks(emailField->edit(), email);
    QTest::keyClicks(passwordField->edit(), password);
}

// An empty message means accepted. Blanks only give the required message, and an address with
// blanks around is accepted, so the e-mail is trimmed before both checks. A one-letter or
// digit-bearing top level, a Turkish letter, no @ or two @ signs are all rejected.
void TestLoginPage::emailRules_data()
{
    QTest::addColumn<QString>("email");
    QTest::addColumn<QString>("message");
    QTest::newRow("empty") << "" << "E-posta zorunludur.";
    QTest::newRow("blanks only") << "   " << "E-posta zorunludur.";
    QTest::newRow("valid with blanks around") << "  ali.veli@orvessa.com.tr  " << "";
    QTest::newRow("plus and percent") << "a+b%c@x-y.io" << "";
    QTest::newRow("one-letter top level") << "ali@orvessa.c" << "Geçerli bir e-posta giriniz.";
    QTest::newRow("Turkish letter") << "şule@orvessa.com" << "Geçerli bir e-posta giriniz.";
    QTest::newRow("no at sign") << "orvessa.com" << "Geçerli bir e-posta giriniz.";
    QTest::newRow("digits in top level") << "a@b.c0m" << "Geçerli bir e-posta giriniz.";
    QTest::newRow("two at signs") << "a@b@c.com" << "Geçerli bir e-posta giriniz.";
}

void TestLoginPage::emailRules()
{
    QFETCH(QString, email);
    QFETCH(QString, message);
    QCOMPARE(LoginPage::validateEmail(email), message);
    // The password check does not trim: only a truly empty password is refused, while three blanks
    // pass.
    QCOMPARE(LoginPage::validatePassword(QString()), QStringLiteral("Şifre zorunludur."));
    QCOMPARE(LoginPage::validatePassword(QStringLiteral("   ")), QString()); // blanks count as content
}

// The clock starts before the app is built so the measured time covers the whole start screen;
// with no start path the app opens the start check page first.
void TestLoginPage::startScreenShowsAtLeast850ms()
{
    m_window = std::make_unique<QWidget>();
    auto *layout = new QVBoxLayout(m_window.get());
    QElapsedTimer clock;
    clock.start();
    layout->addWidget(new LidoraApp(m_window.get()));
    m_window->show();
    QVERIFY(qobject_cast<AuthCheckPage *>(AppRouter::router().currentPage()));
    // Waits up to 4000 ms for the move to the login screen.
    QVERIFY(test::waitUntil([] { return AppRouter::router().currentLocation() == QLatin1String("/login"); }, 4000));
    QVERIFY(clock.elapsed() >= AuthCheckPage::minimumDisplayMs);
    QVERIFY(qobject_cast<LoginPage *>(AppRouter::router().currentPage()));
}

void TestLoginPage::enterWithEmptyEmailSendsNothing()
{
    openLogin();
    fill(QString(), QStringLiteral("sifre"));
    auto *passwordField = m_page->findChild<TextField *>(QStringLiteral("passwordField"));
    // Return in the password field submits the form; only the e-mail field gets a message because
    // the password is not empty.
    QTest::keyClick(passwordField->edit(), Qt::Key_Return);
    QCOMPARE(m_page->findChild<TextField *>(QStringLiteral("emailField"))->error(), QStringLiteral("E-posta zorunludur."));
    QCOMPARE(passwordField->error(), QString());
    // Gives any request time to reach the fake server before the count is read.
    QTest::qWait(30);
    QCOMPARE(m_server->requestCount(), 0);
}

void TestLoginPage::passwordToggle()
{
    openLogin();
    auto *field = m_page->findChild<TextField *>(QStringLiteral("passwordField"));
    QVERIFY(field->isObscured());
    // The tooltip describes the next action: show while hidden, hide after the click.
    QCOMPARE(field->toggleButton()->toolTip(), QStringLiteral("Şifreyi göster"));
    QTest::mouseClick(field->toggleButton(), Qt::LeftButton);
    QVERIFY(!field->isObscured());
    QCOMPARE(field->toggleButton()->toolTip(), QStringLiteral("Şifreyi gizle"));
}

// The route is registered after the screen opens but before the first click.
void TestLoginPage::doubleClickSendsOneRequest()
{
    openLogin();
    m_server->on("POST", QStringLiteral("/api/login"), ScriptedResponse::json(200, R"({"token":"t","user":{"name":"Ali"}})"));
    fill(QStringLiteral("  ali@orvessa.com.tr "), QStringLiteral(" gizli "));
    auto *button = m_page->findChild<BusyButton *>(QStringLiteral("loginButton"));
    QTest::mouseClick(button, Qt::LeftButton);
    QCOMPARE(button->text(), QStringLiteral("Giriş yapılıyor..."));
    // The second click lands while the button is busy and must not send another request.
    QTest::mouseClick(button, Qt::LeftButton);
    QVERIFY(test::waitUntil([] { return AppRouter::router().currentLocation() == QLatin1String("/"); }));
    QCOMPARE(m_server->requestCount(), 1);
    // The e-mail is sent trimmed while the password keeps its blanks.
    QCOMPARE(m_server->lastRequest().body, QByteArray(R"({"email":"ali@orvessa.com.tr","password":" gizli "})"));
}

// Each row is one failed login. A token of blanks counts as missing; a JSON array is not the
// expected object; a 502 HTML page gives a generic text with the status code; plain text on a 200
// gives a message beginning with FormatException:. Only the start of the message is compared.
void TestLoginPage::refusedLoginKeepsValues_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QByteArray>("contentType");
    QTest::addColumn<QString>("message");
    QTest::newRow("wrong password")
        << 422 << QByteArray(R"({"message":"Giriş başarısız.","errors":{"email":["E-posta veya şifre hatalı."]}})")
        << QByteArray("application/json") << "E-posta veya şifre hatalı.";
    QTest::newRow("missing token") << 200 << QByteArray(R"({"token":"  "})") << QByteArray("application/json") << "Token bilgisi alınamadı.";
    QTest::newRow("unexpected answer") << 200 << QByteArray("[1,2]") << QByteArray("application/json")
                                       << "Giriş cevabı beklenenden farklı geldi.";
    QTest::newRow("html error page") << 502 << QByteArray("<html>Bad gateway</html>") << QByteArray("text/html")
                                     << "Giriş yapılamadı. (Kod: 502)";
    QTest::newRow("empty body") << 200 << QByteArray() << QByteArray("application/json") << "Giriş cevabı beklenenden farklı geldi.";
    QTest::newRow("not json on success") << 200 << QByteArray("hoş geldiniz") << QByteArray("text/plain; charset=utf-8") << "FormatException:";
}

void TestLoginPage::refusedLoginKeepsValues()
{
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(QByteArray, contentType);
    QFETCH(QString, message);
    openLogin();
    // enqueue is used here rather than on, so each row can send its own status, body and content
    // type.
    m_server->enqueue(ScriptedResponse{status, body, contentType, false});
    fill(QStringLiteral("ali@orvessa.com.tr"), QStringLiteral("yanlis"));
    // The keypad Enter key submits as well as Return.
    QTest::keyClick(m_page->findChild<TextField *>(QStringLiteral("passwordField"))->edit(), Qt::Key_Enter);
    auto *button = m_page->findChild<BusyButton *>(QStringLiteral("loginButton"));
    QVERIFY(test::waitUntil([&] { return !button->isBusy(); }));
    QVERIFY(MessageBar::current(m_page));
    // On failure QVERIFY2 prints the bar's actual text.
    QVERIFY2(MessageBar::current(m_page)->text().startsWith(message), qPrintable(MessageBar::current(m_page)->text()));
    QCOMPARE(AppRouter::router().currentLocation(), QStringLiteral("/login"));
    QCOMPARE(m_page->findChild<TextField *>(QStringLiteral("emailField"))->text(), QStringLiteral("ali@orvessa.com.tr"));
    QCOMPARE(m_page->findChild<TextField *>(QStringLiteral("passwordField"))->text(), QStringLiteral("yanlis"));
    QVERIFY(button->isEnabled());
    QCOMPARE(button->text(), QStringLiteral("Giriş Yap"));
}

void TestLoginPage::unreachableServer()
{
    // A port that was free a moment ago: nothing listens there.
    quint16 port = 0;
    {
        // Listening on port 0 lets the system pick a free port; the probe closes at the end of the
        // block, leaving nothing on that port.
        QTcpServer probe;
        QVERIFY(probe.listen(QHostAddress::LocalHost, 0));
        port = probe.serverPort();
    }
    // This local config is destroyed when the function returns, before cleanup releases init's
    // config.
    test::ScopedConfig config(QStringLiteral("http://127.0.0.1:%1/api").arg(port));
    openLogin();
    fill(QStringLiteral("ali@orvessa.com.tr"), QStringLiteral("x"));
    QTest::mouseClick(m_page->findChild<BusyButton *>(QStringLiteral("loginButton")), Qt::LeftButton);
    // Waits for the message bar to appear, since the failure reports through it.
    QVERIFY(test::waitUntil([&] { return MessageBar::current(m_page) != nullptr; }));
    QVERIFY(MessageBar::current(m_page)->text().startsWith(QStringLiteral("NetworkError: ")));
    QVERIFY(!m_page->isBusy());
}

void TestLoginPage::everyButtonIsNamed()
{
    openLogin();
    // Every button a screen reader is offered has a name. The symbols drawn at the start of the
    // fields only decorate them: they are not offered at all, so each field is read once.
    int decorative = 0;
    for (QAbstractButton *button : m_page->findChildren<QAbstractButton *>()) {
        QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(button);
        // Buttons hidden from the screen reader must be plain graphics and are counted instead of
        // name-checked.
        if (iface->state().invisible) {
            QCOMPARE(iface->role(), QAccessible::Graphic);
            ++decorative;
            continue;
        }
        QVERIFY2(!iface->text(QAccessible::Name).trimmed().isEmpty(), button->metaObject()->className());
    }
    QCOMPARE(decorative, 2); // the e-mail and the password field's symbols
}

LIDORA_TEST_MAIN(TestLoginPage)
#include "tst_login_page.moc"
