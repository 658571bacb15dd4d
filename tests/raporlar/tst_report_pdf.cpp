// The three reports read back from the PDF: titles, cards, cells, page flow, footer and information.
#include "core/platform/plugin_registry.h"
#include "features/fason/domain/fason_figures.h"
#include "features/raporlar/data/services/report_pdf_service.h"
#include "pdf_probe.h"
#include "report_fixtures.h"
#include "fake_http_server.h"
#include "test_helpers.h"
#include "test_main.h"

#include <QBuffer>
#include <QImage>
#include <QProcess>

#include <QRegularExpression>
#include <QTest>

using namespace lidora;
using lidora::test::PdfProbe;

namespace {

// Records what the save dialog was asked and answers with a path or a cancel.
class RecordingFileSave : public FileSavePlugin
{
public:
    // Stores each argument so the test can inspect the last call; each call overwrites the
    // previous values and increments calls. It answers with answer, where an empty optional stands
    // for a cancelled dialog.
    QCoro::Task<std::optional<QString>> saveFile(const QString &suggestedName, const QByteArray &bytes,
                                                 const QString &extension, const QString &mimeType) override
    {
        name = suggestedName;
        saved = bytes;
        this->extension = extension;
        mime = mimeType;
        ++calls;
        co_return answer;
    }
    QString name;
    QByteArray saved;
    QString extension;
    QString mime;
    int calls = 0;
    // Default answer is a path, so the save counts as done unless a test sets this to
    // std::nullopt.
    std::optional<QString> answer = QStringLiteral("/tmp/x.pdf");
};

int occurrences(const QString &text, const QString &needle)
{
    // QString::count returns qsizetype, cast here so it compares directly with int literals.
    return int(text.count(needle));
}

QDateTime fixedNow()
{
    // A fixed local time makes the header stamp "07.03.2025 14:05" and the suggested file names
    // "…_2025-03-07_14-05" predictable.
    return QDateTime(QDate(2025, 3, 7), QTime(14, 5), Qt::LocalTime);
}

} // namespace

class TestReportPdf : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cariReport();
    void emptyReports_data();
    void emptyReports();
    void longTableKeepsEveryRowOnce();
    void rowTallerThanAPageContinues();
    void workOrderReport();
    void stockReport();
    void fasonWasteReport();
    void saveNamesTheFileAndPassesTheBytes();
    void cancelledSaveGivesNothing();

private:
    // Each report gets a fresh service with the fixed clock; test::run drives the coroutine to the
    // end and hands back the PDF bytes.
    QByteArray build(std::function<QCoro::Task<QByteArray>(ReportPdfService &)> make)
    {
        ReportPdfService service;
        service.setClock(fixedNow);
        return test::run(make(service));
    }
};

void TestReportPdf::initTestCase()
{
    // Every test reads its PDF through PdfProbe, which calls these two programs, so without them
    // the whole class is skipped.
    if (!PdfProbe::toolsAvailable())
        QSKIP("pdftotext and pdfinfo (poppler-utils) are needed");
}

