// Filtering, ordering and the filter summaries of the reports screen.
#include "features/raporlar/domain/report_filters.h"
#include "report_fixtures.h"
#include "test_main.h"

#include <QTest>

using namespace lidora;

// Registering these types lets QTest data columns carry optional ranges and the three filter
// structs.
Q_DECLARE_METATYPE(std::optional<lidora::DateRange>)
Q_DECLARE_METATYPE(lidora::CariReportFilter)
Q_DECLARE_METATYPE(lidora::WorkOrderReportFilter)
Q_DECLARE_METATYPE(lidora::StockReportFilter)

namespace {

// Both ends are the same date; the date-range rows expect such a range to keep the whole day, up
// to 23:59:59.999, and to drop the next midnight.
std::optional<DateRange> day(int y, int m, int d)
{
    return DateRange{QDate(y, m, d), QDate(y, m, d)};
}

// Reduces a result to its codes, so a single QCOMPARE checks both membership and order and prints
// a readable list on failure.
QStringList codes(const QList<CariModel> &list)
{
    QStringList out;
    for (const CariModel &c : list)
        out << c.cariCode;
    return out;
}

// Same as the account overload, for work orders; an order without an id still has the code it was
// built with.
QStringList codes(const QList<WorkOrderModel> &list)
{
    QStringList out;
    for (const WorkOrderModel &o : list)
        out << o.code;
    return out;
}

} // namespace

class TestReportFilters : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // Fixing the zone makes "Z" stamps read the same on every machine: Istanbul is UTC+3 in
        // March, so 21:30Z falls on the next local day. tzset applies the new TZ to the C library
        // at once.
        qputenv("TZ", "Europe/Istanbul");
        tzset();
    }
    void dateRange_data();
    void dateRange();
    void caris_data();
    void caris();
    void workOrders_data();
    void workOrders();
    void stocks_data();
    void stocks();
    void summaries();
};

// The rows check that the range's end is exclusive at the next midnight. Without a range every
// stamp is kept, even an empty or unreadable one; with a range, an empty stamp or one not in ISO
// form is dropped.
void TestReportFilters::dateRange_data()
{
    QTest::addColumn<QString>("createdAt");
    QTest::addColumn<std::optional<DateRange>>("range");
    QTest::addColumn<bool>("kept");
    const auto march5 = day(2025, 3, 5);
    QTest::newRow("no range keeps everything") << QStringLiteral("rubbish") << std::optional<DateRange>() << true;
    QTest::newRow("no range keeps an empty stamp") << QString() << std::optional<DateRange>() << true;
    QTest::newRow("last second of the day") << QStringLiteral("2025-03-05T23:59:59") << march5 << true;
    QTest::newRow("last millisecond") << QStringLiteral("2025-03-05T23:59:59.999") << march5 << true;
    QTest::newRow("next midnight") << QStringLiteral("2025-03-06T00:00:00") << march5 << false;
    QTest::newRow("first moment") << QStringLiteral("2025-03-05T00:00:00") << march5 << true;
    QTest::newRow("a second before") << QStringLiteral("2025-03-04T23:59:59") << march5 << false;
    // 21:30 UTC is 00:30 on the 6th in Istanbul (UTC+3): outside.
    QTest::newRow("UTC stamp read in local time") << QStringLiteral("2025-03-05T21:30:00Z") << march5 << false;
    // 2025-03-04T21:30Z is 00:30 on 5 March in local time, so it lies inside the 5 March range.
    QTest::newRow("UTC stamp inside in local time") << QStringLiteral("2025-03-04T21:30:00Z") << march5 << true;
    QTest::newRow("empty stamp with a range") << QString() << march5 << false;
    QTest::newRow("unreadable stamp") << QStringLiteral("05.03.2025") << march5 << false;
    QTest::newRow("several days") << QStringLiteral("2025-03-07T12:00:00")
                                  << std::optional<DateRange>(DateRange{QDate(2025, 3, 1), QDate(2025, 3, 31)}) << true;
}

