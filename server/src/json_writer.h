#pragma once

#include <boost/json/value.hpp>

#include <string>

namespace lidora::server {

// JSON text of a value. Unlike the library's serializer, floating-point numbers are written in
// plain decimal form with a fractional part (10.0, 12.5), which every client reads back as is.
std::string toJsonText(const boost::json::value &value);

} // namespace lidora::server
