/*
 * Registers the work order providers in a ProviderScope; obtain creates each one once per scope,
 * under the address of a function-local static key. The list and detail providers fetch through
 * the scope's API service. The action service awaits an API write and then invalidates the list
 * and, where an id is involved, that order's detail, so observers reload. Each overload without an
 * argument works on ProviderScope::current().
 */
#include "features/malzeme/presentation/providers/work_order_providers.h"

#include "core/state/provider_scope.h"

namespace lidora {

WorkOrderActionService::WorkOrderActionService(ProviderScope &scope)
    : m_scope(scope)
{
}

WorkOrderApiService &WorkOrderActionService::service()
{
    // The API service is looked up in the scope on each call rather than stored.
    return workOrderApiServiceProvider(m_scope);
}

void WorkOrderActionService::invalidateList()
{
    workOrderListProvider(m_scope).invalidate();
}

void WorkOrderActionService::invalidateDetail(qint64 id)
{
    workOrderDetailProvider(m_scope).invalidate(id);
}

QCoro::Task<WorkOrderModel> WorkOrderActionService::createWorkOrder(WorkOrderCreateInput input)
{
    WorkOrderModel created = co_await service().createWorkOrder(std::move(input));
    // This line runs only after the awaited call has returned. The created model is returned once
    // the list has been invalidated.
    invalidateList();
    co_return created;
}

QCoro::Task<> WorkOrderActionService::addStep(WorkOrderStepInput input)
{
    // The id is copied before input is moved into the service call, because the moved-from input
    // can no longer be read.
    const qint64 id = input.workOrderId;
    co_await service().addStep(std::move(input));
    invalidateList();
    invalidateDetail(id);
}

QCoro::Task<> WorkOrderActionService::receiveStep(WorkOrderReceiveInput input)
{
    const qint64 id = input.workOrderId;
    co_await service().receiveStep(std::move(input));
    invalidateList();
    invalidateDetail(id);
}

QCoro::Task<> WorkOrderActionService::completeWorkOrder(qint64 id)
{
    co_await service().completeWorkOrder(id);
    invalidateList();
    invalidateDetail(id);
}

QCoro::Task<> WorkOrderActionService::cancelWorkOrder(qint64 id)
{
    co_await service().cancelWorkOrder(id);
    invalidateList();
    invalidateDetail(id);
}

QCoro::Task<> WorkOrderActionService::deleteWorkOrder(qint64 id)
{
    co_await service().deleteWorkOrder(id);
    invalidateList();
    invalidateDetail(id);
}

void WorkOrderActionService::refresh()
{
    invalidateList();
}

void WorkOrderActionService::refreshDetail(qint64 id)
{
    invalidateDetail(id);
}

WorkOrderApiService &workOrderApiServiceProvider(ProviderScope &scope)
{
    // The address of this static identifies the entry in the scope; each provider function has its
    // own static. The factory runs only when the scope has no entry under that address.
    static const char key = 0;
    return scope.obtain<WorkOrderApiService>(&key, [] { return std::make_unique<WorkOrderApiService>(); });
}

WorkOrderApiService &workOrderApiServiceProvider()
{
    return workOrderApiServiceProvider(ProviderScope::current());
}

WorkOrderListProvider &workOrderListProvider(ProviderScope &scope)
{
    static const char key = 0;
    // The fetch lambda captures the scope by reference and resolves the API service on each load.
    return scope.obtain<WorkOrderListProvider>(&key, [&scope] {
        return std::make_unique<WorkOrderListProvider>(
            [&scope]() -> QCoro::Task<WorkOrderList> { return workOrderApiServiceProvider(scope).fetchWorkOrders(); });
    });
}

WorkOrderListProvider &workOrderListProvider()
{
    return workOrderListProvider(ProviderScope::current());
}

WorkOrderDetailFamily &workOrderDetailProvider(ProviderScope &scope)
{
    static const char key = 0;
    return scope.obtain<WorkOrderDetailFamily>(&key, [&scope] {
        // The family passes each requested id to fetchWorkOrderById.
        return std::make_unique<WorkOrderDetailFamily>(
            [&scope](qint64 id) -> QCoro::Task<WorkOrderModel> { return workOrderApiServiceProvider(scope).fetchWorkOrderById(id); });
    });
}

WorkOrderDetailFamily &workOrderDetailProvider()
{
    return workOrderDetailProvider(ProviderScope::current());
}

WorkOrderActionService &workOrderActionProvider(ProviderScope &scope)
{
    static const char key = 0;
    // The action service receives the same scope, so its invalidations reach the providers of this
    // scope.
    return scope.obtain<WorkOrderActionService>(&key, [&scope] { return std::make_unique<WorkOrderActionService>(scope); });
}

WorkOrderActionService &workOrderActionProvider()
{
    return workOrderActionProvider(ProviderScope::current());
}

} // namespace lidora
