// Work orders over HTTP: creation with the first route step, receipts, new steps, completion,
// cancellation and deletion, with their refusals and their effect on the stock item.
#include "api_client.h"
#include "server_process.h"
#include "test_main.h"

#include <QDir>
#include <QRegularExpression>
#include <QTest>

#include <boost/json/parse.hpp>

#include <sqlite3.h>

using namespace lidora::test;

// Every test uses one server started in initTestCase, where three caris are also made. m_firstCari
// is createOrder's default destination, m_secondCari the destination of later route steps, and
// m_originCari an explicit origin.
class TestServerWorkOrders : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void createIssuesStockAndRecordsFirstStep();
    void createRefusals_data();
    void createRefusals();
    void routeLifecycle();
    void receiveRules_data();
    void receiveRules();
    void cancelledOrderIsFrozen();
    void deleteOfActiveOrderReturnsWhatItHolds_data();
    void deleteOfActiveOrderReturnsWhatItHolds();
    void recordsInUseCannotBeDeleted();
    void listIsNewestFirstAndDetailNests();
    void actionsFollowTheStateTable_data();
    void actionsFollowTheStateTable();
    void orderUnitMustBeTheStockUnit_data();
    void orderUnitMustBeTheStockUnit();
    void bookingsStayProtectedAfterTheOrderIsDeleted();
    void repeatedWritesWithOneKeyChangeOnce();
    void existingDatabaseKeepsOrderBookingsProtected();

private:
    std::int64_t createCari(const std::string &code, const std::string &name);
    std::int64_t createStock(double quantity);
    double quantityOf(std::int64_t stockId);
    ApiReply createOrder(std::int64_t stockId, const std::string &quantity, std::vector<FormPart> extra = {});
    ApiReply receive(std::int64_t orderId, std::int64_t stepId, double received);
    static std::string orderPath(std::int64_t id, const std::string &rest = {})
    {
        return "/api/work-orders/" + std::to_string(id) + rest;
    }

    ServerProcess m_server;
    std::unique_ptr<ApiClient> m_client;
    std::int64_t m_firstCari = 0;
    std::int64_t m_secondCari = 0;
    std::int64_t m_originCari = 0;
};

// Creates a "fason" cari with the given code and name and returns its id, or -1 when the answer is
// not 201. The codes must not collide with caris made elsewhere in the run.
std::int64_t TestServerWorkOrders::createCari(const std::string &code, const std::string &name)
{
    const ApiReply reply = m_client->post("/api/caris", boost::json::object{{"cari_code", code},
                                                                            {"cari_type", "fason"},
                                                                            {"company_name", name},
                                                                            {"authorized_name", "Usta"}});
    return reply.status == 201 ? idOf(reply.data()) : -1;
}

// Every item made here is in KG, which the unit rows and the error-message check rely on. Returns
// -1 when creation fails.
std::int64_t TestServerWorkOrders::createStock(double quantity)
{
    const ApiReply reply = m_client->post("/api/stocks", boost::json::object{{"name", "Alüminyum Profil"},
                                                                             {"unit", "KG"},
                                                                             {"quantity", quantity}});
    return reply.status == 201 ? idOf(reply.data()) : -1;
}

double TestServerWorkOrders::quantityOf(std::int64_t stockId)
{
    return numberOf(m_client->get("/api/stocks/" + std::to_string(stockId)).data(), "quantity");
}

// Builds the multipart form for a new order to m_firstCari in KG. Each extra part replaces every
// part of the same name, or is appended when none exists, so a test can override one field or add
// from_cari_id and a photo. For example, the extra part {"unit", ""} keeps the unit part but with
// an empty value.
ApiReply TestServerWorkOrders::createOrder(std::int64_t stockId, const std::string &quantity,
                                           std::vector<FormPart> extra)
{
    // The text fields in the order the client sends them.
    std::vector<FormPart> parts{{"stock_id", std::to_string(stockId), "", ""},
                                {"to_cari_id", std::to_string(m_firstCari), "", ""},
                                {"initial_quantity", quantity, "", ""},
                                {"unit", "KG", "", ""},
                                {"carrier_name", "Ahmet Yılmaz", "", ""},
                                {"description", "Eloksal kaplama", "", ""},
                                {"note", "Acil", "", ""}};
    for (auto &part : extra) {
        bool replaced = false;
        for (auto &existing : parts) {
            if (existing.name == part.name) {
                existing = part;
                replaced = true;
            }
        }
        if (!replaced)
            parts.push_back(part);
    }
    return m_client->postForm("/api/work-orders", parts);
}

// Reads the step's sent_quantity from the order's detail and sends the difference as waste, so 10
// sent and 8 received gives a waste of 2. If the step id is not among the order's steps, sent
// stays 0 and the waste becomes negative.
ApiReply TestServerWorkOrders::receive(std::int64_t orderId, std::int64_t stepId, double received)
{
    const ApiReply order = m_client->get(orderPath(orderId));
    double sent = 0;
    for (const auto &step : order.data().at("steps").as_array()) {
        if (idOf(step) == stepId)
            sent = numberOf(step, "sent_quantity");
    }
    return m_client->post(orderPath(orderId, "/steps/" + std::to_string(stepId) + "/receive"),
                          boost::json::object{{"received_quantity", received},
                                              {"waste_quantity", sent - received},
                                              {"note", "Kontrol edildi"}});
}

