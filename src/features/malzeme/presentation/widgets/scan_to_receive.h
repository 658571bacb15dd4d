#pragma once

#include "features/malzeme/data/models/work_order_model.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <optional>

class QWidget;

namespace lidora {

// Receiving a route step by scanning the QR code of its dispatch note: the scanner page reads the code,
// the order is looked up, and when that step may be received its detail opens with the receive dialog
// of the step already open. A code of another form, an order the server does not know, a step that is
// not there or already received only shows why (on the screen the scan started from) and sends nothing.
class ScanToReceive
{
public:
    static const QString wrongFormText;

    // Opens the scanner from `origin` and goes on with what it read; nothing when the user went back.
    // A second start while one runs does nothing.
    static QCoro::Task<> scan(QWidget *origin);
    // Checks a scanned text and opens the receipt, or shows on `origin` why not. True when the detail
    // was opened.
    static QCoro::Task<bool> openFromCode(QWidget *origin, QString text);

    // Why step `stepNo` of `order` cannot be received now; empty when it can.
    static QString refusal(const WorkOrderModel &order, qint64 stepNo);
    // The step with that number, or nullptr.
    static const WorkOrderStepModel *stepOf(const WorkOrderModel &order, qint64 stepNo);
    static QString missingOrderText(qint64 orderId);

    // The detail's location that opens the receive dialog of a step ("/malzeme/7?teslim=2"), and the
    // step number read back from such a location's query ("teslim=2"): a positive integer, else nothing.
    static QString receiveLocation(qint64 orderId, qint64 stepNo);
    static std::optional<qint64> receiveStepOf(const QString &location);
};

} // namespace lidora
