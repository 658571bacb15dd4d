#pragma once

// A loopback HTTP server that misbehaves on purpose, for the client's transport tests: it resets
// connections, never answers, trickles, streams without end, declares huge bodies, compresses a bomb,
// or redirects to another origin. It counts the requests it received.

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>

class QTcpServer;
class QTcpSocket;
class QTimer;

namespace lidora::test {

class MisbehavingServer : public QObject
{
    Q_OBJECT
public:
    enum class Behaviour {
        Answer,            // a normal JSON answer
        ResetBeforeAnswer, // reads the request, then drops the connection
        ResetMidBody,      // sends the status line and half the declared body, then drops
        NeverAnswer,       // reads the request and stays silent
        Trickle,           // sends the head, then the body one byte every 20 ms
        EndlessBody,       // a chunked body that never ends
        HugeDeclaredBody,  // declares 100 MB and sends them in pieces
        CompressionBomb,   // a small deflate body that expands to 64 MB
        InvalidUtf8,       // a JSON answer with bytes that are not UTF-8
        Redirect,          // 302 to `redirectTarget`
        Unauthorized,      // 401 with a message
    };

    explicit MisbehavingServer(Behaviour behaviour, QObject *parent = nullptr);
    ~MisbehavingServer() override;

    bool listen();
    QString origin() const; // "http://127.0.0.1:PORT"
    int requestCount() const { return m_requests; }
    QByteArray lastRequestHead() const { return m_lastHead; }
    qint64 bytesSent() const { return m_bytesSent; }
    void setRedirectTarget(const QString &url) { m_redirectTarget = url; }
    void setAnswer(const QByteArray &json) { m_answer = json; }

private:
    void onNewConnection();
    void onReadyRead(QTcpSocket *socket);
    void respond(QTcpSocket *socket);
    void feed(QTcpSocket *socket, QByteArray bytes, int chunk);
    void write(QTcpSocket *socket, const QByteArray &bytes);

    Behaviour m_behaviour;
    QTcpServer *m_server;
    QByteArray m_buffer;
    QByteArray m_lastHead;
    QByteArray m_answer = R"({"ok": true})";
    QString m_redirectTarget;
    int m_requests = 0;
    qint64 m_bytesSent = 0;
};

} // namespace lidora::test
