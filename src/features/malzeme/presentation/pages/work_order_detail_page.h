#pragma once

#include "core/widgets/page.h"
#include "features/malzeme/data/models/work_order_model.h"
#include "features/malzeme/data/services/dispatch_note_service.h"

#include <QCoro/QCoroTask>
#include <QPointer>

#include <optional>

class QLabel;
class QPushButton;
class QScrollArea;
class QStackedWidget;
class QToolButton;

namespace lidora {

class BusyButton;
class ErrorView;
class ReceiveStepDialog;
template <typename T>
class AsyncProvider;

// One work order at "/malzeme/:id": header, product information, the route steps in step order with
// their photos, and what may be done in the order's state: receive a step, add a route step, complete,
// cancel, delete. The screen watches the shared detail of its id and shows whatever it holds (loading,
// error with "Tekrar Dene", or the order); every action reloads it. F5, the refresh button and turning
// the wheel up past the top reload it too.
class WorkOrderDetailPage : public Page
{
    Q_OBJECT
public:
    // With `receiveStepNo` (opened from a scanned dispatch note), the receive dialog of that step opens
    // as soon as the order is loaded, or a message says why it cannot be received.
    explicit WorkOrderDetailPage(qint64 workOrderId, std::optional<qint64> receiveStepNo = std::nullopt,
                                 QWidget *parent = nullptr);

    qint64 workOrderId() const { return m_workOrderId; }
    // What the body shows: "loading", "error" or "order".
    QString bodyState() const;
    // The order on screen, when one is.
    const std::optional<WorkOrderModel> &order() const { return m_order; }
    QString errorText() const;

    // Actions (also what the buttons start).
    void refresh();
    void retry();
    QCoro::Task<> openReceiveDialog(WorkOrderStepModel step);
    QCoro::Task<> confirmComplete();
    QCoro::Task<> confirmCancel();
    QCoro::Task<> confirmDelete();
    QCoro::Task<> pushNewRoute();
    // Builds the step's dispatch note and offers to save it; `button` shows the work meanwhile.
    QCoro::Task<> printDispatchNote(WorkOrderStepModel step, BusyButton *button = nullptr);

    // The receive dialog while it is open.
    ReceiveStepDialog *receiveDialog() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    AsyncProvider<WorkOrderModel> &detail() const;
    void watch();
    void stopWatching();
    void onDetailChanged();
    void showOrder(const WorkOrderModel &order);
    void openPendingReceipt();
    QWidget *buildContent(const WorkOrderModel &order);
    QWidget *buildActions(const WorkOrderModel &order, QWidget *parent);
    QCoro::Task<bool> submitReceipt(qint64 orderId, qint64 stepId, double received, double waste, QString note);
    QCoro::Task<> runStateChange(bool complete);
    void showSuccess(const QString &text);
    void showError(const QString &text);

    qint64 m_workOrderId;
    std::optional<WorkOrderModel> m_order;
    QMetaObject::Connection m_watch;
    QToolButton *m_refreshButton;
    QStackedWidget *m_body;
    ErrorView *m_errorView;
    QScrollArea *m_scroll = nullptr;
    QPointer<ReceiveStepDialog> m_receiveDialog;
    int m_pulled = 0;
    std::optional<qint64> m_pendingReceive;
    DispatchNoteService m_dispatchNotes;
    bool m_printing = false;
};

} // namespace lidora
