#pragma once

#include "features/auth/data/services/auth_service.h"
#include "features/stok/data/models/stock_model.h"
#include "features/stok/data/models/stock_movement_model.h"

#include <QCoro/QCoroTask>
#include <QList>

#include <boost/json/value.hpp>

#include <optional>

namespace lidora {

using StockList = QList<StockModel>;
using StockMovementList = QList<StockMovementModel>;

// Reads and writes stock items under "/stocks" and their movements under "/stocks/{id}/movements",
// with the session's headers. Keeps no state of its own: nothing is cached and nothing is retried
// (apart from the one POST fallback of the two removals).
class StockApiService
{
public:
    explicit StockApiService(AuthService auth = {});

    // GET /stocks: every item, in the server's order.
    QCoro::Task<StockList> fetchStocks();
    // GET /stocks/{id}: the item, or nothing when the server answers 404.
    QCoro::Task<std::optional<StockModel>> fetchStockById(qint64 id);
    // POST /stocks without the code (the server assigns it): the stored item as returned.
    QCoro::Task<StockModel> createStock(StockModel stock);
    // POST /stocks/{id} with the code: the stored item. A record without id fails before sending.
    QCoro::Task<StockModel> updateStock(StockModel stock);
    // DELETE /stocks/{id}.
    QCoro::Task<> deleteStock(qint64 id);
    // POST /stocks/{id}/photo as multipart/form-data: one file part "photo" holding the file.
    QCoro::Task<> uploadPhoto(QString filePath, qint64 id);
    // DELETE /stocks/{id}/photo, falling back to POST .../photo/delete.
    QCoro::Task<> deletePhoto(qint64 id);
    // The code for a new item: "STK-" and the smallest number no stored code uses, four digits at least.
    QCoro::Task<QString> nextStockCode();

    // GET /stocks/{stockId}/movements: the movements in the server's order.
    QCoro::Task<StockMovementList> fetchMovements(qint64 stockId);
    // POST /stocks/{stockId}/movements with type, quantity and description; the answer is not read.
    QCoro::Task<> createMovement(qint64 stockId, QString type, double quantity, QString description);
    // DELETE /stocks/{stockId}/movements/{movementId}, falling back to POST .../delete.
    QCoro::Task<> deleteMovement(qint64 movementId, qint64 stockId);

    // The items of a list answer as it came: the common handling with `fallbackMessage`, then an array
    // of objects, else ApiError.
    static StockList stockListFromResponse(const HttpResponse &response, const QString &fallbackMessage);
    // The movements of a list answer; an object left after the common unwrapping is unwrapped once more.
    static StockMovementList movementListFromJson(const std::optional<records::Value> &value);
    // The smallest free code among `codes` (only codes of the exact form STK-<digits> count).
    static QString nextCodeFrom(const QList<QString> &codes);
    // The body of create (without code) and update (with code).
    static boost::json::object toApiPayload(const StockModel &stock, bool includeCode);

private:
    AuthService m_auth;
};

} // namespace lidora
