#pragma once

#include "core/state/async_provider.h"
#include "features/stok/data/services/stock_api_service.h"

#include <QCoro/QCoroTask>

namespace lidora {

class ProviderScope;

// The movements of one stock item, keyed by the item's id: stockMovementListProvider().get(id).
// Each keyed list loads on first observation and is kept; only a recorded or deleted movement of that
// item fetches it again.
using StockMovementFamily = AsyncFamily<StockMovementList, qint64>;

// What the movements screen calls to change movements: each action runs the service operation and,
// only when it succeeded, invalidates that item's movement list and reloads the shared stock list (the
// server recalculates the quantity). A failure reaches the caller and refreshes nothing.
class StockMovementActionService
{
public:
    explicit StockMovementActionService(ProviderScope &scope);

    QCoro::Task<> createMovement(qint64 stockId, QString type, double quantity, QString description);
    QCoro::Task<> deleteMovement(qint64 movementId, qint64 stockId);

private:
    QCoro::Task<> refreshAfterChange(qint64 stockId);

    ProviderScope &m_scope;
};

StockMovementFamily &stockMovementListProvider(ProviderScope &scope);
StockMovementFamily &stockMovementListProvider();
StockMovementActionService &stockMovementActionProvider(ProviderScope &scope);
StockMovementActionService &stockMovementActionProvider();

} // namespace lidora
