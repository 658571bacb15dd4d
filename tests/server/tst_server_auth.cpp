// Login, logout, profile, password change, the token check on every protected path, and the
// server's answers to malformed requests.
#include "api_client.h"
#include "server_process.h"
#include "test_main.h"

#include <QProcess>
#include <QTest>

#include <boost/json/object.hpp>

using namespace lidora::test;

// Runs one server for the whole class and checks login, logout, profile, password change and the
// 400, 401, 404, 413 and 422 answers over HTTP; tests share that server's accounts and sessions.
class TestServerAuth : public QObject
{
    Q_OBJECT

private slots:
    // Starts the shared server, checks the demo account's address and keeps one session token for
    // the table tests.
    void initTestCase();

    void login_data();
    void login();
    void malformedBodies_data();
    void malformedBodies();
    void protectedPathsNeedValidToken_data();
    void protectedPathsNeedValidToken();
    void unknownPathsAnswerJson404_data();
    void unknownPathsAnswerJson404();
    void meAnswersTheUser();
    void logoutRevokesOnlyThatToken();
    void changePasswordRefusals_data();
    void changePasswordRefusals();
    void changePasswordKeepsCallerAndEndsOtherSessions();
    void logHoldsNoSecrets();
    void seedDemoWithoutPasswordIsRefused();

private:
    // One server process for every test in the class; sessions and password changes carry over
    // from one test to the next.
    ServerProcess m_server;
    std::string m_token; // one session for the table tests (the password change test ends it)
};

void TestServerAuth::initTestCase()
{
    QVERIFY2(m_server.start(), qPrintable(m_server.errorString()));
    QCOMPARE(m_server.demoEmail(), QStringLiteral("demo@orvessa.com.tr"));
    ApiClient client(m_server);
    QVERIFY(client.loginAsDemo());
    m_token = client.token();
}

void TestServerAuth::login_data()
{
    QTest::addColumn<QString>("email");
    QTest::addColumn<QString>("password");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("errorField");
    QTest::addColumn<QString>("errorText");

    const QString email = QStringLiteral("demo@orvessa.com.tr");
    const QString refused = QStringLiteral("Girilen bilgiler hatalı.");
    // The demo password is known only after start; "@" stands for it.
    QTest::newRow("right") << email << QStringLiteral("@") << 200 << QString() << QString();
    // The address is expected to be trimmed and compared without regard to case, so this row logs
    // in as the demo account.
    QTest::newRow("e-mail with blanks and capitals") << QStringLiteral("  Demo@Orvessa.com.tr ")
                                                     << QStringLiteral("@") << 200 << QString() << QString();
    // A wrong password and an unknown address get the same field and text, so the answer does not
    // tell which of the two was wrong.
    QTest::newRow("wrong password") << email << QStringLiteral("yanlis-sifre") << 422 << QStringLiteral("email")
                                    << refused;
    // After replacement this is the demo password plus one space; unlike the address, the password
    // is used as sent, so the space makes it wrong.
    QTest::newRow("password is not trimmed") << email << QStringLiteral("@ ") << 422 << QStringLiteral("email")
                                             << refused;
    QTest::newRow("unknown e-mail") << QStringLiteral("kimse@orvessa.com.tr") << QStringLiteral("@") << 422
                                    << QStringLiteral("email") << refused;
    // Empty fields get their own field-specific texts instead of the common refusal.
    QTest::newRow("empty e-mail") << QString() << QStringLiteral("@") << 422 << QStringLiteral("email")
                                  << QStringLiteral("E-posta adresi zorunludur.");
    QTest::newRow("empty password") << email << QString() << 422 << QStringLiteral("password")
                                    << QStringLiteral("Şifre zorunludur.");
}

// Posts one row's credentials; on success expects a 64-character token and a user object without
// its hash, otherwise exactly one error field with its text.
void TestServerAuth::login()
{
    QFETCH(QString, email);
    QFETCH(QString, password);
    QFETCH(int, status);
    QFETCH(QString, errorField);
    QFETCH(QString, errorText);
    // Every "@" is replaced, so "@ " becomes the demo password followed by a space.
    password.replace(QStringLiteral("@"), m_server.demoPassword());

    ApiClient client(m_server);
    const ApiReply reply = client.post("/api/login", boost::json::object{{"email", email.toStdString()},
                                                                         {"password", password.toStdString()}});
    QCOMPARE(reply.status, status);
    QVERIFY(reply.isJson());
    if (status == 200) {
        QCOMPARE(textOf(reply.json, "token").size(), 64);
        const auto &user = reply.json.as_object().at("user");
        QCOMPARE(textOf(user, "email"), QStringLiteral("demo@orvessa.com.tr"));
        QCOMPARE(textOf(user, "name"), QStringLiteral("Demo Kullanıcı"));
        QVERIFY(idOf(user) > 0);
        // The stored hash must never be part of the user object sent back.
        QVERIFY(!user.as_object().contains("password_hash"));
    } else {
        // Compared as a one-element list, so exactly one field may be in error.
        QCOMPARE(reply.errorFields(), QStringList{errorField});
        QCOMPARE(reply.fieldError(errorField.toStdString()), errorText);
        QVERIFY(!reply.message().isEmpty());
    }
}

