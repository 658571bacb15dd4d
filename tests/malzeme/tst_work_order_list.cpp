// The work order list: the filter over the joined search text, and the screen against a scripted
// server (loading, error, empty result, chips, keyboard, refresh, photos only for visible rows).
#include "app/router/app_router.h"
#include "core/router/router.h"
#include "core/utils/json.h"
#include "core/widgets/card_list_view.h"
#include "core/widgets/picture_cache.h"
#include "core/widgets/top_bar.h"
#include "fake_http_server.h"
#include "features/malzeme/presentation/pages/work_order_list_page.h"
#include "features/malzeme/presentation/providers/work_order_providers.h"
#include "features/malzeme/presentation/widgets/work_order_card_delegate.h"
#include "features/malzeme/presentation/widgets/work_order_list_model.h"
#include "test_helpers.h"
#include "test_main.h"

#include <QAccessible>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QStackedWidget>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

using namespace lidora;
using test::FakeHttpServer;
using test::ScriptedResponse;

namespace {

// Builds a WorkOrderModel for the filter tests. The id is the text after the last dash of the
// code, so "IE-4" gives 4. Each destination pair becomes one step holding only a current-account
// code and name, numbered from 1 in the order given.
WorkOrderModel order(const QString &code, const QString &status, const QString &description = {},
                     QList<std::pair<QString, QString>> destinations = {})
{
    WorkOrderModel o;
    // section(-1) takes the part after the last dash. toInt() turns a non-numeric tail into 0,
    // which is still assigned to the id.
    o.id = code.section(QLatin1Char('-'), -1).toInt();
    o.code = code;
    o.status = status;
    o.description = description;
    int no = 1;
    for (const auto &[toCode, toName] : destinations) {
        WorkOrderStepModel step;
        step.stepNo = no++;
        step.toCariCode = toCode;
        step.toCariName = toName;
        o.steps.append(step);
    }
    return o;
}

// Built once, on first use, in a function-local static that every filter row shares. The five
// orders cover an exact "active" and a capitalised "Active", a dotted and a plain capital I, a
// step with a code but no name, a step with a name but no code, and stock fields on IE-5 alone.
const WorkOrderList &sampleOrders()
{
    static const WorkOrderList orders = [] {
        WorkOrderList list;
        // IE-1 has a single step to C-0001, so C-0001 is also its current account.
        list << order("IE-1", "active", "Kaynak ve boya", {{"C-0001", "Demir Kaynak"}});
        list << order("IE-2", "Active", "büyük harfli durum");
        // IE-3 goes to C-0001 first and C-0002 second, so its current account is C-0002, the step
        // with the higher number.
        list << order("IE-3", "completed", "İSTANBUL deposu", {{"C-0001", "Demir Kaynak"}, {"C-0002", "Boyahane"}});
        list << order("IE-4", "cancelled", "ISTANBUL şubesi", {{"C-0003", ""}});
        // IE-5's only step has a name but an empty code, and it is the one order with a stock
        // code, stock name and barcode.
        WorkOrderModel withStock = order("IE-5", "active", QString(), {{"", "Usta Ali"}});
        withStock.stockCode = "STK-0042";
        withStock.stockName = "Alüminyum Profil";
        withStock.barcode = "8690000000421";
        list << withStock;
        return list;
    }();
    return orders;
}

// Answers a list request with count orders numbered from 1. Order i has stock STK-i named "Ürün
// i", quantity 100 and one sent step to C-0001. Its status is "completed" when i is a multiple of
// 3 and "active" otherwise, so 9 orders hold three completed ones: 3, 6 and 9. When photos is set,
// every stock also carries a relative photo_url.
QByteArray ordersJson(int count, bool photos)
{
    boost::json::array array;
    for (int i = 1; i <= count; ++i) {
        boost::json::object stock{{"stock_code", "STK-" + std::to_string(i)}, {"name", "Ürün " + std::to_string(i)}};
        if (photos)
            stock["photo_url"] = "photos/" + std::to_string(i) + ".png";
        array.push_back(boost::json::object{
            {"id", i},
            {"code", "IE-" + std::to_string(i)},
            {"stock_id", i},
            {"stock", stock},
            {"initial_quantity", 100},
            {"status", i % 3 == 0 ? "completed" : "active"},
            {"steps", boost::json::array{boost::json::object{{"step_no", 1}, {"status", "sent"},
                                                              {"to_cari", boost::json::object{{"cari_code", "C-0001"}}}}}},
        });
    }
    return json::serialize(array);
}

} // namespace

