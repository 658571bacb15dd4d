// Stock movements: GET/POST /api/stocks/{id}/movements, DELETE /api/stocks/{id}/movements/{mid}
// and POST /api/stocks/{id}/movements/{mid}/delete.
#include "api.h"
#include "database.h"
#include "http_error.h"
#include "request_input.h"
#include "responses.h"
#include "routes.h"
#include "stock_ledger.h"
#include "stocks.h"

#include <boost/json/array.hpp>

namespace lidora::server {

namespace {

// Validates the whole body before any write. For "adjustment" the quantity is the new stock level,
// so 0 is accepted and negatives are refused. For "in" and "out" it is an amount to move and must
// be above 0, so out 0 is refused while adjustment 0 is allowed.
void createMovement(Database &db, RequestContext &context)
{
    StockRecord stock = requireStock(db, context.pathId(1));
    const auto input = RequestInput::fromRequest(context.request);
    FieldErrors errors;
    const auto type = input.text("type", "Hareket tipi", errors, 20);
    const auto quantity = input.number("quantity", "Miktar", errors);
    const auto description = input.text("description", "Açıklama", errors, 1000);

    if (!errors.has("type")) {
        if (!type || type->empty())
            errors.add("type", "Hareket tipi zorunludur.");
        else if (!isMovementType(*type))
            errors.add("type", "Hareket tipi giriş (in), çıkış (out) veya sayım/düzeltme (adjustment) olmalıdır.");
    }
    // When type is missing, the type-dependent checks are skipped, but the request already fails
    // on the type error.
    if (!errors.has("quantity")) {
        if (!quantity)
            errors.add("quantity", "Miktar zorunludur.");
        else if (*quantity > maxAmount)
            errors.add("quantity", "Miktar çok büyük.");
        else if (type && *type == "adjustment" && *quantity < 0)
            errors.add("quantity", "Yeni stok miktarı negatif olamaz.");
        else if (type && *type != "adjustment" && *quantity <= 0)
            errors.add("quantity", "Giriş/çıkış miktarı 0’dan büyük olmalıdır.");
    }
    throwIfAny(errors);

    // bookMovement runs inside the transaction. If it throws, commit is never reached and no
    // response is sent from here.
    Transaction transaction(db);
    // The work order argument is nullopt, so this movement has no order link, and that is what
    // lets deleteMovement accept it later.
    const MovementRecord movement = bookMovement(db, stock, *type, *quantity, description.value_or(""),
                                                 std::nullopt, context.session.user.id);
    transaction.commit();
    sendData(context.response, 201, movementJson(movement));
}

void deleteMovement(Database &db, RequestContext &context)
{
    const StockRecord stock = requireStock(db, context.pathId(1));
    // The lookup uses both the stock id and the movement id, so a movement id that belongs to
    // another stock gives 404.
    const auto movement = findMovement(db, stock.id, context.pathId(2));
    if (!movement)
        throw HttpError(404, "Stok hareketi bulunamadı.");
    // Movements linked to a work order, either directly or as its origin, are refused with 409 and
    // must be handled through the order.
    if (movement->workOrderId || movement->originWorkOrderId)
        throw HttpError(409, "Bu hareket bir iş emrine ait olduğu için silinemez; "
                             "iş emri üzerinden işlem yapın.");
    Transaction transaction(db);
    removeMovement(db, stock, *movement);
    transaction.commit();
    sendMessage(context.response, 200, "Stok hareketi silindi.");
}

} // namespace

void registerMovementRoutes(Api &api)
{
    Database &db = api.db();

    api.get(R"(/api/stocks/(\d+)/movements)", [&db](RequestContext &context) {
        const StockRecord stock = requireStock(db, context.pathId(1));
        boost::json::array list;
        for (const auto &movement : listMovements(db, stock.id))
            list.push_back(movementJson(movement));
        sendData(context.response, 200, list);
    });

    // The DELETE route and the POST .../delete route run the same handler.
    api.post(R"(/api/stocks/(\d+)/movements)", [&db](RequestContext &context) { createMovement(db, context); });
    api.del(R"(/api/stocks/(\d+)/movements/(\d+))", [&db](RequestContext &context) { deleteMovement(db, context); });
    api.post(R"(/api/stocks/(\d+)/movements/(\d+)/delete)",
             [&db](RequestContext &context) { deleteMovement(db, context); });
}

} // namespace lidora::server
