// AuthService against a scripted server: what is sent, what the session holds afterwards, and how
// failures end.

#include "core/network/errors.h"
#include "core/utils/json.h"
#include "fake_http_server.h"
#include "features/auth/data/services/auth_service.h"
#include "features/auth/data/services/session_store.h"
#include "features/auth/presentation/providers/auth_providers.h"
#include "test_helpers.h"
#include "test_main.h"

#include <QTest>

using namespace lidora;
using test::ScriptedResponse;

// m_service lives for the whole run while server, config and scope are rebuilt for each case, so
// each case starts against a new scripted server.
class TestAuthService : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();

    void loginSendsTrimmedEmailAndExactPassword();
    void loginAnswers_data();
    void loginAnswers();
    void failedLoginKeepsEarlierSession();
    void logout_data();
    void logout();
    void logoutWithoutSessionSendsNothing();
    void fetchProfileReplacesUserCopy();
    void sessionRequiredWithoutRequest_data();
    void sessionRequiredWithoutRequest();
    void changePasswordSendsFieldsAndKeepsSession();
    void changePasswordShowsFieldMessages();
    void transportFailureKeepsItsType();
    void notifierStates();

private:
    std::unique_ptr<test::FakeHttpServer> m_server;
    std::unique_ptr<test::ScopedConfig> m_config;
    std::unique_ptr<test::TestScope> m_scope;
    AuthService m_service;
};

void TestAuthService::init()
{
    // No handler is set here: each case enqueues its answers or sets a handler itself.
    m_server = std::make_unique<test::FakeHttpServer>();
    QVERIFY(m_server->listen());
    m_config = std::make_unique<test::ScopedConfig>(m_server->baseUrl());
    m_scope = std::make_unique<test::TestScope>();
}

void TestAuthService::cleanup()
{
    // Released in the reverse order of init.
    m_scope.reset();
    m_config.reset();
    m_server.reset();
}

void TestAuthService::loginSendsTrimmedEmailAndExactPassword()
{
    // The token carries spaces on both sides, which the session must not keep.
    m_server->enqueue(ScriptedResponse::json(200, R"({"token":" abc ","user":{"id":1,"name":"Ayşe","email":"a@b.co"}})"));
    // The e-mail is sent trimmed, the password exactly as typed.
    test::run(m_service.login(QStringLiteral("  a@b.co  "), QStringLiteral("  gizli  ")));
    const auto &request = m_server->lastRequest();
    QCOMPARE(request.method, QByteArray("POST"));
    QCOMPARE(request.path, QStringLiteral("/api/login"));
    QCOMPARE(request.header("accept"), QByteArray("application/json"));
    QCOMPARE(request.header("content-type"), QByteArray("application/json"));
    // Login goes out without any Authorization header.
    QVERIFY(!request.hasHeader("authorization"));
    const auto body = json::parse(request.body).as_object();
    QCOMPARE(json::text(body.at("email")), QStringLiteral("a@b.co"));
    QCOMPARE(json::text(body.at("password")), QStringLiteral("  gizli  "));

    QVERIFY(m_service.hasActiveSession());
    // " abc " is stored as "abc", and the header built from it is "Bearer abc".
    QCOMPARE(SessionStore::instance().token(), QStringLiteral("abc"));
    QCOMPARE(m_service.authHeadersNow().value(QStringLiteral("Authorization")), QStringLiteral("Bearer abc"));
    QCOMPARE(m_service.currentUser()->name, QStringLiteral("Ayşe"));
}

