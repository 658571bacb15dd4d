#pragma once

#include <boost/json/object.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace lidora::server {

class Database;
struct StockRecord;

// Every change of a stock item's quantity is a movement: "in" adds, "out" subtracts,
// "adjustment" sets the counted level. The item's quantity is always the result of applying its
// movements in the order they were recorded, so deleting one can recompute it exactly. Work
// orders book their stock effects here too (linked by work_order_id).
struct MovementRecord
{
    std::int64_t id = 0;
    std::int64_t stockId = 0;
    std::string type;
    double quantity = 0;
    std::string description;
    std::optional<std::int64_t> workOrderId;
    // The order that booked the movement; kept when the order is deleted (its link then
    // becomes null), so that the booking stays protected from deletion.
    std::optional<std::int64_t> originWorkOrderId;
    std::string createdAt;
    std::string updatedAt;
};

bool isMovementType(const std::string &type);

// Quantities are kept to six decimals so that sums of decimal amounts do not drift.
double roundQuantity(double value);

// Applies a movement to the item, stores it and updates the item's quantity (stock.quantity too).
// The caller holds the database lock and a transaction. An "out" larger than the quantity on
// hand raises a 422 HttpError for the field errorField.
MovementRecord bookMovement(Database &db, StockRecord &stock, const std::string &type, double quantity,
                            const std::string &description, std::optional<std::int64_t> workOrderId,
                            std::optional<std::int64_t> userId, const std::string &errorField = "quantity");

// Movements of an item, newest first.
std::vector<MovementRecord> listMovements(Database &db, std::int64_t stockId);
std::optional<MovementRecord> findMovement(Database &db, std::int64_t stockId, std::int64_t movementId);

// Removes a movement and recomputes the item's quantity from the remaining ones. Refused (422)
// when the result would be below zero. Caller holds the lock and a transaction.
void removeMovement(Database &db, const StockRecord &stock, const MovementRecord &movement);

// {"id", "stock_id", "type", "quantity", "description", "work_order_id", "created_at", "updated_at"}
boost::json::object movementJson(const MovementRecord &movement);

} // namespace lidora::server