// The first four slots test the list model and card texts directly. The rest open the real page
// through the router, against a FakeHttpServer that init() starts fresh for each test function.
class TestWorkOrderList : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void filter_data();
    void filter();
    void statusFilterFollowsTheList();
    void cardTexts();

    void showsLoadingThenCards();
    void failedLoadShowsErrorText();
    void longListIsPreparedOffTheWindowThread();
    void chipsAndQueryNarrowTheList();
    void emptyResultOffersNoPull();
    void refreshReloadsTheList();
    void keyboardAndClickOpenTheDetail();
    void orderWithoutIdDoesNotOpen();
    void rowsNameTheirRecord();
    void onlyVisibleRowsLoadPhotos();
    void fewCardsLeaveTheEventLoopIdle_data();
    void fewCardsLeaveTheEventLoopIdle();
    void chipsFilterHoweverActivated_data();
    void chipsFilterHoweverActivated();
    void rowsForScreenReaders();
    void searchClearButtonIsNamed();

private:
    WorkOrderListPage *openList(QSize size = QSize(800, 900));

    std::unique_ptr<FakeHttpServer> m_server;
    std::unique_ptr<test::ScopedConfig> m_config;
    std::unique_ptr<test::TestScope> m_scope;
    std::unique_ptr<QWidget> m_window;
};

// Runs before each test function. The server must be listening before its base URL goes into the
// ScopedConfig, so the page's requests reach the scripted server. The picture cache is a
// process-wide instance, so it is cleared here and again in cleanup.
void TestWorkOrderList::init()
{
    PictureCache::instance().clear();
    m_server = std::make_unique<FakeHttpServer>();
    QVERIFY(m_server->listen());
    m_config = std::make_unique<test::ScopedConfig>(m_server->baseUrl());
    m_scope = std::make_unique<test::TestScope>();
    test::setTestSession();
}

// Tears down in the reverse order of init(), so the window goes before the scope, config and
// server it was built on.
void TestWorkOrderList::cleanup()
{
    m_window.reset();
    m_scope.reset();
    m_config.reset();
    m_server.reset();
    PictureCache::instance().clear();
}

// Puts the shared router's view into a new margin-free window of the given size, shows it and goes
// to /malzeme. The size sets how many cards fit, which the photo and idle tests depend on. The
// cast gives null if the router's current page is not a WorkOrderListPage.
WorkOrderListPage *TestWorkOrderList::openList(QSize size)
{
    Router &router = AppRouter::router();
    m_window = std::make_unique<QWidget>();
    auto *layout = new QVBoxLayout(m_window.get());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(router.view());
    m_window->resize(size);
    m_window->show();
    router.go(QStringLiteral("/malzeme"));
    return qobject_cast<WorkOrderListPage *>(router.currentPage());
}

