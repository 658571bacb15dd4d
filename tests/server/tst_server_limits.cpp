// How the server holds up against clients that misuse connections: bodies larger than allowed
// (announced or chunked), requests sent halfway and left open, many connections from one
// address, loose Authorization headers, password guessing and old tokens. The same cases run
// over HTTPS when LIDORA_TEST_SERVER_TLS is set (the test tst_server_limits_tls).
#include "api_client.h"
#include "server_process.h"
#include "test_main.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <boost/json/object.hpp>
#include <boost/json/serialize.hpp>

#include <memory>
#include <vector>

using namespace lidora::test;

namespace {

// Body size the client tries to push, 200 MiB. It is used both as the announced Content-Length and
// as the total for chunked sends.
constexpr std::size_t hugeBody = 200u * 1024 * 1024;
// The server has to stop taking bytes before the client has pushed 64 MiB. Staying under this
// shows the body was refused without being read to its end.
constexpr std::size_t readAtMost = 64u * 1024 * 1024;
// Exact text the server must put in a 429 login answer.
const std::string tooMany = "Çok fazla deneme yapıldı. Lütfen daha sonra tekrar deneyin.";

std::string request(const std::string &method, const std::string &path, const std::string &headers,
                    const std::string &body = {})
{
    return method + " " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\n" + headers
           + (body.empty() ? std::string() : "Content-Length: " + std::to_string(body.size()) + "\r\n") + "\r\n"
           + body;
}

// Certificate and key of the HTTPS runs (made once per run with the openssl program).
QString tlsCertificate;
// Both paths are filled in initTestCase on HTTPS runs only; otherwise they stay empty and setTls
// is never called.
QString tlsKey;

bool overTls()
{
    // Only whether the variable is set counts; its value is not read.
    return qEnvironmentVariableIsSet("LIDORA_TEST_SERVER_TLS");
}

void useTlsIfAsked(ServerProcess &server)
{
    // Every test that starts its own server calls this before start(), so that server uses the
    // same transport as m_server.
    if (overTls())
        server.setTls(tlsCertificate, tlsKey);
}

// POST /api/login from the given loopback address; the raw answer.
std::string rawLogin(const ServerProcess &server, const std::string &source, const QString &email,
                     const QString &password)
{
    // The source address is chosen per call, so the server's per-address counters see a distinct
    // client for each address.
    RawConnection connection(server.port(), source);
    const std::string body = boost::json::serialize(
        boost::json::object{{"email", email.toStdString()}, {"password", password.toStdString()}});
    // Connection: close asks the server to end the connection after answering, so each login
    // attempt stands alone.
    connection.send(request("POST", "/api/login", "Content-Type: application/json\r\nConnection: close\r\n", body));
    return connection.readAnswer();
}

} // namespace

// Tests that need no special limits use m_server with its default options. Tests that need tight
// deadlines, locks or bounds start their own ServerProcess, so those settings and counters never
// reach the shared server.
class TestServerLimits : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void oversizedBodiesAreNotRead_data();
    void oversizedBodiesAreNotRead();
    void authorizationIsTakenExactly_data();
    void authorizationIsTakenExactly();
    void logoutWithAlteredTokenKeepsTheSession();
    void idleHalfRequestsDoNotStarveOthers();
    void trickledHeadsAndBodiesAreCutOff_data();
    void trickledHeadsAndBodiesAreCutOff();
    void connectionsPerAddressAreBounded();
    void loginFailuresLockTheEmail();
    void loginFailuresLockTheAddressWithGrowingDelay();
    void tokensExpireWhenIdleOrOld();

private:
    // Holds the generated certificate and key for as long as the fixture exists.
    QTemporaryDir m_certificates;
    ServerProcess m_server;
    std::string m_token;
};

void TestServerLimits::initTestCase()
{
    // TLS is switched on for RawConnection as a whole, before any connection is opened.
    RawConnection::setTls(overTls());
    if (overTls()) {
        QVERIFY(m_certificates.isValid());
        tlsCertificate = m_certificates.filePath(QStringLiteral("server.pem"));
        tlsKey = m_certificates.filePath(QStringLiteral("server.key"));
        QProcess openssl;
        // Makes a self-signed P-256 certificate for 127.0.0.1. With -nodes the key has no
        // passphrase, so the server can load it without a prompt.
        openssl.start(QStringLiteral("openssl"),
                      {"req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes",
                       "-keyout", tlsKey, "-out", tlsCertificate, "-days", "2", "-subj", "/CN=127.0.0.1"});
        // Waits up to 30 s; on failure, openssl's error output becomes the test message.
        QVERIFY2(openssl.waitForFinished(30000) && openssl.exitCode() == 0, openssl.readAllStandardError().constData());
        useTlsIfAsked(m_server);
    }
    QVERIFY2(m_server.start(), qPrintable(m_server.errorString()));
    ApiClient client(m_server);
    QVERIFY(client.loginAsDemo());
    // Several tests reuse this token in hand-written requests.
    m_token = client.token();
}

