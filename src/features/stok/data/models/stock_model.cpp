/*
 * Converts one server JSON object into a StockModel and back, and formats prices. An internal
 * reader, StockFields, looks up all fourteen keys once in kStockMembers order and keeps one
 * optional slot per key. Its typed accessors then coerce each slot: the text, id and active reads
 * raise TypeError on a wrong JSON kind, while the number reads fall back to 0. fromJson fills the
 * struct one field at a time, so the first bad member stops the read. The list readers pass
 * fromJson to the shared records helpers. toJson writes the same fourteen keys, copyWith swaps
 * selected fields and stockMoneyText rounds to cents.
 */
#include "features/stok/data/models/stock_model.h"

#include "core/network/errors.h"
#include "core/utils/json.h"
#include "core/utils/media_url.h"

#include <array>
#include <cmath>

namespace lidora {

namespace {

using records::Kind;
using records::Value;

// The order must match kStockMembers exactly, because at() and key() index that array by the
// enumerator's value; for example, Quantity is 4 and picks "quantity".
enum class StockMember {
    Id, Code, Name, Unit, Quantity, PurchasePrice, SalePrice, Barcode, Description, PhotoPath, PhotoUrl, Active,
    Created, Updated
};

// The size must equal the number of StockMember values, since m_members takes its size from this
// array.
constexpr std::array<std::string_view, 14> kStockMembers{
    "id", "stock_code", "name", "unit", "quantity", "purchase_price", "sale_price", "barcode", "description",
    "photo_path", "photo_url", "is_active", "created_at", "updated_at"};

// Declared noreturn so that the accessors need no return statement after a kind check fails.
[[noreturn]] void wrongStockKind(std::string_view key, const char *expected)
{
    throw TypeError(QStringLiteral("stok \"%1\" alanı %2 olmalı").arg(records::toQString(key), QLatin1String(expected)));
}

// Reads the members of one item in a fixed order, so the first error is always the same one.
class StockFields
{
public:
    // All lookups happen here; the accessors only index the stored slots and never search the
    // object again.
    explicit StockFields(records::Object map)
        : m_members(records::members(map, kStockMembers))
    {
    }

    // Returns a reference into m_members, so it is valid only while this StockFields exists.
    const std::optional<Value> &at(StockMember member) const { return m_members[static_cast<std::size_t>(member)]; }
    static std::string_view key(StockMember member) { return kStockMembers[static_cast<std::size_t>(member)]; }

    // A text key: a string as it is, missing or null as `fallback`, anything else a type error.
    QString text(StockMember member, const QString &fallback = QString(), records::TextTable *texts = nullptr) const
    {
        const std::optional<Value> &value = at(member);
        if (!value || records::isNull(*value))
            return fallback;
        if (value->type() != Kind::STRING)
            wrongStockKind(key(member), "metin");
        // Of the keys read in fromJson, only "unit" passes a table; every other text is converted
        // directly.
        if (texts)
            return texts->text(records::stringView(*value));
        return records::toQString(records::stringView(*value));
    }

    std::optional<qint64> id() const
    {
        const std::optional<Value> &value = at(StockMember::Id);
        if (!value || records::isNull(*value))
            return std::nullopt;
        // Only a signed integer is accepted, so an id sent as 5.0, as "5", or as a value too large
        // for a signed 64-bit integer raises TypeError.
        if (value->type() != Kind::INT64)
            wrongStockKind("id", "tam sayı");
        return value->get_int64().value_unsafe();
    }

    // A number key: the value's text form read as a decimal number with a point. Anything that does not
    // read (a decimal comma, a boolean, an object) and anything not finite gives 0.
    double number(StockMember member) const
    {
        const std::optional<Value> &value = at(member);
        if (!value)
            return 0;
        // The JSON kind decides the read: a double is kept if finite, integers are converted and a
        // string is trimmed then parsed. For example, " 12.50 " gives 12.5, while "12,5", true,
        // null or an object give 0.
        switch (value->type()) {
        case Kind::DOUBLE: {
            const double number = value->get_double().value_unsafe();
            return std::isfinite(number) ? number : 0;
        }
        case Kind::INT64:
            return static_cast<double>(value->get_int64().value_unsafe());
        case Kind::UINT64:
            return static_cast<double>(value->get_uint64().value_unsafe());
        case Kind::STRING: {
            bool ok = false;
            const double number = records::toQString(records::stringView(*value)).trimmed().toDouble(&ok);
            return ok && std::isfinite(number) ? number : 0;
        }
        default:
            return 0;
        }
    }

