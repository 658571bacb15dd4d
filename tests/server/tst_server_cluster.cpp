// Several server processes on one PostgreSQL database behave as one server: the stock stays
// right when both take bookings at once, sessions, disabled accounts and login locks hold on
// every process, and when one process dies the other goes on and nothing acknowledged is lost.
#include "api_client.h"
#include "data_checks.h"
#include "server_process.h"
#include "test_main.h"
#include "write_load.h"

#include <QTest>

#include <boost/json/object.hpp>

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

using namespace lidora::test;

namespace {

// A second process on the database and photo folder of `first`, with the same demo password.
bool startBeside(ServerProcess &second, const ServerProcess &first, const QStringList &extra = {})
{
    return second.start(QStringList{QStringLiteral("--data"), first.dataDir(), QStringLiteral("--database"),
                                    first.databaseAddress(), QStringLiteral("--demo-password"), first.demoPassword()}
                        + extra);
}

std::string movementsPath(std::int64_t stock)
{
    return "/api/stocks/" + std::to_string(stock) + "/movements";
}

} // namespace

class TestServerCluster : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void concurrentBookingsOnTwoProcesses();
    void sessionsAndAccountsAreShared();
    void loginLockHoldsOnEveryProcess();
    void oneProcessDiesTheOtherGoesOn();
};

void TestServerCluster::init()
{
    if (!ServerProcess::onPostgres())
        QSKIP("several processes share a PostgreSQL database only (the PostgreSQL run of these tests)");
}

void TestServerCluster::concurrentBookingsOnTwoProcesses()
{
    ServerProcess first;
    QVERIFY2(first.start(), qPrintable(first.errorString()));
    ServerProcess second;
    QVERIFY2(startBeside(second, first), qPrintable(second.errorString()));

    ApiClient setup(first);
    QVERIFY(setup.loginAsDemo());
    const ApiReply stock = setup.post("/api/stocks", boost::json::object{{"name", "Yarış Kalemi"}, {"unit", "ADET"},
                                                                         {"quantity", 50}});
    QCOMPARE(stock.status, 201);
    const std::int64_t id = idOf(stock.data());

    // 200 requests to take one each from a stock of 50: 100 through each process, 20 at a time.
    std::atomic<int> accepted{0};
    std::atomic<int> refused{0};
    std::atomic<int> other{0};
    std::mutex otherMutex;
    std::string firstOther;
    std::vector<std::thread> threads;
    for (int t = 0; t < 20; ++t) {
        threads.emplace_back([&, t] {
            const ServerProcess &server = t % 2 == 0 ? first : second;
            ApiClient client(server);
            client.setToken(setup.token());
            for (int i = 0; i < 10; ++i) {
                const ApiReply reply = client.post(movementsPath(id), boost::json::object{{"type", "out"}, {"quantity", 1}});
                if (reply.status == 201) {
                    ++accepted;
                } else if (reply.status == 422) {
                    ++refused;
                } else {
                    ++other;
                    std::lock_guard<std::mutex> guard(otherMutex);
                    if (firstOther.empty())
                        firstOther = std::to_string(reply.status) + " " + reply.body + reply.transportError;
                }
            }
        });
    }
    for (auto &thread : threads)
        thread.join();
    QVERIFY2(other == 0, firstOther.c_str());
    QCOMPARE(accepted.load(), 50);
    QCOMPARE(refused.load(), 150);

    // Both processes show the same, right quantity (neither serves an old cached list).
    for (const ServerProcess *server : {&first, &second}) {
        ApiClient client(*server);
        client.setToken(setup.token());
        const ApiReply read = client.get("/api/stocks/" + std::to_string(id));
        QCOMPARE(read.status, 200);
        QCOMPARE(numberOf(read.data(), "quantity"), 0.0);
        const ApiReply list = client.get("/api/stocks");
        QCOMPARE(list.status, 200);
        bool found = false;
        for (const auto &item : list.data().as_array()) {
            if (idOf(item) == id) {
                QCOMPARE(numberOf(item, "quantity"), 0.0);
                found = true;
            }
        }
        QVERIFY(found);
    }
    const QString database = first.dataDir() + QStringLiteral("/lidora.sqlite3");
    QCOMPARE(ledgerMismatches(database), QStringList());
    QCOMPARE(countOf(database, QStringLiteral("SELECT COUNT(*) FROM stock_movements WHERE stock_id = %1 AND type = 'out'")
                                   .arg(id)),
             50);
}

