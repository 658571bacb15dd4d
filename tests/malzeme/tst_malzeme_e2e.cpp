// End to end against lidora-server: log in, the home counters agree with the seeded work orders, the
// list shows them and the status chips narrow it; and one order's life through the screens (create,
// receive with waste, a second route step, receive, complete) with the stock quantity following it.
#include "app/router/app_router.h"
#include "app/router/home_page.h"
#include "test_helpers.h"
#include "core/config/app_config.h"
#include "core/network/http_client.h"
#include "core/router/router.h"
#include "core/utils/json.h"
#include "features/auth/presentation/providers/auth_providers.h"
#include "core/widgets/busy_button.h"
#include "core/widgets/message_bar.h"
#include "core/widgets/text_field.h"
#include "features/cari/presentation/providers/cari_providers.h"
#include "features/malzeme/presentation/pages/work_order_detail_page.h"
#include "features/malzeme/presentation/pages/work_order_form_page.h"
#include "features/malzeme/presentation/pages/work_order_list_page.h"
#include "features/malzeme/presentation/widgets/form_fields.h"
#include "features/malzeme/presentation/widgets/receive_step_dialog.h"
#include "features/stok/presentation/providers/stock_providers.h"
#include "features/malzeme/presentation/providers/work_order_providers.h"
#include "features/malzeme/presentation/widgets/work_order_list_model.h"
#include "server_process.h"
#include "test_main.h"

#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>
#include <QVBoxLayout>

using namespace lidora;
using test::choose;

namespace {

// Holds the counters the home screen and the status chips should show, worked out from the raw
// server reply.
struct Expected
{
    int total = 0;
    int active = 0;
    int pending = 0;
    int completed = 0;
    int cancelled = 0;
};

// Counts straight from the server's JSON, independently of the client's records.
Expected countOrders(const boost::json::value &answer)
{
    const boost::json::value *list = &answer;
    // The array may sit under "data" in one or more wrapping objects, and the loop unwraps each
    // level. A bare array and {"data":{"data":[...]}} both end at the list. An object without
    // "data" makes at() throw.
    while (list->is_object())
        list = &list->as_object().at("data");
    Expected expected;
    for (const boost::json::value &element : list->as_array()) {
        const boost::json::object &order = element.as_object();
        // A missing or non-string status counts as empty text: the order adds to total and to no
        // other counter.
        const std::string status = order.contains("status") && order.at("status").is_string()
                                       ? std::string(order.at("status").as_string())
                                       : std::string();
        ++expected.total;
        if (status == "completed")
            ++expected.completed;
        if (status == "cancelled")
            ++expected.cancelled;
        // Only active orders go on to the pending check.
        if (status != "active")
            continue;
        ++expected.active;
        const boost::json::object *last = nullptr;
        std::int64_t lastNo = 0;
        // Picks the step with the highest step_no whatever the array order, so steps numbered 2
        // then 1 give step 2. With equal numbers the first one is kept, because the comparison is
        // strict.
        if (const auto *steps = order.if_contains("steps"); steps && steps->is_array()) {
            for (const boost::json::value &s : steps->as_array()) {
                const std::int64_t no = s.as_object().at("step_no").to_number<std::int64_t>();
                if (!last || no > lastNo) {
                    last = &s.as_object();
                    lastNo = no;
                }
            }
        }
        // An active order is pending when its last step is not yet "received". An active order
        // without steps counts as active but never as pending.
        if (last && !(last->contains("status") && last->at("status") == "received"))
            ++expected.pending;
    }
    return expected;
}

// Returns the current page as a detail page after waiting up to 20000 ms for its body to show an
// order. Returns null when another kind of page is current.
WorkOrderDetailPage *currentDetail()
{
    auto *page = qobject_cast<WorkOrderDetailPage *>(AppRouter::router().currentPage());
    if (page)
        test::waitUntil([page] { return page->bodyState() == QLatin1String("order"); }, 20000);
    return page;
}

// Receives the step with that number on the detail screen, typing `received` into the dialog. Empty
// on success, else what went wrong.
QString receive(WorkOrderDetailPage *page, int stepNo, const QString &received)
{
    // Cards are found by object name; each one carries its step number in the "stepNo" property.
    for (QWidget *card : page->findChildren<QWidget *>(QStringLiteral("stepCard"))) {
        if (card->property("stepNo").toInt() != stepNo || !card->isVisible())
            continue; // also skips the cards of content that a reload replaced
        auto *button = card->findChild<QPushButton *>(QStringLiteral("receiveButton"));
        if (!button)
            continue; // a card of content being replaced
        // Pressed directly: a message bar floating over the bottom of the window would take a mouse click.
        button->click();
        // Uses waitUntil's default timeout; if the dialog never shows, the caller gets "no
        // dialog".
        if (!test::waitUntil([page] { return page->receiveDialog() && page->receiveDialog()->isVisible(); }))
            return QStringLiteral("no dialog");
        ReceiveStepDialog *dialog = page->receiveDialog();
        dialog->quantityField()->setText(received);
        dialog->confirmButton()->click();
        // The step counts as done once the dialog has closed, the page shows an order again and
        // that step has a received quantity. A step number that is missing keeps the wait going
        // until 20000 ms.
        const bool done = test::waitUntil([page, stepNo] {
            if (page->receiveDialog() || page->bodyState() != QLatin1String("order"))
                return false;
            for (const WorkOrderStepModel &step : page->order()->steps) {
                if (step.stepNo == stepNo)
                    return step.receivedQuantity.has_value();
            }
            return false;
        }, 20000);
        if (done)
            return QString();
        // On timeout, the message bar's text becomes part of the returned string, so a failing
        // QCOMPARE shows what the page reported.
        MessageBar *bar = MessageBar::current(page);
        return QStringLiteral("not received: ") + (bar ? bar->text() : QStringLiteral("no message"));
    }
    return QStringLiteral("no receive button");
}

// Each call fetches the whole stock list anew, so it sees the server's state after the last
// action. Returns -1 when no item has that id.
double stockQuantity(qint64 id)
{
    for (const StockModel &stock : test::run(stockApiServiceProvider().fetchStocks())) {
        if (stock.id == id)
            return stock.quantity;
    }
    return -1;
}

} // namespace

