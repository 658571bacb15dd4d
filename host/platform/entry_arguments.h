#pragma once

// Conversion of the program's entry arguments to UTF-8 texts.
//
// Standard C++ only (no Qt, no system headers), so the same code serves the Windows build, where
// the arguments arrive as UTF-16, and the Linux build, where they arrive as bytes.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lidora::host {

// UTF-16 → UTF-8. Returns nothing when the text is not well-formed UTF-16 (a high surrogate
// without its low partner, or a low surrogate on its own).
std::optional<std::string> utf16ToUtf8(std::u16string_view text);

// Whether `text` is well-formed UTF-8 (no overlong forms, no surrogates, nothing above U+10FFFF).
bool isValidUtf8(std::string_view text);

// The entry arguments from a split UTF-16 command line: the first item (the program) is dropped,
// every other item converted to UTF-8; an item that cannot be converted becomes an empty text, so
// positions are kept.
std::vector<std::string> entryArgumentsFromUtf16(const std::vector<std::u16string> &commandLine);

// The same for byte arguments as a POSIX system passes them (argv[0] is the program): an item
// that is not valid UTF-8 becomes an empty text.
std::vector<std::string> entryArgumentsFromBytes(int argc, const char *const *argv);

} // namespace lidora::host
