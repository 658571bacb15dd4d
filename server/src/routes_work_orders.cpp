// Work orders: GET/POST /api/work-orders, GET/DELETE /api/work-orders/{id} (and POST .../delete),
// POST .../steps, .../steps/{stepId}/receive, .../complete and .../cancel.
//
// Stock effects, each booked as a stock movement linked to the order: creation issues the
// initial quantity; completion takes the last received quantity back; deleting an active order
// takes back what it still holds (the last received quantity, or the last sent one while that
// step is on the way). Cancelling changes no stock.
#include "api.h"
#include "caris.h"
#include "database.h"
#include "http_error.h"
#include "request_input.h"
#include "responses.h"
#include "routes.h"
#include "stock_ledger.h"
#include "stocks.h"
#include "storage.h"
#include "text_util.h"
#include "work_orders.h"

#include <boost/json/array.hpp>

namespace lidora::server {

namespace {

// Slack for comparing doubles. With 5 received, sending 5.0000000001 still passes the "not more
// than received" check.
constexpr double tolerance = 1e-9;
WorkOrderRecord requireOrder(Database &db, std::int64_t id)
{
    auto order = findWorkOrder(db, id);
    if (!order)
        throw HttpError(404, "İş emri bulunamadı.");
    return std::move(*order);
}

// Completed and cancelled orders are refused with 422.
void requireActive(const WorkOrderRecord &order)
{
    if (order.status != orderActive)
        throw HttpError(422, "İş emri aktif değil.");
}

// Reloads the order from the database, so the response shows what the handler just stored.
void sendOrder(Database &db, RequestContext &context, std::int64_t id, int status)
{
    WorkOrderJson json(db, context.origin);
    sendData(context.response, status, json.order(requireOrder(db, id)));
}

// Reads an account id field: required or optional, and it must name an existing account.
std::optional<std::int64_t> readCariId(Database &db, const RequestInput &input, const char *key, bool required,
                                       FieldErrors &errors)
{
    // If input.integer already flagged the field, nothing more is added. An absent id is an error
    // only when required, and an id that matches no account is always an error.
    const auto id = input.integer(key, "Cari", errors);
    if (errors.has(key))
        return std::nullopt;
    if (!id) {
        if (required)
            errors.add(key, "Gönderilecek cariyi seçiniz.");
        return std::nullopt;
    }
    if (!findCari(db, *id)) {
        errors.add(key, "Seçilen cari bulunamadı.");
        return std::nullopt;
    }
    return id;
}

// Zero, absent, negative, or above maxAmount is refused. The accepted value is returned rounded
// with roundQuantity, unlike readAmount in the stock routes.
std::optional<double> readPositiveAmount(const RequestInput &input, const char *key, const std::string &label,
                                         FieldErrors &errors)
{
    const auto value = input.number(key, label, errors);
    if (errors.has(key))
        return std::nullopt;
    if (!value || *value <= 0) {
        errors.add(key, label + " 0’dan büyük olmalıdır.");
        return std::nullopt;
    }
    if (*value > maxAmount) {
        errors.add(key, label + " çok büyük.");
        return std::nullopt;
    }
    return roundQuantity(*value);
}

// A photo stored for a change that is not committed yet: removed again unless keep() is called
// once the change that refers to it was committed (after that, no error may remove it).
class PendingPhoto
{
public:
    // Holds a reference to the storage, which must outlive this object. A nullopt path makes the
    // guard do nothing.
    PendingPhoto(Storage &storage, std::optional<std::string> path) : m_storage(storage), m_path(std::move(path)) {}
    // Runs on normal exit and during exception unwinding, so any throw between storing the photo
    // and calling keep() removes the file.
    ~PendingPhoto()
    {
        if (m_path && !m_kept)
            m_storage.remove(*m_path);
    }
    // Copying is disabled so the same file cannot be removed by two owners.
    PendingPhoto(const PendingPhoto &) = delete;
    PendingPhoto &operator=(const PendingPhoto &) = delete;

