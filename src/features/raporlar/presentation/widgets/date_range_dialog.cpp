/*
 * Lets the user choose a start day and an end day on one calendar and returns the choice through a
 * coroutine. The constructor builds the summary label, the calendar and the buttons, seeds both
 * days from any current range, then calls refresh. Every calendar click or activation goes through
 * pick, which moves m_start and m_end and calls refresh again to repaint the highlighted days, the
 * summary text and the enabled state of the apply button. range reads the two days back, and
 * pickReportDateRange opens the dialog without blocking, awaits finished and disposes of the
 * dialog afterwards.
 */
#include "features/raporlar/presentation/widgets/date_range_dialog.h"

#include "core/theme/app_colors.h"
#include "core/theme/style_role.h"
#include "core/utils/display_text.h"

#include <QCalendarWidget>
#include <QCoro/QCoroSignal>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTextCharFormat>
#include <QVBoxLayout>

namespace lidora {

DateRangeDialog::DateRangeDialog(std::optional<DateRange> current, QDate first, QDate last, QWidget *parent)
    : QDialog(parent)
    , m_calendar(new QCalendarWidget(this))
    , m_selection(new QLabel(this))
    , m_apply(new QPushButton(QStringLiteral("Uygula"), this))
{
    setWindowTitle(QStringLiteral("Rapor tarih aralığını seç"));
    setModal(true);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 18, 20, 16);
    layout->setSpacing(12);
    auto *help = new QLabel(QStringLiteral("Rapor tarih aralığını seç"), this);
    help->setObjectName(QStringLiteral("rangeHelp"));
    layout->addWidget(help);
    setStyleRole(m_selection, QStringLiteral("body"));
    m_selection->setAccessibleName(QStringLiteral("Seçilen aralık"));
    layout->addWidget(m_selection);

    // Days outside first..last cannot be selected, so pick never receives them from the calendar.
    m_calendar->setDateRange(first, last);
    m_calendar->setGridVisible(false);
    m_calendar->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    m_calendar->setLocale(QLocale(QLocale::Turkish, QLocale::Turkey));
    m_calendar->setFirstDayOfWeek(Qt::Monday);
    m_calendar->setAccessibleName(QStringLiteral("Takvim"));
    nameCalendarParts();
    layout->addWidget(m_calendar);
    // Keyboard activation and mouse clicks both go through pick, so a range can be chosen without
    // a mouse.
    connect(m_calendar, &QCalendarWidget::activated, this, &DateRangeDialog::pick);
    connect(m_calendar, &QCalendarWidget::clicked, this, &DateRangeDialog::pick);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto *cancel = new QPushButton(QStringLiteral("Vazgeç"), this);
    cancel->setAccessibleName(cancel->text());
    m_apply->setAccessibleName(m_apply->text());
    m_apply->setDefault(true);
    m_apply->setObjectName(QStringLiteral("rangeApply"));
    buttons->addWidget(cancel);
    buttons->addWidget(m_apply);
    layout->addLayout(buttons);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_apply, &QPushButton::clicked, this, &QDialog::accept);

    // Restoring both ends makes range() return the old range at once and starts with Apply
    // enabled; the calendar opens on the end day.
    if (current) {
        m_start = current->start;
        m_end = current->end;
        m_calendar->setSelectedDate(current->end);
    }
    refresh();
}

void DateRangeDialog::nameCalendarParts()
{
    // The calendar's own month arrows and day grid come without names: screen readers would read
    // "button" and "table". The object names are the ones Qt's style sheets address them by.
    const auto name = [this](const char *objectName, const QString &text) {
        // findChild returns null when the calendar has no child of that name; that part is then
        // left unnamed rather than failing.
        if (auto *part = m_calendar->findChild<QWidget *>(QLatin1String(objectName))) {
            part->setAccessibleName(text);
            part->setToolTip(text);
        }
    };
    name("qt_calendar_prevmonth", QStringLiteral("Önceki ay"));
    name("qt_calendar_nextmonth", QStringLiteral("Sonraki ay"));
    if (auto *days = m_calendar->findChild<QWidget *>(QStringLiteral("qt_calendar_calendarview")))
        days->setAccessibleName(QStringLiteral("Günler"));
}

std::optional<DateRange> DateRangeDialog::range() const
{
    // With no start there is no range; a start without an end gives a one-day range, e.g. start on
    // the 5th and no end gives the 5th to the 5th.
    if (!m_start.isValid())
        return std::nullopt;
    return DateRange{m_start, m_end.isValid() ? m_end : m_start};
}

void DateRangeDialog::pick(const QDate &day)
{
    if (!day.isValid())
        return;
    // A click after a complete range, or before any start, begins a new range. Otherwise an
    // earlier day swaps, e.g. start on the 10th and a click on the 4th gives the 4th to the 10th.
    if (!m_start.isValid() || m_end.isValid()) {
        m_start = day;
        m_end = QDate();
    } else if (day < m_start) {
        m_end = m_start;
        m_start = day;
    } else {
        m_end = day;
    }
    refresh();
}

void DateRangeDialog::refresh()
{
    // The old highlight is wiped first, so days of a previous, wider range do not stay coloured.
    m_calendar->setDateTextFormat(QDate(), QTextCharFormat()); // clears every day's format
    const std::optional<DateRange> current = range();
    if (current) {
        QTextCharFormat inRange;
        inRange.setBackground(QColor(0xDB, 0xEA, 0xFE));
        inRange.setForeground(AppColors::navy);
        // The isValid check stops the loop if addDays runs past the last date QDate can represent.
        for (QDate day = current->start; day <= current->end && day.isValid(); day = day.addDays(1))
            m_calendar->setDateTextFormat(day, inRange);
        m_selection->setText(DisplayText::date(current->start) + QStringLiteral(" - ") + DisplayText::date(current->end));
    } else {
        m_selection->setText(QStringLiteral("Başlangıç ve bitiş gününü seç"));
    }
    // Apply needs at least a start day, because range() is empty until then.
    m_apply->setEnabled(current.has_value());
}

QCoro::Task<std::optional<DateRange>> pickReportDateRange(QWidget *parent, std::optional<DateRange> current)
{
    const int year = QDate::currentDate().year();
    // The QPointer becomes null if the parent destroys the dialog while this coroutine waits, and
    // the checks below rely on that.
    QPointer<DateRangeDialog> dialog = new DateRangeDialog(current, QDate(year - 10, 1, 1), QDate(year + 1, 12, 31), parent);
    dialog->open();
    const int result = co_await qCoro(dialog.data(), &QDialog::finished);
    std::optional<DateRange> picked;
    if (dialog) {
        if (result == QDialog::Accepted)
            picked = dialog->range();
        // deleteLater leaves the dialog alive until the event loop runs, instead of destroying it
        // while it may still be handling its finished signal.
        dialog->deleteLater();
    }
    co_return picked;
}

} // namespace lidora