void TestAuthService::loginAnswers_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("error");
    QTest::addColumn<QString>("token");
    QTest::addColumn<QString>("user"); // id|name|email of the stored record

    // The user column joins id, name and e-mail with '|', a missing field giving an empty part: id
    // 1, name A and no e-mail give "1|A|".
    QTest::newRow("bare answer") << 200 << QByteArray(R"({"token":"t1","user":{"id":1,"name":"A"}})") << QString() << "t1" << "1|A|";
    QTest::newRow("wrapped in data") << 200 << QByteArray(R"({"data":{"token":"t2","user":{"id":2}}})") << QString() << "t2" << "2||";
    // A numeric token is stored as its text; with no user object the stored record is empty, "||".
    QTest::newRow("numeric token") << 200 << QByteArray(R"({"token":12345})") << QString() << "12345" << "||";
    QTest::newRow("user missing: empty record") << 200 << QByteArray(R"({"token":"t3"})") << QString() << "t3" << "||";
    QTest::newRow("user not an object") << 200 << QByteArray(R"({"token":"t4","user":"x"})") << QString() << "t4" << "||";
    // Null members become empty and the numeric e-mail becomes its text, giving "||7".
    QTest::newRow("null members, numeric e-mail") << 200 << QByteArray(R"({"token":"t5","user":{"id":null,"name":null,"email":7}})")
                                                 << QString() << "t5" << "||7";
    // With a repeated member the last value, "B", is the one kept.
    QTest::newRow("repeated member: the last one") << 200 << QByteArray(R"({"token":"t6","user":{"name":"A","name":"B"}})")
                                                  << QString() << "t6" << "|B|";
    // Rows with an error text expect the login to fail and no session to remain.
    QTest::newRow("blank token") << 200 << QByteArray(R"({"token":"   "})") << "Token bilgisi alınamadı." << QString() << "";
    QTest::newRow("null token") << 200 << QByteArray(R"({"token":null})") << "Token bilgisi alınamadı." << QString() << "";
    // A body that is not an object, an empty body, or a null data member all give the same
    // unexpected-answer message.
    QTest::newRow("array answer") << 200 << QByteArray("[]") << "Giriş cevabı beklenenden farklı geldi." << QString() << "";
    QTest::newRow("empty answer") << 200 << QByteArray("") << "Giriş cevabı beklenenden farklı geldi." << QString() << "";
    QTest::newRow("data null") << 200 << QByteArray(R"({"data":null})") << "Giriş cevabı beklenenden farklı geldi." << QString() << "";
    // A 422 shows the field message from errors, not the top-level message.
    QTest::newRow("wrong password 422")
        << 422 << QByteArray(R"({"message":"Hatalı","errors":{"email":["E-posta veya şifre hatalı."]}})")
        << "E-posta veya şifre hatalı." << QString() << "";
    // A body that is not JSON on a 500 gives the generic text with the status code appended.
    QTest::newRow("server error") << 500 << QByteArray("<html>") << "Giriş yapılamadı. (Kod: 500)" << QString() << "";
}

void TestAuthService::loginAnswers()
{
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(QString, error);
    QFETCH(QString, token);
    QFETCH(QString, user);
    // Exactly one answer is queued, for the single login request.
    m_server->enqueue(ScriptedResponse::json(status, body));
    const auto failure = test::runForError(m_service.login(QStringLiteral("a@b.co"), QStringLiteral("x")));
    // An empty error column marks a row where login succeeds.
    if (error.isEmpty()) {
        QVERIFY(!failure);
        QCOMPARE(SessionStore::instance().token(), token);
        const UserModel stored = m_service.currentUser().value();
        // Rebuilds the user column from the stored record to compare with the row's expected text.
        QCOMPARE(QStringList({stored.id, stored.name, stored.email}).join(QLatin1Char('|')), user);
    } else {
        QVERIFY(failure);
        // These failures display with an "Exception: " prefix, unlike the "NetworkError: " one on
        // a transport failure.
        QCOMPARE(errorDisplayText(failure), QStringLiteral("Exception: ") + error);
        QVERIFY(!m_service.hasActiveSession());
    }
}

void TestAuthService::failedLoginKeepsEarlierSession()
{
    test::setTestSession(QStringLiteral("old"));
    // An empty token fails the login, and the session set before it must survive.
    m_server->enqueue(ScriptedResponse::json(200, R"({"token":""})"));
    QVERIFY(test::runForError(m_service.login(QStringLiteral("a@b.co"), QStringLiteral("x"))));
    QCOMPARE(SessionStore::instance().token(), QStringLiteral("old"));
}