void TestReportPdf::cariReport()
{
    const QByteArray bytes = build([](ReportPdfService &s) {
        return s.buildCariPdf(QStringLiteral("Cari tipi: Tümü • Durum: Tümü"), test::twelveCaris());
    });
    PdfProbe pdf(bytes);
    const auto info = pdf.info();
    QCOMPARE(info.value(QStringLiteral("Title")), QStringLiteral("Cari Raporu"));
    QCOMPARE(info.value(QStringLiteral("Author")), QStringLiteral("Lidora"));
    QCOMPARE(info.value(QStringLiteral("Creator")), QStringLiteral("Lidora Mobil Uygulaması"));
    // pdfinfo gives the size in points; 842 x 595 is A4 with the long side across.
    QVERIFY2(info.value(QStringLiteral("Page size")).startsWith(QStringLiteral("842 x 595")),
             qPrintable(info.value(QStringLiteral("Page size")))); // A4 landscape
    QCOMPARE(pdf.pageCount(), 1);

    const QString text = pdf.text();
    QVERIFY(text.contains(QStringLiteral("LIDORA")));
    QVERIFY(text.contains(QStringLiteral("Cari Raporu")));
    // The filter summary passed in is printed followed by the record count.
    QVERIFY(text.contains(QStringLiteral("Cari tipi: Tümü • Durum: Tümü • 12 kayıt")));
    QVERIFY(text.contains(QStringLiteral("07.03.2025 14:05")));
    // Cards: 12 records, 9 active, 2 fason.
    const QString layout = pdf.text(1, true);
    // The -layout text keeps each row of cards on one line and their values on the next, so the
    // pattern ties 12, 9 and 2 to their labels in order.
    QVERIFY2(QRegularExpression(QStringLiteral("Toplam Cari\\s+Aktif Kayıt\\s+Fason Firma\\s*\\n\\s*12\\s+9\\s+2")).match(layout).hasMatch(),
             qPrintable(layout.left(1500)));
    for (const QString &header : {QStringLiteral("Kod"), QStringLiteral("Firma / Ünvan"), QStringLiteral("Tür"),
                                  QStringLiteral("Yetkili"), QStringLiteral("Telefon"), QStringLiteral("İl / İlçe"),
                                  QStringLiteral("Durum")})
        QVERIFY2(text.contains(header), qPrintable(header));
    QVERIFY(text.contains(QStringLiteral("Çağrı Şişe Ğüşıöç ĞÜŞİÖÇ")));
    QVERIFY(text.contains(QStringLiteral("Tedarikçi")));
    QVERIFY(text.contains(QStringLiteral("Fason")));
    QVERIFY(text.contains(QStringLiteral("İstanbul / Kadıköy")));
    QVERIFY(text.contains(QStringLiteral("İstanbul / -"))); // a blank district
    // Exactly three, one for each inactive account (10 to 12), so the word is expected nowhere
    // else on the page.
    QCOMPARE(occurrences(text, QStringLiteral("Pasif")), 3);
    QVERIFY(text.contains(QStringLiteral("Lidora mobil uygulaması tarafından oluşturulmuştur.")));
    QVERIFY(text.contains(QStringLiteral("Sayfa 1 / 1")));
}

void TestReportPdf::emptyReports_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("cards");
    QTest::addColumn<QString>("message");
    // kind selects the report: 0 accounts, 1 work orders, 2 subcontractor waste; each empty report
    // still shows its cards with zero values.
    QTest::newRow("cari") << 0 << QStringLiteral("Toplam Cari\\s+Aktif Kayıt\\s+Fason Firma\\s*\\n\\s*0\\s+0\\s+0")
                          << QStringLiteral("Seçilen filtrelere uygun cari kaydı bulunamadı.");
    QTest::newRow("work orders") << 1 << QStringLiteral("Toplam İş Emri\\s+Devam Eden\\s+Tamamlanan\\s*\\n\\s*0\\s+0\\s+0")
                                 << QStringLiteral("Seçilen filtrelere uygun malzeme kaydı bulunamadı.");
    // With nothing sent the waste card shows "-" for the rate rather than a number.
    QTest::newRow("subcontractor waste") << 2 << QStringLiteral("Fasoncu\\s+Teslim Alınan Sevk\\s+Genel Fire Oranı\\s*\\n\\s*0\\s+0\\s+-")
                                         << QStringLiteral("Seçilen tarih aralığında teslim alınan fason sevki bulunamadı.");
}

void TestReportPdf::emptyReports()
{
    QFETCH(int, kind);
    QFETCH(QString, cards);
    QFETCH(QString, message);
    const QByteArray bytes = build([kind](ReportPdfService &s) {
        // Each branch returns the same task type, so the lambda has one return type.
        if (kind == 2)
            return s.buildFasonWastePdf(QStringLiteral("Durum: Tümü"), fason::WasteFigures{});
        return kind == 0 ? s.buildCariPdf(QStringLiteral("Durum: Tümü"), {})
                         : s.buildWorkOrderPdf(QStringLiteral("Durum: Tümü"), {});
    });
    PdfProbe pdf(bytes);
    QCOMPARE(pdf.pageCount(), 1);
    const QString text = pdf.text(1, true);
    QVERIFY2(QRegularExpression(cards).match(text).hasMatch(), qPrintable(text));
    QVERIFY(text.contains(message));
    QVERIFY(text.contains(QStringLiteral("• 0 kayıt")));
    // Without records neither the route section nor the account table header is drawn.
    QVERIFY(!text.contains(QStringLiteral("Rota Detayları")));
    QVERIFY(!text.contains(QStringLiteral("Firma / Ünvan")));
}

