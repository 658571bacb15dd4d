#include "core/network/http_client.h"

#include "core/network/errors.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QHttpMultiPart>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QCoro/QCoroNetworkReply>

#include <memory>

namespace lidora {

namespace {

QNetworkRequest buildRequest(const QUrl &url, const HeaderMap &headers)
{
    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::SameOriginRedirectPolicy);
    for (auto it = headers.cbegin(); it != headers.cend(); ++it)
        request.setRawHeader(it.key().toUtf8(), it.value().toUtf8());
    return request;
}

struct ReplyDeleter
{
    void operator()(QNetworkReply *reply) const { reply->deleteLater(); }
};
using ReplyPtr = std::unique_ptr<QNetworkReply, ReplyDeleter>;

QCoro::Task<HttpResponse> finish(ReplyPtr reply)
{
    if (!reply->isFinished())
        co_await qCoro(reply.get()).waitForFinished(std::chrono::milliseconds(-1));
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (!status.isValid())
        throw NetworkError(reply->errorString());
    HttpResponse response;
    response.statusCode = status.toInt();
    response.body = reply->readAll();
    response.contentType = reply->rawHeader("Content-Type");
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
    }
    return *m_manager;
}

QCoro::Task<HttpResponse> HttpClient::get(QUrl url, HeaderMap headers)
{
    ReplyPtr reply(manager().get(buildRequest(url, headers)));
    co_return co_await finish(std::move(reply));
}

QCoro::Task<HttpResponse> HttpClient::post(QUrl url, HeaderMap headers, std::optional<QByteArray> body)
{
    ReplyPtr reply(manager().post(buildRequest(url, headers), body.value_or(QByteArray())));
    co_return co_await finish(std::move(reply));
}

QCoro::Task<HttpResponse> HttpClient::deleteResource(QUrl url, HeaderMap headers)
{
    ReplyPtr reply(manager().deleteResource(buildRequest(url, headers)));
    co_return co_await finish(std::move(reply));
}

QCoro::Task<HttpResponse> HttpClient::postMultipart(QUrl url, HeaderMap headers, QList<MultipartField> fields,
                                                    std::optional<MultipartFile> file)
{
    // The multipart object sets its own Content-Type with the boundary.
    headers.remove(QStringLiteral("Content-Type"));
    auto *multiPart = new QHttpMultiPart(QHttpMultiPart::FormDataType);
    for (const MultipartField &field : fields) {
        QHttpPart part;
        part.setHeader(QNetworkRequest::ContentDispositionHeader,
                       QStringLiteral("form-data; name=\"%1\"").arg(field.name));
        part.setBody(field.value.toUtf8());
        multiPart->append(part);
    }
    if (file) {
        auto *device = new QFile(file->filePath, multiPart);
        if (!device->open(QIODevice::ReadOnly)) {
            delete multiPart;
            throw ApiError(QStringLiteral("Fotoğraf dosyası okunamadı."));
        }
        QHttpPart part;
        part.setHeader(QNetworkRequest::ContentTypeHeader, file->contentType);
        part.setHeader(QNetworkRequest::ContentDispositionHeader,
                       QStringLiteral("form-data; name=\"%1\"; filename=\"%2\"")
                           .arg(file->fieldName, QFileInfo(file->filePath).fileName()));
        part.setBodyDevice(device);
        multiPart->append(part);
    }
    ReplyPtr reply(manager().post(buildRequest(url, headers), multiPart));
    multiPart->setParent(reply.get());
    co_return co_await finish(std::move(reply));
}

} // namespace lidora
