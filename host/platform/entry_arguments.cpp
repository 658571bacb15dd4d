/*
 * Converts command-line arguments to UTF-8: UTF-16 items are decoded into code points and
 * re-encoded, byte items are checked as UTF-8 and kept unchanged. Both entry functions skip item 0
 * and turn an unconvertible item into an empty text, so each later argument keeps its position.
 */
#include "entry_arguments.h"

namespace lidora::host {

namespace {

// Picks 1 to 4 bytes by range; e.g. U+00E9 gives 0xC3 (0xC0|3) and 0xA9 (0x80|0x29). Callers pass
// no lone surrogates.
void appendUtf8(std::string &out, char32_t cp)
{
    if (cp < 0x80) {
        out.push_back(char(cp));
    } else if (cp < 0x800) {
        out.push_back(char(0xC0 | (cp >> 6)));
        out.push_back(char(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(char(0xE0 | (cp >> 12)));
        out.push_back(char(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(char(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(char(0xF0 | (cp >> 18)));
        out.push_back(char(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(char(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(char(0x80 | (cp & 0x3F)));
    }
}

bool isHighSurrogate(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool isLowSurrogate(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

} // namespace

std::optional<std::string> utf16ToUtf8(std::u16string_view text)
{
    std::string out;
    // Each UTF-16 unit yields at least one byte, so the size is a lower bound.
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        if (isHighSurrogate(c)) {
            if (i + 1 >= text.size() || !isLowSurrogate(text[i + 1]))
                return std::nullopt;
            // E.g. D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
            const char32_t cp = 0x10000 + ((char32_t(c) - 0xD800) << 10) + (char32_t(text[i + 1]) - 0xDC00);
            appendUtf8(out, cp);
            // Skips the low unit just consumed.
            ++i;
        } else if (isLowSurrogate(c)) {
            return std::nullopt;
        } else {
            appendUtf8(out, c);
        }
    }
    return out;
}

bool isValidUtf8(std::string_view text)
{
    std::size_t i = 0;
    while (i < text.size()) {
        const auto b0 = static_cast<unsigned char>(text[i]);
        if (b0 < 0x80) {
            ++i;
            continue;
        }
        std::size_t length = 0;
        char32_t cp = 0;
        char32_t minimum = 0;
        // The lead byte's pattern gives the length and its payload bits; minimum is the smallest
        // code point needing that length, so overlong forms such as C0 80 fail below.
        if ((b0 & 0xE0) == 0xC0) {
            length = 2; cp = b0 & 0x1F; minimum = 0x80;
        } else if ((b0 & 0xF0) == 0xE0) {
            length = 3; cp = b0 & 0x0F; minimum = 0x800;
        } else if ((b0 & 0xF8) == 0xF0) {
            length = 4; cp = b0 & 0x07; minimum = 0x10000;
        } else {
            return false; // a continuation byte or 0xF8..0xFF in lead position
        }
        // A sequence cut off at the end of the text.
        if (i + length > text.size())
            return false;
        for (std::size_t k = 1; k < length; ++k) {
            const auto b = static_cast<unsigned char>(text[i + k]);
            if ((b & 0xC0) != 0x80)
                return false;
            cp = (cp << 6) | (b & 0x3F);
        }
        // E.g. ED A0 80 decodes to 0xD800, a surrogate; F4 90 80 80 decodes to 0x110000, above
        // range; both fail.
        if (cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
            return false;
        i += length;
    }
    return true;
}

std::vector<std::string> entryArgumentsFromUtf16(const std::vector<std::u16string> &commandLine)
{
    std::vector<std::string> result;
    // Starting at 1 drops the program; an empty command line gives no arguments.
    for (std::size_t i = 1; i < commandLine.size(); ++i)
        result.push_back(utf16ToUtf8(commandLine[i]).value_or(std::string()));
    return result;
}

std::vector<std::string> entryArgumentsFromBytes(int argc, const char *const *argv)
{
    std::vector<std::string> result;
    for (int i = 1; i < argc && argv; ++i) {
        // A null argv or a null item yields an empty text, which passes the check.
        const std::string_view item = argv[i] ? std::string_view(argv[i]) : std::string_view();
        result.emplace_back(isValidUtf8(item) ? std::string(item) : std::string());
    }
    return result;
}

} // namespace lidora::host
