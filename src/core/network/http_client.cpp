/*
 * Sends every HTTP request of the program through the network transport and turns the outcome into
 * an HttpResponse or an exception. get, post, deleteResource and postMultipart fix the method and
 * limits, then call send. send adds an idempotency key to writes, builds a TransferRequest, awaits
 * it through transfer and maps failures in responseOf. A 401 to a request carrying Authorization
 * marks the response and queues the session handler on the event loop.
 */
#include "core/network/http_client.h"

#include "core/config/app_config.h"
#include "core/network/errors.h"
#include "core/network/network_transport.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QFuture>
#include <QPromise>
#include <QRandomGenerator>
#include <QTimer>
#include <QUuid>
#include <QCoro/QCoroFuture>

#include <memory>
#include <optional>

namespace lidora {

namespace {

bool isWrite(const QByteArray &method)
{
    // Every method except GET and HEAD counts as a write, so DELETE also gets a key and a body.
    return method != "GET" && method != "HEAD";
}

// Sends through the transport and resumes with its outcome.
QCoro::Task<TransferOutcome> transfer(NetworkTransport &transport, TransferRequest request)
{
    // The promise is shared with the done callback, so it lives until the transport reports;
    // start() puts the future in the running state before the transfer can finish.
    auto promise = std::make_shared<QPromise<TransferOutcome>>();
    QFuture<TransferOutcome> outcome = promise->future();
    promise->start();
    NetworkTransport::Done done = [promise](TransferOutcome result) {
        promise->addResult(std::move(result));
        promise->finish();
    };
    transport.send(std::move(request), std::move(done));
    co_return co_await outcome;
}

// The response of an outcome that is an answer; raises the failure of one that is not.
HttpResponse responseOf(TransferOutcome outcome)
{
    using Failure = TransferOutcome::Failure;
    switch (outcome.failure) {
    case Failure::None:
        break;
    // An oversized body raises ApiError, while the other failures raise NetworkError; an untrusted
    // server adds the transport's detail in parentheses.
    case Failure::TooLarge:
        throw ApiError(HttpClient::tooLargeText());
    case Failure::NoAnswer:
        throw NetworkError(HttpClient::noAnswerText());
    case Failure::Untrusted:
        throw NetworkError(HttpClient::untrustedServerText() + QStringLiteral(" (") + outcome.detail + QLatin1Char(')'));
    case Failure::DroppedWrite:
        throw NetworkError(HttpClient::droppedWriteText());
    case Failure::CutOff:
        throw NetworkError(HttpClient::cutOffText());
    case Failure::Other:
        throw NetworkError(outcome.detail);
    }
    HttpResponse response;
    response.statusCode = outcome.statusCode;
    response.body = std::move(outcome.body);
    response.contentType = std::move(outcome.contentType);
    return response;
}

} // namespace

HttpClient &HttpClient::instance()
{
    static HttpClient client;
    return client;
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

QString HttpClient::noNetworkText()
{
    return QStringLiteral("Ağ bileşeni yüklenemedi; programı yeniden kurun.");
}

QCoro::Task<HttpResponse> HttpClient::send(QByteArray method, QUrl url, HeaderMap headers, std::optional<QByteArray> body,
                                           RequestLimits limits)
{
    NetworkTransport *transport = networkTransport();
    // Without a transport nothing is sent and the request fails at once.
    if (!transport)
        throw NetworkError(noNetworkText());
    const bool write = isWrite(method);
    // Each call to send makes a fresh key, so a caller that repeats a write, such as the POST in
    // deleteWithPostFallback, sends a new one.
    if (write)
        headers.insert(QStringLiteral("Idempotency-Key"), QUuid::createUuid().toString(QUuid::WithoutBraces));
    const bool carriesSession = headers.contains(QStringLiteral("Authorization"));
    TransferRequest request;
    request.method = method;
    request.url = url;
    for (auto it = headers.cbegin(); it != headers.cend(); ++it)
        request.headers.append({it.key().toUtf8(), it.value().toUtf8()});
    // A write without a body sends an empty one; reads never carry a body.
    if (write)
        request.body = body.value_or(QByteArray());
    request.maxBodyBytes = limits.maxBodyBytes;
    request.inactivity = limits.inactivity;
    request.deadline = limits.deadline;
    // A request with Authorization never follows redirects to another origin, whatever the caller
    // asked for.
    request.crossOriginRedirects = limits.crossOriginRedirects && !carriesSession;
    // Read on every request, so a configuration set with setCurrent applies from the next send on.
    request.caFile = AppConfig::current().caFile();
    TransferOutcome outcome = co_await transfer(*transport, request);
    HttpResponse response = responseOf(std::move(outcome));
    // Without Authorization, a 401 is returned like any other status.
    if (response.statusCode == 401 && carriesSession) {
        response.sessionRejected = true;
        // The handler and the response are copied into the queued call, so replacing the handler
        // later does not change it; the call runs from the event loop, not inside this coroutine.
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
    // Two random 64-bit numbers in base 36 make a boundary unlikely to occur in the fields or the
    // file.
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
        // The file is read whole into memory; a file that cannot be opened raises ApiError before
        // anything is sent.
        if (!device.open(QIODevice::ReadOnly))
            throw ApiError(QStringLiteral("Fotoğraf dosyası okunamadı."));
        out += "--" + boundary + "\r\n";
        out += "Content-Type: " + file->contentType.toUtf8() + "\r\n";
        // A double quote in the file name becomes %22, so a"b.jpg is sent as filename="a%22b.jpg".
        out += "Content-Disposition: form-data; name=\"" + file->fieldName.toUtf8() + "\"; filename=\""
               + QFileInfo(file->filePath).fileName().toUtf8().replace('"', "%22") + "\"\r\n\r\n";
        out += device.readAll();
        out += "\r\n";
    }
    // The closing boundary carries a trailing "--"; the returned content type names the same
    // boundary.
    out += "--" + boundary + "--\r\n";
    return {out, "multipart/form-data; boundary=" + boundary};
}

QCoro::Task<HttpResponse> HttpClient::postMultipart(QUrl url, HeaderMap headers, QList<MultipartField> fields,
                                                    std::optional<MultipartFile> file)
{
    const auto [bytes, contentType] = multipartBody(fields, file);
    // Overrides any Content-Type the caller put in the headers, since only this one names the
    // boundary.
    headers.insert(QStringLiteral("Content-Type"), QString::fromLatin1(contentType));
    const QByteArray method = QByteArrayLiteral("POST");
    const std::optional<QByteArray> body = bytes;
    const RequestLimits limits;
    co_return co_await send(method, url, headers, body, limits);
}

} // namespace lidora
