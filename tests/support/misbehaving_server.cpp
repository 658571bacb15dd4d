/*
 * Serves loopback HTTP connections that each fail in one chosen way, to exercise a client's
 * transport limits. onReadyRead waits for one full request head and its declared body, counts it,
 * keeps its head and calls respond, which writes the reply the Behaviour names. feed and the
 * EndlessBody timer push data from per-socket timers and pause while more than 4 MiB sits unsent.
 * All reply bytes pass through write, which sums bytesSent.
 */
#include "misbehaving_server.h"

#include <QHostAddress>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <zlib.h>

namespace lidora::test {

namespace {

// Compresses with zlib into gzip framing at level 9. The output is sized with deflateBound so that
// one Z_FINISH call fits everything, and it is then cut to total_out.
QByteArray gzipOf(const QByteArray &data)
{
    z_stream stream{};
    deflateInit2(&stream, 9, Z_DEFLATED, 15 + 16, 9, Z_DEFAULT_STRATEGY); // 15 + 16: gzip framing
    QByteArray out(int(deflateBound(&stream, uLong(data.size()))), Qt::Uninitialized);
    stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(data.constData()));
    stream.avail_in = uInt(data.size());
    stream.next_out = reinterpret_cast<Bytef *>(out.data());
    stream.avail_out = uInt(out.size());
    deflate(&stream, Z_FINISH);
    out.resize(qsizetype(stream.total_out));
    deflateEnd(&stream);
    return out;
}

} // namespace

MisbehavingServer::MisbehavingServer(Behaviour behaviour, QObject *parent)
    : QObject(parent)
    , m_behaviour(behaviour)
    , m_server(new QTcpServer(this))
{
    connect(m_server, &QTcpServer::newConnection, this, &MisbehavingServer::onNewConnection);
}

MisbehavingServer::~MisbehavingServer() = default;

bool MisbehavingServer::listen()
{
    return m_server->listen(QHostAddress::LocalHost, 0);
}

QString MisbehavingServer::origin() const
{
    return QStringLiteral("http://127.0.0.1:%1").arg(m_server->serverPort());
}

void MisbehavingServer::onNewConnection()
{
    while (QTcpSocket *socket = m_server->nextPendingConnection()) {
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { onReadyRead(socket); });
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    }
}

void MisbehavingServer::onReadyRead(QTcpSocket *socket)
{
    m_buffer += socket->readAll();
    const qsizetype end = m_buffer.indexOf("\r\n\r\n");
    if (end < 0)
        return;
    QByteArray head = m_buffer.left(end);
    qsizetype length = 0;
    // The Content-Length header is matched case-insensitively; "content-length:" is 15 characters,
    // so mid(15) is its value. With no such header, the request has no body.
    for (const QByteArray &line : head.split('\n')) {
        if (line.toLower().startsWith("content-length:"))
            length = line.mid(15).trimmed().toLongLong();
    }
    if (m_buffer.size() < end + 4 + length)
        return;
    m_buffer.remove(0, end + 4 + length);
    m_lastHead = head;
    ++m_requests;
    respond(socket);
}

void MisbehavingServer::write(QTcpSocket *socket, const QByteArray &bytes)
{
    m_bytesSent += socket->write(bytes);
}

// Sends `bytes` in pieces of `chunk`, one piece per event loop turn (or every 20 ms for one byte).
void MisbehavingServer::feed(QTcpSocket *socket, QByteArray bytes, int chunk)
{
    QPointer<QTcpSocket> guard(socket);
    auto *timer = new QTimer(socket);
    timer->setInterval(chunk == 1 ? 20 : 0);
    // The offset is shared through a pointer because the lambda is copied into the connection and
    // must advance across calls.
    auto offset = std::make_shared<qsizetype>(0);
    // The timer is a child of the socket and the socket is the slot's context, so both go with it.
    // The QPointer guard also stops the timer once the socket is no longer connected.
    connect(timer, &QTimer::timeout, socket, [this, guard, timer, bytes, chunk, offset] {
        if (!guard || guard->state() != QAbstractSocket::ConnectedState) {
            timer->stop();
            return;
        }
        if (guard->bytesToWrite() > 4 * 1024 * 1024)
            return; // the client stopped reading: wait
        // For 10 bytes in pieces of 4, this writes [0,4), [4,8) and [8,10), then stops because the
        // offset 12 ≥ 10.
        write(guard, bytes.mid(*offset, chunk));
        *offset += chunk;
        if (*offset >= bytes.size())
            timer->stop();
    });
    timer->start();
}

