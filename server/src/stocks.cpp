/*
 * Maps rows of the stocks table to StockRecord values and back, and to JSON for responses. Every
 * SELECT lists stockColumns, so readStock can read by position. insertStock starts the quantity at
 * zero, and updateStockFields leaves quantity and photo alone. The level changes only through
 * updateStockQuantity and the picture through updateStockPhoto, and each write stamps updated_at
 * with nowIso.
 */
#include "stocks.h"

#include "database.h"
#include "http_error.h"
#include "storage.h"
#include "text_util.h"

#include <set>

namespace lidora::server {

namespace {

// The order here fixes the indexes readStock reads from; both must change together.
constexpr const char *stockColumns =
    "id, stock_code, name, unit, quantity, purchase_price, sale_price, barcode, description, "
    "photo_path, is_active, created_at, updated_at";

StockRecord readStock(const Statement &row)
{
    StockRecord stock;
    stock.id = row.int64(0);
    stock.stockCode = row.text(1);
    stock.name = row.text(2);
    stock.unit = row.text(3);
    stock.quantity = row.real(4);
    stock.purchasePrice = row.real(5);
    stock.salePrice = row.real(6);
    stock.barcode = row.text(7);
    stock.description = row.text(8);
    // A NULL photo_path leaves photoPath empty; is_active is stored as an integer, and any nonzero
    // value reads as active.
    if (!row.isNull(9))
        stock.photoPath = row.text(9);
    stock.isActive = row.int64(10) != 0;
    stock.createdAt = row.text(11);
    stock.updatedAt = row.text(12);
    return stock;
}

} // namespace

std::optional<StockRecord> findStock(Database &db, std::int64_t id)
{
    auto query = db.prepare(sqlText({"SELECT ", stockColumns, " FROM stocks WHERE id = ?1"}));
    query.bindAll(id);
    if (!query.step())
        return std::nullopt;
    return readStock(query);
}

StockRecord requireStock(Database &db, std::int64_t id)
{
    auto stock = findStock(db, id);
    if (!stock)
        throw HttpError(404, "Stok bulunamadı.");
    // The record is moved out of the optional rather than copied.
    return std::move(*stock);
}

std::vector<StockRecord> listStocks(Database &db)
{
    auto query = db.prepare(sqlText({"SELECT ", stockColumns, " FROM stocks ORDER BY id DESC"}));
    std::vector<StockRecord> stocks;
    while (query.step())
        stocks.push_back(readStock(query));
    return stocks;
}

// Passing the edited item's own id excludes it, so keeping its code is not a clash. A new item
// passes an id that no row has.
bool stockCodeTaken(Database &db, const std::string &code, std::int64_t excludedId)
{
    auto query = db.prepare("SELECT 1 FROM stocks WHERE stock_code = ?1 AND id <> ?2");
    query.bindAll(code, excludedId);
    return query.step();
}

// Returns the lowest free number: with STK-1, STK-2 and STK-4 taken, it returns the code for 3.
// Codes that codeNumber does not read as an STK number are ignored.
std::string nextStockCode(Database &db)
{
    std::set<std::int64_t> used;
    auto query = db.prepare("SELECT stock_code FROM stocks WHERE stock_code LIKE 'STK-%'");
    while (query.step()) {
        if (const auto number = codeNumber("STK", query.text(0)))
            used.insert(*number);
    }
    std::int64_t candidate = 1;
    while (used.count(candidate))
        ++candidate;
    return formatCode("STK", candidate);
}

void insertStock(Database &db, StockRecord &stock)
{
    stock.createdAt = stock.updatedAt = nowIso();
    // The quantity starts at zero whatever the record held, and the record is set to match the
    // row.
    stock.quantity = 0;
    db.prepare("INSERT INTO stocks (stock_code, name, unit, quantity, purchase_price, sale_price, barcode, "
               "description, photo_path, is_active, created_at, updated_at) "
               "VALUES (?1, ?2, ?3, 0, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11)")
        .bindAll(stock.stockCode, stock.name, stock.unit, stock.purchasePrice, stock.salePrice,
                 stock.barcode, stock.description, stock.photoPath, stock.isActive, stock.createdAt,
                 stock.updatedAt)
        .run();
    stock.id = db.lastInsertId();
}

void updateStockFields(Database &db, StockRecord &stock)
{
    stock.updatedAt = nowIso();
    db.prepare("UPDATE stocks SET stock_code = ?1, name = ?2, unit = ?3, purchase_price = ?4, "
               "sale_price = ?5, barcode = ?6, description = ?7, is_active = ?8, updated_at = ?9 "
               "WHERE id = ?10")
        .bindAll(stock.stockCode, stock.name, stock.unit, stock.purchasePrice, stock.salePrice,
                 stock.barcode, stock.description, stock.isActive, stock.updatedAt, stock.id)
        .run();
}

// Writes the value as given; bookMovement and removeMovement compute it and clamp it at zero
// before calling.
void updateStockQuantity(Database &db, std::int64_t id, double quantity)
{
    db.prepare("UPDATE stocks SET quantity = ?1, updated_at = ?2 WHERE id = ?3")
        .bindAll(quantity, nowIso(), id)
        .run();
}

void updateStockPhoto(Database &db, std::int64_t id, const std::optional<std::string> &photoPath)
{
    db.prepare("UPDATE stocks SET photo_path = ?1, updated_at = ?2 WHERE id = ?3")
        .bindAll(photoPath, nowIso(), id)
        .run();
}

// The item's movements go with it (ON DELETE CASCADE on stock_movements). Work orders reference
// stocks without a cascade, which stockUsedByWorkOrders lets a caller check first.
void deleteStock(Database &db, std::int64_t id)
{
    db.prepare("DELETE FROM stocks WHERE id = ?1").bindAll(id).run();
}

bool stockUsedByWorkOrders(Database &db, std::int64_t id)
{
    auto query = db.prepare("SELECT 1 FROM work_orders WHERE stock_id = ?1 LIMIT 1");
    query.bindAll(id);
    return query.step();
}

boost::json::object stockJson(const StockRecord &stock, const std::string &origin)
{
    boost::json::value photoPath = nullptr;
    boost::json::value photoUrl = nullptr;
    // An empty path is sent like a missing one: both photo_path and photo_url become null.
    if (stock.photoPath && !stock.photoPath->empty()) {
        photoPath = *stock.photoPath;
        photoUrl = Storage::url(origin, *stock.photoPath);
    }
    return boost::json::object{{"id", stock.id},
                               {"stock_code", stock.stockCode},
                               {"name", stock.name},
                               {"unit", stock.unit},
                               {"quantity", stock.quantity},
                               {"purchase_price", stock.purchasePrice},
                               {"sale_price", stock.salePrice},
                               {"barcode", stock.barcode},
                               {"description", stock.description},
                               {"photo_path", photoPath},
                               {"photo_url", photoUrl},
                               {"is_active", stock.isActive},
                               {"created_at", stock.createdAt},
                               {"updated_at", stock.updatedAt}};
}

} // namespace lidora::server
