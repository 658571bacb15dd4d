#pragma once

#include <QString>

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace lidora {

// Shares the texts of one answer: the same status, unit, city or date read from many records becomes
// one shared string instead of one copy per record. Lives only while one answer is read (its keys
// point into the parsed answer).
//
// Give each field its own pool: a field's values then sit in a small table that stays in the cache.
// A field whose values hardly repeat (codes, descriptions, time stamps to the second) would only grow
// the table, so once a pool has seen that nearly all of its first texts were new it stops looking them
// up and simply converts each one. The trial is long enough for a field with a few thousand values
// (stock items, accounts) to show that it repeats. Either way the caller gets equal texts; only the sharing differs.
class TextPool
{
public:
    QString text(std::string_view utf8)
    {
        // Neighbouring records often carry the same value (a status, a unit, a date).
        if (utf8 == m_lastKey && !m_last.isNull())
            return m_last;
        m_last = m_bypass ? convert(utf8) : lookUp(utf8);
        m_lastKey = utf8;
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
        QString value;
    };

    static QString convert(std::string_view utf8)
    {
        return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
    }

    QString lookUp(std::string_view utf8);
    void grow();
    Slot &slotFor(std::size_t hash, std::string_view utf8);

    std::vector<Slot> m_slots;
    std::size_t m_used = 0;
    std::uint32_t m_lookups = 0;
    bool m_bypass = false;
    std::string_view m_lastKey;
    QString m_last;
};

} // namespace lidora