void TestReportPdf::fasonWasteReport()
{
    // Two subcontractors: one with two processes in two units, one whose steps sent nothing.
    auto step = [](qint64 partner, const QString &name, double sent, double received, const QString &note) {
        // Waste is sent minus received; every step is received inside March, so each one falls
        // within the range passed to wasteFigures.
        WorkOrderStepModel s;
        s.toCariId = partner;
        s.toCariCode = QStringLiteral("CR-000%1").arg(partner);
        s.toCariName = name;
        s.sentQuantity = sent;
        s.receivedQuantity = received;
        s.wasteQuantity = sent - received;
        s.status = QStringLiteral("received");
        s.sentAt = QStringLiteral("2025-03-01T08:00:00Z");
        s.receivedAt = QStringLiteral("2025-03-03T08:00:00Z");
        s.note = note;
        return s;
    };
    auto order = [](const QString &unit, QList<WorkOrderStepModel> steps) {
        WorkOrderModel o;
        o.id = 1;
        o.unit = unit;
        o.status = QStringLiteral("completed");
        o.steps = std::move(steps);
        return o;
    };
    const WorkOrderList orders{
        order(QStringLiteral("KG"), {step(5, QStringLiteral("Usta Boya Kaplama"), 1200, 1150, QStringLiteral("Fırın boya"))}),
        order(QStringLiteral("ADET"), {step(5, QStringLiteral("Usta Boya Kaplama"), 400, 398, QStringLiteral("Kumlama\nçizik"))}),
        order(QStringLiteral("KG"), {step(7, QStringLiteral("Hassas CNC İşleme"), 0, 0, QString())}),
    };
    // The 1 to 31 March range covers the 3 March receipts of all three steps.
    const fason::WasteFigures figures = fason::wasteFigures(orders, QDate(2025, 3, 1), QDate(2025, 3, 31));
    const QByteArray bytes = build([figures](ReportPdfService &s) {
        return s.buildFasonWastePdf(QStringLiteral("Tarih: 01.03.2025 - 31.03.2025"), figures);
    });
    PdfProbe pdf(bytes);
    const auto info = pdf.info();
    QCOMPARE(info.value(QStringLiteral("Title")), QStringLiteral("Fason Fire Raporu"));
    QVERIFY2(info.value(QStringLiteral("Page size")).startsWith(QStringLiteral("842 x 595")),
             qPrintable(info.value(QStringLiteral("Page size"))));
    QCOMPARE(pdf.pageCount(), 1);
    const QString text = pdf.text(1, true);
    QVERIFY(text.contains(QStringLiteral("Fason Fire Raporu")));
    // "3 kayıt" counts the three received steps, not the two subcontractors.
    QVERIFY(text.contains(QStringLiteral("Tarih: 01.03.2025 - 31.03.2025 • 3 kayıt")));
    // Cards: two subcontractors, three receipts, and the rate of each unit weighted by its steps:
    // KG 50/1200 over two steps, ADET 2/400 over one gives %2,9.
    QVERIFY2(QRegularExpression(QStringLiteral("Fasoncu\\s+Teslim Alınan Sevk\\s+Genel Fire Oranı\\s*\\n\\s*2\\s+3\\s+%2,9"))
                 .match(text)
                 .hasMatch(),
             qPrintable(text.left(1500)));
    QVERIFY(text.contains(QStringLiteral("Fasoncu Bazında")));
    QVERIFY(text.contains(QStringLiteral("İşlem Bazında")));
    // Per subcontractor: quantities per unit, never added together.
    QVERIFY2(QRegularExpression(QStringLiteral("CR-0005 - Usta Boya Kaplama\\s+2\\s+400 ADET · 1.200 KG\\s+2 ADET · 50 KG\\s+%2,3"))
                 .match(text)
                 .hasMatch(),
             qPrintable(text));
    // Nothing was sent, so the rate is "-" instead of a division by zero.
    QVERIFY2(QRegularExpression(QStringLiteral("CR-0007 - Hassas CNC İşleme\\s+1\\s+0 KG\\s+0 KG\\s+-")).match(text).hasMatch(),
             qPrintable(text));
    // Per process and unit.
    QVERIFY2(QRegularExpression(QStringLiteral("Fırın boya\\s+KG\\s+1\\s+1.200\\s+1.150\\s+50\\s+%4,2")).match(text).hasMatch(),
             qPrintable(text));
    // The note "Kumlama\nçizik" yields only its first line, "Kumlama", as the process name.
    QVERIFY2(QRegularExpression(QStringLiteral("Kumlama\\s+ADET\\s+1\\s+400\\s+398\\s+2\\s+%0,5")).match(text).hasMatch(),
             qPrintable(text));
    // A step with an empty note is grouped under "Belirtilmemiş".
    QVERIFY2(QRegularExpression(QStringLiteral("Belirtilmemiş\\s+KG\\s+1\\s+0\\s+0\\s+0\\s+-")).match(text).hasMatch(),
             qPrintable(text));
    QVERIFY(!text.contains(QStringLiteral("çizik"))); // the receipt note is not a process

    // The page renders: pdftoppm draws it, and it is not blank.
    if (QStandardPaths::findExecutable(QStringLiteral("pdftoppm")).isEmpty())
        QSKIP("pdftoppm (poppler-utils) is needed to render the page");
    QTemporaryDir dir;
    QProcess render;
    // 40 dpi keeps the image small; -singlefile writes "page.png" without a page-number suffix,
    // which the next lines load.
    render.start(QStringLiteral("pdftoppm"), {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("40"), QStringLiteral("-f"),
                                              QStringLiteral("1"), QStringLiteral("-singlefile"), pdf.path(), dir.filePath(QStringLiteral("page"))});
    QVERIFY(render.waitForFinished(30000));
    QCOMPARE(render.exitCode(), 0);
    const QImage page(dir.filePath(QStringLiteral("page.png")));
    QVERIFY(!page.isNull());
    QVERIFY(page.width() > page.height()); // landscape
    // Samples every second pixel in both directions and counts those with gray below 128; more
    // than 200 shows that something was drawn on the page.
    int dark = 0;
    for (int y = 0; y < page.height(); y += 2) {
        for (int x = 0; x < page.width(); x += 2)
            dark += qGray(page.pixel(x, y)) < 128 ? 1 : 0;
    }
    QVERIFY2(dark > 200, qPrintable(QString::number(dark)));
}

