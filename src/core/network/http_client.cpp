#include "core/network/http_client.h"

#include "core/config/app_config.h"
#include "core/network/errors.h"

#include <algorithm>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QRandomGenerator>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QTimer>
#include <QUuid>
#include <QCoro/QCoroNetworkReply>
#include <QCoro/QCoroTimer>
#include <QFuture>
#include <QtConcurrent/QtConcurrentRun>

#include <memory>
#include <optional>

namespace lidora {

namespace {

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

// The certificate authorities of the configuration's ca_file, read once per file.
QList<QSslCertificate> extraAuthorities()
{
    static QString loadedPath;
    static QList<QSslCertificate> loaded;
    const QString &path = AppConfig::current().caFile();
    if (path != loadedPath) {
        loadedPath = path;
        loaded = path.isEmpty() ? QList<QSslCertificate>() : QSslCertificate::fromPath(path, QSsl::Pem);
    }
    return loaded;
}

QNetworkRequest buildRequest(const QUrl &url, const HeaderMap &headers, std::chrono::milliseconds inactivity)
{
    QNetworkRequest request(url);
    if (url.scheme() == QLatin1String("https")) {
        // Verification stays on; a firm's own authority is trusted in addition to the system's.
        if (const QList<QSslCertificate> authorities = extraAuthorities(); !authorities.isEmpty()) {
            QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
            tls.addCaCertificates(authorities);
            request.setSslConfiguration(tls);
        }
    }
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::SameOriginRedirectPolicy);
    // Aborts the transfer when no byte moves for this long.
    request.setTransferTimeout(int(inactivity.count()));
    for (auto it = headers.cbegin(); it != headers.cend(); ++it)
        request.setRawHeader(it.key().toUtf8(), it.value().toUtf8());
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

struct ReplyDeleter
{
    void operator()(QNetworkReply *reply) const { reply->deleteLater(); }
};
using ReplyPtr = std::unique_ptr<QNetworkReply, ReplyDeleter>;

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

// A buffer with room for `bytes` bytes whose pages have all been written once; empty again.
QByteArray preparedBuffer(qint64 bytes)
{
    QByteArray buffer(qsizetype(bytes), Qt::Uninitialized);
    char *data = buffer.data();
    for (qsizetype at = 0; at < buffer.size(); at += 4096)
        data[at] = 0;
    buffer.resize(0); // keeps the room: resize never gives capacity back
    return buffer;
}

// What has been read of a reply so far.
struct BodySoFar
{
    QByteArray bytes;
    qint64 limit = 0;
    bool tooLarge = false;
    bool slicePending = false; // a later slice is queued
    bool done = false;         // the request is settled; nothing more is read
    std::optional<QFuture<QByteArray>> room; // the buffer being made ready on the pool
};

// Takes over the buffer made ready on the pool once it is there (with anything read before it).
// False while it is still being made.
bool adoptRoom(BodySoFar &body)
{
    if (!body.room)
        return true;
    if (!body.room->isFinished())
        return false;
    QByteArray prepared = body.room->takeResult(); // moved out: no other reference keeps it shared
    body.room.reset();
    prepared.append(body.bytes);
    body.bytes = std::move(prepared);
    return true;
}

// Copies at most one slice of what has arrived into `body`, or gives up past its limit; answers
// whether more is waiting.
bool readSlice(QNetworkReply *reply, BodySoFar &body)
{
    if (body.tooLarge || body.done)
        return false;
    const qint64 declared = reply->header(QNetworkRequest::ContentLengthHeader).toLongLong();
    if (declared > body.limit || body.bytes.size() + reply->bytesAvailable() > body.limit) {
        body.tooLarge = true;
        body.bytes = QByteArray();
        reply->abort();
        return false;
    }
    // Room for the whole declared body at once, so a large answer is never copied while it grows.
    if (!adoptRoom(body))
        return false;
    if (declared > 0 && body.bytes.capacity() < declared)
        body.bytes.reserve(declared);
    const qint64 wanted = std::min(reply->bytesAvailable(), kDrainSlice);
    if (wanted > 0) {
        const qsizetype start = body.bytes.size();
        body.bytes.resize(start + wanted);
        const qint64 read = reply->read(body.bytes.data() + start, wanted);
        body.bytes.resize(start + std::max<qint64>(read, 0));
    }
    return reply->bytesAvailable() > 0;
}

// On arrival: one slice now and the rest in later turns of the event loop, one queued at a time.
void readArrived(QNetworkReply *reply, const std::shared_ptr<BodySoFar> &body)
{
    if (body->done || body->tooLarge)
        return; // a call queued before the request was settled
    const qint64 declared = reply->header(QNetworkRequest::ContentLengthHeader).toLongLong();
    if (declared >= kBufferOnPoolFrom && declared <= body->limit && !body->room && body->bytes.capacity() < declared) {
        // Nothing is read until the buffer is ready: Qt keeps what arrives meanwhile.
        body->room = QtConcurrent::run(&preparedBuffer, declared);
        // A weak hold: the future belongs to the body, which must not keep itself alive through it.
        body->room->then(reply, [reply, weak = std::weak_ptr<BodySoFar>(body)](const QFuture<QByteArray> &) {
            if (const std::shared_ptr<BodySoFar> alive = weak.lock())
                readArrived(reply, alive);
        });
        return;
    }
    if (!readSlice(reply, *body) || body->slicePending)
        return;
    body->slicePending = true;
    QMetaObject::invokeMethod(
        reply,
        [reply, body] {
            body->slicePending = false;
            readArrived(reply, body);
        },
        Qt::QueuedConnection);
}

// Reads the reply as it arrives, stopping past `maxBodyBytes`, and turns it into a response or an error.
QCoro::Task<HttpResponse> finish(ReplyPtr reply, bool write, RequestLimits limits)
{
    QNetworkReply *raw = reply.get();
    auto body = std::make_shared<BodySoFar>();
    body->limit = limits.maxBodyBytes;
    auto onArrival = [raw, body] { readArrived(raw, body); };
    QObject::connect(raw, &QNetworkReply::metaDataChanged, raw, onArrival);
    QObject::connect(raw, &QNetworkReply::readyRead, raw, onArrival);
    if (!raw->isFinished())
        co_await qCoro(raw).waitForFinished(std::chrono::milliseconds(-1));
    QObject::disconnect(raw, nullptr, raw, nullptr);
    while (body->room && !body->room->isFinished())
        co_await QCoro::sleepFor(std::chrono::milliseconds(1));
    // What is still buffered is read a slice per turn of the event loop as well.
    while (readSlice(raw, *body))
        co_await QCoro::sleepFor(std::chrono::milliseconds(0));
    body->done = true;

    if (body->tooLarge)
        throw ApiError(HttpClient::tooLargeText());
    const QNetworkReply::NetworkError error = raw->error();
    if (error == QNetworkReply::OperationCanceledError || error == QNetworkReply::TimeoutError)
        throw NetworkError(HttpClient::noAnswerText());
    const QVariant status = raw->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (error == QNetworkReply::SslHandshakeFailedError)
        throw NetworkError(HttpClient::untrustedServerText() + QStringLiteral(" (") + raw->errorString() + QLatin1Char(')'));
    // Qt reports 4xx and 5xx answers with error codes of their own; those answers are returned. Any
    // other error (a broken or undecodable transfer) makes the answer unusable.
    const bool httpFailure = status.isValid() && status.toInt() >= 400 && !isTransportError(error);
    if (!status.isValid() || (error != QNetworkReply::NoError && !httpFailure)) {
        // A write whose connection dropped after it was sent may have been carried out.
        const bool mayHaveBeenDone = write && !status.isValid()
                                     && (error == QNetworkReply::RemoteHostClosedError || error == QNetworkReply::ContentReSendError);
        if (mayHaveBeenDone)
            throw NetworkError(HttpClient::droppedWriteText());
        throw NetworkError(raw->errorString());
    }
    // A body shorter or longer than the length the server declared was cut off on the way.
    // (Answers that never carry a body, such as 204 and 304, are exempt whatever they declare.)
    const int code = status.toInt();
    const bool bodyless = code == 204 || code == 304 || (code >= 100 && code < 200);
    const QVariant declared = raw->header(QNetworkRequest::ContentLengthHeader);
    if (!bodyless && declared.isValid() && raw->rawHeader("Content-Encoding").isEmpty() && declared.toLongLong() != body->bytes.size())
        throw NetworkError(HttpClient::cutOffText());
    HttpResponse response;
    response.statusCode = status.toInt();
    response.body = std::move(body->bytes);
    response.contentType = raw->rawHeader("Content-Type");
    co_return response;
}

} // namespace

HttpClient &HttpClient::instance()
{
    static HttpClient client;
    return client;
}

QNetworkAccessManager &HttpClient::manager()
{
    if (!m_manager) {
        m_manager = new QNetworkAccessManager(QCoreApplication::instance());
        m_manager->setRedirectPolicy(QNetworkRequest::SameOriginRedirectPolicy);
        qAddPostRoutine(&HttpClient::closeManager);
    }
    return *m_manager;
}

// Runs first thing when the application object is destroyed, while it is still whole. Left to the
// application's own clean-up, the manager went with its children after the application had been
// taken apart, and its network thread, still delivering events, crashed the program as it ended.
void HttpClient::closeManager()
{
    HttpClient &client = instance();
    delete client.m_manager;
    client.m_manager = nullptr;
}

QString HttpClient::tooLargeText()
{
    return QStringLiteral("Sunucu cevabı çok büyük.");
}

QString HttpClient::untrustedServerText()
{
    return QStringLiteral("Sunucunun güvenlik sertifikası doğrulanamadı; bağlantı kurulmadı.");
}

QString HttpClient::cutOffText()
{
    return QStringLiteral("Sunucu cevabı yarıda kesildi.");
}

QString HttpClient::noAnswerText()
{
    return QStringLiteral("Sunucu yanıt vermiyor.");
}

QString HttpClient::droppedWriteText()
{
    return QStringLiteral("Bağlantı koptu; işlem sunucuda tamamlanmış olabilir. Listeyi yenileyip kontrol edin.");
}

QCoro::Task<HttpResponse> HttpClient::send(QByteArray method, QUrl url, HeaderMap headers, std::optional<QByteArray> body,
                                           RequestLimits limits)
{
    const bool write = isWrite(method);
    if (write)
        headers.insert(QStringLiteral("Idempotency-Key"), QUuid::createUuid().toString(QUuid::WithoutBraces));
    QNetworkRequest request = buildRequest(url, headers, limits.inactivity);
    QIODevice *device = nullptr;
    if (write) {
        const QByteArray bytes = body.value_or(QByteArray());
        request.setHeader(QNetworkRequest::ContentLengthHeader, bytes.size());
        request.setAttribute(QNetworkRequest::DoNotBufferUploadDataAttribute, true);
        device = new OneShotBody(bytes, nullptr);
    }
    ReplyPtr reply(manager().sendCustomRequest(request, method, device));
    if (device)
        device->setParent(reply.get());
    HttpResponse response = co_await finish(std::move(reply), write, limits);
    if (response.statusCode == 401 && headers.contains(QStringLiteral("Authorization"))) {
        response.sessionRejected = true;
        if (m_sessionRejected)
            QTimer::singleShot(0, QCoreApplication::instance(), [handler = m_sessionRejected, response] { handler(response); });
    }
    co_return response;
}

// The arguments of awaited calls are named objects: GCC 12 destroys temporaries inside a co_await
// expression twice.
QCoro::Task<HttpResponse> HttpClient::get(QUrl url, HeaderMap headers, RequestLimits limits)
{
    const QByteArray method = QByteArrayLiteral("GET");
    const std::optional<QByteArray> noBody;
    co_return co_await send(method, url, headers, noBody, limits);
}

QCoro::Task<HttpResponse> HttpClient::post(QUrl url, HeaderMap headers, std::optional<QByteArray> body)
{
    const QByteArray method = QByteArrayLiteral("POST");
    const RequestLimits limits;
    co_return co_await send(method, url, headers, body, limits);
}

QCoro::Task<HttpResponse> HttpClient::deleteResource(QUrl url, HeaderMap headers)
{
    const QByteArray method = QByteArrayLiteral("DELETE");
    const std::optional<QByteArray> noBody;
    const RequestLimits limits;
    co_return co_await send(method, url, headers, noBody, limits);
}

std::pair<QByteArray, QByteArray> HttpClient::multipartBody(const QList<MultipartField> &fields,
                                                           const std::optional<MultipartFile> &file)
{
    const QByteArray boundary = "lidora-" + QByteArray::number(QRandomGenerator::global()->generate64(), 36)
                                + QByteArray::number(QRandomGenerator::global()->generate64(), 36);
    QByteArray out;
    for (const MultipartField &field : fields) {
        out += "--" + boundary + "\r\n";
        out += "Content-Disposition: form-data; name=\"" + field.name.toUtf8() + "\"\r\n\r\n";
        out += field.value.toUtf8() + "\r\n";
    }
    if (file) {
        QFile device(file->filePath);
        if (!device.open(QIODevice::ReadOnly))
            throw ApiError(QStringLiteral("Fotoğraf dosyası okunamadı."));
        out += "--" + boundary + "\r\n";
        out += "Content-Type: " + file->contentType.toUtf8() + "\r\n";
        out += "Content-Disposition: form-data; name=\"" + file->fieldName.toUtf8() + "\"; filename=\""
               + QFileInfo(file->filePath).fileName().toUtf8().replace('"', "%22") + "\"\r\n\r\n";
        out += device.readAll();
        out += "\r\n";
    }
    out += "--" + boundary + "--\r\n";
    return {out, "multipart/form-data; boundary=" + boundary};
}

QCoro::Task<HttpResponse> HttpClient::postMultipart(QUrl url, HeaderMap headers, QList<MultipartField> fields,
                                                    std::optional<MultipartFile> file)
{
    const auto [bytes, contentType] = multipartBody(fields, file);
    headers.insert(QStringLiteral("Content-Type"), QString::fromLatin1(contentType));
    const QByteArray method = QByteArrayLiteral("POST");
    const std::optional<QByteArray> body = bytes;
    const RequestLimits limits;
    co_return co_await send(method, url, headers, body, limits);
}

} // namespace lidora
