// Receiving by scanning a dispatch note, driven as a user would: the scan action of the work order
// list (or the home screen's "Teslim Al"), the scanner page reading a picture file through the
// file-selection plug-in, then either the detail with the step's receive dialog open, or a message on
// the screen the scan started from and nothing written.
#include "app/router/app_router.h"
#include "app/router/home_page.h"
#include "core/platform/plugin_registry.h"
#include "core/router/router.h"
#include "core/services/camera_capture_dialog.h"
#include "core/theme/app_theme.h"
#include "core/widgets/busy_button.h"
#include "core/widgets/message_bar.h"
#include "core/widgets/text_field.h"
#include "core/widgets/top_bar.h"
#include "dispatch_support.h"
#include "fake_http_server.h"
#include "features/malzeme/presentation/pages/work_order_detail_page.h"
#include "features/malzeme/presentation/pages/work_order_list_page.h"
#include "features/malzeme/presentation/widgets/receive_step_dialog.h"
#include "features/malzeme/presentation/widgets/scan_to_receive.h"
#include "features/stok/presentation/pages/barcode_scanner_page.h"
#include "screen_fixture.h"
#include "test_helpers.h"
#include "test_main.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QStackedWidget>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

using namespace lidora;
using test::FakeHttpServer;
using test::ScriptedResponse;

namespace {

// Every accepted scan targets this order, so its id must survive the QR text, the route location
// and the request path unchanged.
constexpr qint64 kOrderId = 4294967301LL; // beyond 32 bits on purpose

// Builds the same paths the fake server is scripted on in init() and that the request checks look
// for.
QString orderPath(qint64 id)
{
    return QStringLiteral("/api/work-orders/%1").arg(id);
}

} // namespace

// Each case gets a new fixture and file-selector plug-in in init(). cleanup() drops both, and
// pictures written during the run accumulate in one temporary directory.
class TestScanToReceive : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void fromTheListOpensTheReceiptOfThatStep();
    void refusedCodesChangeNothing_data();
    void refusedCodesChangeNothing();
    void goingBackFromTheScannerDoesNothing();
    void homeQuickActionReceivesTheStep();
    void detailChecksTheStepAgain();

private:
    // A QVERIFY failing inside a helper returns only from the helper. That is why callers test
    // QTest::currentTestFailed() after it.
    void showWindow(const QString &location);
    // Presses the list's scan action and lets the scanner read a picture of `code`.
    void scanFromList(const QString &code);
    // Expects the scanner page to be opening already. It returns once the scanner page has been
    // left, whichever screen follows.
    void readCodeOnScanner(const QString &code);
    // Counts every non-GET request as a write, so any method other than GET fails the "nothing
    // written" checks.
    int writes() const;

    // Holds the QR pictures for the whole case run.
    QTemporaryDir m_dir;
    std::unique_ptr<test::ScreenFixture> m_f;
    std::shared_ptr<test::FakeFileSelector> m_selector;
    // Numbered so each scan writes a new file: code1.png, code2.png, and so on.
    int m_pictures = 0;
};

// QSKIP here skips every case of the class, since all of them go through the file-reading scanner.
void TestScanToReceive::initTestCase()
{
    AppTheme::light().apply(*qApp);
    QVERIFY(m_dir.isValid());
    if (cameraAvailable())
        QSKIP("the scanner reads a picture file only on a machine without a camera");
}

// Registers the fake selector in the plug-in registry, so the scanner's file reading returns
// whatever answer the case sets.
void TestScanToReceive::init()
{
    m_f = std::make_unique<test::ScreenFixture>();
    QVERIFY(m_f->ready());
    m_selector = std::make_shared<test::FakeFileSelector>();
    PluginRegistry::instance().registerFileSelector(QStringLiteral("FileSelectorPlugin"), m_selector);

    // The list is scripted empty; scanning does not depend on any order being listed.
    const QByteArray list = "[]";
    m_f->server->on("GET", QStringLiteral("/api/work-orders"), ScriptedResponse::json(200, list));
    // Step 1 received, step 2 on its way.
    m_f->server->on("GET", orderPath(kOrderId),
                 ScriptedResponse::json(200, test::orderJson(kOrderId, boost::json::array{test::stepJson(90, 1, 50, true),
                                                                                          test::stepJson(91, 2, 48, false)})));
    // Order 77 has an open step but status "cancelled", so a scan is refused for the order, not
    // the step.
    m_f->server->on("GET", orderPath(77),
                 ScriptedResponse::json(200, test::orderJson(77, boost::json::array{test::stepJson(95, 1, 10, false)}, "cancelled")));
    // The 404 and 500 scripts carry messages. The 500 one reappears in the refusal text "İş emri
    // alınamadı: Veritabanı kilitli.".
    m_f->server->on("GET", orderPath(404), ScriptedResponse::json(404, "{\"message\":\"İş emri bulunamadı.\"}"));
    m_f->server->on("GET", orderPath(500), ScriptedResponse::json(500, "{\"message\":\"Veritabanı kilitli.\"}"));
    // The only write scripted is receiving step id 91, which is step number 2 of kOrderId.
    m_f->server->on("POST", orderPath(kOrderId) + QStringLiteral("/steps/91/receive"), ScriptedResponse::json(200, "{\"data\":{}}"));
}