void TestServerLimits::oversizedBodiesAreNotRead_data()
{
    QTest::addColumn<QByteArray>("path");
    QTest::addColumn<bool>("withToken");
    QTest::addColumn<bool>("chunked");
    QTest::addColumn<QByteArray>("contentType");
    QTest::addColumn<int>("status");

    QTest::newRow("login, chunked") << QByteArray("/api/login") << false << true
                                    << QByteArray("application/json") << 413;
    QTest::newRow("login, announced length") << QByteArray("/api/login") << false << false
                                             << QByteArray("application/json") << 413;
    // Without a token a protected path is expected to answer 401 rather than 413. The login path
    // needs no token, so the size limit answers there.
    QTest::newRow("accounts without token, chunked") << QByteArray("/api/caris") << false << true
                                                     << QByteArray("application/json") << 401;
    QTest::newRow("accounts without token, announced length") << QByteArray("/api/caris") << false << false
                                                              << QByteArray("application/json") << 401;
    QTest::newRow("accounts with token, chunked") << QByteArray("/api/caris") << true << true
                                                  << QByteArray("application/json") << 413;
    QTest::newRow("photo with token, chunked") << QByteArray("/api/stocks/1/photo") << true << true
                                               << QByteArray("multipart/form-data; boundary=b") << 413;
    QTest::newRow("photo with token, announced length") << QByteArray("/api/stocks/1/photo") << true << false
                                                        << QByteArray("multipart/form-data; boundary=b") << 413;
}

void TestServerLimits::oversizedBodiesAreNotRead()
{
    QFETCH(QByteArray, path);
    QFETCH(bool, withToken);
    QFETCH(bool, chunked);
    QFETCH(QByteArray, contentType);
    QFETCH(int, status);

    RawConnection connection(m_server.port());
    QVERIFY(connection.isConnected());
    std::string headers = "Content-Type: " + contentType.toStdString() + "\r\n";
    if (withToken)
        headers += "Authorization: Bearer " + m_token + "\r\n";
    // A body is either announced in full up front or streamed with no total, so both the
    // announced-length check and the count while reading are exercised.
    headers += chunked ? std::string("Transfer-Encoding: chunked\r\n")
                       : "Content-Length: " + std::to_string(hugeBody) + "\r\n";
    QVERIFY(connection.send(request("POST", path.toStdString(), headers)));

    // 64 KiB chunks of "a" (chunked framing included), or plain bytes.
    const std::string payload(64 * 1024, 'a');
    // The chunk size line is hexadecimal: 0x10000 is 65536, which matches the 64 KiB payload.
    const std::string piece = chunked ? "10000\r\n" + payload + "\r\n" : payload;
    // The returned count is how many bytes went out before hugeBody was reached or the server
    // stopped taking more.
    const std::size_t sent = connection.sendRepeated(piece, hugeBody);
    QVERIFY2(sent < readAtMost, qPrintable(QStringLiteral("%1 bytes taken").arg(sent)));
    const std::string answer = connection.readAll(5000);
    QCOMPARE(statusOfRaw(answer), status);
    // The refusal has to carry a JSON error that includes a "message" field.
    QVERIFY(answer.find("\"message\"") != std::string::npos);

    ApiClient client(m_server);
    client.setToken(m_token);
    // The shared token still works afterwards, so the oversized request did not end the session or
    // the server.
    QCOMPARE(client.get("/api/me").status, 200);
}

