// The HTTP client against servers that misbehave on purpose: every failure is an error of the right
// kind with a clear text, reading stays bounded, and a write reaches the server at most once.

#include "core/network/api_helper.h"
#include "core/network/errors.h"
#include "core/network/http_client.h"
#include "core/state/async_provider.h"
#include "fake_http_server.h"
#include "misbehaving_server.h"
#include "test_helpers.h"
#include "test_main.h"

#include <QTest>

using namespace lidora;
using test::MisbehavingServer;
using Behaviour = MisbehavingServer::Behaviour;

Q_DECLARE_METATYPE(MisbehavingServer::Behaviour)

namespace {

QCoro::Task<HttpResponse> request(QByteArray method, QUrl url, HeaderMap headers, RequestLimits limits)
{
    if (method == "GET")
        co_return co_await HttpClient::instance().get(url, headers, limits);
    const std::optional<QByteArray> body = QByteArray(R"({"name": "Demir"})");
    co_return co_await HttpClient::instance().post(url, headers, body);
}

// Sends one request and reads its answer as a service would; returns the display text of the
// failure, or "ok" with the body.
QString outcome(const QByteArray &method, const QUrl &url, const HeaderMap &headers, RequestLimits limits)
{
    try {
        const HttpResponse response = test::run(request(method, url, headers, limits));
        static_cast<void>(ApiHelper::handleResponse(response, QStringLiteral("İşlem yapılamadı.")));
        return QStringLiteral("ok");
    } catch (const LidoraError &error) {
        return error.displayText();
    }
}

} // namespace

class TestHttpClient : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void misbehavingServers_data();
    void misbehavingServers();
    void longAnswersArriveWhole_data();
    void longAnswersArriveWhole();
    void redirectToAnotherOrigin_data();
    void redirectToAnotherOrigin();
    void deadlineBoundsTheWholeRequest();
    void writesCarryAFreshIdempotencyKey();
    void refusedSessionIsReportedOnceAndNotRetried();

private:
    std::unique_ptr<test::TestScope> m_scope;
};

void TestHttpClient::init()
{
    m_scope = std::make_unique<test::TestScope>();
}

void TestHttpClient::cleanup()
{
    HttpClient::instance().setSessionRejectedHandler({});
    m_scope.reset();
}

void TestHttpClient::misbehavingServers_data()
{
    QTest::addColumn<Behaviour>("behaviour");
    QTest::addColumn<QByteArray>("method");
    QTest::addColumn<QString>("expected"); // the display text, or a prefix ending in ": "
    QTest::addColumn<int>("requests");     // what the server received; -1 = not checked

    const QString tooLarge = QStringLiteral("Exception: ") + HttpClient::tooLargeText();
    const QString dropped = QStringLiteral("NetworkError: ") + HttpClient::droppedWriteText();
    QTest::newRow("answer") << Behaviour::Answer << QByteArray("GET") << "ok" << 1;
    QTest::newRow("reset before the answer, read") << Behaviour::ResetBeforeAnswer << QByteArray("GET") << "NetworkError: " << -1;
    QTest::newRow("reset before the answer, write: sent once") << Behaviour::ResetBeforeAnswer << QByteArray("POST") << dropped << 1;
    QTest::newRow("reset mid-body") << Behaviour::ResetMidBody << QByteArray("GET") << "NetworkError: " << -1;
    QTest::newRow("never answers") << Behaviour::NeverAnswer << QByteArray("GET")
                                   << QStringLiteral("NetworkError: ") + HttpClient::noAnswerText() << 1;
    QTest::newRow("trickles within the inactivity limit") << Behaviour::Trickle << QByteArray("GET") << "ok" << 1;
    QTest::newRow("endless body") << Behaviour::EndlessBody << QByteArray("GET") << tooLarge << 1;
    QTest::newRow("100 MB declared") << Behaviour::HugeDeclaredBody << QByteArray("GET") << tooLarge << 1;
    QTest::newRow("compression bomb") << Behaviour::CompressionBomb << QByteArray("GET") << "fails" << 1;
    QTest::newRow("invalid UTF-8") << Behaviour::InvalidUtf8 << QByteArray("GET") << "FormatException: " << 1;
}