// Starts the server, logs in and creates the three caris. The check that all three ids are
// positive stops the class if any creation failed.
void TestServerWorkOrders::initTestCase()
{
    QVERIFY2(m_server.start(), qPrintable(m_server.errorString()));
    m_client = std::make_unique<ApiClient>(m_server);
    QVERIFY(m_client->loginAsDemo());
    m_firstCari = createCari("CR-0501", "Parlak Eloksal");
    m_secondCari = createCari("CR-0502", "Usta Boya");
    m_originCari = createCari("CR-0503", "Orvessa Ana Depo");
    QVERIFY(m_firstCari > 0 && m_secondCari > 0 && m_originCari > 0);
}

void TestServerWorkOrders::createIssuesStockAndRecordsFirstStep()
{
    // An item of 100 gets an order of 40 from the origin cari, with a PNG photo sent under a .jpg
    // name and a generic content type.
    const std::int64_t stock = createStock(100);
    const ApiReply reply = createOrder(stock, "40.0",
                                       {{"from_cari_id", std::to_string(m_originCari), "", ""},
                                        {"photo", tinyPng(4, 4), "fason_photo_1.jpg", "application/octet-stream"}});
    QCOMPARE(reply.status, 201);
    const auto &order = reply.data();
    // Order codes are "IE-" followed by at least four digits, and a new order starts active.
    QVERIFY(QRegularExpression(QStringLiteral("^IE-\\d{4,}$")).match(textOf(order, "code")).hasMatch());
    QCOMPARE(textOf(order, "status"), QStringLiteral("active"));
    QCOMPARE(numberOf(order, "initial_quantity"), 40.0);
    QCOMPARE(textOf(order, "unit"), QStringLiteral("KG"));
    QCOMPARE(textOf(order, "description"), QStringLiteral("Eloksal kaplama"));
    QCOMPARE(idOf(order, "stock_id"), stock);
    QCOMPARE(textOf(order.at("stock"), "name"), QStringLiteral("Alüminyum Profil"));
    QVERIFY(textOf(order.at("stock"), "stock_code").startsWith(QLatin1String("STK-")));

    // Creating the order also creates step 1. It goes from the origin to the destination with the
    // initial quantity, the carrier and the note, and is marked sent with no receipt yet.
    const auto &steps = order.at("steps").as_array();
    QCOMPARE(steps.size(), std::size_t(1));
    const auto &step = steps[0];
    QCOMPARE(idOf(step, "step_no"), 1);
    QCOMPARE(idOf(step, "to_cari_id"), m_firstCari);
    QCOMPARE(textOf(step.at("to_cari"), "company_name"), QStringLiteral("Parlak Eloksal"));
    QCOMPARE(textOf(step.at("from_cari"), "cari_code"), QStringLiteral("CR-0503"));
    QCOMPARE(textOf(step, "carrier_name"), QStringLiteral("Ahmet Yılmaz"));
    QCOMPARE(textOf(step, "note"), QStringLiteral("Acil"));
    QCOMPARE(numberOf(step, "sent_quantity"), 40.0);
    QVERIFY(step.at("received_quantity").is_null());
    QVERIFY(step.at("received_at").is_null());
    QCOMPARE(textOf(step, "status"), QStringLiteral("sent"));
    QVERIFY(!textOf(step, "sent_at").isEmpty());

    // The route photo is stored under a name of the server's own and served without a token.
    const QString url = textOf(step, "photo_url");
    // The route photo lies under /storage/work-orders/ and its url does not contain the client's
    // file name. A request with no token returns the uploaded bytes.
    QVERIFY(url.startsWith(m_server.origin() + QStringLiteral("/storage/work-orders/")));
    QVERIFY(!url.contains(QLatin1String("fason_photo")));
    ApiClient anonymous(m_server);
    QCOMPARE(anonymous.get(url.mid(m_server.origin().size()).toStdString()).body, tinyPng(4, 4));

    // The initial quantity left the stock, booked as an issue of this order.
    QCOMPARE(quantityOf(stock), 60.0);
    // The item holds 100 - 40 = 60. The newest movement, first in the list, is the order's issue
    // of 40 and carries the order's id.
    const ApiReply movements = m_client->get("/api/stocks/" + std::to_string(stock) + "/movements");
    const auto &latest = movements.data().as_array()[0];
    QCOMPARE(textOf(latest, "type"), QStringLiteral("out"));
    QCOMPARE(numberOf(latest, "quantity"), 40.0);
    QCOMPARE(idOf(latest, "work_order_id"), idOf(order));
    // That movement belongs to the order and is not deleted on its own.
    QCOMPARE(m_client->del("/api/stocks/" + std::to_string(stock) + "/movements/" + std::to_string(idOf(latest)))
                 .status,
             409);
}

void TestServerWorkOrders::createRefusals_data()
{
    QTest::addColumn<QByteArray>("field");
    QTest::addColumn<QByteArray>("value"); // "-" leaves the field out
    QTest::addColumn<QString>("errorField");

    // The first two rows remove a required field ("-") or point it at a record that does not
    // exist; the third sends text where an id is expected.
    QTest::newRow("no stock") << QByteArray("stock_id") << QByteArray("-") << QStringLiteral("stock_id");
    QTest::newRow("unknown stock") << QByteArray("stock_id") << QByteArray("999999") << QStringLiteral("stock_id");
    QTest::newRow("stock id not a number") << QByteArray("stock_id") << QByteArray("abc")
                                           << QStringLiteral("stock_id");
    QTest::newRow("no destination") << QByteArray("to_cari_id") << QByteArray("-") << QStringLiteral("to_cari_id");
    QTest::newRow("unknown destination") << QByteArray("to_cari_id") << QByteArray("999999")
                                         << QStringLiteral("to_cari_id");
    QTest::newRow("unknown origin") << QByteArray("from_cari_id") << QByteArray("999999")
                                    << QStringLiteral("from_cari_id");
    // Zero, a non-numeric text and 10.5 against the 10 in stock are all refused on
    // initial_quantity.
    QTest::newRow("quantity zero") << QByteArray("initial_quantity") << QByteArray("0.0")
                                   << QStringLiteral("initial_quantity");
    QTest::newRow("quantity not a number") << QByteArray("initial_quantity") << QByteArray("on iki")
                                           << QStringLiteral("initial_quantity");
    QTest::newRow("more than in stock") << QByteArray("initial_quantity") << QByteArray("10.5")
                                        << QStringLiteral("initial_quantity");
    // HTML text is sent with a file name and content type, so it travels as a file part. It is
    // still refused by its content.
    QTest::newRow("photo that is no picture") << QByteArray("photo") << QByteArray("<html></html>")
                                              << QStringLiteral("photo");
}

