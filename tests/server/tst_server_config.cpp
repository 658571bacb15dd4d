// The configuration file (--config) and the access log: settings read from the file with the
// command line winning over them, clear refusals of a bad file, one log line per request that
// never holds a token, a password, a query or a body, and a log reopened on SIGHUP.
#include "api_client.h"
#include "data_checks.h"
#include "server_process.h"
#include "test_main.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <boost/json/object.hpp>

#include <csignal>

using namespace lidora::test;

namespace {

QString writeFile(const QTemporaryDir &dir, const QString &name, const QByteArray &text)
{
    const QString path = dir.filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size())
        return {};
    return path;
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Waits until the file holds the text (log lines are written when an answer is complete).
bool waitForText(const QString &path, const QByteArray &text)
{
    for (int i = 0; i < 50; ++i) {
        if (readFile(path).contains(text))
            return true;
        QThread::msleep(100);
    }
    return false;
}

} // namespace

class TestServerConfig : public QObject
{
    Q_OBJECT

private slots:
    void fileSetsOptionsAndCommandLineWins();
    void badFilesAreWrongUse_data();
    void badFilesAreWrongUse();
    void accessLogHoldsOneLinePerRequestAndNoSecret();
    void hangupReopensTheAccessLog();
};

void TestServerConfig::fileSetsOptionsAndCommandLineWins()
{
    QTemporaryDir dir;
    const QString fromFile = dir.filePath(QStringLiteral("dosyadan.log"));
    const QString config = writeFile(dir, QStringLiteral("server.conf"),
                                     "# Lidora sunucusu\n[server]\n; one failed login locks\n"
                                     "login-max-failures = 1\nlogin-lock = \"120\"\n\naccess-log = "
                                         + fromFile.toUtf8() + "\n");
    ServerProcess server;
    // The test harness names its own access log on the command line: that one is used.
    QVERIFY2(server.start({"--config", config}), qPrintable(server.errorString()));
    ApiClient client(server);
    QVERIFY(client.login(server.demoEmail(), QStringLiteral("Yanlis-Sifre-1")).empty());
    const ApiReply locked = client.post("/api/login", boost::json::object{{"email", server.demoEmail().toStdString()},
                                                                          {"password", "Yanlis-Sifre-2"}});
    QCOMPARE(locked.status, 429);
    QVERIFY(waitForText(server.accessLogPath(), "POST /api/login 429"));
    QVERIFY(!QFile::exists(fromFile));

    // Administration commands take the data folder (and the PostgreSQL database, when the server
    // keeps its records there) from the same file.
    QByteArray dataSettings = "data = " + server.dataDir().toUtf8() + "\n";
    if (!server.databaseAddress().isEmpty())
        dataSettings += "database = " + server.databaseAddress().toUtf8() + "\n";
    const QString dataConfig = writeFile(dir, QStringLiteral("data.conf"), dataSettings);
    const CommandResult list = runServerCommand({"user", "list", "--config", dataConfig});
    QCOMPARE(list.exitCode, 0);
    QVERIFY(list.out.contains(server.demoEmail().toUtf8()));
}

void TestServerConfig::badFilesAreWrongUse_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("message");

    QTest::newRow("no equals sign") << QByteArray("port = 0\nworkers 8\n") << "line 2: expected name = value";
    QTest::newRow("dashes") << QByteArray("--port = 0\n") << "line 1: expected an option name without dashes";
    QTest::newRow("unknown name") << QByteArray("colour = blue\n") << "unknown option --colour";
    QTest::newRow("bad number") << QByteArray("workers = many\n") << "--workers needs a number";
    QTest::newRow("open section") << QByteArray("[server\n") << "line 1: a section header needs";
    QTest::newRow("switch with other value") << QByteArray("seed-demo = maybe\n") << "seed-demo needs yes or no";
    QTest::newRow("config in config") << QByteArray("config = other.conf\n") << "line 1: expected an option name";
    QTest::newRow("missing file") << QByteArray() << "cannot read the configuration file";
}

void TestServerConfig::badFilesAreWrongUse()
{
    QFETCH(QByteArray, text);
    QFETCH(QString, message);
    QTemporaryDir dir;
    const QString config = text.isEmpty() ? dir.filePath(QStringLiteral("yok.conf"))
                                          : writeFile(dir, QStringLiteral("server.conf"), text);
    const CommandResult result = runServerCommand({"--config", config, "--port", "0", "--data", dir.path()});
    QCOMPARE(result.exitCode, 2);
    QVERIFY2(result.err.contains(message.toUtf8()), result.err.constData());
    QVERIFY(!result.out.contains("LISTENING"));
}