void MisbehavingServer::respond(QTcpSocket *socket)
{
    const QByteArray json = "Content-Type: application/json\r\n";
    switch (m_behaviour) {
    case Behaviour::Answer:
        write(socket, "HTTP/1.1 200 OK\r\n" + json + "Content-Length: " + QByteArray::number(m_answer.size()) + "\r\n\r\n" + m_answer);
        return;
    case Behaviour::ResetBeforeAnswer:
        socket->abort();
        return;
    case Behaviour::ResetMidBody: {
        const QByteArray body(1000, 'x');
        // Sends 1000 of the promised 2000 bytes and flushes them, then aborts 50 ms later, so the
        // client sees the head and part of the body before the reset.
        write(socket, "HTTP/1.1 200 OK\r\n" + json + "Content-Length: 2000\r\n\r\n" + body);
        socket->flush();
        QTimer::singleShot(50, socket, [socket] { socket->abort(); });
        return;
    }
    case Behaviour::NeverAnswer:
        return;
    case Behaviour::Trickle: {
        // The head at once, then the body one byte every 20 ms: slow, but never silent for long.
        const QByteArray body = m_answer + QByteArray(40, ' ');
        write(socket, "HTTP/1.1 200 OK\r\n" + json + "Content-Length: " + QByteArray::number(body.size()) + "\r\n\r\n");
        feed(socket, body, 1);
        return;
    }
    case Behaviour::EndlessBody: {
        write(socket, "HTTP/1.1 200 OK\r\n" + json + "Transfer-Encoding: chunked\r\n\r\n");
        // Each chunk is its size in hex, CRLF, 64 KiB of spaces and CRLF. No closing zero-size
        // chunk is ever sent.
        const QByteArray piece = QByteArray::number(64 * 1024, 16) + "\r\n" + QByteArray(64 * 1024, ' ') + "\r\n";
        QPointer<QTcpSocket> guard(socket);
        auto *timer = new QTimer(socket);
        connect(timer, &QTimer::timeout, socket, [this, guard, piece] {
            if (guard && guard->state() == QAbstractSocket::ConnectedState && guard->bytesToWrite() < 4 * 1024 * 1024)
                write(guard, piece);
        });
        // An interval of 0 fires on each event loop turn. The 4 MiB check skips turns while the
        // client lags.
        timer->start(0);
        return;
    }
    case Behaviour::HugeDeclaredBody: {
        write(socket, "HTTP/1.1 200 OK\r\n" + json + "Content-Length: 104857600\r\n\r\n");
        // Only 8 MiB of the declared 104857600 bytes follow, in 256 KiB pieces, so the body never
        // reaches its declared length.
        feed(socket, QByteArray(8 * 1024 * 1024, ' '), 256 * 1024);
        return;
    }
    case Behaviour::CompressionBomb: {
        const QByteArray gzip = gzipOf(QByteArray(64 * 1024 * 1024, ' '));
        write(socket, "HTTP/1.1 200 OK\r\n" + json + "Content-Encoding: gzip\r\nContent-Length: "
                          + QByteArray::number(gzip.size()) + "\r\n\r\n" + gzip);
        return;
    }
    case Behaviour::InvalidUtf8: {
        const QByteArray body = "{\"name\": \"\xff\xfe\"}";
        write(socket, "HTTP/1.1 200 OK\r\nContent-Type: application/json; charset=utf-8\r\nContent-Length: "
                          + QByteArray::number(body.size()) + "\r\n\r\n" + body);
        return;
    }
    case Behaviour::Redirect:
        write(socket, "HTTP/1.1 302 Found\r\nLocation: " + m_redirectTarget.toUtf8() + "\r\nContent-Length: 0\r\n\r\n");
        return;
    case Behaviour::Unauthorized: {
        const QByteArray body = R"({"message": "Unauthenticated."})";
        write(socket, "HTTP/1.1 401 Unauthorized\r\n" + json + "Content-Length: " + QByteArray::number(body.size()) + "\r\n\r\n" + body);
        return;
    }
    }
}

} // namespace lidora::test