void TestReportFilters::dateRange()
{
    QFETCH(QString, createdAt);
    QFETCH(std::optional<DateRange>, range);
    QFETCH(bool, kept);
    QCOMPARE(ReportFilters::inDateRange(createdAt, range), kept);
}

// The fixture built in caris() holds Alfa (CR-0003), beta Döküm (CR-0001), Delta (CR-0004), Gamma
// (CR-0002) and ışık (CR-0005), so the expected order is alphabetical without regard to case.
void TestReportFilters::caris_data()
{
    QTest::addColumn<CariReportFilter>("filter");
    QTest::addColumn<QStringList>("expected");
    CariReportFilter all;
    // Raw character codes would put "beta" after "Gamma"; the expected list puts it second, so
    // account names are expected to sort case-blind, with "ı" after every ASCII letter.
    QTest::newRow("everything, by company name") << all << QStringList{"CR-0003", "CR-0001", "CR-0004", "CR-0002", "CR-0005"};
    CariReportFilter search;
    search.search = QStringLiteral("  ANKARA ");
    // Only CR-0003 and CR-0004 have their city set to Ankara; the padding and upper case must not
    // stop the match.
    QTest::newRow("search is trimmed and case-blind") << search << QStringList{"CR-0003", "CR-0004"};
    CariReportFilter across;
    across.search = QStringLiteral("ankara çankaya");
    // CR-0003 is the only record whose city and district are Ankara and Çankaya, so a phrase
    // spanning the two fields must still match it.
    QTest::newRow("search across neighbouring fields") << across << QStringList{"CR-0003"};
    CariReportFilter phone;
    phone.search = QStringLiteral("555 0002");
    // cari(2) has the phone "0212 555 0002", and no other fixture phone ends in 0002.
    QTest::newRow("search the phone") << phone << QStringList{"CR-0002"};
    CariReportFilter passive;
    passive.status = QStringLiteral("passive");
    // CR-0004 is the only inactive record in the fixture.
    QTest::newRow("passive only") << passive << QStringList{"CR-0004"};
    CariReportFilter fason;
    fason.kind = CariType::fason;
    fason.status = QStringLiteral("active");
    // CR-0001 and CR-0004 are fason, but CR-0004 is inactive, so both conditions together leave
    // only CR-0001.
    QTest::newRow("kind and active") << fason << QStringList{"CR-0001"};
    CariReportFilter dated;
    dated.range = day(2025, 3, 5);
    // CR-0002 at 08:00 and CR-0003 at 23:00 are inside. CR-0001 at the next midnight, CR-0004 with
    // no stamp and CR-0005 in February are outside. The name order still applies: Alfa before
    // Gamma.
    QTest::newRow("date range") << dated << QStringList{"CR-0003", "CR-0002"};
}

void TestReportFilters::caris()
{
    QFETCH(CariReportFilter, filter);
    QFETCH(QStringList, expected);
    QList<CariModel> list{
        test::cari(1, CariType::fason, true, QStringLiteral("beta Döküm")),
        test::cari(2, CariType::musteri, true, QStringLiteral("Gamma")),
        test::cari(3, CariType::tedarikci, true, QStringLiteral("Alfa")),
        test::cari(4, CariType::fason, false, QStringLiteral("Delta")),
        test::cari(5, CariType::personel, true, QStringLiteral("ışık")), // lower-case ı sorts after ASCII letters
    };
    // Indexes are one below the account numbers: list[2] is CR-0003 and list[3] is CR-0004.
    list[2].city = QStringLiteral("Ankara");
    list[2].district = QStringLiteral("Çankaya");
    list[3].city = QStringLiteral("Ankara");
    list[1].createdAt = QStringLiteral("2025-03-05T08:00:00");
    list[2].createdAt = QStringLiteral("2025-03-05T23:00:00");
    list[0].createdAt = QStringLiteral("2025-03-06T00:00:00");
    list[3].createdAt = QString();
    list[4].createdAt = QStringLiteral("2025-02-01T10:00:00Z");
    QCOMPARE(codes(ReportFilters::caris(list, filter)), expected);
}

