#pragma once

#include "features/malzeme/data/models/work_order_model.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

namespace lidora::fason {

// Figures about the material out at subcontractors and what they waste, computed from the work orders
// the back-end returns. A step's subcontractor is its destination account (`toCariId`). Everything here
// is pure and safe on a worker thread; the screens run it off the window's thread.

// A quantity of one unit. Quantities of different units are never added together.
struct UnitQuantity
{
    QString unit;
    double quantity = 0;
    bool operator==(const UnitQuantity &) const = default;
};

// A subcontractor as the steps name it.
struct Partner
{
    std::optional<qint64> id; // nothing for steps that name no account id (grouped by code and name)
    QString code;
    QString name;

    // "code - name", the one that is there, or "-".
    QString text() const;
};

// Waste of a group of received steps of one unit.
struct WasteSums
{
    int steps = 0;
    double sent = 0;
    double received = 0;
    double waste = 0;

    void add(double sentQuantity, double receivedQuantity, double wasteQuantity);
    // waste / sent; nothing when nothing was sent.
    std::optional<double> rate() const;
};

// One step sent to a subcontractor and not received yet, on an order that may still receive it.
struct OpenStep
{
    std::optional<qint64> orderId;
    std::optional<qint64> stepId;
    QString orderCode;
    QString stockCode;
    QString stockName;
    QString process; // the step's route description (first line of its note, trimmed)
    int stepNo = 1;
    double quantity = 0;
    QString unit;
    QString sentAt;                  // as the server sent it
    std::optional<qint64> sentMs;    // the moment, when the text could be read
    std::optional<QDate> sentDate;   // its calendar day in local time
    std::optional<int> daysOut;      // calendar days from the sent day to today (never negative)
    bool overdue = false;            // daysOut > the configured number of days
};

// One subcontractor that holds material now.
struct PartnerOpenSteps
{
    Partner partner;
    QList<OpenStep> steps;         // oldest first
    QList<UnitQuantity> totals;    // open quantity per unit, units in alphabetical order
    std::optional<double> wasteRate; // over all its received steps (see combinedRate)
    int overdueCount = 0;
};

// One line of the waste table: a subcontractor, a process and a unit.
struct WasteRow
{
    Partner partner;
    QString process; // first spelling seen; "Belirtilmemiş" for steps without a description
    QString unit;
    WasteSums sums;
};

// The waste of one subcontractor over the chosen days (for the bar chart and the summary).
struct PartnerWaste
{
    Partner partner;
    QList<UnitQuantity> sent;  // per unit
    QList<UnitQuantity> waste; // per unit
    int steps = 0;
    std::optional<double> rate; // see combinedRate
};

struct WasteFigures
{
    QDate first;
    QDate last;
    QList<WasteRow> rows;         // by subcontractor, process and unit (alphabetical, Turkish rules)
    QList<PartnerWaste> partners; // highest rate first; partners without a rate last
    int steps = 0;
    std::optional<double> rate;   // all rows together (see combinedRate)
};

struct OpenFigures
{
    QList<PartnerOpenSteps> partners; // the oldest open step first
    int stepCount = 0;
    int overdueCount = 0;
};

// The text that stands for a step without a route description.
QString unspecifiedProcess();

// The route description of a step: the first line of its note, trimmed. The receipt note is added to
// the note on later lines, so the first line is what the step was sent for.
QString processOf(const QString &note);
// The grouping key of a process: lower-cased by Turkish rules (I and ı alike, İ and i alike).
QString processKey(const QString &process);

// A rate over several units without adding their quantities: each unit's waste / sent, weighted by the
// number of steps of that unit. With one unit this is waste / sent. Nothing when no unit sent anything.
std::optional<double> combinedRate(const QList<WasteSums> &perUnit);

// Reads an ISO 8601 time stamp ("2025-03-05", "2025-03-05T14:05:00Z", "2025-03-05 14:05:00.123456+03:00")
// as milliseconds since the epoch; a text without a zone is local time. Nothing when unreadable.
std::optional<qint64> parseIsoMs(const QString &text);

// Open steps per subcontractor. `now` fixes today (local time); a step is overdue when its days out
// exceed `overdueDays`. Only active orders count: others cannot receive a step any more.
OpenFigures openFigures(const WorkOrderList &orders, const QDateTime &now, int overdueDays);

// Waste per subcontractor, process and unit over the steps received between 00:00 of `first` and the
// end of `last` (local time). Steps of every order status count.
WasteFigures wasteFigures(const WorkOrderList &orders, const QDate &first, const QDate &last);
struct AllFigures
{
    OpenFigures open;
    WasteFigures waste;
};
// Both of the above in one pass over the steps (what a screen needs when the list changes).
AllFigures allFigures(const WorkOrderList &orders, const QDateTime &now, int overdueDays, const QDate &first,
                      const QDate &last);

// The per-subcontractor figures and the overall rate of the given rows (kept in their order).
WasteFigures summarise(QList<WasteRow> rows, const QDate &first, const QDate &last);
// The rows whose subcontractor code or name or process contains the query (trimmed, lower-cased),
// summed again; all of them for an empty query.
WasteFigures matching(const WasteFigures &figures, const QString &query);

} // namespace lidora::fason
