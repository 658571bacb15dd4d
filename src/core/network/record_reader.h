#pragma once

// Reading records out of the server's answers. An answer's bytes are parsed once with simdjson's DOM
// parser; each record kind has one reader (`fromJson` of its model) that walks the parsed values and
// holds every rule of that kind: which members it takes, what a missing, null or odd value means, and
// which errors fail the read. Lists and single records go through the same reader.

#include "core/network/errors.h"
#include "core/network/http_response.h"
#include "core/network/row_runs.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <simdjson.h>

#include <array>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace lidora::records {

using Value = simdjson::dom::element;
using Object = simdjson::dom::object;
using Array = simdjson::dom::array;
using Kind = simdjson::dom::element_type;

// One JSON text parsed. The values it hands out point into it, so it must outlive them.
class Document
{
public:
    // Parses UTF-8 JSON; raises FormatException when it is not valid JSON (or nests deeper than 64).
    // The parser reads in wide blocks up to kReadPast bytes beyond the text's end: when the text's own
    // buffer has that much room after it (`bufferEnd`, the end of its allocation), it is parsed where
    // it lies; otherwise the parser works on a padded copy.
    explicit Document(std::string_view utf8, const char *bufferEnd = nullptr);
    Document(const Document &) = delete;
    Document &operator=(const Document &) = delete;

    Value root() const { return m_root; }
    // Whether the text was parsed where it lies (no copy).
    bool parsedInPlace() const { return m_inPlace; }

    // How far past a text's end the parser reads.
    static constexpr std::size_t kReadPast = simdjson::SIMDJSON_PADDING;

private:
    simdjson::dom::parser m_parser;
    Value m_root;
    bool m_inPlace = false;
};

// The end of the room a byte array's buffer holds (its capacity, which Qt documents as storage that
// needs no reallocation), for Document's `bufferEnd`.
const char *bufferEndOf(const QByteArray &bytes);

// A successful answer parsed for its records: the common contract of ApiHelper::handleResponse
// (SessionEndedError, ApiError with the server's message, FormatException for a body that is not
// JSON or not valid in its character set), then a top-level "data" member unwrapped.
class Answer
{
public:
    Answer(const HttpResponse &response, const QString &fallbackMessage);
    Answer(const Answer &) = delete;
    Answer &operator=(const Answer &) = delete;

    // The decoded body, nothing for an empty one.
    const std::optional<Value> &value() const { return m_value; }
    // Whether the body was parsed where it lies (see Document).
    bool parsedInPlace() const { return m_document && m_document->parsedInPlace(); }

private:
    std::optional<Document> m_document;
    std::optional<Value> m_value;
};

// Reads a successful answer with `reader(value)` (see Answer), on the calling thread.
template <typename Reader>
auto readAnswer(const HttpResponse &response, const QString &fallbackMessage, Reader &&reader)
{
    const Answer answer(response, fallbackMessage);
    return reader(answer.value());
}

inline bool isNull(Value value)
{
    return value.type() == Kind::NULL_VALUE;
}

// A member of `object` by name; the last one when the name repeats. Nothing when absent.
std::optional<Value> member(Object object, std::string_view key);

// The members of a record, looked up once: `found[i]` is the member named `keys[i]` (the last one
// when a name repeats), nothing when absent.
template <std::size_t N>
std::array<std::optional<Value>, N> members(Object object, const std::array<std::string_view, N> &keys)
{
    std::array<std::optional<Value>, N> found;
    for (const simdjson::dom::key_value_pair field : object) {
        for (std::size_t i = 0; i < N; ++i) {
            if (field.key.size() == keys[i].size() && field.key == keys[i]) {
                found[i] = field.value;
                break;
            }
        }
    }
    return found;
}

// The UTF-8 of a string value (the caller checked its kind).
inline std::string_view stringView(Value value)
{
    return value.get_string().value_unsafe();
}
QString toQString(std::string_view utf8);

// The text form of any value: a string as it is, an integer as its digits, a double in its shortest
// form with a fractional part (7.0, 12.5), true/false, "null", and compact JSON for arrays and objects.
QString textForm(Value value);

// The value as an object (a range loop over the getter's temporary result would walk a destroyed
// object); the caller checked its kind.
inline Object objectOf(Value value)
{
    return value.get_object().value_unsafe();
}
inline Array arrayOf(Value value)
{
    return value.get_array().value_unsafe();
}

// Shares the repeated texts of one answer (statuses, units, cities, account names): each distinct text
// becomes one QString that every record holding it refers to. The table keeps its own copy of each
// distinct text's bytes, so one table serves every run of rows a reader parses in turn.
class TextTable
{
public:
    QString text(std::string_view utf8);

private:
    std::deque<std::string> m_keys; // a deque never moves its elements, so the views below stay valid
    std::unordered_map<std::string_view, QString> m_texts;
};

// Below this many rows a list is read by one thread: handing out work would cost more than it saves.
inline constexpr std::size_t kRowsPerShare = 4096;

// How deep an answer may nest; no record comes near it.
inline constexpr std::size_t kMaxDepth = 64;

