#pragma once

#include "core/network/http_response.h"
#include "features/auth/data/services/auth_service.h"
#include "features/malzeme/data/models/work_order_model.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <optional>

namespace lidora {


// A new work order together with its first route step.
struct WorkOrderCreateInput
{
    qint64 stockId = 0;
    qint64 toCariId = 0;
    std::optional<qint64> fromCariId;
    double initialQuantity = 0;
    QString unit;
    QString carrierName;
    QString description;
    QString note;
    std::optional<QString> photoPath; // a prepared local picture file
};

// A further route step of an order.
struct WorkOrderStepInput
{
    qint64 workOrderId = 0;
    qint64 toCariId = 0;
    std::optional<qint64> fromCariId;
    double sentQuantity = 0;
    QString carrierName;
    QString note;
    std::optional<QString> photoPath;
};

// The receipt of a step: what came back and what was lost on the way.
struct WorkOrderReceiveInput
{
    qint64 workOrderId = 0;
    qint64 stepId = 0;
    double receivedQuantity = 0;
    double wasteQuantity = 0;
    QString note;
};

// The only component that talks to the back-end about work orders and their route steps.
class WorkOrderApiService
{
public:
    // GET /work-orders: a bare array, {"data": [...]} or {"data": {"data": [...]}}.
    QCoro::Task<WorkOrderList> fetchWorkOrders();
    // GET /work-orders/{id}: a bare order object or one wrapped in "data".
    QCoro::Task<WorkOrderModel> fetchWorkOrderById(qint64 id);
    // The same, but an order the server does not know (404) is an answer, not a failure: nothing.
    QCoro::Task<std::optional<WorkOrderModel>> findWorkOrderById(qint64 id);
    // POST /work-orders as multipart form; returns the created order.
    QCoro::Task<WorkOrderModel> createWorkOrder(WorkOrderCreateInput input);
    // POST /work-orders/{id}/steps as multipart form.
    QCoro::Task<> addStep(WorkOrderStepInput input);
    // POST /work-orders/{id}/steps/{stepId}/receive with a JSON body.
    QCoro::Task<> receiveStep(WorkOrderReceiveInput input);
    QCoro::Task<> completeWorkOrder(qint64 id);
    QCoro::Task<> cancelWorkOrder(qint64 id);
    // DELETE /work-orders/{id}; answered 403, 404, 405 or 500 it is sent again as POST .../delete.
    QCoro::Task<> deleteWorkOrder(qint64 id);

    // The list reading rules, on an answer already received (benchmarks and tests use it directly).
    static WorkOrderList readWorkOrderList(const HttpResponse &response,
                                           const QString &fallbackMessage = QStringLiteral("İş emirleri alınamadı."));
    // The multipart text fields of a creation and of a new step, in the order they are sent.
    static QList<std::pair<QString, QString>> createFields(const WorkOrderCreateInput &input);
    static QList<std::pair<QString, QString>> stepFields(const WorkOrderStepInput &input);
    // The JSON body of a receipt, numbers always written with a fractional part.
    static QByteArray receiveBody(const WorkOrderReceiveInput &input);

private:
    static WorkOrderModel readWorkOrder(const std::optional<records::Value> &value, const QString &formatMessage);
    // One order of an answer, read on the thread pool.
    static QCoro::Task<WorkOrderModel> readRecord(HttpResponse response, QString fallbackMessage, QString formatMessage);

    AuthService m_auth;
};

} // namespace lidora
