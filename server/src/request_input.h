#pragma once

#include "http_error.h"

#include <boost/json/object.hpp>
#include <httplib.h>

#include <cstdint>
#include <map>
#include <optional>
#include <string>

namespace lidora::server {

// The largest quantity or price a request may carry.
inline constexpr double maxAmount = 1e12;

// The fields of one request body, read from a JSON object or from a multipart form, with typed
// getters that collect Turkish field messages instead of failing on the first bad value.
class RequestInput
{
public:
    // Largest JSON body accepted (multipart bodies are limited by the server's payload limit).
    static constexpr std::size_t maxJsonBytes = 256 * 1024;

    // Reads the body: multipart form when the request says so, JSON otherwise (an empty body is an
    // empty object). Malformed JSON or a body that is not an object raises a 400 HttpError.
    static RequestInput fromRequest(const httplib::Request &request);

    // True when the field is present and not null.
    bool has(const std::string &key) const;

    // Text field, trimmed. Absent: nothing. JSON null: empty text. Other kinds, invalid UTF-8 or
    // more than maxChars characters add a message and give nothing.
    std::optional<std::string> text(const std::string &key, const std::string &label,
                                    FieldErrors &errors, std::size_t maxChars = 255) const;

    // Secret text (a password): taken exactly as sent, never trimmed. Absent or null: nothing.
    std::optional<std::string> secret(const std::string &key, const std::string &label,
                                      FieldErrors &errors) const;

    // Finite number from a JSON number or a text holding one ("12.5"). Absent or null: nothing.
    std::optional<double> number(const std::string &key, const std::string &label,
                                 FieldErrors &errors) const;

    // Whole number from a JSON integer or a text holding one. Absent, null or empty text: nothing.
    std::optional<std::int64_t> integer(const std::string &key, const std::string &label,
                                        FieldErrors &errors) const;

    // Boolean from true/false, 1/0 or the texts "true", "false", "1", "0". Absent or null: nothing.
    std::optional<bool> boolean(const std::string &key, const std::string &label,
                                FieldErrors &errors) const;

    // The uploaded file part of that name, when there is one.
    const httplib::MultipartFormData *file(const std::string &key) const;

private:
    bool m_multipart = false;
    boost::json::object m_json;
    std::map<std::string, std::string> m_fields;
    std::map<std::string, httplib::MultipartFormData> m_files;
};

} // namespace lidora::server
