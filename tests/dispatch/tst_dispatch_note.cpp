// The dispatch note of a route step: the texts a person reads on the printed page (pdftotext), the QR
// code read back from the rendered page (pdftoppm, then the barcode decoder), one A4 page, the firm
// missing from the configuration, and the "Sevk İrsaliyesi" button of the work order detail with the
// account lookup and the save dialog.
#include "app/router/app_router.h"
#include "core/config/app_config.h"
#include "core/platform/plugin_registry.h"
#include "core/router/router.h"
#include "core/theme/app_theme.h"
#include "core/widgets/busy_button.h"
#include "core/widgets/message_bar.h"
#include "dispatch_support.h"
#include "fake_http_server.h"
#include "features/malzeme/data/services/dispatch_note_service.h"
#include "features/malzeme/presentation/pages/work_order_detail_page.h"
#include "record_json.h"
#include "test_helpers.h"
#include "../malzeme/work_order_detail_fixture.h"
#include "test_main.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

#include <ctime>

using namespace lidora;
using test::FakeHttpServer;
using test::PdfProbe;
using test::ScriptedResponse;

namespace {

// The printing time used by every note here; its "14-05" part shows up as the file name suffix and
// on the "Düzenleme" line.
QDateTime fixedNow()
{
    return QDateTime(QDate(2025, 3, 7), QTime(14, 5), Qt::LocalTime);
}

// pdftotext keeps the words but may break lines anywhere in a box: compare with single spaces.
QString flat(const QString &text)
{
    return text.simplified();
}

// The order id 4294967301 is above 2^32, so the QR text and file name only match if the id stays
// 64-bit all the way through. The partner address spans three lines joined by newlines, the form
// DispatchNote::from builds from an account.
DispatchNote sampleNote()
{
    DispatchNote note;
    note.orderId = 4294967301LL;
    note.orderCode = QStringLiteral("IE-0042");
    note.stepNo = 2;
    note.stockCode = QStringLiteral("STK-0007");
    note.stockName = QStringLiteral("Çelik Sac Levha");
    note.quantity = 112.5;
    note.unit = QStringLiteral("KG");
    note.carrier = QStringLiteral("Mehmet Şahin");
    note.sentAt = QStringLiteral("2025-03-05T11:07:00Z");
    note.origin = QStringLiteral("CR-0001 - Merkez Depo");
    note.printedAt = fixedNow();
    note.firmName = QStringLiteral("Orvessa Metal San. Tic. A.Ş.");
    note.firmAddress = QStringLiteral("Organize Sanayi Bölgesi 4. Cadde No: 12, Nilüfer / Bursa");
    note.partnerCode = QStringLiteral("CR-0031");
    note.partnerName = QStringLiteral("Yıldız Boya Atölyesi");
    note.partnerAddress = QStringLiteral("Demirtaş Mah. 2. Sokak No: 5\nOsmangazi / Bursa\nVergi Dairesi / No: Uludağ / 1234567890");
    return note;
}

// Account 31 matches stepJson's default `toCariId`; its company name ends in "Ltd.", unlike the
// step's own partner name, so a test can tell which source the note used.
boost::json::object partnerJson()
{
    return boost::json::object{
        {"id", 31},
        {"cari_code", "CR-0031"},
        {"cari_type", "fason"},
        {"company_name", "Yıldız Boya Atölyesi Ltd."},
        {"authorized_name", "Ayşe Yıldız"},
        {"address", "Demirtaş Mah. 2. Sokak No: 5"},
        {"city", "Bursa"},
        {"district", "Osmangazi"},
        {"tax_office", "Uludağ"},
        {"tax_number", "1234567890"},
        {"is_active", true},
    };
}

} // namespace

class TestDispatchNote : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void pageTextsAndQrCode_data();
    void pageTextsAndQrCode();
    void noteTakesThePartnerFromItsAccount();
    void fileNameIsSafe_data();
    void fileNameIsSafe();

    void onlyStepsOnTheWayOfferTheNote();
    void buttonLooksUpThePartnerAndSaves();
    void cancelledSaveSaysNothing();
    void failedLookupSavesNothing();