void TestServerWorkOrders::createRefusals()
{
    QFETCH(QByteArray, field);
    QFETCH(QByteArray, value);
    QFETCH(QString, errorField);

    // Each row gets a new item of 10 and counts the orders first, so the test can show that a
    // refused creation leaves no order behind.
    const std::int64_t stock = createStock(10);
    const std::size_t ordersBefore = m_client->get("/api/work-orders").data().as_array().size();

    std::vector<FormPart> parts{{"stock_id", std::to_string(stock), "", ""},
                                {"to_cari_id", std::to_string(m_firstCari), "", ""},
                                {"initial_quantity", "4.0", "", ""},
                                {"unit", "KG", "", ""}};
    // Removes the row's field from the base form, then adds it back with the row's value unless
    // the value is "-". Only the photo field gets a file name and content type.
    std::erase_if(parts, [&](const FormPart &part) { return part.name == field.toStdString(); });
    if (value != "-")
        parts.push_back({field.toStdString(), value.toStdString(), field == "photo" ? "a.jpg" : "",
                         field == "photo" ? "application/octet-stream" : ""});

    const ApiReply reply = m_client->postForm("/api/work-orders", parts);
    QCOMPARE(reply.status, 422);
    QCOMPARE(reply.errorFields(), QStringList{errorField});
    QVERIFY(!reply.message().isEmpty());
    // The 10 in stock is untouched, so no issue was booked for the refused order.
    QCOMPARE(quantityOf(stock), 10.0);
    QCOMPARE(m_client->get("/api/work-orders").data().as_array().size(), ordersBefore);
}

void TestServerWorkOrders::routeLifecycle()
{
    // An item of 100 gets an order of 10, leaving 90 in stock.
    const std::int64_t stock = createStock(100);
    ApiReply reply = createOrder(stock, "10.0");
    QCOMPARE(reply.status, 201);
    const std::int64_t order = idOf(reply.data());
    const std::int64_t firstStep = idOf(reply.data().at("steps").as_array()[0]);
    // Posts a new route step to m_secondCari with the given quantity, a carrier and a note. Any
    // extra parts are appended after them.
    auto newStep = [&](const std::string &quantity, std::vector<FormPart> extra = {}) {
        std::vector<FormPart> parts{{"to_cari_id", std::to_string(m_secondCari), "", ""},
                                    {"sent_quantity", quantity, "", ""},
                                    {"carrier_name", "Kargo", "", ""},
                                    {"note", "Boyaya", "", ""}};
        parts.insert(parts.end(), extra.begin(), extra.end());
        return m_client->postForm(orderPath(order, "/steps"), parts);
    };

    // While the first step is on the way: no new step, no completion.
    QCOMPARE(newStep("10.0").status, 422);
    // Completion needs the last step to be received, so it is refused while step 1 is on the way,
    // and the refusal carries a message.
    reply = m_client->postEmpty(orderPath(order, "/complete"));
    QCOMPARE(reply.status, 422);
    QVERIFY(!reply.message().isEmpty());

    // Receive 8 of 10: the step is received with 2 waste.
    reply = receive(order, firstStep, 8);
    // The helper sends waste 10 - 8 = 2, and the answer returns the whole order with its steps.
    QCOMPARE(reply.status, 200);
    const auto &received = reply.data().at("steps").as_array()[0];
    QCOMPARE(textOf(received, "status"), QStringLiteral("received"));
    QCOMPARE(numberOf(received, "received_quantity"), 8.0);
    QCOMPARE(numberOf(received, "waste_quantity"), 2.0);
    QVERIFY(!textOf(received, "received_at").isEmpty());
    // The receipt's note is added after the step's existing note, separated by a newline, instead
    // of replacing it.
    QCOMPARE(textOf(received, "note"), QStringLiteral("Acil\nKontrol edildi"));
    QCOMPARE(receive(order, firstStep, 8).status, 422); // only once

    // The next step sends at most what came back, from where it is now.
    reply = newStep("8.5");
    // 8.5 is more than the 8 that came back, so it is refused on sent_quantity; 8.0 is accepted.
    QCOMPARE(reply.status, 422);
    QCOMPARE(reply.errorFields(), QStringList{"sent_quantity"});
    reply = newStep("8.0");
    QCOMPARE(reply.status, 201);
    const auto &steps = reply.data().at("steps").as_array();
    QCOMPARE(steps.size(), std::size_t(2));
    QCOMPARE(idOf(steps[1], "step_no"), 2);
    // Step 2 starts from where step 1 ended, m_firstCari, although the form named no origin.
    QCOMPARE(idOf(steps[1], "from_cari_id"), m_firstCari);
    QCOMPARE(textOf(steps[1].at("from_cari"), "company_name"), QStringLiteral("Parlak Eloksal"));
    QCOMPARE(idOf(steps[1], "to_cari_id"), m_secondCari);
    QCOMPARE(textOf(steps[1], "status"), QStringLiteral("sent"));
    const std::int64_t secondStep = idOf(steps[1]);
    // Step 2 is on the way, so completion is refused again.
    QCOMPARE(m_client->postEmpty(orderPath(order, "/complete")).status, 422);

    // Receive 7.5 and complete: the last received quantity goes back into stock.
    QCOMPARE(receive(order, secondStep, 7.5).status, 200);
    // A receipt returns nothing to stock, so the stock is still 90 after 7.5 came back.
    QCOMPARE(quantityOf(stock), 90.0);
    reply = m_client->postEmpty(orderPath(order, "/complete"));
    QCOMPARE(reply.status, 200);
    QCOMPARE(textOf(reply.data(), "status"), QStringLiteral("completed"));
    // Completion adds the last received 7.5, so 90 + 7.5 = 97.5. The 2 and 0.5 recorded as waste
    // stay out of stock.
    QCOMPARE(quantityOf(stock), 97.5);

    // A completed order takes no further change, and deleting it leaves the stock alone.
    QCOMPARE(newStep("7.5").status, 422);
    QCOMPARE(m_client->postEmpty(orderPath(order, "/complete")).status, 422);
    QCOMPARE(m_client->postEmpty(orderPath(order, "/cancel")).status, 422);
    // Deleting a completed order keeps 97.5 in stock, unlike deleting an active order.
    QCOMPARE(m_client->del(orderPath(order)).status, 200);
    QCOMPARE(quantityOf(stock), 97.5);
    QCOMPARE(m_client->get(orderPath(order)).status, 404);
}

