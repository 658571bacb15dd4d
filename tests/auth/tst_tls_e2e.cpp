// TLS against lidora-server with certificates made here: a certificate that is expired, self-signed,
// for another host or from an unknown authority is refused with a clear message and no request
// reaches the server; one from the authority named in the configuration (ca_file) is accepted.

#include "core/network/errors.h"
#include "core/network/http_client.h"
#include "features/auth/data/services/auth_service.h"
#include "server_process.h"
#include "test_helpers.h"
#include "test_main.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace lidora;

namespace {

// Runs the openssl command-line tool in dir and succeeds only if it ends within 60 seconds, exits
// normally and returns code 0; if openssl cannot be started, the wait fails and so does the
// result.
bool openssl(const QString &dir, const QStringList &arguments)
{
    QProcess process;
    process.setWorkingDirectory(dir);
    process.start(QStringLiteral("openssl"), arguments);
    return process.waitForFinished(60000) && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

bool makeAuthority(const QString &dir, const QString &name)
{
    return openssl(dir, {"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", name + ".key", "-out", name + ".pem",
                         "-days", "3", "-subj", "/CN=" + name});
}

// A server certificate for `host` signed by `authority`, valid for `days` (negative: already expired).
bool makeLeaf(const QString &dir, const QString &name, const QString &host, const QString &authority, int days)
{
    // The extension file gives the leaf its subject alternative names and marks it as a
    // non-authority certificate for server use.
    QFile extensions(dir + "/" + name + ".ext");
    if (!extensions.open(QIODevice::WriteOnly))
        return false;
    const QString san = host == QLatin1String("localhost") ? QStringLiteral("DNS:localhost,IP:127.0.0.1") : "DNS:" + host;
    extensions.write(("subjectAltName=" + san + "\nbasicConstraints=CA:FALSE\nextendedKeyUsage=serverAuth\n").toUtf8());
    extensions.close();
    // A key and signing request are made first, then the authority signs them; -CAcreateserial
    // creates the serial file next to the authority, and a negative days value such as -1 yields a
    // certificate already expired.
    return openssl(dir, {"req", "-newkey", "rsa:2048", "-nodes", "-keyout", name + ".key", "-out", name + ".csr", "-subj", "/CN=" + host})
           && openssl(dir, {"x509", "-req", "-in", name + ".csr", "-CA", authority + ".pem", "-CAkey", authority + ".key",
                            "-CAcreateserial", "-out", name + ".pem", "-days", QString::number(days), "-extfile", name + ".ext"});
}

} // namespace

class TestTlsEndToEnd : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void certificates_data();
    void certificates();

private:
    // Holds every key and certificate for the whole run; the directory and its files go when the
    // test object is destroyed.
    QTemporaryDir m_dir;
};

// All certificates are made once before the rows run, and any openssl failure stops the run here.
void TestTlsEndToEnd::initTestCase()
{
    QVERIFY(m_dir.isValid());
    const QString dir = m_dir.path();
    QVERIFY(makeAuthority(dir, "firm-ca"));
    QVERIFY(makeAuthority(dir, "unknown-ca"));
    QVERIFY(makeLeaf(dir, "good", "localhost", "firm-ca", 2));
    QVERIFY(makeLeaf(dir, "expired", "localhost", "firm-ca", -1));
    QVERIFY(makeLeaf(dir, "other-host", "other.example", "firm-ca", 2));
    QVERIFY(makeLeaf(dir, "unknown-authority", "localhost", "unknown-ca", 2));
    // The self-signed certificate carries the same localhost names as the good one, so only its
    // missing chain of trust separates the two.
    QVERIFY(openssl(dir, {"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", "self.key", "-out", "self.pem", "-days", "2",
                          "-subj", "/CN=localhost", "-addext", "subjectAltName=DNS:localhost,IP:127.0.0.1"}));
}

void TestTlsEndToEnd::certificates_data()
{
    QTest::addColumn<QString>("certificate");
    QTest::addColumn<bool>("trustFirmAuthority");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("firm's authority named in the configuration") << "good" << true << true;
    // The same good certificate is refused when the configuration does not name the firm's
    // authority, so trust comes only from ca_file.
    QTest::newRow("firm's authority not named") << "good" << false << false;
    QTest::newRow("expired") << "expired" << true << false;
    QTest::newRow("self-signed") << "self" << true << false;
    QTest::newRow("wrong host name") << "other-host" << true << false;
    QTest::newRow("untrusted authority") << "unknown-authority" << true << false;
}

void TestTlsEndToEnd::certificates()
{
    QFETCH(QString, certificate);
    QFETCH(bool, trustFirmAuthority);
    QFETCH(bool, accepted);
    // Each row starts its own server with that row's certificate and key.
    test::ServerProcess server;
    const QString dir = m_dir.path() + QLatin1Char('/');
    QVERIFY2(server.start({"--tls-cert", dir + certificate + ".pem", "--tls-key", dir + certificate + ".key"}),
             qPrintable(server.errorString()));
    // The URL uses localhost, which matches the names in the localhost certificates.
    AppConfig config(QStringLiteral("https://localhost:%1/api").arg(server.port()), QStringLiteral("quenzil.example"));
    if (trustFirmAuthority)
        config.setCaFile(dir + "firm-ca.pem");
    // The previous configuration is restored right after the login, before any check that could
    // end the row early.
    const AppConfig previous = AppConfig::current();
    AppConfig::setCurrent(config);
    test::TestScope scope;

    AuthService service;
    const std::exception_ptr error = test::runForError(service.login(server.demoEmail(), server.demoPassword()));
    AppConfig::setCurrent(previous);
    if (accepted) {
        QVERIFY2(!error, error ? qPrintable(errorDisplayText(error)) : "");
        QVERIFY(service.hasActiveSession());
        return;
    }
    QVERIFY(error);
    const QString text = errorDisplayText(error);
    // Every refused case must give the network-error prefix followed by the untrusted-server text.
    QVERIFY2(text.startsWith(QStringLiteral("NetworkError: ") + HttpClient::untrustedServerText()), qPrintable(text));
    QVERIFY(!service.hasActiveSession());
    // The handshake failed, so the request itself never reached the server.
    QVERIFY2(!server.log().contains("/api/login"), server.log().constData());
}

LIDORA_TEST_MAIN(TestTlsEndToEnd)
#include "tst_tls_e2e.moc"
