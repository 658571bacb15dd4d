#include "features/cari/data/models/cari_fast_reader.h"

#include "core/network/fast_answer.h"
#include "core/utils/record_texts.h"
#include "core/utils/text_pool.h"

#include <array>

namespace lidora {

namespace {

using namespace fastjson;

enum class CariMember {
    Id, Code, Type, Company, Authorized, Phone, Email, TaxOffice, TaxNumber, City, District, Address, Notes,
    Active, Created, Updated
};

constexpr std::array<std::string_view, 16> kMembers{
    "id", "cari_code", "cari_type", "company_name", "authorized_name", "phone", "email", "tax_office",
    "tax_number", "city", "district", "address", "notes", "is_active", "created_at", "updated_at"};

CariType typeOf(Element value)
{
    if (isNull(value))
        return CariType::musteri;
    const std::optional<CariType> type = cariTypeFromName(text(value));
    if (!type)
        decline();
    return *type;
}

// The lenient active flag, as CariModel::isActiveFrom reads it.
bool activeOf(Element value)
{
    switch (value.type()) {
    case simdjson::dom::element_type::BOOL:
        return value.get_bool().value_unsafe();
    case simdjson::dom::element_type::INT64:
        return value.get_int64().value_unsafe() == 1;
    case simdjson::dom::element_type::UINT64:
        return value.get_uint64().value_unsafe() == 1;
    case simdjson::dom::element_type::STRING: {
        const QString flag = text(value);
        return flag == QLatin1String("1") || flag.toLower() == QLatin1String("true");
    }
    default:
        return true;
    }
}

// Reads one account after another; the texts that come from a small set (offices, cities, districts,
// notes such as "Not") are shared between the records instead of copied into each.
class CariReader
{
public:
    CariModel operator()(Element row) { return readCari(objectOf(row)); }

private:
    // A text of this account alone (null stays a null text); it joins the record's other texts.
    static void own(RecordTexts &texts, QString &target, Element value)
    {
        if (!isNull(value))
            texts.add(target, textView(value));
    }

    static QString shared(TextPool &pool, Element value)
    {
        if (isNull(value))
            return QString();
        return pool.text(textView(value));
    }

    CariModel readCari(Object object);

    MemberTable<kMembers.size()> m_members{kMembers};
    TextBlocks m_blocks;
    TextPool m_offices;
    TextPool m_cities;
    TextPool m_districts;
    TextPool m_notes;
};

CariModel CariReader::readCari(Object object)
{
    CariModel cari;
    RecordTexts texts(&m_blocks); // the account's own texts, side by side in the share's blocks
    forEachKnownMember(object, m_members, [&](int index, Element value) {
        using enum CariMember;
        switch (static_cast<CariMember>(index)) {
        case Id: cari.id = integerOrNull(value); break;
        case Code: own(texts, cari.cariCode, value); break;
        case Type: cari.cariType = typeOf(value); break;
        case Company: own(texts, cari.companyName, value); break;
        case Authorized: own(texts, cari.authorizedName, value); break;
        case Phone: own(texts, cari.phone, value); break;
        case Email: own(texts, cari.email, value); break;
        case TaxOffice: cari.taxOffice = shared(m_offices, value); break;
        case TaxNumber: own(texts, cari.taxNumber, value); break;
        case City: cari.city = shared(m_cities, value); break;
        case District: cari.district = shared(m_districts, value); break;
        case Address: own(texts, cari.address, value); break;
        case Notes: cari.notes = shared(m_notes, value); break;
        case Active: cari.isActive = activeOf(value); break;
        case Created: own(texts, cari.createdAt, value); break;
        case Updated: own(texts, cari.updatedAt, value); break;
        }
    });
    texts.finish();
    return cari;
}

} // namespace

std::optional<QList<CariModel>> readCariListFast(const HttpResponse &response)
{
    return readFast(response, [](Document &document) {
        // Each share of the rows has its own pool; the pools point into the document, which outlives them.
        return readRows<CariModel>(document.listAt(1), [] { return CariReader(); });
    });
}

} // namespace lidora
