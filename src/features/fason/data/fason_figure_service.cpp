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
    QFuture<AllFigures> future = QtConcurrent::run([orders = std::move(orders), now, overdueDays, first, last] {
        return allFigures(orders, now, overdueDays, first, last);
    });
    co_return co_await future;
}

} // namespace lidora::fason
