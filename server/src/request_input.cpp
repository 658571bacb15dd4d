/*
 * Turns one HTTP request body into a RequestInput and reads typed fields from it. fromRequest
 * decides once whether the body is a multipart form or a JSON object, and every getter then
 * branches on that flag, looking either in the text-field map or in the JSON object. Getters do
 * not throw on bad values. They add a message under the field's key to the caller's FieldErrors
 * and return nothing, so one pass can gather every problem before the caller raises them together.
 * An absent field returns nothing without a message.
 */
#include "request_input.h"

#include "text_util.h"

#include <boost/json/parse.hpp>

#include <cmath>

namespace lidora::server {

RequestInput RequestInput::fromRequest(const httplib::Request &request)
{
    RequestInput input;
    if (request.is_multipart_form_data()) {
        input.m_multipart = true;
        for (const auto &[name, part] : request.files) {
            // A part with a filename, or any part named photo even without one, is kept as a file;
            // every other part becomes a text field. emplace keeps the first of any duplicate
            // names.
            if (!part.filename.empty() || name == "photo")
                input.m_files.emplace(name, part);
            else
                input.m_fields.emplace(name, part.content);
        }
        return input;
    }

    // The size check runs on the raw body before trimming, so surrounding whitespace counts toward
    // the 256 KiB limit.
    if (request.body.size() > maxJsonBytes)
        throw HttpError(413, "İstek gövdesi çok büyük.");
    const std::string body = trim(request.body);
    // An empty or whitespace-only body leaves m_json empty, so every getter then sees all fields
    // as absent.
    if (body.empty())
        return input;

    boost::system::error_code error;
    boost::json::value value = boost::json::parse(body, error);
    if (error)
        throw HttpError(400, "İstek gövdesi geçerli bir JSON değil.");
    if (!value.is_object())
        throw HttpError(400, "İstek gövdesi bir JSON nesnesi olmalıdır.");
    input.m_json = std::move(value.as_object());
    return input;
}

bool RequestInput::has(const std::string &key) const
{
    // In a form, a present but empty field counts as present; in JSON, null counts as absent.
    if (m_multipart)
        return m_fields.count(key) > 0;
    const auto *value = m_json.if_contains(key);
    return value && !value->is_null();
}

std::optional<std::string> RequestInput::text(const std::string &key, const std::string &label,
                                              FieldErrors &errors, std::size_t maxChars) const
{
    std::string raw;
    if (m_multipart) {
        const auto it = m_fields.find(key);
        if (it == m_fields.end())
            return std::nullopt;
        if (!isValidUtf8(it->second)) {
            errors.add(key, label + " geçerli bir metin değil.");
            return std::nullopt;
        }
        raw = it->second;
    } else {
        const auto *value = m_json.if_contains(key);
        if (!value)
            return std::nullopt;
        // Unlike the other getters, JSON null yields empty text rather than nothing, so a caller
        // can tell a field being cleared from one left out.
        if (value->is_null())
            return std::string();
        if (!value->is_string()) {
            errors.add(key, label + " metin olmalıdır.");
            return std::nullopt;
        }
        raw = std::string(value->get_string());
    }
    std::string result = trim(raw);
    // The limit is applied after trimming and counts characters: 255 copies of ç are 510 bytes and
    // still pass.
    if (utf8Length(result) > maxChars) {
        errors.add(key, label + " en fazla " + std::to_string(maxChars) + " karakter olabilir.");
        return std::nullopt;
    }
    return result;
}

std::optional<std::string> RequestInput::secret(const std::string &key, const std::string &label,
                                                FieldErrors &errors) const
{
    // The 1024 limit is in bytes, and nothing is trimmed, so a password with a trailing space
    // keeps that space.
    constexpr std::size_t maxBytes = 1024;
    std::string raw;
    if (m_multipart) {
        const auto it = m_fields.find(key);
        if (it == m_fields.end())
            return std::nullopt;
        raw = it->second;
    } else {
        const auto *value = m_json.if_contains(key);
        if (!value || value->is_null())
            return std::nullopt;
        if (!value->is_string()) {
            errors.add(key, label + " metin olmalıdır.");
            return std::nullopt;
        }
        raw = std::string(value->get_string());
    }
    if (!isValidUtf8(raw) || raw.size() > maxBytes) {
        errors.add(key, label + " geçersiz.");
        return std::nullopt;
    }
    return raw;
}

std::optional<double> RequestInput::number(const std::string &key, const std::string &label,
                                           FieldErrors &errors) const
{
    const std::string message = label + " geçerli bir sayı olmalıdır.";
    std::string textForm;
    if (m_multipart) {
        const auto it = m_fields.find(key);
        if (it == m_fields.end())
            return std::nullopt;
        textForm = trim(it->second);
    } else {
        const auto *value = m_json.if_contains(key);
        if (!value || value->is_null())
            return std::nullopt;
        if (value->is_int64())
            return static_cast<double>(value->get_int64());
        // JSON integers above the int64 range arrive as uint64, which is why a second case is
        // needed.
        if (value->is_uint64())
            return static_cast<double>(value->get_uint64());
        if (value->is_double()) {
            // Non-finite doubles are refused with the same message as non-numbers.
            if (!std::isfinite(value->get_double())) {
                errors.add(key, message);
                return std::nullopt;
            }
            return value->get_double();
        }
        if (!value->is_string()) {
            errors.add(key, message);
            return std::nullopt;
        }
        textForm = trim(std::string(value->get_string()));
    }
    const auto parsed = parseDecimal(textForm);
    // A failed parse both records the message and returns the empty optional.
    if (!parsed)
        errors.add(key, message);
    return parsed;
}

std::optional<std::int64_t> RequestInput::integer(const std::string &key, const std::string &label,
                                                  FieldErrors &errors) const
{
    const std::string message = label + " geçerli bir tam sayı olmalıdır.";
    std::string textForm;
    if (m_multipart) {
        const auto it = m_fields.find(key);
        if (it == m_fields.end())
            return std::nullopt;
        textForm = trim(it->second);
    } else {
        const auto *value = m_json.if_contains(key);
        if (!value || value->is_null())
            return std::nullopt;
        // Only int64 JSON numbers are taken directly; a double such as 3.0 or a uint64 falls to
        // the message, while the text "3" is parsed.
        if (value->is_int64())
            return value->get_int64();
        if (!value->is_string()) {
            errors.add(key, message);
            return std::nullopt;
        }
        textForm = trim(std::string(value->get_string()));
    }
    // Empty text counts as absent here, unlike in number and boolean, so a blank form input is not
    // an error.
    if (textForm.empty())
        return std::nullopt;
    const auto parsed = parseInteger(textForm);
    if (!parsed)
        errors.add(key, message);
    return parsed;
}

std::optional<bool> RequestInput::boolean(const std::string &key, const std::string &label,
                                          FieldErrors &errors) const
{
    std::string textForm;
    if (m_multipart) {
        const auto it = m_fields.find(key);
        if (it == m_fields.end())
            return std::nullopt;
        textForm = toLowerAscii(trim(it->second));
    } else {
        const auto *value = m_json.if_contains(key);
        if (!value || value->is_null())
            return std::nullopt;
        if (value->is_bool())
            return value->get_bool();
        // Only the integers 0 and 1 map to booleans; 2 or a double falls through with empty text
        // and gets the message.
        if (value->is_int64() && (value->get_int64() == 0 || value->get_int64() == 1))
            return value->get_int64() == 1;
        // Texts are trimmed and lower-cased, so "TRUE" and " 1 " are accepted; arrays or objects
        // leave the text empty and get the message.
        if (value->is_string())
            textForm = toLowerAscii(trim(std::string(value->get_string())));
    }
    if (textForm == "true" || textForm == "1")
        return true;
    if (textForm == "false" || textForm == "0")
        return false;
    errors.add(key, label + " true veya false olmalıdır.");
    return std::nullopt;
}

const httplib::MultipartFormData *RequestInput::file(const std::string &key) const
{
    const auto it = m_files.find(key);
    // The pointer refers into this object's map, so it is valid only while this RequestInput
    // lives.
    return it == m_files.end() ? nullptr : &it->second;
}

} // namespace lidora::server