void TestHttpClient::misbehavingServers()
{
    QFETCH(Behaviour, behaviour);
    QFETCH(QByteArray, method);
    QFETCH(QString, expected);
    QFETCH(int, requests);
    MisbehavingServer server(behaviour);
    QVERIFY(server.listen());
    RequestLimits limits;
    limits.maxBodyBytes = 1024 * 1024;
    limits.inactivity = std::chrono::milliseconds(400);
    // The endless body tests the size limit. The server runs on this thread, and on a busy machine the
    // client can see no byte for 400 ms before the megabyte is in, which this row is not about.
    if (behaviour == Behaviour::EndlessBody)
        limits.inactivity = std::chrono::milliseconds(10000);
    const QString text = outcome(method, QUrl(server.origin() + QStringLiteral("/api/caris")), HeaderMap(), limits);
    if (expected == QLatin1String("fails"))
        QVERIFY2(text != QLatin1String("ok"), qPrintable(text));
    else if (expected.endsWith(QLatin1String(": ")))
        QVERIFY2(text.startsWith(expected) && text != QStringLiteral("NetworkError: ") + HttpClient::droppedWriteText(), qPrintable(text));
    else
        QCOMPARE(text, expected);
    if (requests >= 0) {
        QTest::qWait(100); // a second copy would arrive by now
        QCOMPARE(server.requestCount(), requests);
    }
}

// The window's thread copies an answer out a slice at a time; whatever the slices, every byte arrives
// once and in order, and the size limit still holds.
void TestHttpClient::longAnswersArriveWhole_data()
{
    QTest::addColumn<qint64>("size");
    QTest::addColumn<qint64>("limit");
    constexpr qint64 mib = 1024 * 1024;
    QTest::newRow("just under a slice") << mib - 1 << 8 * mib;
    QTest::newRow("one slice") << mib << 8 * mib;
    QTest::newRow("one byte past a slice") << mib + 1 << 8 * mib;
    QTest::newRow("several slices") << 5 * mib + 17 << 8 * mib;
    QTest::newRow("its buffer made ready on the pool") << 9 * mib + 5 << 16 * mib;
    QTest::newRow("at the limit") << 3 * mib << 3 * mib;
    QTest::newRow("one byte over the limit") << 3 * mib + 1 << 3 * mib;
}

void TestHttpClient::longAnswersArriveWhole()
{
    QFETCH(qint64, size);
    QFETCH(qint64, limit);
    QByteArray body(size, Qt::Uninitialized);
    for (qint64 i = 0; i < size; ++i)
        body[i] = char('a' + (i * 7 + i / 4093) % 26); // no run repeats at a slice's length
    test::FakeHttpServer server;
    QVERIFY(server.listen());
    server.enqueue({200, body, "application/octet-stream", false});
    RequestLimits limits;
    limits.maxBodyBytes = limit;
    limits.inactivity = std::chrono::milliseconds(10000);
    const QUrl url(server.baseUrl() + QStringLiteral("/stocks"));
    if (size > limit) {
        try {
            test::run(HttpClient::instance().get(url, HeaderMap(), limits));
            QFAIL("an answer over the limit was accepted");
        } catch (const LidoraError &error) {
            QCOMPARE(error.displayText(), QStringLiteral("Exception: ") + HttpClient::tooLargeText());
        }
        return;
    }
    const HttpResponse response = test::run(HttpClient::instance().get(url, HeaderMap(), limits));
    QCOMPARE(response.statusCode, 200);
    QCOMPARE(response.body.size(), size);
    QVERIFY(response.body == body);
}

// The session's token never reaches another origin: a redirect there is followed only for a request
// without credentials that allows it (pictures).
void TestHttpClient::redirectToAnotherOrigin_data()
{
    QTest::addColumn<bool>("carriesSession");
    QTest::addColumn<bool>("crossOriginAllowed");
    QTest::addColumn<bool>("followed");
    QTest::newRow("session") << true << false << false;
    QTest::newRow("session, cross-origin asked for") << true << true << false;
    QTest::newRow("no session") << false << false << false;
    QTest::newRow("no session, cross-origin asked for") << false << true << true;
}

