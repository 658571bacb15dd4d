// The subcontractor screen against a scripted server: open steps per subcontractor, search, keyboard
// and double click to the work order, the waste table and chart over a range of days, and the error view.
#include "app/router/app_router.h"
#include "core/router/router.h"
#include "core/utils/json.h"
#include "core/widgets/bar_chart.h"
#include "core/widgets/busy_button.h"
#include "core/widgets/card_list_view.h"
#include "fake_http_server.h"
#include "features/fason/presentation/pages/subcontractors_page.h"
#include "features/fason/presentation/widgets/open_steps_model.h"
#include "features/fason/presentation/widgets/waste_table_model.h"
#include "test_helpers.h"
#include "test_main.h"

#include <QAccessible>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QStackedWidget>
#include <QTabBar>
#include <QTableView>
#include <QTest>
#include <QVBoxLayout>

using namespace lidora;
using test::FakeHttpServer;
using test::ScriptedResponse;

namespace {

// Timestamps are relative to the current clock, so the day counts the page shows stay the same
// whenever the test runs.
std::string daysAgo(int days)
{
    return QDateTime::currentDateTimeUtc().addDays(-days).toString(Qt::ISODate).toStdString();
}

// The code is "CR-000" followed by the id, so id 5 gives "CR-0005". That matches the four-digit
// form the page prints only for single-digit ids.
boost::json::object account(int id, const std::string &name)
{
    return {{"id", id}, {"cari_code", "CR-000" + std::to_string(id)}, {"company_name", name}};
}

boost::json::object sentStep(int id, int no, int to, const std::string &toName, double quantity, int sentDaysAgo,
                             const std::string &note)
{
    return {{"id", id},       {"step_no", no},          {"to_cari_id", to},         {"to_cari", account(to, toName)},
            {"sent_quantity", quantity}, {"status", "sent"}, {"sent_at", daysAgo(sentDaysAgo)}, {"note", note}};
}

// The step is recorded as sent two days before its receipt, and waste is sent minus received: 100
// and 90 give 10.
boost::json::object receivedStep(int id, int no, int to, const std::string &toName, double sent, double received,
                                 int receivedDaysAgo, const std::string &note)
{
    boost::json::object step = sentStep(id, no, to, toName, sent, receivedDaysAgo + 2, note);
    step["status"] = "received";
    step["received_quantity"] = received;
    step["waste_quantity"] = sent - received;
    step["received_at"] = daysAgo(receivedDaysAgo);
    return step;
}

// Orders default to the active status, and the stock code and order code come from the id (order
// 13 gives STK-13 and IE-13).
boost::json::object workOrder(int id, const std::string &unit, const std::string &stockName, boost::json::array steps,
                              const std::string &status = "active")
{
    return {{"id", id},
            {"code", "IE-" + std::to_string(id)},
            {"stock", boost::json::object{{"stock_code", "STK-" + std::to_string(id)}, {"name", stockName}}},
            {"unit", unit},
            {"status", status},
            {"steps", std::move(steps)}};
}

// Usta Boya (5) holds two orders, one sent 20 days ago (late); Hassas CNC (7) holds one sent 3 days ago
// and received one before with 10 % waste; Usta Boya received one with 5 % waste.
QByteArray fixture()
{
    // Open steps are 102 (90 KG, 20 days), 103 (400 ADET, 2 days) and 105 (38 KG, 3 days). The
    // step of cancelled order 14 must not appear.
    boost::json::array orders;
    orders.push_back(workOrder(11, "KG", "Alüminyum Profil",
                               {receivedStep(101, 1, 7, "Hassas CNC", 100, 90, 10, "Lazer kesim"),
                                sentStep(102, 2, 5, "Usta Boya", 90, 20, "Fırın boya")}));
    orders.push_back(workOrder(12, "ADET", "Plastik Kapak", {sentStep(103, 1, 5, "Usta Boya", 400, 2, "Fırın boya")}));
    // Step 104's note starts with "fırın BOYA", which the waste table later shows as its process.
    orders.push_back(workOrder(13, "KG", "Sac Levha",
                               {receivedStep(104, 1, 5, "Usta Boya", 40, 38, 5, "fırın BOYA\n2 levha çizik"),
                                sentStep(105, 2, 7, "Hassas CNC", 38, 3, "Delik delme")}));
    orders.push_back(workOrder(14, "KG", "İptal Edilen", {sentStep(106, 1, 8, "Demir Kaynak", 5, 30, "Kaynak")}, "cancelled"));
    // Serialised once per call, this becomes the body the scripted GET returns.
    return json::serialize(orders);
}

} // namespace

