/*
 * Tests the subcontractor figures with table-driven Qt tests. openFigures groups the open steps of
 * work orders by partner, with days out, overdue marks, per-unit totals and a waste rate.
 * wasteFigures builds waste rows and partner rates from received steps inside a range of local
 * days. allFigures must give the same result as both calls made separately, and matching filters
 * waste figures by text. Results are compared through description strings, so each expected text
 * encodes grouping, sort order and rounding. initTestCase fixes the zone to Istanbul before any
 * row runs, which places the UTC instants in the data on known local days.
 */
#include "fason_fixtures.h"
#include "test_main.h"

#include <QTest>

#include <ctime>

using namespace lidora;
using namespace fasontest;

// Registers the list type with the meta-type system so it can be a QTest data column and be read
// back by QFETCH.
Q_DECLARE_METATYPE(lidora::WorkOrderList)

namespace {

// Reads ISO text and returns the same instant in UTC, so a "Z" string gives a fixed "now" whatever
// the process zone is.
QDateTime utc(const QString &text)
{
    return QDateTime::fromString(text, Qt::ISODate).toUTC();
}

} // namespace

class TestFasonFigures : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        // Istanbul is three hours ahead of UTC all year: 21:00 UTC is already the next day there.
        qputenv("TZ", "Europe/Istanbul");
        // tzset makes the C runtime re-read TZ, so local-time conversions from here on use
        // Istanbul rather than the zone the process started with.
        tzset();
    }

    // Each row gives orders, the current instant, the overdue threshold in days and the expected
    // description. The description is empty when nothing is open, otherwise partners joined by " |
    // ". Partners sort by their oldest open step and steps sort oldest first. In the sort row,
    // partner 2 comes first with the 03-02 step (18 days, over 14, so marked "!"), then partner 3
    // (11 days), then partner 1 (10 days). Inside partner 2, IE-3 comes before IE-2.
    void openSteps_data()
    {
        QTest::addColumn<WorkOrderList>("orders");
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<int>("overdueDays");
        QTest::addColumn<QString>("expected");

        // A fixed instant shared by most rows: 09:00 UTC is 12:00 on 2025-03-20 in Istanbul, the
        // day every "Nd" below counts back from.
        const QDateTime now = utc(QStringLiteral("2025-03-20T09:00:00Z"));
        // Only the second step has no received data, so it alone is listed. It went to partner 2:
        // 03-10 11:00 local to 03-20 is 10 days. The rate is "-" because partner 2 has no received
        // step, since the received step belongs to partner 1.
        QTest::newRow("received steps are not open, the open one is")
            << WorkOrderList{order(1, QStringLiteral("KG"),
                                   {step(1, 1, 100, QStringLiteral("2025-03-01T08:00:00Z"), 90, QStringLiteral("2025-03-05T08:00:00Z")),
                                    step(2, 2, 90, QStringLiteral("2025-03-10T08:00:00Z"))})}
            << now << 14 << QStringLiteral("CR-0002[IE-1#2 90 KG 10d] 90 KG rate -");
        // An order without steps gives an empty description, not an empty partner entry.
        QTest::newRow("no steps, nothing open") << WorkOrderList{order(1, QStringLiteral("KG"), {})} << now << 14 << QString();
        // Neither order shows up, even though each holds a step with no received data. Open steps
        // are taken only from orders whose status is neither cancelled nor completed.
        QTest::newRow("a cancelled or completed order holds nothing open")
            << WorkOrderList{order(1, QStringLiteral("KG"), {step(1, 1, 5, QStringLiteral("2025-03-10T08:00:00Z"))},
                                   QStringLiteral("cancelled")),
                             order(2, QStringLiteral("KG"), {step(1, 1, 5, QStringLiteral("2025-03-10T08:00:00Z"))},
                                   QStringLiteral("completed"))}
            << now << 14 << QString();
        // Either signal on its own closes a step: a "received" status without a time, or a
        // received time without the status.
        QTest::newRow("received by status or time alone, as on the detail screen")
            << WorkOrderList{order(1, QStringLiteral("KG"),
                                   [] {
                                       // Has the status set but no received time or quantity.
                                       WorkOrderStepModel byStatus = step(1, 1, 5, QStringLiteral("2025-03-10T08:00:00Z"));
                                       byStatus.status = QStringLiteral("received");
                                       // Has a received time but keeps the status given by the
                                       // fixture.
                                       WorkOrderStepModel byTime = step(2, 1, 5, QStringLiteral("2025-03-10T08:00:00Z"));
                                       byTime.receivedAt = QStringLiteral("2025-03-11T08:00:00Z");
                                       return QList<WorkOrderStepModel>{byStatus, byTime};
                                   }())}
            << now << 14 << QString();

        // Time zone: the day counts in Istanbul, not in UTC.
        QTest::newRow("sent 00:30 local (21:30 UTC the day before), today 23:30 local: same day")
            << WorkOrderList{order(1, QStringLiteral("AD"), {step(1, 1, 3, QStringLiteral("2025-03-04T21:30:00Z"))})}
            << utc(QStringLiteral("2025-03-05T20:30:00Z")) << 14 << QStringLiteral("CR-0001[IE-1#1 3 AD 0d] 3 AD rate -");
        // 20:30 UTC is 23:30 on 03-04 locally and 21:30 UTC is 00:30 on 03-05, so the local day
        // changes and the count is 1. A UTC date difference would give 0.
        QTest::newRow("sent 23:30 local, now 00:30 local next day (same UTC day): one day")
            << WorkOrderList{order(1, QStringLiteral("AD"), {step(1, 1, 3, QStringLiteral("2025-03-04T20:30:00Z"))})}
            << utc(QStringLiteral("2025-03-04T21:30:00Z")) << 14 << QStringLiteral("CR-0001[IE-1#1 3 AD 1d] 3 AD rate -");
        // +05:00 makes this 19:30 UTC, which is 22:30 on 03-04 locally, so the count is 1. Reading
        // the text as local 00:30 on 03-05 would give 0.
        QTest::newRow("an offset in the text is honoured")
            << WorkOrderList{order(1, QStringLiteral("AD"), {step(1, 1, 3, QStringLiteral("2025-03-05T00:30:00+05:00"))})}
            << utc(QStringLiteral("2025-03-04T21:30:00Z")) << 14 << QStringLiteral("CR-0001[IE-1#1 3 AD 1d] 3 AD rate -");
        // With no offset, 23:59 on 03-04 is taken as Istanbul time, one local day before the 00:30
        // "now".
        QTest::newRow("a time without zone is local")
            << WorkOrderList{order(1, QStringLiteral("AD"), {step(1, 1, 3, QStringLiteral("2025-03-04 23:59:00"))})}
            << utc(QStringLiteral("2025-03-04T21:30:00Z")) << 14 << QStringLiteral("CR-0001[IE-1#1 3 AD 1d] 3 AD rate -");
        // A sent time after "now" is clamped to 0 days and never gives a negative count.
        QTest::newRow("sent in the future counts as today")
            << WorkOrderList{order(1, QStringLiteral("AD"), {step(1, 1, 3, QStringLiteral("2025-04-01T08:00:00Z"))})}
            << now << 14 << QStringLiteral("CR-0001[IE-1#1 3 AD 0d] 3 AD rate -");
        // "?" stands where the days would be. The unreadable step is placed after the dated one
        // although its order comes first, and its quantity still counts in the 7 AD total.
        QTest::newRow("an unreadable sent time has no days and goes last")
            << WorkOrderList{order(1, QStringLiteral("AD"), {step(1, 1, 3, QStringLiteral("dün"))}),
                             order(2, QStringLiteral("AD"), {step(1, 1, 4, QStringLiteral("2025-03-19T08:00:00Z"))})}
            << now << 14 << QStringLiteral("CR-0001[IE-2#1 4 AD 1d, IE-1#1 3 AD ?] 7 AD rate -");

        // Overdue: more than the configured days.
        QTest::newRow("14 days out is not late with 14, 15 is")
            << WorkOrderList{order(1, QStringLiteral("KG"), {step(1, 1, 1, QStringLiteral("2025-03-06T08:00:00Z"))}),
                             order(2, QStringLiteral("KG"), {step(1, 1, 2, QStringLiteral("2025-03-05T08:00:00Z"))})}
            << now << 14 << QStringLiteral("CR-0001[IE-2#1 2 KG 15d!, IE-1#1 1 KG 14d] 3 KG rate -");
        // Overdue means strictly more days than the threshold. In the row above, with 14, the
        // 03-06 step is 14 days and unmarked while the 03-05 step is 15 and marked. Here the
        // threshold is 1, so 03-18 to 03-20 is 2 days and gets "!".
        QTest::newRow("the threshold comes from the caller")
            << WorkOrderList{order(1, QStringLiteral("KG"), {step(1, 1, 1, QStringLiteral("2025-03-18T08:00:00Z"))})}
            << now << 1 << QStringLiteral("CR-0001[IE-1#1 1 KG 2d!] 1 KG rate -");

        // Units are never added together.
        QTest::newRow("mixed units give one total per unit")
            << WorkOrderList{order(1, QStringLiteral("KG"), {step(1, 1, 10.5, QStringLiteral("2025-03-10T08:00:00Z"))}),
                             order(2, QStringLiteral("ADET"), {step(1, 1, 40, QStringLiteral("2025-03-11T08:00:00Z"))}),
                             order(3, QStringLiteral(" KG "), {step(1, 1, 2, QStringLiteral("2025-03-12T08:00:00Z"))})}
            << now << 30 << QStringLiteral("CR-0001[IE-1#1 10.5 KG 10d, IE-2#1 40 ADET 9d, IE-3#1 2 KG 8d] 40 ADET+12.5 KG rate -");

        // Waste rate over every received step of the partner, whatever the order's status.
        QTest::newRow("waste rate: one unit is waste / sent")
            << WorkOrderList{order(1, QStringLiteral("KG"),
                                   {step(1, 1, 100, QStringLiteral("2025-01-01T08:00:00Z"), 95, QStringLiteral("2025-01-02T08:00:00Z"))},
                                   QStringLiteral("completed")),
                             order(2, QStringLiteral("KG"),
                                   {step(1, 1, 100, QStringLiteral("2025-01-01T08:00:00Z"), 85, QStringLiteral("2025-01-02T08:00:00Z")),
                                    step(2, 1, 20, QStringLiteral("2025-03-15T08:00:00Z"))})}
            << now << 14 << QStringLiteral("CR-0001[IE-2#2 20 KG 5d] 20 KG rate 0.100");
        // Within a unit, waste is summed over sent: KG gives 100/1000 = 0.100 over one step and AD
        // gives 0/20 = 0 over two steps. Units are then weighted by step count: (0.100×1 + 0×2)/3
        // = 0.033. In the row above, both orders are KG and 5 + 15 of 200 gives 0.100, with the
        // completed order included.
        QTest::newRow("waste rate: units weighted by their steps, never summed")
            << WorkOrderList{order(1, QStringLiteral("KG"),
                                   {step(1, 1, 1000, QStringLiteral("2025-01-01T08:00:00Z"), 900, QStringLiteral("2025-01-02T08:00:00Z"))}),
                             order(2, QStringLiteral("AD"),
                                   {step(1, 1, 10, QStringLiteral("2025-01-01T08:00:00Z"), 10, QStringLiteral("2025-01-02T08:00:00Z")),
                                    step(2, 1, 10, QStringLiteral("2025-01-03T08:00:00Z"), 10, QStringLiteral("2025-01-04T08:00:00Z")),
                                    step(3, 1, 1, QStringLiteral("2025-03-19T08:00:00Z"))})}
            << now << 14 << QStringLiteral("CR-0001[IE-2#3 1 AD 1d] 1 AD rate 0.033");
        // A received step with zero sent cannot give a rate, so the partner shows "-" instead of a
        // division by zero.
        QTest::newRow("waste rate with nothing sent is no rate")
            << WorkOrderList{order(1, QStringLiteral("KG"),
                                   {step(1, 1, 0, QStringLiteral("2025-01-01T08:00:00Z"), 0, QStringLiteral("2025-01-02T08:00:00Z")),
                                    step(2, 1, 5, QStringLiteral("2025-03-19T08:00:00Z"))})}
            << now << 14 << QStringLiteral("CR-0001[IE-1#2 5 KG 1d] 5 KG rate -");

        // Sort order: the partner with the oldest open step first; steps oldest first.
        QTest::newRow("partners by their oldest open step")
            << WorkOrderList{order(1, QStringLiteral("KG"), {step(1, 1, 1, QStringLiteral("2025-03-10T08:00:00Z"))}),
                             order(2, QStringLiteral("KG"), {step(1, 2, 2, QStringLiteral("2025-03-12T08:00:00Z"))}),
                             order(3, QStringLiteral("KG"), {step(1, 2, 3, QStringLiteral("2025-03-02T08:00:00Z"))}),
                             order(4, QStringLiteral("KG"), {step(1, 3, 4, QStringLiteral("2025-03-09T08:00:00Z"))})}
            << now << 14
            << QStringLiteral("CR-0002[IE-3#1 3 KG 18d!, IE-2#1 2 KG 8d] 5 KG rate - | CR-0003[IE-4#1 4 KG 11d] 4 KG rate - | "
                              "CR-0001[IE-1#1 1 KG 10d] 1 KG rate -");
    }

    // Besides the description, checks that stepCount and overdueCount agree with the per-partner
    // step lists. Code that changes one of them must keep the others in step.
    void openSteps()
    {
        QFETCH(WorkOrderList, orders);
        QFETCH(QDateTime, now);
        QFETCH(int, overdueDays);
        QFETCH(QString, expected);
        // The overdue threshold is passed through from the row, so the same orders can be judged
        // against different day limits.
        const fason::OpenFigures figures = fason::openFigures(orders, now, overdueDays);
        QCOMPARE(describe(figures), expected);
        int steps = 0;
        int overdue = 0;
        // Recounts steps and "!" marks from the partners so the two totals are checked against
        // what is listed.
        for (const auto &p : figures.partners) {
            steps += int(p.steps.size());
            for (const auto &s : p.steps)
                overdue += s.overdue ? 1 : 0;
        }
        QCOMPARE(figures.stepCount, steps);
        QCOMPARE(figures.overdueCount, overdue);
    }

    // Checks the fields the screen reads from a single open step, beyond what the description
    // string shows.
    void openStepCarriesWhatTheScreenShows()
    {
        WorkOrderStepModel sent = step(2, 7, 12.5, QStringLiteral("2025-03-04T21:30:00Z"), std::nullopt, {},
                                       QStringLiteral("  Fırın boya \nikinci satır"));
        // The partner is taken from toCariId, so the open step lands under partner 7.
        sent.toCariId = 7;
        const WorkOrderList orders{order(42, QStringLiteral("KG"),
                                         {step(1, 3, 13, QStringLiteral("2025-03-01T08:00:00Z"), 12.5, QStringLiteral("2025-03-02T08:00:00Z")),
                                          sent})};
        const auto figures = fason::openFigures(orders, utc(QStringLiteral("2025-03-06T09:00:00Z")), 14);
        QCOMPARE(figures.partners.size(), 1);
        const fason::OpenStep &s = figures.partners.first().steps.first();
        QCOMPARE(figures.partners.first().partner.id, std::optional<qint64>(7));
        QCOMPARE(figures.partners.first().partner.text(), QStringLiteral("CR-0007 - Atölye 7"));
        QCOMPARE(s.orderId, std::optional<qint64>(42));
        QCOMPARE(s.stepId, std::optional<qint64>(7002));
        QCOMPARE(s.stockCode, QStringLiteral("STK-42"));
        QCOMPARE(s.stockName, QStringLiteral("Profil 42"));
        QCOMPARE(s.process, QStringLiteral("Fırın boya"));
        // Shows the local sent date: 21:30 UTC on 03-04.
        QCOMPARE(s.sentDate, std::optional<QDate>(QDate(2025, 3, 5))); // 00:30 in Istanbul
        QCOMPARE(s.daysOut, std::optional<int>(1));
    }

    // With toCariId cleared, steps still form separate partner groups following the step data, and
    // those partners carry no id.
    void partnersWithoutId()
    {
        WorkOrderStepModel a = step(1, 1, 1, QStringLiteral("2025-03-10T08:00:00Z"));
        a.toCariId.reset();
        WorkOrderStepModel b = step(1, 1, 2, QStringLiteral("2025-03-11T08:00:00Z"));
        b.toCariId.reset();
        WorkOrderStepModel c = step(1, 2, 3, QStringLiteral("2025-03-12T08:00:00Z"));
        c.toCariId.reset();
        const WorkOrderList orders{order(1, QStringLiteral("KG"), {a}), order(2, QStringLiteral("KG"), {b}),
                                   order(3, QStringLiteral("KG"), {c})};
        const auto figures = fason::openFigures(orders, utc(QStringLiteral("2025-03-20T09:00:00Z")), 14);
        // Steps 1 and 2 fall under one group with a 3 KG total. Step 3 stands alone and sorts
        // after them because its step is newer.
        QCOMPARE(describe(figures), QStringLiteral("CR-0001[IE-1#1 1 KG 10d, IE-2#1 2 KG 9d] 3 KG rate - | CR-0002[IE-3#1 3 KG 8d] 3 KG rate -"));
        QVERIFY(!figures.partners.first().partner.id);
    }

    // Each row gives orders, the first and last local day (both included), the expected waste rows
    // joined by "; ", and the expected partner rates.
    void waste_data()
    {
        QTest::addColumn<WorkOrderList>("orders");
        QTest::addColumn<QDate>("first");
        QTest::addColumn<QDate>("last");
        QTest::addColumn<QString>("rows");
        QTest::addColumn<QString>("partners");

        const QDate march1(2025, 3, 1);
        const QDate march31(2025, 3, 31);
        const QString sentAt = QStringLiteral("2025-02-20T08:00:00Z");
        // Both notes start with "Boya", so they form one process row: 190 sent, 171 received, 19
        // waste, and 19/190 = 0.100.
        QTest::newRow("one partner, one process")
            << WorkOrderList{order(1, QStringLiteral("KG"),
                                   {step(1, 1, 100, sentAt, 90, QStringLiteral("2025-03-05T08:00:00Z"), QStringLiteral("Boya")),
                                    step(2, 1, 90, sentAt, 81, QStringLiteral("2025-03-06T08:00:00Z"), QStringLiteral("Boya\n9 kg çizik"))})}
            << march1 << march31 << QStringLiteral("CR-0001/Boya/KG 2 steps 190 sent 171 received 19 waste 0.100")
            << QStringLiteral("CR-0001 0.100");
        // 20:59:59 UTC on 02-28 is 23:59:59 local, the day before the range. 21:00 UTC on 03-31 is
        // already 00:00 on 04-01 locally. The third step has no receipt. None of them counts, so
        // both outputs are empty.
        QTest::newRow("open steps and steps received outside the days do not count")
            << WorkOrderList{order(1, QStringLiteral("KG"),
                                   {step(1, 1, 100, sentAt, 90, QStringLiteral("2025-02-28T20:59:59Z"), QStringLiteral("Boya")),
                                    step(2, 1, 90, sentAt, 80, QStringLiteral("2025-03-31T21:00:00Z"), QStringLiteral("Boya")),
                                    step(3, 1, 80, sentAt, std::nullopt, {}, QStringLiteral("Boya"))})}
            << march1 << march31 << QString() << QString();
        // 21:00 UTC on 02-28 is local midnight on 03-01 and 20:59:59 UTC on 03-31 is the last
        // second of 03-31, so both count: 200 sent, 30 waste, 0.150.
        QTest::newRow("the range's edges are local midnights and both days are included")
            << WorkOrderList{order(1, QStringLiteral("KG"),
                                   {step(1, 1, 100, sentAt, 90, QStringLiteral("2025-02-28T21:00:00Z"), QStringLiteral("Boya")),
                                    step(2, 1, 100, sentAt, 80, QStringLiteral("2025-03-31T20:59:59Z"), QStringLiteral("Boya"))})}
            << march1 << march31 << QStringLiteral("CR-0001/Boya/KG 2 steps 200 sent 170 received 30 waste 0.150")
            << QStringLiteral("CR-0001 0.150");
        // Only the 03-06 receipt falls inside the range: 10 sent, 2 waste, 0.200. The 03-05
        // receipt (13:00 local) is left out.
        QTest::newRow("a one-day range")
            << WorkOrderList{order(1, QStringLiteral("KG"),
                                   {step(1, 1, 10, sentAt, 9, QStringLiteral("2025-03-05T10:00:00Z"), QStringLiteral("Boya")),
                                    step(2, 1, 10, sentAt, 8, QStringLiteral("2025-03-06T10:00:00Z"), QStringLiteral("Boya"))})}
            << QDate(2025, 3, 6) << QDate(2025, 3, 6) << QStringLiteral("CR-0001/Boya/KG 1 steps 10 sent 8 received 2 waste 0.200")
            << QStringLiteral("CR-0001 0.200");
        // When first comes after last, the result is empty; the bounds are not swapped.
        QTest::newRow("a reversed range is empty")
            << WorkOrderList{order(1, QStringLiteral("KG"),
                                   {step(1, 1, 10, sentAt, 9, QStringLiteral("2025-03-05T10:00:00Z"), QStringLiteral("Boya"))})}
            << march31 << march1 << QString() << QString();
        QTest::newRow("processes: trimmed, case-insensitive in Turkish, first spelling kept")
            << WorkOrderList{order(1, QStringLiteral("KG"),
                                   {step(1, 1, 10, sentAt, 9, QStringLiteral("2025-03-05T10:00:00Z"), QStringLiteral("  Işıl kumlama ")),
                                    step(2, 1, 10, sentAt, 9, QStringLiteral("2025-03-06T10:00:00Z"), QStringLiteral("IŞIL KUMLAMA")),
                                    step(3, 1, 10, sentAt, 9, QStringLiteral("2025-03-07T10:00:00Z"), QStringLiteral("işil kumlama")),
                                    step(4, 1, 10, sentAt, 8, QStringLiteral("2025-03-08T10:00:00Z"), QStringLiteral("İŞİL KUMLAMA"))})}
            << march1 << march31
            << QStringLiteral("CR-0001/Işıl kumlama/KG 2 steps 20 sent 18 received 2 waste 0.100; "
                              "CR-0001/işil kumlama/KG 2 steps 20 sent 17 received 3 waste 0.150")
            << QStringLiteral("CR-0001 0.125");
        // Blank and missing notes share one process shown as "Belirtilmemiş".
        QTest::newRow("no description is its own process")
            << WorkOrderList{order(1, QStringLiteral("KG"),
                                   {step(1, 1, 10, sentAt, 9, QStringLiteral("2025-03-05T10:00:00Z"), QStringLiteral("  ")),
                                    step(2, 1, 10, sentAt, 9, QStringLiteral("2025-03-06T10:00:00Z"))})}
            << march1 << march31 << QStringLiteral("CR-0001/Belirtilmemiş/KG 2 steps 20 sent 18 received 2 waste 0.100")
            << QStringLiteral("CR-0001 0.100");
        // ADET gives 0/50 and KG gives 20/100 = 0.200, one step each. The partner rate is the
        // step-weighted mean (0 + 0.200)/2 = 0.100, not 20/150.
        QTest::newRow("mixed units stay on their own rows")
            << WorkOrderList{order(1, QStringLiteral("KG"),
                                   {step(1, 1, 100, sentAt, 80, QStringLiteral("2025-03-05T10:00:00Z"), QStringLiteral("Boya"))}),
                             order(2, QStringLiteral("ADET"),
                                   {step(1, 1, 50, sentAt, 50, QStringLiteral("2025-03-05T10:00:00Z"), QStringLiteral("Boya"))})}
            << march1 << march31
            << QStringLiteral("CR-0001/Boya/ADET 1 steps 50 sent 50 received 0 waste 0.000; "
                              "CR-0001/Boya/KG 1 steps 100 sent 80 received 20 waste 0.200")
            << QStringLiteral("CR-0001 0.100");
        // With zero sent, the row still appears and shows "-", and so does the partner.
        QTest::newRow("zero sent has no rate")
            << WorkOrderList{order(1, QStringLiteral("KG"),
                                   {step(1, 1, 0, sentAt, 0, QStringLiteral("2025-03-05T10:00:00Z"), QStringLiteral("Boya"))})}
            << march1 << march31 << QStringLiteral("CR-0001/Boya/KG 1 steps 0 sent 0 received 0 waste -")
            << QStringLiteral("CR-0001 -");
        // Rows sort by partner, and partner bars sort by rate with no rate last. Orders that are
        // completed or cancelled still add their received steps here.
        QTest::newRow("partners: rows by name, bars by rate, completed and cancelled orders count")
            << WorkOrderList{order(1, QStringLiteral("KG"),
                                   {step(1, 2, 10, sentAt, 9, QStringLiteral("2025-03-05T10:00:00Z"), QStringLiteral("Kaynak"))},
                                   QStringLiteral("completed")),
                             order(2, QStringLiteral("KG"),
                                   {step(1, 1, 10, sentAt, 7, QStringLiteral("2025-03-05T10:00:00Z"), QStringLiteral("Boya"))},
                                   QStringLiteral("cancelled")),
                             order(3, QStringLiteral("KG"),
                                   {step(1, 3, 0, sentAt, 0, QStringLiteral("2025-03-05T10:00:00Z"), QStringLiteral("Eloksal"))})}
            << march1 << march31
            << QStringLiteral("CR-0001/Boya/KG 1 steps 10 sent 7 received 3 waste 0.300; "
                              "CR-0002/Kaynak/KG 1 steps 10 sent 9 received 1 waste 0.100; "
                              "CR-0003/Eloksal/KG 1 steps 0 sent 0 received 0 waste -")
            << QStringLiteral("CR-0001 0.300, CR-0002 0.100, CR-0003 -");
    }

    // Runs wasteFigures for the row's range and checks both the row table and the per-partner
    // rates.
    void waste()
    {
        QFETCH(WorkOrderList, orders);
        QFETCH(QDate, first);
        QFETCH(QDate, last);
        QFETCH(QString, rows);
        QFETCH(QString, partners);
        const fason::WasteFigures figures = fason::wasteFigures(orders, first, last);
        QCOMPARE(describeRows(figures), rows);
        QCOMPARE(describePartners(figures), partners);
    }

    void wastePerPartnerKeepsUnitsApart()
    {
        const QString sentAt = QStringLiteral("2025-02-20T08:00:00Z");
        const WorkOrderList orders{
            order(1, QStringLiteral("KG"), {step(1, 1, 100, sentAt, 80, QStringLiteral("2025-03-05T10:00:00Z"), QStringLiteral("Boya"))}),
            order(2, QStringLiteral("ADET"), {step(1, 1, 50, sentAt, 49, QStringLiteral("2025-03-05T10:00:00Z"), QStringLiteral("Boya"))}),
            order(3, QStringLiteral("ADET"), {step(1, 1, 50, sentAt, 47, QStringLiteral("2025-03-06T10:00:00Z"), QStringLiteral("Kesim"))})};
        // All three receipts fall in March and go to partner 1, so a single partner carries both
        // units.
        const auto figures = fason::wasteFigures(orders, QDate(2025, 3, 1), QDate(2025, 3, 31));
        QCOMPARE(figures.partners.size(), 1);
        const fason::PartnerWaste &p = figures.partners.first();
        // Sent and waste stay as per-unit amounts and are never added across units.
        QCOMPARE(unitsText(p.sent), QStringLiteral("100 ADET+100 KG"));
        QCOMPARE(unitsText(p.waste), QStringLiteral("4 ADET+20 KG"));
        QCOMPARE(p.steps, 3);
        // ADET: 4/100 over two steps, KG: 20/100 over one step.
        QCOMPARE(rateText(p.rate), QStringLiteral("0.093"));
        // The overall figures repeat the same weighting across all partners. With one partner they
        // must equal its values.
        QCOMPARE(figures.steps, 3);
        QCOMPARE(rateText(figures.rate), QStringLiteral("0.093"));
    }

    // allFigures must give, in one call, the same open and waste figures as openFigures and
    // wasteFigures called separately.
    void onePassGivesWhatTwoPassesGive()
    {
        // An open step spelled "BOYA" comes first; the waste table still shows the received step's spelling.
        const QString sentAt = QStringLiteral("2025-03-02T08:00:00Z");
        const WorkOrderList orders{
            order(1, QStringLiteral("KG"), {step(1, 2, 10, sentAt, std::nullopt, {}, QStringLiteral("BOYA"))}),
            order(2, QStringLiteral("KG"),
                  {step(1, 2, 10, sentAt, 9, QStringLiteral("2025-03-05T10:00:00Z"), QStringLiteral("Boya")),
                   step(2, 1, 9, QStringLiteral("2025-03-06T10:00:00Z"))}),
            order(3, QStringLiteral("AD"), {step(1, 1, 5, sentAt, 4, QStringLiteral("2025-02-05T10:00:00Z"), QStringLiteral("Kesim"))},
                  QStringLiteral("cancelled"))};
        // At this instant, the "BOYA" step sent 03-02 is 18 days out and overdue. Order 2's second
        // step, sent 03-06, is 14 days out and not overdue.
        const QDateTime now = utc(QStringLiteral("2025-03-20T09:00:00Z"));
        const auto both = fason::allFigures(orders, now, 14, QDate(2025, 3, 1), QDate(2025, 3, 31));
        QCOMPARE(describe(both.open), describe(fason::openFigures(orders, now, 14)));
        QCOMPARE(describeRows(both.waste), describeRows(fason::wasteFigures(orders, QDate(2025, 3, 1), QDate(2025, 3, 31))));
        // Only order 2's first receipt lies in March. The cancelled order's receipt on 02-05 is
        // outside the range.
        QCOMPARE(describeRows(both.waste), QStringLiteral("CR-0002/Boya/KG 1 steps 10 sent 9 received 1 waste 0.100"));
        // Partner 1's open rate 0.200 comes from the cancelled order's 1/5 received in February.
        // The open-side rate takes received steps regardless of date range and order status.
        QCOMPARE(describe(both.open), QStringLiteral("CR-0002[IE-1#1 10 KG 18d!] 10 KG rate 0.100 | CR-0001[IE-2#2 9 KG 14d] 9 KG rate 0.200"));
        QCOMPARE(both.open.partners.first().steps.first().process, QStringLiteral("BOYA"));
    }

    // matching filters waste figures by text and recomputes the partner rates and step counts from
    // the rows that remain.
    void matchingSumsAgain()
    {
        const QString sentAt = QStringLiteral("2025-03-02T08:00:00Z");
        const WorkOrderList orders{order(1, QStringLiteral("KG"),
                                         {step(1, 1, 100, sentAt, 90, QStringLiteral("2025-03-05T10:00:00Z"), QStringLiteral("Boya")),
                                          step(2, 1, 90, sentAt, 45, QStringLiteral("2025-03-06T10:00:00Z"), QStringLiteral("Kumlama")),
                                          step(3, 2, 45, sentAt, 45, QStringLiteral("2025-03-07T10:00:00Z"), QStringLiteral("Boya"))})};
        const auto all = fason::wasteFigures(orders, QDate(2025, 3, 1), QDate(2025, 3, 31));
        // Partner 1 sums within KG: (10 + 45)/(100 + 90) = 55/190 = 0.289.
        QCOMPARE(describePartners(all), QStringLiteral("CR-0001 0.289, CR-0002 0.000"));
        // The query is trimmed and compared without case, so "  BOYA " keeps only the Boya rows.
        // Partner 1 drops to 10/100 = 0.100.
        const auto boya = fason::matching(all, QStringLiteral("  BOYA "));
        QCOMPARE(describeRows(boya), QStringLiteral("CR-0001/Boya/KG 1 steps 100 sent 90 received 10 waste 0.100; "
                                                    "CR-0002/Boya/KG 1 steps 45 sent 45 received 0 waste 0.000"));
        QCOMPARE(describePartners(boya), QStringLiteral("CR-0001 0.100, CR-0002 0.000"));
        QCOMPARE(boya.steps, 2);
        // The query also matches the partner's text, which keeps partner 2 with all its rows.
        QCOMPARE(describePartners(fason::matching(all, QStringLiteral("atölye 2"))), QStringLiteral("CR-0002 0.000"));
        // An empty query keeps every row.
        QCOMPARE(fason::matching(all, QString()).rows.size(), all.rows.size());
    }

    // Each row gives the input text and the expected milliseconds since the epoch, or -1 for text
    // that must not parse.
    void parseIso_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<qint64>("expected"); // -1: unreadable
        // base is 14:05 UTC on 2025-03-05. Every readable form below describes that instant or a
        // fixed offset from it.
        const qint64 base = QDateTime(QDate(2025, 3, 5), QTime(14, 5), Qt::UTC).toMSecsSinceEpoch();
        QTest::newRow("Z") << QStringLiteral("2025-03-05T14:05:00Z") << base;
        // Digits past milliseconds are dropped: .123456 adds 123 ms.
        QTest::newRow("fraction of six digits") << QStringLiteral("2025-03-05T14:05:00.123456Z") << base + 123;
        // A single digit is tenths: .5 adds 500 ms.
        QTest::newRow("fraction of one digit") << QStringLiteral("2025-03-05T14:05:00.5Z") << base + 500;
        // Surrounding blanks are trimmed and a space may stand for "T". 17:05 at +03:00 is 14:05
        // UTC.
        QTest::newRow("space and offset") << QStringLiteral(" 2025-03-05 17:05:00+03:00 ") << base;
        QTest::newRow("offset without colon") << QStringLiteral("2025-03-05T12:05:00-0200") << base;
        QTest::newRow("no seconds") << QStringLiteral("2025-03-05T14:05Z") << base;
        // No zone means Istanbul local time: 17:05 there is 14:05 UTC.
        QTest::newRow("local") << QStringLiteral("2025-03-05T17:05:00") << base;
        // Local midnight is 21:00 UTC the day before, which is 14 h 05 m plus the 3 h offset, 1025
        // minutes, before base.
        QTest::newRow("date only, local midnight") << QStringLiteral("2025-03-05") << base - (14 * 60 + 5 + 180) * 60000LL;
        // Negative results are valid: one hour before the epoch is -3600000.
        QTest::newRow("before 1970") << QStringLiteral("1969-12-31T23:00:00Z") << -3600000LL;
        QTest::newRow("month 13") << QStringLiteral("2025-13-05T14:05:00Z") << -1LL;
        QTest::newRow("February 30") << QStringLiteral("2025-02-30T14:05:00Z") << -1LL;
        QTest::newRow("hour 24") << QStringLiteral("2025-03-05T24:00:00Z") << -1LL;
        QTest::newRow("trailing text") << QStringLiteral("2025-03-05T14:05:00Zx") << -1LL;
        QTest::newRow("empty") << QString() << -1LL;
        QTest::newRow("words") << QStringLiteral("dün akşam") << -1LL;
    }

    void parseIso()
    {
        QFETCH(QString, text);
        QFETCH(qint64, expected);
        const std::optional<qint64> parsed = fason::parseIsoMs(text);
        // -1 is only a marker in the data. If parsing succeeds anyway, the message shows the value
        // it returned.
        if (expected == -1)
            QVERIFY2(!parsed, qPrintable(QString::number(parsed.value_or(0))));
        else
            QCOMPARE(parsed, std::optional<qint64>(expected));
    }

    // Rows give two process texts and whether processKey must map them to the same key.
    void processKey_data()
    {
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::addColumn<bool>("same");
        QTest::newRow("I and ı") << QStringLiteral("KIRMIZI") << QStringLiteral("kırmızı") << true;
        QTest::newRow("İ and i") << QStringLiteral("İŞLEME") << QStringLiteral("işleme") << true;
        QTest::newRow("I is not i") << QStringLiteral("KIRMIZI") << QStringLiteral("kirmizi") << false;
        QTest::newRow("blanks around") << QStringLiteral("  Boya ") << QStringLiteral("boya") << true;
        QTest::newRow("different words") << QStringLiteral("Boya") << QStringLiteral("Kaynak") << false;
    }

    void processKey()
    {
        QFETCH(QString, a);
        QFETCH(QString, b);
        QFETCH(bool, same);
        QCOMPARE(fason::processKey(a) == fason::processKey(b), same);
    }
};

LIDORA_TEST_GUILESS_MAIN(TestFasonFigures)
#include "tst_fason_figures.moc"
