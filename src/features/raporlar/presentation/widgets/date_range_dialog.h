#pragma once

#include "features/raporlar/domain/report_filters.h"

#include <QCoro/QCoroTask>
#include <QDialog>

#include <optional>

class QCalendarWidget;
class QLabel;
class QPushButton;

namespace lidora {

// Picks a range of days on one calendar: the first click sets the start, the second the end (an earlier
// second day swaps them). "Uygula" confirms, "Vazgeç" (or Escape) cancels.
class DateRangeDialog : public QDialog
{
    Q_OBJECT
public:
    DateRangeDialog(std::optional<DateRange> current, QDate first, QDate last, QWidget *parent = nullptr);

    std::optional<DateRange> range() const;
    QCalendarWidget *calendar() const { return m_calendar; }
    QPushButton *applyButton() const { return m_apply; }
    // Chooses a day as a click on the calendar does.
    void pick(const QDate &day);

private:
    void refresh();
    // Names the calendar's arrows and day grid for screen readers.
    void nameCalendarParts();

    QCalendarWidget *m_calendar;
    QLabel *m_selection;
    QPushButton *m_apply;
    QDate m_start;
    QDate m_end;
};

// Opens the picker for report dates (1 January ten years back to 31 December next year) with `current`
// preselected; nothing when cancelled. Opened with open(), no nested event loop.
QCoro::Task<std::optional<DateRange>> pickReportDateRange(QWidget *parent, std::optional<DateRange> current);

} // namespace lidora