// Each test gets a fresh server, configuration and scope from init. Pages are reached through the
// application router, as a user would reach them.
class TestSubcontractorsPage : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void openStepsPerSubcontractor();
    void searchNarrowsTheSteps();
    void keyboardAndDoubleClickOpenTheOrder();
    void wasteTableAndChart();
    void failedLoadOffersRetry();

private:
    SubcontractorsPage *openPage();
    static QStringList rowTexts(const SubcontractorsPage *page);

    // Created in init; the tests register their responses on it.
    std::unique_ptr<FakeHttpServer> m_server;
    std::unique_ptr<test::ScopedConfig> m_config;
    std::unique_ptr<test::TestScope> m_scope;
    // Owns the top-level widget that hosts the router view. Reset first in cleanup.
    std::unique_ptr<QWidget> m_window;
};

void TestSubcontractorsPage::init()
{
    m_server = std::make_unique<FakeHttpServer>();
    // The server must be listening before its base URL is handed to ScopedConfig.
    QVERIFY(m_server->listen());
    m_config = std::make_unique<test::ScopedConfig>(m_server->baseUrl());
    m_scope = std::make_unique<test::TestScope>();
    test::setTestSession();
}

void TestSubcontractorsPage::cleanup()
{
    // Torn down in reverse order of creation, so the window and page go away before the
    // configuration and server they used.
    m_window.reset();
    m_scope.reset();
    m_config.reset();
    m_server.reset();
}

// Returns null if the route shows a page of another type, which is why the first test checks the
// pointer.
SubcontractorsPage *TestSubcontractorsPage::openPage()
{
    Router &router = AppRouter::router();
    m_window = std::make_unique<QWidget>();
    auto *layout = new QVBoxLayout(m_window.get());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(router.view());
    m_window->resize(1280, 720);
    m_window->show();
    router.go(QStringLiteral("/fasoncular"));
    return qobject_cast<SubcontractorsPage *>(router.currentPage());
}

// Reads the accessible text of column 0 for each row, so header rows and step rows both appear in
// order.
QStringList TestSubcontractorsPage::rowTexts(const SubcontractorsPage *page)
{
    QStringList texts;
    const auto *model = page->openModel();
    for (int row = 0; row < model->rowCount(); ++row)
        texts << model->index(row, 0).data(Qt::AccessibleTextRole).toString();
    return texts;
}

void TestSubcontractorsPage::openStepsPerSubcontractor()
{
    m_server->on("GET", "/api/work-orders", ScriptedResponse::json(200, fixture()));
    SubcontractorsPage *page = openPage();
    QVERIFY(page);
    // The page first loads the orders and then computes the figures. Both must finish before the
    // model holds rows.
    QVERIFY(test::waitUntil([&] { return page->bodyState() == QLatin1String("data") && !page->isComputing(); }));
    QCOMPARE(page->openState(), QStringLiteral("list"));
    // Three open steps, 102, 103 and 105, belong to two subcontractors. Only 102, at 20 days,
    // passes 14.
    QCOMPARE(page->openSummary(), QStringLiteral("2 fasoncuda 3 açık sevk · 1 gecikmiş (14 günden uzun)"));

    // Usta Boya first: it holds the oldest step. The cancelled order's step is nowhere.
    const QStringList rows = rowTexts(page);
    // Two header rows plus three step rows.
    QCOMPARE(rows.size(), 5);
    // Units stay apart in the header total. Usta Boya's rate is 2 of 40 from step 104.
    QCOMPARE(rows.at(0), QStringLiteral("CR-0005 - Usta Boya, 2 açık sevk · Açıkta: 400 ADET · 90 KG · Fire oranı: %5 · 1 gecikmiş"));
    QVERIFY2(rows.at(1).startsWith(QStringLiteral("Gecikmiş, STK-11 - Alüminyum Profil, 90 KG, IE-11 · 2. adım · Sevk: ")), qPrintable(rows.at(1)));
    QVERIFY2(rows.at(1).endsWith(QStringLiteral("Fırın boya, 20 gün, CR-0005 - Usta Boya")), qPrintable(rows.at(1)));
    QVERIFY2(rows.at(2).startsWith(QStringLiteral("STK-12 - Plastik Kapak, 400 ADET, IE-12 · 1. adım")), qPrintable(rows.at(2)));
    QCOMPARE(rows.at(3), QStringLiteral("CR-0007 - Hassas CNC, 1 açık sevk · Açıkta: 38 KG · Fire oranı: %10"));
    QVERIFY2(rows.at(4).contains(QStringLiteral("3 gün")), qPrintable(rows.at(4)));
    QVERIFY(!rowTexts(page).join(QLatin1Char('\n')).contains(QStringLiteral("Demir Kaynak")));

    // Header rows are not steps: they cannot be selected, and screen readers see every row.
    QCOMPARE(page->openModel()->flags(page->openModel()->index(0, 0)), Qt::NoItemFlags);
    QAccessibleInterface *list = QAccessible::queryAccessibleInterface(page->openList());
    QCOMPARE(list->childCount(), 5);
    QCOMPARE(list->child(3)->text(QAccessible::Name), rows.at(3));
}