void TestServerLimits::authorizationIsTakenExactly_data()
{
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<int>("form"); // the token as it is (0), in capitals (1), percent-encoded (2)
    QTest::addColumn<QByteArray>("after");
    QTest::addColumn<int>("status");

    QTest::newRow("exact") << QByteArray("Bearer ") << 0 << QByteArray() << 200;
    // Giving the length 8 keeps the embedded NUL and the bytes after it, which a plain C-string
    // constructor would drop.
    QTest::newRow("NUL and more after the token") << QByteArray("Bearer ") << 0 << QByteArray("\0garbage", 8) << 401;
    QTest::newRow("encoded NUL after the token") << QByteArray("Bearer ") << 0 << QByteArray("%00garbage") << 401;
    QTest::newRow("encoded blank after the token") << QByteArray("Bearer ") << 0 << QByteArray("%20") << 401;
    QTest::newRow("encoded line feed after the token") << QByteArray("Bearer ") << 0 << QByteArray("%0a") << 401;
    QTest::newRow("blank after the token") << QByteArray("Bearer ") << 0 << QByteArray(" ") << 401;
    QTest::newRow("tab after the token") << QByteArray("Bearer ") << 0 << QByteArray("\t") << 401;
    // The token follows two blanks, so it is not an exact "Bearer " plus token.
    QTest::newRow("two blanks after the scheme") << QByteArray("Bearer  ") << 0 << QByteArray() << 401;
    QTest::newRow("scheme in small letters") << QByteArray("bearer ") << 0 << QByteArray() << 401;
    QTest::newRow("token in capitals") << QByteArray("Bearer ") << 1 << QByteArray() << 401;
    QTest::newRow("percent-encoded token") << QByteArray("Bearer ") << 2 << QByteArray() << 401;
}

void TestServerLimits::authorizationIsTakenExactly()
{
    QFETCH(QByteArray, before);
    QFETCH(int, form);
    QFETCH(QByteArray, after);
    QFETCH(int, status);

    QByteArray token = QByteArray::fromStdString(m_token);
    if (form == 1) {
        token = token.toUpper();
    } else if (form == 2) {
        QByteArray encoded;
        // Each byte becomes % followed by its hexadecimal value; for example 'a' (0x61) becomes
        // "%61".
        for (const char c : token)
            encoded += '%' + QByteArray::number(static_cast<unsigned char>(c), 16);
        token = encoded;
    }
    const QByteArray value = before + token + after;

    RawConnection connection(m_server.port());
    QVERIFY(connection.send(request("GET", "/api/me", "Authorization: " + value.toStdString() + "\r\n")));
    QCOMPARE(statusOfRaw(connection.readAnswer()), status);
}

void TestServerLimits::logoutWithAlteredTokenKeepsTheSession()
{
    ApiClient client(m_server);
    QVERIFY(client.loginAsDemo());
    // Three altered forms of a valid token: an encoded NUL, a real NUL byte and a trailing blank.
    for (const std::string &suffix : {std::string("%00"), std::string("\0", 1), std::string(" ")}) {
        RawConnection connection(m_server.port());
        QVERIFY(connection.send(request("POST", "/api/logout",
                                        "Authorization: Bearer " + client.token() + suffix + "\r\n"
                                            + "Content-Length: 0\r\n")));
        // Each altered logout must be refused. The following /api/me then shows the session was
        // not ended by any of them.
        QCOMPARE(statusOfRaw(connection.readAnswer()), 401);
    }
    QCOMPARE(client.get("/api/me").status, 200);
}

void TestServerLimits::idleHalfRequestsDoNotStarveOthers()
{
    // Long deadlines, so that nothing but enough workers can keep the server answering.
    ServerProcess server;
    useTlsIfAsked(server);
    // All three deadlines are 60 s, far longer than the test runs, so none of them can free a
    // worker in time.
    QVERIFY2(server.start({QStringLiteral("--header-timeout"), QStringLiteral("60"), QStringLiteral("--body-idle"),
                           QStringLiteral("60"), QStringLiteral("--body-timeout"), QStringLiteral("60")}),
             qPrintable(server.errorString()));
    ApiClient client(server);
    QVERIFY(client.loginAsDemo());

    // 64 connections from 64 addresses: half send half a head, half a head and half a body.
    std::vector<std::unique_ptr<RawConnection>> idle;
    for (int i = 0; i < 64; ++i) {
        auto connection = std::make_unique<RawConnection>(server.port(), "127.0.1." + std::to_string(i + 1));
        QVERIFY(connection->isConnected());
        // Even i leave the head cut off inside a header name. Odd i send a full head announcing
        // 100 bytes but only 13 bytes of body.
        const std::string half = i % 2 == 0
                                     ? std::string("POST /api/caris HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Le")
                                     : request("POST", "/api/caris",
                                               "Authorization: Bearer " + client.token()
                                                   + "\r\nContent-Type: application/json\r\nContent-Length: 100\r\n")
                                           + "{\"cari_code\":";
        QVERIFY(connection->send(half));
        idle.push_back(std::move(connection));
    }

    QElapsedTimer timer;
    timer.start();
    QCOMPARE(client.get("/api/me").status, 200);
    QCOMPARE(client.get("/api/caris").status, 200);
    // The elapsed time is only logged, not checked.
    qInfo("two requests answered in %lld ms with 64 idle connections open", timer.elapsed());
    // They were answered while every idle connection was still held open: no worker had to be
    // freed by a deadline first.
    for (auto &connection : idle)
        QVERIFY(!connection->closedByServer(0));
}