void TestReportFilters::workOrders_data()
{
    QTest::addColumn<WorkOrderReportFilter>("filter");
    QTest::addColumn<QStringList>("expected");
    WorkOrderReportFilter initial; // "active" until changed
    // The default filter keeps only orders with status "active", here IE-0002 and IE-0007, listed
    // from the highest id down.
    QTest::newRow("active only at first") << initial << QStringList{"IE-0007", "IE-0002"};
    WorkOrderReportFilter all;
    all.status = QStringLiteral("all");
    // The cancelled order with no id is expected after every order that has one, even though it is
    // the second entry in the input.
    QTest::newRow("all, highest id first, no id last") << all << QStringList{"IE-0007", "IE-0005", "IE-0002", "IE-0000"};
    WorkOrderReportFilter completed;
    completed.status = QStringLiteral("completed");
    QTest::newRow("completed") << completed << QStringList{"IE-0005"};
    WorkOrderReportFilter carrier;
    carrier.status = QStringLiteral("all");
    carrier.search = QStringLiteral("kamyon");
    // The word appears only in the carrier name of IE-0002's one step, so step fields must be
    // searched as well.
    QTest::newRow("search a step's carrier") << carrier << QStringList{"IE-0002"};
    WorkOrderReportFilter current;
    current.status = QStringLiteral("all");
    current.search = QStringLiteral("cr-0009 - varış");
    // Matches "CR-0009 - Varış Atölyesi", the code and name of the step's destination joined by "
    // - ", after lower-casing; the destination of the highest step is the order's current account.
    QTest::newRow("search the current account") << current << QStringList{"IE-0002"};
}

void TestReportFilters::workOrders()
{
    QFETCH(WorkOrderReportFilter, filter);
    QFETCH(QStringList, expected);
    // order(0) gives the code "IE-0000"; resetting id leaves the optional empty while the code
    // stays.
    WorkOrderModel noId = test::order(0, QStringLiteral("cancelled"));
    noId.id.reset();
    WorkOrderStepModel step = test::step(1, QStringLiteral("CR-0001"), QStringLiteral("CR-0009"), 10, std::nullopt, 0,
                                         QStringLiteral("sent"));
    step.carrierName = QStringLiteral("Kamyon 34");
    const QList<WorkOrderModel> list{test::order(2, QStringLiteral("active"), {step}), noId,
                                     test::order(7, QStringLiteral("active")), test::order(5, QStringLiteral("completed"))};
    QCOMPARE(codes(ReportFilters::workOrders(list, filter)), expected);
}

