/*
 * Serializes a Boost.JSON value to text by a recursive walk. Doubles are written through
 * formatDecimal, while strings and object keys go to the library's serializer for quoting and
 * escaping. Arrays and objects are written element by element, separated by commas without spaces,
 * in the order the containers hold them.
 */
#include "json_writer.h"

#include "text_util.h"

#include <boost/json/serialize.hpp>

namespace lidora::server {

namespace {

void write(std::string &out, const boost::json::value &value)
{
    switch (value.kind()) {
    case boost::json::kind::null:
        out += "null";
        break;
    case boost::json::kind::bool_:
        out += value.get_bool() ? "true" : "false";
        break;
    case boost::json::kind::int64:
        out += std::to_string(value.get_int64());
        break;
    case boost::json::kind::uint64:
        out += std::to_string(value.get_uint64());
        break;
    case boost::json::kind::double_:
        // Doubles are the only kind written differently from boost::json::serialize. Integers keep
        // their exact int64 or uint64 digits, so large values are not rounded.
        out += formatDecimal(value.get_double());
        break;
    case boost::json::kind::string:
        out += boost::json::serialize(value.get_string());
        break;
    case boost::json::kind::array: {
        out += '[';
        bool first = true;
        for (const auto &element : value.get_array()) {
            if (!first)
                out += ',';
            first = false;
            write(out, element);
        }
        out += ']';
        break;
    }
    case boost::json::kind::object: {
        out += '{';
        bool first = true;
        for (const auto &entry : value.get_object()) {
            if (!first)
                out += ',';
            first = false;
            // The key is wrapped as a string view so the library quotes and escapes it the same
            // way as a string value.
            out += boost::json::serialize(boost::json::string_view(entry.key()));
            out += ':';
            write(out, entry.value());
        }
        out += '}';
        break;
    }
    }
}

} // namespace

std::string toJsonText(const boost::json::value &value)
{
    std::string out;
    write(out, value);
    return out;
}

} // namespace lidora::server
