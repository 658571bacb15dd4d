#include "features/stok/data/models/stock_movement_model.h"

#include "core/network/errors.h"
#include "core/utils/iso_time.h"
#include "core/utils/json.h"

#include <QDateTime>
#include <QRegularExpression>
#include <QTimeZone>

#include <cmath>
#include <limits>

namespace lidora {

namespace {

// The value's text form; missing or null gives the empty text.
QString movementTextOf(const boost::json::object &map, std::string_view key)
{
    const boost::json::value *value = json::find(map, key);
    if (!value || value->is_null())
        return QString();
    return json::text(*value);
}

std::optional<qint64> movementIdOf(const boost::json::object &map)
{
    const boost::json::value *value = json::find(map, "id");
    if (!value || value->is_null())
        return std::nullopt;
    if (value->is_int64())
        return value->get_int64();
    if (value->is_uint64() && value->get_uint64() <= static_cast<std::uint64_t>(std::numeric_limits<qint64>::max()))
        return static_cast<qint64>(value->get_uint64());
    throw TypeError(QStringLiteral("stok hareketi \"id\" alanı tam sayı olmalı"));
}

// The value's text form read as a decimal integer; anything else gives 0.
qint64 integerOf(const boost::json::object &map, std::string_view key)
{
    bool ok = false;
    const qint64 number = movementTextOf(map, key).trimmed().toLongLong(&ok);
    return ok ? number : 0;
}

double movementNumberOf(const boost::json::object &map, std::string_view key)
{
    bool ok = false;
    const double number = movementTextOf(map, key).trimmed().toDouble(&ok);
    return ok && std::isfinite(number) ? number : 0;
}

} // namespace

StockMovementModel StockMovementModel::fromJson(const boost::json::object &map)
{
    StockMovementModel movement;
    movement.id = movementIdOf(map);
    movement.stockId = integerOf(map, "stock_id");
    movement.type = movementTextOf(map, "type");
    movement.quantity = movementNumberOf(map, "quantity");
    movement.description = movementTextOf(map, "description");
    movement.createdAt = movementTextOf(map, "created_at");
    movement.updatedAt = movementTextOf(map, "updated_at");
    return movement;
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
    return style.label + QStringLiteral(": ") + style.sign + QLatin1Char(' ') + plainNumberText(movement.quantity);
}

QString stockMovementDateText(const QString &createdAt)
{
    const std::optional<QDateTime> date = parseIsoTime(createdAt);
    return date ? date->toString(QStringLiteral("dd.MM.yyyy")) : QStringLiteral("-");
}

QString stockMovementTimeText(const QString &createdAt)
{
    const std::optional<QDateTime> date = parseIsoTime(createdAt);
    return date ? date->toString(QStringLiteral("HH:mm")) : QStringLiteral("-");
}

} // namespace lidora
