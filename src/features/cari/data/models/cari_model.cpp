/*
 * Turns one JSON object from the server into a CariModel and hands that reader to the list
 * helpers. CariFields looks up all sixteen known keys once, in kCariMembers order. fromMap then
 * reads the fields one by one in declaration order, so a malformed record always fails on the same
 * member first. Mismatched kinds raise TypeError with a message built by wrongCariKind.
 * listFromJson and listFromAnswer only pass fromMap to the records utilities.
 */
#include "features/cari/data/models/cari_model.h"

#include "core/network/errors.h"

#include <array>

namespace lidora {

namespace {

using records::Kind;
using records::Value;

// Must match kCariMembers entry for entry, because each enumerator's value is used as the index of
// its key there and in CariFields::m_members.
enum class CariMember {
    Id, Code, Type, Company, Authorized, Phone, Email, TaxOffice, TaxNumber, City, District, Address, Notes,
    Active, Created, Updated
};

constexpr std::array<std::string_view, 16> kCariMembers{
    "id", "cari_code", "cari_type", "company_name", "authorized_name", "phone", "email", "tax_office",
    "tax_number", "city", "district", "address", "notes", "is_active", "created_at", "updated_at"};

// Names a value's JSON kind for error messages; both integer kinds read as "int", and null falls
// through to "Null".
QString cariKindName(Value value)
{
    switch (value.type()) {
    case Kind::STRING:
        return QStringLiteral("String");
    case Kind::INT64:
    case Kind::UINT64:
        return QStringLiteral("int");
    case Kind::DOUBLE:
        return QStringLiteral("double");
    case Kind::BOOL:
        return QStringLiteral("bool");
    case Kind::ARRAY:
        return QStringLiteral("List");
    case Kind::OBJECT:
        return QStringLiteral("Map");
    case Kind::NULL_VALUE:
        break;
    }
    return QStringLiteral("Null");
}

// For example, a number under "phone" gives: type 'int' is not a subtype of type 'String?' (cari
// "phone").
[[noreturn]] void wrongCariKind(std::string_view key, Value value, const char *expected)
{
    throw TypeError(QStringLiteral("type '%1' is not a subtype of type '%2' (cari \"%3\")")
                        .arg(cariKindName(value), QLatin1String(expected), records::toQString(key)));
}

// Reads the members of one account in a fixed order, so the first error is always the same one.
class CariFields
{
public:
    // Every key is resolved once up front and a missing key leaves its slot empty; `texts` may be
    // null.
    CariFields(records::Object map, records::TextTable *texts)
        : m_members(records::members(map, kCariMembers))
        , m_texts(texts)
    {
    }

    const std::optional<Value> &at(CariMember member) const { return m_members[static_cast<std::size_t>(member)]; }

    // A text key: a string as it is, missing or null as the null text, anything else a type error.
    // `shared` texts go through the table when there is one.
    QString text(CariMember member, bool shared = false) const
    {
        const std::optional<Value> &value = at(member);
        if (!value || records::isNull(*value))
            return QString();
        // Any non-string kind, a number or a boolean included, is rejected; there is no conversion
        // to text.
        if (value->type() != Kind::STRING)
            wrongCariKind(kCariMembers[static_cast<std::size_t>(member)], *value, "String?");
        // Without a table, a shared text is converted like any other, so the values are the same
        // whether or not a table is passed.
        if (shared && m_texts)
            return m_texts->text(records::stringView(*value));
        return records::toQString(records::stringView(*value));
    }

    std::optional<qint64> id() const
    {
        const std::optional<Value> &value = at(CariMember::Id);
        if (!value || records::isNull(*value))
            return std::nullopt;
        // Only a signed 64-bit integer is accepted; a value of the UINT64 kind or a double such as
        // 1.0 is a type error.
        if (value->type() == Kind::INT64)
            return value->get_int64().value_unsafe();
        // wrongCariKind is [[noreturn]], so no return statement follows it.
        wrongCariKind("id", *value, "int?");
    }

    CariType type() const
    {
        const std::optional<Value> &value = at(CariMember::Type);
        if (!value || records::isNull(*value))
            return CariType::musteri;
        // Goes through text(), so a number here raises the String? type error before any name is
        // compared.
        const QString name = text(CariMember::Type);
        if (const auto type = cariTypeFromName(name))
            return *type;
        // A string matching no name ends here, for example "Musteri" with a capital letter, since
        // matching is case-sensitive.
        throw TypeError(QStringLiteral("Invalid argument (name): No enum value with that name: \"%1\"").arg(name));
    }

    bool active() const
    {
        const std::optional<Value> &value = at(CariMember::Active);
        // A missing key is true; a present null reaches the default branch and is also true.
        if (!value)
            return true;
        switch (value->type()) {
        case Kind::BOOL:
            return value->get_bool().value_unsafe();
        case Kind::INT64:
            // Any integer other than 1, such as 2 or -1, is false; a double such as 1.0 reaches
            // the default branch and is true.
            return value->get_int64().value_unsafe() == 1;
        case Kind::UINT64:
            return value->get_uint64().value_unsafe() == 1;
        case Kind::STRING: {
            const QString flag = records::toQString(records::stringView(*value));
            // Because of toLower, "TRUE" and "True" count, while " 1" with a space and "yes" are
            // false.
            return flag == QLatin1String("1") || flag.toLower() == QLatin1String("true");
        }
        default:
            return true;
        }
    }

private:
    std::array<std::optional<Value>, kCariMembers.size()> m_members;
    records::TextTable *m_texts;
};

} // namespace

CariModel CariModel::fromMap(records::Object map, records::TextTable *texts)
{
    using enum CariMember;
    // Building the fields performs every lookup; the readers below only inspect the stored slots.
    const CariFields fields(map, texts);
    CariModel model;
    // The first reader that throws, id first and then cariCode's text, then the type and so on,
    // aborts the whole record.
    model.id = fields.id();
    model.cariCode = fields.text(Code);
    model.cariType = fields.type();
    model.companyName = fields.text(Company);
    model.authorizedName = fields.text(Authorized);
    model.phone = fields.text(Phone);
    model.email = fields.text(Email);
    // Only the office, city, district and notes texts go through the table; every other text is
    // converted per record.
    model.taxOffice = fields.text(TaxOffice, true);
    model.taxNumber = fields.text(TaxNumber);
    model.city = fields.text(City, true);
    model.district = fields.text(District, true);
    model.address = fields.text(Address);
    model.notes = fields.text(Notes, true);
    model.isActive = fields.active();
    model.createdAt = fields.text(Created);
    model.updatedAt = fields.text(Updated);
    return model;
}

QList<CariModel> CariModel::listFromJson(const std::optional<records::Value> &value, const QString &formatMessage)
{
    return records::objectList<CariModel>(value, formatMessage, &fromMap);
}

QList<CariModel> CariModel::listFromAnswer(const HttpResponse &response, const QString &fallbackMessage,
                                           const QString &formatMessage)
{
    return records::objectListAnswer<CariModel>(response, fallbackMessage, formatMessage, &fromMap);
}

// Only the three given fields change. An empty optional keeps the old value, while a given empty
// string does replace it.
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