// Broken JSON, arrays and plain strings give 400; an object with wrongly typed values gives 422;
// an oversized body gives 413.
void TestServerAuth::malformedBodies_data()
{
    QTest::addColumn<QByteArray>("path");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<int>("status");

    QTest::newRow("login: broken JSON") << QByteArray("/api/login") << QByteArray("{\"email\": ") << 400;
    QTest::newRow("login: array") << QByteArray("/api/login") << QByteArray("[1, 2]") << 400;
    QTest::newRow("login: text") << QByteArray("/api/login") << QByteArray("\"demo\"") << 400;
    // The bytes 0xFF and 0xFE never occur in valid UTF-8, so the body has JSON shape but its text
    // cannot be decoded.
    QTest::newRow("login: invalid UTF-8") << QByteArray("/api/login")
                                          << QByteArray("{\"email\": \"\xff\xfe\"}") << 400;
    QTest::newRow("login: wrong types") << QByteArray("/api/login")
                                        << QByteArray("{\"email\": 5, \"password\": [\"x\"]}") << 422;
    // 300 * 1024 = 307200 letters inside one string value; the row expects 413, so the size limit
    // lies below that.
    QTest::newRow("login: oversized body") << QByteArray("/api/login")
                                           << QByteArray("{\"email\": \"") + QByteArray(300 * 1024, 'a') + "\"}"
                                           << 413;
    // The password change path needs a token, so the shared token is sent to reach the body check
    // instead of getting 401.
    QTest::newRow("password change: broken JSON") << QByteArray("/api/change-password") << QByteArray("{,}") << 400;
}

// Sends each raw body with the shared token and checks the status, that the answer is JSON with a
// message, and that the server is still running afterwards.
void TestServerAuth::malformedBodies()
{
    QFETCH(QByteArray, path);
    QFETCH(QByteArray, body);
    QFETCH(int, status);

    ApiClient client(m_server);
    client.setToken(m_token);
    const ApiReply reply = client.postRaw(path.toStdString(), body.toStdString());
    QCOMPARE(reply.status, status);
    QVERIFY2(reply.isJson(), reply.body.c_str());
    QVERIFY(!reply.message().isEmpty());
    QVERIFY(m_server.isRunning());
}

// One row per protected method and path; ids are 1 whether or not such a record exists, since only
// the token check is tested.
void TestServerAuth::protectedPathsNeedValidToken_data()
{
    QTest::addColumn<QByteArray>("method");
    QTest::addColumn<QByteArray>("path");

    const QList<QPair<const char *, const char *>> paths{
        {"POST", "/api/logout"},
        {"GET", "/api/me"},
        {"POST", "/api/change-password"},
        {"GET", "/api/caris"},
        {"POST", "/api/caris"},
        {"GET", "/api/caris/1"},
        {"POST", "/api/caris/1"},
        {"DELETE", "/api/caris/1"},
        {"GET", "/api/stocks"},
        {"POST", "/api/stocks"},
        {"GET", "/api/stocks/1"},
        {"POST", "/api/stocks/1"},
        {"DELETE", "/api/stocks/1"},
        {"POST", "/api/stocks/1/photo"},
        {"DELETE", "/api/stocks/1/photo"},
        {"POST", "/api/stocks/1/photo/delete"},
        {"GET", "/api/stocks/1/movements"},
        {"POST", "/api/stocks/1/movements"},
        {"DELETE", "/api/stocks/1/movements/1"},
        {"POST", "/api/stocks/1/movements/1/delete"},
        {"GET", "/api/work-orders"},
        {"POST", "/api/work-orders"},
        {"GET", "/api/work-orders/1"},
        {"DELETE", "/api/work-orders/1"},
        {"POST", "/api/work-orders/1/delete"},
        {"POST", "/api/work-orders/1/steps"},
        {"POST", "/api/work-orders/1/steps/1/receive"},
        {"POST", "/api/work-orders/1/complete"},
        {"POST", "/api/work-orders/1/cancel"},
    };
    // Row names join method and path, e.g. "GET /api/me".
    for (const auto &[method, path] : paths)
        QTest::newRow(qPrintable(QStringLiteral("%1 %2").arg(QLatin1String(method), QLatin1String(path))))
            << QByteArray(method) << QByteArray(path);
}