private:
    // Loads `json` as the answer for order `id` into the fixture's window and returns the opened
    // detail page.
    WorkOrderDetailPage *openDetail(const QByteArray &json, qint64 id) { return test::openWorkOrderDetail(*m_f, json, id); }
    // The note button of the visible card of step `stepNo`, or null when there is no such card or
    // the card has no button.
    QPushButton *dispatchButton(WorkOrderDetailPage *page, int stepNo) const;

    QTemporaryDir m_dir;
    std::unique_ptr<test::ScreenFixture> m_f;
    // A fresh recorder from init for each test, so `calls` starts at 0 in every test.
    std::shared_ptr<test::RecordingFileSave> m_save;
};

void TestDispatchNote::initTestCase()
{
    // Fixes local time at three hours east of UTC (in the POSIX form the sign is inverted); tzset
    // makes the C library read the new TZ. So the step's 11:07 UTC prints as 14:07.
    qputenv("TZ", "<+03>-3");
    tzset();
    AppTheme::light().apply(*qApp);
    QVERIFY(m_dir.isValid());
    if (!PdfProbe::toolsAvailable() || !test::rasterToolAvailable())
        QSKIP("pdftotext, pdfinfo and pdftoppm (poppler-utils) are needed");
}

// Each test gets a new screen fixture, the same firm configuration and a newly registered save
// plugin, and cleanup tears all three down again.
void TestDispatchNote::init()
{
    m_f = std::make_unique<test::ScreenFixture>();
    QVERIFY(m_f->ready());
    AppConfig config = AppConfig::current();
    config.setFirm(QStringLiteral("Orvessa Metal A.Ş."), QStringLiteral("OSB 4. Cadde No: 12, Bursa"));
    AppConfig::setCurrent(config);
    m_save = std::make_shared<test::RecordingFileSave>(m_dir.path());
    PluginRegistry::instance().registerFileSave(QStringLiteral("FileSavePlugin"), m_save);
}

void TestDispatchNote::cleanup()
{
    m_f.reset();
    PluginRegistry::instance().clear();
}

void TestDispatchNote::pageTextsAndQrCode_data()
{
    // The first row fills every field; the second clears the firm and the carrier, to check the
    // fallback texts and that no trace of the cleared values remains.
    QTest::addColumn<bool>("firmKnown");
    QTest::addColumn<bool>("carrierKnown");
    QTest::newRow("everything known") << true << true;
    QTest::newRow("no firm in the configuration, no carrier") << false << false;
}