void TestAuthService::logout_data()
{
    QTest::addColumn<int>("status");
    // When true the server drops the connection instead of answering, and status is not used.
    QTest::addColumn<bool>("drop");
    QTest::addColumn<bool>("result");
    QTest::newRow("confirmed") << 200 << false << true;
    QTest::newRow("no content") << 204 << false << true;
    // Any status outside 2xx, or no answer at all, makes logout report false.
    QTest::newRow("server error") << 500 << false << false;
    QTest::newRow("token refused") << 401 << false << false;
    QTest::newRow("no answer") << 0 << true << false;
}

void TestAuthService::logout()
{
    QFETCH(int, status);
    QFETCH(bool, drop);
    QFETCH(bool, result);
    test::setTestSession(QStringLiteral("tok"));
    // A dropped connection is dropped again when the client retries it.
    if (drop)
        m_server->setHandler([](const test::RecordedRequest &) { return ScriptedResponse::drop(); });
    else
        m_server->enqueue(ScriptedResponse::json(status, "{}"));
    QCOMPARE(test::run(m_service.logout()), result);
    // At least one request rather than exactly one, since the dropped row may be sent more than
    // once.
    QVERIFY(m_server->requestCount() >= 1);
    QCOMPARE(m_server->lastRequest().path, QStringLiteral("/api/logout"));
    QCOMPARE(m_server->lastRequest().header("authorization"), QByteArray("Bearer tok"));
    // Logout sends no body, only the bearer header.
    QVERIFY(m_server->lastRequest().body.isEmpty());
    // Cleared in every case.
    QVERIFY(!m_service.hasActiveSession());
    QVERIFY(!m_service.currentUser());
    QVERIFY(!m_service.authHeadersNow().contains(QStringLiteral("Authorization")));
}

void TestAuthService::logoutWithoutSessionSendsNothing()
{
    // With no session, logout reports true without sending anything.
    QCOMPARE(test::run(m_service.logout()), true);
    // The wait lets any stray request reach the server before the count is checked.
    QTest::qWait(20);
    QCOMPARE(m_server->requestCount(), 0);
}

void TestAuthService::fetchProfileReplacesUserCopy()
{
    test::setTestSession(QStringLiteral("tok"));
    m_server->enqueue(ScriptedResponse::json(200, R"({"data":{"id":9,"name":"Yeni Ad","email":"y@b.co"}})"));
    // The returned user is the one unwrapped from data, with its numeric id turned into the text
    // "9".
    UserModel copy = test::run(m_service.fetchProfile());
    QCOMPARE(m_server->lastRequest().method, QByteArray("GET"));
    QCOMPARE(m_server->lastRequest().path, QStringLiteral("/api/me"));
    QCOMPARE(m_server->lastRequest().header("authorization"), QByteArray("Bearer tok"));
    QCOMPARE(copy, (UserModel{QStringLiteral("9"), QStringLiteral("Yeni Ad"), QStringLiteral("y@b.co")}));
    copy.name = QStringLiteral("değişti");
    // Changing the returned copy leaves the stored user as it was.
    QCOMPARE(m_service.currentUser()->name, QStringLiteral("Yeni Ad"));
    // Fetching the profile does not change the token.
    QCOMPARE(SessionStore::instance().token(), QStringLiteral("tok"));

    // An array answer gives the profile's unexpected-answer message, and a 503 the generic text
    // with its code.
    m_server->enqueue(ScriptedResponse::json(200, R"([1])"));
    QCOMPARE(cleanedErrorText(test::runForError(m_service.fetchProfile())), QStringLiteral("Profil cevabı beklenenden farklı geldi."));
    m_server->enqueue(ScriptedResponse::json(503, ""));
    QCOMPARE(cleanedErrorText(test::runForError(m_service.fetchProfile())), QStringLiteral("Profil bilgileri alınamadı. (Kod: 503)"));
}

void TestAuthService::sessionRequiredWithoutRequest_data()
{
    QTest::addColumn<bool>("profile");
    QTest::newRow("fetchProfile") << true;
    QTest::newRow("changePassword") << false;
}

void TestAuthService::sessionRequiredWithoutRequest()
{
    QFETCH(bool, profile);
    // Both calls need a session; without one they fail with the same message before anything is
    // sent.
    const auto error = profile ? test::runForError(m_service.fetchProfile())
                               : test::runForError(m_service.changePassword(QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("b")));
    QCOMPARE(cleanedErrorText(error), QStringLiteral("Oturum bulunamadı. Lütfen yeniden giriş yapın."));
    // The wait lets a request, if one were sent, arrive before counting.
    QTest::qWait(20);
    QCOMPARE(m_server->requestCount(), 0);
}