// Each row holds a status key, a raw query and the codes expected in list order. The status must
// match exactly: capitalised "Active" on IE-2 appears only under "all". The query is trimmed and
// compared without regard to case, against a joined text of the order's fields.
void TestWorkOrderList::filter_data()
{
    QTest::addColumn<QString>("status");
    QTest::addColumn<QString>("query");
    QTest::addColumn<QStringList>("codes");

    QTest::newRow("all, empty query") << "all" << "" << QStringList{"IE-1", "IE-2", "IE-3", "IE-4", "IE-5"};
    QTest::newRow("Devam: exactly active") << "active" << "" << QStringList{"IE-1", "IE-5"};
    QTest::newRow("Active only under all") << "all" << "büyük" << QStringList{"IE-2"};
    QTest::newRow("Active not under Devam") << "active" << "büyük" << QStringList{};
    QTest::newRow("Biten") << "completed" << "" << QStringList{"IE-3"};
    QTest::newRow("İptal") << "cancelled" << "" << QStringList{"IE-4"};
    QTest::newRow("padded capitals") << "all" << "  KAYNAK  " << QStringList{"IE-1"};
    // IE-3 also went to C-0001 in its first step, yet only IE-1 matches. Only the current step's
    // destination is searched.
    QTest::newRow("current account code") << "all" << "C-0001" << QStringList{"IE-1"};
    QTest::newRow("later step went elsewhere") << "all" << "c-0002" << QStringList{"IE-3"};
    // An order without steps contributes "-" as its current account, so "durum -" finds IE-2,
    // whose description ends in "durum".
    QTest::newRow("dash stands for an order without steps") << "all" << "durum -" << QStringList{"IE-2"};
    QTest::newRow("no dash after an order with steps") << "all" << "boya -" << QStringList{};
    QTest::newRow("stock code") << "all" << "stk-0042" << QStringList{"IE-5"};
    // The upper-case query with a dotted İ finds nothing, while the lower-case "alüminyum" below
    // finds IE-5. Turkish capitals do not fold to the stock name's letters.
    QTest::newRow("stock name with Turkish letters") << "all" << "ALÜMİNYUM" << QStringList{};
    QTest::newRow("stock name lower") << "all" << "alüminyum" << QStringList{"IE-5"};
    QTest::newRow("barcode") << "all" << "869000" << QStringList{"IE-5"};
    QTest::newRow("name only destination") << "all" << "usta ali" << QStringList{"IE-5"};
    // Plain "istanbul" finds IE-4's dotless "ISTANBUL" but not IE-3's dotted "İSTANBUL". The
    // dotless "ıstanbul" in the next row finds neither.
    QTest::newRow("istanbul misses İSTANBUL") << "all" << "istanbul" << QStringList{"IE-4"};
    QTest::newRow("ıstanbul misses ISTANBUL") << "all" << "ıstanbul" << QStringList{};
    QTest::newRow("code and status together") << "active" << "ie-1" << QStringList{"IE-1"};
    QTest::newRow("nothing matches") << "all" << "yok böyle bir şey" << QStringList{};
}

// Checks the static filteredItems() and the model's own setFilter() against the same expected
// codes. The screen's rows must agree with the pure function, in the same order.
void TestWorkOrderList::filter()
{
    QFETCH(QString, status);
    QFETCH(QString, query);
    QFETCH(QStringList, codes);
    QStringList actual;
    // filteredItems keeps the input order: sampleOrders lists IE-1 to IE-5, so results come out
    // ascending.
    for (const WorkOrderModel &o : WorkOrderListModel::filteredItems(sampleOrders(), status, query))
        actual.append(o.code);
    QCOMPARE(actual, codes);

    // The list model filters through its status column: the same rows.
    WorkOrderListModel model;
    model.setOrders(sampleOrders());
    model.setFilter(status, query);
    QStringList shown;
    for (int row = 0; row < model.rowCount(); ++row)
        shown.append(model.orderAt(row).code);
    QCOMPARE(shown, codes);
}

// A status that no chip names stays in the list under "all" but is matched by no chip's status.
void TestWorkOrderList::statusFilterFollowsTheList()
{
    WorkOrderModel active;
    active.code = QStringLiteral("IE-A");
    active.status = QStringLiteral("active");
    WorkOrderModel odd = active;
    odd.code = QStringLiteral("IE-X");
    odd.status = QStringLiteral("beklemede"); // a status the chips do not name
    WorkOrderListModel model;
    model.setOrders({active, odd});
    model.setFilter(QStringLiteral("active"), QString());
    QCOMPARE(model.rowCount(), 1);
    QCOMPARE(model.orderAt(0).code, QStringLiteral("IE-A"));
    model.setFilter(QStringLiteral("completed"), QString());
    QCOMPARE(model.rowCount(), 0); // no order has it

    // A reload whose statuses changed: the filter reads the new list, not the last one's statuses.
    WorkOrderModel done = active;
    done.status = QStringLiteral("completed");
    // setFilter is not called again here, so the "completed" filter set earlier is kept and
    // applied to the new list. Only `done` passes.
    model.setOrders({odd, done, active});
    QCOMPARE(model.rowCount(), 1);
    QCOMPARE(model.orderAt(0).status, QStringLiteral("completed"));
    model.setFilter(QStringLiteral("active"), QString());
    QCOMPARE(model.rowCount(), 1);
    QCOMPARE(model.orderAt(0).code, QStringLiteral("IE-A"));
    model.setFilter(QStringLiteral("all"), QString());
    QCOMPARE(model.rowCount(), 3);
}

