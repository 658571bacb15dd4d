/*
 * Starts the server binary as a child process on a free port, with temporary data and log folders
 * and a random demo password. It then reads the server's standard output until it reports the demo
 * email and its listening address. Under the PostgreSQL engine, each instance creates a throw-away
 * database through psql. A process-wide registry maps data folders to database addresses so
 * another process can reuse them. The destructor stops the server, unregisters and drops that
 * database. stop, kill, signalTerminate and waitForExit give tests different ways to end the
 * process and read its exit code.
 */
#include "server_process.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QMap>
#include <QMutex>
#include <QRandomGenerator>
#include <QUrl>

namespace lidora::test {

namespace {

QString randomPassword()
{
    static const QString alphabet =
        QStringLiteral("ABCDEFGHJKLMNPQRSTUVWXYZabcdefghijkmnopqrstuvwxyz23456789");
    QString password;
    auto *random = QRandomGenerator::system();
    // A fresh 24-character password per start, drawn from the system random source.
    for (int i = 0; i < 24; ++i)
        password += alphabet.at(static_cast<int>(random->bounded(alphabet.size())));
    return password;
}

QMutex registryMutex;
QMap<QString, QString> &registry()
{
    // Maps a data folder path to the database address it stands for.
    static QMap<QString, QString> addresses;
    return addresses;
}

// Runs one SQL command with psql on the test server's maintenance database.
bool runPsql(const QString &sql, QString &error)
{
    QProcess psql;
    psql.start(QStringLiteral("psql"), {QStringLiteral("-X"), QStringLiteral("-q"), QStringLiteral("-v"),
                                        QStringLiteral("ON_ERROR_STOP=1"), QStringLiteral("-d"),
                                        QString::fromLocal8Bit(qgetenv("LIDORA_TEST_POSTGRES")),
                                        QStringLiteral("-c"), sql});
    // A start or finish timeout counts as failure; psql is then killed and reaped so no process is
    // left behind.
    if (!psql.waitForStarted(10000) || !psql.waitForFinished(60000)) {
        error = QStringLiteral("psql did not run: %1").arg(psql.errorString());
        psql.kill();
        psql.waitForFinished(5000);
        return false;
    }
    // A crash or a nonzero exit, which ON_ERROR_STOP gives for a failing command, returns psql's
    // stderr as the error.
    if (psql.exitStatus() != QProcess::NormalExit || psql.exitCode() != 0) {
        error = QString::fromLocal8Bit(psql.readAllStandardError());
        return false;
    }
    return true;
}

} // namespace

bool ServerProcess::onPostgres()
{
    return qgetenv("LIDORA_TEST_ENGINE") == "postgres";
}

QString ServerProcess::createDatabase(QString &error)
{
    const QByteArray admin = qgetenv("LIDORA_TEST_POSTGRES");
    if (admin.isEmpty()) {
        error = QStringLiteral("LIDORA_TEST_ENGINE=postgres needs LIDORA_TEST_POSTGRES (scripts/test sets it)");
        return {};
    }
    // A name of letters and digits only: it is safe to write into the command.
    QString name = QStringLiteral("lidora_t_");
    for (int i = 0; i < 16; ++i)
        name += QLatin1Char("0123456789abcdef"[QRandomGenerator::system()->bounded(16)]);
    if (!runPsql(QStringLiteral("CREATE DATABASE %1 TEMPLATE template0 ENCODING 'UTF8'").arg(name), error))
        return {};
    // Keeps the admin address's host and credentials and replaces only its path with "/" plus the
    // new name.
    QUrl address(QString::fromLocal8Bit(admin));
    address.setPath(QLatin1Char('/') + name);
    return address.toString();
}

void ServerProcess::dropDatabase(const QString &address)
{
    // The QUrl path "/name" without its leading slash is the database name.
    const QString name = QUrl(address).path().mid(1);
    QString error;
    // Only names with the test prefix are dropped. WITH (FORCE) ends open sessions first, and a
    // failure is only logged.
    if (!name.startsWith(QLatin1String("lidora_t_")) || !runPsql(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(name), error))
        qWarning("cannot drop the test database %s: %s", qPrintable(name), qPrintable(error));
}

QString ServerProcess::databaseAddressOf(const QString &dataDir)
{
    QMutexLocker locker(&registryMutex);
    return registry().value(dataDir);
}

ServerProcess::ServerProcess() = default;

ServerProcess::~ServerProcess()
{
    stop();
    if (m_ownsDatabase) {
        {
            QMutexLocker locker(&registryMutex);
            registry().remove(m_dataDir.path());
        }
        dropDatabase(m_databaseAddress);
    }
}

QString ServerProcess::binaryPath()
{
    const QByteArray fromEnvironment = qgetenv("LIDORA_SERVER_BIN");
    // The environment path wins only when that file exists; otherwise the compiled-in path is
    // used.
    if (!fromEnvironment.isEmpty() && QFile::exists(QString::fromLocal8Bit(fromEnvironment)))
        return QString::fromLocal8Bit(fromEnvironment);
    return QStringLiteral(LIDORA_SERVER_BINARY);
}

bool ServerProcess::start(const QStringList &extraArguments)
{
    // A restart resets the port, error and demo email but keeps the temporary folders, so a second
    // start reuses the same data.
    stop();
    m_error.clear();
    m_port = 0;
    m_demoEmail.clear();
    if (!m_dataDir.isValid() || !m_logDir.isValid()) {
        m_error = QStringLiteral("cannot create a temporary folder");
        return false;
    }
    m_demoPassword = randomPassword();
    // A database given by the test (a second process on the same one, a restored copy) is used as
    // it is, and stands for the data folder given with it.
    const auto given = [&](const QString &option) {
        const qsizetype at = extraArguments.lastIndexOf(option);
        return at >= 0 && at + 1 < extraArguments.size() ? extraArguments[at + 1] : QString();
    };
    // A given database is registered under the given data folder, or this instance's folder when
    // none is given. It is not owned, so the destructor leaves it alone.
    if (const QString database = given(QStringLiteral("--database")); !database.isEmpty()) {
        const QString folder = given(QStringLiteral("--data"));
        QMutexLocker locker(&registryMutex);
        registry().insert(folder.isEmpty() ? m_dataDir.path() : folder, database);
    } else if (onPostgres() && !m_ownsDatabase) {
        m_databaseAddress = createDatabase(m_error);
        if (m_databaseAddress.isEmpty())
            return false;
        m_ownsDatabase = true;
        QMutexLocker locker(&registryMutex);
        registry().insert(m_dataDir.path(), m_databaseAddress);
    }

    m_process = std::make_unique<QProcess>();
    // The logs go to files: an unread pipe would fill up and block the server.
    m_process->setStandardErrorFile(m_logDir.filePath(QStringLiteral("server.log")));
    // Port 0 makes the server pick its own port, which it reports on stdout. Extra arguments come
    // last.
    QStringList arguments{QStringLiteral("--port"), QStringLiteral("0"),
                          QStringLiteral("--data"), m_dataDir.path(),
                          QStringLiteral("--access-log"), accessLogPath(),
                          QStringLiteral("--seed-demo"),
                          QStringLiteral("--demo-password"), m_demoPassword};
    if (isTls())
        arguments += {QStringLiteral("--tls-cert"), m_tlsCertificate, QStringLiteral("--tls-key"), m_tlsKey};
    if (m_ownsDatabase)
        arguments += {QStringLiteral("--database"), m_databaseAddress};
    arguments += extraArguments;
    m_process->start(binaryPath(), arguments);
    if (!m_process->waitForStarted(10000)) {
        m_error = QStringLiteral("cannot start %1: %2").arg(binaryPath(), m_process->errorString());
        m_process.reset();
        return false;
    }

    QByteArray pending;
    const QDeadlineTimer deadline(60000);
    while (!deadline.hasExpired()) {
        // A process that has exited with nothing left to read has failed, and its log goes into
        // the error.
        if (m_process->state() != QProcess::Running && m_process->bytesAvailable() == 0) {
            m_error = QStringLiteral("server exited before listening: %1")
                          .arg(QString::fromUtf8(log()));
            return false;
        }
        // Waits at most 200 ms per turn, so the exit check and the deadline are revisited often.
        m_process->waitForReadyRead(static_cast<int>(qMin<qint64>(deadline.remainingTime(), 200)));
        pending += m_process->readAllStandardOutput();
        qsizetype newline = 0;
        // Only complete lines are handled; a partial line stays in pending for the next read.
        while ((newline = pending.indexOf('\n')) >= 0) {
            const QString line = QString::fromUtf8(pending.left(newline)).trimmed();
            pending.remove(0, newline + 1);
            if (line.startsWith(QLatin1String("DEMO_EMAIL ")))
                m_demoEmail = line.mid(11).trimmed();
            if (line.startsWith(QLatin1String("LISTENING "))) {
                const QString address = line.mid(10).trimmed();
                bool ok = false;
                const uint port = address.section(QLatin1Char(':'), -1).toUInt(&ok);
                if (ok && port > 0 && port <= 65535) {
                    m_port = static_cast<quint16>(port);
                    return true;
                }
                m_error = QStringLiteral("unreadable address line: %1").arg(line);
                stop();
                return false;
            }
        }
    }
    m_error = QStringLiteral("server did not report its port in time");
    stop();
    return false;
}

void ServerProcess::setTls(const QString &certificateFile, const QString &keyFile)
{
    m_tlsCertificate = certificateFile;
    m_tlsKey = keyFile;
}

void ServerProcess::stop()
{
    if (!m_process)
        return;
    if (m_process->state() != QProcess::NotRunning) {
        m_process->terminate();
        if (!m_process->waitForFinished(5000)) {
            m_process->kill();
            m_process->waitForFinished(5000);
        }
    }
    m_process.reset();
}

void ServerProcess::kill()
{
    if (!m_process)
        return;
    m_process->kill();
    m_process->waitForFinished(10000);
}

int ServerProcess::terminateAndWait(int timeoutMs)
{
    signalTerminate();
    return waitForExit(timeoutMs);
}

void ServerProcess::signalTerminate()
{
    if (m_process)
        m_process->terminate();
}

int ServerProcess::waitForExit(int timeoutMs)
{
    if (!m_process)
        return -1;
    // A process that outlives the timeout is killed and reported as -1, like a crash; a normal
    // exit returns its code.
    if (m_process->state() != QProcess::NotRunning && !m_process->waitForFinished(timeoutMs)) {
        m_process->kill();
        m_process->waitForFinished(5000);
        return -1;
    }
    return m_process->exitStatus() == QProcess::NormalExit ? m_process->exitCode() : -1;
}

qint64 ServerProcess::processId() const
{
    return m_process ? m_process->processId() : 0;
}

bool ServerProcess::isRunning() const
{
    return m_process && m_process->state() == QProcess::Running;
}

QString ServerProcess::baseUrl() const
{
    return origin() + QStringLiteral("/api");
}

QString ServerProcess::origin() const
{
    return (isTls() ? QStringLiteral("https://127.0.0.1:%1") : QStringLiteral("http://127.0.0.1:%1")).arg(m_port);
}

QString ServerProcess::accessLogPath() const
{
    return m_logDir.filePath(QStringLiteral("access.log"));
}

QByteArray ServerProcess::log() const
{
    QByteArray text;
    // Both files are read fresh on each call, the server's stderr first and then the access log; a
    // file that cannot be opened adds nothing.
    for (const QString &path : {m_logDir.filePath(QStringLiteral("server.log")), accessLogPath()}) {
        QFile file(path);
        if (file.open(QIODevice::ReadOnly))
            text += file.readAll();
    }
    return text;
}

} // namespace lidora::test