// The search filters the open list as the user types, with no further request.
void TestSubcontractorsPage::searchNarrowsTheSteps()
{
    m_server->on("GET", "/api/work-orders", ScriptedResponse::json(200, fixture()));
    SubcontractorsPage *page = openPage();
    QVERIFY(test::waitUntil([&] { return page->bodyState() == QLatin1String("data") && !page->isComputing(); }));
    // "kapak" matches step 103's stock name, leaving that step under its header.
    QTest::keyClicks(page->searchField(), QStringLiteral("kapak"));
    QStringList rows = rowTexts(page);
    QCOMPARE(rows.size(), 2);
    QVERIFY(rows.at(0).startsWith(QStringLiteral("CR-0005 - Usta Boya")));
    QVERIFY(rows.at(1).startsWith(QStringLiteral("STK-12 - Plastik Kapak")));

    // The subcontractor's name keeps all its steps; the process text finds steps of any subcontractor.
    page->searchField()->setText(QStringLiteral("HASSAS"));
    QCOMPARE(rowTexts(page).size(), 2);
    page->searchField()->setText(QStringLiteral("delik"));
    QCOMPARE(rowTexts(page).size(), 2);
    // "IE-1" is part of IE-11, IE-12 and IE-13, so every row returns.
    page->searchField()->setText(QStringLiteral("IE-1"));
    QCOMPARE(rowTexts(page).size(), 5);

    page->searchField()->setText(QStringLiteral("böyle bir şey yok"));
    QCOMPARE(page->openState(), QStringLiteral("empty"));
    QCOMPARE(page->findChild<QLabel *>(QStringLiteral("openEmpty"))->text(), QStringLiteral("Aramaya uygun açık sevk bulunamadı."));
    page->searchField()->clear();
    QCOMPARE(page->openState(), QStringLiteral("list"));
}

void TestSubcontractorsPage::keyboardAndDoubleClickOpenTheOrder()
{
    m_server->on("GET", "/api/work-orders", ScriptedResponse::json(200, fixture()));
    SubcontractorsPage *page = openPage();
    QVERIFY(test::waitUntil([&] { return page->bodyState() == QLatin1String("data") && !page->isComputing(); }));
    CardListView *list = page->openList();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    // Clicks are aimed at computed rectangles, so the test waits until the last row has been laid
    // out.
    QVERIFY(test::waitUntil([&] { return list->visualRect(page->openModel()->index(4, 0)).bottom() > 0; }));
    // A double click (a click, then the second press) on a step opens its order; on a header nothing.
    auto doubleClick = [list](const QModelIndex &index) {
        const QPoint centre = list->visualRect(index).center();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, centre);
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, centre);
    };
    // Row 0 is Usta Boya's header, so the location stays on the list page.
    doubleClick(page->openModel()->index(0, 0));
    QCOMPARE(AppRouter::router().currentLocation(), QStringLiteral("/fasoncular"));
    // A single click only selects.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(page->openModel()->index(4, 0)).center());
    QCOMPARE(AppRouter::router().currentLocation(), QStringLiteral("/fasoncular"));
    // Row 4 is step 105 of order 13.
    doubleClick(page->openModel()->index(4, 0));
    QCOMPARE(AppRouter::router().currentLocation(), QStringLiteral("/malzeme/13"));
    AppRouter::router().pop();
    QCOMPARE(AppRouter::router().currentLocation(), QStringLiteral("/fasoncular"));

    // Down from the search field lands on the first step, never on a header.
    list->setCurrentIndex(QModelIndex());
    page->searchField()->setFocus();
    // Row 0 is a header, so focus moves into the list at row 1.
    QTest::keyClick(page->searchField(), Qt::Key_Down);
    QVERIFY(list->hasFocus());
    QCOMPARE(list->currentIndex().row(), 1);
    // Down twice passes over the next header to the next subcontractor's step.
    QTest::keyClick(list, Qt::Key_Down);
    QCOMPARE(list->currentIndex().row(), 2);
    // Row 3 is Hassas CNC's header and is skipped.
    QTest::keyClick(list, Qt::Key_Down);
    QCOMPARE(list->currentIndex().row(), 4);
    QTest::keyClick(list, Qt::Key_Up);
    QCOMPARE(list->currentIndex().row(), 2);
    // Row 2 is step 103 of order 12.
    QTest::keyClick(list, Qt::Key_Return);
    QCOMPARE(AppRouter::router().currentLocation(), QStringLiteral("/malzeme/12"));
    AppRouter::router().pop();
    QCOMPARE(AppRouter::router().currentLocation(), QStringLiteral("/fasoncular"));

    // A header opens nothing.
    page->openRow(0);
    QCOMPARE(AppRouter::router().currentLocation(), QStringLiteral("/fasoncular"));
}

