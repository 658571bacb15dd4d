// Login and logout through the real services against a running lidora-server.

#include "core/network/errors.h"
#include "core/utils/json.h"
#include "features/auth/data/services/auth_service.h"
#include "server_process.h"
#include "test_helpers.h"
#include "test_main.h"

#include <QTest>

using namespace lidora;

// initTestCase starts the server once for all cases; each case builds its own config, scope and
// service, so no session carries over between them.
class TestAuthEndToEnd : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void loginProfileLogout();
    void wrongPasswordShowsServerMessage();
    void changePasswordKeepsThisSession();

private:
    test::ServerProcess m_server;
};

void TestAuthEndToEnd::initTestCase()
{
    // A failed start reports the server process's own error text.
    QVERIFY2(m_server.start(), qPrintable(m_server.errorString()));
}

void TestAuthEndToEnd::loginProfileLogout()
{
    test::ScopedConfig config(m_server.baseUrl());
    test::TestScope scope;
    AuthService service;
    // Spaces typed before the e-mail are sent as typed; afterwards the stored user's e-mail must
    // equal the demo e-mail.
    const LoginAnswer answer = test::run(service.login(QStringLiteral("  ") + m_server.demoEmail(), m_server.demoPassword()));
    QVERIFY(!answer.token.isEmpty());
    QCOMPARE(answer.user, service.currentUser().value());
    QVERIFY(service.hasActiveSession());
    QCOMPARE(service.currentUser()->email, m_server.demoEmail());
    const auto profile = test::run(service.fetchProfile());
    QCOMPARE(profile.email, m_server.demoEmail());

    // The header is read before logout, which clears the session it comes from.
    const QString token = service.authHeadersNow().value(QStringLiteral("Authorization"));
    QCOMPARE(test::run(service.logout()), true);
    QVERIFY(!service.hasActiveSession());

    // The revoked token no longer opens anything.
    test::setTestSession(token.mid(QStringLiteral("Bearer ").size()));
    const auto error = test::runForError(service.fetchProfile());
    QVERIFY(error);
    // Only a non-empty readable text is required, not a particular message.
    QVERIFY(!cleanedErrorText(error).isEmpty());
}

void TestAuthEndToEnd::wrongPasswordShowsServerMessage()
{
    test::ScopedConfig config(m_server.baseUrl());
    test::TestScope scope;
    AuthService service;
    const auto error = test::runForError(service.login(m_server.demoEmail(), m_server.demoPassword() + QStringLiteral("x")));
    QVERIFY(error);
    const QString text = cleanedErrorText(error);
    // The message must come from the server's answer rather than the generic text that ends in a
    // status code.
    QVERIFY2(!text.contains(QStringLiteral("(Kod:")), qPrintable(text));
    QVERIFY(!service.hasActiveSession());
}

void TestAuthEndToEnd::changePasswordKeepsThisSession()
{
    test::ScopedConfig config(m_server.baseUrl());
    test::TestScope scope;
    AuthService first;
    test::run(first.login(m_server.demoEmail(), m_server.demoPassword()));
    // The first login's token is kept as the other session; the second login makes a new token
    // current on the same service.
    const QString other = first.authHeadersNow().value(QStringLiteral("Authorization"));
    test::run(first.login(m_server.demoEmail(), m_server.demoPassword()));

    const QString newPassword = m_server.demoPassword() + QStringLiteral("-Yeni1");
    // A wrong current password is refused, and the password is left unchanged for the next step.
    const auto refused = test::runForError(first.changePassword(QStringLiteral("yanlış"), newPassword, newPassword));
    QVERIFY(refused);
    test::run(first.changePassword(m_server.demoPassword(), newPassword, newPassword));
    // This session still works; the other token was revoked.
    test::run(first.fetchProfile());
    // mid(7) drops the seven characters of "Bearer ".
    test::setTestSession(other.mid(7));
    QVERIFY(test::runForError(first.fetchProfile()));
    // Put the password back for the other cases.
    test::run(first.login(m_server.demoEmail(), newPassword));
    test::run(first.changePassword(newPassword, m_server.demoPassword(), m_server.demoPassword()));
}

LIDORA_TEST_GUILESS_MAIN(TestAuthEndToEnd)
#include "tst_auth_e2e.moc"
