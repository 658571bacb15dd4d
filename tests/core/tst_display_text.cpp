// The program's Turkish number, date and status texts.
#include "core/utils/display_text.h"
#include "test_main.h"

#include <QTest>

#include <cmath>

using namespace lidora;

class TestDisplayText : public QObject
{
    Q_OBJECT

private slots:
    // TZ is set before any row runs so the date rows give the same results on every machine; the
    // UTC and offset rows depend on Istanbul being three hours ahead of UTC.
    void initTestCase() { qputenv("TZ", "Europe/Istanbul"); }
    void number_data();
    void number();
    void count_data();
    void count();
    void percent_data();
    void percent();
    void isoDate_data();
    void isoDate();
    void accountText_data();
    void accountText();
    void statusTexts();
};

void TestDisplayText::number_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("text");
    // Numbers use a dot for thousands and a comma for decimals, with at most two decimals;
    // trailing zeros are dropped, and the comma goes with them when nothing is left after it.
    QTest::newRow("integer") << 3.0 << QStringLiteral("3");
    QTest::newRow("zero") << 0.0 << QStringLiteral("0");
    QTest::newRow("grouping and comma") << 1234.5 << QStringLiteral("1.234,5");
    QTest::newRow("millions") << 1234567.891 << QStringLiteral("1.234.567,89");
    QTest::newRow("two decimals") << 12.25 << QStringLiteral("12,25");
    // 0.125 is exact in binary and still rounds up to 0,13, so a half rounds away from zero here.
    QTest::newRow("rounded up") << 0.125 << QStringLiteral("0,13");
    QTest::newRow("trailing zero dropped") << 10.10 << QStringLiteral("10,1");
    // 9.999 rounds to 10.00; with the zeros dropped no comma is left.
    QTest::newRow("rounds to integer") << 9.999 << QStringLiteral("10");
    QTest::newRow("negative") << -1500.75 << QStringLiteral("-1.500,75");
    // -0.001 rounds to zero and is shown without a minus sign.
    QTest::newRow("tiny negative is zero") << -0.001 << QStringLiteral("0");
    QTest::newRow("thousand") << 1000.0 << QStringLiteral("1.000");
}

void TestDisplayText::number()
{
    QFETCH(double, value);
    QFETCH(QString, text);
    QCOMPARE(DisplayText::number(value), text);
}

void TestDisplayText::count_data()
{
    QTest::addColumn<qint64>("records");
    QTest::addColumn<QString>("text");
    QTest::newRow("none") << qint64(0) << "0";
    QTest::newRow("three digits") << qint64(999) << "999";
    QTest::newRow("thousands") << qint64(1234) << "1.234";
    QTest::newRow("millions") << qint64(1234567) << "1.234.567";
}

// Record counts on the reports screen and in the reports use the Turkish thousands separator.
void TestDisplayText::count()
{
    QFETCH(qint64, records);
    QFETCH(QString, text);
    QCOMPARE(DisplayText::count(records), text);
}

void TestDisplayText::percent_data()
{
    QTest::addColumn<double>("ratio");
    QTest::addColumn<QString>("text");
    // The ratio is scaled by 100 and written with a leading percent sign, with at most one
    // decimal: 0.125 gives 12,5.
    QTest::newRow("one decimal") << 0.125 << QStringLiteral("%12,5");
    QTest::newRow("whole") << 0.1 << QStringLiteral("%10");
    QTest::newRow("zero") << 0.0 << QStringLiteral("%0");
    QTest::newRow("rounded to one decimal") << 1.0 / 3.0 << QStringLiteral("%33,3");
    // 12.5 gives 1250, so the thousands dot also appears in percents.
    QTest::newRow("more than everything") << 12.5 << QStringLiteral("%1.250");
    // A ratio that is not a number is shown as a dash.
    QTest::newRow("not a number") << std::nan("") << QStringLiteral("-");
}

void TestDisplayText::percent()
{
    QFETCH(double, ratio);
    QFETCH(QString, text);
    QCOMPARE(DisplayText::percent(ratio), text);
}

void TestDisplayText::isoDate_data()
{
    QTest::addColumn<QString>("iso");
    QTest::addColumn<QString>("date");
    QTest::newRow("local time") << QStringLiteral("2025-03-05T23:59:59") << QStringLiteral("05.03.2025");
    QTest::newRow("space separator") << QStringLiteral("2025-03-05 10:00:00") << QStringLiteral("05.03.2025");
    QTest::newRow("date only") << QStringLiteral("2025-03-05") << QStringLiteral("05.03.2025");
    // 22:30 UTC is 01:30 in Istanbul at three hours ahead, so the shown day moves forward by one.
    QTest::newRow("UTC late evening is next day in Istanbul") << QStringLiteral("2025-03-05T22:30:00Z") << QStringLiteral("06.03.2025");
    // 01:00 at +05:00 is 20:00 UTC on the day before, 23:00 in Istanbul, so the shown day moves
    // back by one.
    QTest::newRow("fraction and offset") << QStringLiteral("2025-03-05T01:00:00.123456+05:00") << QStringLiteral("04.03.2025");
    QTest::newRow("empty") << QString() << QStringLiteral("-");
    QTest::newRow("garbage") << QStringLiteral("dün") << QStringLiteral("-");
    // A day past the end of the month gives a dash instead of rolling over into the next month.
    QTest::newRow("impossible day") << QStringLiteral("2025-02-30T10:00:00") << QStringLiteral("-");
}

void TestDisplayText::isoDate()
{
    QFETCH(QString, iso);
    QFETCH(QString, date);
    QCOMPARE(DisplayText::isoDate(iso), date);
}

void TestDisplayText::accountText_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("text");
    // Code and name are trimmed and joined with a spaced dash; a blank part is left out together
    // with the dash, and a dash alone stands for neither.
    QTest::newRow("both") << QStringLiteral(" CR-0001 ") << QStringLiteral(" Demir Kaynak ") << QStringLiteral("CR-0001 - Demir Kaynak");
    QTest::newRow("code only") << QStringLiteral("CR-0001") << QStringLiteral("  ") << QStringLiteral("CR-0001");
    QTest::newRow("name only") << QString() << QStringLiteral("Ali Usta") << QStringLiteral("Ali Usta");
    QTest::newRow("neither") << QStringLiteral(" ") << QString() << QStringLiteral("-");
}

void TestDisplayText::accountText()
{
    QFETCH(QString, code);
    QFETCH(QString, name);
    QFETCH(QString, text);
    QCOMPARE(DisplayText::accountText(code, name), text);
}

void TestDisplayText::statusTexts()
{
    QCOMPARE(DisplayText::stepStatusText(QStringLiteral("pending")), QStringLiteral("Bekliyor"));
    // An unknown status comes back unchanged instead of blank.
    QCOMPARE(DisplayText::stepStatusText(QStringLiteral("weird")), QStringLiteral("weird"));
    QCOMPARE(DisplayText::workOrderStatusText(QStringLiteral("all")), QStringLiteral("Tümü"));
    QCOMPARE(DisplayText::workOrderStatusText(QStringLiteral("cancelled")), QStringLiteral("İptal"));
    // The date and time are appended to the prefix as year-month-day_hour-minute, each part padded
    // with zeros.
    QCOMPARE(DisplayText::fileName(QStringLiteral("stok_raporu_"), QDateTime(QDate(2025, 3, 7), QTime(9, 5))),
             QStringLiteral("stok_raporu_2025-03-07_09-05"));
}

LIDORA_TEST_MAIN(TestDisplayText)
#include "tst_display_text.moc"