void TestDispatchNote::pageTextsAndQrCode()
{
    QFETCH(bool, firmKnown);
    QFETCH(bool, carrierKnown);
    DispatchNote note = sampleNote();
    if (!firmKnown) {
        note.firmName.clear();
        note.firmAddress.clear();
    }
    if (!carrierKnown)
        note.carrier.clear();

    DispatchNoteService service;
    // buildPdf is a coroutine; test::run waits for its result.
    const QByteArray bytes = test::run(service.buildPdf(note));
    QVERIFY(bytes.startsWith("%PDF"));
    PdfProbe probe(bytes);
    QCOMPARE(probe.pageCount(), 1);
    // pdfinfo reports the page size in points, and an A4 portrait page is 595 points wide.
    QVERIFY2(probe.info().value(QStringLiteral("Page size")).contains(QStringLiteral("595")), "A4 portrait");

    const QString text = flat(probe.text());
    // Without a firm the service prints its `missingFirmName` and `missingFirmAddress` texts;
    // without a carrier the line shows the "Ad Soyad / Araç Plakası" hint for filling in by hand.
    const QStringList expected{
        QStringLiteral("Sevk İrsaliyesi"),
        QStringLiteral("Gönderen"),
        firmKnown ? QStringLiteral("Orvessa Metal San. Tic. A.Ş.") : DispatchNoteService::missingFirmName,
        firmKnown ? QStringLiteral("Organize Sanayi Bölgesi 4. Cadde No: 12, Nilüfer / Bursa") : DispatchNoteService::missingFirmAddress,
        QStringLiteral("Alıcı (Fason Firma)"),
        QStringLiteral("Yıldız Boya Atölyesi"),
        QStringLiteral("CR-0031"),
        QStringLiteral("Demirtaş Mah. 2. Sokak No: 5"),
        QStringLiteral("Osmangazi / Bursa"),
        QStringLiteral("Vergi Dairesi / No: Uludağ / 1234567890"),
        QStringLiteral("İş Emri IE-0042"),
        QStringLiteral("Rota Adımı"),
        QStringLiteral("Sevk Tarihi"),
        QStringLiteral("05.03.2025 14:07"), // the step's time in local time (three hours east)
        QStringLiteral("Düzenleme: 07.03.2025 14:05"),
        QStringLiteral("STK-0007"),
        QStringLiteral("Çelik Sac Levha"),
        QStringLiteral("112.5"),
        QStringLiteral("KG"),
        QStringLiteral("Çıkış Yeri"),
        QStringLiteral("CR-0001 - Merkez Depo"),
        QStringLiteral("Taşıyıcı"),
        carrierKnown ? QStringLiteral("Mehmet Şahin") : QStringLiteral("Ad Soyad / Araç Plakası"),
        QStringLiteral("Teslim Eden"),
        QStringLiteral("Teslim Alan"),
        QStringLiteral("Ad Soyad / İmza / Tarih"),
        QStringLiteral("lidora:receive?order=4294967301&step=2"),
    };
    for (const QString &part : expected)
        QVERIFY2(text.contains(part), qPrintable(QStringLiteral("missing \"%1\" in: %2").arg(part, text)));
    if (!firmKnown)
        QVERIFY(!text.contains(QStringLiteral("Orvessa")));
    if (!carrierKnown)
        QVERIFY(!text.contains(QStringLiteral("Mehmet")));

    // What a phone or the scanner reads from the printed page.
    QCOMPARE(test::qrFromPdf(probe.path(), 150), std::optional<QString>(QStringLiteral("lidora:receive?order=4294967301&step=2")));
    QCOMPARE(test::qrFromPdf(probe.path(), 72), std::optional<QString>(QStringLiteral("lidora:receive?order=4294967301&step=2")));
}

void TestDispatchNote::noteTakesThePartnerFromItsAccount()
{
    // Order 9 with one step that has sent 40 to account 31 and has not been received.
    const QByteArray json = test::orderJson(9, boost::json::array{test::stepJson(90, 1, 40, false)});
    const WorkOrderModel order = test::readDataObject(json, [](records::Object order) { return WorkOrderModel::fromJson(order); });
    const WorkOrderStepModel &step = order.steps.first();

    // Without an account the partner's name and code come from the step's `to_cari` fields and the
    // address stays empty.
    const DispatchNote bare = DispatchNote::from(order, step, std::nullopt, fixedNow());
    QCOMPARE(bare.orderId, qint64(9));
    QCOMPARE(bare.orderCode, QStringLiteral("IE-9"));
    QCOMPARE(bare.stepNo, qint64(1));
    QCOMPARE(bare.quantity, 40.0);
    QCOMPARE(bare.unit, QStringLiteral("KG"));
    // The firm comes from the AppConfig set in init, not from the order.
    QCOMPARE(bare.firmName, QStringLiteral("Orvessa Metal A.Ş."));
    QCOMPARE(bare.firmAddress, QStringLiteral("OSB 4. Cadde No: 12, Bursa"));
    QCOMPARE(bare.partnerName, QStringLiteral("Yıldız Boya Atölyesi")); // the step's own text
    QCOMPARE(bare.partnerCode, QStringLiteral("CR-0031"));
    QVERIFY(bare.partnerAddress.isEmpty());
    // The origin is "code - name" of the step's sending account.
    QCOMPARE(bare.origin, QStringLiteral("CR-0001 - Merkez Depo"));
    QCOMPARE(bare.receiveCodeText(), QStringLiteral("lidora:receive?order=9&step=1"));
    // Without a sending account the material leaves from the firm itself.
    WorkOrderStepModel fromFirm = step;
    fromFirm.fromCariCode.clear();
    fromFirm.fromCariName.clear();
    QCOMPARE(DispatchNote::from(order, fromFirm, std::nullopt, fixedNow()).origin, QStringLiteral("Orvessa Metal A.Ş."));

    // With the account the note takes its company name and builds a three-line address: street,
    // then "district / city", then the tax office and number.
    const DispatchNote full = DispatchNote::from(order, step, test::readObject(json::serialize(partnerJson()), [](records::Object map) { return CariModel::fromMap(map); }), fixedNow());
    QCOMPARE(full.partnerName, QStringLiteral("Yıldız Boya Atölyesi Ltd."));
    QCOMPARE(full.partnerAddress, QStringLiteral("Demirtaş Mah. 2. Sokak No: 5\nOsmangazi / Bursa\nVergi Dairesi / No: Uludağ / 1234567890"));
}