void TestScanToReceive::cleanup()
{
    m_f.reset();
    PluginRegistry::instance().clear();
}

void TestScanToReceive::showWindow(const QString &location)
{
    m_f->open(location);
    QVERIFY(QTest::qWaitForWindowExposed(m_f->window.get()));
}

void TestScanToReceive::readCodeOnScanner(const QString &code)
{
    // The scanner is opened with the receive purpose in its query, and the exact location is
    // pinned.
    QVERIFY(test::waitUntil([] { return qobject_cast<BarcodeScannerPage *>(AppRouter::router().currentPage()) != nullptr; }));
    QCOMPARE(AppRouter::router().currentLocation(), QStringLiteral("/stok/barkod-oku?amac=teslim"));
    // Without a camera the scanner explains where a receive code comes from, not the stock form.
    const QList<QLabel *> labels = AppRouter::router().currentPage()->findChildren<QLabel *>();
    QVERIFY(std::any_of(labels.begin(), labels.end(), [](QLabel *label) { return label->text().contains(QStringLiteral("Sevk irsaliyesindeki QR kodu")); }));
    QVERIFY(std::none_of(labels.begin(), labels.end(), [](QLabel *label) { return label->text().contains(QStringLiteral("stok formuna")); }));
    // Encodes the code into a new picture and makes it the selector's answer. An empty path means
    // the picture was not written.
    m_selector->answer = test::qrPicture(m_dir.path(), QStringLiteral("code%1.png").arg(++m_pictures), code);
    QVERIFY(!m_selector->answer->isEmpty());
    // Pressing the read button makes the scanner take the picture through the fake selector.
    auto *read = AppRouter::router().currentPage()->findChild<QPushButton *>(QStringLiteral("scannerReadFile"));
    QVERIFY(read);
    QTest::mouseClick(read, Qt::LeftButton);
    // Waiting for the scanner to be gone covers both outcomes, the detail page or the screen the
    // scan started from.
    QVERIFY(test::waitUntil([] { return qobject_cast<BarcodeScannerPage *>(AppRouter::router().currentPage()) == nullptr; }));
}

void TestScanToReceive::scanFromList(const QString &code)
{
    showWindow(QStringLiteral("/malzeme"));
    auto *list = qobject_cast<WorkOrderListPage *>(AppRouter::router().currentPage());
    QVERIFY(list);
    QToolButton *scan = list->scanButton();
    QVERIFY(scan && scan->isVisible());
    QCOMPARE(scan->accessibleName(), QStringLiteral("QR Kodla Teslim Al"));
    test::snap(m_f->window.get(), QStringLiteral("scan_list_action"));
    QTest::mouseClick(scan, Qt::LeftButton);
    readCodeOnScanner(code);
}

int TestScanToReceive::writes() const
{
    int count = 0;
    for (const auto &request : m_f->server->requests())
        count += request.method != "GET" ? 1 : 0;
    return count;
}

