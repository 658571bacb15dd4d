#include "core/utils/fast_json.h"

#include <QThread>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <exception>

namespace lidora::fastjson {

namespace {

// Deeper than any answer the readers take, and below the general parser's limit, so the fast path
// never accepts a document the general one refuses for its depth.
constexpr std::size_t kMaxDepth = 32;

// Below this many rows a list is read by one thread: handing out work would cost more than it saves.
constexpr std::size_t kRowsPerShare = 4096;

} // namespace

void decline()
{
    throw Declined{};
}

bool Document::parse(QByteArrayView bytes, std::size_t roomAfter)
{
    const auto size = static_cast<std::size_t>(bytes.size());
    const char *data = bytes.constData();
    if (roomAfter < simdjson::SIMDJSON_PADDING) {
        m_copy = simdjson::padded_string(data, size);
        data = m_copy.data();
    }
    if (m_parser.allocate(size, kMaxDepth) != simdjson::SUCCESS)
        return false;
    return m_parser.parse(data, size, false).get(m_root) == simdjson::SUCCESS;
}

Array Document::listAt(int dataLevels) const
{
    Element current = m_root;
    for (;;) {
        if (isArray(current))
            return arrayOf(current);
        if (!isObject(current) || dataLevels-- <= 0)
            decline();
        std::optional<Element> data;
        const Object object = objectOf(current);
        for (const simdjson::dom::key_value_pair member : object) {
            if (member.key != "data")
                continue;
            if (data)
                decline();
            data = member.value;
        }
        if (!data)
            decline();
        current = *data;
    }
}

void forEachShare(std::size_t count, const std::function<void(std::size_t, std::size_t)> &work)
{
    const auto processors = static_cast<std::size_t>(std::max(1, QThread::idealThreadCount()));
    const std::size_t shares = std::clamp<std::size_t>(count / kRowsPerShare, 1, std::min<std::size_t>(processors, 8));
    if (shares == 1) {
        work(0, count);
        return;
    }
    std::vector<std::exception_ptr> errors(shares);
    auto runShare = [&](std::size_t share) {
        try {
            work(count * share / shares, count * (share + 1) / shares);
        } catch (...) {
            errors[share] = std::current_exception();
        }
    };
    std::vector<QFuture<void>> others;
    for (std::size_t share = 1; share < shares; ++share)
        others.push_back(QtConcurrent::run(runShare, share));
    runShare(0);
    // A share the pool has not started yet is run by this thread while it waits, so waiting from a
    // pool thread cannot starve.
    for (QFuture<void> &other : others)
        other.waitForFinished();
    for (const std::exception_ptr &error : errors) {
        if (error)
            std::rethrow_exception(error);
    }
}

std::string_view textView(Element value)
{
    switch (value.type()) {
    case simdjson::dom::element_type::STRING:
        return value.get_string().value_unsafe();
    case simdjson::dom::element_type::NULL_VALUE:
        return {};
    default:
        decline();
    }
}

QString text(Element value)
{
    if (isNull(value))
        return QString();
    const std::string_view utf8 = textView(value);
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

std::optional<qint64> integerOrNull(Element value)
{
    switch (value.type()) {
    case simdjson::dom::element_type::INT64:
        return value.get_int64().value_unsafe();
    case simdjson::dom::element_type::NULL_VALUE:
        return std::nullopt;
    default:
        decline();
    }
}

std::optional<double> numberOrNull(Element value)
{
    switch (value.type()) {
    case simdjson::dom::element_type::DOUBLE:
        return value.get_double().value_unsafe();
    case simdjson::dom::element_type::INT64:
        return static_cast<double>(value.get_int64().value_unsafe());
    case simdjson::dom::element_type::UINT64:
        return static_cast<double>(value.get_uint64().value_unsafe());
    case simdjson::dom::element_type::NULL_VALUE:
        return std::nullopt;
    default:
        decline();
    }
}

Object objectOf(Element value)
{
    Object object;
    if (value.get_object().get(object) != simdjson::SUCCESS)
        decline();
    return object;
}

Array arrayOf(Element value)
{
    Array array;
    if (value.get_array().get(array) != simdjson::SUCCESS)
        decline();
    return array;
}

} // namespace lidora::fastjson
