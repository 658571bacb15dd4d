// The network module boundary: the built data/network.so carries requests, anything else at its place
// is refused, and without a transport a request fails with a clear text instead of hanging.

#include "core/network/errors.h"
#include "core/network/http_client.h"
#include "core/network/network_transport.h"
#include "fake_http_server.h"
#include "network_module/qt_network_transport.h"
#include "test_helpers.h"
#include "test_main.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace lidora;

namespace {

// Resolves a file inside the directory named by LIDORA_TEST_DATA_DIR, where the built modules are
// placed.
QString builtDataPath(const QString &file)
{
    return QDir(qEnvironmentVariable("LIDORA_TEST_DATA_DIR")).filePath(file);
}

} // namespace

class TestNetworkModule : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void cleanup();
    void builtModuleCarriesRequests();
    void unusableModules_data();
    void unusableModules();
    void withoutTransportRequestsFailClearly();
};

// Restores the linked Qt transport after every test, so a loaded module or a null transport set by
// one test does not carry over into the next.
void TestNetworkModule::cleanup()
{
    setNetworkTransport(makeQtNetworkTransport());
}

void TestNetworkModule::builtModuleCarriesRequests()
{
    // A module that cannot be used comes back as a null pointer, which unusableModules checks for
    // each kind.
    const std::shared_ptr<NetworkTransport> module = loadNetworkModule(builtDataPath(QStringLiteral("network.so")));
    QVERIFY(module);
    setNetworkTransport(module);
    test::FakeHttpServer server;
    QVERIFY(server.listen());
    server.on("GET", QStringLiteral("/api/ping"), test::ScriptedResponse::json(200, R"({"data":"pong"})"));
    const QUrl url(server.baseUrl() + QStringLiteral("/ping"));
    const HeaderMap headers{{QStringLiteral("Authorization"), QStringLiteral("Bearer t")}};
    const HttpResponse response = test::run(HttpClient::instance().get(url, headers));
    QCOMPARE(response.statusCode, 200);
    QCOMPARE(response.body, QByteArray(R"({"data":"pong"})"));
    QCOMPARE(response.contentType, QByteArray("application/json"));
    // Shows that the header given to the client passed through the loaded module unchanged and
    // reached the server.
    QCOMPARE(server.lastRequest().header("authorization"), QByteArray("Bearer t"));
}

void TestNetworkModule::unusableModules_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("missing") << "missing";
    QTest::newRow("relative path") << "relative";
    QTest::newRow("not a library") << "garbage";
    QTest::newRow("a library without the entry point") << "app";
}

void TestNetworkModule::unusableModules()
{
    QFETCH(QString, kind);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // With no branch taken this path points at a file that does not exist in the fresh temporary
    // directory, which is the missing case.
    QString path = dir.filePath(QStringLiteral("network.so"));
    if (kind == QLatin1String("relative")) {
        path = QStringLiteral("data/network.so");
    } else if (kind == QLatin1String("garbage")) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // A file with the right name but no library content, so loading has to refuse it.
        file.write(QByteArray(4096, 'x'));
    } else if (kind == QLatin1String("app")) {
        // The program's logic module: a real library, but not the network's.
        path = builtDataPath(QStringLiteral("app.so"));
        QVERIFY(QFile::exists(path));
    }
    // Every kind must end in a null pointer rather than a transport.
    QVERIFY(!loadNetworkModule(path));
}

void TestNetworkModule::withoutTransportRequestsFailClearly()
{
    // The test program has no data/network.so beside it, so nothing takes the linked transport's place.
    QVERIFY(!QFile::exists(networkModulePath()));
    // With no transport set, the request has nothing to carry it and has to fail at once.
    setNetworkTransport(nullptr);
    QVERIFY(!networkTransport());
    test::FakeHttpServer server;
    QVERIFY(server.listen());
    try {
        test::run(HttpClient::instance().get(QUrl(server.baseUrl() + QStringLiteral("/ping")), HeaderMap()));
        QFAIL("a request without a transport did not fail");
    } catch (const NetworkError &error) {
        QCOMPARE(error.displayText(), QStringLiteral("NetworkError: ") + HttpClient::noNetworkText());
    }
    // No request reached the server, so the failure came before any connection was made.
    QCOMPARE(server.requestCount(), 0);
}

LIDORA_TEST_MAIN(TestNetworkModule)
#include "tst_network_module.moc"
