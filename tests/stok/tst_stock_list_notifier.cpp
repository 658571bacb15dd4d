// The shared stock list: the first load retries by the shared convention even when the list screen
// calls load() at once, later loads are not retried, every change refetches after success only, and
// setActive sends the held item with only its flag changed.

#include "core/network/errors.h"
#include "fake_stock_backend.h"
#include "features/stok/presentation/providers/stock_providers.h"
#include "test_helpers.h"
#include "test_main.h"

#include <QTest>

using namespace lidora;
using test::ScriptedResponse;

class TestStockListNotifier : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();

    void firstLoadRetries_data();
    void firstLoadRetries();
    void firstLoadGivesUpAfterTenRetries();
    void typeErrorIsNotRetried();
    void laterLoadIsNotRetried();
    void changesRefetchAfterSuccessOnly();
    void setActiveSendsHeldItem();
    void setActiveUnknownIdSendsNothing();

private:
    int listFetches() const { return m_backend->count("GET", QStringLiteral("/api/stocks")); }

    std::unique_ptr<test::FakeHttpServer> m_server;
    std::unique_ptr<test::FakeStockBackend> m_backend;
    std::unique_ptr<test::ScopedConfig> m_config;
    std::unique_ptr<test::TestScope> m_scope;
};

void TestStockListNotifier::init()
{
    m_server = std::make_unique<test::FakeHttpServer>();
    QVERIFY(m_server->listen());
    m_backend = std::make_unique<test::FakeStockBackend>(*m_server);
    m_config = std::make_unique<test::ScopedConfig>(m_server->baseUrl());
    m_scope = std::make_unique<test::TestScope>();
    test::setTestSession();
    m_backend->add(test::stockJson(1, QStringLiteral("STK-0001"), QStringLiteral("Vida"), 3));
    m_backend->add(test::stockJson(2, QStringLiteral("STK-0002"), QStringLiteral("Pul"), 5, false));
}

void TestStockListNotifier::cleanup()
{
    m_scope.reset();
    m_config.reset();
    m_backend.reset();
    m_server.reset();
}

void TestStockListNotifier::firstLoadRetries_data()
{
    QTest::addColumn<bool>("screenLoadsAtOnce"); // the list screen's load() right after opening
    QTest::newRow("watched only") << false;
    QTest::newRow("watched and loaded") << true;
}

void TestStockListNotifier::firstLoadRetries()
{
    QFETCH(bool, screenLoadsAtOnce);
    for (int i = 0; i < 3; ++i)
        m_server->enqueue(ScriptedResponse::json(503, ""));
    StockListNotifier &stocks = stockListProvider();
    // A screen watches the list while it is shown; retries go on only while someone watches.
    QObject screen;
    QObject::connect(&stocks, &StateNode::changed, &screen, [] {});
    stocks.value();
    if (screenLoadsAtOnce)
        test::run(stocks.load());
    QVERIFY(test::waitUntil([&] { return stocks.peek().hasData(); }));
    QCOMPARE(stocks.peek().value().size(), 2);
    QCOMPARE(listFetches(), 4); // three failures, then the list
}

void TestStockListNotifier::firstLoadGivesUpAfterTenRetries()
{
    m_server->setHandler([](const test::RecordedRequest &) { return ScriptedResponse::json(500, ""); });
    StockListNotifier &stocks = stockListProvider();
    test::run(stocks.load());
    QVERIFY(stocks.peek().hasError());
    QCOMPARE(errorDisplayText(stocks.peek().error()), QStringLiteral("Exception: Stok listesi alınamadı. (Kod: 500)"));
    QCOMPARE(m_server->requestCount(), 11);
    // After the first load gave up, a reload ("Tekrar Dene", pull-to-refresh, a return from a pushed
    // screen) is one request, not a second round of retries.
    test::run(stocks.load());
    QVERIFY(stocks.peek().hasError());
    QTest::qWait(30);
    QCOMPARE(m_server->requestCount(), 12);
}

void TestStockListNotifier::typeErrorIsNotRetried()
{
    m_server->setHandler([](const test::RecordedRequest &) { return ScriptedResponse::json(200, R"([{"is_active": 1}])"); });
    StockListNotifier &stocks = stockListProvider();
    test::run(stocks.load());
    QVERIFY(stocks.peek().hasError());
    QVERIFY(isTypeError(stocks.peek().error()));
    QCOMPARE(m_server->requestCount(), 1);
}

void TestStockListNotifier::laterLoadIsNotRetried()
{
    StockListNotifier &stocks = stockListProvider();
    test::run(stocks.load());
    QVERIFY(stocks.peek().hasData());
    m_server->enqueue(ScriptedResponse::json(500, ""));
    test::run(stocks.load());
    QVERIFY(stocks.peek().hasError());
    QCOMPARE(stocks.peek().valueOrNull()->size(), 2); // the previous list stays readable
    QTest::qWait(30);
    QCOMPARE(listFetches(), 2);
}

void TestStockListNotifier::changesRefetchAfterSuccessOnly()
{
    StockListNotifier &stocks = stockListProvider();
    test::run(stocks.load());
    StockModel fresh;
    fresh.name = QStringLiteral("Somun");
    const StockModel created = test::run(stocks.create(fresh));
    QCOMPARE(created.stockCode, QStringLiteral("STK-0003"));
    QCOMPARE(stocks.peek().value().size(), 3);
    QCOMPARE(listFetches(), 2);

    m_server->enqueue(ScriptedResponse::json(409, R"({"message":"Kullanımda."})"));
    QCOMPARE(errorDisplayText(test::runForError(stocks.remove(1))), QStringLiteral("Exception: Kullanımda."));
    QCOMPARE(listFetches(), 2);
    QVERIFY(stocks.peek().hasData());

    test::run(stocks.remove(1));
    QCOMPARE(stocks.peek().value().size(), 2);
    QVERIFY(!stocks.find(1));
    QCOMPARE(listFetches(), 3);
}

void TestStockListNotifier::setActiveSendsHeldItem()
{
    StockListNotifier &stocks = stockListProvider();
    test::run(stocks.load());
    // The server changed the item meanwhile; the update still sends the item as the list holds it.
    (*m_backend->find(2))["name"] = "Pul (yeni)";
    test::run(stocks.setActive(2, true));
    const auto post = std::find_if(m_server->requests().begin(), m_server->requests().end(),
                                   [](const auto &r) { return r.method == "POST"; });
    QCOMPARE(post->path, QStringLiteral("/api/stocks/2"));
    QCOMPARE(post->body, QByteArray(R"({"stock_code":"STK-0002","name":"Pul","unit":"ADET","quantity":5E0,)"
                                    R"("purchase_price":1E1,"sale_price":1.25E1,"barcode":"","description":"","is_active":true})"));
    QVERIFY(stocks.find(2)->isActive);
}

void TestStockListNotifier::setActiveUnknownIdSendsNothing()
{
    StockListNotifier &stocks = stockListProvider();
    // Nothing held yet: no item can be found.
    QCOMPARE(errorDisplayText(test::runForError(stocks.setActive(1, false))),
             QStringLiteral("Exception: Durumu değiştirilecek stok bulunamadı."));
    QCOMPARE(m_server->requestCount(), 0);
    test::run(stocks.load());
    m_server->clearRequests();
    QCOMPARE(errorDisplayText(test::runForError(stocks.setActive(42, false))),
             QStringLiteral("Exception: Durumu değiştirilecek stok bulunamadı."));
    QCOMPARE(m_server->requestCount(), 0);
}

LIDORA_TEST_GUILESS_MAIN(TestStockListNotifier)
#include "tst_stock_list_notifier.moc"
