#include "features/cari/data/models/cari_model.h"

#include "core/network/errors.h"
#include "core/utils/json.h"

#include <limits>

namespace lidora {

namespace {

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

[[noreturn]] void wrongKind(std::string_view key, const boost::json::value &value, const char *expected)
{
    throw TypeError(QStringLiteral("type '%1' is not a subtype of type '%2' (cari \"%3\")")
                        .arg(kindName(value), QLatin1String(expected),
                             QString::fromUtf8(key.data(), static_cast<qsizetype>(key.size()))));
}

// A text key: a string as it is, missing or null as the empty text, anything else a type error.
QString textOf(const boost::json::object &map, std::string_view key)
{
    const boost::json::value *value = json::find(map, key);
    if (!value || value->is_null())
        return QString();
    if (!value->is_string())
        wrongKind(key, *value, "String?");
    return json::toQString(value->get_string());
}

std::optional<qint64> idOf(const boost::json::object &map)
{
    const boost::json::value *value = json::find(map, "id");
    if (!value || value->is_null())
        return std::nullopt;
    if (value->is_int64())
        return value->get_int64();
    if (value->is_uint64() && value->get_uint64() <= static_cast<std::uint64_t>(std::numeric_limits<qint64>::max()))
        return static_cast<qint64>(value->get_uint64());
    wrongKind("id", *value, "int?");
}

CariType typeOf(const boost::json::object &map)
{
    const boost::json::value *value = json::find(map, "cari_type");
    if (!value || value->is_null())
        return CariType::musteri;
    const QString name = textOf(map, "cari_type");
    if (const auto type = cariTypeFromName(name))
        return *type;
    throw TypeError(QStringLiteral("Invalid argument (name): No enum value with that name: \"%1\"").arg(name));
}

} // namespace

bool CariModel::isActiveFrom(const boost::json::value *value)
{
    if (!value)
        return true;
    switch (value->kind()) {
    case boost::json::kind::bool_:
        return value->get_bool();
    case boost::json::kind::int64:
        return value->get_int64() == 1;
    case boost::json::kind::uint64:
        return value->get_uint64() == 1;
    case boost::json::kind::string: {
        const QString text = json::toQString(value->get_string());
        return text == QLatin1String("1") || text.toLower() == QLatin1String("true");
    }
    default:
        return true;
    }
}

CariModel CariModel::fromMap(const boost::json::object &map)
{
    CariModel model;
    model.id = idOf(map);
    model.cariCode = textOf(map, "cari_code");
    model.cariType = typeOf(map);
    model.companyName = textOf(map, "company_name");
    model.authorizedName = textOf(map, "authorized_name");
    model.phone = textOf(map, "phone");
    model.email = textOf(map, "email");
    model.taxOffice = textOf(map, "tax_office");
    model.taxNumber = textOf(map, "tax_number");
    model.city = textOf(map, "city");
    model.district = textOf(map, "district");
    model.address = textOf(map, "address");
    model.notes = textOf(map, "notes");
    model.isActive = isActiveFrom(json::find(map, "is_active"));
    model.createdAt = textOf(map, "created_at");
    model.updatedAt = textOf(map, "updated_at");
    return model;
}

CariModel CariModel::copyWith(std::optional<bool> isActive, std::optional<QString> createdAt,
                              std::optional<QString> updatedAt) const
{
    CariModel copy = *this;
    if (isActive)
        copy.isActive = *isActive;
    if (createdAt)
        copy.createdAt = std::move(*createdAt);
    if (updatedAt)
        copy.updatedAt = std::move(*updatedAt);
    return copy;
}

} // namespace lidora