void TestServerCluster::sessionsAndAccountsAreShared()
{
    ServerProcess first;
    QVERIFY2(first.start(), qPrintable(first.errorString()));
    ServerProcess second;
    QVERIFY2(startBeside(second, first), qPrintable(second.errorString()));

    // A token from one process is good on the other.
    ApiClient onFirst(first);
    QVERIFY(onFirst.loginAsDemo());
    ApiClient onSecond(second);
    onSecond.setToken(onFirst.token());
    QCOMPARE(onSecond.get("/api/stocks").status, 200);

    // A list that one process keeps is built again after a write through the other, the very
    // first write on the database included.
    const auto listsCari = [&](const std::string &code) {
        const ApiReply list = onSecond.get("/api/caris");
        if (list.status != 200)
            return false;
        for (const auto &cari : list.data().as_array()) {
            if (textOf(cari, "cari_code").toStdString() == code)
                return true;
        }
        return false;
    };
    QVERIFY(!listsCari("CR-7700"));
    QCOMPARE(onFirst.post("/api/caris", boost::json::object{{"cari_code", "CR-7700"}, {"cari_type", "fason"},
                                                              {"company_name", "İlk Yazı"}})
                 .status,
             201);
    QVERIFY(listsCari("CR-7700"));

    // A logout on one process ends the session on both.
    QCOMPARE(onSecond.postEmpty("/api/logout").status, 200);
    QCOMPARE(onFirst.get("/api/stocks").status, 401);

    // A write with an Idempotency-Key sent to one process and repeated to the other runs once.
    QVERIFY(onFirst.loginAsDemo());
    onSecond.setToken(onFirst.token());
    onFirst.setHeader("Idempotency-Key", "kume-anahtari-1");
    onSecond.setHeader("Idempotency-Key", "kume-anahtari-1");
    const boost::json::object body{{"cari_code", "CR-7701"}, {"cari_type", "fason"}, {"company_name", "Küme Fason"}};
    const ApiReply created = onFirst.post("/api/caris", body);
    QCOMPARE(created.status, 201);
    const ApiReply repeated = onSecond.post("/api/caris", body);
    QCOMPARE(repeated.status, 201);
    QCOMPARE(repeated.body, created.body);
    QCOMPARE(countOf(first.dataDir() + QStringLiteral("/lidora.sqlite3"),
                     QStringLiteral("SELECT COUNT(*) FROM caris WHERE cari_code = 'CR-7701'")),
             1);
    onFirst.setHeader("Idempotency-Key", "");
    onSecond.setHeader("Idempotency-Key", "");

    // Disabled by the administration command: refused by both processes at once.
    const CommandResult disable = runServerCommand(
        {"user", "disable", "--database", first.databaseAddress(), "--email", first.demoEmail()});
    QVERIFY2(disable.exitCode == 0, disable.err.constData());
    QCOMPARE(onFirst.get("/api/stocks").status, 401);
    QCOMPARE(onSecond.get("/api/stocks").status, 401);
    ApiClient again(second);
    QVERIFY(!again.loginAsDemo());
}

void TestServerCluster::loginLockHoldsOnEveryProcess()
{
    const QStringList limits{QStringLiteral("--login-max-failures"), QStringLiteral("3"),
                             QStringLiteral("--login-lock"), QStringLiteral("120")};
    ServerProcess first;
    QVERIFY2(first.start(limits), qPrintable(first.errorString()));
    ServerProcess second;
    QVERIFY2(startBeside(second, first, limits), qPrintable(second.errorString()));

    // Failures spread over both processes add up; the lock then holds on both.
    ApiClient onFirst(first);
    ApiClient onSecond(second);
    QVERIFY(onFirst.login(first.demoEmail(), QStringLiteral("yanlis-sifre-1")).empty());
    QVERIFY(onSecond.login(first.demoEmail(), QStringLiteral("yanlis-sifre-2")).empty());
    QVERIFY(onFirst.login(first.demoEmail(), QStringLiteral("yanlis-sifre-3")).empty());
    const boost::json::object right{{"email", first.demoEmail().toStdString()},
                                    {"password", first.demoPassword().toStdString()}};
    for (ApiClient *client : {&onFirst, &onSecond}) {
        const ApiReply reply = client->post("/api/login", right);
        QCOMPARE(reply.status, 429);
    }
}

