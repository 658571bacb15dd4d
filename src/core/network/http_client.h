#pragma once

#include "core/network/http_response.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QUrl>

#include <chrono>
#include <functional>
#include <optional>

namespace lidora {

// One text field of a multipart form, sent in the order given.
struct MultipartField
{
    QString name;
    QString value;
};

// The file part of a multipart form.
struct MultipartFile
{
    QString fieldName; // "photo"
    QString filePath;  // read when the request is built
    QString contentType = QStringLiteral("image/jpeg");
};

// Limits of one request.
struct RequestLimits
{
    // The most body bytes read; past it the transfer stops and fails ("Sunucu cevabı çok büyük.").
    qint64 maxBodyBytes = 256LL * 1024 * 1024;
    // The transfer fails when no byte arrives for this long ("Sunucu yanıt vermiyor.").
    std::chrono::milliseconds inactivity = std::chrono::seconds(60);
    // The whole request must be done within this time, zero for no bound ("Sunucu yanıt vermiyor.").
    std::chrono::milliseconds deadline{0};
    // Redirects to another origin are followed (never from https to http). Refused for a request
    // that carries the session, whose token must never reach another host.
    bool crossOriginRedirects = false;
};

// The one HTTP client of the program. It sends through the network module's transport
// (core/network/network_transport.h: one long-lived QNetworkAccessManager on the window's thread).
// - Redirects are followed only within the same origin, so the bearer token never reaches another host.
// - Everything read is bounded: the body size while it arrives, and the time without any byte.
// - A transfer that breaks after the status line (reset, cut-off body) is a NetworkError, never a
//   short answer.
// - A write (POST, DELETE) reaches the server at most once: its body cannot be rewound, so the
//   network layer cannot send it again by itself when a kept-alive connection drops; a write whose
//   connection drops before the answer fails with a message that says it may have been done. Every
//   write carries a fresh "Idempotency-Key" header with which the back-end can recognise a repeat.
// Any HTTP answer that arrived whole, whatever its status, is returned.
class HttpClient
{
public:
    static HttpClient &instance();

    QCoro::Task<HttpResponse> get(QUrl url, HeaderMap headers, RequestLimits limits = {});
    QCoro::Task<HttpResponse> post(QUrl url, HeaderMap headers, std::optional<QByteArray> body = std::nullopt);
    QCoro::Task<HttpResponse> deleteResource(QUrl url, HeaderMap headers);
    QCoro::Task<HttpResponse> postMultipart(QUrl url, HeaderMap headers, QList<MultipartField> fields,
                                            std::optional<MultipartFile> file);

    // Called (from the event loop, after the request's own caller) when the server answers 401 to a
    // request that carried an "Authorization" header: the session has ended on the server.
    using SessionRejectedHandler = std::function<void(const HttpResponse &response)>;
    void setSessionRejectedHandler(SessionRejectedHandler handler) { m_sessionRejected = std::move(handler); }

    // The texts of the failures this client raises itself.
    static QString tooLargeText();
    static QString noAnswerText();
    static QString cutOffText();
    static QString untrustedServerText();
    static QString droppedWriteText();
    static QString noNetworkText();

    // The body and content type of a multipart form as this client sends it (fields in order, then
    // the file part). Raises ApiError when the file cannot be read.
    static std::pair<QByteArray, QByteArray> multipartBody(const QList<MultipartField> &fields,
                                                           const std::optional<MultipartFile> &file);

private:
    HttpClient() = default;
    QCoro::Task<HttpResponse> send(QByteArray method, QUrl url, HeaderMap headers, std::optional<QByteArray> body,
                                   RequestLimits limits);

    SessionRejectedHandler m_sessionRejected;
};

} // namespace lidora