void TestReportFilters::stocks_data()
{
    QTest::addColumn<StockReportFilter>("filter");
    QTest::addColumn<QStringList>("expected");
    StockReportFilter all;
    // The names are Bakır (1), Çelik (2), Alüminyum (3) and bronz (4). Ordering by raw character
    // code gives A (0x41), B (0x42), b (0x62), Ç (0xC7), so unlike the account names, "bronz"
    // comes after "Bakır" and before "Çelik".
    QTest::newRow("everything by name, by character code") << all << QStringList{"STK-0003", "STK-0001", "STK-0004", "STK-0002"};
    StockReportFilter withPhoto;
    withPhoto.photo = QStringLiteral("with_photo");
    // Stock 1's https address has leading spaces and still counts once trimmed; stock 3 has http.
    // Stock 2's ftp address and stock 4's empty one do not count as photos.
    QTest::newRow("with photo (trimmed http address)") << withPhoto << QStringList{"STK-0003", "STK-0001"};
    StockReportFilter withoutPhoto;
    withoutPhoto.photo = QStringLiteral("without_photo");
    QTest::newRow("without photo") << withoutPhoto << QStringList{"STK-0004", "STK-0002"};
    StockReportFilter passive;
    passive.status = QStringLiteral("passive");
    QTest::newRow("passive") << passive << QStringList{"STK-0002"};
    StockReportFilter barcode;
    barcode.search = QStringLiteral("86900003");
    // Only stock 3's barcode holds these digits; stock 1's is " 86900001 ".
    QTest::newRow("search the barcode") << barcode << QStringList{"STK-0003"};
    StockReportFilter description;
    description.search = QStringLiteral("AçıKLAMA 4");
    // Lower-casing the query gives "açıklama 4", which matches stock 4's lower-cased description
    // "Açıklama 4".
    QTest::newRow("search the description") << description << QStringList{"STK-0004"};
    // Lower-casing is not Turkish: "I" becomes "i", never "ı", so this finds nothing.
    StockReportFilter dotted;
    dotted.search = QStringLiteral("AÇIKLAMA 4");
    QTest::newRow("locale-independent lower case") << dotted << QStringList{};
}

void TestReportFilters::stocks()
{
    QFETCH(StockReportFilter, filter);
    QFETCH(QStringList, expected);
    const QList<StockModel> list{
        test::stock(1, QStringLiteral("Bakır"), 1, true, QStringLiteral("  https://x.example/1.jpg")),
        test::stock(2, QStringLiteral("Çelik"), 1, false, QStringLiteral("ftp://x/2.jpg")),
        test::stock(3, QStringLiteral("Alüminyum"), 1, true, QStringLiteral("http://x/3.jpg")),
        test::stock(4, QStringLiteral("bronz"), 1, true),
    };
    // Builds the list by hand here instead of through a codes helper, since no overload for stocks
    // is defined.
    QStringList got;
    for (const StockModel &s : ReportFilters::stocks(list, filter))
        got << s.stockCode;
    QCOMPARE(got, expected);
}

void TestReportFilters::summaries()
{
    StockReportFilter stock;
    // Empty filters show "Tümü" for every part; parts are joined with " • ".
    QCOMPARE(ReportFilters::stockSummary(stock), QStringLiteral("Durum: Tümü • Görsel: Tümü"));
    stock.photo = QStringLiteral("without_photo");
    stock.status = QStringLiteral("active");
    QCOMPARE(ReportFilters::stockSummary(stock), QStringLiteral("Durum: Aktif • Görsel: Görselsiz"));

    CariReportFilter cari;
    QCOMPARE(ReportFilters::cariSummary(cari), QStringLiteral("Cari tipi: Tümü • Durum: Tümü"));
    cari.search = QStringLiteral("  demir ");
    cari.kind = CariType::tedarikci;
    cari.status = QStringLiteral("passive");
    cari.range = DateRange{QDate(2025, 3, 1), QDate(2025, 3, 5)};
    // An "Arama" part appears only when the search is set, and its text is trimmed. Dates are
    // written dd.MM.yyyy with " - " between the two ends.
    QCOMPARE(ReportFilters::cariSummary(cari),
             QStringLiteral("Arama: demir • Cari tipi: Tedarikçi • Durum: Pasif • Tarih: 01.03.2025 - 05.03.2025"));
    WorkOrderReportFilter order;
    // The default work-order filter status "active" is shown as "Devam Ediyor", matching the
    // default filter in workOrders_data.
    QCOMPARE(ReportFilters::workOrderSummary(order), QStringLiteral("Durum: Devam Ediyor"));
    order.status = QStringLiteral("all");
    QCOMPARE(ReportFilters::workOrderSummary(order), QStringLiteral("Durum: Tümü"));
}

LIDORA_TEST_MAIN(TestReportFilters)
#include "tst_report_filters.moc"
