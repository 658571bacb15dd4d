/*
 * Retries a refused DELETE as a POST to a derived address and returns whichever answer came last.
 */
#include "core/network/delete_request.h"

#include "core/network/http_client.h"

namespace lidora {

QCoro::Task<HttpResponse> deleteWithPostFallback(QUrl url, HeaderMap headers)
{
    HttpResponse response = co_await HttpClient::instance().deleteResource(url, headers);
    const int status = response.statusCode;
    if (status != 403 && status != 404 && status != 405 && status != 500)
        co_return response;
    QUrl fallback = url;
    // Only the path changes: "/api/items/7?x=1" becomes "/api/items/7/delete?x=1".
    fallback.setPath(url.path() + QStringLiteral("/delete"));
    co_return co_await HttpClient::instance().post(fallback, headers);
}

} // namespace lidora