    bool active() const
    {
        const std::optional<Value> &value = at(StockMember::Active);
        // A missing or null flag counts as active, which matches the struct's default.
        if (!value || records::isNull(*value))
            return true;
        if (value->type() != Kind::BOOL)
            wrongStockKind("is_active", "true/false");
        return value->get_bool().value_unsafe();
    }

    // "photo_url" when present and not null (even when empty), else "photo_path", resolved to an address.
    QString photoUrl() const
    {
        // "photo_url" is tried first. An empty but present photo_url still wins, so photo_path is
        // then ignored. Unlike text(), any non-null kind is taken through its text form.
        for (const StockMember member : {StockMember::PhotoUrl, StockMember::PhotoPath}) {
            if (const std::optional<Value> &value = at(member); value && !records::isNull(*value))
                return MediaUrl::resolve(records::textForm(*value));
        }
        return QString();
    }

private:
    std::array<std::optional<Value>, kStockMembers.size()> m_members;
};

// Writes an absent id as JSON null rather than leaving out the key.
boost::json::value optionalId(const std::optional<qint64> &id)
{
    return id ? boost::json::value(*id) : boost::json::value(nullptr);
}

} // namespace

StockModel StockModel::fromJson(records::Object map, records::TextTable *texts)
{
    using enum StockMember;
    const StockFields fields(map);
    StockModel stock;
    stock.id = fields.id();
    stock.stockCode = fields.text(Code);
    stock.name = fields.text(Name);
    // "ADET" is used when "unit" is missing or null, the same as the struct default.
    stock.unit = fields.text(Unit, QStringLiteral("ADET"), texts);
    stock.quantity = fields.number(Quantity);
    stock.purchasePrice = fields.number(PurchasePrice);
    stock.salePrice = fields.number(SalePrice);
    stock.barcode = fields.text(Barcode);
    stock.description = fields.text(Description);
    // "photo_path" is type-checked as a string here, so a non-string value throws before
    // photoUrl() would read its text form.
    stock.photoPath = fields.text(PhotoPath);
    stock.photoUrl = fields.photoUrl();
    stock.isActive = fields.active();
    stock.createdAt = fields.text(Created);
    stock.updatedAt = fields.text(Updated);
    return stock;
}

QList<StockModel> StockModel::listFromJson(const std::optional<records::Value> &value, const QString &formatMessage)
{
    return records::objectList<StockModel>(value, formatMessage, &fromJson);
}

QList<StockModel> StockModel::listFromAnswer(const HttpResponse &response, const QString &fallbackMessage,
                                             const QString &formatMessage)
{
    return records::objectListAnswer<StockModel>(response, fallbackMessage, formatMessage, &fromJson);
}

// "photo_url" receives the already resolved address, and fromJson reads that key before photo_path
// when the object is read again.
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
    // Only an address beginning with "http" counts, which also covers "https"; a relative or local
    // path gives false.
    return !photoUrl.isEmpty() && photoUrl.startsWith(QLatin1String("http"));
}

StockModel StockModel::copyWith(const Changes &changes) const
{
    // The id, code, prices, barcode, description and time stamps cannot be changed through
    // Changes, so they always come from the original.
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
    // Rounding scales to cents. For example, 12.5 becomes 1250 and then 12.50. -0.004 becomes
    // -0.4, which rounds to -0.0; that compares equal to 0 and so prints "0.00".
    const double rounded = std::round(value * 100.0) / 100.0;
    // -0.00 would show a minus sign for a price that rounds to nothing.
    return QString::number(rounded == 0 ? 0.0 : rounded, 'f', 2);
}

} // namespace lidora