void TestServerCluster::oneProcessDiesTheOtherGoesOn()
{
    ServerProcess first;
    QVERIFY2(first.start(), qPrintable(first.errorString()));
    ServerProcess second;
    QVERIFY2(startBeside(second, first), qPrintable(second.errorString()));

    ApiClient setup(second);
    setup.setToken(setup.login(first.demoEmail(), first.demoPassword()));
    QVERIFY(!setup.token().empty());
    const ApiReply stock = setup.post("/api/stocks", boost::json::object{{"name", "İkinci Süreç Kalemi"}, {"unit", "KG"},
                                                                         {"quantity", 100000}});
    QCOMPARE(stock.status, 201);
    const std::int64_t stockId = idOf(stock.data());

    // Movements through the second process all along, counted as they are acknowledged.
    std::atomic<bool> stop{false};
    std::atomic<int> secondRefusals{0};
    std::mutex idsMutex;
    QSet<qint64> secondMovements;
    std::thread writer([&] {
        ApiClient client(second);
        client.setToken(setup.token());
        while (!stop) {
            const ApiReply reply = client.post(movementsPath(stockId), boost::json::object{{"type", "in"}, {"quantity", 1}});
            if (reply.status == 201) {
                std::lock_guard<std::mutex> guard(idsMutex);
                secondMovements.insert(idOf(reply.data()));
            } else {
                ++secondRefusals;
            }
        }
    });
    const auto acknowledged = [&] {
        std::lock_guard<std::mutex> guard(idsMutex);
        return secondMovements.size();
    };

    QSet<qint64> firstMovements;
    QSet<qint64> firstOrders;
    {
        // Movements, photos and orders through the first process, killed in the middle.
        WriteLoad load(first);
        QVERIFY(load.isReady());
        load.start();
        QVERIFY(load.waitForProgress(20, 2, 2));
        first.kill();
        load.stop();
        QVERIFY2(load.refusals() == 0, load.firstRefusal().c_str());
        firstMovements = load.acknowledgedMovements();
        firstOrders = load.acknowledgedOrders();
    }

    // The second process goes on answering and writing.
    const auto before = acknowledged();
    QTRY_VERIFY_WITH_TIMEOUT(acknowledged() >= before + 20, 30000);
    QCOMPARE(setup.get("/api/stocks").status, 200);

    // The first comes back on the same database and serves the same sessions and records.
    QVERIFY2(first.start(), qPrintable(first.errorString()));
    ApiClient rejoined(first);
    rejoined.setToken(setup.token());
    QCOMPARE(rejoined.get("/api/work-orders/" + std::to_string(*firstOrders.begin())).status, 200);
    QTRY_VERIFY_WITH_TIMEOUT(acknowledged() >= before + 40, 30000);
    stop = true;
    writer.join();
    QCOMPARE(secondRefusals.load(), 0);

    const QString database = first.dataDir() + QStringLiteral("/lidora.sqlite3");
    const QSet<qint64> stored = numbersOf(database, QStringLiteral("SELECT id FROM stock_movements"));
    QCOMPARE(QSet<qint64>(firstMovements).subtract(stored), QSet<qint64>());
    QCOMPARE(QSet<qint64>(secondMovements).subtract(stored), QSet<qint64>());
    QCOMPARE(QSet<qint64>(firstOrders).subtract(numbersOf(database, QStringLiteral("SELECT id FROM work_orders"))),
             QSet<qint64>());
    QCOMPARE(ledgerMismatches(database), QStringList());
    const ApiReply read = rejoined.get("/api/stocks/" + std::to_string(stockId));
    QCOMPARE(numberOf(read.data(), "quantity"), 100000.0 + static_cast<double>(secondMovements.size()));
}

LIDORA_TEST_GUILESS_MAIN(TestServerCluster)
#include "tst_server_cluster.moc"
