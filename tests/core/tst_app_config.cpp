// Configuration: which base addresses are accepted, how the file overrides the defaults, and that a
// refused address sends nothing.

#include "core/config/app_config.h"
#include "core/network/errors.h"
#include "fake_http_server.h"
#include "features/auth/data/services/auth_service.h"
#include "test_helpers.h"
#include "test_main.h"

#include <QDir>
#include <QFileInfo>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

using namespace lidora;

// Each slot that has a matching _data slot runs once per row added there, with the row's values
// read back through QFETCH.
class TestAppConfig : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void baseUrlAcceptance_data();
    void baseUrlAcceptance();
    void fileOverridesDefaults();
    void userFileIsReadFirst();
    void caFileAsWritten_data();
    void caFileAsWritten();
    void firmAndOverdueDays_data();
    void firmAndOverdueDays();
    void makerAddressForms();
    void refusedBaseSendsNoRequest();
    void originOfBase();
};

// The rows expect https to be accepted with any host and port, but plain http only for a loopback
// host: localhost, any 127.x.y.z address, ::1, or an IPv4 loopback written inside IPv6. Other
// schemes, an empty base and a base with no host are refused.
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
    QTest::newRow("http IPv4 loopback in IPv6") << "http://[::ffff:127.0.0.1]/api" << true;
    // An IPv4 address written inside IPv6 counts as loopback only if the IPv4 part is loopback; a
    // private range stays refused.
    QTest::newRow("http private IPv4 in IPv6") << "http://[::ffff:10.0.0.1]/api" << false;
    QTest::newRow("http ::2") << "http://[::2]/api" << false;
    // The host starts with what looks like a loopback address but is a longer name, so the whole
    // host must be judged, not its first labels.
    QTest::newRow("http 127 as a name's first label") << "http://127.0.0.1.evil.example/api" << false;
    QTest::newRow("http 128.0.0.1") << "http://128.0.0.1/api" << false;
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
    // The second argument is the maker's web address; only the base is under test here.
    const AppConfig config(base, QStringLiteral("quenzil.example"));
    // baseUrlProblem holds a value exactly when the base is refused, so its absence must match the
    // row's verdict.
    QCOMPARE(!config.baseUrlProblem().has_value(), accepted);
    if (accepted) {
        // An accepted base is joined to the path by plain appending: a base ending in /api plus
        // /login gives a path ending /api/login, with no slash added or dropped.
        QCOMPARE(config.endpoint(QStringLiteral("/login")).toString(), base + QStringLiteral("/login"));
    } else {
        // A refused base makes endpoint throw ApiError instead of returning a URL, so no request
        // can be built from it.
        QVERIFY_THROWS_EXCEPTION(ApiError, config.endpoint(QStringLiteral("/login")));
    }
}

// The user's own file is found in the system's place for it (Windows: %APPDATA%\lidora\lidora.conf)
// and read as UTF-8 whatever the line endings: a file saved by a Windows editor has CRLF.
void TestAppConfig::userFileIsReadFirst()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
#ifdef Q_OS_WIN
    // Windows takes the folder from APPDATA in native separators; other systems use
    // XDG_CONFIG_HOME, encoded as a file name.
    const char *variable = "APPDATA";
    const QByteArray value = QDir::toNativeSeparators(dir.path()).toLocal8Bit();
#else
    const char *variable = "XDG_CONFIG_HOME";
    const QByteArray value = QFile::encodeName(dir.path());
#endif
    // Both the old value and whether it was set are kept, because an unset variable and an empty
    // one differ and the guard must bring back the exact earlier state.
    const QByteArray saved = qgetenv(variable);
    const bool wasSet = qEnvironmentVariableIsSet(variable);
    qputenv(variable, value);
    // The guard runs on every exit, including the early return of a failed QVERIFY, so later tests
    // never see the temporary folder.
    const auto restore = qScopeGuard([&] {
        if (wasSet)
            qputenv(variable, saved);
        else
            qunsetenv(variable);
    });

    // absoluteFilePath on both sides evens out separators and relative parts before the two paths
    // are compared.
    const QString expected = dir.filePath(QStringLiteral("lidora/lidora.conf"));
    QCOMPARE(QFileInfo(AppConfig::userConfigFile()).absoluteFilePath(), QFileInfo(expected).absoluteFilePath());
    // The lidora folder must exist before the file can be opened for writing.
    QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("lidora")));
    QFile file(expected);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // CRLF line ends and multi-byte UTF-8 letters check that no value keeps a trailing carriage
    // return and that the name is not read as Latin-1.
    file.write("[api]\r\nbase_url=https://erp.user.example/api\r\n[firm]\r\n"
               "name=\xc3\x96rnek Tekstil A.\xc5\x9e.\r\n");
    file.close();
    // load() takes no path, so the file can only be found through the overridden environment
    // variable.
    const AppConfig config = AppConfig::load();
    QCOMPARE(config.apiBaseUrl(), QStringLiteral("https://erp.user.example/api"));
    QCOMPARE(config.firmName(), QStringLiteral("Örnek Tekstil A.Ş."));
}

