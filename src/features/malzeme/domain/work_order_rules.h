#pragma once

#include "features/malzeme/data/models/work_order_model.h"

#include <QList>
#include <QString>

#include <exception>

namespace lidora::workorder_rules {

// What may be done with a work order, and the texts of the work order detail and its dialogs.
//
// | status                 | receive a step        | new route step / complete | cancel | delete |
// | "active"               | every unreceived step | when canAddNewRoute       | yes    | yes    |
// | anything else          | no                    | no                        | no     | yes    |

bool isActive(const WorkOrderModel &order);
// A step counts as received with a received quantity, a non-blank receipt time or the status "received".
bool stepReceived(const WorkOrderStepModel &step);
// A step may be received on this order: the order is active and the step not received yet.
bool canReceive(const WorkOrderModel &order, const WorkOrderStepModel &step);
// A step is on its way to its destination: sent on an active order and not received yet (what a
// dispatch note is printed for).
bool stepOnTheWay(const WorkOrderModel &order, const WorkOrderStepModel &step);
// A new route step (and completion) needs an active order whose last step was received.
bool canAddNewRoute(const WorkOrderModel &order);
// Why canAddNewRoute is false; empty when it is true.
QString newRouteDisabledText(const WorkOrderModel &order);
// The steps by ascending step number.
QList<WorkOrderStepModel> sortedSteps(const WorkOrderModel &order);

// "code - name", the code or the name alone, or "-" (both trimmed first).
QString cariText(const QString &code, const QString &name);
// "dd.MM.yyyy HH:mm" in local time from an ISO 8601 text; "-" when blank or unreadable.
QString dateText(const QString &text);
// At most three decimals, no trailing zeros, "." as separator: 12, 12.5, 0.333.
QString formatQuantity(double value);
// The error's display text without its "Exception:" prefix; a fallback text when empty.
QString errorMessage(const QString &displayText);
QString errorMessage(const std::exception_ptr &error);

} // namespace lidora::workorder_rules
