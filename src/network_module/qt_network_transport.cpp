#include "network_module/qt_network_transport.h"

#include <QCoreApplication>
#include <QFuture>
#include <QFutureWatcher>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QTimer>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <memory>
#include <optional>
#include <utility>

namespace lidora {

namespace {

using Failure = TransferOutcome::Failure;

// A request body that can be read once only. The network layer resends a request by itself when a
// kept-alive connection closes before the answer; with a body that cannot be rewound that resend
// fails instead, so a write never reaches the server twice.
class OneShotBody : public QIODevice
{
public:
    OneShotBody(QByteArray data, QObject *parent)
        : QIODevice(parent)
        , m_data(std::move(data))
    {
        open(QIODevice::ReadOnly);
    }

    bool isSequential() const override { return true; }
    bool reset() override { return false; }
    qint64 bytesAvailable() const override { return (m_data.size() - m_position) + QIODevice::bytesAvailable(); }
    bool atEnd() const override { return m_position >= m_data.size() && QIODevice::bytesAvailable() == 0; }

protected:
    qint64 readData(char *data, qint64 maxSize) override
    {
        const qint64 count = qMin(maxSize, qint64(m_data.size()) - m_position);
        if (count <= 0)
            return m_position >= m_data.size() ? -1 : 0;
        memcpy(data, m_data.constData() + m_position, size_t(count));
        m_position += count;
        if (m_position >= m_data.size())
            m_data = QByteArray(); // sent: nothing kept
        return count;
    }
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    QByteArray m_data;
    qint64 m_position = 0;
};

QNetworkAccessManager *&managerSlot()
{
    static QNetworkAccessManager *manager = nullptr;
    return manager;
}

// Runs first thing when the application object is destroyed, while it is still whole. Left to the
// application's own clean-up, the manager went with its children after the application had been
// taken apart, and its network thread, still delivering events, crashed the program as it ended.
void closeManager()
{
    delete std::exchange(managerSlot(), nullptr);
}

QNetworkAccessManager &manager()
{
    QNetworkAccessManager *&slot = managerSlot();
    if (!slot) {
        slot = new QNetworkAccessManager(QCoreApplication::instance());
        slot->setRedirectPolicy(QNetworkRequest::SameOriginRedirectPolicy);
        qAddPostRoutine(&closeManager);
    }
    return *slot;
}

// The certificate authorities of a PEM file, read once per file.
QList<QSslCertificate> extraAuthorities(const QString &path)
{
    static QString loadedPath;
    static QList<QSslCertificate> loaded;
    if (path != loadedPath) {
        loadedPath = path;
        loaded = path.isEmpty() ? QList<QSslCertificate>() : QSslCertificate::fromPath(path, QSsl::Pem);
    }
    return loaded;
}

QNetworkRequest buildRequest(const TransferRequest &spec)
{
    QNetworkRequest request(spec.url);
    if (spec.url.scheme() == QLatin1String("https")) {
        // Verification stays on; a firm's own authority is trusted in addition to the system's.
        if (const QList<QSslCertificate> authorities = extraAuthorities(spec.caFile); !authorities.isEmpty()) {
            QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
            tls.addCaCertificates(authorities);
            request.setSslConfiguration(tls);
        }
    }
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         spec.crossOriginRedirects ? QNetworkRequest::NoLessSafeRedirectPolicy
                                                   : QNetworkRequest::SameOriginRedirectPolicy);
    // Aborts the transfer when no byte moves for this long.
    request.setTransferTimeout(int(spec.inactivity.count()));
    for (const auto &[name, value] : spec.headers)
        request.setRawHeader(name, value);
    return request;
}

// Failures of the transport itself, as opposed to an HTTP answer with an error status (which Qt
// reports with codes of its own from 201 on, apart from the protocol breakdowns).
bool isTransportError(QNetworkReply::NetworkError error)
{
    if (error == QNetworkReply::NoError)
        return false;
    if (error < QNetworkReply::ContentAccessDenied) // connection and proxy errors
        return true;
    return error == QNetworkReply::ProtocolFailure || error == QNetworkReply::ProtocolUnknownError
           || error == QNetworkReply::ContentReSendError;
}

bool isWrite(const QByteArray &method)
{
    return method != "GET" && method != "HEAD";
}

// How much of an answer the window's thread copies out of the reply in one go. When the network
// thread delivers faster than the window's thread reads, Qt's buffer holds tens of megabytes at a
// time, and copying them at once (page faults included) held the window for 30-60 ms; a slice at a
// time, with a turn of the event loop between slices, keeps each copy to a millisecond or two.
constexpr qint64 kDrainSlice = qint64(1) << 20;

// From this declared length on, the buffer for the whole body is made ready on the thread pool. The
// first writing of fresh memory costs a page fault every 4 KiB, which on a virtual machine took
// 10 µs each: 2-3 ms per slice, on the window's thread. The pool writes one byte per page of the new
// buffer first, so the slices are copied into memory that is already there.
constexpr qint64 kBufferOnPoolFrom = qint64(4) << 20;

// A buffer with room for `bytes` bytes (and kBodyRoomPastEnd past them) whose pages have all been
// written once; empty again.
QByteArray preparedBuffer(qint64 bytes)
{
    QByteArray buffer(qsizetype(bytes + kBodyRoomPastEnd), Qt::Uninitialized);
    char *data = buffer.data();
    for (qsizetype at = 0; at < buffer.size(); at += 4096)
        data[at] = 0;
    buffer.resize(0); // keeps the room: resize never gives capacity back
    return buffer;
}

// A header of the answer. After a followed redirect Qt can keep the redirect's own value in front of
// the final answer's, joined by a comma ("Content-Length: 0, 12"): the last value is the final one.
QByteArray finalHeader(const QNetworkReply *reply, const QByteArray &name)
{
    const QByteArray value = reply->rawHeader(name);
    const qsizetype comma = value.lastIndexOf(',');
    return (comma < 0 ? value : value.mid(comma + 1)).trimmed();
}

// The body length the answer declared; nothing when it declared none.
std::optional<qint64> declaredLength(const QNetworkReply *reply)
{
    bool isNumber = false;
    const qint64 length = finalHeader(reply, "Content-Length").toLongLong(&isNumber);
    return isNumber && length >= 0 ? std::optional<qint64>(length) : std::nullopt;
}

// One request in flight: what has been read of its reply so far, and how it ends. Kept alive by the
// reply's connections and the calls queued on the reply; the reply is deleted once it is settled.
class Transfer : public std::enable_shared_from_this<Transfer>
{
public:
    Transfer(QNetworkReply *reply, const TransferRequest &spec, NetworkTransport::Done done)
        : m_reply(reply)
        , m_limit(spec.maxBodyBytes)
        , m_write(isWrite(spec.method))
        , m_deadline(spec.deadline)
        , m_done(std::move(done))
    {
    }