// Card lines built from a bare order fall back to placeholders. A missing stock name shows "Stok
// #" plus the stock id. Quantities print with one decimal, and with the unit left at its default
// the line shows AD. Once the fields are set, the lines show them.
void TestWorkOrderList::cardTexts()
{
    WorkOrderModel o;
    o.stockId = 42;
    o.initialQuantity = 100;
    QCOMPARE(WorkOrderCardDelegate::stockLine(o), QStringLiteral("Stok #42"));
    QCOMPARE(WorkOrderCardDelegate::stockCodeLine(o), QStringLiteral("Stok kodu yok"));
    QCOMPARE(WorkOrderCardDelegate::barcodeLine(o), QStringLiteral("Barkod: -"));
    QCOMPARE(WorkOrderCardDelegate::quantityLine(o), QStringLiteral("Miktar: 100.0 AD"));
    QCOMPARE(WorkOrderCardDelegate::currentLine(o), QStringLiteral("Şu an: -"));
    QCOMPARE(WorkOrderCardDelegate::descriptionLine(o), QStringLiteral("-"));
    o.stockName = QStringLiteral("Vida");
    o.barcode = QStringLiteral("123");
    o.initialQuantity = 12.5;
    o.unit = QStringLiteral("KG");
    QCOMPARE(WorkOrderCardDelegate::stockLine(o), QStringLiteral("Vida"));
    QCOMPARE(WorkOrderCardDelegate::barcodeLine(o), QStringLiteral("Barkod: 123"));
    QCOMPARE(WorkOrderCardDelegate::quantityLine(o), QStringLiteral("Miktar: 12.5 KG"));
}

// The page reports "loading" right after navigation, before the scripted answer arrives, and
// switches to "list" once the five orders are in. The "all" chip starts checked.
void TestWorkOrderList::showsLoadingThenCards()
{
    m_server->on("GET", "/api/work-orders", ScriptedResponse::json(200, ordersJson(5, false)));
    WorkOrderListPage *page = openList();
    QVERIFY(page);
    QCOMPARE(page->topBar()->title(), QStringLiteral("Lidora"));
    QCOMPARE(page->bodyState(), QStringLiteral("loading"));
    QVERIFY(test::waitUntil([&] { return page->bodyState() == QLatin1String("list"); }));
    QCOMPARE(page->model()->rowCount(), 5);
    QCOMPARE(page->searchField()->placeholderText(), QStringLiteral("İş emri, stok, barkod, firma veya açıklama ara"));
    QCOMPARE(page->newOrderButton()->text(), QStringLiteral("Yeni İş Emri"));
    QVERIFY(page->newOrderButton()->isVisible());
    QVERIFY(page->chip("all")->isChecked());
}

// keyClicks is followed by an immediate row count without waiting, so a keystroke filters at once
// over the prepared texts.
void TestWorkOrderList::longListIsPreparedOffTheWindowThread()
{
    // Long enough for the search texts to be prepared on the thread pool: the list shows once they are
    // ready, and a keystroke filters over them like over a short list.
    m_server->on("GET", "/api/work-orders", ScriptedResponse::json(200, ordersJson(6000, false)));
    WorkOrderListPage *page = openList();
    QCOMPARE(page->bodyState(), QStringLiteral("loading"));
    QVERIFY(test::waitUntil([&] { return page->bodyState() == QLatin1String("list"); }));
    QCOMPARE(page->model()->rowCount(), 6000);
    QTest::keyClicks(page->searchField(), QStringLiteral("IE-5997"));
    QCOMPARE(page->model()->rowCount(), 1);
    QCOMPARE(page->model()->orderAt(0).code, QStringLiteral("IE-5997"));
    QTest::mouseClick(page->chip("completed"), Qt::LeftButton);
    QCOMPARE(page->model()->rowCount(), 1); // 5997 = 3 x 1999
    QTest::mouseClick(page->chip("active"), Qt::LeftButton);
    // The query stays applied while the chip changes. IE-5997 is completed, so under "active" no
    // row remains.
    QCOMPARE(page->model()->rowCount(), 0);
}

// A 500 answer puts the page into the error state with the message shown below. The search field
// is hidden and no refresh is offered, but the new-order button stays visible.
void TestWorkOrderList::failedLoadShowsErrorText()
{
    m_server->on("GET", "/api/work-orders", ScriptedResponse::json(500, "{}"));
    WorkOrderListPage *page = openList();
    QVERIFY(test::waitUntil([&] { return page->bodyState() == QLatin1String("error"); }));
    QCOMPARE(page->errorText(), QStringLiteral("Hata: Exception: İş emirleri alınamadı. (Kod: 500)"));
    QVERIFY(!page->searchField()->isVisible());
    QVERIFY(!page->canRefresh());
    QVERIFY(page->newOrderButton()->isVisible());
}