void TestServerLimits::trickledHeadsAndBodiesAreCutOff_data()
{
    QTest::addColumn<bool>("inBody");
    QTest::newRow("head") << false;
    QTest::newRow("body") << true;
}

void TestServerLimits::trickledHeadsAndBodiesAreCutOff()
{
    QFETCH(bool, inBody);
    ServerProcess server;
    useTlsIfAsked(server);
    // Head and body deadlines are 2 s each.
    QVERIFY2(server.start({QStringLiteral("--header-timeout"), QStringLiteral("2"), QStringLiteral("--body-timeout"),
                           QStringLiteral("2")}),
             qPrintable(server.errorString()));
    ApiClient client(server);
    QVERIFY(client.loginAsDemo());

    RawConnection connection(server.port());
    // Without inBody the head is never finished: each "X" just lengthens the last header line.
    std::string start = "POST /api/caris HTTP/1.1\r\nHost: 127.0.0.1\r\n";
    if (inBody)
        start += "Authorization: Bearer " + client.token()
                 + "\r\nContent-Type: application/json\r\nContent-Length: 1000\r\n\r\n";
    QVERIFY(connection.send(start));
    // One byte every 200 ms keeps every single read short; only a deadline for the whole head
    // or body ends it. Give up after 8 s.
    bool closed = false;
    // 40 rounds of about 200 ms is roughly 8 s, four times the 2 s deadline.
    for (int i = 0; i < 40 && !closed; ++i) {
        // A send that fails counts as a close by the server.
        if (!connection.send(inBody ? " " : "X"))
            closed = true;
        else
            closed = connection.closedByServer(200);
    }
    QVERIFY(closed);
    // The server still answers other clients after cutting the slow one off.
    QCOMPARE(client.get("/api/me").status, 200);
}

void TestServerLimits::connectionsPerAddressAreBounded()
{
    ServerProcess server;
    useTlsIfAsked(server);
    QVERIFY2(server.start({QStringLiteral("--connections-per-address"), QStringLiteral("4")}),
             qPrintable(server.errorString()));
    std::vector<std::unique_ptr<RawConnection>> held;
    for (int i = 0; i < 4; ++i) {
        held.push_back(std::make_unique<RawConnection>(server.port(), "127.0.2.1"));
        // A request line with no end of head keeps each of the four connections open and counted
        // against the address.
        QVERIFY(held.back()->send("GET /api/me HTTP/1.1\r\n"));
    }
    // Gives the server time to accept all four before the fifth one arrives.
    QTest::qWait(200);

    RawConnection extra(server.port(), "127.0.2.1");
    const std::string refused = extra.readAll(3000);
    // The fifth connection from the same address gets 503 without having sent anything.
    QCOMPARE(statusOfRaw(refused), 503);

    RawConnection other(server.port(), "127.0.2.2");
    QVERIFY(other.send(request("GET", "/api/me", "Connection: close\r\n")));
    // Another address is not affected; 401 (no token) shows the request reached normal handling.
    QCOMPARE(statusOfRaw(other.readAnswer()), 401);

    // A freed place can be used again.
    held.clear();
    QTest::qWait(200);
    RawConnection again(server.port(), "127.0.2.1");
    QVERIFY(again.send(request("GET", "/api/me", "Connection: close\r\n")));
    QCOMPARE(statusOfRaw(again.readAnswer()), 401);
}