class TestMalzemeE2e : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void homeCountersAndListMatchTheServer();
    void orderLifeFollowsTheStock();

private:
    // Started in initTestCase and stopped in cleanupTestCase, so both test functions work against
    // the same server and its data.
    test::ServerProcess m_server;
    // Points the client at the server's base URL, which is known only after start(). It is reset
    // before the server stops.
    std::unique_ptr<test::ScopedConfig> m_config;
};

void TestMalzemeE2e::initTestCase()
{
    QVERIFY2(m_server.start(), qPrintable(m_server.errorString()));
    m_config = std::make_unique<test::ScopedConfig>(m_server.baseUrl());
}

void TestMalzemeE2e::cleanupTestCase()
{
    m_config.reset();
    m_server.stop();
}

void TestMalzemeE2e::homeCountersAndListMatchTheServer()
{
    test::TestScope scope;
    test::run(authStateProvider().login(m_server.demoEmail(), m_server.demoPassword()));
    QVERIFY(authServiceProvider().hasActiveSession());

    // The work orders are fetched over plain HTTP with the session's auth headers, so the expected
    // counts do not depend on the client-side models under test.
    const HttpResponse raw = test::run(HttpClient::instance().get(AppConfig::current().endpoint(QStringLiteral("/work-orders")),
                                                                     authServiceProvider().authHeadersNow()));
    // The server is ours: a missing route is a failure, not a reason to skip.
    QCOMPARE(raw.statusCode, 200);
    const Expected expected = countOrders(json::parse(raw.body));
    QVERIFY2(expected.total > 0, "the demo data holds work orders");

    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    // The router's view is placed in a shown window so pages are laid out and visible. receive()
    // skips invisible cards, and the mouse clicks need shown widgets.
    layout->addWidget(AppRouter::router().view());
    window.resize(1280, 720);
    window.show();
    AppRouter::router().go(QStringLiteral("/"));
    auto *home = qobject_cast<HomePage *>(AppRouter::router().currentPage());
    QVERIFY(home);
    // The counters are read only after the shared work-order list has data.
    QVERIFY(test::waitUntil([&] { return workOrderListProvider().peek().hasData(); }, 20000));
    QCOMPARE(home->counterTexts().active, QString::number(expected.active));
    QCOMPARE(home->counterTexts().pending, QString::number(expected.pending));
    QCOMPARE(home->counterTexts().completed, QString::number(expected.completed));

    // Open the list from the module menu and narrow it by status.
    home->moduleGrid()->cards().at(2)->click();
    QCOMPARE(AppRouter::router().currentLocation(), QStringLiteral("/malzeme"));
    auto *list = qobject_cast<WorkOrderListPage *>(AppRouter::router().currentPage());
    QVERIFY(list);
    QCOMPARE(list->bodyState(), QStringLiteral("list")); // the home screen already loaded the shared list
    // Before any chip is pressed, the list holds every order, which matches the total.
    QCOMPARE(list->model()->rowCount(), expected.total);
    QTest::mouseClick(list->chip(QStringLiteral("active")), Qt::LeftButton);
    QCOMPARE(list->model()->rowCount(), expected.active);
    QTest::mouseClick(list->chip(QStringLiteral("completed")), Qt::LeftButton);
    QCOMPARE(list->model()->rowCount(), expected.completed);
    QTest::mouseClick(list->chip(QStringLiteral("cancelled")), Qt::LeftButton);
    QCOMPARE(list->model()->rowCount(), expected.cancelled);
    // Every remaining row is checked, so a filter that only happens to give the right count still
    // fails.
    for (int row = 0; row < list->model()->rowCount(); ++row)
        QCOMPARE(list->model()->orderAt(row).status, QStringLiteral("cancelled"));

    // A query narrows within the chip: the first order's own code finds it.
    QTest::mouseClick(list->chip(QStringLiteral("all")), Qt::LeftButton);
    // Once "all" is pressed, row 0 is the first order of the full list, and its code is typed into
    // the search field.
    const QString code = list->model()->orderAt(0).code;
    list->searchField()->setText(code);
    // The code may occur inside other orders' codes, so at least one row is required and the first
    // row must carry that exact code.
    QVERIFY(list->model()->rowCount() >= 1);
    QCOMPARE(list->model()->orderAt(0).code, code);
}

