#pragma once

#include "features/fason/domain/fason_figures.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace lidora::fason {

// The texts the subcontractor screen and report share. Numbers follow the reports: "1.234,5" and
// "%12,5"; a missing rate is "-".
QString quantityText(double quantity, const QString &unit);
// "90 KG · 40 ADET", or "-" for an empty list.
QString unitsText(const QList<UnitQuantity> &quantities);
QString rateText(const std::optional<double> &rate);
// "Bugün" for 0 days, otherwise "N gün"; "-" when unknown.
QString daysOutText(const std::optional<int> &days);
// "Gecikmiş": the mark of a step out for longer than the configured days.
QString overdueText();

// The columns of the waste table, and the texts of one of its lines column by column (the screen's
// table and the report show the same).
QStringList wasteColumnHeaders();
QStringList wasteRowCells(const WasteRow &row);

} // namespace lidora::fason
