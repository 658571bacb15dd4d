#pragma once

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>

namespace lidora::test {

// Runs the built lidora-server for end-to-end tests: a free loopback port, a fresh temporary
// data folder and the demo user with a random password. The process is stopped when the
// object is destroyed.
//
// With LIDORA_TEST_ENGINE=postgres, the records go to a new PostgreSQL database of the server
// that LIDORA_TEST_POSTGRES names (an address such as postgresql://postgres@127.0.0.1:54329/postgres
// with the right to create databases); it is made at the first start and dropped with the object.
class ServerProcess
{
public:
    ServerProcess();
    ~ServerProcess();
    ServerProcess(const ServerProcess &) = delete;
    ServerProcess &operator=(const ServerProcess &) = delete;

    // Starts the server and waits (up to 60 s) until it reports its port. extraArguments are
    // appended to the command line. False when the program is missing, exits or says nothing;
    // errorString() then tells why.
    bool start(const QStringList &extraArguments = {});
    // Serves HTTPS with this certificate and key from the next start() on.
    void setTls(const QString &certificateFile, const QString &keyFile);
    bool isTls() const { return !m_tlsCertificate.isEmpty(); }
    void stop();
    // Ends the server with SIGKILL (no chance to clean up), as a crash would.
    void kill();
    // Sends SIGTERM and waits; the exit code, or -1 when it crashed or did not end in time.
    int terminateAndWait(int timeoutMs = 30000);
    // Sends SIGTERM without waiting; waitForExit() then gives the exit code (-1 as above).
    void signalTerminate();
    int waitForExit(int timeoutMs = 30000);
    bool isRunning() const;
    // The process id of the running server (0 when none).
    qint64 processId() const;

    // "http://127.0.0.1:PORT/api" (https with TLS)
    QString baseUrl() const;
    // "http://127.0.0.1:PORT"
    QString origin() const;
    quint16 port() const { return m_port; }
    QString demoEmail() const { return m_demoEmail; }
    QString demoPassword() const { return m_demoPassword; }
    QString dataDir() const { return m_dataDir.path(); }
    // The address of the PostgreSQL database that this object made (empty on SQLite, and when
    // the test gave the database with --database).
    QString databaseAddress() const { return m_databaseAddress; }
    // The same for the server of a data folder, while its object exists (empty on SQLite).
    static QString databaseAddressOf(const QString &dataDir);

    // Do the tests run on PostgreSQL (LIDORA_TEST_ENGINE=postgres)?
    static bool onPostgres();
    // A new empty PostgreSQL database on the test server; its address, or empty with `error` set.
    static QString createDatabase(QString &error);
    static void dropDatabase(const QString &address);

    // The server's logs so far: its standard error, then its access log.
    QByteArray log() const;
    QString accessLogPath() const;
    QString errorString() const { return m_error; }

    static QString binaryPath();

private:
    QTemporaryDir m_dataDir;
    QTemporaryDir m_logDir;
    std::unique_ptr<QProcess> m_process;
    quint16 m_port = 0;
    QString m_demoEmail;
    QString m_demoPassword;
    QString m_error;
    QString m_tlsCertificate;
    QString m_tlsKey;
    QString m_databaseAddress;
    bool m_ownsDatabase = false;
};

} // namespace lidora::test
