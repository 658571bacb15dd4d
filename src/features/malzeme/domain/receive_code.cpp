/*
 * Writes and strictly reads the QR text that ties a dispatch note to one route step of a work
 * order. text joins the fixed prefix with the two numbers. parse rejects any text that text could
 * not have produced, checking the prefix, the item count, each key once and each value with
 * positiveInteger.
 */
#include "features/malzeme/domain/receive_code.h"

#include <QStringList>

#include <limits>

namespace lidora {

namespace {

const QString kPrefix = QStringLiteral("lidora:receive?");

// A positive decimal integer in its one plain spelling ("7", never "07", "+7" or "7 ").
std::optional<qint64> positiveInteger(const QString &text)
{
    // More than 19 digits can never fit in qint64. A leading '0' rules out both padding and the
    // value 0 itself.
    if (text.isEmpty() || text.size() > 19 || text.at(0) == QLatin1Char('0'))
        return std::nullopt;
    qint64 value = 0;
    for (const QChar c : text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return std::nullopt;
        const int digit = c.unicode() - '0';
        // Example: for "9223372036854775808" the value before the last digit is
        // 922337203685477580, which exceeds (max - 8) / 10 = 922337203685477579, so it is refused.
        // A final 7 passes and gives the qint64 maximum.
        if (value > (std::numeric_limits<qint64>::max() - digit) / 10)
            return std::nullopt;
        value = value * 10 + digit;
    }
    return value;
}

} // namespace

QString ReceiveCode::text(qint64 orderId, qint64 stepNo)
{
    return kPrefix + QStringLiteral("order=") + QString::number(orderId) + QStringLiteral("&step=") + QString::number(stepNo);
}

std::optional<ReceiveCode> ReceiveCode::parse(const QString &text)
{
    if (!text.startsWith(kPrefix))
        return std::nullopt;
    // Splitting on '&' must give exactly two items, so "order=1&step=2&" or a third item fails
    // here.
    const QStringList items = text.mid(kPrefix.size()).split(QLatin1Char('&'));
    if (items.size() != 2)
        return std::nullopt;
    std::optional<qint64> order;
    std::optional<qint64> step;
    for (const QString &item : items) {
        const qsizetype equals = item.indexOf(QLatin1Char('='));
        if (equals < 0)
            return std::nullopt;
        const QString key = item.left(equals);
        const std::optional<qint64> value = positiveInteger(item.mid(equals + 1));
        if (!value)
            return std::nullopt;
        // The value is parsed before the key is checked, but any invalid key or repeat is refused
        // just below. Example: "order=3&order=4" finds the order slot already filled on the second
        // item and gives nothing.
        std::optional<qint64> &slot = key == QLatin1String("order") ? order : step;
        if ((key != QLatin1String("order") && key != QLatin1String("step")) || slot)
            return std::nullopt;
        slot = value;
    }
    if (!order || !step)
        return std::nullopt;
    return ReceiveCode{*order, *step};
}

} // namespace lidora
