/*
 * Reads stock movements from server JSON, writes them back, and turns a movement type into its
 * display style and texts. Each member slot from records::members goes through a small coercion
 * helper: text form, whole number or decimal. Only the id read can raise TypeError. listFromJson
 * accepts a bare array or a paged object and rejects any non-object item with ApiError. The
 * display helpers look up the style by type, build a title from the style and the quantity, and
 * format the time stamp through parseIsoTime.
 */
#include "features/stok/data/models/stock_movement_model.h"

#include "core/network/errors.h"
#include "core/utils/iso_time.h"
#include "core/utils/json.h"

#include <QDateTime>
#include <QRegularExpression>
#include <QTimeZone>

#include <array>
#include <cmath>

namespace lidora {

namespace {

using records::Kind;
using records::Value;

// The order must match kMovementMembers, because fromJson's lambda indexes the slots by the
// enumerator's value.
enum class MovementMember { Id, StockId, Type, Quantity, Description, Created, Updated };

constexpr std::array<std::string_view, 7> kMovementMembers{"id", "stock_id", "type", "quantity", "description",
                                                           "created_at", "updated_at"};

// The value's text form; missing or null gives the empty text.
QString movementTextOf(const std::optional<Value> &value)
{
    if (!value || records::isNull(*value))
        return QString();
    // Because the text form of any kind is used, a non-string "type" or "description" is read
    // rather than rejected.
    return records::textForm(*value);
}

std::optional<qint64> movementIdOf(const std::optional<Value> &value)
{
    if (!value || records::isNull(*value))
        return std::nullopt;
    // Only here is a kind enforced; a "stock_id" of the wrong kind becomes 0 instead.
    if (value->type() == Kind::INT64)
        return value->get_int64().value_unsafe();
    throw TypeError(QStringLiteral("stok hareketi \"id\" alanı tam sayı olmalı"));
}

// The value's text form read as a decimal integer; anything else gives 0.
qint64 movementIntegerOf(const std::optional<Value> &value)
{
    // A missing value gives empty text, which fails to parse and so gives 0. A string "42" gives
    // 42, while "4.2" does not read as a whole number and also gives 0.
    bool ok = false;
    const qint64 number = movementTextOf(value).trimmed().toLongLong(&ok);
    return ok ? number : 0;
}

double movementNumberOf(const std::optional<Value> &value)
{
    bool ok = false;
    // As with the stock numbers, "10.5" gives 10.5, a comma decimal gives 0, and a parse that is
    // not finite also gives 0.
    const double number = movementTextOf(value).trimmed().toDouble(&ok);
    return ok && std::isfinite(number) ? number : 0;
}

} // namespace

StockMovementModel StockMovementModel::fromJson(records::Object map)
{
    using enum MovementMember;
    const auto members = records::members(map, kMovementMembers);
    // The lambda returns a reference into members, which stays alive until fromJson returns.
    auto at = [&members](MovementMember member) -> const std::optional<Value> & { return members[static_cast<std::size_t>(member)]; };
    StockMovementModel movement;
    movement.id = movementIdOf(at(Id));
    movement.stockId = movementIntegerOf(at(StockId));
    movement.type = movementTextOf(at(Type));
    movement.quantity = movementNumberOf(at(Quantity));
    movement.description = movementTextOf(at(Description));
    movement.createdAt = movementTextOf(at(Created));
    movement.updatedAt = movementTextOf(at(Updated));
    return movement;
}

QList<StockMovementModel> StockMovementModel::listFromJson(const std::optional<records::Value> &value, const QString &formatMessage)
{
    if (!value)
        throw ApiError(formatMessage);
    std::optional<Value> list = value;
    // A paged answer {"data": {"data": [...]}} keeps its array one level deeper.
    if (list->type() == Kind::OBJECT)
        list = records::member(records::objectOf(*list), "data");
    if (!list || list->type() != Kind::ARRAY)
        throw ApiError(formatMessage);
    QList<StockMovementModel> movements;
    // A single non-object item fails the whole list, so a partial list is never returned.
    for (const Value item : records::arrayOf(*list)) {
        if (item.type() != Kind::OBJECT)
            throw ApiError(formatMessage);
        movements.append(fromJson(records::objectOf(item)));
    }
    return movements;
}

boost::json::object StockMovementModel::toJson() const
{
    boost::json::object out;
    out["id"] = id ? boost::json::value(*id) : boost::json::value(nullptr);
    out["stock_id"] = stockId;
    out["type"] = json::fromQString(type);
    out["quantity"] = quantity;
    out["description"] = json::fromQString(description);
    out["created_at"] = json::fromQString(createdAt);
    out["updated_at"] = json::fromQString(updatedAt);
    return out;
}

StockMovementStyle stockMovementStyle(const QString &type)
{
    // The matches are exact and case-sensitive, so "IN" takes the unknown branch: it shows its own
    // text, "?", a grey colour and the adjustment dialog title.
    if (type == QLatin1String("in"))
        return {QStringLiteral("Giriş"), QStringLiteral("+"), QStringLiteral("add"), QColor(0x16, 0xA3, 0x4A),
                QStringLiteral("Stok Girişi")};
    if (type == QLatin1String("out"))
        return {QStringLiteral("Çıkış"), QStringLiteral("-"), QStringLiteral("remove"), QColor(0xDC, 0x26, 0x26),
                QStringLiteral("Stok Çıkışı")};
    if (type == QLatin1String("adjustment"))
        return {QStringLiteral("Düzeltme"), QStringLiteral("="), QStringLiteral("checklist"), QColor(0x7C, 0x3A, 0xED),
                QStringLiteral("Sayım / Düzeltme")};
    return {type, QStringLiteral("?"), QStringLiteral("swap_horiz"), QColor(0x6B, 0x72, 0x80),
            QStringLiteral("Sayım / Düzeltme")};
}

QString stockMovementTitle(const StockMovementModel &movement)
{
    const StockMovementStyle style = stockMovementStyle(movement.type);
    // For example, type "out" with quantity 3 gives "Çıkış: - " followed by the quantity's plain
    // number text.
    return style.label + QStringLiteral(": ") + style.sign + QLatin1Char(' ') + plainNumberText(movement.quantity);
}

QString stockMovementDateText(const QString &createdAt)
{
    // The date and the time parse the stamp separately, and each shows "-" when the parse fails.
    const std::optional<QDateTime> date = parseIsoTime(createdAt);
    return date ? date->toString(QStringLiteral("dd.MM.yyyy")) : QStringLiteral("-");
}

QString stockMovementTimeText(const QString &createdAt)
{
    const std::optional<QDateTime> date = parseIsoTime(createdAt);
    return date ? date->toString(QStringLiteral("HH:mm")) : QStringLiteral("-");
}

} // namespace lidora
