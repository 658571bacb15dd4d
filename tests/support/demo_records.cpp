/*
 * Fetches a path from a running server with the current session's auth headers and strips the JSON
 * envelope from the answer. End-to-end tests use it to read demo data or to pick the id of a first
 * record.
 */
#include "demo_records.h"

#include "core/config/app_config.h"
#include "core/network/http_client.h"
#include "core/utils/json.h"
#include "features/auth/presentation/providers/auth_providers.h"
#include "test_helpers.h"

namespace lidora::test {

boost::json::value answerOf(const QString &path)
{
    const HttpResponse answer = run(HttpClient::instance().get(AppConfig::current().endpoint(path),
                                                               authServiceProvider().authHeadersNow()));
    if (answer.statusCode != 200)
        return nullptr;
    boost::json::value body = json::parse(answer.body);
    // Unwraps repeatedly, so {"data":{"data":[...]}} yields the inner array. An object without
    // "data", or any non-object, stops the loop.
    while (body.is_object() && body.as_object().contains("data")) {
        boost::json::value inner = body.as_object().at("data");
        body = std::move(inner);
    }
    return body;
}

qint64 firstId(const QString &path)
{
    const boost::json::value list = answerOf(path);
    if (!list.is_array() || list.as_array().empty())
        return 0;
    return list.as_array().front().as_object().at("id").to_number<qint64>();
}

} // namespace lidora::test
