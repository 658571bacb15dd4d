/*
 * Builds the searched UTF-8 text of a list and scans it. Keys go in end to end, each closed by the
 * 0x1F separator byte. m_starts holds each key's start offset plus a final end offset, which
 * forEachMatch uses to map a hit back to its record. appendFields lowers text straight into the
 * buffer, append takes a key already built by keyOf, and findBytes does the raw substring search.
 */
#include "core/utils/search_text_index.h"

#include <cstring>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace lidora {

namespace {

// The unit separator control character also closes every key in m_text, so a needle without it
// cannot match across two records.
constexpr QChar kFieldSeparator(0x1F);

// Searches from `from` with glibc's memmem where available, otherwise with std::string_view::find;
// both give nullptr when nothing is found.
const char *findBytesPlain(const char *text, std::size_t from, std::size_t size, const QByteArray &needle)
{
    if (from >= size)
        return nullptr;
#if defined(__GLIBC__)
    return static_cast<const char *>(memmem(text + from, size - from, needle.constData(), static_cast<std::size_t>(needle.size())));
#else
    const std::string_view haystack(text, size);
    const std::size_t at = haystack.find(std::string_view(needle.constData(), static_cast<std::size_t>(needle.size())), from);
    return at == std::string_view::npos ? nullptr : text + at;
#endif
}

} // namespace

QString SearchTextIndex::keyOf(std::initializer_list<QStringView> fields)
{
    qsizetype length = 0;
    for (QStringView field : fields)
        length += field.size() + 1;
    QString key;
    key.reserve(length);
    bool first = true;
    for (QStringView field : fields) {
        if (!first)
            key += kFieldSeparator;
        key += field;
        first = false;
    }
    return key.toLower();
}

void SearchTextIndex::appendLowered(QByteArray &out, QStringView text)
{
    const auto *chars = reinterpret_cast<const char16_t *>(text.utf16());
    const qsizetype size = text.size();
    const qsizetype base = out.size();
    // At most three UTF-8 bytes per UTF-16 unit, İ's "i" and combining dot included.
    out.resize(base + 3 * size);
    auto *write = reinterpret_cast<unsigned char *>(out.data() + base);
    qsizetype written = 0;
    for (qsizetype at = 0; at < size; ++at) {
        const char16_t c = chars[at];
        if (c < 0x80) {
            // ASCII capitals shift by 32, so 'Q' (0x51) becomes 'q' (0x71); other ASCII bytes pass
            // through unchanged.
            write[written++] = static_cast<unsigned char>(c >= u'A' && c <= u'Z' ? c + 32 : c);
            continue;
        }
        if (QChar::isSurrogate(c)) {
            // Letters beyond the first plane are rare: the rest goes through QString's own lowering.
            out.resize(base + written);
            out += text.sliced(at).toString().toLower().toUtf8();
            return;
        }
        if (c == 0x0130) {
            // The only letter whose lower case is two characters: i and a combining dot above.
            write[written++] = 'i';
            write[written++] = 0xCC;
            write[written++] = 0x87;
            continue;
        }
        // Here one unit lowers to one unit, encoded in two or three UTF-8 bytes: Ş (0x015E)
        // becomes ş (0x015F), written as 0xC5 0x9F.
        const char16_t lower = QChar::toLower(c);
        if (lower < 0x80) {
            write[written++] = static_cast<unsigned char>(lower);
        } else if (lower < 0x800) {
            write[written++] = static_cast<unsigned char>(0xC0 | (lower >> 6));
            write[written++] = static_cast<unsigned char>(0x80 | (lower & 0x3F));
        } else {
            write[written++] = static_cast<unsigned char>(0xE0 | (lower >> 12));
            write[written++] = static_cast<unsigned char>(0x80 | ((lower >> 6) & 0x3F));
            write[written++] = static_cast<unsigned char>(0x80 | (lower & 0x3F));
        }
    }
    // Shrinks the buffer back to the bytes actually written.
    out.resize(base + written);
}

void SearchTextIndex::appendFields(std::initializer_list<QStringView> fields, char separator)
{
    // The first record also pushes offset 0, so m_starts holds one more entry than there are
    // records.
    if (m_starts.empty())
        m_starts.push_back(0);
    bool first = true;
    for (QStringView field : fields) {
        if (!first)
            m_text += separator;
        appendLowered(m_text, field);
        first = false;
    }
    m_text += char(kFieldSeparator.unicode());
    m_starts.push_back(m_text.size());
}

void SearchTextIndex::clear()
{
    m_text.clear();
    m_starts.clear();
}

void SearchTextIndex::reserve(qsizetype bytes, std::size_t records)
{
    m_text.reserve(bytes);
    m_starts.reserve(records + 1);
}

void SearchTextIndex::append(const QString &key)
{
    if (m_starts.empty())
        m_starts.push_back(0);
    m_text += key.toUtf8();
    m_text += char(kFieldSeparator.unicode());
    m_starts.push_back(m_text.size());
}

// Sixteen positions at a time where SSE2 is there: a position is a candidate only when both the
// needle's first and last byte are in place, and only candidates are compared in full. UTF-8 keeps
// characters whole, so a byte match is exactly a character match.
const char *SearchTextIndex::findBytes(const char *text, std::size_t from, std::size_t size, const QByteArray &needle)
{
    const auto length = static_cast<std::size_t>(needle.size());
    const char *n = needle.constData();
    // A one-byte needle is a plain memchr, because the loop below tests the first and last bytes
    // separately and compares length - 2 middle bytes.
    if (length == 1)
        return from < size ? static_cast<const char *>(std::memchr(text + from, n[0], size - from)) : nullptr;
#if defined(__SSE2__)
    const __m128i first = _mm_set1_epi8(n[0]);
    const __m128i last = _mm_set1_epi8(n[length - 1]);
    std::size_t at = from;
    // Runs only while both 16-byte loads stay inside the text; the second load ends at at + length
    // - 1 + 16.
    for (; at + length - 1 + 16 <= size; at += 16) {
        const __m128i blockFirst = _mm_loadu_si128(reinterpret_cast<const __m128i *>(text + at));
        const __m128i blockLast = _mm_loadu_si128(reinterpret_cast<const __m128i *>(text + at + length - 1));
        auto mask = static_cast<unsigned>(
            _mm_movemask_epi8(_mm_and_si128(_mm_cmpeq_epi8(first, blockFirst), _mm_cmpeq_epi8(last, blockLast))));
        while (mask != 0) {
            const auto bit = static_cast<std::size_t>(__builtin_ctz(mask));
            if (std::memcmp(text + at + bit + 1, n + 1, length - 2) == 0)
                return text + at + bit;
            // Clears the lowest set bit to try the next candidate in this block.
            mask &= mask - 1;
        }
    }
    // The tail that is too short for a full block goes to the plain search from where the loop
    // stopped.
    return findBytesPlain(text, at, size, needle);
#else
    return findBytesPlain(text, from, size, needle);
#endif
}

} // namespace lidora
