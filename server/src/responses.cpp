/*
 * Shapes every JSON reply. The data, message and error helpers each build a small object and hand
 * it to sendJson, which sets the status, forbids caching and serializes the body.
 */
#include "responses.h"

#include "json_writer.h"

#include <boost/json/array.hpp>
#include <boost/json/object.hpp>

namespace lidora::server {

void sendJson(httplib::Response &response, int status, const boost::json::value &body)
{
    response.status = status;
    response.set_header("Cache-Control", "no-store");
    response.set_content(toJsonText(body), "application/json; charset=utf-8");
}

void sendData(httplib::Response &response, int status, const boost::json::value &value)
{
    sendJson(response, status, boost::json::object{{"data", value}});
}

void sendMessage(httplib::Response &response, int status, const std::string &message)
{
    sendJson(response, status, boost::json::object{{"message", message}});
}

void sendError(httplib::Response &response, const HttpError &error)
{
    boost::json::object body{{"message", error.what()}};
    if (!error.errors().empty()) {
        boost::json::object fields;
        // Each field's single message is wrapped in a one-element array, for example {"email":
        // ["..."]}.
        for (const auto &[field, message] : error.errors().entries())
            fields[field] = boost::json::array{boost::json::value(message)};
        body["errors"] = std::move(fields);
    }
    // A 401 also names the Bearer scheme through WWW-Authenticate.
    if (error.status() == 401)
        response.set_header("WWW-Authenticate", "Bearer");
    sendJson(response, error.status(), body);
}

} // namespace lidora::server