void TestServerWorkOrders::receiveRules_data()
{
    QTest::addColumn<QByteArray>("body"); // for a step that sent 10
    QTest::addColumn<int>("status");
    QTest::addColumn<double>("waste");
    QTest::addColumn<QString>("errorField");

    // The first four rows are accepted. Both limits hold: received may be anything from 0 to the
    // 10 sent.
    QTest::newRow("all back") << QByteArray(R"({"received_quantity": 10.0, "waste_quantity": 0.0, "note": ""})")
                              << 200 << 0.0 << QString();
    QTest::newRow("nothing back") << QByteArray(R"({"received_quantity": 0.0, "waste_quantity": 10.0})") << 200
                                  << 10.0 << QString();
    // Without waste_quantity the server fills in the difference, 10 - 7.5 = 2.5.
    QTest::newRow("waste left to the server") << QByteArray(R"({"received_quantity": 7.5})") << 200 << 2.5
                                              << QString();
    // Waste may be less than sent minus received (8 + 1 < 10), but the row further down with 8 + 3
    // > 10 is refused on waste_quantity.
    QTest::newRow("smaller waste than the difference")
        << QByteArray(R"({"received_quantity": 8, "waste_quantity": 1})") << 200 << 1.0 << QString();
    QTest::newRow("more than sent") << QByteArray(R"({"received_quantity": 10.5, "waste_quantity": 0})") << 422
                                    << 0.0 << QStringLiteral("received_quantity");
    QTest::newRow("negative") << QByteArray(R"({"received_quantity": -1, "waste_quantity": 11})") << 422 << 0.0
                              << QStringLiteral("received_quantity");
    QTest::newRow("not a number") << QByteArray(R"({"received_quantity": "sekiz"})") << 422 << 0.0
                                  << QStringLiteral("received_quantity");
    QTest::newRow("missing") << QByteArray(R"({"waste_quantity": 2})") << 422 << 0.0
                             << QStringLiteral("received_quantity");
    QTest::newRow("waste above the difference") << QByteArray(R"({"received_quantity": 8, "waste_quantity": 3})")
                                                << 422 << 0.0 << QStringLiteral("waste_quantity");
    // Unparseable JSON gets 400 with no field named.
    QTest::newRow("broken JSON") << QByteArray(R"({"received_quantity": )") << 400 << 0.0 << QString();
}

void TestServerWorkOrders::receiveRules()
{
    QFETCH(QByteArray, body);
    QFETCH(int, status);
    QFETCH(double, waste);
    QFETCH(QString, errorField);

    // Each row gets a new item of 10 and an order that sends all 10, so step 1's sent quantity is
    // 10, as the rows assume.
    const ApiReply created = createOrder(createStock(10), "10.0");
    QCOMPARE(created.status, 201);
    const std::int64_t order = idOf(created.data());
    const std::int64_t step = idOf(created.data().at("steps").as_array()[0]);

    const ApiReply reply =
        m_client->postRaw(orderPath(order, "/steps/" + std::to_string(step) + "/receive"), body.toStdString());
    QCOMPARE(reply.status, status);
    // Accepted rows must name no field, and refused rows exactly the one given.
    QCOMPARE(reply.errorFields(), errorField.isEmpty() ? QStringList() : QStringList{errorField});
    const ApiReply detail = m_client->get(orderPath(order));
    const auto &after = detail.data().at("steps").as_array()[0];
    // A refused receipt leaves the step sent with no received quantity.
    if (status == 200) {
        QCOMPARE(textOf(after, "status"), QStringLiteral("received"));
        QCOMPARE(numberOf(after, "waste_quantity"), waste);
    } else {
        QCOMPARE(textOf(after, "status"), QStringLiteral("sent"));
        QVERIFY(after.at("received_quantity").is_null());
    }
    // A step of another order is not found under this one.
    QCOMPARE(m_client->post(orderPath(order, "/steps/999999/receive"),
                            boost::json::object{{"received_quantity", 1.0}})
                 .status,
             404);
}

