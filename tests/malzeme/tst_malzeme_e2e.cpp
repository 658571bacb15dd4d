// End to end against lidora-server: log in, the home counters agree with the seeded work orders, the
// list shows them and the status chips narrow it.
#include "app/router/app_router.h"
#include "app/router/home_page.h"
#include "test_helpers.h"
#include "core/config/app_config.h"
#include "core/network/http_client.h"
#include "core/router/router.h"
#include "core/utils/json.h"
#include "features/auth/presentation/providers/auth_providers.h"
#include "features/malzeme/presentation/pages/work_order_list_page.h"
#include "features/malzeme/presentation/providers/work_order_providers.h"
#include "features/malzeme/presentation/widgets/work_order_list_model.h"
#include "server_process.h"

#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>
#include <QVBoxLayout>

using namespace lidora;

namespace {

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
    while (list->is_object())
        list = &list->as_object().at("data");
    Expected expected;
    for (const boost::json::value &element : list->as_array()) {
        const boost::json::object &order = element.as_object();
        const std::string status = order.contains("status") && order.at("status").is_string()
                                       ? std::string(order.at("status").as_string())
                                       : std::string();
        ++expected.total;
        if (status == "completed")
            ++expected.completed;
        if (status == "cancelled")
            ++expected.cancelled;
        if (status != "active")
            continue;
        ++expected.active;
        const boost::json::object *last = nullptr;
        std::int64_t lastNo = 0;
        if (const auto *steps = order.if_contains("steps"); steps && steps->is_array()) {
            for (const boost::json::value &s : steps->as_array()) {
                const std::int64_t no = s.as_object().at("step_no").to_number<std::int64_t>();
                if (!last || no > lastNo) {
                    last = &s.as_object();
                    lastNo = no;
                }
            }
        }
        if (last && !(last->contains("status") && last->at("status") == "received"))
            ++expected.pending;
    }
    return expected;
}

} // namespace

class TestMalzemeE2e : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void homeCountersAndListMatchTheServer();

private:
    test::ServerProcess m_server;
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

    const HttpResponse raw = test::run(HttpClient::instance().get(AppConfig::current().endpoint(QStringLiteral("/work-orders")),
                                                                     authServiceProvider().authHeadersNow()));
    if (raw.statusCode == 404)
        QSKIP("this lidora-server has no work orders yet");
    QCOMPARE(raw.statusCode, 200);
    const Expected expected = countOrders(json::parse(raw.body));
    QVERIFY2(expected.total > 0, "the demo data holds work orders");

    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(AppRouter::router().view());
    window.resize(1280, 720);
    window.show();
    AppRouter::router().go(QStringLiteral("/"));
    auto *home = qobject_cast<HomePage *>(AppRouter::router().currentPage());
    QVERIFY(home);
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
    QCOMPARE(list->model()->rowCount(), expected.total);
    QTest::mouseClick(list->chip(QStringLiteral("active")), Qt::LeftButton);
    QCOMPARE(list->model()->rowCount(), expected.active);
    QTest::mouseClick(list->chip(QStringLiteral("completed")), Qt::LeftButton);
    QCOMPARE(list->model()->rowCount(), expected.completed);
    QTest::mouseClick(list->chip(QStringLiteral("cancelled")), Qt::LeftButton);
    QCOMPARE(list->model()->rowCount(), expected.cancelled);
    for (int row = 0; row < list->model()->rowCount(); ++row)
        QCOMPARE(list->model()->orderAt(row).status, QStringLiteral("cancelled"));

    // A query narrows within the chip: the first order's own code finds it.
    QTest::mouseClick(list->chip(QStringLiteral("all")), Qt::LeftButton);
    const QString code = list->model()->orderAt(0).code;
    list->searchField()->setText(code);
    QVERIFY(list->model()->rowCount() >= 1);
    QCOMPARE(list->model()->orderAt(0).code, code);
}

QTEST_MAIN(TestMalzemeE2e)
#include "tst_malzeme_e2e.moc"