// Nine orders give three completed ones, and the query "IE-6" narrows those to one. The page's
// statusFilter() and query() report the same values the model uses.
void TestWorkOrderList::chipsAndQueryNarrowTheList()
{
    m_server->on("GET", "/api/work-orders", ScriptedResponse::json(200, ordersJson(9, false)));
    WorkOrderListPage *page = openList();
    QVERIFY(test::waitUntil([&] { return page->bodyState() == QLatin1String("list"); }));
    QCOMPARE(page->model()->rowCount(), 9);
    QTest::mouseClick(page->chip("completed"), Qt::LeftButton);
    QCOMPARE(page->statusFilter(), QStringLiteral("completed"));
    QVERIFY(page->chip("completed")->isChecked());
    QVERIFY(!page->chip("all")->isChecked());
    QCOMPARE(page->model()->rowCount(), 3); // 3, 6, 9
    QTest::keyClicks(page->searchField(), QStringLiteral("IE-6"));
    QCOMPARE(page->query(), QStringLiteral("IE-6"));
    QCOMPARE(page->model()->rowCount(), 1);
    QCOMPARE(page->model()->orderAt(0).code, QStringLiteral("IE-6"));

    // Filter and query survive a reload of the list.
    workOrderActionProvider().refresh();
    QVERIFY(test::waitUntil([&] { return page->bodyState() == QLatin1String("list"); }));
    QCOMPARE(page->statusFilter(), QStringLiteral("completed"));
    QCOMPARE(page->searchField()->text(), QStringLiteral("IE-6"));
    QCOMPARE(page->model()->rowCount(), 1);
}

// An unmatched query leaves no rows, and the "empty" state offers no refresh. F5 then sends no
// request: the request count is unchanged after a 30 ms wait that gives any request time to
// arrive. Clearing the query restores the list and the refresh.
void TestWorkOrderList::emptyResultOffersNoPull()
{
    m_server->on("GET", "/api/work-orders", ScriptedResponse::json(200, ordersJson(3, false)));
    WorkOrderListPage *page = openList();
    QVERIFY(test::waitUntil([&] { return page->bodyState() == QLatin1String("list"); }));
    page->searchField()->setText(QStringLiteral("eşleşmeyen"));
    QCOMPARE(page->bodyState(), QStringLiteral("empty"));
    QVERIFY(!page->canRefresh());
    const int before = m_server->requestCount();
    QTest::keyClick(page->searchField(), Qt::Key_F5);
    QTest::qWait(30);
    QCOMPARE(m_server->requestCount(), before);
    page->searchField()->clear();
    QCOMPARE(page->bodyState(), QStringLiteral("list"));
    QVERIFY(page->canRefresh());
}