void TestDispatchNote::fileNameIsSafe_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("name");
    QTest::newRow("plain") << "IE-0042" << "sevk_irsaliyesi_IE-0042_adim2_2025-03-07_14-05";
    // Each of '.', '.', '/' in "../" and then the '/' and the space become '_', so "../IE/42 x"
    // turns into "___IE_42_x" after the "sevk_irsaliyesi_" prefix.
    QTest::newRow("path characters") << "../IE/42 x" << "sevk_irsaliyesi____IE_42_x_adim2_2025-03-07_14-05";
    // An empty order code falls back to the numeric order id.
    QTest::newRow("no code") << "" << "sevk_irsaliyesi_4294967301_adim2_2025-03-07_14-05";
}

void TestDispatchNote::fileNameIsSafe()
{
    QFETCH(QString, code);
    QFETCH(QString, name);
    DispatchNote note = sampleNote();
    note.orderCode = code;
    QCOMPARE(DispatchNoteService::fileName(note), name);
}

QPushButton *TestDispatchNote::dispatchButton(WorkOrderDetailPage *page, int stepNo) const
{
    // Cards are matched by their "stepNo" property, and only visible ones count.
    for (QWidget *card : page->findChildren<QWidget *>(QStringLiteral("stepCard"))) {
        if (card->property("stepNo").toInt() == stepNo && card->isVisible())
            return card->findChild<QPushButton *>(QStringLiteral("dispatchNoteButton"));
    }
    return nullptr;
}

void TestDispatchNote::onlyStepsOnTheWayOfferTheNote()
{
    WorkOrderDetailPage *page = openDetail(
        test::orderJson(9, boost::json::array{test::stepJson(90, 1, 50, true), test::stepJson(91, 2, 48, false)}), 9);
    QVERIFY(page);
    // Step 1 is already received, so its card offers no note; step 2 is on its way and does.
    QVERIFY(!dispatchButton(page, 1));
    QPushButton *button = dispatchButton(page, 2);
    QVERIFY(button);
    QCOMPARE(button->text(), QStringLiteral("Sevk İrsaliyesi"));
    QCOMPARE(button->accessibleName(), QStringLiteral("Sevk İrsaliyesi"));

    // A cancelled order has nothing on the way.
    cleanup();
    init();
    page = openDetail(test::orderJson(9, boost::json::array{test::stepJson(91, 1, 48, false)}, "cancelled"), 9);
    QVERIFY(page);
    QVERIFY(!dispatchButton(page, 1));
}

