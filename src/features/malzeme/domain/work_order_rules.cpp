/*
 * Decides what the work order screens allow and formats their texts. isActive and stepReceived
 * underlie canReceive, stepOnTheWay and canAddNewRoute. newRouteDisabledText walks the same checks
 * in the same order, so it is empty exactly when canAddNewRoute is true.
 */
#include "features/malzeme/domain/work_order_rules.h"

#include "core/network/errors.h"
#include "core/utils/iso_time.h"

#include <QDateTime>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>

namespace lidora::workorder_rules {

bool isActive(const WorkOrderModel &order)
{
    return order.status == QLatin1String("active");
}

bool stepReceived(const WorkOrderStepModel &step)
{
    // A view, not trimmed(): the figures screens ask this of every step of every order.
    return step.receivedQuantity.has_value() || !QStringView(step.receivedAt).trimmed().isEmpty()
        || step.status == QLatin1String("received");
}

bool canReceive(const WorkOrderModel &order, const WorkOrderStepModel &step)
{
    return isActive(order) && !stepReceived(step);
}

bool stepOnTheWay(const WorkOrderModel &order, const WorkOrderStepModel &step)
{
    return isActive(order) && !stepReceived(step);
}

bool canAddNewRoute(const WorkOrderModel &order)
{
    // A null last step blocks a new route, and newRouteDisabledText reports it as the missing
    // first route.
    const WorkOrderStepModel *last = order.lastStep();
    return isActive(order) && last && stepReceived(*last);
}

QString newRouteDisabledText(const WorkOrderModel &order)
{
    if (!isActive(order))
        return QStringLiteral("İş emri aktif değil.");
    const WorkOrderStepModel *last = order.lastStep();
    if (!last)
        return QStringLiteral("Önce ilk rota oluşturulmalı.");
    if (stepReceived(*last))
        return QString();
    return QStringLiteral("Yeni rota eklemek için önce son rota teslim alınmalı.");
}

QList<WorkOrderStepModel> sortedSteps(const WorkOrderModel &order)
{
    QList<WorkOrderStepModel> steps = order.steps;
    // Stable, so steps with equal step numbers keep their order from order.steps. The order itself
    // is left untouched because a copy is sorted.
    std::stable_sort(steps.begin(), steps.end(),
                     [](const WorkOrderStepModel &a, const WorkOrderStepModel &b) { return a.stepNo < b.stepNo; });
    return steps;
}

// Examples: (" A1 ", "Firm") gives "A1 - Firm", ("", "Firm") gives "Firm", and two blank strings
// give "-".
QString cariText(const QString &code, const QString &name)
{
    const QString c = code.trimmed();
    const QString n = name.trimmed();
    if (c.isEmpty() && n.isEmpty())
        return QStringLiteral("-");
    if (c.isEmpty())
        return n;
    if (!n.isEmpty())
        return c + QStringLiteral(" - ") + n;
    return c;
}

QString dateText(const QString &text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return QStringLiteral("-");
    const std::optional<QDateTime> parsed = parseIsoTime(trimmed);
    if (!parsed)
        return QStringLiteral("-");
    return parsed->toString(QStringLiteral("dd.MM.yyyy HH:mm"));
}

QString formatQuantity(double value)
{
    if (!std::isfinite(value))
        return QString::number(value);
    // Whole values are written without decimals, so they skip the zero trimming below. Example:
    // 12.5 becomes "12.500", then "12.5". Example: -0.0001 becomes "-0.000", then "-0." and "-0",
    // which the check below turns into "0".
    QString text = value == std::floor(value) ? QString::number(value, 'f', 0) : QString::number(value, 'f', 3);
    if (text.contains(QLatin1Char('.'))) {
        while (text.endsWith(QLatin1Char('0')))
            text.chop(1);
        if (text.endsWith(QLatin1Char('.')))
            text.chop(1);
    }
    if (text == QLatin1String("-0"))
        text = QStringLiteral("0");
    return text;
}

QString errorMessage(const QString &displayText)
{
    const QString text = displayText.trimmed();
    static const QString prefix = QStringLiteral("Exception:");
    // Example: "Exception: Bağlantı yok" gives "Bağlantı yok". A text that is blank after trimming
    // falls through to the general message.
    if (text.startsWith(prefix))
        return text.mid(prefix.size()).trimmed();
    if (!text.isEmpty())
        return text;
    return QStringLiteral("İşlem sırasında beklenmeyen bir hata oluştu.");
}

QString errorMessage(const std::exception_ptr &error)
{
    return errorMessage(errorDisplayText(error));
}

} // namespace lidora::workorder_rules
