#pragma once

#include <QByteArray>
#include <QString>
#include <QStringView>

#include <cstddef>
#include <initializer_list>
#include <vector>

namespace lidora {

// The searched texts of a list, prepared once per list so that a keystroke is one substring scan.
// Each record's key (its searched fields, lower-cased, joined by a character nobody types) is laid end
// to end in one UTF-8 text, in display order. A search jumps to the next record after every hit, so it
// never lower-cases, copies or sorts the records again, and hits come out in display order.
class SearchTextIndex
{
public:
    // The key of one record: the fields joined by the separator, lower-cased without a locale (capital
    // I becomes i, never the dotless ı).
    static QString keyOf(std::initializer_list<QStringView> fields);

    // Appends `text` lower-cased exactly as QString::toLower() does, as UTF-8, character by character
    // without a temporary string (only text beyond the first Unicode plane takes QString's way).
    static void appendLowered(QByteArray &out, QStringView text);

    void clear();
    void reserve(qsizetype bytes, std::size_t records);
    // Adds the next record's key (from keyOf).
    void append(const QString &key);
    // Adds the next record's key made of `fields` joined by `separator` (an ASCII character), lower-cased
    // like keyOf but written straight into the index.
    void appendFields(std::initializer_list<QStringView> fields, char separator);
    std::size_t size() const { return m_starts.empty() ? 0 : m_starts.size() - 1; }

    // Calls visit(slot) for every record whose key contains `needle` (lower-cased, as UTF-8), in
    // order. An empty needle matches nothing: callers skip the scan then.
    template <typename Visit>
    void forEachMatch(const QByteArray &needle, Visit &&visit) const
    {
        const char *text = m_text.constData();
        const auto size = static_cast<std::size_t>(m_text.size());
        std::size_t from = 0;
        std::size_t slot = 0;
        while (!needle.isEmpty() && from < size) {
            const char *found = findBytes(text, from, size, needle);
            if (!found)
                break;
            const auto hit = static_cast<qsizetype>(found - text);
            while (m_starts[slot + 1] <= hit)
                ++slot;
            visit(slot);
            from = static_cast<std::size_t>(m_starts[slot + 1]);
        }
    }

    // The first occurrence of `needle` in text[from, size), or nullptr (SSE2 where available).
    static const char *findBytes(const char *text, std::size_t from, std::size_t size, const QByteArray &needle);

private:
    QByteArray m_text;               // every key as UTF-8, each followed by a separator
    std::vector<qsizetype> m_starts; // where each record's key starts, plus the end
};

} // namespace lidora
