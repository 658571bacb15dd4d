#pragma once

#include "http_error.h"

#include <boost/json/value.hpp>
#include <httplib.h>

#include <string>

namespace lidora::server {

// Writes a JSON answer (UTF-8, never cached).
void sendJson(httplib::Response &response, int status, const boost::json::value &body);

// {"data": value}
void sendData(httplib::Response &response, int status, const boost::json::value &value);

// {"message": text}
void sendMessage(httplib::Response &response, int status, const std::string &message);

// {"message": ..., "errors": {"field": ["..."]}} (errors only when there are field messages).
void sendError(httplib::Response &response, const HttpError &error);

} // namespace lidora::server
