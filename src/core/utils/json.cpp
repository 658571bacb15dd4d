#include "core/utils/json.h"

#include "core/network/errors.h"
#include "core/platform/memory_hints.h"

#include <boost/json/basic_parser_impl.hpp>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <new>
#include <string>
#include <system_error>

namespace lidora::json {

boost::json::value parse(const QByteArray &utf8)
{
    return parse(QByteArrayView(utf8));
}

namespace {

// Builds the value exactly as Boost.JSON's own parser does, except for decimal numbers, which are
// converted from their text with std::from_chars. Boost.JSON 1.81 converts numbers of 16 or more
// significant digits only approximately (about one in four of them ends one bit off), so a quantity
// the server wrote as 9.799999999999999 would come back as a neighbouring number, and the general
// reader would disagree with the fast one, which converts exactly.
class ExactNumberHandler
{
public:
    static constexpr std::size_t max_object_size = boost::json::object::max_size();
    static constexpr std::size_t max_array_size = boost::json::array::max_size();
    static constexpr std::size_t max_key_size = boost::json::string::max_size();
    static constexpr std::size_t max_string_size = boost::json::string::max_size();

    ExactNumberHandler(boost::json::storage_ptr storage, unsigned char *buffer, std::size_t size)
        : stack(boost::json::storage_ptr(), buffer, size)
    {
        stack.reset(std::move(storage));
    }

    boost::json::value_stack stack;

    bool on_document_begin(boost::json::error_code &) { return true; }
    bool on_document_end(boost::json::error_code &) { return true; }
    bool on_object_begin(boost::json::error_code &) { return true; }
    bool on_object_end(std::size_t n, boost::json::error_code &)
    {
        stack.push_object(n);
        return true;
    }
    bool on_array_begin(boost::json::error_code &) { return true; }
    bool on_array_end(std::size_t n, boost::json::error_code &)
    {
        stack.push_array(n);
        return true;
    }
    bool on_key_part(boost::json::string_view part, std::size_t, boost::json::error_code &)
    {
        stack.push_chars(part);
        return true;
    }
    bool on_key(boost::json::string_view last, std::size_t, boost::json::error_code &)
    {
        stack.push_key(last);
        return true;
    }
    bool on_string_part(boost::json::string_view part, std::size_t, boost::json::error_code &)
    {
        stack.push_chars(part);
        return true;
    }
    bool on_string(boost::json::string_view last, std::size_t, boost::json::error_code &)
    {
        stack.push_string(last);
        return true;
    }
    bool on_number_part(boost::json::string_view part, boost::json::error_code &)
    {
        m_number.append(part.data(), part.size()); // a number split between two pieces of input
        return true;
    }
    bool on_int64(std::int64_t value, boost::json::string_view, boost::json::error_code &)
    {
        m_number.clear();
        stack.push_int64(value);
        return true;
    }
    bool on_uint64(std::uint64_t value, boost::json::string_view, boost::json::error_code &)
    {
        m_number.clear();
        stack.push_uint64(value);
        return true;
    }
    bool on_double(double approximate, boost::json::string_view last, boost::json::error_code &)
    {
        stack.push_double(exactly(approximate, last));
        return true;
    }
    bool on_bool(bool value, boost::json::error_code &)
    {
        stack.push_bool(value);
        return true;
    }
    bool on_null(boost::json::error_code &)
    {
        stack.push_null();
        return true;
    }
    bool on_comment_part(boost::json::string_view, boost::json::error_code &) { return true; }
    bool on_comment(boost::json::string_view, boost::json::error_code &) { return true; }

private:
    // The number's text converted with correct rounding; Boost.JSON's value where that fails (a number
    // too large for a double, which it reads as it always has).
    double exactly(double approximate, boost::json::string_view last)
    {
        const char *begin = last.data();
        const char *end = begin + last.size();
        if (!m_number.empty()) {
            m_number.append(last.data(), last.size());
            begin = m_number.data();
            end = begin + m_number.size();
        }
        double value = 0;
        const std::from_chars_result result = std::from_chars(begin, end, value);
        m_number.clear();
        return result.ec == std::errc() && result.ptr == end ? value : approximate;
    }

