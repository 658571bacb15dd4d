#include "server_process.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QRandomGenerator>

namespace lidora::test {

namespace {

QString randomPassword()
{
    static const QString alphabet =
        QStringLiteral("ABCDEFGHJKLMNPQRSTUVWXYZabcdefghijkmnopqrstuvwxyz23456789");
    QString password;
    auto *random = QRandomGenerator::system();
    for (int i = 0; i < 24; ++i)
        password += alphabet.at(static_cast<int>(random->bounded(alphabet.size())));
    return password;
}

} // namespace

ServerProcess::ServerProcess() = default;

ServerProcess::~ServerProcess()
{
    stop();
}

QString ServerProcess::binaryPath()
{
    const QByteArray fromEnvironment = qgetenv("LIDORA_SERVER_BIN");
    if (!fromEnvironment.isEmpty() && QFile::exists(QString::fromLocal8Bit(fromEnvironment)))
        return QString::fromLocal8Bit(fromEnvironment);
    return QStringLiteral(LIDORA_SERVER_BINARY);
}

bool ServerProcess::start(const QStringList &extraArguments)
{
    stop();
    m_error.clear();
    m_port = 0;
    m_demoEmail.clear();
    if (!m_dataDir.isValid() || !m_logDir.isValid()) {
        m_error = QStringLiteral("cannot create a temporary folder");
        return false;
    }
    m_demoPassword = randomPassword();

    m_process = std::make_unique<QProcess>();
    // The logs go to files: an unread pipe would fill up and block the server.
    m_process->setStandardErrorFile(m_logDir.filePath(QStringLiteral("server.log")));
    QStringList arguments{QStringLiteral("--port"), QStringLiteral("0"),
                          QStringLiteral("--data"), m_dataDir.path(),
                          QStringLiteral("--access-log"), accessLogPath(),
                          QStringLiteral("--seed-demo"),
                          QStringLiteral("--demo-password"), m_demoPassword};
    if (isTls())
        arguments += {QStringLiteral("--tls-cert"), m_tlsCertificate, QStringLiteral("--tls-key"), m_tlsKey};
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
        if (m_process->state() != QProcess::Running && m_process->bytesAvailable() == 0) {
            m_error = QStringLiteral("server exited before listening: %1")
                          .arg(QString::fromUtf8(log()));
            return false;
        }
        m_process->waitForReadyRead(static_cast<int>(qMin<qint64>(deadline.remainingTime(), 200)));
        pending += m_process->readAllStandardOutput();
        qsizetype newline = 0;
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
    for (const QString &path : {m_logDir.filePath(QStringLiteral("server.log")), accessLogPath()}) {
        QFile file(path);
        if (file.open(QIODevice::ReadOnly))
            text += file.readAll();
    }
    return text;
}

} // namespace lidora::test