    void start()
    {
        QNetworkReply *reply = m_reply;
        const std::shared_ptr<Transfer> self = shared_from_this();
        QObject::connect(reply, &QNetworkReply::metaDataChanged, reply, [self] { self->readArrived(); });
        QObject::connect(reply, &QNetworkReply::readyRead, reply, [self] { self->readArrived(); });
        QObject::connect(reply, &QNetworkReply::finished, reply, [self] { self->finishReading(); });
        if (m_deadline.count() > 0) {
            auto *timer = new QTimer(reply);
            timer->setSingleShot(true);
            QObject::connect(timer, &QTimer::timeout, reply, [self] {
                self->m_timedOut = true;
                self->m_reply->abort();
            });
            timer->start(m_deadline);
        }
        if (reply->isFinished())
            QMetaObject::invokeMethod(reply, [self] { self->finishReading(); }, Qt::QueuedConnection);
    }

private:
    // Takes over the buffer made ready on the pool once it is there (with anything read before it).
    // False while it is still being made.
    bool adoptRoom()
    {
        if (!m_room)
            return true;
        if (!m_room->isFinished())
            return false;
        QByteArray prepared = m_room->takeResult(); // moved out: no other reference keeps it shared
        m_room.reset();
        prepared.append(m_bytes);
        m_bytes = std::move(prepared);
        return true;
    }

