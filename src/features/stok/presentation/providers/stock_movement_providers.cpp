/*
 * Supplies the movement providers of a ProviderScope: a per-stock family of movement lists fetched
 * from the API, and a service that records or deletes a movement. After each successful request
 * the service invalidates that item's movement list and reloads the shared stock list, so the
 * screens that watch either provider redraw. Each provider function keys its scope entry by the
 * address of its own static char. The overloads without an argument use ProviderScope::current().
 */
#include "features/stok/presentation/providers/stock_movement_providers.h"

#include "core/state/provider_scope.h"
#include "features/stok/presentation/providers/stock_providers.h"

namespace lidora {

StockMovementActionService::StockMovementActionService(ProviderScope &scope)
    : m_scope(scope)
{
}

// Invalidating the item's movements comes first; the coroutine then waits until the stock list has
// loaded again with the quantity recalculated by the server.
QCoro::Task<> StockMovementActionService::refreshAfterChange(qint64 stockId)
{
    stockMovementListProvider(m_scope).invalidate(stockId);
    co_await stockListProvider(m_scope).load();
}

QCoro::Task<> StockMovementActionService::createMovement(qint64 stockId, QString type, double quantity, QString description)
{
    // If the request throws, the exception leaves the coroutine before refreshAfterChange, so
    // nothing is reloaded.
    co_await stockApiServiceProvider(m_scope).createMovement(stockId, std::move(type), quantity, std::move(description));
    co_await refreshAfterChange(stockId);
}

QCoro::Task<> StockMovementActionService::deleteMovement(qint64 movementId, qint64 stockId)
{
    co_await stockApiServiceProvider(m_scope).deleteMovement(movementId, stockId);
    co_await refreshAfterChange(stockId);
}

StockMovementFamily &stockMovementListProvider(ProviderScope &scope)
{
    // The address of this local static, not its value, is the key, so each provider function gets
    // its own entry in the scope.
    static const char key = 0;
    return scope.obtain<StockMovementFamily>(&key, [&scope] {
        // The family fetches each item's list with fetchMovements for the given stock id. The
        // scope is captured by reference and must outlive the family.
        return std::make_unique<StockMovementFamily>(
            [&scope](qint64 stockId) { return stockApiServiceProvider(scope).fetchMovements(stockId); });
    });
}

StockMovementFamily &stockMovementListProvider()
{
    return stockMovementListProvider(ProviderScope::current());
}

StockMovementActionService &stockMovementActionProvider(ProviderScope &scope)
{
    static const char key = 0;
    // One action service per scope, created the first time it is asked for and bound to that
    // scope.
    return scope.obtain<StockMovementActionService>(&key, [&scope] { return std::make_unique<StockMovementActionService>(scope); });
}

StockMovementActionService &stockMovementActionProvider()
{
    return stockMovementActionProvider(ProviderScope::current());
}

} // namespace lidora