void TestServerWorkOrders::cancelledOrderIsFrozen()
{
    // 50 - 10 = 40 once the order is created.
    const std::int64_t stock = createStock(50);
    const ApiReply created = createOrder(stock, "10.0");
    const std::int64_t order = idOf(created.data());
    const std::int64_t step = idOf(created.data().at("steps").as_array()[0]);

    ApiReply reply = m_client->postEmpty(orderPath(order, "/cancel"));
    QCOMPARE(reply.status, 200);
    QCOMPARE(textOf(reply.data(), "status"), QStringLiteral("cancelled"));
    // Cancelling returns nothing: the 10 issued stays out of stock.
    QCOMPARE(quantityOf(stock), 40.0);

    // A cancelled order refuses a second cancel, a receipt, completion and a new step.
    QCOMPARE(m_client->postEmpty(orderPath(order, "/cancel")).status, 422);
    QCOMPARE(receive(order, step, 10).status, 422);
    QCOMPARE(m_client->postEmpty(orderPath(order, "/complete")).status, 422);
    QCOMPARE(m_client->postForm(orderPath(order, "/steps"), {{"to_cari_id", std::to_string(m_secondCari), "", ""},
                                                             {"sent_quantity", "1.0", "", ""}})
                 .status,
             422);

    // Deleting a cancelled order returns nothing to stock.
    QCOMPARE(m_client->postEmpty(orderPath(order, "/delete")).status, 200);
    // Deleting the cancelled order through the POST form still leaves 40.
    QCOMPARE(quantityOf(stock), 40.0);
}

void TestServerWorkOrders::deleteOfActiveOrderReturnsWhatItHolds_data()
{
    QTest::addColumn<int>("stage");
    QTest::addColumn<bool>("byPost");
    QTest::addColumn<double>("stockAfter"); // from 100, initial 10

    // Deletion returns what the last step holds: the sent quantity while it is on the way, the
    // received quantity once it is back. So stage 0 returns 10 to make 100, stage 1 returns 8 to
    // make 98, stage 2 returns the 8 sent onward to make 98, and stage 3 returns 6 to make 96.
    // byPost alternates between DELETE and the POST form.
    QTest::newRow("first step on the way") << 0 << false << 100.0;
    QTest::newRow("first step received with 8") << 1 << true << 98.0;
    QTest::newRow("second step of 8 on the way") << 2 << false << 98.0;
    QTest::newRow("second step received with 6") << 3 << true << 96.0;
}

void TestServerWorkOrders::deleteOfActiveOrderReturnsWhatItHolds()
{
    QFETCH(int, stage);
    QFETCH(bool, byPost);
    QFETCH(double, stockAfter);

    const std::int64_t stock = createStock(100);
    const ApiReply created = createOrder(stock, "10.0");
    const std::int64_t order = idOf(created.data());
    // The stages build on each other, so each one also runs every earlier step.
    if (stage >= 1)
        QCOMPARE(receive(order, idOf(created.data().at("steps").as_array()[0]), 8).status, 200);
    if (stage >= 2) {
        const ApiReply reply = m_client->postForm(orderPath(order, "/steps"),
                                                  {{"to_cari_id", std::to_string(m_secondCari), "", ""},
                                                   {"sent_quantity", "8.0", "", ""}});
        QCOMPARE(reply.status, 201);
        if (stage >= 3)
            QCOMPARE(receive(order, idOf(reply.data().at("steps").as_array()[1]), 6).status, 200);
    }
    // Receipts and new steps leave the stock alone, so it is 90 at every stage before the
    // deletion.
    QCOMPARE(quantityOf(stock), 90.0);

    const ApiReply reply = byPost ? m_client->postEmpty(orderPath(order, "/delete")) : m_client->del(orderPath(order));
    QCOMPARE(reply.status, 200);
    QCOMPARE(quantityOf(stock), stockAfter);
    // The order is gone after either form of deletion.
    QCOMPARE(m_client->del(orderPath(order)).status, 404);
}

void TestServerWorkOrders::recordsInUseCannotBeDeleted()
{
    // A cari and an item of 20 used only by this order, which sends 5 to that cari.
    const std::int64_t cari = createCari("CR-0600", "Geçici Fason");
    const std::int64_t stock = createStock(20);
    const ApiReply created = createOrder(stock, "5.0", {{"to_cari_id", std::to_string(cari), "", ""}});
    QCOMPARE(created.status, 201);

    // While the order points at them, deleting the cari or the item answers 409 with a message.
    // Once the order is deleted, both deletions succeed.
    ApiReply reply = m_client->del("/api/caris/" + std::to_string(cari));
    QCOMPARE(reply.status, 409);
    QVERIFY(!reply.message().isEmpty());
    reply = m_client->del("/api/stocks/" + std::to_string(stock));
    QCOMPARE(reply.status, 409);

    QCOMPARE(m_client->del(orderPath(idOf(created.data()))).status, 200);
    QCOMPARE(m_client->del("/api/caris/" + std::to_string(cari)).status, 200);
    QCOMPARE(m_client->del("/api/stocks/" + std::to_string(stock)).status, 200);
}

