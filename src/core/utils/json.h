#pragma once

// Small helpers over Boost.JSON, which keeps key order and tells 7 from 7.0 (both matter when reading
// the server's answers and its error objects).

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <boost/json.hpp>

#include <optional>

namespace lidora::json {

// Parses JSON text (answers that carry no records, error bodies); throws FormatException with the
// parser's message when it is not valid JSON. Records are read with core/network/record_reader.h.
boost::json::value parse(const QString &text);
boost::json::value parse(const QByteArray &utf8);
boost::json::value parse(QByteArrayView utf8);

// Serialises a value as compact UTF-8 JSON.
QByteArray serialize(const boost::json::value &value);

QString toQString(boost::json::string_view text);
boost::json::string fromQString(const QString &text);

// The text form of a value as the readers use it: a string as it is, an integer as its digits, a double
// in its shortest form with a fractional part (7.0, 12.5), true/false, "null", and compact JSON for
// arrays and objects.
QString text(const boost::json::value &value);

// The value's text form, or an empty text when the key is absent or null.
QString textOrEmpty(const boost::json::object &object, std::string_view key);

// Numbers: integers and doubles; a numeric text is parsed (after trimming, "," read as "."). Anything
// else gives nothing.
std::optional<double> toDouble(const boost::json::value &value);
std::optional<qint64> toInt(const boost::json::value &value);

// The value stored under `key`, or nullptr when absent.
const boost::json::value *find(const boost::json::object &object, std::string_view key);

} // namespace lidora::json

namespace lidora {

// Plain number text: the shortest decimal form that always shows a fractional part (10.0, 12.5).
QString plainNumberText(double value);

// A quantity typed by the user: trimmed, every "," read as ".". Nothing when it is not a number.
std::optional<double> parseUserNumber(const QString &text);

} // namespace lidora
