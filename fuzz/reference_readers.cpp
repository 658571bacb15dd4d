/*
 * Reads records (accounts, work orders, stock items, stock movements, users and login answers)
 * from Boost.JSON objects into the program's models, one member at a time. Each reader looks a
 * member up with find and then applies rules that differ by record: accounts and stock items throw
 * TypeError on a wrong type, while work orders, movements and users turn any value into text or a
 * number through textOf and fall back to empty, zero or nullopt. Every array or object written by
 * textOf raises a thread-local flag, which nothing in this file clears.
 */
#include "reference_readers.h"

#include "core/network/errors.h"
#include "core/utils/json.h"
#include "core/utils/media_url.h"

#include <simdjson.h>

#include <cmath>
#include <limits>
#include <string>

namespace lidora::reference {

namespace {

// Returns nullptr when the key is absent, and every reader treats that apart from a member that is
// present but null.
const boost::json::value *find(const boost::json::object &object, std::string_view key)
{
    return object.if_contains(boost::json::string_view(key.data(), key.size()));
}

} // namespace

// The text form of a value. Arrays and objects are written as compact JSON in the program reader's
// spelling of numbers: Boost.JSON writes 2.5 as 2.5E0, so its text is read once more and written
// by simdjson (both keep every number exactly through that round).
bool &wroteArrayOrObject()
{
    // The flag is thread_local, so each thread has its own. In this file only textOf sets it.
    static thread_local bool wrote = false;
    return wrote;
}

QString textOf(const boost::json::value &value)
{
    // Scalars go straight to json::text, and only arrays and objects take the round through
    // simdjson.
    if (!value.is_array() && !value.is_object())
        return json::text(value);
    // The flag is raised before writing, so it is set even when the simdjson round fails below.
    wroteArrayOrObject() = true;
    const std::string written = boost::json::serialize(value);
    simdjson::dom::parser parser;
    simdjson::dom::element element;
    // If simdjson rejects the text, Boost's own spelling is returned unchanged.
    if (parser.parse(written).get(element) != simdjson::SUCCESS)
        return QString::fromStdString(written);
    return QString::fromStdString(simdjson::minify(element));
}

namespace {

// Names a value's kind in the wording of the account error messages. Both integer kinds report
// "int", and null leaves the switch and reaches the final "Null".
QString kindName(const boost::json::value &value)
{
    switch (value.kind()) {
    case boost::json::kind::string:
        return QStringLiteral("String");
    case boost::json::kind::int64:
    case boost::json::kind::uint64:
        return QStringLiteral("int");
    case boost::json::kind::double_:
        return QStringLiteral("double");
    case boost::json::kind::bool_:
        return QStringLiteral("bool");
    case boost::json::kind::array:
        return QStringLiteral("List");
    case boost::json::kind::object:
        return QStringLiteral("Map");
    case boost::json::kind::null:
        break;
    }
    return QStringLiteral("Null");
}

// A missing or null id gives nullopt. An int64 is returned as it is, and a uint64 is accepted only
// up to qint64's maximum: 9223372036854775807 passes, while 9223372036854775808 goes to wrong, as
// do doubles, strings, bools, arrays and objects.
std::optional<qint64> strictId(const boost::json::object &map, const std::function<void(const boost::json::value &)> &wrong)
{
    const boost::json::value *value = find(map, "id");
    if (!value || value->is_null())
        return std::nullopt;
    if (value->is_int64())
        return value->get_int64();
    if (value->is_uint64() && value->get_uint64() <= static_cast<std::uint64_t>(std::numeric_limits<qint64>::max()))
        return static_cast<qint64>(value->get_uint64());
    // Every caller in this file passes a callback that throws, so the nullopt below is reached
    // only if a callback returns.
    wrong(*value);
    return std::nullopt;
}

// --- accounts: strict ---

QString cariText(const boost::json::object &map, std::string_view key)
{
    const boost::json::value *value = find(map, key);
    if (!value || value->is_null())
        return QString();
    // Any value that is present, not null and not a string throws, and the message names its kind
    // and key. For example, a number for "phone" gives "type 'int' is not a subtype of type
    // 'String?' (cari \"phone\")".
    if (!value->is_string())
        throw TypeError(QStringLiteral("type '%1' is not a subtype of type 'String?' (cari \"%2\")")
                            .arg(kindName(*value), QString::fromUtf8(key.data(), qsizetype(key.size()))));
    return json::toQString(value->get_string());
}

// --- work orders: tolerant ---

QString orderText(const boost::json::object &json, std::string_view key)
{
    const auto *value = find(json, key);
    if (!value || value->is_null())
        return {};
    // Any value that is not null is taken, so a number, bool, array or object becomes its text
    // rather than an error.
    return textOf(*value);
}

std::optional<qint64> orderInteger(const boost::json::object &json, std::string_view key)
{
    const auto *value = find(json, key);
    if (!value || value->is_null())
        return std::nullopt;
    if (value->is_int64())
        return value->get_int64();
    // Every kind except int64 goes through its text: for example, " 42 " gives 42, while "4.5" or
    // "abc" give nullopt. A uint64 above qint64's maximum overflows toLongLong and also gives
    // nullopt.
    bool ok = false;
    // Base 10 is fixed, so "0x10" fails instead of reading as 16.
    const qint64 n = textOf(*value).trimmed().toLongLong(&ok, 10);
    return ok ? std::optional<qint64>(n) : std::nullopt;
}

std::optional<double> orderNumber(const boost::json::object &json, std::string_view key)
{
    const auto *value = find(json, key);
    if (!value || value->is_null())
        return std::nullopt;
    // A non-finite double gives nullopt instead of infinity or NaN.
    if (value->is_double())
        return std::isfinite(value->get_double()) ? std::optional<double>(value->get_double()) : std::nullopt;
    if (value->is_int64())
        return static_cast<double>(value->get_int64());
    if (value->is_uint64())
        return static_cast<double>(value->get_uint64());
    // Strings and other kinds are read from their trimmed text: "1e3" gives 1000, and text that
    // does not parse, or parses to a non-finite number, gives nullopt.
    bool ok = false;
    const double d = textOf(*value).trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(d))
        return std::nullopt;
    return d;
}

const boost::json::object &nested(const boost::json::object &json, std::string_view key)
{
    static const boost::json::object empty;
    const auto *value = find(json, key);
    // A missing or non-object member gives a static empty object, so callers read members from it
    // in the same way and every lookup comes back missing. The reference stays valid because the
    // object is static.
    return value && value->is_object() ? value->get_object() : empty;
}

WorkOrderStepModel step(const boost::json::object &json)
{
    WorkOrderStepModel step;
    step.id = orderInteger(json, "id");
    const std::optional<qint64> no = orderInteger(json, "step_no");
    // A step_no that is missing, unreadable or outside int's range gives 1. For example,
    // 3000000000 gives 1.
    step.stepNo = no && *no >= std::numeric_limits<int>::min() && *no <= std::numeric_limits<int>::max() ? static_cast<int>(*no) : 1;
    step.toCariId = orderInteger(json, "to_cari_id");
    // Leaves code and name unchanged when the member is missing or not an object. The name is
    // company_name, or authorized_name when company_name is empty, missing or null, since
    // orderText gives empty text for those.
    auto account = [&json](std::string_view key, QString &code, QString &name) {
        const auto *value = find(json, key);
        if (!value || !value->is_object())
            return;
        const boost::json::object &object = value->get_object();
        code = orderText(object, "cari_code");
        const QString company = orderText(object, "company_name");
        name = company.isEmpty() ? orderText(object, "authorized_name") : company;
    };
    account("from_cari", step.fromCariCode, step.fromCariName);
    account("to_cari", step.toCariCode, step.toCariName);
    step.carrierName = orderText(json, "carrier_name");
    // Sent and waste quantities default to 0, while a missing received_quantity stays nullopt.
    step.sentQuantity = orderNumber(json, "sent_quantity").value_or(0.0);
    step.receivedQuantity = orderNumber(json, "received_quantity");
    step.wasteQuantity = orderNumber(json, "waste_quantity").value_or(0.0);
    step.status = orderText(json, "status");
    step.sentAt = orderText(json, "sent_at");
    step.receivedAt = orderText(json, "received_at");
    step.note = orderText(json, "note");
    step.photoPath = orderText(json, "photo_path");
    return step;
}

// --- stock items: strict ---

[[noreturn]] void wrongStock(std::string_view key, const char *expected)
{
    // Every strict stock check throws through here. Because the function is [[noreturn]], callers
    // need no return after calling it.
    throw TypeError(QStringLiteral("stok \"%1\" alanı %2 olmalı").arg(QString::fromUtf8(key.data(), qsizetype(key.size())), QLatin1String(expected)));
}

QString stockText(const boost::json::object &map, std::string_view key, const QString &fallback = QString())
{
    const boost::json::value *value = find(map, key);
    // A missing or null member gives the fallback, which stock() uses to default unit to "ADET". A
    // present empty string is kept as empty.
    if (!value || value->is_null())
        return fallback;
    if (!value->is_string())
        wrongStock(key, "metin");
    return json::toQString(value->get_string());
}

double stockNumber(const boost::json::object &map, std::string_view key)
{
    // Never throws. A missing or null member, a non-finite number, a bool, an array, an object or
    // a string that does not parse gives 0, and a string such as " 12.5 " is trimmed and read.
    // Strings are converted directly, without textOf, so this path never touches the flag.
    const boost::json::value *value = find(map, key);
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

// --- stock movements: lenient ---

QString movementText(const boost::json::object &map, std::string_view key)
{
    const boost::json::value *value = find(map, key);
    if (!value || value->is_null())
        return QString();
    // Any value that is not null becomes its text, and the caller parses numbers from that text.
    return textOf(*value);
}

} // namespace

CariModel cari(const boost::json::object &map)
{
    CariModel model;
    model.id = strictId(map, [](const boost::json::value &value) {
        throw TypeError(QStringLiteral("type '%1' is not a subtype of type 'int?' (cari \"id\")").arg(kindName(value)));
    });
    model.cariCode = cariText(map, "cari_code");
    // cari_type is checked for presence first, so a missing or null type leaves the model's
    // default. A present type must be a string, or cariText throws, and must name a known
    // CariType, or TypeError is thrown.
    if (const auto *type = find(map, "cari_type"); type && !type->is_null()) {
        const QString name = cariText(map, "cari_type");
        const std::optional<CariType> known = cariTypeFromName(name);
        if (!known)
            throw TypeError(QStringLiteral("Invalid argument (name): No enum value with that name: \"%1\"").arg(name));
        model.cariType = *known;
    }
    model.companyName = cariText(map, "company_name");
    model.authorizedName = cariText(map, "authorized_name");
    model.phone = cariText(map, "phone");
    model.email = cariText(map, "email");
    model.taxOffice = cariText(map, "tax_office");
    model.taxNumber = cariText(map, "tax_number");
    model.city = cariText(map, "city");
    model.district = cariText(map, "district");
    model.address = cariText(map, "address");
    model.notes = cariText(map, "notes");
    // A bool is taken as it is, and an integer counts as true only when it equals 1, so 2 gives
    // false. A string counts as true only for "1" or "true" in any case. A missing member, null, a
    // double, an array or an object leaves the model's default.
    if (const auto *active = find(map, "is_active")) {
        if (active->is_bool())
            model.isActive = active->get_bool();
        else if (active->is_int64())
            model.isActive = active->get_int64() == 1;
        else if (active->is_uint64())
            model.isActive = active->get_uint64() == 1;
        else if (active->is_string()) {
            const QString text = json::toQString(active->get_string());
            model.isActive = text == QLatin1String("1") || text.toLower() == QLatin1String("true");
        }
    }
    model.createdAt = cariText(map, "created_at");
    model.updatedAt = cariText(map, "updated_at");
    return model;
}

WorkOrderModel workOrder(const boost::json::object &json)
{
    WorkOrderModel order;
    order.id = orderInteger(json, "id");
    order.code = orderText(json, "code");
    // A stock_id that is missing or unreadable becomes 0.
    order.stockId = orderInteger(json, "stock_id").value_or(0);
    // When stock is missing or not an object, all three stock fields below come out empty.
    const boost::json::object &stock = nested(json, "stock");
    order.stockCode = orderText(stock, "stock_code");
    order.stockName = orderText(stock, "name");
    order.barcode = orderText(stock, "barcode");
    // photo_url takes precedence over photo_path, and either may be of any kind, since it goes
    // through textOf. If neither is present, resolve is given empty text.
    QString photo;
    if (const auto *url = find(stock, "photo_url"); url && !url->is_null())
        photo = textOf(*url);
    else if (const auto *path = find(stock, "photo_path"); path && !path->is_null())
        photo = textOf(*path);
    order.photoUrl = MediaUrl::resolve(photo);
    order.initialQuantity = orderNumber(json, "initial_quantity").value_or(0.0);
    // Unlike the orderText fields, unit is assigned only when present and not null, so otherwise
    // the model's default stays.
    if (const auto *unit = find(json, "unit"); unit && !unit->is_null())
        order.unit = textOf(*unit);
    order.status = orderText(json, "status");
    order.description = orderText(json, "description");
    order.createdAt = orderText(json, "created_at");
    // A steps member that is not an array is ignored. Inside an array, any element that is not an
    // object throws, and the message carries the first 80 characters of its text.
    if (const auto *steps = find(json, "steps"); steps && steps->is_array()) {
        for (const boost::json::value &element : steps->get_array()) {
            if (!element.is_object())
                throw TypeError(QStringLiteral("Rota adımı bir nesne değil: %1").arg(textOf(element).left(80)));
            order.steps.append(step(element.get_object()));
        }
    }
    return order;
}

StockModel stock(const boost::json::object &map)
{
    StockModel stock;
    // The id must be an integer within qint64's range, and anything else present and not null
    // throws through wrongStock.
    stock.id = strictId(map, [](const boost::json::value &) { wrongStock("id", "tam sayı"); });
    stock.stockCode = stockText(map, "stock_code");
    stock.name = stockText(map, "name");
    stock.unit = stockText(map, "unit", QStringLiteral("ADET"));
    stock.quantity = stockNumber(map, "quantity");
    stock.purchasePrice = stockNumber(map, "purchase_price");
    stock.salePrice = stockNumber(map, "sale_price");
    stock.barcode = stockText(map, "barcode");
    stock.description = stockText(map, "description");
    stock.photoPath = stockText(map, "photo_path");
    // photo_path has already passed stockText, so a non-string path has thrown before this point,
    // while photo_url may be of any kind.
    if (const auto *url = find(map, "photo_url"); url && !url->is_null())
        stock.photoUrl = MediaUrl::resolve(textOf(*url));
    else if (const auto *path = find(map, "photo_path"); path && !path->is_null())
        stock.photoUrl = MediaUrl::resolve(textOf(*path));
    // A present is_active that is not null must be a bool, so 1 or "true" throw here, unlike in
    // cari.
    if (const auto *active = find(map, "is_active"); active && !active->is_null()) {
        if (!active->is_bool())
            wrongStock("is_active", "true/false");
        stock.isActive = active->get_bool();
    }
    stock.createdAt = stockText(map, "created_at");
    stock.updatedAt = stockText(map, "updated_at");
    return stock;
}

StockMovementModel movement(const boost::json::object &map)
{
    StockMovementModel movement;
    movement.id = strictId(map, [](const boost::json::value &) {
        throw TypeError(QStringLiteral("stok hareketi \"id\" alanı tam sayı olmalı"));
    });
    // ok is shared by both conversions, and each call sets it again.
    bool ok = false;
    // stock_id is read through its text, so 7 and "7" both give 7. A missing or null member gives
    // empty text, which fails and becomes 0.
    const qint64 stockId = movementText(map, "stock_id").trimmed().toLongLong(&ok);
    movement.stockId = ok ? stockId : 0;
    movement.type = movementText(map, "type");
    const double quantity = movementText(map, "quantity").trimmed().toDouble(&ok);
    // A quantity that does not parse, or is not finite, becomes 0.
    movement.quantity = ok && std::isfinite(quantity) ? quantity : 0;
    movement.description = movementText(map, "description");
    movement.createdAt = movementText(map, "created_at");
    movement.updatedAt = movementText(map, "updated_at");
    return movement;
}

namespace {

// A member's text for the user records: empty when missing or null.
QString userText(const boost::json::object &map, std::string_view key)
{
    const boost::json::value *value = find(map, key);
    return value && !value->is_null() ? textOf(*value) : QString();
}

} // namespace

UserModel user(const boost::json::object &map)
{
    UserModel record;
    // Every user field is read as text, so a numeric id becomes its text form instead of causing
    // an error.
    record.id = userText(map, "id");
    record.name = userText(map, "name");
    record.email = userText(map, "email");
    return record;
}

LoginAnswer login(const boost::json::object &map)
{
    LoginAnswer answer;
    // The token is trimmed. user is filled only when the "user" member is an object, and otherwise
    // the model's default stays.
    answer.token = userText(map, "token").trimmed();
    if (const boost::json::value *value = find(map, "user"); value && value->is_object())
        answer.user = user(value->get_object());
    return answer;
}

} // namespace lidora::reference
