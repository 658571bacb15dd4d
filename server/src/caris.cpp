/*
 * Stores and reads current-account rows of the caris table through prepared statements of the
 * Database wrapper, and turns a record into JSON. Every read selects the shared cariColumns list
 * and converts the row with readCari, so the list's order and readCari's indexes must change
 * together. insertCari and updateCari set the time stamps themselves, and insertCari also writes
 * the new id back into the record. Code uniqueness, type and use by work-order steps are checked
 * by separate functions; the write and delete functions here do not call them.
 */
#include "caris.h"

#include "database.h"
#include "text_util.h"

#include <array>

namespace lidora::server {

namespace {

// The column order is the index order readCari uses: id is 0, cari_code 1 and so on up to
// updated_at at 15.
constexpr const char *cariColumns =
    "id, cari_code, cari_type, company_name, authorized_name, phone, email, tax_office, "
    "tax_number, city, district, address, notes, is_active, created_at, updated_at";

// Reads the current row of a statement that selected cariColumns, so it is only meaningful after
// step() returned true.
CariRecord readCari(const Statement &row)
{
    CariRecord cari;
    cari.id = row.int64(0);
    cari.cariCode = row.text(1);
    cari.cariType = row.text(2);
    cari.companyName = row.text(3);
    cari.authorizedName = row.text(4);
    cari.phone = row.text(5);
    cari.email = row.text(6);
    cari.taxOffice = row.text(7);
    cari.taxNumber = row.text(8);
    cari.city = row.text(9);
    cari.district = row.text(10);
    cari.address = row.text(11);
    cari.notes = row.text(12);
    // is_active is stored as an integer; any non-zero value counts as active.
    cari.isActive = row.int64(13) != 0;
    cari.createdAt = row.text(14);
    cari.updatedAt = row.text(15);
    return cari;
}

} // namespace

bool isCariType(const std::string &type)
{
    // Static, so the set is built once; the comparison is exact and case-sensitive, so "Musteri"
    // is not a known type.
    static const std::array<std::string, 5> types{"musteri", "tedarikci", "personel", "diger", "fason"};
    for (const auto &known : types) {
        if (type == known)
            return true;
    }
    return false;
}

std::optional<CariRecord> findCari(Database &db, std::int64_t id)
{
    // When no row has the id, the result is nullopt rather than a default record.
    auto query = db.prepare(sqlText({"SELECT ", cariColumns, " FROM caris WHERE id = ?1"}));
    query.bindAll(id);
    if (!query.step())
        return std::nullopt;
    return readCari(query);
}

std::vector<CariRecord> listCaris(Database &db)
{
    auto query = db.prepare(sqlText({"SELECT ", cariColumns, " FROM caris ORDER BY id DESC"}));
    std::vector<CariRecord> caris;
    while (query.step())
        caris.push_back(readCari(query));
    return caris;
}

bool cariCodeTaken(Database &db, const std::string &code, std::int64_t excludedId)
{
    // The id <> ?2 test lets an update keep its own code: editing account 7 with its unchanged
    // code passes excludedId 7 and finds no clash.
    auto query = db.prepare("SELECT 1 FROM caris WHERE cari_code = ?1 AND id <> ?2");
    query.bindAll(code, excludedId);
    return query.step();
}

void insertCari(Database &db, CariRecord &cari)
{
    // Both stamps get the same moment, and whatever the caller put in them is overwritten; cari.id
    // is not part of the insert.
    cari.createdAt = cari.updatedAt = nowIso();
    db.prepare("INSERT INTO caris (cari_code, cari_type, company_name, authorized_name, phone, email, "
               "tax_office, tax_number, city, district, address, notes, is_active, created_at, updated_at) "
               "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, ?14, ?15)")
        .bindAll(cari.cariCode, cari.cariType, cari.companyName, cari.authorizedName, cari.phone,
                 cari.email, cari.taxOffice, cari.taxNumber, cari.city, cari.district, cari.address,
                 cari.notes, cari.isActive, cari.createdAt, cari.updatedAt)
        .run();
    // The record only learns its id here, from the row the insert just created.
    cari.id = db.lastInsertId();
}

void updateCari(Database &db, CariRecord &cari)
{
    // created_at is not in the SET list, so the stored creation time stays as it was and the
    // record's createdAt is not refreshed.
    cari.updatedAt = nowIso();
    db.prepare("UPDATE caris SET cari_code = ?1, cari_type = ?2, company_name = ?3, authorized_name = ?4, "
               "phone = ?5, email = ?6, tax_office = ?7, tax_number = ?8, city = ?9, district = ?10, "
               "address = ?11, notes = ?12, is_active = ?13, updated_at = ?14 WHERE id = ?15")
        .bindAll(cari.cariCode, cari.cariType, cari.companyName, cari.authorizedName, cari.phone,
                 cari.email, cari.taxOffice, cari.taxNumber, cari.city, cari.district, cari.address,
                 cari.notes, cari.isActive, cari.updatedAt, cari.id)
        .run();
}

void deleteCari(Database &db, std::int64_t id)
{
    db.prepare("DELETE FROM caris WHERE id = ?1").bindAll(id).run();
}

bool cariUsedByWorkOrders(Database &db, std::int64_t id)
{
    // ?1 is used twice, so a step matches on either side; LIMIT 1 stops at the first match.
    auto query = db.prepare("SELECT 1 FROM work_order_steps WHERE from_cari_id = ?1 OR to_cari_id = ?1 LIMIT 1");
    query.bindAll(id);
    return query.step();
}

boost::json::object cariJson(const CariRecord &cari)
{
    // The keys are the column names; is_active is written as a JSON boolean, not as the stored
    // integer.
    return boost::json::object{{"id", cari.id},
                               {"cari_code", cari.cariCode},
                               {"cari_type", cari.cariType},
                               {"company_name", cari.companyName},
                               {"authorized_name", cari.authorizedName},
                               {"phone", cari.phone},
                               {"email", cari.email},
                               {"tax_office", cari.taxOffice},
                               {"tax_number", cari.taxNumber},
                               {"city", cari.city},
                               {"district", cari.district},
                               {"address", cari.address},
                               {"notes", cari.notes},
                               {"is_active", cari.isActive},
                               {"created_at", cari.createdAt},
                               {"updated_at", cari.updatedAt}};
}

} // namespace lidora::server