// A certificate file's path as a Windows user writes it, with backslashes, unquoted or quoted with
// doubled backslashes; a relative one is taken from the configuration file's folder.
void TestAppConfig::caFileAsWritten_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<QString>("ending"); // what the path ends with
    // A bare backslash path must be kept as written, not read as escape sequences.
    QTest::newRow("Windows path") << QByteArray("ca_file=C:\\certs\\firm.pem") << QStringLiteral("C:\\certs\\firm.pem");
    // Inside quotes each doubled backslash collapses to one, giving the same path as the unquoted
    // row.
    QTest::newRow("quoted, doubled backslashes") << QByteArray("ca_file = \"C:\\\\certs\\\\firm.pem\"")
                                                 << QStringLiteral("C:\\certs\\firm.pem");
    QTest::newRow("forward slashes") << QByteArray("ca_file=C:/certs/firm.pem") << QStringLiteral("C:/certs/firm.pem");
    // The relative row's ending starts with a slash so the test can tell it apart and also check
    // the full joined path.
    QTest::newRow("relative") << QByteArray("ca_file=firm-ca.pem") << QStringLiteral("/firm-ca.pem");
}

void TestAppConfig::caFileAsWritten()
{
    QFETCH(QByteArray, line);
    QFETCH(QString, ending);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("lidora.conf"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // The file also has a ca_file under [branding]; the row's line sits under [api], and caFile
    // must come from it, so the relative row gives firm-ca.pem, not elsewhere.pem.
    file.write("[branding]\r\nca_file=elsewhere.pem\r\n[api]\r\nbase_url=https://erp.test.example/api\r\n" + line + "\r\n");
    file.close();
    const AppConfig config = AppConfig::loadFrom(path);
    // On a mismatch the actual path is printed with the failure.
    QVERIFY2(config.caFile().endsWith(ending), qPrintable(config.caFile()));
    if (ending.startsWith(QLatin1Char('/')))
        QCOMPARE(config.caFile(), dir.filePath(QStringLiteral("firm-ca.pem")));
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
    // The maker address comes back without its scheme and trailing slash, as the bare host name.
    QCOMPARE(config.makerWebAddress(), QStringLiteral("maker.example"));

    // A missing file is not an error: loadFrom still returns a configuration whose values fall
    // back to the built-in defaults, here the compile-time default base.
    const AppConfig partial = AppConfig::loadFrom(dir.filePath(QStringLiteral("missing.conf")));
    QCOMPARE(partial.apiBaseUrl(), QStringLiteral(LIDORA_DEFAULT_API_BASE_URL));
}

void TestAppConfig::firmAndOverdueDays_data()
{
    QTest::addColumn<QByteArray>("ini");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("address");
    QTest::addColumn<int>("overdue");
    // With no [firm] or [subcontractors] section, name and address are null and overdue days
    // default to 14.
    QTest::newRow("absent") << QByteArray("[api]\nbase_url=https://a.example/api\n") << QString() << QString() << 14;
    // The spaces around the name are trimmed away.
    QTest::newRow("set") << QByteArray("[firm]\nname=  Örnek Tekstil A.Ş. \naddress=OSB 3. Cadde, No: 12, Bursa\n"
                                       "[subcontractors]\noverdue_days=21\n")
                         << QStringLiteral("Örnek Tekstil A.Ş.") << QStringLiteral("OSB 3. Cadde, No: 12, Bursa") << 21;
    // The quoted address, written with doubled backslashes before n, must come back with a real
    // line break.
    QTest::newRow("quoted, two lines") << QByteArray("[firm]\naddress=\"OSB 3. Cadde\\\\nBursa\"\n")
                                       << QString() << QStringLiteral("OSB 3. Cadde\nBursa") << 14;
    // Zero, text and a very large count are all rejected the same way: overdue days fall back to
    // 14 instead of keeping the written value.
    QTest::newRow("zero days") << QByteArray("[subcontractors]\noverdue_days=0\n") << QString() << QString() << 14;
    QTest::newRow("not a number") << QByteArray("[subcontractors]\noverdue_days=iki hafta\n") << QString() << QString() << 14;
    QTest::newRow("too many") << QByteArray("[subcontractors]\noverdue_days=99999\n") << QString() << QString() << 14;
}

void TestAppConfig::firmAndOverdueDays()
{
    QFETCH(QByteArray, ini);
    QFETCH(QString, name);
    QFETCH(QString, address);
    QFETCH(int, overdue);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("lidora.conf"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(ini);
    file.close();
    const AppConfig config = AppConfig::loadFrom(path);
    // QString comparison treats null and empty as equal, so the rows that expect QString() also
    // pass with an empty value.
    QCOMPARE(config.firmName(), name);
    QCOMPARE(config.firmAddress(), address);
    QCOMPARE(config.overdueDays(), overdue);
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
    // The fake server counts the requests that reach it, which is what the last check reads.
    QVERIFY(server.listen());
    // The fake server listens on loopback; reach it through a non-loopback spelling that must be refused.
    test::ScopedConfig config(QStringLiteral("http://erp.example.com:%1/api").arg(server.port()));
    test::TestScope scope;
    AuthService service;
    // The login must fail, and its cleaned error text must be the insecure-server-address message,
    // so the refusal happens before any connection is made.
    const auto error = test::runForError(service.login(QStringLiteral("a@b.co"), QStringLiteral("x")));
    QVERIFY(error);
    QVERIFY(cleanedErrorText(error).startsWith(QStringLiteral("Sunucu adresi güvenli değil")));
    // The short wait gives any request that was sent time to reach the server before counting, so
    // a zero count means nothing was sent, not that it had yet to arrive.
    QTest::qWait(50);
    QCOMPARE(server.requestCount(), 0);
}

void TestAppConfig::originOfBase()
{
    const AppConfig config(QStringLiteral("https://erp.example.com:8443/v1/api"), QStringLiteral("q.example"));
    // The origin keeps scheme, host and port and drops the path, so /v1/api disappears while the
    // port 8443 stays.
    QCOMPARE(config.origin().toString(), QStringLiteral("https://erp.example.com:8443"));
}

LIDORA_TEST_GUILESS_MAIN(TestAppConfig)
#include "tst_app_config.moc"
