#pragma once

// The fast way through a large UTF-8 answer: simdjson's validating parser (its kernel for this CPU is
// chosen at run time) turns the bytes into a compact tape, and a reader walks the tape straight into
// records, without a tree of values in between.
//
// A fast reader takes only the plain shape of an answer. Anything else (a member of an unexpected kind,
// a repeated member, a number beyond 64 bits, deep nesting, JSON that is not valid) makes it decline,
// and the caller reads the answer the general way, which gives the exact result or error. So the fast
// path never decides an error itself; it only has to agree with the general path where it accepts.

#include "core/platform/memory_hints.h"
#include "core/utils/parallel.h"

#include <QByteArrayView>
#include <QList>
#include <QString>

#include <simdjson.h>

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace lidora::fastjson {

using Element = simdjson::dom::element;
using Object = simdjson::dom::object;
using Array = simdjson::dom::array;

// Thrown by a reader that meets something it does not read; caught where the reading started.
struct Declined
{
};
[[noreturn]] void decline();

// One answer's parsed document. The texts the readers see point into it, so it must outlive them.
class Document
{
public:
    // Parses `bytes`; `roomAfter` readable bytes must follow them for the parser to work in place,
    // otherwise it works on a padded copy. False when the bytes are not JSON the fast path reads.
    bool parse(QByteArrayView bytes, std::size_t roomAfter);

    // The list at the top of the answer: an array, or the "data" member of an object, down at most
    // `dataLevels` objects (a paged answer keeps its rows one level further down). Declines otherwise.
    Array listAt(int dataLevels) const;

private:
    simdjson::dom::parser m_parser;
    simdjson::padded_string m_copy;
    Element m_root;
};

// Marks members as read, declining on the second sight of one: the general readers take the last of
// repeated members, and handling that here is not worth it for an answer no server sends.
class SeenMembers
{
public:
    void mark(int index)
    {
        const std::uint64_t bit = std::uint64_t(1) << index;
        if (m_bits & bit)
            decline();
        m_bits |= bit;
    }
    bool has(int index) const { return m_bits & (std::uint64_t(1) << index); }

private:
    std::uint64_t m_bits = 0;
};

// The position of `key` in `keys`, or -1 for a member the reader ignores.
template <std::size_t N>
int memberIndex(std::string_view key, const std::array<std::string_view, N> &keys)
{
    static_assert(N <= 64, "SeenMembers holds 64 members");
    for (std::size_t i = 0; i < N; ++i) {
        if (keys[i] == key)
            return static_cast<int>(i);
    }
    return -1;
}

// The members one kind of object is read for, and the order the last such object listed its members
// in: the objects of a list nearly always come in the same order, so one comparison with the key last
// seen at the same place usually finds the member, where a search would compare it with every name.
// One table per kind of object and reader; it remembers keys of the parsed answer, so it must not
// outlive the document.
template <std::size_t N>
class MemberTable
{
public:
    explicit MemberTable(const std::array<std::string_view, N> &keys) : m_keys(keys) {}

    // The position in the keys of the member at `place` in its object, or -1 for one not read.
    int indexAt(std::size_t place, std::string_view key)
    {
        if (place >= kPlaces)
            return memberIndex(key, m_keys);
        Last &last = m_last[place];
        if (last.key.data() && last.key == key)
            return last.index;
        last = {key, memberIndex(key, m_keys)};
        return last.index;
    }

private:
    static constexpr std::size_t kPlaces = 32;
    struct Last
    {
        std::string_view key;
        int index = -1;
    };

    const std::array<std::string_view, N> &m_keys;
    std::array<Last, kPlaces> m_last{};
};

// Calls read(index, value) for every member of `object` that `members` names, in the object's order,
// and returns which were present. A repeated member declines.
template <std::size_t N, typename Read>
SeenMembers forEachKnownMember(Object object, MemberTable<N> &members, Read &&read)
{
    SeenMembers seen;
    std::size_t place = 0;
    for (const simdjson::dom::key_value_pair member : object) {
        const int index = members.indexAt(place++, member.key);
        if (index < 0)
            continue;
        seen.mark(index);
        read(index, member.value);
    }
    return seen;
}

inline bool isNull(Element value)
{
    return value.type() == simdjson::dom::element_type::NULL_VALUE;
}

// A text member: the string's UTF-8, or an empty view for null; any other kind declines.
std::string_view textView(Element value);
// The same as a QString: a null QString for null, as the general readers give.
QString text(Element value);

// A whole number that fits 64 bits, nothing for null; any other kind declines.
std::optional<qint64> integerOrNull(Element value);

// Any number as a double, nothing for null; any other kind declines.
std::optional<double> numberOrNull(Element value);

inline bool isObject(Element value)
{
    return value.type() == simdjson::dom::element_type::OBJECT;
}
inline bool isArray(Element value)
{
    return value.type() == simdjson::dom::element_type::ARRAY;
}

// The value as an object or an array (by value: a range loop over the getter's temporary result
// would walk a destroyed object); any other kind declines.
Object objectOf(Element value);
Array arrayOf(Element value);

// Below this many rows a list is read by one thread: handing out work would cost more than it saves.
inline constexpr std::size_t kRowsPerShare = 4096;

// Reads every row of a list into a record, sharing a long list among the processors. `makeReader()`
// gives each share its own reader (with its own text pool, say); `reader(row)` returns the record.
template <typename Record, typename MakeReader>
QList<Record> readRows(Array rows, MakeReader makeReader)
{
    std::vector<Element> elements;
    elements.reserve(rows.size());
    for (const Element row : rows)
        elements.push_back(row);
    // A long list's records are one large allocation, written once: large pages spare most of the
    // page faults its first writing would cost (the hint must come before anything is written).
    QList<Record> records;
    records.reserve(static_cast<qsizetype>(elements.size()));
    preferLargePages(records.data(), elements.size() * sizeof(Record));
    records.resize(static_cast<qsizetype>(elements.size()));
    Record *out = records.data();
    // A decline in any share is raised again once all have finished.
    forEachShare(elements.size(), kRowsPerShare, [&](std::size_t, std::size_t begin, std::size_t end) {
        auto reader = makeReader();
        for (std::size_t i = begin; i < end; ++i)
            out[i] = reader(elements[i]);
    });
    return records;
}

// Runs `read` and tells whether it finished without declining.
template <typename Read>
bool attempt(Read &&read)
{
    try {
        read();
        return true;
    } catch (const Declined &) {
        return false;
    } catch (const simdjson::simdjson_error &) {
        return false;
    }
}

} // namespace lidora::fastjson