void TestMalzemeE2e::orderLifeFollowsTheStock()
{
    test::TestScope scope;
    test::run(authStateProvider().login(m_server.demoEmail(), m_server.demoPassword()));
    QVERIFY(authServiceProvider().hasActiveSession());

    // An active stock item with enough on hand, and two active accounts.
    std::optional<StockModel> stock;
    for (const StockModel &item : test::run(stockApiServiceProvider().fetchStocks())) {
        // Step 1 sends 10 units, so the item needs at least 10 on hand; the first item that
        // qualifies is used.
        if (item.isActive && item.id && item.quantity >= 10) {
            stock = item;
            break;
        }
    }
    QVERIFY2(stock, "the demo data holds an active stock item with at least 10 on hand");
    QList<CariModel> accounts;
    for (const CariModel &cari : test::run(cariApiServiceProvider().fetchCaris())) {
        if (cari.isActive && cari.id)
            accounts.append(cari);
    }
    // The first account receives step 1 and the second receives the new route step.
    QVERIFY2(accounts.size() >= 2, "the demo data holds two active accounts");
    // All later stock checks are relative to this quantity.
    const double before = stock->quantity;

    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(AppRouter::router().view());
    window.resize(1280, 720);
    window.show();

    // 1. A new order of 10 to the first account.
    AppRouter::router().go(QStringLiteral("/malzeme/yeni"));
    auto *form = qobject_cast<WorkOrderFormPage *>(AppRouter::router().currentPage());
    QVERIFY(form);
    QVERIFY(test::waitUntil([form] { return form->bodyState() == QLatin1String("form"); }, 20000));
    choose(form->stockField(), WorkOrderFormPage::stockLabel(*stock));
    form->quantityField()->setText(QStringLiteral("10"));
    choose(form->destinationField(), WorkOrderFormPage::cariLabel(accounts.at(0)));
    form->carrierField()->setText(QStringLiteral("Uçtan Uca"));
    QTest::mouseClick(form->saveButton(), Qt::LeftButton);
    QVERIFY(test::waitUntil([] { return AppRouter::router().currentLocation() == QLatin1String("/malzeme"); }, 20000));
    // Saving the order takes 10 out of stock at once: 25 on hand becomes 15.
    QCOMPARE(stockQuantity(*stock->id), before - 10);
    QVERIFY(test::waitUntil([] { return workOrderListProvider().peek().hasData(); }, 20000));
    // The id is not read from the form. The highest id among this item's active orders is taken.
    qint64 orderId = 0;
    for (const WorkOrderModel &order : workOrderListProvider().peek().value()) {
        if (order.stockId == *stock->id && order.id && *order.id > orderId && order.status == QLatin1String("active"))
            orderId = *order.id; // the newest active order of the item: the one just created
    }
    QVERIFY(orderId > 0);

    // 2. Receive step 1 with 8 of 10: waste 2.
    AppRouter::router().push(QStringLiteral("/malzeme/") + QString::number(orderId));
    WorkOrderDetailPage *detail = currentDetail();
    QVERIFY(detail);
    // Receiving 8 of the 10 sent leaves a waste of 10 - 8 = 2 on step 1.
    QCOMPARE(receive(detail, 1, QStringLiteral("8")), QString());
    QCOMPARE(detail->order()->steps.first().wasteQuantity, 2.0);

    // 3. A second route step sends the 8 on to the second account.
    auto *newRoute = detail->findChild<QPushButton *>(QStringLiteral("newRouteButton"));
    QVERIFY(newRoute && newRoute->isEnabled());
    QTest::mouseClick(newRoute, Qt::LeftButton);
    form = qobject_cast<WorkOrderFormPage *>(AppRouter::router().currentPage());
    QVERIFY(form);
    QVERIFY(test::waitUntil([form] { return form->bodyState() == QLatin1String("form"); }, 20000));
    // The new route's form offers step 1's received 8, written as "8.0" plus the order's unit.
    QCOMPARE(form->sourceLine(QStringLiteral("Gönderilecek")), QStringLiteral("8.0 ") + detail->order()->unit);
    choose(form->destinationField(), WorkOrderFormPage::cariLabel(accounts.at(1)));
    QTest::mouseClick(form->saveButton(), Qt::LeftButton);
    // Saving returns to this order's detail page, whose id appears in the location.
    QVERIFY(test::waitUntil([orderId] { return AppRouter::router().currentLocation() == QStringLiteral("/malzeme/%1").arg(orderId); }, 20000));
    detail = currentDetail();
    QVERIFY(detail);
    // Waits for the reloaded order to list both steps before step 2 is received.
    QVERIFY(test::waitUntil([&] { return detail->order() && detail->order()->steps.size() == 2; }, 20000));

    // 4. Receive step 2 with 7,5 of 8, then complete: the last received quantity goes back to stock.
    QCOMPARE(receive(detail, 2, QStringLiteral("7,5")), QString());
    // Total waste adds both steps: 2 + (8 - 7.5) = 2.5; "7,5" is typed with a decimal comma.
    QCOMPARE(detail->order()->totalWaste(), 2.5);
    auto *complete = detail->findChild<QPushButton *>(QStringLiteral("completeButton"));
    QVERIFY(complete && complete->isEnabled());
    QTest::mouseClick(complete, Qt::LeftButton);
    QDialog *confirm = nullptr;
    // The confirmation dialog appears only after the click, so it is looked up by object name on
    // every poll.
    QVERIFY(test::waitUntil([&] {
        confirm = window.findChild<QDialog *>(QStringLiteral("confirmDialog"));
        return confirm && confirm->isVisible();
    }));
    QTest::mouseClick(confirm->findChild<QPushButton *>(QStringLiteral("confirmAccept")), Qt::LeftButton);
    QVERIFY(test::waitUntil([&] { return detail->order() && detail->order()->status == QLatin1String("completed"); }, 20000));
    // Completing the order returns the last received quantity: starting from 25, 25 - 10 + 7.5 =
    // 22.5.
    QCOMPARE(stockQuantity(*stock->id), before - 10 + 7.5);
    // Once the order is completed, the detail page no longer offers the complete button.
    QVERIFY(!detail->findChild<QPushButton *>(QStringLiteral("completeButton")));
}

LIDORA_TEST_MAIN(TestMalzemeE2e)
#include "tst_malzeme_e2e.moc"
