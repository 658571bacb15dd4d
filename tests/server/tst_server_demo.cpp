// The demo records of --seed-demo: something real for every screen, consistent quantities, and
// a restart on the same data folder that adds nothing twice.
#include "api_client.h"
#include "server_process.h"
#include "test_main.h"

#include <QSet>
#include <QTest>

#include <map>

using namespace lidora::test;

// Fixture that shares one server process and one demo client across all slots. QtTest runs the
// slots in the order they are declared, so the slot that restarts m_server runs last, and the
// earlier checks read the data from the first start.
class TestServerDemo : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void everyKindAndStateIsPresent();
    void stockQuantitiesAreTheSumOfTheirMovements();
    void photosAreRealPictures();
    void restartKeepsRecordsAndTakesTheNewPassword();

private:
    ServerProcess m_server;
    // Made in initTestCase only after the server has started, because ApiClient is built from the
    // running ServerProcess.
    std::unique_ptr<ApiClient> m_client;
};

void TestServerDemo::initTestCase()
{
    QVERIFY2(m_server.start(), qPrintable(m_server.errorString()));
    m_client = std::make_unique<ApiClient>(m_server);
    QVERIFY(m_client->loginAsDemo());
}

void TestServerDemo::everyKindAndStateIsPresent()
{
    QSet<QString> kinds;
    bool passiveCari = false;
    const ApiReply caris = m_client->get("/api/caris");
    for (const auto &cari : caris.data().as_array()) {
        // Every cari_type seen goes into the set. One inactive record is enough to set
        // passiveCari, because the flag is combined with |=.
        kinds << textOf(cari, "cari_type");
        passiveCari |= !cari.at("is_active").as_bool();
    }
    // The set comparison is exact: a missing kind fails it, and so does any extra kind.
    QCOMPARE(kinds, (QSet<QString>{"musteri", "tedarikci", "personel", "diger", "fason"}));
    QVERIFY(passiveCari);

    QSet<QString> statuses;
    bool onTheWay = false;
    bool received = false;
    bool receivedLastOfActive = false;
    bool severalSteps = false;
    const ApiReply orders = m_client->get("/api/work-orders");
    for (const auto &order : orders.data().as_array()) {
        statuses << textOf(order, "status");
        const auto &steps = order.at("steps").as_array();
        // Because of |=, one order with two or more steps is enough to set the flag.
        severalSteps |= steps.size() > 1;
        for (const auto &step : steps) {
            onTheWay |= textOf(step, "status") == QLatin1String("sent");
            received |= textOf(step, "status") == QLatin1String("received");
        }
        // The !steps.empty() guard keeps back() off an empty array. Only an active order whose
        // last step is "received" sets the flag.
        if (textOf(order, "status") == QLatin1String("active") && !steps.empty())
            receivedLastOfActive |= textOf(steps.back(), "status") == QLatin1String("received");
    }
    QCOMPARE(statuses, (QSet<QString>{"active", "completed", "cancelled"}));
    QVERIFY(onTheWay);
    QVERIFY(received);
    QVERIFY(receivedLastOfActive); // an order that can take a new step or be completed
    QVERIFY(severalSteps);
}

void TestServerDemo::stockQuantitiesAreTheSumOfTheirMovements()
{
    const ApiReply stocks = m_client->get("/api/stocks");
    QVERIFY(stocks.data().as_array().size() >= 5);
    for (const auto &stock : stocks.data().as_array()) {
        // Each stock's movements are fetched by that stock's id.
        const ApiReply movements = m_client->get("/api/stocks/" + std::to_string(idOf(stock)) + "/movements");
        const auto &list = movements.data().as_array();
        QVERIFY(!list.empty());
        double quantity = 0;
        for (auto it = list.rbegin(); it != list.rend(); ++it) { // oldest first
            const QString type = textOf(*it, "type");
            const double amount = numberOf(*it, "quantity");
            // "in" adds, "out" subtracts, and any other type replaces the running total. For
            // example, oldest-first movements in 10 and out 3 give 7; a later movement of another
            // type with 4 makes it 4.
            quantity = type == QLatin1String("in") ? quantity + amount
                       : type == QLatin1String("out") ? quantity - amount
                                                      : amount;
        }
        QCOMPARE(numberOf(stock, "quantity"), quantity);
    }
}

void TestServerDemo::photosAreRealPictures()
{
    int photos = 0;
    // This client never logs in, so each photo must be reachable without a token.
    ApiClient anonymous(m_server);
    const ApiReply stocks = m_client->get("/api/stocks");
    for (const auto &stock : stocks.data().as_array()) {
        const QString url = textOf(stock, "photo_url");
        if (url.isEmpty())
            continue;
        ++photos;
        // photo_url is a full URL. Cutting off as many characters as the server origin has leaves
        // the path that get() expects.
        const ApiReply picture = anonymous.get(url.mid(m_server.origin().size()).toStdString());
        QCOMPARE(picture.status, 200);
        // rfind from position 0 can only match at the start, so the body must begin with the
        // eight-byte PNG file signature.
        QVERIFY(picture.body.rfind("\x89PNG\r\n\x1a\n", 0) == 0);
    }
    QVERIFY(photos >= 3);
}

void TestServerDemo::restartKeepsRecordsAndTakesTheNewPassword()
{
    // The counts and the password are taken before the restart, so they can be compared with what
    // the restarted server returns.
    const std::size_t caris = m_client->get("/api/caris").data().as_array().size();
    const std::size_t stocks = m_client->get("/api/stocks").data().as_array().size();
    const std::size_t orders = m_client->get("/api/work-orders").data().as_array().size();
    const QString oldPassword = m_server.demoPassword();

    // Same data folder, new random demo password.
    QVERIFY2(m_server.start(), qPrintable(m_server.errorString()));
    // start() on the same ServerProcess reuses its data folder.
    QVERIFY(m_server.demoPassword() != oldPassword);
    ApiClient client(m_server);
    // The old demo password must no longer give a login.
    QVERIFY(client.login(m_server.demoEmail(), oldPassword).empty());
    QVERIFY(client.loginAsDemo());
    // Equal counts mean the second start did not add the demo records again.
    QCOMPARE(client.get("/api/caris").data().as_array().size(), caris);
    QCOMPARE(client.get("/api/stocks").data().as_array().size(), stocks);
    QCOMPARE(client.get("/api/work-orders").data().as_array().size(), orders);
}

LIDORA_TEST_GUILESS_MAIN(TestServerDemo)
#include "tst_server_demo.moc"