void TestDispatchNote::buttonLooksUpThePartnerAndSaves()
{
    // The account lookup answers with partnerJson, so the printed note should use the account's
    // data.
    m_f->server->on("GET", QStringLiteral("/api/caris/31"),
                 ScriptedResponse::json(200, json::serialize(boost::json::object{{"data", partnerJson()}})));
    WorkOrderDetailPage *page = openDetail(
        test::orderJson(4294967301LL, boost::json::array{test::stepJson(90, 1, 50, true), test::stepJson(91, 2, 48, false)}),
        4294967301LL);
    QVERIFY(page);
    QPushButton *button = dispatchButton(page, 2);
    QVERIFY(button);
    // Lets the page lay out before the button is scrolled into view for the optional screenshot.
    QTest::qWait(100);
    if (auto *scroll = page->findChild<QScrollArea *>(QStringLiteral("detailScroll")))
        scroll->ensureWidgetVisible(button, 0, 200);
    test::snap(m_f->window.get(), QStringLiteral("detail_dispatch_button"));
    QTest::mouseClick(button, Qt::LeftButton);
    QVERIFY(test::waitUntil([&] { return m_save->calls == 1; }, 20000));
    // The fixed part of the file name; the rest is the printing time, which is not fixed in this
    // test.
    QVERIFY(m_save->name.startsWith(QStringLiteral("sevk_irsaliyesi_IE-4294967301_adim2_")));
    QCOMPARE(m_save->extension, QStringLiteral(".pdf"));
    QCOMPARE(m_save->mime, QStringLiteral("application/pdf"));
    // At least the order fetch and the account lookup reached the fake server.
    QVERIFY(m_f->server->requests().size() >= 2);
    bool lookedUp = false;
    for (const auto &request : m_f->server->requests())
        lookedUp |= request.method == "GET" && request.path == QLatin1String("/api/caris/31");
    QVERIFY(lookedUp);

    QVERIFY(test::waitUntil([&] { return MessageBar::current(m_f->window.get()) != nullptr; }));
    const QString path = QDir(m_dir.path()).filePath(m_save->name + QStringLiteral(".pdf"));
    // The message shows the path the save plugin returned.
    QCOMPARE(MessageBar::current(m_f->window.get())->text(), QStringLiteral("Sevk irsaliyesi kaydedildi: ") + path);

    PdfProbe probe(m_save->saved);
    const QString text = flat(probe.text());
    // The firm comes from init's configuration rather than sampleNote, the partner name is the
    // account's one with "Ltd.", and "48" is step 2's sent quantity.
    for (const QString &part : {QStringLiteral("Orvessa Metal A.Ş."), QStringLiteral("OSB 4. Cadde No: 12, Bursa"),
                                QStringLiteral("Yıldız Boya Atölyesi Ltd."), QStringLiteral("Osmangazi / Bursa"),
                                QStringLiteral("IE-4294967301"), QStringLiteral("48"), QStringLiteral("Çelik Sac Levha")})
        QVERIFY2(text.contains(part), qPrintable(part));
    QCOMPARE(test::qrFromPdf(path), std::optional<QString>(QStringLiteral("lidora:receive?order=4294967301&step=2")));
    // The button is ready again.
    QVERIFY(test::waitUntil([&] {
        QPushButton *again = dispatchButton(page, 2);
        return again && !static_cast<BusyButton *>(again)->isBusy();
    }));
}

void TestDispatchNote::cancelledSaveSaysNothing()
{
    // Two cases in one test: the save dialog answers a cancel, and the account lookup answers 404.
    m_save->cancel = true;
    m_f->server->on("GET", QStringLiteral("/api/caris/31"), ScriptedResponse::json(404, "{\"message\":\"Bulunamadı\"}"));
    WorkOrderDetailPage *page = openDetail(test::orderJson(9, boost::json::array{test::stepJson(91, 1, 48, false)}), 9);
    QVERIFY(page);
    QTest::mouseClick(dispatchButton(page, 1), Qt::LeftButton);
    QVERIFY(test::waitUntil([&] { return m_save->calls == 1; }, 20000));
    // A deleted account: the note still names the partner from the step.
    QVERIFY(flat(PdfProbe(m_save->saved).text()).contains(QStringLiteral("Yıldız Boya Atölyesi")));
    QTest::qWait(100);
    // A cancelled save shows no message at all.
    QVERIFY(!MessageBar::current(m_f->window.get()));
}

void TestDispatchNote::failedLookupSavesNothing()
{
    // Unlike the 404 above, a 500 stops the note: the server's message is shown and the save
    // dialog is never called.
    m_f->server->on("GET", QStringLiteral("/api/caris/31"), ScriptedResponse::json(500, "{\"message\":\"Veritabanı hatası\"}"));
    WorkOrderDetailPage *page = openDetail(test::orderJson(9, boost::json::array{test::stepJson(91, 1, 48, false)}), 9);
    QVERIFY(page);
    QTest::mouseClick(dispatchButton(page, 1), Qt::LeftButton);
    QVERIFY(test::waitUntil([&] { return MessageBar::current(m_f->window.get()) != nullptr; }));
    QCOMPARE(MessageBar::current(m_f->window.get())->text(), QStringLiteral("Sevk irsaliyesi oluşturulamadı: Veritabanı hatası"));
    QCOMPARE(m_save->calls, 0);
}

LIDORA_TEST_MAIN(TestDispatchNote)
#include "tst_dispatch_note.moc"