void TestServerWorkOrders::listIsNewestFirstAndDetailNests()
{
    // Two orders are created one after the other, and the later one must come first in the list.
    const std::int64_t older = idOf(createOrder(createStock(5), "1.0").data());
    const std::int64_t newer = idOf(createOrder(createStock(5), "1.0").data());
    const ApiReply list = m_client->get("/api/work-orders");
    QCOMPARE(list.status, 200);
    const auto &orders = list.data().as_array();
    QCOMPARE(idOf(orders[0]), newer);
    QCOMPARE(idOf(orders[1]), older);
    // Every order gets its own code.
    QVERIFY(textOf(orders[0], "code") != textOf(orders[1], "code"));
    QCOMPARE(orders[0].at("steps").as_array().size(), std::size_t(1));
    QVERIFY(orders[0].at("stock").is_object());
    QVERIFY(orders[0].at("steps").as_array()[0].at("to_cari").is_object());
    // from_cari is null because createOrder sends no from_cari_id by default. The list nests the
    // stock and the step caris just like the detail.
    QVERIFY(orders[0].at("steps").as_array()[0].at("from_cari").is_null());

    QCOMPARE(m_client->get(orderPath(999999)).status, 404);
    // An action on an unknown order answers 404, before any state check.
    QCOMPARE(m_client->postEmpty(orderPath(999999, "/complete")).status, 404);
}

void TestServerWorkOrders::actionsFollowTheStateTable_data()
{
    QTest::addColumn<QString>("state");
    QTest::addColumn<QString>("action");
    QTest::addColumn<int>("status");

    // state: on the way (active, last step sent), received (active, last step received),
    // completed, cancelled. 0 in status means allowed (any 2xx).
    const QStringList actions{QStringLiteral("receive"), QStringLiteral("step"), QStringLiteral("complete"),
                              QStringLiteral("cancel"), QStringLiteral("delete")};
    // Each row holds the status for each action, in the order of the actions list. For example,
    // "received" allows complete, while "on the way" answers 422 to it; delete is allowed in every
    // state.
    const QMap<QString, QList<int>> table{
        {QStringLiteral("on the way"), {0, 422, 422, 0, 0}},
        {QStringLiteral("received"), {422, 0, 0, 0, 0}},
        {QStringLiteral("completed"), {422, 422, 422, 422, 0}},
        {QStringLiteral("cancelled"), {422, 422, 422, 422, 0}},
    };
    // QMap walks its keys in sorted order, so rows are named like "cancelled: receive" and come
    // grouped by state.
    for (auto it = table.begin(); it != table.end(); ++it) {
        for (int i = 0; i < actions.size(); ++i)
            QTest::newRow(qPrintable(it.key() + QStringLiteral(": ") + actions[i])) << it.key() << actions[i]
                                                                                    << it.value()[i];
    }
}

void TestServerWorkOrders::actionsFollowTheStateTable()
{
    QFETCH(QString, state);
    QFETCH(QString, action);
    QFETCH(int, status);

    const std::int64_t stock = createStock(100);
    const ApiReply created = createOrder(stock, "10.0");
    QCOMPARE(created.status, 201);
    const std::int64_t order = idOf(created.data());
    const std::int64_t step = idOf(created.data().at("steps").as_array()[0]);
    // The received and completed states first take a receipt of 8. The cancelled state is
    // cancelled straight from on the way.
    if (state != QStringLiteral("on the way") && state != QStringLiteral("cancelled"))
        QCOMPARE(receive(order, step, 8).status, 200);
    if (state == QStringLiteral("completed"))
        QCOMPARE(m_client->postEmpty(orderPath(order, "/complete")).status, 200);
    if (state == QStringLiteral("cancelled"))
        QCOMPARE(m_client->postEmpty(orderPath(order, "/cancel")).status, 200);

    // The order's JSON text, the stock quantity and the movement count are saved here and compared
    // again after a refusal.
    const std::string before = jsonText(m_client->get(orderPath(order)).data());
    const double stockBefore = quantityOf(stock);
    const std::size_t movementsBefore =
        m_client->get("/api/stocks/" + std::to_string(stock) + "/movements").data().as_array().size();

    // The receive action aims at step 1 again, and the step action always sends 8 with a PNG
    // photo, so a refusal must also discard an uploaded file.
    ApiReply reply;
    if (action == QStringLiteral("receive"))
        reply = receive(order, step, 8);
    else if (action == QStringLiteral("step"))
        reply = m_client->postForm(orderPath(order, "/steps"), {{"to_cari_id", std::to_string(m_secondCari), "", ""},
                                                                {"sent_quantity", "8.0", "", ""},
                                                                {"photo", tinyPng(), "rota.png", "image/png"}});
    else if (action == QStringLiteral("complete"))
        reply = m_client->postEmpty(orderPath(order, "/complete"));
    else if (action == QStringLiteral("cancel"))
        reply = m_client->postEmpty(orderPath(order, "/cancel"));
    else
        reply = m_client->postEmpty(orderPath(order, "/delete"));

    // Allowed actions only need a 2xx answer; their effects are checked by the other tests.
    if (status == 0) {
        QVERIFY2(reply.status >= 200 && reply.status < 300, reply.body.c_str());
        return;
    }
    QCOMPARE(reply.status, status);
    QVERIFY(!reply.message().isEmpty());
    // Refused: nothing changed, and no photo was left behind.
    QCOMPARE(jsonText(m_client->get(orderPath(order)).data()), before);
    QCOMPARE(quantityOf(stock), stockBefore);
    QCOMPARE(m_client->get("/api/stocks/" + std::to_string(stock) + "/movements").data().as_array().size(),
             movementsBefore);
    // Every file in the route photo directory must be named somewhere in the order list. A refused
    // step must therefore not leave its upload on disk.
    const QDir routePhotos(m_server.dataDir() + QStringLiteral("/storage/work-orders"));
    for (const QString &name : routePhotos.entryList(QDir::Files))
        QVERIFY2(jsonText(m_client->get("/api/work-orders").data()).find(name.toStdString()) != std::string::npos,
                 qPrintable(name));
}