void TestWorkOrderList::refreshReloadsTheList()
{
    // The server is scripted again before each reload, so the row count (2, then 4, then 6) shows
    // which answer the page is showing.
    m_server->on("GET", "/api/work-orders", ScriptedResponse::json(200, ordersJson(2, false)));
    WorkOrderListPage *page = openList();
    QVERIFY(test::waitUntil([&] { return page->bodyState() == QLatin1String("list"); }));
    m_server->on("GET", "/api/work-orders", ScriptedResponse::json(200, ordersJson(4, false)));
    page->listView()->setFocus();
    QTest::keyClick(page->listView(), Qt::Key_F5);
    // The state turns to "loading" synchronously inside the F5 key handling, before any answer
    // arrives.
    QCOMPARE(page->bodyState(), QStringLiteral("loading"));
    QVERIFY(test::waitUntil([&] { return page->bodyState() == QLatin1String("list"); }));
    QCOMPARE(page->model()->rowCount(), 4);

    // Turning the wheel up past the top pulls a refresh as well.
    m_server->on("GET", "/api/work-orders", ScriptedResponse::json(200, ordersJson(6, false)));
    QWidget *viewport = page->listView()->viewport();
    for (int i = 0; i < 3; ++i) {
        // Each event is one wheel notch up (angleDelta +120) with no pixel delta, sent straight to
        // the viewport. The list has just loaded at the top, so three notches go past it.
        QWheelEvent wheel(QPointF(50, 50), viewport->mapToGlobal(QPointF(50, 50)), QPoint(), QPoint(0, 120), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(viewport, &wheel);
    }
    QVERIFY(test::waitUntil([&] { return page->model()->rowCount() == 6; }));
}

// ordersJson gives row r the id r + 1. Return on row 1 opens /malzeme/2, and a click in the middle
// of row 2's rectangle opens /malzeme/3. pop() returns to the list between the two, and the
// new-order button opens /malzeme/yeni.
void TestWorkOrderList::keyboardAndClickOpenTheDetail()
{
    m_server->on("GET", "/api/work-orders", ScriptedResponse::json(200, ordersJson(3, false)));
    WorkOrderListPage *page = openList();
    QVERIFY(test::waitUntil([&] { return page->bodyState() == QLatin1String("list"); }));
    QListView *list = page->listView();
    list->setFocus();
    list->setCurrentIndex(page->model()->index(1, 0));
    QTest::keyClick(list, Qt::Key_Return);
    QCOMPARE(AppRouter::router().currentLocation(), QStringLiteral("/malzeme/2"));
    AppRouter::router().pop();
    QCOMPARE(AppRouter::router().currentLocation(), QStringLiteral("/malzeme"));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(page->model()->index(2, 0)).center());
    QCOMPARE(AppRouter::router().currentLocation(), QStringLiteral("/malzeme/3"));
    AppRouter::router().pop();
    QTest::mouseClick(page->newOrderButton(), Qt::LeftButton);
    QCOMPARE(AppRouter::router().currentLocation(), QStringLiteral("/malzeme/yeni"));
}

// The single record has no id, so opening its row must not navigate, and the location stays
// /malzeme.
void TestWorkOrderList::orderWithoutIdDoesNotOpen()
{
    m_server->on("GET", "/api/work-orders", ScriptedResponse::json(200, R"([{"code":"IE-X","status":"active"}])"));
    WorkOrderListPage *page = openList();
    QVERIFY(test::waitUntil([&] { return page->bodyState() == QLatin1String("list"); }));
    page->openRow(0);
    QCOMPARE(AppRouter::router().currentLocation(), QStringLiteral("/malzeme"));
}

// The accessible text joins the card lines with ", ": code, status label, stock name, stock code,
// barcode line, quantity line, current account and description ("-" when empty). IE-3 is the third
// order, so it is completed.
void TestWorkOrderList::rowsNameTheirRecord()
{
    m_server->on("GET", "/api/work-orders", ScriptedResponse::json(200, ordersJson(3, false)));
    WorkOrderListPage *page = openList();
    QVERIFY(test::waitUntil([&] { return page->bodyState() == QLatin1String("list"); }));
    QCOMPARE(page->model()->index(2, 0).data(Qt::AccessibleTextRole).toString(),
             QStringLiteral("IE-3, Tamamlandı, Ürün 3, STK-3, Barkod: -, Miktar: 100.0 AD, Şu an: C-0001, -"));
}

void TestWorkOrderList::onlyVisibleRowsLoadPhotos()
{
    // Every unscripted request, including each photo, gets a 404. Every download fails, and
    // failures are what the repaint check below counts on.
    m_server->setHandler([](const test::RecordedRequest &) { return ScriptedResponse{404, "{}", "application/json", false}; });
    m_server->on("GET", "/api/work-orders", ScriptedResponse::json(200, ordersJson(500, true)));
    WorkOrderListPage *page = openList();
    QVERIFY(test::waitUntil([&] { return page->bodyState() == QLatin1String("list"); }));
    // Waits for the first download, then gives the view another 100 ms to ask for more before
    // counting.
    QVERIFY(test::waitUntil([&] { return PictureCache::instance().downloadCount() > 0; }));
    QTest::qWait(100);
    // The number of whole cards the viewport's height holds, plus two for rows cut at the top and
    // bottom. Out of 500 rows, no more photos than that may be fetched.
    const int visibleRows = page->listView()->viewport()->height() / (WorkOrderCardDelegate::cardHeight + WorkOrderCardDelegate::cardGap) + 2;
    QVERIFY2(PictureCache::instance().downloadCount() <= visibleRows,
             qPrintable(QStringLiteral("%1 downloads for about %2 visible rows").arg(PictureCache::instance().downloadCount()).arg(visibleRows)));
    // Failed photos are not asked for again on every repaint.
    const int downloads = PictureCache::instance().downloadCount();
    // repaint() paints at once rather than scheduling a paint, so the delegate asks for every
    // visible photo again within the 50 ms wait.
    page->listView()->viewport()->repaint();
    QTest::qWait(50);
    QCOMPARE(PictureCache::instance().downloadCount(), downloads);
}

