// End to end against lidora-server: a step is sent to a subcontractor, its dispatch note is printed from
// the work order detail, the page's QR code is read back from the rendered page, and scanning that page
// from the work order list receives the step; the server then reports it received.
#include "app/router/app_router.h"
#include "core/config/app_config.h"
#include "core/network/http_client.h"
#include "core/platform/plugin_registry.h"
#include "core/router/router.h"
#include "core/services/camera_capture_dialog.h"
#include "core/theme/app_theme.h"
#include "core/widgets/busy_button.h"
#include "core/widgets/message_bar.h"
#include "core/widgets/text_field.h"
#include "dispatch_support.h"
#include "features/auth/presentation/providers/auth_providers.h"
#include "features/cari/presentation/providers/cari_providers.h"
#include "features/malzeme/presentation/pages/work_order_detail_page.h"
#include "features/malzeme/presentation/pages/work_order_list_page.h"
#include "features/malzeme/presentation/providers/work_order_providers.h"
#include "features/malzeme/presentation/widgets/receive_step_dialog.h"
#include "features/stok/presentation/pages/barcode_scanner_page.h"
#include "features/stok/presentation/providers/stock_providers.h"
#include "server_process.h"
#include "record_json.h"
#include "test_helpers.h"
#include "test_main.h"

#include <QApplication>
#include <QPushButton>
#include <QTemporaryDir>
#include <QStackedWidget>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

using namespace lidora;

// Runs the whole dispatch flow against a real server process that is started once for the test
// case; the one test drives the app through its router, as a user would, and then checks the
// stored result over HTTP.
class TestDispatchE2e : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void printedNoteReceivesTheStep();

private:
    // The server child process; its base URL, demo login and error text are read from it.
    test::ServerProcess m_server;
    // Points the app's configuration at `m_server`; it is reset in cleanupTestCase before the
    // server is stopped.
    std::unique_ptr<test::ScopedConfig> m_config;
    // The folder RecordingFileSave writes the printed PDFs into; the rendered page PNG lands next
    // to the PDF here too.
    QTemporaryDir m_dir;
};

// The skips run before the server starts, so a machine without the poppler tools or with a camera
// never launches it.
void TestDispatchE2e::initTestCase()
{
    AppTheme::light().apply(*qApp);
    if (cameraAvailable())
        QSKIP("the scanner reads a picture file only on a machine without a camera");
    if (!test::PdfProbe::toolsAvailable() || !test::rasterToolAvailable())
        QSKIP("pdftotext, pdfinfo and pdftoppm (poppler-utils) are needed");
    QVERIFY(m_dir.isValid());
    QVERIFY2(m_server.start(), qPrintable(m_server.errorString()));
    // Needs the started server, because the configuration is built from its base URL.
    m_config = std::make_unique<test::ScopedConfig>(m_server.baseUrl());
    AppConfig config = AppConfig::current();
    // A known firm name and address, so the printed sender text can be checked later in the page
    // text.
    config.setFirm(QStringLiteral("Orvessa Metal A.Ş."), QStringLiteral("OSB 4. Cadde No: 12, Nilüfer / Bursa"));
    AppConfig::setCurrent(config);
}

void TestDispatchE2e::cleanupTestCase()
{
    // Configuration first, then the server, the reverse of their setup order; the registry is
    // cleared so the plugins registered by the test do not outlive it.
    m_config.reset();
    m_server.stop();
    PluginRegistry::instance().clear();
}

