#pragma once

#include <boost/json/object.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace lidora::server {

class Database;

// One stock item as stored. The quantity changes only through stock movements (stock_ledger.h).
struct StockRecord
{
    std::int64_t id = 0;
    std::string stockCode;
    std::string name;
    std::string unit = "ADET";
    double quantity = 0;
    double purchasePrice = 0;
    double salePrice = 0;
    std::string barcode;
    std::string description;
    std::optional<std::string> photoPath;
    bool isActive = true;
    std::string createdAt;
    std::string updatedAt;
};

std::optional<StockRecord> findStock(Database &db, std::int64_t id);
// The item, or HttpError 404 "Stok bulunamadı." when there is none with this id.
StockRecord requireStock(Database &db, std::int64_t id);
// All items, newest first.
std::vector<StockRecord> listStocks(Database &db);
bool stockCodeTaken(Database &db, const std::string &code, std::int64_t excludedId);
// "STK-" and the smallest positive number that no "STK-digits" code uses, at least four digits.
std::string nextStockCode(Database &db);

// Stores a new item with quantity 0 (id and time stamps are set); the opening quantity is
// booked as a movement by the caller.
void insertStock(Database &db, StockRecord &stock);
// Updates the descriptive fields (not the quantity, not the photo).
void updateStockFields(Database &db, StockRecord &stock);
void updateStockQuantity(Database &db, std::int64_t id, double quantity);
void updateStockPhoto(Database &db, std::int64_t id, const std::optional<std::string> &photoPath);
void deleteStock(Database &db, std::int64_t id);
bool stockUsedByWorkOrders(Database &db, std::int64_t id);

// The record's JSON; "photo_path" and "photo_url" are null without a photo, "photo_url" is the
// absolute address on the given origin.
boost::json::object stockJson(const StockRecord &stock, const std::string &origin);

} // namespace lidora::server