void TestScanToReceive::fromTheListOpensTheReceiptOfThatStep()
{
    // Step 2 is the one still out in the init() script, so this code is accepted.
    scanFromList(QStringLiteral("lidora:receive?order=%1&step=2").arg(kOrderId));
    if (QTest::currentTestFailed())
        return;
    QVERIFY(test::waitUntil([] { return qobject_cast<WorkOrderDetailPage *>(AppRouter::router().currentPage()) != nullptr; }));
    auto *detail = qobject_cast<WorkOrderDetailPage *>(AppRouter::router().currentPage());
    QCOMPARE(detail->workOrderId(), kOrderId);
    // The scanner is not left on the stack. The detail sits directly above the list, with the step
    // in its teslim query.
    QCOMPARE(AppRouter::router().stackLocations(),
             (QStringList{QStringLiteral("/malzeme"), QStringLiteral("/malzeme/%1?teslim=2").arg(kOrderId)}));
    QVERIFY(test::waitUntil([detail] { return detail->receiveDialog() && detail->receiveDialog()->isVisible(); }));
    // The dialog title is built from the step number, here 2.
    QCOMPARE(detail->receiveDialog()->windowTitle(), QStringLiteral("2. Rota Teslim Al"));
    QCOMPARE(writes(), 0); // opening the dialog writes nothing
    test::snap(m_f->window.get(), QStringLiteral("scan_detail_behind_dialog"));
    test::snap(detail->receiveDialog(), QStringLiteral("scan_receive_dialog"));

    // Only one dialog, even when the order reloads meanwhile.
    detail->refresh();
    // Gives the reload time to finish before counting dialogs in the whole window.
    QTest::qWait(200);
    QCOMPARE(m_f->window->findChildren<ReceiveStepDialog *>().size(), 1);
}

// asksTheServer is false for codes refused by their form alone. Every other row needs the order
// fetched before it can be refused.
void TestScanToReceive::refusedCodesChangeNothing_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("asksTheServer");

    QTest::newRow("a stock barcode") << "8690504012345" << ScanToReceive::wrongFormText << false;
    QTest::newRow("another form") << QStringLiteral("lidora:receive?order=%1&step=2&x=1").arg(kOrderId)
                                  << ScanToReceive::wrongFormText << false;
    QTest::newRow("missing order") << "lidora:receive?order=404&step=1"
                                   << "Koddaki iş emri bulunamadı (#404). Silinmiş olabilir." << true;
    QTest::newRow("step already received") << QStringLiteral("lidora:receive?order=%1&step=1").arg(kOrderId)
                                           << QStringLiteral("IE-%1 iş emrinin 1. rota adımı zaten teslim alınmış.").arg(kOrderId) << true;
    QTest::newRow("no such step") << QStringLiteral("lidora:receive?order=%1&step=3").arg(kOrderId)
                                  << QStringLiteral("IE-%1 iş emrinde 3. rota adımı yok.").arg(kOrderId) << true;
    QTest::newRow("order cancelled") << "lidora:receive?order=77&step=1"
                                     << "IE-77 iş emri aktif değil (İptal); rota adımı teslim alınamaz." << true;
    QTest::newRow("server failure") << "lidora:receive?order=500&step=1" << "İş emri alınamadı: Veritabanı kilitli." << true;
}

void TestScanToReceive::refusedCodesChangeNothing()
{
    QFETCH(QString, code);
    QFETCH(QString, message);
    QFETCH(bool, asksTheServer);
    scanFromList(code);
    if (QTest::currentTestFailed())
        return;
    // After a refusal the current page is the list the scan started from, and the message must sit
    // on it.
    QWidget *list = AppRouter::router().currentPage();
    QVERIFY(test::waitUntil([list] { return MessageBar::current(list) != nullptr; }));
    QCOMPARE(MessageBar::current(list)->text(), message);
    QCOMPARE(MessageBar::current(list)->kind(), MessageBar::Kind::Error);
    test::snap(m_f->window.get(), QStringLiteral("scan_refused_") + QString::fromLatin1(QTest::currentDataTag()).replace(QLatin1Char(' '), QLatin1Char('_')));
    QCOMPARE(AppRouter::router().stackLocations(), QStringList{QStringLiteral("/malzeme")});
    QVERIFY(m_f->window->findChildren<ReceiveStepDialog *>().isEmpty());
    // Counts detail fetches only. The trailing slash keeps the list request "/api/work-orders" out
    // of the count.
    int orderRequests = 0;
    for (const auto &request : m_f->server->requests())
        orderRequests += request.path.startsWith(QLatin1String("/api/work-orders/")) ? 1 : 0;
    // Only whether any fetch happened is compared, not how many.
    QCOMPARE(orderRequests > 0, asksTheServer);
    QCOMPARE(writes(), 0);
}

