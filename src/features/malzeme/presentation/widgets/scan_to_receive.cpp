/*
 * Turns a scanned dispatch-note code into an open receive dialog. scan pushes the scanner page and
 * hands what it read to openFromCode. openFromCode parses the code, fetches the order, checks it
 * with refusal, then refreshes the detail and navigates to the location from receiveLocation. Each
 * failure on the way ends as an error bar on the widget the scan started from. That widget is held
 * through a QPointer, so a screen closed during an await is never touched. A dynamic property on
 * the widget blocks a second scan while one runs.
 */
#include "features/malzeme/presentation/widgets/scan_to_receive.h"

#include "core/router/navigator.h"
#include "features/malzeme/presentation/malzeme_routes.h"
#include "features/stok/presentation/stok_routes.h"
#include "core/network/errors.h"
#include "core/widgets/message_bar.h"
#include "features/malzeme/domain/receive_code.h"
#include "features/malzeme/presentation/providers/work_order_providers.h"
#include "features/malzeme/domain/work_order_rules.h"

#include <QPointer>
#include <QUrlQuery>
#include <QVariant>
#include <QWidget>

namespace lidora {

const QString ScanToReceive::wrongFormText =
    QStringLiteral("Okutulan kod bir sevk irsaliyesi kodu değil. İrsaliyedeki QR kodunu okutun.");

namespace {

const QString kStepKey = QStringLiteral("teslim");
// Only the property name is shared; the flag itself is stored per origin widget, so scans started
// from different screens do not block each other.
constexpr const char *kRunningProperty = "scanToReceiveRunning";

// Callers pass a QPointer that may have become null while an await was pending; the check keeps
// the message away from a destroyed widget.
void showError(QWidget *origin, const QString &text)
{
    if (origin)
        MessageBar::show(origin, text, MessageBar::Kind::Error);
}

} // namespace

QString ScanToReceive::missingOrderText(qint64 orderId)
{
    return QStringLiteral("Koddaki iş emri bulunamadı (#%1). Silinmiş olabilir.").arg(orderId);
}

// Linear search by step number; the returned pointer points into order.steps and is valid only
// while `order` lives unchanged.
const WorkOrderStepModel *ScanToReceive::stepOf(const WorkOrderModel &order, qint64 stepNo)
{
    for (const WorkOrderStepModel &step : order.steps) {
        if (step.stepNo == stepNo)
            return &step;
    }
    return nullptr;
}

// The checks run in a fixed order: a missing step first, then an already received step, then an
// inactive order. So a received step on an inactive order reports "zaten teslim alınmış".
QString ScanToReceive::refusal(const WorkOrderModel &order, qint64 stepNo)
{
    const WorkOrderStepModel *step = stepOf(order, stepNo);
    if (!step)
        return QStringLiteral("%1 iş emrinde %2. rota adımı yok.").arg(order.code).arg(stepNo);
    if (workorder_rules::stepReceived(*step))
        return QStringLiteral("%1 iş emrinin %2. rota adımı zaten teslim alınmış.").arg(order.code).arg(stepNo);
    if (!workorder_rules::isActive(order))
        return QStringLiteral("%1 iş emri aktif değil (%2); rota adımı teslim alınamaz.").arg(order.code, order.statusLabel());
    return QString();
}

QString ScanToReceive::receiveLocation(qint64 orderId, qint64 stepNo)
{
    return malzeme::routes::receive(orderId, stepNo);
}

// Reads the query by hand: everything after the first '?', cut at a '#'. For example,
// "/malzeme/7?teslim=2#x" yields query "teslim=2" and returns 2, while "teslim=0", "teslim=abc" or
// a location without '?' return nothing.
std::optional<qint64> ScanToReceive::receiveStepOf(const QString &location)
{
    const qsizetype q = location.indexOf(QLatin1Char('?'));
    if (q < 0)
        return std::nullopt;
    QString query = location.mid(q + 1);
    if (const qsizetype h = query.indexOf(QLatin1Char('#')); h >= 0)
        query.truncate(h);
    const QUrlQuery items(query);
    if (!items.hasQueryItem(kStepKey))
        return std::nullopt;
    bool ok = false;
    const qint64 stepNo = items.queryItemValue(kStepKey).toLongLong(&ok);
    if (!ok || stepNo <= 0)
        return std::nullopt;
    return stepNo;
}

QCoro::Task<> ScanToReceive::scan(QWidget *origin)
{
    // One scan at a time per screen; the mark goes away with the screen.
    if (!origin || origin->property(kRunningProperty).toBool())
        co_return;
    origin->setProperty(kRunningProperty, true);
    QPointer<QWidget> from(origin);
    // The exception is captured rather than propagated, so the running flag is reset before the
    // error is shown.
    std::exception_ptr failure;
    try {
        // An invalid result means the user left the scanner without a code, and nothing is shown.
        const QVariant result = co_await Navigator::push(stok::routes::receiveCodeScanner());
        if (result.isValid() && from)
            co_await openFromCode(from, result.toString());
    } catch (...) {
        failure = std::current_exception();
    }
    // When the widget is gone there is no flag to clear and nowhere to show an error.
    if (!from)
        co_return;
    from->setProperty(kRunningProperty, false);
    if (failure)
        showError(from, workorder_rules::errorMessage(failure));
}

QCoro::Task<bool> ScanToReceive::openFromCode(QWidget *origin, QString text)
{
    QPointer<QWidget> from(origin);
    // Parsing comes first, so a text of the wrong form never causes a server request.
    const std::optional<ReceiveCode> code = ReceiveCode::parse(text);
    if (!code) {
        showError(from, wrongFormText);
        co_return false;
    }
    std::optional<WorkOrderModel> order;
    std::exception_ptr failure;
    try {
        order = co_await workOrderApiServiceProvider().findWorkOrderById(code->orderId);
    } catch (...) {
        failure = std::current_exception();
    }
    // The origin may have been destroyed during the fetch; then nothing is shown and the result is
    // false.
    if (!from)
        co_return false;
    if (failure) {
        showError(from, QStringLiteral("İş emri alınamadı: ") + workorder_rules::errorMessage(failure));
        co_return false;
    }
    if (!order) {
        showError(from, missingOrderText(code->orderId));
        co_return false;
    }
    if (const QString why = refusal(*order, code->stepNo); !why.isEmpty()) {
        showError(from, why);
        co_return false;
    }
    // The detail fetches the order afresh (a copy loaded earlier may be older than this answer) and
    // checks the step again before it opens the dialog.
    workOrderActionProvider().refreshDetail(code->orderId);
    // The push is not awaited, so true is returned as soon as navigation starts, without waiting
    // for the detail page.
    Navigator::push(receiveLocation(code->orderId, code->stepNo));
    co_return true;
}

} // namespace lidora
