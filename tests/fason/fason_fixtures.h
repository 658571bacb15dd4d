/*
 * Fixtures for the fason tests: builders for work orders and their steps, plus flatteners that
 * turn fason figures into one-line strings. The step builder derives the step id, partner code and
 * partner name from the partner number, so different partners never share codes. The describe
 * functions format every quantity with number() and every rate with rateText(), so a whole result
 * can be checked with a single string comparison.
 */
#pragma once

#include "features/fason/domain/fason_figures.h"

#include <QStringList>

#include <optional>

namespace fasontest {

using namespace lidora;

// A step sent to account `partner`; received when `received` is given (waste = sent - received).
inline WorkOrderStepModel step(int no, qint64 partner, double sent, const QString &sentAt,
                               std::optional<double> received = std::nullopt, const QString &receivedAt = {},
                               const QString &note = {})
{
    WorkOrderStepModel s;
    // The id is partner * 1000 + step number, e.g. partner 2, step 3 gives 2003. It stays unique
    // only while step numbers stay below 1000.
    s.id = partner * 1000 + no;
    s.stepNo = no;
    s.toCariId = partner;
    // Zero-padded to at least four digits: partner 1 gives "CR-0001", while 12345 stays
    // "CR-12345".
    s.toCariCode = QStringLiteral("CR-%1").arg(partner, 4, 10, QLatin1Char('0'));
    s.toCariName = QStringLiteral("Atölye %1").arg(partner);
    s.sentQuantity = sent;
    s.sentAt = sentAt;
    s.note = note;
    // A received step gets its quantity, waste and date together, e.g. 10 sent and 9 received
    // gives waste 1. Otherwise the step is marked "sent".
    if (received) {
        s.receivedQuantity = received;
        s.wasteQuantity = sent - *received;
        s.receivedAt = receivedAt;
        s.status = QStringLiteral("received");
    } else {
        s.status = QStringLiteral("sent");
    }
    return s;
}

inline WorkOrderModel order(qint64 id, const QString &unit, const QList<WorkOrderStepModel> &steps,
                            const QString &status = QStringLiteral("active"))
{
    WorkOrderModel o;
    o.id = id;
    o.code = QStringLiteral("IE-%1").arg(id);
    o.stockCode = QStringLiteral("STK-%1").arg(id);
    o.stockName = QStringLiteral("Profil %1").arg(id);
    o.unit = unit;
    o.status = status;
    o.steps = steps;
    return o;
}

inline QString number(double value)
{
    // Six significant digits in 'g' form: 9.5 gives "9.5", 1000 gives "1000" and 1234567 gives
    // "1.23457e+06".
    return QString::number(value, 'g', 6);
}

inline QString rateText(const std::optional<double> &rate)
{
    // Three decimals, e.g. 0.1 gives "0.100". A missing rate prints "-".
    return rate ? QString::number(*rate, 'f', 3) : QStringLiteral("-");
}

inline QString unitsText(const QList<fason::UnitQuantity> &list)
{
    QStringList parts;
    for (const auto &u : list)
        parts << number(u.quantity) + QLatin1Char(' ') + u.unit;
    // Joins per-unit totals with '+', e.g. "5 KG+3 ADET".
    return parts.join(QLatin1Char('+'));
}

// "CR-0001[IE-1#2 5 KG 3d!, ...] 5 KG rate 0.100 | ..." (a "!" marks an overdue step).
inline QString describe(const fason::OpenFigures &figures)
{
    QStringList partners;
    for (const auto &p : figures.partners) {
        QStringList steps;
        for (const auto &s : p.steps) {
            // A step without a day count prints "?" in place of "3d".
            steps << s.orderCode + QLatin1Char('#') + QString::number(s.stepNo) + QLatin1Char(' ') + number(s.quantity)
                         + QLatin1Char(' ') + s.unit + QLatin1Char(' ')
                         + (s.daysOut ? QString::number(*s.daysOut) + QLatin1Char('d') : QStringLiteral("?"))
                         + (s.overdue ? QStringLiteral("!") : QString());
        }
        partners << p.partner.code + QLatin1Char('[') + steps.join(QStringLiteral(", ")) + QStringLiteral("] ")
                        + unitsText(p.totals) + QStringLiteral(" rate ") + rateText(p.wasteRate);
    }
    return partners.join(QStringLiteral(" | "));
}

// "CR-0001/Boya/KG 2 steps 10 sent 9 received 1 waste 0.100; ..."
inline QString describeRows(const fason::WasteFigures &figures)
{
    QStringList rows;
    for (const auto &r : figures.rows) {
        // The rate is computed by sums.rate() from the summed row, not passed in.
        rows << r.partner.code + QLatin1Char('/') + r.process + QLatin1Char('/') + r.unit + QLatin1Char(' ')
                    + QString::number(r.sums.steps) + QStringLiteral(" steps ") + number(r.sums.sent) + QStringLiteral(" sent ")
                    + number(r.sums.received) + QStringLiteral(" received ") + number(r.sums.waste) + QStringLiteral(" waste ")
                    + rateText(r.sums.rate());
    }
    return rows.join(QStringLiteral("; "));
}

// "CR-0002 0.200, CR-0001 0.100"
inline QString describePartners(const fason::WasteFigures &figures)
{
    QStringList partners;
    for (const auto &p : figures.partners)
        partners << p.partner.code + QLatin1Char(' ') + rateText(p.rate);
    return partners.join(QStringLiteral(", "));
}

} // namespace fasontest