// Tries four refused Authorization headers on the path, then a valid token, so the 401 is shown to
// come from the token check alone.
void TestServerAuth::protectedPathsNeedValidToken()
{
    QFETCH(QByteArray, method);
    QFETCH(QByteArray, path);

    ApiClient client(m_server);
    // No header, the scheme with an empty token, a 64-character token of one repeated letter that
    // no session holds, and a different scheme; all four must give 401.
    const QList<QByteArray> refusedHeaders{QByteArray(), QByteArray("Bearer "),
                                           QByteArray("Bearer ") + QByteArray(64, 'a'),
                                           QByteArray("Basic ZGVtbzpkZW1v")};
    for (const QByteArray &authorization : refusedHeaders) {
        const ApiReply reply = client.send(method.toStdString(), path.toStdString(), authorization.toStdString());
        QCOMPARE(reply.status, 401);
        QVERIFY(!reply.message().isEmpty());
    }
    // With a valid token the same path is served (whatever the answer, it is not 401).
    if (path == "/api/logout")
        QVERIFY(client.loginAsDemo());
    else
        client.setToken(m_token);
    // Any status but 401 counts as served, since record 1 may or may not exist.
    QVERIFY(client.send(method.toStdString(), path.toStdString(), "Bearer " + client.token()).status != 401);
}

// Unknown paths, a non-numeric id and reads of the database file through /storage all answer 404
// with a message, even with a valid token.
void TestServerAuth::unknownPathsAnswerJson404_data()
{
    QTest::addColumn<QByteArray>("method");
    QTest::addColumn<QByteArray>("path");
    QTest::newRow("unknown area") << QByteArray("GET") << QByteArray("/api/nothing-here");
    QTest::newRow("id that is not a number") << QByteArray("GET") << QByteArray("/api/caris/abc");
    QTest::newRow("outside the API") << QByteArray("GET") << QByteArray("/index.html");
    // Plain "../", its encoded "%2F" form and the database file named directly must all stay out
    // of reach under /storage.
    QTest::newRow("storage escape") << QByteArray("GET") << QByteArray("/storage/../lidora.sqlite3");
    QTest::newRow("storage escape, encoded") << QByteArray("GET")
                                             << QByteArray("/storage/stocks/..%2F..%2Flidora.sqlite3");
    QTest::newRow("storage database file") << QByteArray("GET") << QByteArray("/storage/lidora.sqlite3");
}

void TestServerAuth::unknownPathsAnswerJson404()
{
    QFETCH(QByteArray, method);
    QFETCH(QByteArray, path);
    ApiClient client(m_server);
    const ApiReply reply = client.send(method.toStdString(), path.toStdString(), "Bearer " + m_token);
    QCOMPARE(reply.status, 404);
    QVERIFY(!reply.message().isEmpty());
}

void TestServerAuth::meAnswersTheUser()
{
    ApiClient client(m_server);
    QVERIFY(client.loginAsDemo());
    const ApiReply reply = client.get("/api/me");
    QCOMPARE(reply.status, 200);
    QCOMPARE(textOf(reply.data(), "email"), QStringLiteral("demo@orvessa.com.tr"));
    QCOMPARE(textOf(reply.data(), "name"), QStringLiteral("Demo Kullanıcı"));
}

// Two logins of the same account get different tokens; logging out with the first ends only that
// one.
void TestServerAuth::logoutRevokesOnlyThatToken()
{
    ApiClient first(m_server);
    ApiClient second(m_server);
    QVERIFY(first.loginAsDemo());
    QVERIFY(second.loginAsDemo());
    QVERIFY(first.token() != second.token());

    QCOMPARE(first.postEmpty("/api/logout").status, 200);
    QCOMPARE(first.get("/api/me").status, 401);
    // A second logout with the ended token is itself refused with 401.
    QCOMPARE(first.postEmpty("/api/logout").status, 401);
    QCOMPARE(second.get("/api/me").status, 200);
}

