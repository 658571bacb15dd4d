// The one reader of the server's time stamps: every form the back-end may send, as a table, and the
// texts that are not time stamps.

#include "core/utils/iso_time.h"
#include "test_main.h"

#include <QTest>

#include <cstdlib>
#include <ctime>

using namespace lidora;

class TestIsoTime : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // tzset makes the C runtime read the new TZ value at once; this slot runs before any row of
    // reads, so every local time that parseIsoTime produces already uses the Istanbul zone.
    void initTestCase()
    {
        // Istanbul: UTC+3 all year, so the expected local times below hold on every machine.
        qputenv("TZ", "Europe/Istanbul");
        tzset();
    }
    void reads_data();
    void reads();
};

void TestIsoTime::reads_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("local"); // "yyyy-MM-dd HH:mm:ss.zzz" in local time, empty: nothing read

    QTest::newRow("date") << "2025-03-05" << "2025-03-05 00:00:00.000";
    // A bare date followed by Z is midnight UTC, so with the zone three hours ahead it reads as
    // 03:00 local on the same day.
    QTest::newRow("date, Z") << "2025-03-05Z" << "2025-03-05 03:00:00.000";
    QTest::newRow("T, Z") << "2025-03-05T06:07:00Z" << "2025-03-05 09:07:00.000";
    QTest::newRow("lower t and z") << "2025-03-05t06:07:00z" << "2025-03-05 09:07:00.000";
    // Without a zone the clock time is taken as local and left unchanged.
    QTest::newRow("space, no zone: local") << "2025-03-05 06:07:08" << "2025-03-05 06:07:08.000";
    QTest::newRow("hours and minutes") << "2025-03-05T06:07" << "2025-03-05 06:07:00.000";
    QTest::newRow("hours only") << "2025-03-05T06" << "2025-03-05 06:00:00.000";
    QTest::newRow("basic form") << "2025-03-05T060708Z" << "2025-03-05 09:07:08.000";
    QTest::newRow("milliseconds") << "2025-03-05T06:07:08.123Z" << "2025-03-05 09:07:08.123";
    QTest::newRow("one fraction digit") << "2025-03-05T06:07:08.5Z" << "2025-03-05 09:07:08.500";
    // Up to nine fraction digits are accepted but only milliseconds are kept; ten digits are
    // refused further down.
    QTest::newRow("nine fraction digits") << "2025-03-05T06:07:08.123456789Z" << "2025-03-05 09:07:08.123";
    QTest::newRow("comma fraction") << "2025-03-05T06:07:08,25" << "2025-03-05 06:07:08.250";
    QTest::newRow("offset +03:00") << "2025-03-05T09:07:00+03:00" << "2025-03-05 09:07:00.000";
    // 06:07 at two and a half hours behind UTC is 08:37 UTC, which is 11:37 in Istanbul.
    QTest::newRow("offset -0230") << "2025-03-05T06:07:00-0230" << "2025-03-05 11:37:00.000";
    QTest::newRow("offset +01") << "2025-03-05T06:07:00+01" << "2025-03-05 08:07:00.000";
    QTest::newRow("space before zone") << "2025-03-05 06:07:00 Z" << "2025-03-05 09:07:00.000";
    QTest::newRow("blanks around") << "  2025-03-05T06:07:00Z \n" << "2025-03-05 09:07:00.000";
    // 22:30 UTC plus three hours passes midnight, so the local date moves into the next year.
    QTest::newRow("day changes with the zone") << "2025-12-31T22:30:00Z" << "2026-01-01 01:30:00.000";
    QTest::newRow("leap day") << "2024-02-29" << "2024-02-29 00:00:00.000";

    // From here on an empty expected time means parseIsoTime must return no value at all.
    QTest::newRow("empty") << "" << "";
    QTest::newRow("blank") << "   " << "";
    QTest::newRow("words") << "dün" << "";
    QTest::newRow("no leap day") << "2025-02-29" << "";
    QTest::newRow("month 13") << "2025-13-01" << "";
    QTest::newRow("hour 24") << "2025-03-05T24:00" << "";
    QTest::newRow("minute 60") << "2025-03-05T06:60" << "";
    QTest::newRow("short year") << "25-03-05" << "";
    QTest::newRow("one-digit day") << "2025-03-5" << "";
    QTest::newRow("slashes") << "2025/03/05" << "";
    QTest::newRow("ten fraction digits") << "2025-03-05T06:07:08.1234567890" << "";
    QTest::newRow("offset hour 24") << "2025-03-05T06:07:00+24:00" << "";
    QTest::newRow("text after") << "2025-03-05T06:07:00Z yarın" << "";
    QTest::newRow("dangling T") << "2025-03-05T" << "";
}

void TestIsoTime::reads()
{
    QFETCH(QString, text);
    QFETCH(QString, local);
    const std::optional<QDateTime> moment = parseIsoTime(text);
    if (local.isEmpty()) {
        // When a text that should fail is read anyway, the message shows what was read.
        QVERIFY2(!moment, qPrintable(moment ? moment->toString(Qt::ISODateWithMs) : QString()));
        return;
    }
    QVERIFY(moment);
    // The result must be held in local time, so the formatted text below is the local clock and
    // not UTC or a fixed offset.
    QCOMPARE(moment->timeSpec(), Qt::LocalTime);
    QCOMPARE(moment->toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")), local);
}

LIDORA_TEST_GUILESS_MAIN(TestIsoTime)
#include "tst_iso_time.moc"
