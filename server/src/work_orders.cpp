/*
 * Stores work orders and their numbered steps in SQL tables, reads them back, and turns them into
 * JSON for the client. readOrder and readStep read result columns by position, so orderColumns and
 * stepColumns fix the index each field is read from, and every query here selects exactly those
 * lists. The insert functions stamp the created and updated times into the caller's record and
 * write the new row id back into it. WorkOrderJson keeps the database and origin, and caches each
 * stock item and current account it looks up by id, so one builder queries each of them at most
 * once however many orders and steps name it.
 */
#include "work_orders.h"

#include "caris.h"
#include "database.h"
#include "stocks.h"
#include "storage.h"
#include "text_util.h"

#include <boost/json/array.hpp>

namespace lidora::server {

namespace {

// readOrder reads these by index 0 to 9 in this order, so adding or moving a column here needs the
// same change there.
constexpr const char *orderColumns =
    "id, code, stock_id, initial_quantity, unit, status, description, created_by, created_at, updated_at";
// readStep reads these by index 0 to 16 in this order; any change here must match its indexes.
constexpr const char *stepColumns =
    "id, work_order_id, step_no, from_cari_id, to_cari_id, carrier_name, sent_quantity, received_quantity, "
    "waste_quantity, status, sent_at, received_at, note, photo_path, user_id, created_at, updated_at";

// Expects a row selected with orderColumns from index 0; created_by is read as an optional, so a
// NULL there leaves createdBy empty.
WorkOrderRecord readOrder(const Statement &row)
{
    WorkOrderRecord order;
    order.id = row.int64(0);
    order.code = row.text(1);
    order.stockId = row.int64(2);
    order.initialQuantity = row.real(3);
    order.unit = row.text(4);
    order.status = row.text(5);
    order.description = row.text(6);
    order.createdBy = row.optionalInt64(7);
    order.createdAt = row.text(8);
    order.updatedAt = row.text(9);
    return order;
}

// Expects a row selected with stepColumns from index 0; from_cari_id, received_quantity and
// user_id go through the optional readers, and received_at and photo_path are tested for NULL
// first.
StepRecord readStep(const Statement &row)
{
    StepRecord step;
    step.id = row.int64(0);
    step.workOrderId = row.int64(1);
    step.stepNo = row.int64(2);
    step.fromCariId = row.optionalInt64(3);
    step.toCariId = row.int64(4);
    step.carrierName = row.text(5);
    step.sentQuantity = row.real(6);
    step.receivedQuantity = row.optionalReal(7);
    step.wasteQuantity = row.real(8);
    step.status = row.text(9);
    step.sentAt = row.text(10);
    // The NULL test keeps receivedAt empty for a NULL column instead of storing whatever text()
    // gives for it.
    if (!row.isNull(11))
        step.receivedAt = row.text(11);
    step.note = row.text(12);
    if (!row.isNull(13))
        step.photoPath = row.text(13);
    step.userId = row.optionalInt64(14);
    step.createdAt = row.text(15);
    step.updatedAt = row.text(16);
    return step;
}

// An empty optional becomes JSON null, so the key is still present in the output with a null
// value.
boost::json::value optionalValue(const std::optional<std::int64_t> &value)
{
    return value ? boost::json::value(*value) : boost::json::value(nullptr);
}

boost::json::value optionalValue(const std::optional<double> &value)
{
    return value ? boost::json::value(*value) : boost::json::value(nullptr);
}

boost::json::value optionalValue(const std::optional<std::string> &value)
{
    return value ? boost::json::value(*value) : boost::json::value(nullptr);
}

} // namespace

// Chooses by the highest stepNo instead of taking the vector's last element, so it does not rely
// on the vector's order; when two steps share a number, the first one found stays because the test
// is strict.
const StepRecord *lastStep(const WorkOrderRecord &order)
{
    const StepRecord *last = nullptr;
    for (const auto &step : order.steps) {
        if (!last || step.stepNo > last->stepNo)
            last = &step;
    }
    return last;
}

// Runs two queries, the order row and then its steps by step_no; when no order has this id it
// returns nullopt before the steps query is prepared.
std::optional<WorkOrderRecord> findWorkOrder(Database &db, std::int64_t id)
{
    auto query = db.prepare(sqlText({"SELECT ", orderColumns, " FROM work_orders WHERE id = ?1"}));
    query.bindAll(id);
    if (!query.step())
        return std::nullopt;
    WorkOrderRecord order = readOrder(query);
    auto steps = db.prepare(sqlText({"SELECT ", stepColumns, " FROM work_order_steps WHERE work_order_id = ?1 ORDER BY step_no"}));
    steps.bindAll(id);
    while (steps.step())
        order.steps.push_back(readStep(steps));
    return order;
}

// Loads every order, then every step in one query, and attaches each step through an id-to-index
// map instead of running one step query per order; steps stay in step_no order because the query
// sorts by work_order_id first.
std::vector<WorkOrderRecord> listWorkOrders(Database &db)
{
    std::vector<WorkOrderRecord> orders;
    std::map<std::int64_t, std::size_t> positions;
    auto query = db.prepare(sqlText({"SELECT ", orderColumns, " FROM work_orders ORDER BY id DESC"}));
    while (query.step()) {
        // The index is taken before push_back, so it is the position the order is about to get:
        // the first row maps to 0, the second to 1.
        positions[query.int64(0)] = orders.size();
        orders.push_back(readOrder(query));
    }
    auto steps = db.prepare(sqlText({"SELECT ", stepColumns, " FROM work_order_steps ORDER BY work_order_id, step_no"}));
    while (steps.step()) {
        StepRecord step = readStep(steps);
        const auto it = positions.find(step.workOrderId);
        // A step whose work_order_id is not among the loaded orders is dropped rather than
        // attached.
        if (it != positions.end())
            orders[it->second].steps.push_back(std::move(step));
    }
    return orders;
}

std::string nextWorkOrderCode(Database &db)
{
    // Numbers are never reused, so a code printed on paper names one order for good. The highest
    // number is kept in meta because orders (and so their codes) can be deleted.
    // Once the number is kept, it is the highest one; only a database without it is scanned.
    std::int64_t highest = 0;
    auto stored = db.prepare("SELECT value FROM meta WHERE key = 'work_order_code_number'");
    // kept is true whenever the meta row exists; a stored value that parseInteger rejects counts
    // as 0.
    const bool kept = stored.step();
    if (kept)
        highest = parseInteger(stored.text(0)).value_or(0);
    if (!kept) {
        // Fallback scan for a database that has no stored number: only codes that begin with "IE-"
        // are read, and codes from which codeNumber gets no number are ignored; with no codes at
        // all, highest stays 0 and the first code gets number 1.
        auto query = db.prepare("SELECT code FROM work_orders WHERE code LIKE 'IE-%'");
        while (query.step()) {
            if (const auto number = codeNumber("IE", query.text(0)))
                highest = std::max(highest, *number);
        }
    }
    // The upsert stores highest + 1 before the code is returned, so the number is taken even if
    // the caller never inserts an order with it. For example, a stored 41 becomes 42, and the next
    // call returns 43.
    db.prepare("INSERT INTO meta (key, value) VALUES ('work_order_code_number', ?1) "
               "ON CONFLICT(key) DO UPDATE SET value = excluded.value")
        .bindAll(std::to_string(highest + 1))
        .run();
    return formatCode("IE", highest + 1);
}

// Both timestamps come from one nowIso call, and ?8 is bound once for both columns, so a new
// order's created_at and updated_at are equal; its steps are not written here.
void insertWorkOrder(Database &db, WorkOrderRecord &order)
{
    order.createdAt = order.updatedAt = nowIso();
    db.prepare("INSERT INTO work_orders (code, stock_id, initial_quantity, unit, status, description, created_by, "
               "created_at, updated_at) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?8)")
        .bindAll(order.code, order.stockId, order.initialQuantity, order.unit, order.status, order.description,
                 order.createdBy, order.createdAt)
        .run();
    order.id = db.lastInsertId();
}

// Timestamps are set like insertWorkOrder's (one value bound as ?15 for both columns); an empty
// sentAt is filled with the creation time before binding, and the caller's record receives both
// times and the new id.
void insertStep(Database &db, StepRecord &step)
{
    step.createdAt = step.updatedAt = nowIso();
    if (step.sentAt.empty())
        step.sentAt = step.createdAt;
    db.prepare("INSERT INTO work_order_steps (work_order_id, step_no, from_cari_id, to_cari_id, carrier_name, "
               "sent_quantity, received_quantity, waste_quantity, status, sent_at, received_at, note, photo_path, "
               "user_id, created_at, updated_at) "
               "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, ?14, ?15, ?15)")
        .bindAll(step.workOrderId, step.stepNo, step.fromCariId, step.toCariId, step.carrierName,
                 step.sentQuantity, step.receivedQuantity, step.wasteQuantity, step.status, step.sentAt,
                 step.receivedAt, step.note, step.photoPath, step.userId, step.createdAt)
        .run();
    step.id = db.lastInsertId();
}

// Writes only the receipt fields and a fresh updated_at, matched by step.id; the sent quantity,
// route and photo columns stay as they are. The record is const, so its updatedAt is not changed.
void saveReceipt(Database &db, const StepRecord &step)
{
    db.prepare("UPDATE work_order_steps SET received_quantity = ?1, waste_quantity = ?2, status = ?3, "
               "received_at = ?4, note = ?5, updated_at = ?6 WHERE id = ?7")
        .bindAll(step.receivedQuantity, step.wasteQuantity, step.status, step.receivedAt, step.note, nowIso(),
                 step.id)
        .run();
}

// The status is written as given, and updated_at moves to now.
void setWorkOrderStatus(Database &db, std::int64_t id, const std::string &status)
{
    db.prepare("UPDATE work_orders SET status = ?1, updated_at = ?2 WHERE id = ?3").bindAll(status, nowIso(), id).run();
}

// This statement removes only the work_orders row; nothing here deletes the order's steps.
void deleteWorkOrderRecord(Database &db, std::int64_t id)
{
    db.prepare("DELETE FROM work_orders WHERE id = ?1").bindAll(id).run();
}

// The origin is used to build photo addresses and is passed to stockJson.
WorkOrderJson::WorkOrderJson(Database &db, std::string origin) : m_db(db), m_origin(std::move(origin)) {}

// Steps are converted in the record's vector order, and the stock lookup goes through the cache.
boost::json::object WorkOrderJson::order(const WorkOrderRecord &order)
{
    boost::json::array steps;
    for (const auto &step : order.steps)
        steps.push_back(this->step(step));
    return boost::json::object{{"id", order.id},
                               {"code", order.code},
                               {"stock_id", order.stockId},
                               {"stock", stock(order.stockId)},
                               {"initial_quantity", order.initialQuantity},
                               {"unit", order.unit},
                               {"status", order.status},
                               {"description", order.description},
                               {"created_by", optionalValue(order.createdBy)},
                               {"created_at", order.createdAt},
                               {"updated_at", order.updatedAt},
                               {"steps", std::move(steps)}};
}

// photo_url is built only for a present, non-empty path; an empty path still appears in photo_path
// as "" while photo_url is null.
boost::json::value WorkOrderJson::step(const StepRecord &step)
{
    boost::json::value photoUrl = nullptr;
    if (step.photoPath && !step.photoPath->empty())
        photoUrl = Storage::url(m_origin, *step.photoPath);
    return boost::json::object{{"id", step.id},
                               {"work_order_id", step.workOrderId},
                               {"step_no", step.stepNo},
                               {"from_cari_id", optionalValue(step.fromCariId)},
                               {"to_cari_id", step.toCariId},
                               {"from_cari", cari(step.fromCariId)},
                               {"to_cari", cari(step.toCariId)},
                               {"carrier_name", step.carrierName},
                               {"sent_quantity", step.sentQuantity},
                               {"received_quantity", optionalValue(step.receivedQuantity)},
                               {"waste_quantity", step.wasteQuantity},
                               {"status", step.status},
                               {"sent_at", step.sentAt},
                               {"received_at", optionalValue(step.receivedAt)},
                               {"note", step.note},
                               {"photo_path", optionalValue(step.photoPath)},
                               {"photo_url", photoUrl},
                               {"user_id", optionalValue(step.userId)},
                               {"created_at", step.createdAt},
                               {"updated_at", step.updatedAt}};
}

// A missing id gives null without a lookup. An account that findCari does not return is cached as
// null, so it is not looked up again, and the cached value is returned by copy.
boost::json::value WorkOrderJson::cari(std::optional<std::int64_t> id)
{
    if (!id)
        return nullptr;
    auto it = m_caris.find(*id);
    if (it == m_caris.end()) {
        const auto record = findCari(m_db, *id);
        it = m_caris.emplace(*id, record ? boost::json::value(cariJson(*record)) : boost::json::value(nullptr)).first;
    }
    return it->second;
}

// Works like cari: misses are cached as null, and m_origin goes to stockJson so the stock's own
// addresses point at the same origin.
boost::json::value WorkOrderJson::stock(std::int64_t id)
{
    auto it = m_stocks.find(id);
    if (it == m_stocks.end()) {
        const auto record = findStock(m_db, id);
        it = m_stocks.emplace(id, record ? boost::json::value(stockJson(*record, m_origin))
                                         : boost::json::value(nullptr))
                 .first;
    }
    return it->second;
}

} // namespace lidora::server