    const std::optional<std::string> &path() const { return m_path; }
    void keep() { m_kept = true; }

private:
    Storage &m_storage;
    std::optional<std::string> m_path;
    bool m_kept = false;
};

// Stores the optional "photo" part of a form; returns its stored path. Refusals raise 422.
std::optional<std::string> storeOptionalPhoto(Api &api, const RequestInput &input)
{
    // A form without a photo part stores nothing and yields nullopt. Files are saved under the
    // "work-orders" folder.
    const auto *file = input.file("photo");
    if (!file)
        return std::nullopt;
    return api.storage().savePhoto("work-orders", file->content);
}

void createOrder(Api &api, RequestContext &context)
{
    Database &db = api.db();
    const auto input = RequestInput::fromRequest(context.request);
    FieldErrors errors;

    // The stock is kept so the unit check below can compare against it. It is assigned inside the
    // condition.
    std::optional<StockRecord> stock;
    const auto stockId = input.integer("stock_id", "Stok", errors);
    if (!errors.has("stock_id")) {
        if (!stockId)
            errors.add("stock_id", "Stok seçiniz.");
        else if (!(stock = findStock(db, *stockId)))
            errors.add("stock_id", "Seçilen stok bulunamadı.");
    }
    // Every field is read even after earlier errors, so one 422 response reports all of them.
    const auto toCariId = readCariId(db, input, "to_cari_id", true, errors);
    const auto quantity = readPositiveAmount(input, "initial_quantity", "Çıkış miktarı", errors);
    auto unit = input.text("unit", "Birim", errors, 20);
    const auto carrier = input.text("carrier_name", "Taşıyan", errors, 255);
    const auto description = input.text("description", "Açıklama", errors, 2000);
    const auto note = input.text("note", "Rota notu", errors, 2000);
    const auto fromCariId = readCariId(db, input, "from_cari_id", false, errors);
    // The quantity leaves the stock in the item's unit, so the order must count in that unit.
    if (stock && unit && !unit->empty() && !errors.has("unit") && toLowerAscii(*unit) != toLowerAscii(stock->unit))
        errors.add("unit", "İş emrinin birimi (" + *unit + ") stok kartının birimiyle (" + stock->unit
                               + ") aynı olmalıdır.");
    // The unit check above compares ASCII-lowercased text, so "adet" matches "ADET", letters such
    // as "İ" are not lowered, and an empty or absent unit skips the check.
    throwIfAny(errors);

    // The photo is stored only after validation passes, and it is not committed yet. The guard
    // removes it if anything below throws before keep().
    PendingPhoto photo(api.storage(), storeOptionalPhoto(api, input));
    const auto &photoPath = photo.path();
    {
        Transaction transaction(db);
        WorkOrderRecord order;
        // The code is assigned inside the transaction, together with the insert.
        order.code = nextWorkOrderCode(db);
        order.stockId = stock->id;
        order.initialQuantity = *quantity;
        // The stored unit always comes from the stock item, whatever the body sent.
        order.unit = stock->unit;
        order.description = description.value_or("");
        order.createdBy = context.session.user.id;
        insertWorkOrder(db, order);

        // The first route step is number 1 and carries the whole initial quantity to the target
        // account.
        StepRecord step;
        step.workOrderId = order.id;
        step.stepNo = 1;
        step.fromCariId = fromCariId;
        step.toCariId = *toCariId;
        step.carrierName = carrier.value_or("");
        step.sentQuantity = *quantity;
        step.note = note.value_or("");
        step.photoPath = photoPath;
        step.userId = context.session.user.id;
        insertStep(db, step);

        // The "out" movement is linked to order.id, so deleteMovement refuses to delete it on its
        // own.
        bookMovement(db, *stock, "out", *quantity, "İş emri " + order.code + " ile çıkış", order.id,
                     context.session.user.id, "initial_quantity");
        // keep() comes right after commit and before the response, so a failure while sending
        // cannot remove a photo that committed data refers to.
        transaction.commit();
        photo.keep();
        sendOrder(db, context, order.id, 201);
    }
}

void addStep(Api &api, RequestContext &context)
{
    Database &db = api.db();
    const WorkOrderRecord order = requireOrder(db, context.pathId(1));
    requireActive(order);
    // A new step is accepted only once the previous step has been received.
    const StepRecord *last = lastStep(order);
    if (!last)
        throw HttpError(422, "Önce ilk rota oluşturulmalı.");
    if (last->status != stepReceived)
        throw HttpError(422, "Yeni rota eklemek için önce son rota teslim alınmalı.");

    const auto input = RequestInput::fromRequest(context.request);
    FieldErrors errors;
    const auto toCariId = readCariId(db, input, "to_cari_id", true, errors);
    const auto quantity = readPositiveAmount(input, "sent_quantity", "Gönderilecek miktar", errors);
    const auto carrier = input.text("carrier_name", "Taşıyan", errors, 255);
    const auto note = input.text("note", "Rota notu", errors, 2000);
    auto fromCariId = readCariId(db, input, "from_cari_id", false, errors);
    // Only what the last step delivered can be sent on. With 98 of 100 received, at most 98 (plus
    // tolerance) may be sent.
    const double available = last->receivedQuantity.value_or(0);
    if (quantity && *quantity > available + tolerance)
        errors.add("sent_quantity", "Gönderilecek miktar son teslim alınan miktarı (" + formatQuantity(available)
                                        + " " + order.unit + ") aşamaz.");
    throwIfAny(errors);

    PendingPhoto photo(api.storage(), storeOptionalPhoto(api, input));
    const auto &photoPath = photo.path();
    {
        Transaction transaction(db);
        StepRecord step;
        step.workOrderId = order.id;
        // Step numbers follow on from the last step, one at a time.
        step.stepNo = last->stepNo + 1;
        // The material leaves from where the last step brought it, unless told otherwise.
        step.fromCariId = fromCariId ? fromCariId : std::optional<std::int64_t>(last->toCariId);
        step.toCariId = *toCariId;
        step.carrierName = carrier.value_or("");
        step.sentQuantity = *quantity;
        step.note = note.value_or("");
        step.photoPath = photoPath;
        step.userId = context.session.user.id;
        // Adding a step books no stock movement: the material moves between accounts and the stock
        // level stays the same.
        insertStep(db, step);
        transaction.commit();
        photo.keep();
        sendOrder(db, context, order.id, 201);
    }
}

// The step is searched only among this order's steps, so a step id from another order gives 404.
// That 404 check comes before the active check.
void receiveStep(Database &db, RequestContext &context)
{
    const WorkOrderRecord order = requireOrder(db, context.pathId(1));
    const std::int64_t stepId = context.pathId(2);
    const StepRecord *found = nullptr;
    for (const auto &step : order.steps) {
        if (step.id == stepId)
            found = &step;
    }
    if (!found)
        throw HttpError(404, "Rota bulunamadı.");
    requireActive(order);
    if (found->status == stepReceived)
        throw HttpError(422, "Bu rota zaten teslim alınmış.");

    StepRecord step = *found;
    const auto input = RequestInput::fromRequest(context.request);
    FieldErrors errors;
    const auto received = input.number("received_quantity", "Teslim alınan miktar", errors);
    const auto waste = input.number("waste_quantity", "Fire miktarı", errors);
    const auto note = input.text("note", "Teslim notu", errors, 2000);
    // received_quantity must lie between 0 and the sent quantity, plus tolerance.
    if (!errors.has("received_quantity")) {
        if (!received)
            errors.add("received_quantity", "Teslim alınan miktar zorunludur.");
        else if (*received < 0 || *received > step.sentQuantity + tolerance)
            errors.add("received_quantity", "Teslim alınan miktar 0 ile gönderilen miktar ("
                                                + formatQuantity(step.sentQuantity) + " " + order.unit
                                                + ") arasında olmalıdır.");
    }
    // For 100 sent and 95 received, the difference is 5. waste_quantity must then lie between 0
    // and 5, and when it is absent it defaults to 5.
    const double difference = received ? roundQuantity(step.sentQuantity - *received) : 0;
    if (!errors.has("waste_quantity") && !errors.has("received_quantity") && waste
        && (*waste < 0 || *waste > difference + tolerance))
        errors.add("waste_quantity", "Fire miktarı 0 ile gönderilen ve teslim alınan miktarların farkı ("
                                         + formatQuantity(difference) + " " + order.unit + ") arasında olmalıdır.");
    throwIfAny(errors);

    // std::min clips a value that passed only thanks to tolerance, so the stored received quantity
    // never exceeds the sent one.
    step.receivedQuantity = roundQuantity(std::min(*received, step.sentQuantity));
    step.wasteQuantity = waste ? roundQuantity(*waste) : difference;
    step.status = stepReceived;
    step.receivedAt = nowIso();
    // The receipt note is added below the route note, so neither is lost.
    if (note && !note->empty())
        step.note = step.note.empty() ? *note : step.note + "\n" + *note;
    // A receipt books no stock movement and runs without a transaction here.
    saveReceipt(db, step);
    sendOrder(db, context, order.id, 200);
}

// Only an active order whose last step has been received can be completed.
void completeOrder(Database &db, RequestContext &context)
{
    const WorkOrderRecord order = requireOrder(db, context.pathId(1));
    requireActive(order);
    const StepRecord *last = lastStep(order);
    if (!last)
        throw HttpError(422, "Önce ilk rota oluşturulmalı.");
    if (last->status != stepReceived)
        throw HttpError(422, "İş emrini tamamlamak için önce son rota teslim alınmalı.");

    Transaction transaction(db);
    // The last received quantity goes back to stock as an "in" movement. Nothing is booked when it
    // is 0 or when the stock item is no longer found, and the order is still marked completed.
    const double back = last->receivedQuantity.value_or(0);
    if (back > 0) {
        auto stock = findStock(db, order.stockId);
        if (stock)
            bookMovement(db, *stock, "in", back, "İş emri " + order.code + " tamamlandı, stoğa dönüş", order.id,
                         context.session.user.id);
    }
    setWorkOrderStatus(db, order.id, orderCompleted);
    transaction.commit();
    sendOrder(db, context, order.id, 200);
}

// Cancelling does not need a received last step and returns nothing to stock.
void cancelOrder(Database &db, RequestContext &context)
{
    const WorkOrderRecord order = requireOrder(db, context.pathId(1));
    if (order.status != orderActive)
        throw HttpError(422, "Yalnızca aktif iş emirleri iptal edilebilir.");
    setWorkOrderStatus(db, order.id, orderCancelled);
    sendOrder(db, context, order.id, 200);
}

// Orders of any status can be deleted, but only an active one returns stock.
void deleteOrder(Api &api, RequestContext &context)
{
    Database &db = api.db();
    const WorkOrderRecord order = requireOrder(db, context.pathId(1));

    Transaction transaction(db);
    if (order.status == orderActive) {
        // With no steps, the initial quantity goes back. With a received last step, its received
        // quantity goes back. With the last step still on the way, its sent quantity goes back,
        // for example 60 when step 2 is sending 60 and has not arrived.
        double back = order.initialQuantity;
        if (const StepRecord *last = lastStep(order))
            back = last->status == stepReceived ? last->receivedQuantity.value_or(0) : last->sentQuantity;
        auto stock = findStock(db, order.stockId);
        if (stock && back > 0)
            bookMovement(db, *stock, "in", back, "İş emri " + order.code + " silindi, stoğa dönüş", order.id,
                         context.session.user.id);
    }
    // Photo files are removed only after commit, using the steps loaded before the delete, so a
    // failed delete leaves every file in place.
    deleteWorkOrderRecord(db, order.id); // its steps go with it
    transaction.commit();
    for (const auto &step : order.steps) {
        if (step.photoPath)
            api.storage().remove(*step.photoPath);
    }
    sendMessage(context.response, 200, "İş emri silindi.");
}

} // namespace

void registerWorkOrderRoutes(Api &api)
{
    Database &db = api.db();

    // One WorkOrderJson serves the whole list.
    api.getList("/api/work-orders", [&db](RequestContext &context) {
        WorkOrderJson json(db, context.origin);
        boost::json::array list;
        for (const auto &order : listWorkOrders(db))
            list.push_back(json.order(order));
        return boost::json::value(std::move(list));
    });
    api.post("/api/work-orders", [&api](RequestContext &context) { createOrder(api, context); });
    api.get(R"(/api/work-orders/(\d+))",
            [&db](RequestContext &context) { sendOrder(db, context, context.pathId(1), 200); });
    // The DELETE route and the POST .../delete route share deleteOrder.
    api.del(R"(/api/work-orders/(\d+))", [&api](RequestContext &context) { deleteOrder(api, context); });
    api.post(R"(/api/work-orders/(\d+)/delete)", [&api](RequestContext &context) { deleteOrder(api, context); });
    api.post(R"(/api/work-orders/(\d+)/steps)", [&api](RequestContext &context) { addStep(api, context); });
    api.post(R"(/api/work-orders/(\d+)/steps/(\d+)/receive)",
             [&db](RequestContext &context) { receiveStep(db, context); });
    api.post(R"(/api/work-orders/(\d+)/complete)", [&db](RequestContext &context) { completeOrder(db, context); });
    api.post(R"(/api/work-orders/(\d+)/cancel)", [&db](RequestContext &context) { cancelOrder(db, context); });
}

} // namespace lidora::server