void TestDispatchE2e::printedNoteReceivesTheStep()
{
    test::TestScope scope;
    // The session must be active before any API call below, since those calls and the final check
    // take their auth headers from it.
    test::run(authStateProvider().login(m_server.demoEmail(), m_server.demoPassword()));
    QVERIFY(authServiceProvider().hasActiveSession());
    // The save dialog is replaced by one that writes into `m_dir` and records its arguments;
    // `save->calls` is what the test waits on after the print click.
    auto save = std::make_shared<test::RecordingFileSave>(m_dir.path());
    PluginRegistry::instance().registerFileSave(QStringLiteral("FileSavePlugin"), save);
    // The file picker that the scanner page uses; its `answer` is set to the rendered page PNG
    // before each scan.
    auto selector = std::make_shared<test::FakeFileSelector>();
    PluginRegistry::instance().registerFileSelector(QStringLiteral("FileSelectorPlugin"), selector);

    // 1. Send 10 of an item to an account (the first route step, on its way).
    std::optional<StockModel> stock;
    // Picks the first active stock item with an id and at least 10 on hand, because the order
    // below sends 10 of it.
    for (const StockModel &item : test::run(stockApiServiceProvider().fetchStocks())) {
        if (item.isActive && item.id && item.quantity >= 10) {
            stock = item;
            break;
        }
    }
    QVERIFY2(stock, "the demo data holds an active stock item with at least 10 on hand");
    std::optional<CariModel> partner;
    for (const CariModel &cari : test::run(cariApiServiceProvider().fetchCaris())) {
        if (cari.isActive && cari.id) {
            partner = cari;
            break;
        }
    }
    QVERIFY2(partner, "the demo data holds an active account");
    WorkOrderCreateInput input;
    input.stockId = *stock->id;
    input.toCariId = *partner->id;
    input.initialQuantity = 10;
    input.unit = stock->unit;
    input.carrierName = QStringLiteral("Uçtan Uca Nakliyat");
    // An order created with a target account and quantity carries exactly one route step, already
    // sent; the detail check below relies on that.
    const WorkOrderModel created = test::run(workOrderApiServiceProvider().createWorkOrder(input));
    QVERIFY(created.id);
    const qint64 orderId = *created.id;

    // The router's view sits in a shown window so pages get a real size and MessageBar has a
    // widget to appear on.
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(AppRouter::router().view());
    window.resize(1280, 720);
    window.show();

    // 2. Print its dispatch note from the detail.
    AppRouter::router().go(QStringLiteral("/malzeme/%1").arg(orderId));
    auto *detail = qobject_cast<WorkOrderDetailPage *>(AppRouter::router().currentPage());
    QVERIFY(detail);
    // The detail page loads its order asynchronously; "order" is the body state once it has
    // arrived.
    QVERIFY(test::waitUntil([detail] { return detail->bodyState() == QLatin1String("order"); }, 20000));
    QCOMPARE(detail->order()->steps.size(), 1);
    const int stepNo = detail->order()->steps.first().stepNo;
    auto *button = detail->findChild<QPushButton *>(QStringLiteral("dispatchNoteButton"));
    QVERIFY(button);
    button->click();
    // The click runs the partner lookup, builds the PDF and calls the save plugin; waiting for the
    // first call also means the file is written.
    QVERIFY(test::waitUntil([&] { return save->calls == 1; }, 30000));
    // Rebuilt the same way RecordingFileSave names the file: the suggested name plus ".pdf" in
    // `m_dir`.
    const QString pdfPath = QDir(m_dir.path()).filePath(save->name + QStringLiteral(".pdf"));
    QVERIFY(QFile::exists(pdfPath));

    // Probed from the bytes handed to the save dialog, not from the file on disk.
    const test::PdfProbe probe(save->saved);
    QCOMPARE(probe.pageCount(), 1);
    const QString text = probe.text().simplified();
    for (const QString &part : {QStringLiteral("Orvessa Metal A.Ş."), partner->companyName.trimmed(), created.code,
                                QStringLiteral("Uçtan Uca Nakliyat"), stock->stockCode, QStringLiteral("Teslim Alan")})
        QVERIFY2(text.contains(part), qPrintable(part));

    // 3. What the printed page's QR code says.
    const QString page = test::renderFirstPage(pdfPath, 150);
    QVERIFY(!page.isEmpty());
    const std::optional<QString> code = BarcodeDecoder::decodeFile(page);
    // The page's QR text carries the order id and step number; the scanner parses exactly this
    // text to find the step to receive.
    QCOMPARE(code, std::optional<QString>(QStringLiteral("lidora:receive?order=%1&step=%2").arg(orderId).arg(stepNo)));

    // 4. Scan the page from the work order list: the receipt of that step opens; receive 9 of 10.
    AppRouter::router().go(QStringLiteral("/malzeme"));
    auto *list = qobject_cast<WorkOrderListPage *>(AppRouter::router().currentPage());
    QVERIFY(list);
    selector->answer = page;
    // Opens the scanner page; its "scannerReadFile" button then reads the PNG that `selector`
    // answers with.
    list->scanButton()->click();
    QVERIFY(test::waitUntil([] { return qobject_cast<BarcodeScannerPage *>(AppRouter::router().currentPage()) != nullptr; }));
    AppRouter::router().currentPage()->findChild<QPushButton *>(QStringLiteral("scannerReadFile"))->click();
    // A recognised code navigates to that order's detail, which then opens the receive dialog for
    // the step by itself.
    QVERIFY(test::waitUntil([] { return qobject_cast<WorkOrderDetailPage *>(AppRouter::router().currentPage()) != nullptr; }, 30000));
    detail = qobject_cast<WorkOrderDetailPage *>(AppRouter::router().currentPage());
    QCOMPARE(detail->workOrderId(), orderId);
    QVERIFY(test::waitUntil([detail] { return detail->receiveDialog() && detail->receiveDialog()->isVisible(); }, 20000));
    ReceiveStepDialog *dialog = detail->receiveDialog();
    QCOMPARE(dialog->windowTitle(), QStringLiteral("%1. Rota Teslim Al").arg(stepNo));
    // 9 of the 10 sent are received; the server records the difference as waste, so 10 - 9 = 1 is
    // expected below.
    dialog->quantityField()->setText(QStringLiteral("9"));
    dialog->confirmButton()->click();
    QVERIFY(test::waitUntil([detail] { return !detail->receiveDialog(); }, 20000));

    // 5. The server says the step was received, with 1 lost.
    const HttpResponse raw = test::run(HttpClient::instance().get(
        AppConfig::current().endpoint(QStringLiteral("/work-orders/%1").arg(orderId)), authServiceProvider().authHeadersNow()));
    QCOMPARE(raw.statusCode, 200);
    const WorkOrderModel stored = test::readDataObject(raw.body, [](records::Object order) { return WorkOrderModel::fromJson(order); });
    QCOMPARE(stored.steps.size(), 1);
    QCOMPARE(stored.steps.first().status, QStringLiteral("received"));
    QCOMPARE(stored.steps.first().receivedQuantity.value_or(-1), 9.0);
    QCOMPARE(stored.steps.first().wasteQuantity, 1.0);

    // 6. Scanning the same page again is refused: the step is already received.
    list = nullptr;
    AppRouter::router().go(QStringLiteral("/malzeme"));
    list = qobject_cast<WorkOrderListPage *>(AppRouter::router().currentPage());
    QVERIFY(list);
    MessageBar::hide(&window); // "Teslim alma kaydedildi." of the receipt may still be on screen
    list->scanButton()->click();
    QVERIFY(test::waitUntil([] { return qobject_cast<BarcodeScannerPage *>(AppRouter::router().currentPage()) != nullptr; }));
    AppRouter::router().currentPage()->findChild<QPushButton *>(QStringLiteral("scannerReadFile"))->click();
    // The refusal is shown on the list page, with no navigation to the detail.
    QVERIFY(test::waitUntil([list] { return MessageBar::current(list) != nullptr; }, 20000));
    QCOMPARE(MessageBar::current(list)->text(),
             QStringLiteral("%1 iş emrinin %2. rota adımı zaten teslim alınmış.").arg(created.code).arg(stepNo));
    // Only the list is left on the stack: the scanner page was closed and no detail page was
    // pushed.
    QCOMPARE(AppRouter::router().stackLocations(), QStringList{QStringLiteral("/malzeme")});
}

LIDORA_TEST_MAIN(TestDispatchE2e)
#include "tst_dispatch_e2e.moc"