    // Copies at most one slice of what has arrived, or gives up past the limit; answers whether more
    // is waiting.
    bool readSlice()
    {
        if (m_tooLarge || m_settled)
            return false;
        const qint64 declared = declaredLength(m_reply).value_or(0);
        if (declared > m_limit || m_bytes.size() + m_reply->bytesAvailable() > m_limit) {
            m_tooLarge = true;
            m_bytes = QByteArray();
            m_reply->abort();
            return false;
        }
        // Room for the whole declared body at once, so a large answer is never copied while it grows,
        // and a little more, so that a parser reading in wide blocks can read it where it lies.
        if (!adoptRoom())
            return false;
        if (declared > 0 && m_bytes.capacity() < declared + kBodyRoomPastEnd)
            m_bytes.reserve(declared + kBodyRoomPastEnd);
        const qint64 wanted = std::min(m_reply->bytesAvailable(), kDrainSlice);
        if (wanted > 0) {
            const qsizetype start = m_bytes.size();
            m_bytes.resize(start + wanted);
            const qint64 read = m_reply->read(m_bytes.data() + start, wanted);
            m_bytes.resize(start + std::max<qint64>(read, 0));
        }
        return m_reply->bytesAvailable() > 0;
    }

    // The buffer made ready on the pool: reading goes on where it waited for it.
    void roomReady()
    {
        if (std::exchange(m_finishAfterRoom, false))
            finishReading();
        else
            readArrived();
    }

    // On arrival: one slice now and the rest in later turns of the event loop, one queued at a time.
    void readArrived()
    {
        if (m_settled || m_tooLarge || m_finishing)
            return; // a call queued before the request was settled, or the end is being read
        const qint64 declared = declaredLength(m_reply).value_or(0);
        if (declared >= kBufferOnPoolFrom && declared <= m_limit && !m_room && m_bytes.capacity() < declared + kBodyRoomPastEnd) {
            // Nothing is read until the buffer is ready: Qt keeps what arrives meanwhile.
            m_room = QtConcurrent::run(&preparedBuffer, declared);
            // One watcher tells the reply's thread when the buffer is ready (a future's continuation
            // is not used: Qt 6.4 can hang in QFuture::then while the pool finishes the future). The
            // watcher belongs to the reply; a weak hold, as the transfer must not keep itself alive.
            auto *watcher = new QFutureWatcher<QByteArray>(m_reply);
            QObject::connect(watcher, &QFutureWatcherBase::finished, m_reply, [weak = weak_from_this(), watcher] {
                watcher->deleteLater();
                if (const std::shared_ptr<Transfer> alive = weak.lock())
                    alive->roomReady();
            });
            watcher->setFuture(*m_room); // after the connection, so that no end is missed
            return;
        }
        if (!readSlice() || m_slicePending)
            return;
        m_slicePending = true;
        QMetaObject::invokeMethod(
            m_reply,
            [self = shared_from_this()] {
                self->m_slicePending = false;
                self->readArrived();
            },
            Qt::QueuedConnection);
    }

    // After the reply finished: waits for the buffer being made ready, then reads what is still
    // buffered a slice per turn of the event loop, then settles.
    void finishReading()
    {
        if (m_settled)
            return;
        m_finishing = true;
        const std::shared_ptr<Transfer> self = shared_from_this();
        if (m_room && !m_room->isFinished()) {
            m_finishAfterRoom = true; // roomReady() goes on
            return;
        }
        if (readSlice()) {
            QMetaObject::invokeMethod(m_reply, [self] { self->finishReading(); }, Qt::QueuedConnection);
            return;
        }
        settle();
    }