void TestServerLimits::loginFailuresLockTheEmail()
{
    ServerProcess server;
    useTlsIfAsked(server);
    QVERIFY2(server.start({QStringLiteral("--login-lock"), QStringLiteral("2")}), qPrintable(server.errorString()));
    const QString wrong = QStringLiteral("yanlis-sifre");
    // Five failures for one e-mail, each from another address.
    for (int i = 0; i < 5; ++i)
        QCOMPARE(statusOfRaw(rawLogin(server, "127.0.3." + std::to_string(i + 1), server.demoEmail(), wrong)), 422);

    // Even the right password is refused now, from a fresh address.
    const std::string locked = rawLogin(server, "127.0.3.10", server.demoEmail(), server.demoPassword());
    QCOMPARE(statusOfRaw(locked), 429);
    QVERIFY(locked.find(tooMany) != std::string::npos);
    // A locked answer must name a Retry-After header.
    QVERIFY(locked.find("Retry-After") != std::string::npos);
    // Another e-mail from a fresh address is not locked.
    QCOMPARE(statusOfRaw(rawLogin(server, "127.0.3.11", QStringLiteral("kimse@orvessa.com.tr"), wrong)), 422);

    QTest::qWait(2500);
    // After 2.5 s the lock from --login-lock 2 is over and the right password works again.
    QCOMPARE(statusOfRaw(rawLogin(server, "127.0.3.12", server.demoEmail(), server.demoPassword())), 200);
}

void TestServerLimits::loginFailuresLockTheAddressWithGrowingDelay()
{
    ServerProcess server;
    useTlsIfAsked(server);
    QVERIFY2(server.start({QStringLiteral("--login-lock"), QStringLiteral("2")}), qPrintable(server.errorString()));
    const QString wrong = QStringLiteral("yanlis-sifre");
    // Five failures from one address, each for another e-mail.
    for (int i = 0; i < 5; ++i) {
        const QString email = QStringLiteral("kisi%1@orvessa.com.tr").arg(i);
        // Each attempt uses another e-mail, so only the count for the address grows.
        QCOMPARE(statusOfRaw(rawLogin(server, "127.0.4.1", email, wrong)), 422);
    }
    QCOMPARE(statusOfRaw(rawLogin(server, "127.0.4.1", server.demoEmail(), server.demoPassword())), 429);
    // The address is locked even for the right password, while another address logs in with it.
    QCOMPARE(statusOfRaw(rawLogin(server, "127.0.4.2", server.demoEmail(), server.demoPassword())), 200);

    // After the first lock, one more failure locks for twice as long.
    QTest::qWait(2500);
    // The first lock has passed; this sixth failure locks the address again.
    QCOMPARE(statusOfRaw(rawLogin(server, "127.0.4.1", QStringLiteral("kisi9@orvessa.com.tr"), wrong)), 422);
    QTest::qWait(2500);
    // Still locked 2.5 s after that failure, so this lock lasts longer than the first one, which
    // ended within 2.5 s.
    QCOMPARE(statusOfRaw(rawLogin(server, "127.0.4.1", server.demoEmail(), server.demoPassword())), 429);
    QTest::qWait(2000);
    // Free again about 4.5 s after the failure, which matches a lock of twice 2 s.
    QCOMPARE(statusOfRaw(rawLogin(server, "127.0.4.1", server.demoEmail(), server.demoPassword())), 200);
}

void TestServerLimits::tokensExpireWhenIdleOrOld()
{
    ServerProcess server;
    useTlsIfAsked(server);
    // Tokens expire after 2 s without use or 5 s after login.
    QVERIFY2(server.start({QStringLiteral("--token-idle"), QStringLiteral("2"), QStringLiteral("--token-max-age"),
                           QStringLiteral("5")}),
             qPrintable(server.errorString()));

    // Unused for longer than the idle limit.
    ApiClient idle(server);
    QVERIFY(idle.loginAsDemo());
    QCOMPARE(idle.get("/api/me").status, 200);
    // 3.2 s without use is more than the 2 s idle limit.
    QTest::qWait(3200);
    const ApiReply refused = idle.get("/api/me");
    QCOMPARE(refused.status, 401);
    QCOMPARE(refused.message(), QStringLiteral("Oturumunuz geçersiz veya sona ermiş. Lütfen yeniden giriş yapın."));

    // Used every second, but older than the age limit.
    ApiClient busy(server);
    QVERIFY(busy.loginAsDemo());
    QElapsedTimer age;
    age.start();
    int status = 200;
    // Polling every second stays under the 2 s idle limit, so only the age limit can end the loop.
    // It gives up after 9 s.
    while (status == 200 && age.elapsed() < 9000) {
        QTest::qWait(1000);
        status = busy.get("/api/me").status;
    }
    QCOMPARE(status, 401);
    // At least 4 s must have passed, so the refusal did not come from the idle limit, which would
    // have acted near the first poll.
    QVERIFY(age.elapsed() >= 4000);
}

LIDORA_TEST_GUILESS_MAIN(TestServerLimits)
#include "tst_server_limits.moc"
