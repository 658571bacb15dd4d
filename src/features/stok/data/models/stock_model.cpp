#include "features/stok/data/models/stock_model.h"

#include "core/network/errors.h"
#include "core/utils/json.h"
#include "core/utils/media_url.h"

#include <cmath>
#include <limits>

namespace lidora {

namespace {

QString keyText(std::string_view key)
{
    return QString::fromUtf8(key.data(), static_cast<qsizetype>(key.size()));
}

[[noreturn]] void wrongKind(std::string_view key, const char *expected)
{
    throw TypeError(QStringLiteral("stok \"%1\" alanı %2 olmalı").arg(keyText(key), QLatin1String(expected)));
}

// A text key: a string as it is, missing or null as `fallback`, anything else a type error.
QString stockTextOf(const boost::json::object &map, std::string_view key, const QString &fallback = QString())
{
    const boost::json::value *value = json::find(map, key);
    if (!value || value->is_null())
        return fallback;
    if (!value->is_string())
        wrongKind(key, "metin");
    return json::toQString(value->get_string());
}

std::optional<qint64> stockIdOf(const boost::json::object &map)
{
    const boost::json::value *value = json::find(map, "id");
    if (!value || value->is_null())
        return std::nullopt;
    if (value->is_int64())
        return value->get_int64();
    if (value->is_uint64() && value->get_uint64() <= static_cast<std::uint64_t>(std::numeric_limits<qint64>::max()))
        return static_cast<qint64>(value->get_uint64());
    wrongKind("id", "tam sayı");
}

// A number key: the value's text form read as a decimal number with a point. Anything that does not
// read (a decimal comma, a boolean, an object) and anything not finite gives 0.
double stockNumberOf(const boost::json::object &map, std::string_view key)
{
    const boost::json::value *value = json::find(map, key);
    if (!value || value->is_null())
        return 0;
    if (value->is_double())
        return std::isfinite(value->get_double()) ? value->get_double() : 0;
    if (value->is_int64())
        return static_cast<double>(value->get_int64());
    if (value->is_uint64())
        return static_cast<double>(value->get_uint64());
    if (!value->is_string())
        return 0;
    bool ok = false;
    const double number = json::toQString(value->get_string()).trimmed().toDouble(&ok);
    return ok && std::isfinite(number) ? number : 0;
}

bool activeOf(const boost::json::object &map)
{
    const boost::json::value *value = json::find(map, "is_active");
    if (!value || value->is_null())
        return true;
    if (!value->is_bool())
        wrongKind("is_active", "true/false");
    return value->get_bool();
}

// "photo_url" when present and not null (even when empty), else "photo_path", resolved to an address.
QString photoUrlOf(const boost::json::object &map)
{
    const boost::json::value *url = json::find(map, "photo_url");
    if (url && !url->is_null())
        return MediaUrl::resolve(json::text(*url));
    const boost::json::value *path = json::find(map, "photo_path");
    if (path && !path->is_null())
        return MediaUrl::resolve(json::text(*path));
    return QString();
}

boost::json::value optionalId(const std::optional<qint64> &id)
{
    return id ? boost::json::value(*id) : boost::json::value(nullptr);
}

} // namespace

StockModel StockModel::fromJson(const boost::json::object &map)
{
    StockModel stock;
    stock.id = stockIdOf(map);
    stock.stockCode = stockTextOf(map, "stock_code");
    stock.name = stockTextOf(map, "name");
    stock.unit = stockTextOf(map, "unit", QStringLiteral("ADET"));
    stock.quantity = stockNumberOf(map, "quantity");
    stock.purchasePrice = stockNumberOf(map, "purchase_price");
    stock.salePrice = stockNumberOf(map, "sale_price");
    stock.barcode = stockTextOf(map, "barcode");
    stock.description = stockTextOf(map, "description");
    stock.photoPath = stockTextOf(map, "photo_path");
    stock.photoUrl = photoUrlOf(map);
    stock.isActive = activeOf(map);
    stock.createdAt = stockTextOf(map, "created_at");
    stock.updatedAt = stockTextOf(map, "updated_at");
    return stock;
}

boost::json::object StockModel::toJson() const
{
    boost::json::object out;
    out["id"] = optionalId(id);
    out["stock_code"] = json::fromQString(stockCode);
    out["name"] = json::fromQString(name);
    out["unit"] = json::fromQString(unit);
    out["quantity"] = quantity;
    out["purchase_price"] = purchasePrice;
    out["sale_price"] = salePrice;
    out["barcode"] = json::fromQString(barcode);
    out["description"] = json::fromQString(description);
    out["photo_path"] = json::fromQString(photoPath);
    out["photo_url"] = json::fromQString(photoUrl);
    out["is_active"] = isActive;
    out["created_at"] = json::fromQString(createdAt);
    out["updated_at"] = json::fromQString(updatedAt);
    return out;
}

bool StockModel::hasPhoto() const
{
    return !photoUrl.isEmpty() && photoUrl.startsWith(QLatin1String("http"));
}

StockModel StockModel::copyWith(const Changes &changes) const
{
    StockModel copy = *this;
    if (changes.name)
        copy.name = *changes.name;
    if (changes.unit)
        copy.unit = *changes.unit;
    if (changes.quantity)
        copy.quantity = *changes.quantity;
    if (changes.photoPath)
        copy.photoPath = *changes.photoPath;
    if (changes.photoUrl)
        copy.photoUrl = *changes.photoUrl;
    if (changes.isActive)
        copy.isActive = *changes.isActive;
    return copy;
}

} // namespace lidora

namespace lidora {

QString stockMoneyText(double value)
{
    const double rounded = std::round(value * 100.0) / 100.0;
    // -0.00 would show a minus sign for a price that rounds to nothing.
    return QString::number(rounded == 0 ? 0.0 : rounded, 'f', 2);
}

} // namespace lidora