    std::string m_number;
};

} // namespace

boost::json::value parse(QByteArrayView utf8, boost::json::storage_ptr storage)
{
    boost::json::parse_options options;
    options.max_depth = 64;
    unsigned char buffer[4096]; // the parser's first stack; deeper documents take memory of their own
    boost::json::basic_parser<ExactNumberHandler> parser(options, std::move(storage), buffer, sizeof buffer);
    boost::json::error_code ec;
    const auto size = static_cast<std::size_t>(utf8.size());
    const std::size_t used = parser.write_some(false, utf8.constData(), size, ec);
    if (!ec && used < size)
        ec = boost::json::error::extra_data;
    if (!ec && !parser.done())
        ec = boost::json::error::incomplete;
    if (ec)
        throw FormatException(QString::fromStdString(ec.message()));
    return parser.handler().stack.release();
}

boost::json::value parse(const QString &text, boost::json::storage_ptr storage)
{
    return parse(QByteArrayView(text.toUtf8()), std::move(storage));
}

namespace {

// Where an answer's arena takes its blocks: the global heap, with large pages asked for. A long
// answer's blocks are tens of megabytes written once, and with 4 KiB pages their first writing costs
// a page fault every 4 KiB. Stateless, so one instance serves every thread.
class LargePageBlocks final : public boost::container::pmr::memory_resource
{
    void *do_allocate(std::size_t bytes, std::size_t alignment) override
    {
        void *block = ::operator new(bytes, std::align_val_t(alignment));
        preferLargePages(block, bytes);
        return block;
    }
    void do_deallocate(void *block, std::size_t bytes, std::size_t alignment) override
    {
        (void)bytes;
        ::operator delete(block, std::align_val_t(alignment)); // unsized: not every compiler has sized deallocation on
    }
    bool do_is_equal(const memory_resource &other) const noexcept override { return this == &other; }
};

} // namespace

boost::json::storage_ptr answerArena(std::size_t answerBytes)
{
    // A tree takes about as many bytes as its text; start with a block of that size (at least 4 KiB,
    // at most 64 MiB) so a long list needs only a few blocks.
    static LargePageBlocks blocks;
    const std::size_t first = std::clamp<std::size_t>(answerBytes, 4096, std::size_t(64) << 20);
    return boost::json::make_shared_resource<boost::json::monotonic_resource>(first, boost::json::storage_ptr(&blocks));
}

QByteArray serialize(const boost::json::value &value)
{
    const std::string out = boost::json::serialize(value);
    return QByteArray(out.data(), static_cast<qsizetype>(out.size()));
}

QString toQString(boost::json::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

boost::json::string fromQString(const QString &text)
{
    const QByteArray utf8 = text.toUtf8();
    return boost::json::string(boost::json::string_view(utf8.constData(), static_cast<std::size_t>(utf8.size())));
}

QString text(const boost::json::value &value)
{
    switch (value.kind()) {
    case boost::json::kind::string:
        return toQString(value.get_string());
    case boost::json::kind::int64:
        return QString::number(value.get_int64());
    case boost::json::kind::uint64:
        return QString::number(value.get_uint64());
    case boost::json::kind::double_:
        return plainNumberText(value.get_double());
    case boost::json::kind::bool_:
        return value.get_bool() ? QStringLiteral("true") : QStringLiteral("false");
    case boost::json::kind::null:
        return QStringLiteral("null");
    default:
        return QString::fromUtf8(json::serialize(value));
    }
}

const boost::json::value *find(const boost::json::object &object, std::string_view key)
{
    return object.if_contains(boost::json::string_view(key.data(), key.size()));
}

QString textOrEmpty(const boost::json::object &object, std::string_view key)
{
    const auto *v = find(object, key);
    if (!v || v->is_null())
        return {};
    return text(*v);
}

std::optional<double> toDouble(const boost::json::value &value)
{
    switch (value.kind()) {
    case boost::json::kind::int64:
        return static_cast<double>(value.get_int64());
    case boost::json::kind::uint64:
        return static_cast<double>(value.get_uint64());
    case boost::json::kind::double_:
        return value.get_double();
    case boost::json::kind::string:
        return parseUserNumber(toQString(value.get_string()));
    default:
        return std::nullopt;
    }
}

std::optional<qint64> toInt(const boost::json::value &value)
{
    switch (value.kind()) {
    case boost::json::kind::int64:
        return value.get_int64();
    case boost::json::kind::uint64:
        return static_cast<qint64>(value.get_uint64());
    case boost::json::kind::double_: {
        const double d = value.get_double();
        if (!std::isfinite(d))
            return std::nullopt;
        return static_cast<qint64>(d);
    }
    case boost::json::kind::string: {
        bool ok = false;
        const qint64 n = toQString(value.get_string()).trimmed().toLongLong(&ok);
        return ok ? std::optional<qint64>(n) : std::nullopt;
    }
    default:
        return std::nullopt;
    }
}

} // namespace lidora::json

namespace lidora {

QString plainNumberText(double value)
{
    if (std::isnan(value))
        return QStringLiteral("NaN");
    if (std::isinf(value))
        return value > 0 ? QStringLiteral("Infinity") : QStringLiteral("-Infinity");
    char buffer[64];
    const double magnitude = std::fabs(value);
    std::to_chars_result result;
    if (magnitude != 0.0 && (magnitude < 1e-6 || magnitude >= 1e21))
        result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific);
    else
        result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
    QString out = QString::fromLatin1(buffer, result.ptr - buffer);
    if (!out.contains(QLatin1Char('.')) && !out.contains(QLatin1Char('e')))
        out += QStringLiteral(".0");
    return out;
}

std::optional<double> parseUserNumber(const QString &text)
{
    QString normalised = text.trimmed();
    normalised.replace(QLatin1Char(','), QLatin1Char('.'));
    if (normalised.isEmpty())
        return std::nullopt;
    bool ok = false;
    const double value = normalised.toDouble(&ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

} // namespace lidora
