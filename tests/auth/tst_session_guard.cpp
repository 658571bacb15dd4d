// An ended session (a 401 to a request that carried the token) leads back to the login screen with
// the server's message, once, and the shared lists do not retry the refusal.

#include "app/router/app_router.h"
#include "core/network/http_client.h"
#include "core/router/router.h"
#include "core/widgets/message_bar.h"
#include "fake_http_server.h"
#include "features/auth/data/services/session_store.h"
#include "features/auth/presentation/pages/login_page.h"
#include "features/auth/presentation/session/session_guard.h"
#include "test_helpers.h"
#include "test_main.h"

#include <QApplication>
#include <QLineEdit>
#include <QStackedWidget>
#include <QTest>
#include <QVBoxLayout>

using namespace lidora;
using test::FakeHttpServer;
using test::ScriptedResponse;

class TestSessionGuard : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void refusedSessionOpensTheLoginScreen();
    void refusedSessionLeavesAnEditedFormWithoutAsking();

private:
    std::unique_ptr<FakeHttpServer> m_server;
    std::unique_ptr<test::ScopedConfig> m_config;
    std::unique_ptr<test::TestScope> m_scope;
    std::unique_ptr<QWidget> m_window;
};

void TestSessionGuard::init()
{
    m_server = std::make_unique<FakeHttpServer>();
    QVERIFY(m_server->listen());
    m_config = std::make_unique<test::ScopedConfig>(m_server->baseUrl());
    m_scope = std::make_unique<test::TestScope>();
    SessionGuard::install();
}

void TestSessionGuard::cleanup()
{
    SessionGuard::uninstall();
    m_window.reset();
    m_scope.reset();
    m_config.reset();
    m_server.reset();
}

void TestSessionGuard::refusedSessionOpensTheLoginScreen()
{
    test::setTestSession(QStringLiteral("revoked-token"));
    m_server->on("GET", "/api/work-orders", ScriptedResponse::json(401, R"({"message": "Oturum süresi doldu."})"));
    m_server->on("GET", "/api/caris", ScriptedResponse::json(401, R"({"message": "Oturum süresi doldu."})"));
    Router &router = AppRouter::router();
    m_window = std::make_unique<QWidget>();
    auto *layout = new QVBoxLayout(m_window.get());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(router.view());
    m_window->resize(1280, 720);
    m_window->show();
    // The home counters and the current-account list both ask with the revoked token.
    router.go(QStringLiteral("/"));
    router.push(QStringLiteral("/cari"));

    QVERIFY(test::waitUntil([&] { return router.currentLocation() == QLatin1String("/login"); }));
    QVERIFY(qobject_cast<LoginPage *>(router.currentPage()));
    QCOMPARE(router.stackLocations(), QStringList{QStringLiteral("/login")});
    QVERIFY(!SessionStore::instance().hasSession());
    MessageBar *bar = MessageBar::current(m_window.get());
    QVERIFY(bar);
    QCOMPARE(bar->text(), QStringLiteral("Oturum süresi doldu."));

    // Nothing is retried afterwards.
    QTest::qWait(150);
    int refused = 0;
    for (const auto &request : m_server->requests())
        refused += request.path.startsWith(QLatin1String("/api/work-orders")) || request.path.startsWith(QLatin1String("/api/caris"));
    QVERIFY2(refused <= 2, qPrintable(QString::number(refused)));
}

// A form with unsaved changes cannot be saved once the session has ended: the login screen opens at
// once instead of asking whether to leave.
void TestSessionGuard::refusedSessionLeavesAnEditedFormWithoutAsking()
{
    test::setTestSession(QStringLiteral("revoked-token"));
    // The form loads (an empty account list gives it its first code); the profile is refused.
    m_server->setHandler([](const test::RecordedRequest &request) {
        if (request.path.startsWith(QLatin1String("/api/me")))
            return ScriptedResponse::json(401, R"({"message": "Oturum süresi doldu."})");
        return ScriptedResponse::json(200, R"({"data": []})");
    });
    Router &router = AppRouter::router();
    m_window = std::make_unique<QWidget>();
    auto *layout = new QVBoxLayout(m_window.get());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(router.view());
    m_window->resize(1280, 720);
    m_window->show();
    router.go(QStringLiteral("/cari/yeni"));
    // Once the form has loaded, its first field is typed into.
    QLineEdit *field = nullptr;
    QVERIFY(test::waitUntil([&] {
        for (QLineEdit *edit : router.currentPage()->findChildren<QLineEdit *>()) {
            if (edit->isVisible() && edit->isEnabled() && !edit->isReadOnly()) {
                field = edit;
                return true;
            }
        }
        return false;
    }));
    field->setText(field->text() + QStringLiteral("Yarım kalan kayıt"));
    QVERIFY(router.hasUnsavedChanges());

    const HeaderMap headers{{QStringLiteral("Authorization"), QStringLiteral("Bearer revoked-token")}};
    const HttpResponse response = test::run(HttpClient::instance().get(QUrl(m_server->baseUrl() + QStringLiteral("/me")), headers));
    QCOMPARE(response.statusCode, 401);
    QVERIFY(test::waitUntil([&] { return router.currentLocation() == QLatin1String("/login"); }));
    QVERIFY(!QApplication::activeModalWidget());
    QCOMPARE(router.stackLocations(), QStringList{QStringLiteral("/login")});
}

LIDORA_TEST_MAIN(TestSessionGuard)
#include "tst_session_guard.moc"