void TestReportPdf::longTableKeepsEveryRowOnce()
{
    QList<CariModel> caris;
    for (int n = 1; n <= 240; ++n)
        caris << test::cari(n);
    const QByteArray bytes = build([caris](ReportPdfService &s) { return s.buildCariPdf(QStringLiteral("Durum: Tümü"), caris); });
    PdfProbe pdf(bytes);
    const int pages = pdf.pageCount();
    // 240 rows do not fit on three pages.
    QVERIFY2(pages >= 4, qPrintable(QString::number(pages)));
    QString all;
    for (int page = 1; page <= pages; ++page) {
        const QString text = pdf.text(page);
        QVERIFY2(text.contains(QStringLiteral("Sayfa %1 / %2").arg(page).arg(pages)), qPrintable(QString::number(page)));
        // Each page repeats the title, the summary with count and a "Sayfa n / total" footer; the
        // cards and the column header appear only on page 1.
        QCOMPARE(occurrences(text, QStringLiteral("Cari Raporu")), 1);
        QVERIFY(text.contains(QStringLiteral("Durum: Tümü • 240 kayıt")));
        QCOMPARE(occurrences(text, QStringLiteral("Toplam Cari")), page == 1 ? 1 : 0);
        QCOMPARE(occurrences(text, QStringLiteral("Firma / Ünvan")), page == 1 ? 1 : 0); // header row not repeated
        all += text;
    }
    for (int n = 1; n <= 240; ++n) {
        const QString code = QStringLiteral("CR-%1").arg(n, 4, 10, QLatin1Char('0'));
        // Each code must appear once across all pages, followed by a space or line break, so no
        // row is lost or printed twice at a page break.
        QVERIFY2(occurrences(all, code + QLatin1Char('\n')) + occurrences(all, code + QLatin1Char(' ')) == 1, qPrintable(code));
    }
}

