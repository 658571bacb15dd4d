#include "core/utils/json.h"

#include "core/network/errors.h"

#include <charconv>
#include <cmath>

namespace lidora::json {

boost::json::value parse(const QByteArray &utf8)
{
    return parse(QByteArrayView(utf8));
}

boost::json::value parse(QByteArrayView utf8)
{
    boost::json::parse_options options;
    // Documents nested deeper than this fail to parse and throw, like any other invalid JSON.
    options.max_depth = 64;
    boost::json::error_code ec;
    // The error-code overload reports failure through `ec` instead of throwing Boost's own
    // exception.
    boost::json::value value = boost::json::parse(
        boost::json::string_view(utf8.constData(), static_cast<std::size_t>(utf8.size())), ec, {}, options);
    if (ec)
        throw FormatException(QString::fromStdString(ec.message()));
    return value;
}

boost::json::value parse(const QString &text)
{
    return parse(QByteArrayView(text.toUtf8()));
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
        // Doubles go through plainNumberText so that 7.0 stays "7.0" and is not shown as "7".
        return plainNumberText(value.get_double());
    case boost::json::kind::bool_:
        return value.get_bool() ? QStringLiteral("true") : QStringLiteral("false");
    case boost::json::kind::null:
        return QStringLiteral("null");
    default:
        // Reached for arrays and objects.
        return QString::fromUtf8(json::serialize(value));
    }
}

const boost::json::value *find(const boost::json::object &object, std::string_view key)
{
    // if_contains returns nullptr when the key is absent.
    return object.if_contains(boost::json::string_view(key.data(), key.size()));
}

QString textOrEmpty(const boost::json::object &object, std::string_view key)
{
    const auto *v = find(object, key);
    // A null member gives an empty text here, where text() would give "null".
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
        // A numeric string is accepted: "12,5" gives 12.5.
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
        // The cast truncates toward zero: 2.9 gives 2 and -2.9 gives -2.
        return static_cast<qint64>(d);
    }
    case boost::json::kind::string: {
        bool ok = false;
        // Surrounding blanks are allowed, so " 42 " gives 42. A fractional text such as "12,5"
        // fails and gives nothing.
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
    // Very small or very large magnitudes use scientific notation, and everything else, zero
    // included, uses fixed. Without a precision, to_chars writes the shortest form that reads back
    // to the same double. For example, 1e-7 gives "1e-07" and 12.5 gives "12.5".
    if (magnitude != 0.0 && (magnitude < 1e-6 || magnitude >= 1e21))
        result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific);
    else
        result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
    QString out = QString::fromLatin1(buffer, result.ptr - buffer);
    // Whole numbers get a fractional part: 10 becomes "10.0" and 0 becomes "0.0". A scientific
    // form keeps its exponent without one.
    if (!out.contains(QLatin1Char('.')) && !out.contains(QLatin1Char('e')))
        out += QStringLiteral(".0");
    return out;
}

std::optional<double> parseUserNumber(const QString &text)
{
    QString normalised = text.trimmed();
    // The comma is replaced before parsing, so a decimal comma such as "1,5" reads as 1.5.
    normalised.replace(QLatin1Char(','), QLatin1Char('.'));
    if (normalised.isEmpty())
        return std::nullopt;
    bool ok = false;
    const double value = normalised.toDouble(&ok);
    // Texts that parse to infinity or NaN are refused along with non-numbers.
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

} // namespace lidora