void TestAuthService::changePasswordSendsFieldsAndKeepsSession()
{
    test::setTestSession(QStringLiteral("tok"));
    m_server->enqueue(ScriptedResponse::json(200, R"({"message":"ok"})"));
    // All three fields go out as typed, spaces included, under the names checked below.
    test::run(m_service.changePassword(QStringLiteral(" eski "), QStringLiteral("yeni şifre"), QStringLiteral("yeni şifre")));
    const auto body = json::parse(m_server->lastRequest().body).as_object();
    QCOMPARE(m_server->lastRequest().path, QStringLiteral("/api/change-password"));
    QCOMPARE(json::text(body.at("current_password")), QStringLiteral(" eski "));
    QCOMPARE(json::text(body.at("password")), QStringLiteral("yeni şifre"));
    QCOMPARE(json::text(body.at("password_confirmation")), QStringLiteral("yeni şifre"));
    QVERIFY(m_service.hasActiveSession());
}

void TestAuthService::changePasswordShowsFieldMessages()
{
    test::setTestSession(QStringLiteral("tok"));
    m_server->enqueue(ScriptedResponse::json(422, R"({"errors":{"current_password":["Mevcut şifre hatalı."],"password":["En az 8 karakter."]}})"));
    const auto error = test::runForError(m_service.changePassword(QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")));
    // Field messages are joined with a newline, current_password's message before password's.
    QCOMPARE(cleanedErrorText(error), QStringLiteral("Mevcut şifre hatalı.\nEn az 8 karakter."));
    // A refused change keeps the session.
    QVERIFY(m_service.hasActiveSession());
}

void TestAuthService::transportFailureKeepsItsType()
{
    // Every connection is dropped, including any retry.
    m_server->setHandler([](const test::RecordedRequest &) { return ScriptedResponse::drop(); });
    const auto error = test::runForError(m_service.login(QStringLiteral("a@b.co"), QStringLiteral("x")));
    // The transport failure keeps its own NetworkError type instead of being turned into a generic
    // exception.
    QVERIFY(errorDisplayText(error).startsWith(QStringLiteral("NetworkError: ")));
}

void TestAuthService::notifierStates()
{
    AuthNotifier &notifier = authStateProvider();
    // With no session the notifier first settles on false, and no current user is held.
    QCOMPARE(test::run(notifier.future()), false);
    CurrentUserProvider &user = currentUserProvider();
    QVERIFY(!user.value());

    m_server->enqueue(ScriptedResponse::json(422, R"({"message":"Girilen bilgiler hatalı."})"));
    QVERIFY(test::runForError(notifier.login(QStringLiteral("a@b.co"), QStringLiteral("x"))));
    // A refused login leaves the notifier in an error state.
    QVERIFY(notifier.peek().hasError());

    m_server->enqueue(ScriptedResponse::json(200, R"({"token":"t","user":{"name":"Ali"}})"));
    test::run(notifier.login(QStringLiteral("a@b.co"), QStringLiteral("x")));
    QVERIFY(notifier.peek().hasData());
    // A successful login sets the state to true, and the current-user provider then holds the user
    // from the answer.
    QCOMPARE(notifier.peek().value(), true);
    QCOMPARE(user.value()->name, QStringLiteral("Ali"));

    m_server->enqueue(ScriptedResponse::json(500, ""));
    // A logout the server fails with 500 reports false, yet the state still turns false and the
    // user is dropped.
    QCOMPARE(test::run(notifier.logout()), false);
    QCOMPARE(notifier.peek().value(), false);
    QVERIFY(!user.value());

    // Without a session a profile refresh is quiet and sends nothing.
    const int before = m_server->requestCount();
    test::run(notifier.refreshProfile());
    QCOMPARE(notifier.peek().value(), false);
    QCOMPARE(m_server->requestCount(), before);
}

LIDORA_TEST_GUILESS_MAIN(TestAuthService)
#include "tst_auth_service.moc"
