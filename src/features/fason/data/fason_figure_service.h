#pragma once

#include "features/fason/domain/fason_figures.h"

#include <QCoro/QCoroTask>

namespace lidora::fason {

// Runs the figure computations on the thread pool and hands back only the finished figures, so a list
// of many orders never holds up the window. The list is shared, never copied deeply.
QCoro::Task<OpenFigures> computeOpenFigures(WorkOrderList orders, QDateTime now, int overdueDays);
QCoro::Task<WasteFigures> computeWasteFigures(WorkOrderList orders, QDate first, QDate last);
QCoro::Task<AllFigures> computeAllFigures(WorkOrderList orders, QDateTime now, int overdueDays, QDate first, QDate last);

} // namespace lidora::fason