void TestHttpClient::redirectToAnotherOrigin()
{
    QFETCH(bool, carriesSession);
    QFETCH(bool, crossOriginAllowed);
    QFETCH(bool, followed);
    MisbehavingServer elsewhere(Behaviour::Answer);
    QVERIFY(elsewhere.listen());
    MisbehavingServer server(Behaviour::Redirect);
    QVERIFY(server.listen());
    // "localhost" is another origin than "127.0.0.1", although the same machine.
    server.setRedirectTarget(elsewhere.origin().replace(QStringLiteral("127.0.0.1"), QStringLiteral("localhost")) + QStringLiteral("/steal"));
    HeaderMap headers;
    if (carriesSession)
        headers.insert(QStringLiteral("Authorization"), QStringLiteral("Bearer secret-token"));
    RequestLimits limits;
    limits.crossOriginRedirects = crossOriginAllowed;
    const QString text = outcome("GET", QUrl(server.origin() + QStringLiteral("/api/me")), headers, limits);
    if (followed) {
        QCOMPARE(text, QStringLiteral("ok"));
        QCOMPARE(elsewhere.requestCount(), 1);
    } else {
        QVERIFY2(text.startsWith(QStringLiteral("NetworkError: ")), qPrintable(text));
        QCOMPARE(elsewhere.requestCount(), 0);
    }
}

// A server that keeps sending a byte now and then never trips the inactivity limit; the deadline
// bounds the whole request.
void TestHttpClient::deadlineBoundsTheWholeRequest()
{
    MisbehavingServer server(Behaviour::Trickle);
    QVERIFY(server.listen());
    RequestLimits limits;
    limits.inactivity = std::chrono::milliseconds(2000);
    limits.deadline = std::chrono::milliseconds(150);
    const QString text = outcome("GET", QUrl(server.origin() + QStringLiteral("/api/caris")), HeaderMap(), limits);
    QCOMPARE(text, QStringLiteral("NetworkError: ") + HttpClient::noAnswerText());
}

void TestHttpClient::writesCarryAFreshIdempotencyKey()
{
    MisbehavingServer server(Behaviour::Answer);
    QVERIFY(server.listen());
    const QUrl url(server.origin() + QStringLiteral("/api/caris"));
    auto keyOf = [](const QByteArray &head) {
        for (const QByteArray &line : head.split('\n')) {
            if (line.toLower().startsWith("idempotency-key:"))
                return line.mid(16).trimmed();
        }
        return QByteArray();
    };
    QCOMPARE(outcome("GET", url, HeaderMap(), RequestLimits{}), QStringLiteral("ok"));
    QVERIFY(keyOf(server.lastRequestHead()).isEmpty());
    QCOMPARE(outcome("POST", url, HeaderMap(), RequestLimits{}), QStringLiteral("ok"));
    const QByteArray first = keyOf(server.lastRequestHead());
    QCOMPARE(first.size(), 36);
    QCOMPARE(outcome("POST", url, HeaderMap(), RequestLimits{}), QStringLiteral("ok"));
    const QByteArray second = keyOf(server.lastRequestHead());
    QCOMPARE(second.size(), 36);
    QVERIFY(first != second);
}

void TestHttpClient::refusedSessionIsReportedOnceAndNotRetried()
{
    MisbehavingServer server(Behaviour::Unauthorized);
    QVERIFY(server.listen());
    int reported = 0;
    HttpClient::instance().setSessionRejectedHandler([&](const HttpResponse &response) {
        ++reported;
        QCOMPARE(response.statusCode, 401);
    });
    const QUrl url(server.origin() + QStringLiteral("/api/work-orders"));

    // Without a session a 401 is an ordinary refusal (a wrong password, say).
    QCOMPARE(outcome("GET", url, HeaderMap(), RequestLimits{}), QStringLiteral("Exception: Unauthenticated."));
    QTest::qWait(20);
    QCOMPARE(reported, 0);

    // With the session: the same text, reported once, and a container does not retry it.
    HeaderMap headers;
    headers.insert(QStringLiteral("Authorization"), QStringLiteral("Bearer expired"));
    AsyncProvider<int> provider([url, headers]() -> QCoro::Task<int> {
        const RequestLimits limits;
        const HttpResponse response = co_await HttpClient::instance().get(url, headers, limits);
        static_cast<void>(ApiHelper::handleResponse(response, QStringLiteral("İş emirleri alınamadı.")));
        co_return 1;
    });
    provider.value();
    QVERIFY(test::waitUntil([&] { return provider.peek().hasError(); }));
    QTest::qWait(50);
    QVERIFY(isSessionEnded(provider.peek().error()));
    QCOMPARE(errorDisplayText(provider.peek().error()), QStringLiteral("Exception: Unauthenticated."));
    QCOMPARE(server.requestCount(), 2);
    QCOMPARE(reported, 1);
}

LIDORA_TEST_MAIN(TestHttpClient)
#include "tst_http_client.moc"
