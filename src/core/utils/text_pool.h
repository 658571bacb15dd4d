#pragma once

#include "core/utils/compact_text.h"

#include <QString>

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace lidora {

// Shares the texts of one answer: the same status, unit, city or date read from many records becomes
// one shared string instead of one copy per record. Lives only while one answer is read (its keys
// point into the parsed answer). `Text` is QString or CompactText.
//
// Give each field its own pool: a field's values then sit in a small table that stays in the cache.
// A field whose values hardly repeat (codes, descriptions, time stamps to the second) would only grow
// the table, so once a pool has seen that nearly all of its first texts were new it stops looking them
// up and simply converts each one. The trial is long enough for a field with a few thousand values
// (stock items, accounts) to show that it repeats. Either way the caller gets equal texts; only the
// sharing differs.
template <typename Text>
class BasicTextPool
{
public:
    Text text(std::string_view utf8)
    {
        // Neighbouring records often carry the same value (a status, a unit, a date).
        if (m_hasLast && utf8 == m_lastKey)
            return m_last;
        m_last = m_bypass ? convert(utf8) : lookUp(utf8);
        m_lastKey = utf8;
        m_hasLast = true;
        return m_last;
    }

    // Texts looked up before the pool decides whether its field repeats.
    static constexpr std::uint32_t kTrialLookups = 16384;

private:
    struct Slot
    {
        std::size_t hash = 0;
        const char *key = nullptr; // null: empty slot
        std::size_t size = 0;
        Text value;
    };

    static Text convert(std::string_view utf8);
    Text lookUp(std::string_view utf8);
    void grow();
    Slot &slotFor(std::size_t hash, std::string_view utf8);

    std::vector<Slot> m_slots;
    std::size_t m_used = 0;
    std::uint32_t m_lookups = 0;
    bool m_bypass = false;
    bool m_hasLast = false;
    std::string_view m_lastKey;
    Text m_last;
};

template <>
QString BasicTextPool<QString>::convert(std::string_view utf8);
template <>
CompactText BasicTextPool<CompactText>::convert(std::string_view utf8);

using TextPool = BasicTextPool<QString>;
using CompactTextPool = BasicTextPool<CompactText>;

extern template class BasicTextPool<QString>;
extern template class BasicTextPool<CompactText>;

} // namespace lidora
