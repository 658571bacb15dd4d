#include "core/utils/fast_json.h"

#include "core/platform/memory_hints.h"

#include <cstring>

namespace lidora::fastjson {

namespace {

// Deeper than any answer the readers take, and below the general parser's limit, so the fast path
// never accepts a document the general one refuses for its depth.
constexpr std::size_t kMaxDepth = 32;

// The parser's working buffers for a long answer run to hundreds of megabytes that are written once;
// backed by large pages they cost a few hundred page faults instead of a hundred thousand. The sizes
// are the least the parser allocates for `size` bytes, so the hint never reaches past its buffers.
void preferLargePagesFor(simdjson::dom::parser &parser, std::size_t size)
{
    preferLargePages(parser.doc.tape.get(), (size + 3) * sizeof(std::uint64_t));
    preferLargePages(parser.doc.string_buf.get(), 5 * size / 3);
    if (parser.implementation)
        preferLargePages(parser.implementation->structural_indexes.get(), size * sizeof(std::uint32_t));
}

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
        m_copy = simdjson::padded_string(size);
        if (!m_copy.data())
            return false;
        preferLargePages(m_copy.data(), size);
        std::memcpy(m_copy.data(), data, size);
        data = m_copy.data();
    }
    // The parser allocates its document's tape and texts only when it starts parsing, which is too late
    // for the hint; allocating them here first lets the hint cover them as well as the indexes.
    if (m_parser.allocate(size, kMaxDepth) != simdjson::SUCCESS || m_parser.doc.allocate(size) != simdjson::SUCCESS)
        return false;
    preferLargePagesFor(m_parser, size);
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