// A long list answer is parsed in runs of rows of about this size (see row_runs.h); an answer shorter
// than two runs is parsed whole.
inline constexpr std::size_t kRowRunBytes = std::size_t(1) << 20;

// The runs of rows of a successful list answer of at least two runs, in UTF-8 and of the form
// {"data":[...]} with at least one row; nothing otherwise.
std::optional<std::vector<RowRun>> rowRunsOf(const HttpResponse &response, std::size_t runBytes);

// Reads a list answer. A long answer is parsed and read run by run on all processors (`makeReader()`
// gives each processor's share of runs its own reader, `read(reader, row)` reads one row). Any other
// answer, and any run or row that fails, is read whole by `readWhole(value)` (see readAnswer), which
// raises every error: the runs are only a faster way to the same records.
template <typename Record, typename MakeReader, typename Read, typename ReadWhole>
QList<Record> readList(const HttpResponse &response, const QString &fallbackMessage, MakeReader makeReader, Read read,
                       ReadWhole readWhole, std::size_t runBytes = kRowRunBytes);

// A list whose rows are all objects, each read by `fromObject(object, &texts)` with a text table per
// share: a value that is not an array, or a row that is not an object, raises ApiError with
// `formatMessage`. `objectList` reads a decoded value, `objectListAnswer` a whole answer (readList).
template <typename Record, typename FromObject>
QList<Record> objectList(const std::optional<Value> &value, const QString &formatMessage, FromObject fromObject);
template <typename Record, typename FromObject>
QList<Record> objectListAnswer(const HttpResponse &response, const QString &fallbackMessage, const QString &formatMessage,
                               FromObject fromObject);

// Reads every row of a list with `read(reader, row)`, sharing a long list among the processors (each
// share with its own reader from `makeReader()`, so its text table stays its own). An error raised in
// any share fails the whole read.
template <typename Record, typename MakeReader, typename Read>
QList<Record> readRows(Array rows, MakeReader makeReader, Read read);

} // namespace lidora::records

#include "core/utils/parallel.h"

#include <atomic>
#include <vector>

namespace lidora::records {

template <typename Record, typename MakeReader, typename Read>
QList<Record> readRows(Array rows, MakeReader makeReader, Read read)
{
    std::vector<Value> elements;
    elements.reserve(rows.size());
    for (const Value row : rows)
        elements.push_back(row);
    QList<Record> records(static_cast<qsizetype>(elements.size()));
    Record *out = records.data();
    forEachShare(elements.size(), kRowsPerShare, [&](std::size_t, std::size_t begin, std::size_t end) {
        auto reader = makeReader();
        for (std::size_t i = begin; i < end; ++i)
            out[i] = read(reader, elements[i]);
    });
    return records;
}

template <typename Record, typename MakeReader, typename Read, typename ReadWhole>
QList<Record> readList(const HttpResponse &response, const QString &fallbackMessage, MakeReader makeReader, Read read,
                       ReadWhole readWhole, std::size_t runBytes)
{
    if (std::optional<std::vector<RowRun>> runs = rowRunsOf(response, runBytes)) {
        const std::size_t count = runs->back().firstRow + runs->back().rows;
        QList<Record> records(static_cast<qsizetype>(count));
        Record *out = records.data();
        std::atomic<bool> failed = false;
        try {
            forEachShare(runs->size(), 1, [&](std::size_t, std::size_t begin, std::size_t end) {
                RunParser parser;
                auto reader = makeReader();
                for (std::size_t i = begin; i < end && !failed.load(std::memory_order_relaxed); ++i) {
                    const RowRun &run = (*runs)[i];
                    const std::optional<Array> rows = parser.parse(run, kMaxDepth);
                    if (!rows) {
                        failed = true;
                        return;
                    }
                    Record *row = out + run.firstRow;
                    for (const Value value : *rows)
                        *row++ = read(reader, value);
                }
            });
        } catch (...) {
            failed = true;
        }
        if (!failed)
            return records;
    }
    return readAnswer(response, fallbackMessage, readWhole);
}

// Reads one row of an object list (see objectList).
template <typename FromObject>
auto objectRowReader(const QString &formatMessage, FromObject fromObject)
{
    return [&formatMessage, fromObject](TextTable &texts, Value row) {
        if (row.type() != Kind::OBJECT)
            throw ApiError(formatMessage);
        return fromObject(objectOf(row), &texts);
    };
}

template <typename Record, typename FromObject>
QList<Record> objectList(const std::optional<Value> &value, const QString &formatMessage, FromObject fromObject)
{
    if (!value || value->type() != Kind::ARRAY)
        throw ApiError(formatMessage);
    return readRows<Record>(arrayOf(*value), [] { return TextTable(); }, objectRowReader(formatMessage, fromObject));
}

template <typename Record, typename FromObject>
QList<Record> objectListAnswer(const HttpResponse &response, const QString &fallbackMessage, const QString &formatMessage,
                               FromObject fromObject)
{
    return readList<Record>(
        response, fallbackMessage, [] { return TextTable(); }, objectRowReader(formatMessage, fromObject),
        [&formatMessage, fromObject](const std::optional<Value> &value) { return objectList<Record>(value, formatMessage, fromObject); });
}

} // namespace lidora::records