void TestServerWorkOrders::orderUnitMustBeTheStockUnit_data()
{
    QTest::addColumn<QString>("unit");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("storedUnit");

    // The stored unit is always the item's KG. A match ignores letter case, and an empty unit
    // falls back to the item's own.
    QTest::newRow("same unit") << QStringLiteral("KG") << 201 << QStringLiteral("KG");
    QTest::newRow("same unit in small letters") << QStringLiteral("kg") << 201 << QStringLiteral("KG");
    QTest::newRow("no unit") << QString() << 201 << QStringLiteral("KG");
    QTest::newRow("another unit") << QStringLiteral("ADET") << 422 << QString();
    QTest::newRow("grams") << QStringLiteral("GR") << 422 << QString();
}

void TestServerWorkOrders::orderUnitMustBeTheStockUnit()
{
    QFETCH(QString, unit);
    QFETCH(int, status);
    QFETCH(QString, storedUnit);

    // A match books the issue, 100 - 10 = 90. A refusal books nothing and keeps 100.
    const std::int64_t stock = createStock(100); // in KG
    const ApiReply reply = createOrder(stock, "10.0", {{"unit", unit.toStdString(), "", ""}});
    QCOMPARE(reply.status, status);
    if (status == 201) {
        QCOMPARE(textOf(reply.data(), "unit"), storedUnit);
        QCOMPARE(quantityOf(stock), 90.0);
        return;
    }
    // A refusal names only unit, and its message mentions the item's unit.
    QCOMPARE(reply.errorFields(), QStringList{QStringLiteral("unit")});
    QVERIFY(reply.fieldError("unit").contains(QStringLiteral("KG")));
    QCOMPARE(quantityOf(stock), 100.0);
}

void TestServerWorkOrders::bookingsStayProtectedAfterTheOrderIsDeleted()
{
    const std::int64_t stock = createStock(100);
    const std::string movementsPath = "/api/stocks/" + std::to_string(stock) + "/movements";
    // Trace: the order takes 10 of 100 to leave 90, 8 comes back, and deleting the active order
    // returns those 8, making 98.
    const ApiReply created = createOrder(stock, "10.0");
    QCOMPARE(created.status, 201);
    QCOMPARE(receive(created.data().at("id").as_int64(), idOf(created.data().at("steps").as_array()[0]), 8).status,
             200);
    QCOMPARE(m_client->del(orderPath(idOf(created.data()))).status, 200);
    QCOMPARE(quantityOf(stock), 98.0);

    // The order's issue and its return: no link any more, but still not deletable by hand.
    const auto movements = m_client->get(movementsPath).data().as_array();
    // Order movements are found by the prefix of their description. After the deletion they must
    // have no order link, yet DELETE and the POST form still answer 409.
    int fromOrder = 0;
    for (const auto &movement : movements) {
        if (textOf(movement, "description").startsWith(QStringLiteral("İş emri"))) {
            ++fromOrder;
            QVERIFY(movement.at("work_order_id").is_null());
            const std::string path = movementsPath + "/" + std::to_string(idOf(movement));
            QCOMPARE(m_client->del(path).status, 409);
            QCOMPARE(m_client->postEmpty(path + "/delete").status, 409);
        }
    }
    // Exactly two such movements exist: the issue at creation and the return at deletion.
    QCOMPARE(fromOrder, 2);
    QCOMPARE(quantityOf(stock), 98.0);
    QCOMPARE(m_client->get(movementsPath).data().as_array().size(), movements.size());

    // A manual movement can still be deleted.
    const ApiReply manual = m_client->post(movementsPath, boost::json::object{{"type", "in"}, {"quantity", 5}});
    QCOMPARE(manual.status, 201);
    // A manual entry of 5, then its deletion: 98 + 5 - 5 = 98.
    QCOMPARE(m_client->del(movementsPath + "/" + std::to_string(idOf(manual.data()))).status, 200);
    QCOMPARE(quantityOf(stock), 98.0);
}

