// Configuration: which base addresses are accepted, how the file overrides the defaults, and that a
// refused address sends nothing.

#include "core/config/app_config.h"
#include "core/network/errors.h"
#include "fake_http_server.h"
#include "features/auth/data/services/auth_service.h"
#include "test_helpers.h"

#include <QTemporaryDir>
#include <QTest>

using namespace lidora;

class TestAppConfig : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void baseUrlAcceptance_data();
    void baseUrlAcceptance();
    void fileOverridesDefaults();
    void makerAddressForms();
    void refusedBaseSendsNoRequest();
    void originOfBase();
};

void TestAppConfig::baseUrlAcceptance_data()
{
    QTest::addColumn<QString>("base");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("https") << "https://erp.example.com/api" << true;
    QTest::newRow("https with port") << "https://erp.example.com:8443/api" << true;
    QTest::newRow("http loopback v4") << "http://127.0.0.1:8080/api" << true;
    QTest::newRow("http loopback 127.x") << "http://127.4.5.6/api" << true;
    QTest::newRow("http localhost") << "http://localhost:9000/api" << true;
    QTest::newRow("http ::1") << "http://[::1]:9000/api" << true;
    QTest::newRow("http remote") << "http://erp.example.com/api" << false;
    QTest::newRow("http private range") << "http://192.168.1.10/api" << false;
    QTest::newRow("http host that only starts like localhost") << "http://localhost.evil.example/api" << false;
    QTest::newRow("ftp") << "ftp://erp.example.com/api" << false;
    QTest::newRow("empty") << "" << false;
    QTest::newRow("no host") << "https:///api" << false;
}

void TestAppConfig::baseUrlAcceptance()
{
    QFETCH(QString, base);
    QFETCH(bool, accepted);
    const AppConfig config(base, QStringLiteral("quenzil.example"));
    QCOMPARE(!config.baseUrlProblem().has_value(), accepted);
    if (accepted) {
        QCOMPARE(config.endpoint(QStringLiteral("/login")).toString(), base + QStringLiteral("/login"));
    } else {
        QVERIFY_THROWS_EXCEPTION(ApiError, config.endpoint(QStringLiteral("/login")));
    }
}

void TestAppConfig::fileOverridesDefaults()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("lidora.conf"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("[api]\nbase_url=https://erp.test.example/api\n[branding]\nweb_address=https://maker.example/\n");
    file.close();
    const AppConfig config = AppConfig::loadFrom(path);
    QCOMPARE(config.apiBaseUrl(), QStringLiteral("https://erp.test.example/api"));
    QCOMPARE(config.makerWebAddress(), QStringLiteral("maker.example"));

    const AppConfig partial = AppConfig::loadFrom(dir.filePath(QStringLiteral("missing.conf")));
    QCOMPARE(partial.apiBaseUrl(), QStringLiteral(LIDORA_DEFAULT_API_BASE_URL));
}

void TestAppConfig::makerAddressForms()
{
    const AppConfig config(QStringLiteral("https://a.example/api"), QStringLiteral("quenzil.example"));
    QCOMPARE(config.makerWebAddress(), QStringLiteral("quenzil.example"));
    QCOMPARE(config.makerWebAddressUrl(), QStringLiteral("https://quenzil.example"));
}

void TestAppConfig::refusedBaseSendsNoRequest()
{
    test::FakeHttpServer server;
    QVERIFY(server.listen());
    // The fake server listens on loopback; reach it through a non-loopback spelling that must be refused.
    test::ScopedConfig config(QStringLiteral("http://erp.example.com:%1/api").arg(server.port()));
    test::TestScope scope;
    AuthService service;
    const auto error = test::runForError(service.login(QStringLiteral("a@b.co"), QStringLiteral("x")));
    QVERIFY(error);
    QVERIFY(cleanedErrorText(error).startsWith(QStringLiteral("Sunucu adresi güvenli değil")));
    QTest::qWait(50);
    QCOMPARE(server.requestCount(), 0);
}

void TestAppConfig::originOfBase()
{
    const AppConfig config(QStringLiteral("https://erp.example.com:8443/v1/api"), QStringLiteral("q.example"));
    QCOMPARE(config.origin().toString(), QStringLiteral("https://erp.example.com:8443"));
}

QTEST_GUILESS_MAIN(TestAppConfig)
#include "tst_app_config.moc"
