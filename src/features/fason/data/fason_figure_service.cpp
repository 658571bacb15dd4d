#include "features/fason/data/fason_figure_service.h"

#include <QCoro/QCoroFuture>
#include <QtConcurrent/QtConcurrentRun>

namespace lidora::fason {

QCoro::Task<OpenFigures> computeOpenFigures(WorkOrderList orders, QDateTime now, int overdueDays)
{
    QFuture<OpenFigures> future = QtConcurrent::run(
        [orders = std::move(orders), now, overdueDays] { return openFigures(orders, now, overdueDays); });
    co_return co_await future;
}

QCoro::Task<WasteFigures> computeWasteFigures(WorkOrderList orders, QDate first, QDate last)
{
    QFuture<WasteFigures> future =
        QtConcurrent::run([orders = std::move(orders), first, last] { return wasteFigures(orders, first, last); });
    co_return co_await future;
}

QCoro::Task<AllFigures> computeAllFigures(WorkOrderList orders, QDateTime now, int overdueDays, QDate first, QDate last)
{
    // The two figures do not depend on each other: each runs on its own worker, so with two cores the
    // wait is the longer of the two rather than their sum. Both read the same shared, unchanged list.
    QFuture<OpenFigures> open = QtConcurrent::run(
        [orders, now, overdueDays] { return openFigures(orders, now, overdueDays); });
    QFuture<WasteFigures> waste =
        QtConcurrent::run([orders = std::move(orders), first, last] { return wasteFigures(orders, first, last); });
    AllFigures figures;
    figures.open = co_await open;
    figures.waste = co_await waste;
    co_return figures;
}

} // namespace lidora::fason