void TestReportPdf::rowTallerThanAPageContinues()
{
    QStringList words;
    for (int i = 0; i < 2500; ++i)
        words << QStringLiteral("kelime%1").arg(i);
    // One company name of 2500 words makes a single row taller than a page, so the row has to
    // continue onto the following pages.
    QList<CariModel> caris{test::cari(1), test::cari(2, CariType::fason, true, words.join(QLatin1Char(' '))), test::cari(3)};
    const QByteArray bytes = build([caris](ReportPdfService &s) { return s.buildCariPdf(QStringLiteral("Durum: Tümü"), caris); });
    PdfProbe pdf(bytes);
    QVERIFY(pdf.pageCount() >= 2);
    const QString all = pdf.text();
    // Samples every 97th word; each must appear exactly once, so no slice of the tall row is lost
    // or repeated.
    for (int i = 0; i < 2500; i += 97)
        QCOMPARE(occurrences(all, QStringLiteral("kelime%1").arg(i) + QLatin1Char('\n'))
                     + occurrences(all, QStringLiteral("kelime%1").arg(i) + QLatin1Char(' ')),
                 1);
    // The row after the tall one is still printed once.
    QCOMPARE(occurrences(all, QStringLiteral("CR-0003")), 1);
    QVERIFY(pdf.text(pdf.pageCount()).contains(QStringLiteral("Sayfa %1 / %1").arg(pdf.pageCount())));
}

