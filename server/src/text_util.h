#pragma once

#include <cstdint>
#include <ctime>
#include <optional>
#include <string>
#include <string_view>

namespace lidora::server {

// Removes ASCII white space at both ends.
std::string trim(std::string_view text);

// True when the bytes are well-formed UTF-8 (no overlong forms, no surrogates).
bool isValidUtf8(std::string_view text);

// Number of Unicode code points in well-formed UTF-8 text.
std::size_t utf8Length(std::string_view text);

std::string toLowerAscii(std::string_view text);

// Strict decimal parsers: the whole text must be the number (no blanks, no comma).
std::optional<double> parseDecimal(std::string_view text);
std::optional<std::int64_t> parseInteger(std::string_view text);

// Shortest text that reads back to the same number; whole numbers keep ".0" (10.0, 12.5).
std::string formatDecimal(double value);

// Quantity text for messages: shortest form without a trailing ".0" (10, 12.5).
std::string formatQuantity(double value);

// "PREFIX-" followed by the number, left-padded with zeros to four digits (STK-0007, STK-10000).
std::string formatCode(std::string_view prefix, std::int64_t number);

// Number of "PREFIX-digits" codes, or nothing when the code has another form.
std::optional<std::int64_t> codeNumber(std::string_view prefix, std::string_view code);

// UTC time stamps in ISO 8601 with a Z marker, e.g. 2025-03-05T06:07:00Z.
std::string isoTime(std::time_t time);
std::string nowIso();
// Seconds since 1970 of an isoTime() text (0 when the text is not of that form).
std::int64_t secondsOfIso(const std::string &text);

// Replaces control characters so that a text can go into a one-line log entry.
std::string printable(std::string_view text);

} // namespace lidora::server
