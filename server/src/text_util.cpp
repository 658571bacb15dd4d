/*
 * Text helpers for the server: ASCII trimming and lowercasing, UTF-8 checking and counting, strict
 * number parsing and formatting on from_chars/to_chars, "PREFIX-number" codes, UTC ISO time stamps
 * and log-safe text. The functions share no state. formatQuantity builds on formatDecimal,
 * codeNumber on parseInteger and nowIso on isoTime, and secondsOfIso reads back what isoTime
 * writes.
 */
#include "text_util.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>

namespace lidora::server {

namespace {

bool isAsciiSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

} // namespace

std::string trim(std::string_view text)
{
    std::size_t begin = 0;
    std::size_t end = text.size();
    // Only the six ASCII blanks are stripped; Unicode spaces such as a no-break space stay.
    while (begin < end && isAsciiSpace(text[begin]))
        ++begin;
    while (end > begin && isAsciiSpace(text[end - 1]))
        --end;
    return std::string(text.substr(begin, end - begin));
}

bool isValidUtf8(std::string_view text)
{
    const auto *bytes = reinterpret_cast<const unsigned char *>(text.data());
    const std::size_t size = text.size();
    std::size_t i = 0;
    while (i < size) {
        const unsigned char c = bytes[i];
        if (c < 0x80) {
            ++i;
            continue;
        }
        std::size_t extra = 0;
        std::uint32_t codePoint = 0;
        // Lead bytes 0xC0 and 0xC1 could only start overlong two-byte forms, and 0xF5 and above
        // would exceed U+10FFFF. Both fall to the else branch, as do stray continuation bytes 0x80
        // to 0xBF.
        if (c >= 0xC2 && c <= 0xDF) {
            extra = 1;
            codePoint = c & 0x1F;
        } else if (c >= 0xE0 && c <= 0xEF) {
            extra = 2;
            codePoint = c & 0x0F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            extra = 3;
            codePoint = c & 0x07;
        } else {
            return false;
        }
        // The last continuation byte must exist: with size 2 and a three-byte lead at i = 0, 0 + 2
        // >= 2 refuses the truncated sequence.
        if (i + extra >= size)
            return false;
        for (std::size_t k = 1; k <= extra; ++k) {
            const unsigned char next = bytes[i + k];
            if ((next & 0xC0) != 0x80)
                return false;
            codePoint = (codePoint << 6) | (next & 0x3F);
        }
        // Three-byte values under 0x800 and four-byte values under 0x10000 are overlong; for
        // example, E0 80 80 decodes to 0. F4 90 80 80 decodes to 0x110000, which is above the
        // limit.
        if ((extra == 2 && codePoint < 0x800) || (extra == 3 && codePoint < 0x10000)
            || codePoint > 0x10FFFF || (codePoint >= 0xD800 && codePoint <= 0xDFFF))
            return false;
        i += extra + 1;
    }
    return true;
}

std::size_t utf8Length(std::string_view text)
{
    std::size_t count = 0;
    for (const char c : text) {
        // Every byte that is not a continuation byte (10xxxxxx) is counted, one per code point for
        // valid input; "ağ" is 61 C4 9F and gives 2.
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80)
            ++count;
    }
    return count;
}

std::string toLowerAscii(std::string_view text)
{
    std::string out(text);
    for (char &c : out) {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    return out;
}

std::optional<double> parseDecimal(std::string_view text)
{
    if (text.empty())
        return std::nullopt;
    // from_chars accepts neither a leading '+' nor blanks; both are refused here as well.
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text must be consumed, so "12abc" fails. An out-of-range value sets an error, and
    // "inf" or "nan", which from_chars parses, are refused by isfinite.
    if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

std::optional<std::int64_t> parseInteger(std::string_view text)
{
    if (text.empty())
        return std::nullopt;
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Overflow of int64 reports result_out_of_range and gives nothing; a leading '-' is accepted.
    if (error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

std::string formatDecimal(double value)
{
    std::array<char, 64> buffer{};
    // Plain to_chars gives the shortest text that reads back. Whole numbers come out without a
    // point ("10"), so ".0" is added; exponent forms like "1e+20" and "inf" or "nan" (which
    // contain 'n') are left alone.
    const auto [end, error] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
    if (error != std::errc())
        return "0.0";
    std::string text(buffer.data(), end);
    if (text.find_first_of(".eEn") == std::string::npos)
        text += ".0";
    return text;
}

std::string formatQuantity(double value)
{
    std::string text = formatDecimal(value);
    // Only a final ".0" is cut: "10.0" becomes "10", while "12.5" and "1e+20" stay as they are.
    if (text.size() > 2 && text.compare(text.size() - 2, 2, ".0") == 0)
        text.resize(text.size() - 2);
    return text;
}

std::string formatCode(std::string_view prefix, std::int64_t number)
{
    std::array<char, 32> digits{};
    // %04lld pads to at least four digits but never truncates: 7 gives "0007" and 12345 gives
    // "12345".
    std::snprintf(digits.data(), digits.size(), "%04lld", static_cast<long long>(number));
    return std::string(prefix) + "-" + digits.data();
}

std::optional<std::int64_t> codeNumber(std::string_view prefix, std::string_view code)
{
    // The code must start with "PREFIX-" and have at least one character after it. The digit loop
    // refuses the '-' that parseInteger would accept, so "STK--5" fails, while "STK-0042" gives
    // 42.
    if (code.size() <= prefix.size() + 1 || code.substr(0, prefix.size()) != prefix
        || code[prefix.size()] != '-')
        return std::nullopt;
    const std::string_view digits = code.substr(prefix.size() + 1);
    for (const char c : digits) {
        if (c < '0' || c > '9')
            return std::nullopt;
    }
    return parseInteger(digits);
}

std::string isoTime(std::time_t time)
{
    std::tm parts{};
    // gmtime_r converts to UTC without the shared static buffer of gmtime.
    gmtime_r(&time, &parts);
    std::array<char, 32> buffer{};
    std::strftime(buffer.data(), buffer.size(), "%Y-%m-%dT%H:%M:%SZ", &parts);
    return buffer.data();
}

std::string nowIso()
{
    return isoTime(std::time(nullptr));
}

std::int64_t secondsOfIso(const std::string &text)
{
    std::tm parts{};
    int year = 0;
    int month = 0;
    char end = 0;
    // All seven conversions must succeed and the character after the seconds must be 'Z';
    // "2025-03-05T06:07:00Z" gives year 2025 and month 3.
    if (std::sscanf(text.c_str(), "%4d-%2d-%2dT%2d:%2d:%2d%c", &year, &month, &parts.tm_mday, &parts.tm_hour,
                    &parts.tm_min, &parts.tm_sec, &end)
            != 7
        || end != 'Z')
        return 0;
    // struct tm counts years from 1900 and months from 0. timegm reads the fields as UTC, where
    // mktime would use local time.
    parts.tm_year = year - 1900;
    parts.tm_mon = month - 1;
    return static_cast<std::int64_t>(timegm(&parts));
}

std::string printable(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        // Bytes below 0x20 and DEL become '?'. Bytes 0x80 and above pass through, so UTF-8 text
        // stays intact.
        out += (byte < 0x20 || byte == 0x7F) ? '?' : c;
    }
    return out;
}

} // namespace lidora::server