void TestReportPdf::workOrderReport()
{
    // Order 3's steps are given as 2 then 1; the report is expected to list them by step number.
    // Order 1 has the status "beklemede".
    const QList<WorkOrderModel> orders{
        test::order(3, QStringLiteral("active"),
                    {test::step(2, QStringLiteral("CR-0002"), QStringLiteral("CR-0003"), 1200, std::nullopt, 0, QStringLiteral("sent")),
                     test::step(1, QStringLiteral("CR-0001"), QStringLiteral("CR-0002"), 1234.5, 1200, 34.5, QStringLiteral("received"))}),
        test::order(2, QStringLiteral("completed"), {}, QString()),
        test::order(1, QStringLiteral("beklemede")),
    };
    const QByteArray bytes = build([orders](ReportPdfService &s) {
        return s.buildWorkOrderPdf(QStringLiteral("Durum: Tümü"), orders);
    });
    PdfProbe pdf(bytes);
    const auto info = pdf.info();
    QCOMPARE(info.value(QStringLiteral("Title")), QStringLiteral("Malzeme ve İş Emri Raporu"));
    // Work orders use portrait A4, 595 x 842 points, unlike the landscape account and waste
    // reports.
    QVERIFY(info.value(QStringLiteral("Page size")).startsWith(QStringLiteral("595 x 842"))); // portrait
    const QString layout = pdf.text(0, true);
    // Three orders, one "active" and one "completed"; the "beklemede" order counts in neither
    // card.
    QVERIFY2(QRegularExpression(QStringLiteral("Toplam İş Emri\\s+Devam Eden\\s+Tamamlanan\\s*\\n\\s*3\\s+1\\s+1")).match(layout).hasMatch(),
             qPrintable(layout.left(1500)));
    const QString text = pdf.text();
    // 1234.5 prints with a dot for thousands and a comma for decimals.
    QVERIFY(text.contains(QStringLiteral("1.234,5 KG")));   // initial quantity
    QVERIFY(text.contains(QStringLiteral("34,5 KG")));      // total waste
    QVERIFY(text.contains(QStringLiteral("CR-0003 - Varış Atölyesi"))); // current account: the highest step
    QVERIFY(text.contains(QStringLiteral("05.03.2025")));
    QVERIFY(text.contains(QStringLiteral("Rota Detayları")));
    QVERIFY(text.contains(QStringLiteral("IE-0003 • STK-0003 - Döküm Gövde 3")));
    QVERIFY(text.contains(QStringLiteral("Açıklama 3")));
    QVERIFY(text.contains(QStringLiteral("Rota kaydı bulunmuyor.")));
    // Orders 2 and 1 have no steps, so each prints this line once.
    QCOMPARE(occurrences(text, QStringLiteral("Rota kaydı bulunmuyor.")), 2);
    // An unknown status prints as its raw text.
    QVERIFY(text.contains(QStringLiteral("beklemede")));
    QVERIFY(text.contains(QStringLiteral("Gönderildi")));
    QVERIFY(text.contains(QStringLiteral("Teslim Alındı")));
    // The step table lists step 1 before step 2, the unreceived step shows "-" and a waste of 0.
    const QRegularExpression stepRows(QStringLiteral("(?s)Adım.*\\n\\s*1\\s.*CR-0001 - .*\\n\\s*2\\s.*CR-0002 - "));
    QVERIFY2(stepRows.match(layout).hasMatch(), qPrintable(layout));
    // The step with no received quantity shows "-" for it and a waste of 0 KG.
    QVERIFY2(QRegularExpression(QStringLiteral("1\\.200 KG\\s+-\\s+0 KG\\s+Gönderildi")).match(layout).hasMatch(), qPrintable(layout));
    // An order without a creation date shows "-" under "Tarih".
    QVERIFY2(QRegularExpression(QStringLiteral("IE-0002.*Tamamlandı\\s+-\\s*\\n")).match(layout).hasMatch(), qPrintable(layout));
}

