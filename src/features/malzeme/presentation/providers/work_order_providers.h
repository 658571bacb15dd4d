#pragma once

#include "core/state/async_provider.h"
#include "features/malzeme/data/models/work_order_model.h"
#include "features/malzeme/data/services/work_order_api_service.h"

#include <QCoro/QCoroTask>

namespace lidora {

class ProviderScope;

using WorkOrderListProvider = AsyncProvider<WorkOrderList>;
using WorkOrderDetailFamily = AsyncFamily<WorkOrderModel, qint64>;

// What the screens call to change work orders: each action runs the service operation of the same name
// and, only when it succeeded, invalidates the shared list and (where one order is concerned) that
// order's detail, so that every screen showing them reloads. A failure reaches the caller unchanged and
// invalidates nothing.
class WorkOrderActionService
{
public:
    explicit WorkOrderActionService(ProviderScope &scope);

    QCoro::Task<WorkOrderModel> createWorkOrder(WorkOrderCreateInput input);
    QCoro::Task<> addStep(WorkOrderStepInput input);
    QCoro::Task<> receiveStep(WorkOrderReceiveInput input);
    QCoro::Task<> completeWorkOrder(qint64 id);
    QCoro::Task<> cancelWorkOrder(qint64 id);
    QCoro::Task<> deleteWorkOrder(qint64 id);
    // Reloads the list (pull-to-refresh), or one order's detail.
    void refresh();
    void refreshDetail(qint64 id);

private:
    WorkOrderApiService &service();
    void invalidateList();
    void invalidateDetail(qint64 id);

    ProviderScope &m_scope;
};

// The one WorkOrderApiService.
WorkOrderApiService &workOrderApiServiceProvider(ProviderScope &scope);
WorkOrderApiService &workOrderApiServiceProvider();
// All work orders, in the server's order; loads on first observation.
WorkOrderListProvider &workOrderListProvider(ProviderScope &scope);
WorkOrderListProvider &workOrderListProvider();
// One order by id: workOrderDetailProvider().get(id).
WorkOrderDetailFamily &workOrderDetailProvider(ProviderScope &scope);
WorkOrderDetailFamily &workOrderDetailProvider();
// The one WorkOrderActionService, bound to the scope.
WorkOrderActionService &workOrderActionProvider(ProviderScope &scope);
WorkOrderActionService &workOrderActionProvider();

} // namespace lidora