void TestScanToReceive::goingBackFromTheScannerDoesNothing()
{
    showWindow(QStringLiteral("/malzeme"));
    auto *list = qobject_cast<WorkOrderListPage *>(AppRouter::router().currentPage());
    QVERIFY(list);
    // Opens the scanner and leaves it through its top bar without reading anything.
    QTest::mouseClick(list->scanButton(), Qt::LeftButton);
    QVERIFY(test::waitUntil([] { return qobject_cast<BarcodeScannerPage *>(AppRouter::router().currentPage()) != nullptr; }));
    auto *bar = AppRouter::router().currentPage()->findChild<TopBar *>();
    QVERIFY(bar);
    bar->backButton()->click();
    QVERIFY(test::waitUntil([list] { return AppRouter::router().currentPage() == list; }));
    // Leaves time for a late message or request to appear before asserting none did.
    QTest::qWait(100);
    QVERIFY(!MessageBar::current(list));
    for (const auto &request : m_f->server->requests())
        QVERIFY2(!request.path.startsWith(QLatin1String("/api/work-orders/")), qPrintable(request.path));

    // The action works again afterwards.
    QTest::mouseClick(list->scanButton(), Qt::LeftButton);
    // A second press must reach the scanner again after the cancelled one.
    QVERIFY(test::waitUntil([] { return qobject_cast<BarcodeScannerPage *>(AppRouter::router().currentPage()) != nullptr; }));
}

void TestScanToReceive::homeQuickActionReceivesTheStep()
{
    showWindow(QStringLiteral("/"));
    QVERIFY(qobject_cast<HomePage *>(AppRouter::router().currentPage()));
    QAbstractButton *receive = nullptr;
    // Several buttons may carry this object name; the loop keeps the last visible one.
    for (auto *button : AppRouter::router().currentPage()->findChildren<QAbstractButton *>(QStringLiteral("quickReceiveButton"))) {
        if (button->isVisible())
            receive = button;
    }
    QVERIFY(receive);
    QCOMPARE(receive->accessibleName(), QStringLiteral("Teslim Al"));
    test::snap(m_f->window.get(), QStringLiteral("home_quick_receive"));
    receive->click();
    readCodeOnScanner(QStringLiteral("lidora:receive?order=%1&step=2").arg(kOrderId));
    if (QTest::currentTestFailed())
        return;
    QVERIFY(test::waitUntil([] { return qobject_cast<WorkOrderDetailPage *>(AppRouter::router().currentPage()) != nullptr; }));
    auto *detail = qobject_cast<WorkOrderDetailPage *>(AppRouter::router().currentPage());
    QVERIFY(test::waitUntil([detail] { return detail->receiveDialog() && detail->receiveDialog()->isVisible(); }));
    ReceiveStepDialog *dialog = detail->receiveDialog();
    QCOMPARE(dialog->windowTitle(), QStringLiteral("2. Rota Teslim Al"));

    // Receiving from here stores that step.
    dialog->quantityField()->setText(QStringLiteral("47,5"));
    dialog->confirmButton()->click();
    // Waits until exactly one write has been recorded.
    QVERIFY(test::waitUntil([&] { return writes() == 1; }));
    // The detail may already be reloading after the answer: look for the write, not the last request.
    const auto requests = m_f->server->requests();
    // The wait above guarantees one non-GET request exists, so dereferencing the find_if result
    // finds it.
    const auto post = *std::find_if(requests.begin(), requests.end(), [](const auto &request) { return request.method != "GET"; });
    QCOMPARE(post.method, QByteArray("POST"));
    QCOMPARE(post.path, orderPath(kOrderId) + QStringLiteral("/steps/91/receive"));
    QVERIFY(post.body.contains("47.5"));
    // The answer is handled before the case ends (the dialog closes, the detail reloads).
    QVERIFY(test::waitUntil([detail] { return !detail->receiveDialog(); }));
}

void TestScanToReceive::detailChecksTheStepAgain()
{
    // A location with a step that was received in the meantime: a message, no dialog.
    showWindow(QStringLiteral("/malzeme/%1?teslim=1").arg(kOrderId));
    // Opening the location directly starts at the detail, with the page checking step 1 against
    // the freshly loaded order.
    auto *detail = qobject_cast<WorkOrderDetailPage *>(AppRouter::router().currentPage());
    QVERIFY(detail);
    QVERIFY(test::waitUntil([detail] { return MessageBar::current(detail) != nullptr; }));
    QCOMPARE(MessageBar::current(detail)->text(), QStringLiteral("IE-%1 iş emrinin 1. rota adımı zaten teslim alınmış.").arg(kOrderId));
    QVERIFY(!detail->receiveDialog());
    QCOMPARE(writes(), 0);
}

LIDORA_TEST_MAIN(TestScanToReceive)
#include "tst_scan_to_receive.moc"
