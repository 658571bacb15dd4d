#pragma once

// A scripted HTTP/1.1 server inside the test process. It records every request (method, path, headers,
// body) and answers what the test scripted, through the event loop like a real server would.

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QObject>
#include <QPair>
#include <QString>

#include <functional>

class QTcpServer;
class QTcpSocket;

namespace lidora::test {

struct RecordedRequest
{
    QByteArray method;
    QString path;                          // path and query as sent, e.g. "/api/caris/3"
    QMap<QByteArray, QByteArray> headers;  // names in lower case
    QByteArray body;

    QByteArray header(const QByteArray &name) const { return headers.value(name.toLower()); }
    bool hasHeader(const QByteArray &name) const { return headers.contains(name.toLower()); }

    struct Part
    {
        QString name;
        QString fileName;                  // empty for text fields
        QByteArray contentType;
        QByteArray body;
    };
    // The parts of a multipart/form-data body, in the order sent.
    QList<Part> multipartParts() const;
};

struct ScriptedResponse
{
    int status = 200;
    QByteArray body;
    QByteArray contentType = "application/json";
    bool dropConnection = false;           // close without answering (a transport failure)

    static ScriptedResponse json(int status, const QByteArray &body) { return {status, body, "application/json", false}; }
    static ScriptedResponse drop() { return {0, {}, {}, true}; }
};

class FakeHttpServer : public QObject
{
    Q_OBJECT
public:
    using Handler = std::function<ScriptedResponse(const RecordedRequest &)>;

    explicit FakeHttpServer(QObject *parent = nullptr);
    ~FakeHttpServer() override;

    // Listens on a free loopback port; false when that fails.
    bool listen();
    quint16 port() const;
    QString origin() const;   // "http://127.0.0.1:PORT"
    QString baseUrl() const;  // origin() + "/api"

    // Answers, first match wins: a queued answer (FIFO), then an answer set for method and path
    // ("GET", "/api/caris"), then the handler, else 404 with an empty JSON object.
    void enqueue(const ScriptedResponse &response);
    void on(const QByteArray &method, const QString &path, const ScriptedResponse &response);
    void setHandler(Handler handler);

    const QList<RecordedRequest> &requests() const { return m_requests; }
    int requestCount() const { return static_cast<int>(m_requests.size()); }
    const RecordedRequest &lastRequest() const { return m_requests.constLast(); }
    void clearRequests() { m_requests.clear(); }

Q_SIGNALS:
    void requestReceived(const lidora::test::RecordedRequest &request);

private:
    void onNewConnection();
    void onReadyRead(QTcpSocket *socket);
    ScriptedResponse answerFor(const RecordedRequest &request);

    QTcpServer *m_server;
    QList<ScriptedResponse> m_queue;
    QMap<QPair<QByteArray, QString>, ScriptedResponse> m_routes;
    Handler m_handler;
    QList<RecordedRequest> m_requests;
    QMap<QTcpSocket *, QByteArray> m_buffers;
};

} // namespace lidora::test