void TestServerWorkOrders::repeatedWritesWithOneKeyChangeOnce()
{
    const std::int64_t stock = createStock(100);
    const std::string movementsPath = "/api/stocks/" + std::to_string(stock) + "/movements";
    // A separate client, so the header set here never reaches m_client.
    ApiClient client(m_server);
    client.setToken(m_client->token());

    // A movement sent twice with one key is booked once; both answers are the first one.
    client.setHeader("Idempotency-Key", "hareket-" + std::to_string(stock));
    // Two identical issues under one key: the second answer must equal the first byte for byte,
    // and only one issue counts, 100 - 30 = 70.
    const ApiReply first = client.post(movementsPath, boost::json::object{{"type", "out"}, {"quantity", 30}});
    const ApiReply second = client.post(movementsPath, boost::json::object{{"type", "out"}, {"quantity", 30}});
    QCOMPARE(first.status, 201);
    QCOMPARE(second.status, 201);
    QCOMPARE(second.body, first.body);
    QCOMPARE(quantityOf(stock), 70.0);

    // The same for a work order with its photo: one order, one issue.
    client.setHeader("Idempotency-Key", "is-emri-" + std::to_string(stock));
    // The same order form is sent twice under one key. It must produce one order and one issue, 70
    // - 10 = 60, and the same answer body.
    const std::vector<FormPart> parts{{"stock_id", std::to_string(stock), "", ""},
                                      {"to_cari_id", std::to_string(m_firstCari), "", ""},
                                      {"initial_quantity", "10", "", ""},
                                      {"photo", tinyPng(), "rota.png", "image/png"}};
    const ApiReply order = client.postForm("/api/work-orders", parts);
    QCOMPARE(order.status, 201);
    QCOMPARE(client.postForm("/api/work-orders", parts).body, order.body);
    QCOMPARE(quantityOf(stock), 60.0);

    // The key of another request is refused and changes nothing.
    const ApiReply reused = client.post("/api/caris", boost::json::object{{"cari_code", "CR-0901"},
                                                                          {"cari_type", "fason"},
                                                                          {"company_name", "Başka İstek"}});
    // The order's key is still set, so this cari request reuses a key already tied to another
    // request. It is refused with that message, and CR-0901 must not exist.
    QCOMPARE(reused.status, 422);
    QCOMPARE(reused.message(), QStringLiteral("Bu işlem anahtarı başka bir istek için kullanıldı."));
    QVERIFY(jsonText(client.get("/api/caris").data()).find("CR-0901") == std::string::npos);
    // A refused first request is not remembered: the corrected one with the same key runs.
    client.setHeader("Idempotency-Key", "cari-" + std::to_string(stock));
    // The first cari request lacks fields and is refused. Because refusals are not stored, the
    // full request under the same key then creates CR-0900.
    QCOMPARE(client.post("/api/caris", boost::json::object{{"cari_code", "CR-0900"}}).status, 422);
    const ApiReply cari = client.post("/api/caris", boost::json::object{{"cari_code", "CR-0900"},
                                                                        {"cari_type", "fason"},
                                                                        {"company_name", "Tekrar Fason"}});
    QCOMPARE(cari.status, 201);
    // Without a key, every request counts.
    client.setHeader("Idempotency-Key", "");
    // With an empty header value, two identical issues of 5 both count: 60 - 5 - 5 = 50.
    QCOMPARE(client.post(movementsPath, boost::json::object{{"type", "out"}, {"quantity", 5}}).status, 201);
    QCOMPARE(client.post(movementsPath, boost::json::object{{"type", "out"}, {"quantity", 5}}).status, 201);
    QCOMPARE(quantityOf(stock), 50.0);
}

void TestServerWorkOrders::existingDatabaseKeepsOrderBookingsProtected()
{
    // A database of the earlier layout: movements without their origin, one of them left by an
    // order that was deleted (its link already null), one typed by hand.
    if (ServerProcess::onPostgres())
        QSKIP("a SQLite file of the layout before numbered schema steps; PostgreSQL databases start at step 1");
    // This test uses its own server. Its data directory gets a database file written before start,
    // so the server opens a file that already holds data.
    ServerProcess server;
    {
        sqlite3 *db = nullptr;
        QCOMPARE(sqlite3_open((server.dataDir() + QStringLiteral("/lidora.sqlite3")).toUtf8().constData(), &db),
                 SQLITE_OK);
        // The item's 35 equals 50 - 20 + 5 from its three movements. Movement 901 has the order
        // prefix in its description but a null work_order_id.
        const char *sql = R"SQL(
CREATE TABLE stocks (id INTEGER PRIMARY KEY, stock_code TEXT NOT NULL UNIQUE, name TEXT NOT NULL,
  unit TEXT NOT NULL, quantity REAL NOT NULL DEFAULT 0, purchase_price REAL NOT NULL DEFAULT 0,
  sale_price REAL NOT NULL DEFAULT 0, barcode TEXT NOT NULL DEFAULT '', description TEXT NOT NULL DEFAULT '',
  photo_path TEXT, is_active INTEGER NOT NULL DEFAULT 1, created_at TEXT NOT NULL, updated_at TEXT NOT NULL);
CREATE TABLE stock_movements (id INTEGER PRIMARY KEY, stock_id INTEGER NOT NULL REFERENCES stocks(id) ON DELETE CASCADE,
  type TEXT NOT NULL, quantity REAL NOT NULL, description TEXT NOT NULL DEFAULT '',
  work_order_id INTEGER, user_id INTEGER,
  created_at TEXT NOT NULL, updated_at TEXT NOT NULL);
INSERT INTO stocks VALUES (500, 'STK-0500', 'Eski Profil', 'KG', 35, 0, 0, '', '', NULL, 1,
  '2025-01-01T00:00:00Z', '2025-01-01T00:00:00Z');
INSERT INTO stock_movements VALUES (900, 500, 'in', 50, 'Açılış stoğu', NULL, NULL, '2025-01-01T00:00:00Z', '2025-01-01T00:00:00Z');
INSERT INTO stock_movements VALUES (901, 500, 'out', 20, 'İş emri IE-0042 ile çıkış', NULL, NULL, '2025-01-02T00:00:00Z', '2025-01-02T00:00:00Z');
INSERT INTO stock_movements VALUES (902, 500, 'in', 5, 'Sayım fazlası', NULL, NULL, '2025-01-03T00:00:00Z', '2025-01-03T00:00:00Z');
)SQL";
        QCOMPARE(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(db);
    }
    QVERIFY2(server.start(), qPrintable(server.errorString()));
    ApiClient client(server);
    QVERIFY(client.loginAsDemo());
    QCOMPARE(client.get("/api/stocks/500/movements").data().as_array().size(), std::size_t(3));
    // 901 is treated as an order booking by its description and refused. The hand-typed 902 is
    // deleted, so 35 - 5 = 30.
    QCOMPARE(client.del("/api/stocks/500/movements/901").status, 409);
    QCOMPARE(client.del("/api/stocks/500/movements/902").status, 200);
    QCOMPARE(numberOf(client.get("/api/stocks/500").data(), "quantity"), 30.0);
}

LIDORA_TEST_GUILESS_MAIN(TestServerWorkOrders)
#include "tst_server_work_orders.moc"