    TransferOutcome outcome() const
    {
        TransferOutcome result;
        if (m_tooLarge) {
            result.failure = Failure::TooLarge;
            return result;
        }
        const QNetworkReply::NetworkError error = m_reply->error();
        if (m_timedOut || error == QNetworkReply::OperationCanceledError || error == QNetworkReply::TimeoutError) {
            result.failure = Failure::NoAnswer;
            return result;
        }
        const QVariant status = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        if (error == QNetworkReply::SslHandshakeFailedError) {
            result.failure = Failure::Untrusted;
            result.detail = m_reply->errorString();
            return result;
        }
        // Qt reports 4xx and 5xx answers with error codes of their own; those answers are returned. Any
        // other error (a broken or undecodable transfer) makes the answer unusable.
        const bool httpFailure = status.isValid() && status.toInt() >= 400 && !isTransportError(error);
        if (!status.isValid() || (error != QNetworkReply::NoError && !httpFailure)) {
            // A write whose connection dropped after it was sent may have been carried out.
            const bool mayHaveBeenDone = m_write && !status.isValid()
                                         && (error == QNetworkReply::RemoteHostClosedError
                                             || error == QNetworkReply::ContentReSendError);
            result.failure = mayHaveBeenDone ? Failure::DroppedWrite : Failure::Other;
            result.detail = m_reply->errorString();
            return result;
        }
        // A body shorter or longer than the length the server declared was cut off on the way.
        // (Answers that never carry a body, such as 204 and 304, are exempt whatever they declare.)
        const int code = status.toInt();
        const bool bodyless = code == 204 || code == 304 || (code >= 100 && code < 200);
        const std::optional<qint64> declared = declaredLength(m_reply);
        if (!bodyless && declared && finalHeader(m_reply, "Content-Encoding").isEmpty() && *declared != m_bytes.size()) {
            result.failure = Failure::CutOff;
            return result;
        }
        result.statusCode = code;
        result.contentType = finalHeader(m_reply, "Content-Type");
        return result;
    }

    void settle()
    {
        m_settled = true;
        TransferOutcome result = outcome();
        if (result.failure == Failure::None)
            result.body = std::move(m_bytes);
        m_bytes = QByteArray();
        QObject::disconnect(m_reply, nullptr, m_reply, nullptr);
        m_reply->deleteLater();
        // Called last: the caller may start the next request from here.
        if (NetworkTransport::Done done = std::exchange(m_done, {}))
            done(std::move(result));
    }

    QNetworkReply *m_reply;
    const qint64 m_limit;
    const bool m_write;
    const std::chrono::milliseconds m_deadline;
    NetworkTransport::Done m_done;
    QByteArray m_bytes;
    std::optional<QFuture<QByteArray>> m_room; // the buffer being made ready on the pool
    bool m_finishAfterRoom = false;            // the reply finished while the buffer was being made ready
    bool m_tooLarge = false;
    bool m_timedOut = false;
    bool m_slicePending = false; // a later slice is queued
    bool m_finishing = false;    // the reply finished; its rest is being read
    bool m_settled = false;      // the outcome was handed over; nothing more is read
};

class QtNetworkTransport final : public NetworkTransport
{
public:
    void send(TransferRequest request, Done done) override
    {
        const QNetworkRequest built = buildRequest(request);
        QNetworkRequest withBody = built;
        QIODevice *device = nullptr;
        if (isWrite(request.method)) {
            const QByteArray bytes = request.body.value_or(QByteArray());
            withBody.setHeader(QNetworkRequest::ContentLengthHeader, bytes.size());
            withBody.setAttribute(QNetworkRequest::DoNotBufferUploadDataAttribute, true);
            device = new OneShotBody(bytes, nullptr);
        }
        QNetworkReply *reply = manager().sendCustomRequest(withBody, request.method, device);
        if (device)
            device->setParent(reply);
        std::make_shared<Transfer>(reply, request, std::move(done))->start();
    }
};

} // namespace

std::shared_ptr<NetworkTransport> makeQtNetworkTransport()
{
    return std::make_shared<QtNetworkTransport>();
}

} // namespace lidora