// Each row names the fields that must be reported, in the order errorFields returns them, since
// lists compare in order.
void TestServerAuth::changePasswordRefusals_data()
{
    QTest::addColumn<QString>("current");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("confirmation");
    QTest::addColumn<QStringList>("fields");

    // "@" stands for the demo password.
    QTest::newRow("wrong current") << QStringLiteral("yanlis-sifre") << QStringLiteral("YeniSifre123")
                                   << QStringLiteral("YeniSifre123") << QStringList{QStringLiteral("current_password")};
    QTest::newRow("too short") << QStringLiteral("@") << QStringLiteral("kisa12") << QStringLiteral("kisa12")
                               << QStringList{QStringLiteral("password")};
    // Seven letters that each take two bytes in UTF-8 (14 bytes in all), refused on the password
    // field just as the six-character row is.
    QTest::newRow("seven letters with Turkish letters") << QStringLiteral("@") << QStringLiteral("şğüöçıİ")
                                                        << QStringLiteral("şğüöçıİ")
                                                        << QStringList{QStringLiteral("password")};
    // Differing by one character, only the confirmation is in error.
    QTest::newRow("confirmation differs") << QStringLiteral("@") << QStringLiteral("YeniSifre123")
                                          << QStringLiteral("YeniSifre124")
                                          << QStringList{QStringLiteral("password_confirmation")};
    // With everything empty, current_password and password are reported, in that order, but not
    // the confirmation.
    QTest::newRow("all empty") << QString() << QString() << QString()
                               << QStringList{QStringLiteral("current_password"), QStringLiteral("password")};
}

// Logs in afresh for each row, posts the change and checks that the overall message equals the
// error of the first listed field.
void TestServerAuth::changePasswordRefusals()
{
    QFETCH(QString, current);
    QFETCH(QString, password);
    QFETCH(QString, confirmation);
    QFETCH(QStringList, fields);
    current.replace(QStringLiteral("@"), m_server.demoPassword());

    ApiClient client(m_server);
    QVERIFY(client.loginAsDemo());
    const ApiReply reply = client.post("/api/change-password",
                                       boost::json::object{{"current_password", current.toStdString()},
                                                           {"password", password.toStdString()},
                                                           {"password_confirmation", confirmation.toStdString()}});
    QCOMPARE(reply.status, 422);
    QCOMPARE(reply.errorFields(), fields);
    QCOMPARE(reply.message(), reply.fieldError(fields.first().toStdString()));
    // Nothing changed: the old password still works.
    QVERIFY(!client.login(m_server.demoEmail(), m_server.demoPassword()).empty());
}

// m_token is another session of the demo account, so it stops working here; QTest runs slots in
// declaration order, so the table tests that use it run before this one.
void TestServerAuth::changePasswordKeepsCallerAndEndsOtherSessions()
{
    ApiClient caller(m_server);
    ApiClient other(m_server);
    QVERIFY(caller.loginAsDemo());
    QVERIFY(other.loginAsDemo());

    // Contains a space and a Turkish letter, and is expected to be accepted where the refusal rows
    // were not.
    const QString newPassword = QStringLiteral("Yeni Şifre 2025");
    ApiReply reply = caller.post("/api/change-password",
                                 boost::json::object{{"current_password", m_server.demoPassword().toStdString()},
                                                     {"password", newPassword.toStdString()},
                                                     {"password_confirmation", newPassword.toStdString()}});
    QCOMPARE(reply.status, 200);
    QCOMPARE(caller.get("/api/me").status, 200);
    QCOMPARE(other.get("/api/me").status, 401);
    // From here on the old demo password is refused and the new one logs in.
    QVERIFY(caller.login(m_server.demoEmail(), m_server.demoPassword()).empty());
    QVERIFY(!caller.login(m_server.demoEmail(), newPassword).empty());

    // Put the demo password back for the tests that follow.
    reply = caller.post("/api/change-password",
                        boost::json::object{{"current_password", newPassword.toStdString()},
                                            {"password", m_server.demoPassword().toStdString()},
                                            {"password_confirmation", m_server.demoPassword().toStdString()}});
    QCOMPARE(reply.status, 200);
}

// After a login and a profile request, both appear in the log with method, path and status, while
// the issued token and the demo password do not.
void TestServerAuth::logHoldsNoSecrets()
{
    ApiClient client(m_server);
    QVERIFY(client.loginAsDemo());
    QCOMPARE(client.get("/api/me").status, 200);

    const QByteArray log = m_server.log();
    QVERIFY(log.contains("POST /api/login 200"));
    QVERIFY(log.contains("GET /api/me 200"));
    QVERIFY(!log.contains(QByteArray::fromStdString(client.token())));
    QVERIFY(!log.contains(m_server.demoPassword().toUtf8()));
}

// Starts a separate server with --seed-demo and only port and data besides, in a fresh folder; it
// must exit with 2 and never print LISTENING.
void TestServerAuth::seedDemoWithoutPasswordIsRefused()
{
    QTemporaryDir data;
    QProcess process;
    process.start(ServerProcess::binaryPath(),
                  {QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--data"), data.path(),
                   QStringLiteral("--seed-demo")});
    QVERIFY(process.waitForFinished(10000));
    QCOMPARE(process.exitCode(), 2);
    QVERIFY(!process.readAllStandardOutput().contains("LISTENING"));
}

LIDORA_TEST_GUILESS_MAIN(TestServerAuth)
#include "tst_server_auth.moc"
