/*
 * Runs a loopback HTTP/1.1 server that parses requests off each socket, records them, emits
 * requestReceived and writes back a scripted answer. Each connection keeps its own byte buffer
 * until a head and its declared body have arrived. Several requests on one keep-alive connection
 * are answered in turn. multipartParts splits a recorded multipart body back into parts for
 * assertions.
 */
#include "fake_http_server.h"

#include <QTcpServer>
#include <QTcpSocket>

namespace lidora::test {

namespace {

QByteArray reasonPhrase(int status)
{
    switch (status) {
    case 200: return "OK";
    case 201: return "Created";
    case 204: return "No Content";
    case 401: return "Unauthorized";
    case 404: return "Not Found";
    case 422: return "Unprocessable Content";
    case 500: return "Internal Server Error";
    default: return "Status";
    }
}

} // namespace

QList<RecordedRequest::Part> RecordedRequest::multipartParts() const
{
    QList<Part> parts;
    const QByteArray type = header("content-type");
    const qsizetype at = type.indexOf("boundary=");
    if (at < 0)
        return parts;
    // "boundary=" is 9 characters, so mid(at + 9) is the boundary value, unquoted when the header
    // quotes it.
    QByteArray boundary = type.mid(at + 9).trimmed();
    if (boundary.startsWith('"') && boundary.endsWith('"'))
        boundary = boundary.mid(1, boundary.size() - 2);
    // Each part opens with "--" plus the boundary. The same marker followed by "--" closes the
    // body and ends the loop.
    const QByteArray delimiter = "--" + boundary;
    qsizetype pos = body.indexOf(delimiter);
    while (pos >= 0) {
        pos += delimiter.size();
        if (body.mid(pos, 2) == "--")
            break;
        pos += 2; // CRLF
        const qsizetype headerEnd = body.indexOf("\r\n\r\n", pos);
        const qsizetype next = body.indexOf(delimiter, pos);
        // A part with no blank line after its headers, or no later delimiter, stops parsing, and
        // the parts read so far are returned.
        if (headerEnd < 0 || next < 0)
            break;
        Part part;
        for (const QByteArray &line : body.mid(pos, headerEnd - pos).split('\n')) {
            const QByteArray l = line.trimmed();
            const qsizetype colon = l.indexOf(':');
            if (colon < 0)
                continue;
            const QByteArray name = l.left(colon).trimmed().toLower();
            const QByteArray value = l.mid(colon + 1).trimmed();
            if (name == "content-type") {
                part.contentType = value;
            } else if (name == "content-disposition") {
                for (const QByteArray &param : value.split(';')) {
                    const QByteArray p = param.trimmed();
                    auto unquote = [](QByteArray v) {
                        if (v.startsWith('"') && v.endsWith('"'))
                            v = v.mid(1, v.size() - 2);
                        return QString::fromUtf8(v);
                    };
                    if (p.startsWith("name="))
                        part.name = unquote(p.mid(5));
                    else if (p.startsWith("filename="))
                        part.fileName = unquote(p.mid(9));
                }
            }
        }
        // Worked example: headerEnd 40 and next 60 give a body starting at 44 with length 60 − 44
        // − 2 = 14.
        part.body = body.mid(headerEnd + 4, next - (headerEnd + 4) - 2); // minus CRLF before delimiter
        parts << part;
        pos = next;
    }
    return parts;
}

FakeHttpServer::FakeHttpServer(QObject *parent)
    : QObject(parent)
    , m_server(new QTcpServer(this))
{
    connect(m_server, &QTcpServer::newConnection, this, &FakeHttpServer::onNewConnection);
}

FakeHttpServer::~FakeHttpServer() = default;

bool FakeHttpServer::listen()
{
    // Port 0 lets the system pick a free port; port() and origin() read it back after listen
    // succeeds.
    return m_server->listen(QHostAddress::LocalHost, 0);
}

quint16 FakeHttpServer::port() const
{
    return m_server->serverPort();
}

QString FakeHttpServer::origin() const
{
    return QStringLiteral("http://127.0.0.1:%1").arg(port());
}

QString FakeHttpServer::baseUrl() const
{
    return origin() + QStringLiteral("/api");
}

void FakeHttpServer::enqueue(const ScriptedResponse &response)
{
    m_queue << response;
}

void FakeHttpServer::on(const QByteArray &method, const QString &path, const ScriptedResponse &response)
{
    m_routes.insert({method, path}, response);
}

void FakeHttpServer::setHandler(Handler handler)
{
    m_handler = std::move(handler);
}

void FakeHttpServer::onNewConnection()
{
    while (QTcpSocket *socket = m_server->nextPendingConnection()) {
        // Each socket's partial input lives in m_buffers. On disconnect that entry is removed and
        // the socket is deleted later, outside its own signal.
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { onReadyRead(socket); });
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
            m_buffers.remove(socket);
            socket->deleteLater();
        });
    }
}

ScriptedResponse FakeHttpServer::answerFor(const RecordedRequest &request)
{
    // A queued answer is used once and wins even over a matching route, so a test can make one
    // call fail before the routes apply again.
    if (!m_queue.isEmpty())
        return m_queue.takeFirst();
    if (auto it = m_routes.constFind({request.method, request.path}); it != m_routes.constEnd())
        return *it;
    if (m_handler)
        return m_handler(request);
    return ScriptedResponse::json(404, "{}");
}

void FakeHttpServer::onReadyRead(QTcpSocket *socket)
{
    QByteArray &buffer = m_buffers[socket];
    buffer += socket->readAll();
    // Loops so that several pipelined requests from one read are each answered. An incomplete head
    // or body waits for the next readyRead.
    for (;;) {
        const qsizetype headerEnd = buffer.indexOf("\r\n\r\n");
        if (headerEnd < 0)
            return;
        RecordedRequest request;
        const QList<QByteArray> lines = buffer.left(headerEnd).split('\n');
        // The request line "GET /api/caris?x=1 HTTP/1.1" gives method "GET" and path
        // "/api/caris?x=1", query included.
        const QList<QByteArray> requestLine = lines.value(0).trimmed().split(' ');
        request.method = requestLine.value(0);
        request.path = QString::fromUtf8(requestLine.value(1));
        for (qsizetype i = 1; i < lines.size(); ++i) {
            const QByteArray line = lines[i].trimmed();
            const qsizetype colon = line.indexOf(':');
            if (colon > 0)
                request.headers.insert(line.left(colon).trimmed().toLower(), line.mid(colon + 1).trimmed());
        }
        // A request without Content-Length is taken as having no body.
        const qsizetype length = request.headers.value("content-length", "0").toLongLong();
        if (buffer.size() < headerEnd + 4 + length)
            return;
        request.body = buffer.mid(headerEnd + 4, length);
        buffer.remove(0, headerEnd + 4 + length);
        m_requests << request;
        Q_EMIT requestReceived(request);

        const ScriptedResponse response = answerFor(request);
        // abort drops the connection with no reply, as a transport failure. Requests still
        // buffered on it are never answered.
        if (response.dropConnection) {
            socket->abort();
            return;
        }
        QByteArray out = "HTTP/1.1 " + QByteArray::number(response.status) + ' ' + reasonPhrase(response.status) + "\r\n";
        if (!response.contentType.isEmpty())
            out += "Content-Type: " + response.contentType + "\r\n";
        out += "Content-Length: " + QByteArray::number(response.body.size()) + "\r\n";
        // Content-Length is always sent, so the client can tell where the body ends on the
        // kept-alive connection.
        out += "Connection: keep-alive\r\n\r\n";
        out += response.body;
        socket->write(out);
    }
}

} // namespace lidora::test