namespace {

// Counts the geometry work that reaches a widget: layout requests, resizes and scroll range changes.
class LayoutCounter : public QObject
{
public:
    // The number of layout requests and resizes seen since the test last set it to zero.
    int count = 0;

protected:
    // Returns false so every event still reaches the watched widget; the filter only counts.
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::LayoutRequest || event->type() == QEvent::Resize)
            ++count;
        return false;
    }
};

} // namespace

// Sixteen rows: 0 to 3 cards, each at four window heights. Fewer cards than the window can hold
// leave empty space below the list.
void TestWorkOrderList::fewCardsLeaveTheEventLoopIdle_data()
{
    QTest::addColumn<int>("cards");
    QTest::addColumn<int>("height");
    for (int cards : {0, 1, 2, 3}) {
        for (int height : {420, 560, 720, 900}) {
            const QByteArray name = QByteArray::number(cards) + " cards at " + QByteArray::number(height) + " px";
            QTest::newRow(name.constData()) << cards << height;
        }
    }
}

void TestWorkOrderList::fewCardsLeaveTheEventLoopIdle()
{
    QFETCH(int, cards);
    QFETCH(int, height);
    // Three cards are the whole list; fewer are left by the search or the "Biten" chip over six.
    m_server->on("GET", "/api/work-orders", ScriptedResponse::json(200, ordersJson(cards == 3 ? 3 : 6, false)));
    WorkOrderListPage *page = openList(QSize(800, height));
    QVERIFY(test::waitUntil([&] { return page->bodyState() == QLatin1String("list"); }));
    if (cards == 0)
        page->searchField()->setText(QStringLiteral("yok böyle"));
    else if (cards == 1)
        page->searchField()->setText(QStringLiteral("  IE-1  "));
    else if (cards == 2)
        QTest::mouseClick(page->chip(QStringLiteral("completed")), Qt::LeftButton);
    // Gives the filter change and the layout it starts time to finish before the count is checked.
    QTest::qWait(50);
    QCOMPARE(page->model()->rowCount(), cards);

    // Counts on the list, its viewport and its vertical scroll bar, the widgets that change size
    // as the card count changes.
    LayoutCounter counter;
    page->listView()->installEventFilter(&counter);
    page->listView()->viewport()->installEventFilter(&counter);
    page->listView()->verticalScrollBar()->installEventFilter(&counter);
    // The first 50 ms absorbs events caused by installing the filters and by the last change. Only
    // events after the reset count.
    QTest::qWait(50);
    counter.count = 0;
    // Settled: nothing more happens while the window just sits there.
    QTest::qWait(250);
    QCOMPARE(counter.count, 0);
    // And the window still answers: "Tümü" and clearing the search show every card again.
    page->searchField()->clear();
    QTest::mouseClick(page->chip(QStringLiteral("all")), Qt::LeftButton);
    // Six orders come back under "all" for the 0, 1 and 2 card cases, and three for the three-card
    // case.
    QCOMPARE(page->model()->rowCount(), cards == 3 ? 3 : 6);
}

// Three ways to press the "Biten" chip. Each must check it and filter the list the same way.
void TestWorkOrderList::chipsFilterHoweverActivated_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("mouse") << "mouse";
    QTest::newRow("Space") << "space";
    QTest::newRow("accessible toggle") << "toggle";
}

