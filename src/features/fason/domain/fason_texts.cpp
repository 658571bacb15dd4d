/*
 * Turns subcontractor figures into the display texts that the screen and the report share. Numbers
 * and rates go through DisplayText, a missing value becomes "-", and the cells of one waste row
 * follow the same order as the column headers. Every function is stateless and builds its text
 * from its arguments alone.
 */
#include "features/fason/domain/fason_texts.h"

#include "core/utils/display_text.h"

#include <QStringList>

namespace lidora::fason {

QString quantityText(double quantity, const QString &unit)
{
    const QString number = DisplayText::number(quantity);
    // With an empty unit only the number is returned, so a quantity without a unit gets no
    // trailing space.
    return unit.isEmpty() ? number : number + QLatin1Char(' ') + unit;
}

QString unitsText(const QList<UnitQuantity> &quantities)
{
    if (quantities.isEmpty())
        return QStringLiteral("-");
    QStringList parts;
    parts.reserve(quantities.size());
    for (const UnitQuantity &q : quantities)
        parts << quantityText(q.quantity, q.unit);
    return parts.join(QStringLiteral(" · "));
}

QString rateText(const std::optional<double> &rate)
{
    return rate ? DisplayText::percent(*rate) : QStringLiteral("-");
}

QString daysOutText(const std::optional<int> &days)
{
    if (!days)
        return QStringLiteral("-");
    if (*days == 0)
        return QStringLiteral("Bugün");
    return QStringLiteral("%1 gün").arg(*days);
}

QString overdueText()
{
    return QStringLiteral("Gecikmiş");
}

QStringList wasteColumnHeaders()
{
    // The order and count of these eight headers must match the cells wasteRowCells returns,
    // because the table and the report pair them by position.
    return {QStringLiteral("Fasoncu"), QStringLiteral("İşlem"), QStringLiteral("Birim"), QStringLiteral("Adım"),
            QStringLiteral("Gönderilen"), QStringLiteral("Teslim Alınan"), QStringLiteral("Fire"), QStringLiteral("Fire Oranı")};
}

QStringList wasteRowCells(const WasteRow &row)
{
    // The step count is a plain integer, not a formatted quantity. rateText turns a rate of
    // nothing, which rate() returns when nothing was sent, into "-".
    return {row.partner.text(),
            row.process,
            row.unit.isEmpty() ? QStringLiteral("-") : row.unit,
            QString::number(row.sums.steps),
            DisplayText::number(row.sums.sent),
            DisplayText::number(row.sums.received),
            DisplayText::number(row.sums.waste),
            rateText(row.sums.rate())};
}

} // namespace lidora::fason
