/*
 * Implements the shared stock list and the lookups that hand out one StockApiService and one
 * StockListNotifier per ProviderScope. build() supplies the first fetch. Each write (create, edit,
 * remove, setActive, photo upload or delete) awaits the service call and then refetch(), which
 * replaces the whole state with the fetched list or an error. A QPointer guard taken before each
 * await skips the follow-up when the notifier was destroyed while the request ran. A write that
 * throws leaves the task before any reload, so the state is untouched.
 */
#include "features/stok/presentation/providers/stock_providers.h"

#include "core/network/errors.h"
#include "core/state/provider_scope.h"

#include <QPointer>

namespace lidora {

StockListNotifier::StockListNotifier(ProviderScope &scope)
    : m_scope(scope)
{
}

StockApiService &StockListNotifier::apiService()
{
    return stockApiServiceProvider(m_scope);
}

QCoro::Task<StockList> StockListNotifier::build()
{
    co_return co_await apiService().fetchStocks();
}

QCoro::Task<> StockListNotifier::refetch()
{
    // If the notifier is deleted while fetchStocks is pending, the guard reads null afterwards,
    // and no state is set on a destroyed object.
    QPointer<StateNode> guard(this);
    try {
        StockList stocks = co_await apiService().fetchStocks();
        if (guard)
            setState(AsyncValue<StockList>::data(std::move(stocks)));
    } catch (...) {
        // The error state keeps the previously held list through valueOrNull, so readers can still
        // show it. The exception is swallowed here, which is why refetch never raises.
        if (guard)
            setState(AsyncValue<StockList>::error(std::current_exception(), peek().valueOrNull()));
    }
}

QCoro::Task<> StockListNotifier::load()
{
    // A state with neither a value nor an error exists only before any fetch has finished.
    if (!peek().hasValue() && !peek().hasError()) {
        // Nothing fetched or failed yet: this is the first load, which retries by the shared
        // convention. Once it has given up, a reload is one request like any other.
        co_await loadRetrying();
        co_return;
    }
    // The loading state carries the old list, so screens keep it on screen while the request runs.
    setState(AsyncValue<StockList>::loading(peek().valueOrNull()));
    co_await refetch();
}

QCoro::Task<StockModel> StockListNotifier::create(StockModel stock)
{
    QPointer<StateNode> guard(this);
    // If createStock throws, the exception leaves the task here and no reload happens. The
    // returned item is the server's answer, not the argument.
    StockModel created = co_await apiService().createStock(std::move(stock));
    if (guard)
        co_await refetch();
    co_return created;
}

QCoro::Task<StockModel> StockListNotifier::edit(StockModel stock)
{
    QPointer<StateNode> guard(this);
    StockModel updated = co_await apiService().updateStock(std::move(stock));
    if (guard)
        co_await refetch();
    co_return updated;
}

QCoro::Task<> StockListNotifier::remove(qint64 id)
{
    QPointer<StateNode> guard(this);
    co_await apiService().deleteStock(id);
    if (guard)
        co_await refetch();
}

// Linear scan of the held list. Items without an id never match, and a copy is returned.
std::optional<StockModel> StockListNotifier::find(qint64 id) const
{
    const std::optional<StockList> &held = peek().valueOrNull();
    if (!held)
        return std::nullopt;
    for (const StockModel &stock : *held) {
        if (stock.id && *stock.id == id)
            return stock;
    }
    return std::nullopt;
}

QCoro::Task<> StockListNotifier::setActive(qint64 id, bool isActive)
{
    // The lookup uses only the locally held list, so an id that list lacks fails before any
    // request is sent.
    const std::optional<StockModel> target = find(id);
    if (!target)
        throw ApiError(QStringLiteral("Durumu değiştirilecek stok bulunamadı."));
    StockModel::Changes changes;
    changes.isActive = isActive;
    QPointer<StateNode> guard(this);
    // copyWith changes only isActive; every other field is sent as the held list has it.
    co_await apiService().updateStock(target->copyWith(changes));
    if (guard)
        co_await refetch();
}

QCoro::Task<> StockListNotifier::uploadPhoto(QString filePath, qint64 id)
{
    QPointer<StateNode> guard(this);
    co_await apiService().uploadPhoto(std::move(filePath), id);
    if (guard)
        co_await refetch();
}

QCoro::Task<> StockListNotifier::deletePhoto(qint64 id)
{
    QPointer<StateNode> guard(this);
    co_await apiService().deletePhoto(id);
    if (guard)
        co_await refetch();
}

StockApiService &stockApiServiceProvider(ProviderScope &scope)
{
    // The address of this function-local static is the key under which the scope stores the
    // service; the char's value is never read.
    static const char key = 0;
    return scope.obtain<StockApiService>(&key, [] { return std::make_unique<StockApiService>(); });
}

StockApiService &stockApiServiceProvider()
{
    return stockApiServiceProvider(ProviderScope::current());
}

StockListNotifier &stockListProvider(ProviderScope &scope)
{
    static const char key = 0;
    // The factory runs only when the scope has no notifier under this key yet, and it binds the
    // notifier to that same scope.
    return scope.obtain<StockListNotifier>(&key, [&scope] { return std::make_unique<StockListNotifier>(scope); });
}

StockListNotifier &stockListProvider()
{
    return stockListProvider(ProviderScope::current());
}

} // namespace lidora
