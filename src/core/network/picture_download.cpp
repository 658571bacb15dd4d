/*
 * Downloads a picture's bytes in a coroutine. The address is checked, the caller's bounds go into
 * RequestLimits, and the GET goes through HttpClient with no headers. Any failure or non-2xx
 * status yields an empty array.
 */
#include "core/network/picture_download.h"

#include "core/network/http_client.h"

#include <QUrl>

namespace lidora {

QCoro::Task<QByteArray> downloadPicture(QString url, PictureDownloadLimits limits)
{
    const QUrl address(url.trimmed(), QUrl::TolerantMode);
    if (!address.isValid() || !address.scheme().startsWith(QLatin1String("http")))
        co_return QByteArray();
    RequestLimits request;
    request.maxBodyBytes = limits.maxBytes;
    request.deadline = limits.deadline;
    // Redirects may leave the origin because this request carries no credentials.
    request.crossOriginRedirects = true;
    const HeaderMap noHeaders;
    try {
        const HttpResponse response = co_await HttpClient::instance().get(address, noHeaders, request);
        if (response.statusCode < 200 || response.statusCode > 299)
            co_return QByteArray();
        co_return response.body;
    } catch (const std::exception &) {
        co_return QByteArray(); // a picture that cannot be had is shown as missing
    }
}

} // namespace lidora