void TestReportPdf::stockReport()
{
    // A 300 by 200 PNG is served for stock 1. Stock 2's address answers 404, and stock 3's path
    // has no scheme, so it is not fetched.
    QImage picture(300, 200, QImage::Format_RGB32);
    picture.fill(QColor(0x33, 0x99, 0x66));
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    test::FakeHttpServer server;
    QVERIFY(server.listen());
    server.on("GET", QStringLiteral("/storage/1.png"), test::ScriptedResponse{200, png, "image/png", false});
    server.on("GET", QStringLiteral("/storage/2.png"), test::ScriptedResponse{404, png, "image/png", false});
    const QList<StockModel> stocks{
        test::stock(1, QStringLiteral("Alüminyum Profil"), 1234.5, true, server.origin() + QStringLiteral("/storage/1.png")),
        test::stock(2, QStringLiteral("Çelik Şaft"), 10, false, server.origin() + QStringLiteral("/storage/2.png")),
        test::stock(3, QStringLiteral("Döküm Gövde"), 0.25, true, QStringLiteral("storage/3.png")), // not an address
    };
    const QByteArray bytes = build([stocks](ReportPdfService &s) { return s.buildStockPdf(QStringLiteral("Durum: Tümü • Görsel: Tümü"), stocks); });
    PdfProbe pdf(bytes);
    QCOMPARE(pdf.info().value(QStringLiteral("Title")), QStringLiteral("Stok Raporu"));
    QVERIFY(pdf.info().value(QStringLiteral("Page size")).startsWith(QStringLiteral("595 x 842")));
    const QString layout = pdf.text(1, true);
    // Total quantity 1234.5 + 10 + 0.25 = 1244.75, printed "1.244,75"; stocks 1 and 3 are active.
    QVERIFY2(QRegularExpression(QStringLiteral("Toplam Stok\\s+Toplam Miktar\\s+Aktif Kayıt\\s*\\n\\s*3\\s+1\\.244,75\\s+2")).match(layout).hasMatch(),
             qPrintable(layout));
    const QString text = pdf.text();
    QVERIFY(text.contains(QStringLiteral("Durum: Tümü • Görsel: Tümü • 3 kayıt")));
    QVERIFY(text.contains(QStringLiteral("Alüminyum Profil")));
    QVERIFY(text.contains(QStringLiteral("86900001")));
    QVERIFY(text.contains(QStringLiteral("1.234,5 KG")));
    QVERIFY(text.contains(QStringLiteral("0,25 KG")));
    // Purchase and sale prices share one cell, separated by " / ".
    QVERIFY(text.contains(QStringLiteral("1.250,5 / 1.999,99")));
    // "Yok" marks stock 2, whose download failed, and stock 3, which has no address; stock 1's
    // picture was drawn.
    QCOMPARE(occurrences(text, QStringLiteral("Yok")), 2); // the failed photo and the item without one
    // Exactly one picture, at print size.
    QProcess images;
    images.start(QStringLiteral("pdfimages"), {QStringLiteral("-list"), pdf.path()});
    images.waitForFinished(30000);
    const QStringList lines = QString::fromUtf8(images.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // pdfimages -list prints two header lines and then one line per image, so three lines mean
    // exactly one image.
    QCOMPARE(lines.size(), 3); // two header lines and one image
    const QStringList fields = lines.last().simplified().split(QLatin1Char(' '));
    // Fields 3 and 4 are the image width and height in pixels: the 300 by 200 source is stored at
    // 80 by 80.
    QCOMPARE(fields.value(3), QStringLiteral("80"));
    QCOMPARE(fields.value(4), QStringLiteral("80"));
    // The photo downloads must not carry an authorization header.
    for (const test::RecordedRequest &request : server.requests())
        QVERIFY(!request.hasHeader("authorization"));
}

void TestReportPdf::saveNamesTheFileAndPassesTheBytes()
{
    auto fake = std::make_shared<RecordingFileSave>();
    // The fake is registered under the key "FileSavePlugin"; clear() at the end keeps it from
    // reaching later tests.
    PluginRegistry::instance().registerFileSave(QStringLiteral("FileSavePlugin"), fake);
    ReportPdfService service;
    service.setClock(fixedNow);
    const std::optional<QString> path = test::run(service.saveCariReport(QStringLiteral("Durum: Tümü"), test::twelveCaris()));
    QCOMPARE(path, std::optional<QString>(QStringLiteral("/tmp/x.pdf")));
    // The suggested name is the report prefix plus the clock time, without extension; the
    // extension and MIME type go separately.
    QCOMPARE(fake->name, QStringLiteral("cari_raporu_2025-03-07_14-05"));
    QCOMPARE(fake->extension, QStringLiteral(".pdf"));
    QCOMPARE(fake->mime, QStringLiteral("application/pdf"));
    // The bytes handed to the dialog must be a complete PDF, which starts with "%PDF-".
    QVERIFY(fake->saved.startsWith("%PDF-"));

    test::run(service.saveWorkOrderReport(QStringLiteral("Durum: Tümü"), {}));
    // The work-order report uses its own prefix with the same time stamp.
    QCOMPARE(fake->name, QStringLiteral("malzeme_raporu_2025-03-07_14-05"));
    PluginRegistry::instance().clear();
}

void TestReportPdf::cancelledSaveGivesNothing()
{
    auto fake = std::make_shared<RecordingFileSave>();
    fake->answer = std::nullopt;
    PluginRegistry::instance().registerFileSave(QStringLiteral("FileSavePlugin"), fake);
    ReportPdfService service;
    // An empty answer from the dialog reaches the caller as an empty optional; the dialog was
    // still asked once.
    QVERIFY(!test::run(service.saveCariReport(QStringLiteral("Durum: Tümü"), {})).has_value());
    QCOMPARE(fake->calls, 1);
    PluginRegistry::instance().clear();
    // Without a save plug-in the error reaches the caller.
    QVERIFY(test::runForError(service.saveCariReport(QStringLiteral("Durum: Tümü"), {})) != nullptr);
}

LIDORA_TEST_MAIN(TestReportPdf)
#include "tst_report_pdf.moc"