void TestServerConfig::accessLogHoldsOneLinePerRequestAndNoSecret()
{
    ServerProcess server;
    QVERIFY2(server.start(), qPrintable(server.errorString()));
    ApiClient client(server);
    QVERIFY(client.loginAsDemo());
    const std::string token = client.token();
    const qint64 userId = idOf(client.get("/api/me").data());
    // A token in a query string and a password in a body stay out of the log.
    QCOMPARE(client.get("/api/me?token=" + token + "&password=" + server.demoPassword().toStdString()).status, 200);
    const std::string canary = "Kanarya-Sifre-" + token.substr(0, 8);
    QCOMPARE(client.post("/api/change-password", boost::json::object{{"current_password", canary},
                                                                     {"password", canary},
                                                                     {"password_confirmation", canary}})
                 .status,
             422);
    // Refused by the connection layer before its body is read: logged as well.
    ApiClient anonymous(server);
    QCOMPARE(anonymous.post("/api/stocks", boost::json::object{{"name", canary}}).status, 401);
    // Each request's line is written once its answer has gone out, by the thread that served it, so
    // lines of two connections can reach the file in either order: wait for both.
    QVERIFY(waitForText(server.accessLogPath(), "POST /api/stocks 401"));
    QVERIFY(waitForText(server.accessLogPath(), "POST /api/change-password 422"));

    const QByteArray log = readFile(server.accessLogPath());
    for (const QByteArray &secret : {QByteArray::fromStdString(token), server.demoPassword().toUtf8(),
                                     QByteArray::fromStdString(canary), QByteArray("token="), QByteArray("?")})
        QVERIFY2(!log.contains(secret), log.constData());

    const QRegularExpression format(
        QStringLiteral("^\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\dZ 127\\.0\\.0\\.1 (GET|POST) (\\S+) (\\d{3}) (\\d+) "
                       "\\d+\\.\\d (\\d+|-)$"));
    QStringList seen;
    for (const QByteArray &line : log.split('\n')) {
        if (line.isEmpty())
            continue;
        const auto match = format.match(QString::fromUtf8(line));
        QVERIFY2(match.hasMatch(), line.constData());
        QVERIFY(match.captured(4).toLongLong() > 0);
        seen << match.captured(2) + QLatin1Char(' ') + match.captured(3) + QLatin1Char(' ') + match.captured(5);
    }
    const QString user = QString::number(userId);
    QVERIFY2(seen.contains(QStringLiteral("/api/login 200 -")), qPrintable(seen.join('|')));
    QVERIFY2(seen.count(QStringLiteral("/api/me 200 ") + user) == 2, qPrintable(seen.join('|')));
    QVERIFY2(seen.contains(QStringLiteral("/api/change-password 422 ") + user), qPrintable(seen.join('|')));
    QVERIFY2(seen.contains(QStringLiteral("/api/stocks 401 -")), qPrintable(seen.join('|')));
}

void TestServerConfig::hangupReopensTheAccessLog()
{
    ServerProcess server;
    QVERIFY2(server.start(), qPrintable(server.errorString()));
    ApiClient client(server);
    QVERIFY(client.loginAsDemo());
    QVERIFY(waitForText(server.accessLogPath(), "POST /api/login 200"));

    // Rotation: the file is moved away, then the server is told to open its log again.
    const QString rotated = server.accessLogPath() + QStringLiteral(".1");
    QVERIFY(QFile::rename(server.accessLogPath(), rotated));
    QCOMPARE(::kill(static_cast<pid_t>(server.processId()), SIGHUP), 0);
    // The log is open again once its file is back (a loaded machine may take a while to get there).
    for (int i = 0; i < 100 && !QFile::exists(server.accessLogPath()); ++i)
        QThread::msleep(50);
    QVERIFY(QFile::exists(server.accessLogPath()));
    QCOMPARE(client.get("/api/me").status, 200);
    QVERIFY(waitForText(server.accessLogPath(), "GET /api/me 200"));
    QVERIFY(!readFile(rotated).contains("GET /api/me"));
    QVERIFY(server.isRunning());
}

LIDORA_TEST_GUILESS_MAIN(TestServerConfig)
#include "tst_server_config.moc"
