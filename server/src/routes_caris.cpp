// Current accounts: GET/POST /api/caris, GET/POST/DELETE /api/caris/{id}.
#include "api.h"
#include "caris.h"
#include "database.h"
#include "http_error.h"
#include "request_input.h"
#include "responses.h"
#include "routes.h"
#include "text_util.h"

#include <boost/json/array.hpp>

namespace lidora::server {

namespace {

struct CariTextField
{
    const char *key;
    const char *label;
    std::size_t maxChars;
    std::string CariRecord::*member;
};

const std::vector<CariTextField> &cariTextFields()
{
    static const std::vector<CariTextField> fields{
        {"cari_code", "Cari kodu", 50, &CariRecord::cariCode},
        {"cari_type", "Cari tipi", 20, &CariRecord::cariType},
        {"company_name", "Firma adı", 255, &CariRecord::companyName},
        {"authorized_name", "Yetkili adı", 255, &CariRecord::authorizedName},
        {"phone", "Telefon", 50, &CariRecord::phone},
        {"email", "E-posta", 255, &CariRecord::email},
        {"tax_office", "Vergi dairesi", 255, &CariRecord::taxOffice},
        {"tax_number", "Vergi numarası", 50, &CariRecord::taxNumber},
        {"city", "İl", 100, &CariRecord::city},
        {"district", "İlçe", 100, &CariRecord::district},
        {"address", "Adres", 1000, &CariRecord::address},
        {"notes", "Notlar", 2000, &CariRecord::notes},
    };
    return fields;
}

// Applies the fields present in the body onto the record (absent fields keep their value),
// then checks the whole record; refusals raise 422 with the field messages.
void applyAndValidate(Database &db, const RequestInput &input, CariRecord &cari)
{
    // Errors from every field are collected first and thrown once at the end, so a single 422
    // response lists every problem in the body.
    FieldErrors errors;
    for (const auto &field : cariTextFields()) {
        if (auto value = input.text(field.key, field.label, errors, field.maxChars))
            cari.*field.member = std::move(*value);
    }
    if (auto active = input.boolean("is_active", "Aktiflik durumu", errors))
        cari.isActive = *active;

    // Each rule below runs only when input.text raised no error for that field (for example, text
    // over its length limit), so a field carries at most one message. The rules check the merged
    // record, so on update a field that was left out is checked with its stored value.
    if (!errors.has("cari_code")) {
        if (cari.cariCode.empty())
            errors.add("cari_code", "Cari kodu zorunludur.");
        else if (cariCodeTaken(db, cari.cariCode, cari.id))
            errors.add("cari_code", "Bu cari kodu başka bir cari tarafından kullanılıyor.");
    }
    // On creation cariType starts empty, so a body without cari_type fails here rather than being
    // given a default kind.
    if (!errors.has("cari_type") && !isCariType(cari.cariType))
        errors.add("cari_type", "Cari tipi müşteri, tedarikçi, personel, diğer veya fason olmalıdır.");
    // utf8Length counts characters, not bytes. "Şek" has 4 bytes but 3 characters, so it passes
    // the minimum length of 3.
    if (!errors.has("company_name")) {
        if (cari.companyName.empty())
            errors.add("company_name", "Firma adı zorunludur.");
        else if (utf8Length(cari.companyName) < 3)
            errors.add("company_name", "Firma adı en az 3 karakter olmalıdır.");
    }
    throwIfAny(errors);
}

// Returns the stored account or raises 404. The update and delete routes use it so that an unknown
// id stops the request before the body is read.
CariRecord requireCari(Database &db, std::int64_t id)
{
    auto cari = findCari(db, id);
    if (!cari)
        throw HttpError(404, "Cari bulunamadı.");
    return std::move(*cari);
}

} // namespace

void registerCariRoutes(Api &api)
{
    // Each handler captures this reference, so the Database from api.db() must stay alive for as
    // long as the routes can be called.
    Database &db = api.db();

    // This list handler returns the array to getList instead of writing the response itself with
    // sendData.
    api.getList("/api/caris", [&db](RequestContext &) {
        boost::json::array list;
        for (const auto &cari : listCaris(db))
            list.push_back(cariJson(cari));
        return boost::json::value(std::move(list));
    });

    api.post("/api/caris", [&db](RequestContext &context) {
        const auto input = RequestInput::fromRequest(context.request);
        CariRecord cari;
        cari.cariType.clear(); // the kind must be given on creation
        applyAndValidate(db, input, cari);
        insertCari(db, cari);
        sendData(context.response, 201, cariJson(cari));
    });

    api.get(R"(/api/caris/(\d+))", [&db](RequestContext &context) {
        sendData(context.response, 200, cariJson(requireCari(db, context.pathId(1))));
    });

    // The stored record is loaded before the body is applied, so fields missing from the body keep
    // their stored values, and the whole record is then validated again.
    api.post(R"(/api/caris/(\d+))", [&db](RequestContext &context) {
        CariRecord cari = requireCari(db, context.pathId(1));
        const auto input = RequestInput::fromRequest(context.request);
        applyAndValidate(db, input, cari);
        updateCari(db, cari);
        sendData(context.response, 200, cariJson(cari));
    });

    api.del(R"(/api/caris/(\d+))", [&db](RequestContext &context) {
        const CariRecord cari = requireCari(db, context.pathId(1));
        // An account that appears in work order routes is refused with 409. The message suggests
        // setting it inactive through is_active instead.
        if (cariUsedByWorkOrders(db, cari.id))
            throw HttpError(409, "Bu cari iş emri rotalarında kullanıldığı için silinemez. "
                                 "Bunun yerine pasif yapabilirsiniz.");
        deleteCari(db, cari.id);
        sendMessage(context.response, 200, "Cari silindi.");
    });
}

} // namespace lidora::server