// Six orders hold two completed ones. The chip must expose its label as its accessible name and
// report itself as checkable before any press.
void TestWorkOrderList::chipsFilterHoweverActivated()
{
    QFETCH(QString, how);
    m_server->on("GET", "/api/work-orders", ScriptedResponse::json(200, ordersJson(6, false)));
    WorkOrderListPage *page = openList();
    QVERIFY(test::waitUntil([&] { return page->bodyState() == QLatin1String("list"); }));
    QPushButton *chip = page->chip(QStringLiteral("completed"));
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(chip);
    QCOMPARE(iface->text(QAccessible::Name), QStringLiteral("Biten"));
    QVERIFY(iface->state().checkable);
    if (how == QLatin1String("mouse")) {
        QTest::mouseClick(chip, Qt::LeftButton);
    } else if (how == QLatin1String("space")) {
        chip->setFocus();
        QTest::keyClick(chip, Qt::Key_Space);
    } else {
        // The toggle action must be among the chip's accessible actions, and running it must act
        // like a click.
        const QString action = QAccessibleActionInterface::toggleAction();
        QVERIFY(iface->actionInterface()->actionNames().contains(action));
        iface->actionInterface()->doAction(action);
    }
    QVERIFY(chip->isChecked());
    QVERIFY(iface->state().checked);
    QCOMPARE(page->statusFilter(), QStringLiteral("completed"));
    QCOMPARE(page->model()->rowCount(), 2); // IE-3 and IE-6
    QVERIFY(!page->chip(QStringLiteral("all"))->isChecked());
}

// The list is exposed as a List named "İş emirleri" with one child per row. Row 1 is IE-2, whose
// "active" status reads "Devam Ediyor".
void TestWorkOrderList::rowsForScreenReaders()
{
    m_server->on("GET", "/api/work-orders", ScriptedResponse::json(200, ordersJson(3, false)));
    WorkOrderListPage *page = openList();
    QVERIFY(test::waitUntil([&] { return page->bodyState() == QLatin1String("list"); }));
    QAccessibleInterface *list = QAccessible::queryAccessibleInterface(page->listView());
    QCOMPARE(list->role(), QAccessible::List);
    QCOMPARE(list->text(QAccessible::Name), QStringLiteral("İş emirleri"));
    QCOMPARE(list->childCount(), 3);
    QAccessibleInterface *row = list->child(1);
    QVERIFY(row);
    QCOMPARE(list->indexOfChild(row), 1);
    QCOMPARE(row->role(), QAccessible::ListItem);
    QCOMPARE(row->text(QAccessible::Name), QStringLiteral("IE-2, Devam Ediyor, Ürün 2, STK-2, Barkod: -, Miktar: 100.0 AD, Şu an: C-0001, -"));
    QVERIFY(!row->state().invisible);
    QVERIFY(row->actionInterface());
    // Opening is the first (default) action, not just selecting.
    QCOMPARE(row->actionInterface()->actionNames().value(0), QAccessibleActionInterface::pressAction());
    // The press action navigates exactly like Return or a click, to the detail of id 2.
    row->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    QCOMPARE(AppRouter::router().currentLocation(), QStringLiteral("/malzeme/2"));
    // Under the detail pushed on top, the list's rows are not showing.
    QVERIFY(row->state().invisible);
    QVERIFY(row->state().offscreen);
    AppRouter::router().pop();
    QVERIFY(test::waitUntil([&] { return page->isVisible(); }));
    // Asks the list for row 1 again after the page is shown once more, rather than reading the
    // earlier interface.
    QVERIFY(!list->child(1)->state().invisible);
}

// Typing "ie" makes the field show its clear button. Buttons whose accessible state is invisible
// are skipped. Among the rest, one must be named "Temizle" and none may have an empty name.
void TestWorkOrderList::searchClearButtonIsNamed()
{
    m_server->on("GET", "/api/work-orders", ScriptedResponse::json(200, ordersJson(3, false)));
    WorkOrderListPage *page = openList();
    QVERIFY(test::waitUntil([&] { return page->bodyState() == QLatin1String("list"); }));
    page->searchField()->setText(QStringLiteral("ie"));
    // Every button a screen reader is offered has a name; the search glass only decorates the field.
    QStringList names;
    for (QToolButton *button : page->searchField()->findChildren<QToolButton *>()) {
        QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(button);
        if (!iface->state().invisible)
            names << iface->text(QAccessible::Name);
    }
    // On failure, the message lists every name found, joined with "|".
    QVERIFY2(names.contains(QStringLiteral("Temizle")), qPrintable(names.join(QLatin1Char('|'))));
    QVERIFY2(!names.contains(QString()), qPrintable(names.join(QLatin1Char('|'))));
}

LIDORA_TEST_MAIN(TestWorkOrderList)
#include "tst_work_order_list.moc"
