#pragma once

#include <QtGlobal>

#include <string_view>

namespace lidora {

// Writes the UTF-16 form of `utf8` at `out` and gives its length, which is never more than
// utf8.size(): `out` needs room for that many units. ASCII is copied unit by unit; anything else goes
// through Qt's decoder, which replaces bytes that are not UTF-8 as QString::fromUtf8 does.
qsizetype decodeUtf8(std::string_view utf8, char16_t *out);

} // namespace lidora
