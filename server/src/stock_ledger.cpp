/*
 * Books, lists and removes stock movements, keeping each item's quantity equal to a replay of its
 * movements in id order. bookMovement rereads the quantity inside the caller's transaction and
 * refuses an out beyond it. It then inserts the movement and writes the new level through
 * updateStockQuantity. removeMovement replays every other movement from zero and writes that
 * total. Quantities pass through roundQuantity, and kLedgerTolerance absorbs floating error in the
 * two comparisons.
 */
#include "stock_ledger.h"

#include "database.h"
#include "http_error.h"
#include "stocks.h"
#include "text_util.h"

#include <cmath>

namespace lidora::server {

namespace {

// Slack for comparing doubles, so that a replay total such as -1e-12 counts as zero rather than
// negative.
constexpr double kLedgerTolerance = 1e-9;

// The order here fixes the indexes readMovement uses (0 id through 8 origin_work_order_id);
// user_id is not selected. Both must change together.
constexpr const char *movementColumns =
    "id, stock_id, type, quantity, description, work_order_id, created_at, updated_at, origin_work_order_id";

MovementRecord readMovement(const Statement &row)
{
    MovementRecord movement;
    movement.id = row.int64(0);
    movement.stockId = row.int64(1);
    movement.type = row.text(2);
    movement.quantity = row.real(3);
    movement.description = row.text(4);
    movement.workOrderId = row.optionalInt64(5);
    movement.createdAt = row.text(6);
    movement.updatedAt = row.text(7);
    movement.originWorkOrderId = row.optionalInt64(8);
    return movement;
}

// Any type other than in and out is treated as an adjustment, which replaces the level. From 5
// with quantity 3, in gives 8, out gives 2 and adjustment gives 3.
double applyMovement(double onHand, const std::string &type, double quantity)
{
    if (type == "in")
        return roundQuantity(onHand + quantity);
    if (type == "out")
        return roundQuantity(onHand - quantity);
    return roundQuantity(quantity); // adjustment
}

} // namespace

bool isMovementType(const std::string &type)
{
    return type == "in" || type == "out" || type == "adjustment";
}

double roundQuantity(double value)
{
    // Scaling by 1e6 keeps six decimals: 0.1 + 0.2 (0.30000000000000004) becomes 0.3. A value like
    // -1e-9 rounds to -0.0, which compares equal to 0 and is returned as plain 0.0.
    const double rounded = std::round(value * 1e6) / 1e6;
    return rounded == 0 ? 0.0 : rounded; // no negative zero
}

MovementRecord bookMovement(Database &db, StockRecord &stock, const std::string &type, double quantity,
                            const std::string &description, std::optional<std::int64_t> workOrderId,
                            std::optional<std::int64_t> userId, const std::string &errorField)
{
    // Rounded before the check, so the value compared is the one stored.
    quantity = roundQuantity(quantity);
    // The quantity on hand now, inside the caller's transaction, whatever was read before it; on
    // PostgreSQL the item's row stays locked until the transaction ends, so no other booking of
    // the item (by any process, or by a path that runs without the writers' lock) comes between
    // this check and the update.
    {
        auto current = db.prepare(db.engine() == Engine::Postgres ? "SELECT quantity FROM stocks WHERE id = ?1 FOR UPDATE"
                                                                  : "SELECT quantity FROM stocks WHERE id = ?1");
        current.bindAll(stock.id);
        // If no row is found, stock.quantity keeps whatever the caller had read.
        if (current.step())
            stock.quantity = current.real(0);
    }
    // Only out is checked. With 5 on hand, an out of 5.0000000001 rounds to 5 and passes, leaving
    // 0.
    if (type == "out" && quantity > stock.quantity + kLedgerTolerance) {
        FieldErrors errors;
        errors.add(errorField, "Stokta yeterli miktar yok. Mevcut: " + formatQuantity(stock.quantity) + " "
                                   + stock.unit + ", istenen: " + formatQuantity(quantity) + " " + stock.unit + ".");
        throwValidation(errors);
    }
    // Clamped so that a tiny overshoot allowed by the tolerance, or a negative adjustment, never
    // stores a level below zero.
    const double newQuantity = std::max(0.0, applyMovement(stock.quantity, type, quantity));

    MovementRecord movement;
    movement.stockId = stock.id;
    movement.type = type;
    movement.quantity = quantity;
    movement.description = description;
    movement.workOrderId = workOrderId;
    // Both columns start from the same value (the INSERT binds ?5 twice). Deleting the order nulls
    // only work_order_id, via ON DELETE SET NULL.
    movement.originWorkOrderId = workOrderId;
    movement.createdAt = movement.updatedAt = nowIso();
    db.prepare("INSERT INTO stock_movements (stock_id, type, quantity, description, work_order_id, user_id, "
               "created_at, updated_at, origin_work_order_id) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?7, ?5)")
        .bindAll(stock.id, type, quantity, description, workOrderId, userId, movement.createdAt)
        .run();
    // Read straight after the insert, before the quantity update runs another statement.
    movement.id = db.lastInsertId();

    updateStockQuantity(db, stock.id, newQuantity);
    stock.quantity = newQuantity;
    return movement;
}

std::vector<MovementRecord> listMovements(Database &db, std::int64_t stockId)
{
    auto query = db.prepare(sqlText({"SELECT ", movementColumns, " FROM stock_movements WHERE stock_id = ?1 ORDER BY id DESC"}));
    query.bindAll(stockId);
    std::vector<MovementRecord> movements;
    while (query.step())
        movements.push_back(readMovement(query));
    return movements;
}

std::optional<MovementRecord> findMovement(Database &db, std::int64_t stockId, std::int64_t movementId)
{
    auto query = db.prepare(sqlText({"SELECT ", movementColumns, " FROM stock_movements WHERE id = ?1 AND stock_id = ?2"}));
    query.bindAll(movementId, stockId);
    if (!query.step())
        return std::nullopt;
    return readMovement(query);
}

void removeMovement(Database &db, const StockRecord &stock, const MovementRecord &movement)
{
    // Replays the remaining movements from zero in id order, so an adjustment resets the running
    // total. Example: in 10 then out 4; removing the in 10 leaves -4, which is refused.
    auto query = db.prepare("SELECT type, quantity FROM stock_movements WHERE stock_id = ?1 AND id <> ?2 "
                            "ORDER BY id");
    query.bindAll(stock.id, movement.id);
    double quantity = 0;
    while (query.step())
        quantity = applyMovement(quantity, query.text(0), query.real(1));
    // Only the final total is checked, not the running total between movements.
    if (quantity < -kLedgerTolerance)
        throw HttpError(422, "Bu hareket silinirse stok miktarı eksiye düşer (" + formatQuantity(quantity) + " "
                                 + stock.unit + "). Önce sonraki çıkış hareketlerini silin.");

    db.prepare("DELETE FROM stock_movements WHERE id = ?1").bindAll(movement.id).run();
    // The clamp turns a total inside the tolerance, just below zero, into 0.
    updateStockQuantity(db, stock.id, std::max(0.0, quantity));
}

boost::json::object movementJson(const MovementRecord &movement)
{
    // originWorkOrderId is not sent. work_order_id is JSON null when the link is empty.
    boost::json::value workOrderId = nullptr;
    if (movement.workOrderId)
        workOrderId = *movement.workOrderId;
    return boost::json::object{{"id", movement.id},
                               {"stock_id", movement.stockId},
                               {"type", movement.type},
                               {"quantity", movement.quantity},
                               {"description", movement.description},
                               {"work_order_id", workOrderId},
                               {"created_at", movement.createdAt},
                               {"updated_at", movement.updatedAt}};
}

} // namespace lidora::server