void TestSubcontractorsPage::wasteTableAndChart()
{
    m_server->on("GET", "/api/work-orders", ScriptedResponse::json(200, fixture()));
    SubcontractorsPage *page = openPage();
    QVERIFY(test::waitUntil([&] { return page->bodyState() == QLatin1String("data") && !page->isComputing(); }));
    // The default range is the last 30 days including today.
    page->tabBar()->setCurrentIndex(SubcontractorsPage::WasteTab);
    QCOMPARE(page->fromEdit()->date(), QDate::currentDate().addDays(-29));
    QCOMPARE(page->toEdit()->date(), QDate::currentDate());
    QCOMPARE(page->wasteState(), QStringLiteral("table"));

    QStringList lines;
    const QAbstractItemModel *model = page->wasteTable()->model();
    for (int row = 0; row < model->rowCount(); ++row) {
        QStringList cells;
        for (int column = 0; column < model->columnCount(); ++column)
            cells << model->index(row, column).data().toString();
        lines << cells.join(QLatin1Char('|'));
    }
    // Only receipts count: step 104 five days ago and step 101 ten days ago.
    QCOMPARE(lines, (QStringList{QStringLiteral("CR-0005 - Usta Boya|fırın BOYA|KG|1|40|38|2|%5"),
                                 QStringLiteral("CR-0007 - Hassas CNC|Lazer kesim|KG|1|100|90|10|%10")}));
    // KG over both: 12 of 140.
    QCOMPARE(page->wasteSummary(), QStringLiteral("2 fasoncu · 2 teslim · genel fire oranı %8,6"));
    // The chart: highest rate first, and a description that lists the bars.
    QCOMPARE(page->wasteChart()->bars().size(), 2);
    // Bars sort by rate, so Hassas CNC at 10 % comes before Usta Boya at 5 %.
    QCOMPARE(page->wasteChart()->accessibleDescription(), QStringLiteral("CR-0007 - Hassas CNC: %10; CR-0005 - Usta Boya: %5"));

    // Days that hold no receipt: the empty text.
    page->toEdit()->setDate(QDate::currentDate().addDays(-7));
    QVERIFY(test::waitUntil([&] { return !page->isComputing(); }));
    QCOMPARE(page->wasteState(), QStringLiteral("table"));
    QCOMPARE(model->rowCount(), 1);
    // The from date is moved first so the one-day range is never reversed. That day holds no
    // receipt.
    page->fromEdit()->setDate(QDate::currentDate().addDays(-8));
    page->toEdit()->setDate(QDate::currentDate().addDays(-8));
    QVERIFY(test::waitUntil([&] { return !page->isComputing(); }));
    QCOMPARE(page->wasteState(), QStringLiteral("empty"));
}

void TestSubcontractorsPage::failedLoadOffersRetry()
{
    m_server->on("GET", "/api/work-orders", ScriptedResponse::json(500, R"({"message":"Sunucu hatası"})"));
    SubcontractorsPage *page = openPage();
    // The longer timeout leaves room for the page to settle into the error view after the 500
    // response.
    QVERIFY(test::waitUntil([&] { return page->bodyState() == QLatin1String("error"); }, 15000));
    // The error view shows the message from the response body.
    QCOMPARE(page->errorText(), QStringLiteral("Sunucu hatası"));
    auto *retry = page->findChild<BusyButton *>(QStringLiteral("retryButton"));
    QVERIFY(retry);
    // One press is one request, not a new round of retries.
    const int before = m_server->requestCount();
    QTest::mouseClick(retry, Qt::LeftButton);
    QVERIFY(test::waitUntil([&] { return m_server->requestCount() > before && page->bodyState() == QLatin1String("error"); }));
    // The short wait gives any extra request time to arrive before the exact count is checked.
    QTest::qWait(50);
    QCOMPARE(m_server->requestCount(), before + 1);
    // The next press gets an empty list, which shows the empty open state, not an error.
    m_server->on("GET", "/api/work-orders", ScriptedResponse::json(200, "[]"));
    QTest::mouseClick(retry, Qt::LeftButton);
    QVERIFY(test::waitUntil([&] { return page->bodyState() == QLatin1String("data") && !page->isComputing(); }));
    QCOMPARE(page->openState(), QStringLiteral("empty"));
    QCOMPARE(page->findChild<QLabel *>(QStringLiteral("openEmpty"))->text(), QStringLiteral("Şu an fasoncularda bekleyen malzeme yok."));
}

LIDORA_TEST_MAIN(TestSubcontractorsPage)
#include "tst_subcontractors_page.moc"
