// What the server keeps when it ends: killed (SIGKILL) under a write load, every write that got
// a success answer is there after a restart and the data is consistent; asked to stop
// (SIGTERM), it refuses new connections, finishes the request in progress and exits with 0.
#include "api_client.h"
#include "data_checks.h"
#include "server_process.h"
#include "test_main.h"
#include "write_load.h"

#include <QFile>
#include <QTest>
#include <QThread>

#include <boost/json/object.hpp>
#include <boost/json/serialize.hpp>

using namespace lidora::test;

class TestServerDurability : public QObject
{
    Q_OBJECT

private slots:
    void killedUnderLoadKeepsAcknowledgedWrites();
    void terminateFinishesTheRequestInProgress();
};

void TestServerDurability::killedUnderLoadKeepsAcknowledgedWrites()
{
    ServerProcess server;
    QVERIFY2(server.start(), qPrintable(server.errorString()));
    QSet<qint64> movements;
    QSet<qint64> orders;
    {
        WriteLoad load(server);
        QVERIFY(load.isReady());
        load.start();
        QVERIFY(load.waitForProgress(20, 2, 2));
        server.kill();
        load.stop();
        QVERIFY2(load.refusals() == 0, load.firstRefusal().c_str());
        movements = load.acknowledgedMovements();
        orders = load.acknowledgedOrders();
    }

    QVERIFY2(server.start(), qPrintable(server.errorString()));
    const QString database = server.dataDir() + QStringLiteral("/lidora.sqlite3");
    QCOMPARE(integrityOf(database), QStringLiteral("ok"));
    const QSet<qint64> storedMovements = numbersOf(database, QStringLiteral("SELECT id FROM stock_movements"));
    const QSet<qint64> storedOrders = numbersOf(database, QStringLiteral("SELECT id FROM work_orders"));
    QCOMPARE(QSet<qint64>(movements).subtract(storedMovements), QSet<qint64>());
    QCOMPARE(QSet<qint64>(orders).subtract(storedOrders), QSet<qint64>());
    QCOMPARE(ledgerMismatches(database), QStringList());
    for (const QString &photo : namedPhotos(database))
        QVERIFY2(QFile::exists(server.dataDir() + QStringLiteral("/storage/") + photo), qPrintable(photo));

    // The restarted server serves the same records.
    ApiClient client(server);
    QVERIFY(client.loginAsDemo());
    const qint64 order = *orders.begin();
    QCOMPARE(client.get("/api/work-orders/" + std::to_string(order)).status, 200);
}

void TestServerDurability::terminateFinishesTheRequestInProgress()
{
    ServerProcess server;
    QVERIFY2(server.start(), qPrintable(server.errorString()));
    ApiClient client(server);
    QVERIFY(client.loginAsDemo());
    const ApiReply stock = client.post("/api/stocks", boost::json::object{{"name", "Sac"}, {"unit", "KG"},
                                                                          {"quantity", 10}});
    QCOMPARE(stock.status, 201);
    const std::string path = "/api/stocks/" + std::to_string(idOf(stock.data())) + "/movements";

    // A request whose body has half arrived when the stop signal comes.
    const std::string body = boost::json::serialize(
        boost::json::object{{"type", "in"}, {"quantity", 7}, {"description", "Durdurma sırasında"}});
    RawConnection connection(server.port());
    QVERIFY(connection.send("POST " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\nAuthorization: Bearer " + client.token()
                            + "\r\nContent-Type: application/json\r\nContent-Length: " + std::to_string(body.size())
                            + "\r\n\r\n" + body.substr(0, body.size() / 2)));
    QThread::msleep(300);
    server.signalTerminate();
    QThread::msleep(500);

    // New connections are refused at once...
    RawConnection late(server.port());
    QVERIFY(!late.isConnected());
    // ...while the request in progress is served to its end.
    QVERIFY(connection.send(body.substr(body.size() / 2)));
    const std::string answer = connection.readAnswer();
    QCOMPARE(statusOfRaw(answer), 201);
    QCOMPARE(server.waitForExit(), 0);
    QVERIFY2(server.log().contains("stopped"), server.log().constData());
    QCOMPARE(countOf(server.dataDir() + QStringLiteral("/lidora.sqlite3"),
                     QStringLiteral("SELECT COUNT(*) FROM stock_movements WHERE description = 'Durdurma sırasında'")),
             1);
}

LIDORA_TEST_GUILESS_MAIN(TestServerDurability)
#include "tst_server_durability.moc"
