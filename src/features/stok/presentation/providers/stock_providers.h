#pragma once

// The shared stock list. Screens of other areas (work order form, reports) observe
// `stockListProvider()` for the items (`StockModel`, features/stok/data/models/stock_model.h):
//
//   StockListNotifier &stocks = stockListProvider();
//   connect(&stocks, &StateNode::changed, this, &MyPage::refresh);
//   const AsyncValue<StockList> &state = stocks.value();   // observes: starts the first load
//   if (state.hasData()) ... state.value() ...
//
// and call `co_await stockListProvider().load()` after they changed stock quantities on the server.

#include "core/state/async_provider.h"
#include "features/stok/data/models/stock_model.h"
#include "features/stok/data/services/stock_api_service.h"

#include <QCoro/QCoroTask>

namespace lidora {

class ProviderScope;

// The one shared list of stock items, in the server's order. Every change writes to the server and
// then fetches the whole list again; nothing is patched locally. A write error is raised to the caller
// and leaves the state as it was; a failed reload becomes the error state and is never raised.
class StockListNotifier : public AsyncProvider<StockList>
{
public:
    explicit StockListNotifier(ProviderScope &scope);

    // Fetches the list again (loading meanwhile, the previous list still readable). While no list has
    // been fetched yet, this is the first load and a failure is retried (200 ms doubling to 6.4 s, up
    // to 10 times); later loads are not retried. Never raises.
    QCoro::Task<> load();
    // Creates the item (its code is assigned by the server), reloads, returns the stored item.
    QCoro::Task<StockModel> create(StockModel stock);
    // Updates the item (code included), reloads, returns the stored item.
    QCoro::Task<StockModel> edit(StockModel stock);
    QCoro::Task<> remove(qint64 id);
    // Sends the item as the list holds it with only its active flag changed; an id not in the list
    // fails with "Durumu değiştirilecek stok bulunamadı." and sends nothing.
    QCoro::Task<> setActive(qint64 id, bool isActive);
    QCoro::Task<> uploadPhoto(QString filePath, qint64 id);
    QCoro::Task<> deletePhoto(qint64 id);

    // The held item with this id, if the state holds a list that has it.
    std::optional<StockModel> find(qint64 id) const;

protected:
    QCoro::Task<StockList> build() override;

private:
    StockApiService &apiService();
    // Fetches the list and sets it (or the error) without passing through loading; never raises.
    QCoro::Task<> refetch();

    ProviderScope &m_scope;
};

// The one StockApiService.
StockApiService &stockApiServiceProvider(ProviderScope &scope);
StockApiService &stockApiServiceProvider();
// The shared stock list.
StockListNotifier &stockListProvider(ProviderScope &scope);
StockListNotifier &stockListProvider();

} // namespace lidora
