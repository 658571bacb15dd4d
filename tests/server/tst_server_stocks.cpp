// Stock items, their photos and their movements over HTTP: codes, validation, the quantity
// rules of movements, recomputation after a deletion, concurrent issues and photo uploads.
#include "api_client.h"
#include "server_process.h"
#include "test_main.h"

#include <QRegularExpression>
#include <QTest>

#include <boost/json/parse.hpp>

#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

using namespace lidora::test;

namespace {

boost::json::object validStock(const std::string &name, double quantity = 0)
{
    return boost::json::object{{"name", name},
                               {"unit", "KG"},
                               {"quantity", quantity},
                               {"purchase_price", 12.5},
                               {"sale_price", 20.0},
                               {"barcode", "8690000000011"},
                               {"description", "Sıcak haddelenmiş sac"},
                               {"is_active", true}};
}

// A JPEG header with a start-of-frame segment (the server checks headers, not picture data).
std::string tinyJpeg(int width, int height)
{
    // Fixed byte runs are copied as given and only the four size bytes depend on the arguments.
    // Each run is built with an explicit length because several contain zero bytes, where a plain
    // const char* constructor would stop.
    std::string jpeg("\xFF\xD8", 2);
    jpeg += std::string("\xFF\xE0\x00\x10JFIF\x00\x01\x01\x00\x00\x01\x00\x01\x00\x00", 18);
    jpeg += std::string("\xFF\xC0\x00\x11\x08", 5);
    // Height is written first, then width, each as two bytes with the high byte first. For example
    // 640 gives 0x02 then 0x80, and 20000 gives 0x4E then 0x20. Any size up to 65535 fits; higher
    // bits are dropped by the 0xFF masks.
    jpeg += static_cast<char>((height >> 8) & 0xFF);
    jpeg += static_cast<char>(height & 0xFF);
    jpeg += static_cast<char>((width >> 8) & 0xFF);
    jpeg += static_cast<char>(width & 0xFF);
    jpeg += std::string("\x03\x01\x22\x00\x02\x11\x01\x03\x11\x01", 10);
    jpeg += std::string("\xFF\xD9", 2);
    return jpeg;
}

} // namespace

// Every test talks to the one server started in initTestCase, so records made by earlier tests
// stay around. Each test therefore creates its own stock items and checks ids, quantities and
// counts it made itself, not totals.
class TestServerStocks : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void create_data();
    void create();
    void codesFillGapsAndStayUnique();
    void openingAndFormQuantitiesAreMovements();
    void movementRules_data();
    void movementRules();
    void quantityFollowsMovementsAfterDeletion();
    void movementPathsCheckOwnership();
    void concurrentIssuesNeverOverdraw();
    void photoUploadServeReplaceDelete();
    void photoRefusals_data();
    void photoRefusals();
    void deleteRemovesMovementsAndPhoto();

private:
    std::int64_t createStock(double quantity, const std::string &name = "Sac Levha");
    double quantityOf(std::int64_t stockId);
    std::string stockPath(std::int64_t stockId, const std::string &rest = {}) const
    {
        return "/api/stocks/" + std::to_string(stockId) + rest;
    }

    ServerProcess m_server;
    std::unique_ptr<ApiClient> m_client;
};

// Returns the new item's id, or -1 when the creation is not answered with 201. A failed creation
// then shows up later as a 404 on the item's paths instead of failing here.
std::int64_t TestServerStocks::createStock(double quantity, const std::string &name)
{
    const ApiReply reply = m_client->post("/api/stocks", validStock(name, quantity));
    return reply.status == 201 ? idOf(reply.data()) : -1;
}

// Reads the quantity the server reports for the item. The tests call it after every change because
// the server derives the figure from the booked movements.
double TestServerStocks::quantityOf(std::int64_t stockId)
{
    return numberOf(m_client->get(stockPath(stockId)).data(), "quantity");
}

// Starts the server once for the whole class and logs in as the demo user. The concurrency test
// reuses m_client's token in its own clients.
void TestServerStocks::initTestCase()
{
    QVERIFY2(m_server.start(), qPrintable(m_server.errorString()));
    m_client = std::make_unique<ApiClient>(m_server);
    QVERIFY(m_client->loginAsDemo());
}

void TestServerStocks::create_data()
{
    // Each row gives JSON members written over the validStock body, the expected status, and the
    // exact fields the reply names as wrong. The field list is compared in order.
    QTest::addColumn<QByteArray>("changes"); // merged over a valid body
    QTest::addColumn<int>("status");
    QTest::addColumn<QStringList>("fields");

    QTest::newRow("valid") << QByteArray("{}") << 201 << QStringList();
    // Numbers sent as texts with a decimal point are accepted. The decimal-comma row below is
    // refused on quantity, so only the dot form is read as a number.
    QTest::newRow("numbers as texts") << QByteArray(R"({"quantity": "7.5", "sale_price": "19.90"})") << 201
                                      << QStringList();
    QTest::newRow("unit missing becomes ADET") << QByteArray(R"({"unit": null})") << 201 << QStringList();
    QTest::newRow("own code is ignored") << QByteArray(R"({"stock_code": "KENDI-KODUM"})") << 201
                                         << QStringList();
    // A name of blanks is refused like a missing one, so the test requires the server to ignore
    // surrounding spaces before the emptiness check.
    QTest::newRow("name missing") << QByteArray(R"({"name": "  "})") << 422 << QStringList{"name"};
    QTest::newRow("negative quantity") << QByteArray(R"({"quantity": -1})") << 422 << QStringList{"quantity"};
    QTest::newRow("quantity with decimal comma") << QByteArray(R"({"quantity": "7,5"})") << 422
                                                 << QStringList{"quantity"};
    QTest::newRow("quantity a boolean") << QByteArray(R"({"quantity": true})") << 422 << QStringList{"quantity"};
    QTest::newRow("negative purchase price") << QByteArray(R"({"purchase_price": -0.01})") << 422
                                             << QStringList{"purchase_price"};
    QTest::newRow("active flag unreadable") << QByteArray(R"({"is_active": [true]})") << 422
                                            << QStringList{"is_active"};
    // Two bad fields in one body must both be reported, in this order, so validation collects
    // every error rather than stopping at the first.
    QTest::newRow("name a number, price a text") << QByteArray(R"({"name": 5, "sale_price": "on"})") << 422
                                                 << QStringList{"name", "sale_price"};
}

void TestServerStocks::create()
{
    QFETCH(QByteArray, changes);
    QFETCH(int, status);
    QFETCH(QStringList, fields);

    // Opening quantity 3 keeps the base body valid. Each row's members then replace or add keys;
    // for example {"unit": null} sets unit to JSON null instead of removing it.
    boost::json::object body = validStock("Sac Levha 2 mm", 3);
    const boost::json::value parsed = boost::json::parse(changes.toStdString());
    for (const auto &entry : parsed.as_object())
        body[entry.key()] = entry.value();

    const ApiReply reply = m_client->post("/api/stocks", body);
    QCOMPARE(reply.status, status);
    QCOMPARE(reply.errorFields(), fields);
    if (status != 201)
        return;
    const auto &record = reply.data();
    // The generated code is "STK-" followed by at least four digits. The row that sends its own
    // stock_code must still get a code of this form.
    QVERIFY(QRegularExpression(QStringLiteral("^STK-\\d{4,}$")).match(textOf(record, "stock_code")).hasMatch());
    // Only the row that sent unit null expects the default ADET. Every other accepted row keeps
    // the KG from validStock.
    QCOMPARE(textOf(record, "unit"), body["unit"].is_null() ? QStringLiteral("ADET") : QStringLiteral("KG"));
    QVERIFY(record.at("photo_path").is_null());
    QVERIFY(record.at("photo_url").is_null());
    // Keys are collected in the order the reply lists them, so the comparison pins both the set of
    // fields and their order.
    QStringList keys;
    for (const auto &entry : record.as_object())
        keys << QString::fromStdString(std::string(entry.key()));
    QCOMPARE(keys, (QStringList{"id", "stock_code", "name", "unit", "quantity", "purchase_price", "sale_price",
                                "barcode", "description", "photo_path", "photo_url", "is_active", "created_at",
                                "updated_at"}));
    // Numbers go out as JSON numbers.
    QVERIFY(record.at("quantity").is_double());
    // One accepted row sent sale_price as the text "19.90", and it must still come back as a JSON
    // number.
    QVERIFY(record.at("sale_price").is_double());
}

void TestServerStocks::codesFillGapsAndStayUnique()
{
    // Two new items are created, then the second's code is saved and the code is freed by deleting
    // that item.
    const std::int64_t first = createStock(0);
    const std::int64_t second = createStock(0);
    const QString secondCode = textOf(m_client->get(stockPath(second)).data(), "stock_code");
    QCOMPARE(m_client->del(stockPath(second)).status, 200);

    // The freed number is the smallest free one again.
    const std::int64_t third = createStock(0);
    // The next creation must reuse exactly that code, which holds only if it is the smallest
    // unused number.
    QCOMPARE(textOf(m_client->get(stockPath(third)).data(), "stock_code"), secondCode);

    // An update may change the code, but not to one in use.
    boost::json::object body = validStock("Sac Levha");
    body["stock_code"] = secondCode.toStdString();
    // Updates are POSTs to the item's own path with a full body. Only stock_code differs from a
    // valid update, so the 422 can come only from the code being taken.
    ApiReply reply = m_client->post(stockPath(first), body);
    QCOMPARE(reply.status, 422);
    QCOMPARE(reply.errorFields(), QStringList{"stock_code"});
    body["stock_code"] = "STK-7777";
    reply = m_client->post(stockPath(first), body);
    QCOMPARE(reply.status, 200);
    QCOMPARE(textOf(reply.data(), "stock_code"), QStringLiteral("STK-7777"));
    // An empty code is refused, not replaced by a generated one.
    body["stock_code"] = "";
    QCOMPARE(m_client->post(stockPath(first), body).status, 422);
    // This update's body has an empty code and would be refused, yet the answer for an unknown id
    // is 404. The item's existence is therefore checked before validation.
    QCOMPARE(m_client->post(stockPath(999999), body).status, 404);
}

void TestServerStocks::openingAndFormQuantitiesAreMovements()
{
    // An opening quantity of 25 must appear both as the item's quantity and as a single "in"
    // movement of 25.
    const std::int64_t id = createStock(25);
    QCOMPARE(quantityOf(id), 25.0);
    ApiReply reply = m_client->get(stockPath(id, "/movements"));
    QCOMPARE(reply.status, 200);
    QCOMPARE(reply.data().as_array().size(), std::size_t(1));
    QCOMPARE(textOf(reply.data().as_array()[0], "type"), QStringLiteral("in"));
    QCOMPARE(numberOf(reply.data().as_array()[0], "quantity"), 25.0);

    // A new quantity typed on the item's form is booked as a count.
    QCOMPARE(m_client->post(stockPath(id), validStock("Sac Levha", 40)).status, 200);
    // The form's 40 is booked as an adjustment to 40, not as an entry of 15. The movement list is
    // newest first, so that adjustment is at index 0.
    QCOMPARE(quantityOf(id), 40.0);
    reply = m_client->get(stockPath(id, "/movements"));
    const auto &movements = reply.data().as_array();
    QCOMPARE(movements.size(), std::size_t(2));
    QCOMPARE(textOf(movements[0], "type"), QStringLiteral("adjustment"));
    QCOMPARE(numberOf(movements[0], "quantity"), 40.0);
    QCOMPARE(idOf(movements[0], "stock_id"), id);

    // Saving the form unchanged books nothing.
    QCOMPARE(m_client->post(stockPath(id), validStock("Sac Levha", 40)).status, 200);
    // Resending the same quantity of 40 leaves the count at two movements.
    QCOMPARE(m_client->get(stockPath(id, "/movements")).data().as_array().size(), std::size_t(2));
}

void TestServerStocks::movementRules_data()
{
    QTest::addColumn<QByteArray>("movement");
    QTest::addColumn<int>("status");
    // Every row starts from an item created with 10, so each refused row expects 10 unchanged.
    QTest::addColumn<double>("quantityAfter"); // starting from 10
    QTest::addColumn<QString>("errorField");

    // An "in" adds, an "out" subtracts and an "adjustment" sets the quantity. So 10 + 5 = 15, 10 -
    // 4 = 6, and an adjustment to 3.25 gives 3.25.
    QTest::newRow("entry") << QByteArray(R"({"type": "in", "quantity": 5, "description": "Depoya giriş"})") << 201
                           << 15.0 << QString();
    QTest::newRow("issue") << QByteArray(R"({"type": "out", "quantity": 4})") << 201 << 6.0 << QString();
    QTest::newRow("issue of all") << QByteArray(R"({"type": "out", "quantity": 10.0})") << 201 << 0.0 << QString();
    // Issuing exactly the 10 held is allowed but 10.5 is not, so an issue may bring the quantity
    // to zero but never below it.
    QTest::newRow("issue above stock") << QByteArray(R"({"type": "out", "quantity": 10.5})") << 422 << 10.0
                                       << QStringLiteral("quantity");
    QTest::newRow("count") << QByteArray(R"({"type": "adjustment", "quantity": 3.25})") << 201 << 3.25 << QString();
    // A count may set zero while an entry of zero is refused. Counts need a quantity of at least
    // 0; entries and issues need a quantity above 0.
    QTest::newRow("count to zero") << QByteArray(R"({"type": "adjustment", "quantity": 0})") << 201 << 0.0
                                   << QString();
    QTest::newRow("count below zero") << QByteArray(R"({"type": "adjustment", "quantity": -1})") << 422 << 10.0
                                      << QStringLiteral("quantity");
    QTest::newRow("entry of zero") << QByteArray(R"({"type": "in", "quantity": 0})") << 422 << 10.0
                                   << QStringLiteral("quantity");
    QTest::newRow("negative issue") << QByteArray(R"({"type": "out", "quantity": -2})") << 422 << 10.0
                                    << QStringLiteral("quantity");
    QTest::newRow("unknown type") << QByteArray(R"({"type": "transfer", "quantity": 1})") << 422 << 10.0
                                  << QStringLiteral("type");
    QTest::newRow("type missing") << QByteArray(R"({"quantity": 1})") << 422 << 10.0 << QStringLiteral("type");
    QTest::newRow("quantity missing") << QByteArray(R"({"type": "in"})") << 422 << 10.0
                                      << QStringLiteral("quantity");
    QTest::newRow("quantity not a number") << QByteArray(R"({"type": "in", "quantity": "abc"})") << 422 << 10.0
                                           << QStringLiteral("quantity");
    // Number texts are read for movements as well: 10 + 2.5 = 12.5.
    QTest::newRow("quantity as number text") << QByteArray(R"({"type": "in", "quantity": "2.5"})") << 201 << 12.5
                                             << QString();
    // Unparseable JSON gets 400 with no field named, unlike the 422 validation rows.
    QTest::newRow("broken JSON") << QByteArray(R"({"type": "in", )") << 400 << 10.0 << QString();
}

void TestServerStocks::movementRules()
{
    QFETCH(QByteArray, movement);
    QFETCH(int, status);
    QFETCH(double, quantityAfter);
    QFETCH(QString, errorField);

    const std::int64_t id = createStock(10);
    // postRaw sends the row's bytes unchanged, which is the only way the broken JSON row can reach
    // the server.
    const ApiReply reply = m_client->postRaw(stockPath(id, "/movements"), movement.toStdString());
    QCOMPARE(reply.status, status);
    // Every answer must be JSON, including the 400 and the 422 ones.
    QVERIFY(reply.isJson());
    QCOMPARE(quantityOf(id), quantityAfter);
    if (!errorField.isEmpty()) {
        QCOMPARE(reply.errorFields(), QStringList{errorField});
        // With one faulty field, the reply's top-level message must equal that field's own
        // message.
        QCOMPARE(reply.message(), reply.fieldError(errorField.toStdString()));
    }
    if (status == 201) {
        QCOMPARE(idOf(reply.data(), "stock_id"), id);
        QVERIFY(idOf(reply.data()) > 0);
    } else {
        // A refused movement adds nothing, so the only movement left is the opening "in" that
        // createStock(10) booked.
        QCOMPARE(m_client->get(stockPath(id, "/movements")).data().as_array().size(), std::size_t(1));
    }
}

void TestServerStocks::quantityFollowsMovementsAfterDeletion()
{
    const std::int64_t id = createStock(0);
    // Books one movement with an empty description and returns its id, or -1 when it is refused.
    auto book = [&](const char *type, double quantity) {
        const ApiReply reply = m_client->post(stockPath(id, "/movements"),
                                              boost::json::object{{"type", type}, {"quantity", quantity},
                                                                  {"description", ""}});
        return reply.status == 201 ? idOf(reply.data()) : -1;
    };
    // Trace: 10 in makes 10, 3 out makes 7, 2.5 in makes 9.5, the count sets 20, and 6.25 out
    // leaves 13.75.
    const std::int64_t entry = book("in", 10);
    book("out", 3);
    const std::int64_t smallEntry = book("in", 2.5);
    const std::int64_t count = book("adjustment", 20);
    book("out", 6.25);
    QCOMPARE(quantityOf(id), 13.75);

    // A movement before a count changes nothing after the count.
    QCOMPARE(m_client->del(stockPath(id, "/movements/" + std::to_string(smallEntry))).status, 200);
    // Deleting the 2.5 entry made before the count still leaves 13.75, because a count replaces
    // the running total whatever came before it.
    QCOMPARE(quantityOf(id), 13.75);

    // Without the count, the rest adds up again: 10 - 3 - 6.25 (through the POST form of deletion).
    QCOMPARE(m_client->postEmpty(stockPath(id, "/movements/" + std::to_string(count) + "/delete")).status, 200);
    // With the count gone and the 2.5 already deleted, the sum is 10 - 3 - 6.25 = 0.75.
    QCOMPARE(quantityOf(id), 0.75);

    // Removing the first entry would leave less than nothing: refused, nothing changes.
    const double before = quantityOf(id);
    // Without the 10 entry the rest would sum to -3 - 6.25 = -9.25, so the deletion must be
    // refused.
    const ApiReply reply = m_client->del(stockPath(id, "/movements/" + std::to_string(entry)));
    QCOMPARE(reply.status, 422);
    QVERIFY(!reply.message().isEmpty());
    QCOMPARE(quantityOf(id), before);
    // Three movements remain: the 10 entry and the two issues.
    QCOMPARE(m_client->get(stockPath(id, "/movements")).data().as_array().size(), std::size_t(3));
}

void TestServerStocks::movementPathsCheckOwnership()
{
    // Each item opens with 5, so first has exactly one movement, its opening entry, and its id is
    // read from that list.
    const std::int64_t first = createStock(5);
    const std::int64_t second = createStock(5);
    const std::int64_t movement = idOf(m_client->get(stockPath(first, "/movements")).data().as_array()[0]);

    // A real movement id under the wrong item answers 404, like an unknown id, so a movement must
    // belong to the item in its path.
    QCOMPARE(m_client->del(stockPath(second, "/movements/" + std::to_string(movement))).status, 404);
    QCOMPARE(m_client->del(stockPath(first, "/movements/999999")).status, 404);
    QCOMPARE(m_client->get(stockPath(999999, "/movements")).status, 404);
    QCOMPARE(m_client->post(stockPath(999999, "/movements"), boost::json::object{{"type", "in"}, {"quantity", 1}})
                 .status,
             404);
    // None of the refused calls touched first's quantity.
    QCOMPARE(quantityOf(first), 5.0);
}

void TestServerStocks::concurrentIssuesNeverOverdraw()
{
    const std::int64_t id = createStock(10);
    // Sixteen issues of 1 each against a quantity of 10, so exactly ten can be accepted if issues
    // are checked and booked one at a time.
    constexpr int attempts = 16;
    std::atomic<int> accepted{0};
    std::atomic<int> refused{0};
    std::mutex othersMutex;
    // Several threads append to others, hence the mutex; accepted and refused are atomics for the
    // same reason.
    QStringList others; // any other answer, named in the failure message
    std::vector<std::thread> threads;
    for (int i = 0; i < attempts; ++i) {
        threads.emplace_back([&, this] {
            // Each thread builds its own client carrying m_client's token, so no client object is
            // shared between threads.
            ApiClient client(m_server);
            client.setToken(m_client->token());
            const ApiReply reply = client.post(stockPath(id, "/movements"),
                                               boost::json::object{{"type", "out"}, {"quantity", 1}});
            if (reply.status == 201) {
                ++accepted;
            } else if (reply.status == 422) {
                ++refused;
            } else {
                const std::lock_guard<std::mutex> lock(othersMutex);
                // Records the status, the message and any transport error, so a failure shows why
                // a request was neither accepted nor refused.
                others << QStringLiteral("%1 %2%3").arg(reply.status).arg(reply.message(), QString::fromStdString(reply.transportError));
            }
        });
    }
    for (auto &thread : threads)
        thread.join();
    // Any answer other than 201 or 422 fails the test and lists these details.
    QVERIFY2(others.isEmpty(), qPrintable(others.join(QStringLiteral("; "))));
    // Ten accepted and six refused leave a quantity of 0 and 11 movements: the opening entry plus
    // one for each accepted issue.
    QCOMPARE(accepted.load(), 10);
    QCOMPARE(refused.load(), attempts - 10);
    QCOMPARE(quantityOf(id), 0.0);
    QCOMPARE(m_client->get(stockPath(id, "/movements")).data().as_array().size(), std::size_t(11));
}

void TestServerStocks::photoUploadServeReplaceDelete()
{
    const std::int64_t id = createStock(1);
    const std::string png = tinyPng(3, 2);
    // A PNG is sent under a .jpg name with a generic content type. The path must still end in
    // .png, so the server types the file by its bytes, not by the name or the declared type.
    ApiReply reply = m_client->postForm(stockPath(id, "/photo"),
                                        {{"photo", png, "fason_photo_1.jpg", "application/octet-stream"}});
    QCOMPARE(reply.status, 200);
    const QString path = textOf(reply.data(), "photo_path");
    // The stored path is stocks/, then 32 lowercase hex characters, then the extension. photo_url
    // is the server origin plus /storage/ plus that path.
    QVERIFY2(QRegularExpression(QStringLiteral("^stocks/[0-9a-f]{32}\\.png$")).match(path).hasMatch(),
             qPrintable(path));
    const QString url = textOf(reply.data(), "photo_url");
    QCOMPARE(url, m_server.origin() + QStringLiteral("/storage/") + path);

    // Photos are served without a token, with their picture type.
    ApiClient anonymous(m_server);
    // Cutting the origin off the url leaves the path that a client with no token then requests.
    reply = anonymous.get(url.mid(m_server.origin().size()).toStdString());
    QCOMPARE(reply.status, 200);
    QCOMPARE(reply.body, png);
    QCOMPARE(QString::fromStdString(reply.contentType), QStringLiteral("image/png"));

    // A new photo replaces the old one, whose file goes away.
    reply = m_client->postForm(stockPath(id, "/photo"),
                               {{"photo", tinyJpeg(640, 480), "a.jpg", "application/octet-stream"}});
    // A JPEG replaces the PNG under a new name ending in .jpg. The old path must then answer 404
    // and the new one 200.
    QCOMPARE(reply.status, 200);
    const QString newPath = textOf(reply.data(), "photo_path");
    QVERIFY(newPath.endsWith(QLatin1String(".jpg")));
    QCOMPARE(anonymous.get("/storage/" + path.toStdString()).status, 404);
    QCOMPARE(anonymous.get("/storage/" + newPath.toStdString()).status, 200);
    QCOMPARE(textOf(m_client->get(stockPath(id)).data(), "photo_path"), newPath);

    // Removal, by DELETE and by the POST form; both leave no photo.
    reply = m_client->del(stockPath(id, "/photo"));
    // DELETE clears both photo fields and removes the file. The POST form on the same item, which
    // by then has no photo, still answers 200; an unknown item answers 404.
    QCOMPARE(reply.status, 200);
    QVERIFY(reply.data().at("photo_path").is_null());
    QVERIFY(reply.data().at("photo_url").is_null());
    QCOMPARE(anonymous.get("/storage/" + newPath.toStdString()).status, 404);
    QCOMPARE(m_client->postEmpty(stockPath(id, "/photo/delete")).status, 200);
    QCOMPARE(m_client->postEmpty(stockPath(999999, "/photo/delete")).status, 404);
}

void TestServerStocks::photoRefusals_data()
{
    QTest::addColumn<QByteArray>("partName");
    QTest::addColumn<QByteArray>("fileName");
    QTest::addColumn<QByteArray>("content");

    // A small valid PNG is the base for several rows. Its first 12 bytes make the header-only row,
    // and padding it makes the oversized row.
    const QByteArray png = QByteArray::fromStdString(tinyPng(2, 2));
    QTest::newRow("text file") << QByteArray("photo") << QByteArray("a.jpg") << QByteArray("merhaba dünya");
    QTest::newRow("empty file") << QByteArray("photo") << QByteArray("a.png") << QByteArray();
    QTest::newRow("PNG signature only") << QByteArray("photo") << QByteArray("a.png") << png.left(12);
    QTest::newRow("PNG of zero width") << QByteArray("photo") << QByteArray("a.png")
                                       << QByteArray::fromStdString(tinyPng(0, 2));
    QTest::newRow("JPEG of 20000 pixels") << QByteArray("photo") << QByteArray("a.jpg")
                                          << QByteArray::fromStdString(tinyJpeg(20000, 10));
    QTest::newRow("JPEG without frame header") << QByteArray("photo") << QByteArray("a.jpg")
                                               << QByteArray("\xFF\xD8\xFF\xD9", 4);
    QTest::newRow("GIF") << QByteArray("photo") << QByteArray("a.gif") << QByteArray("GIF89a\x01\x00\x01\x00", 10);
    // The padded file is the PNG plus 8 MiB of zeros, so it is just over the size the row name
    // gives.
    QTest::newRow("over 8 MiB") << QByteArray("photo") << QByteArray("a.png") << png + QByteArray(8 * 1024 * 1024, '\0');
    // Valid content under the part name "image" is still reported under "photo", so a missing
    // photo part counts as an error of the photo field.
    QTest::newRow("wrong part name") << QByteArray("image") << QByteArray("a.png") << png;
}

void TestServerStocks::photoRefusals()
{
    QFETCH(QByteArray, partName);
    QFETCH(QByteArray, fileName);
    QFETCH(QByteArray, content);

    const std::int64_t id = createStock(1);
    const ApiReply reply = m_client->postForm(
        stockPath(id, "/photo"),
        {{partName.toStdString(), content.toStdString(), fileName.toStdString(), "application/octet-stream"}});
    QCOMPARE(reply.status, 422);
    QCOMPARE(reply.errorFields(), QStringList{"photo"});
    // After each refusal the item still has no photo recorded.
    QVERIFY(m_client->get(stockPath(id)).data().at("photo_path").is_null());
}

void TestServerStocks::deleteRemovesMovementsAndPhoto()
{
    const std::int64_t id = createStock(4);
    // The client's file name climbs out of the storage directory, yet the stored path must begin
    // with stocks/. The rfind at position 0 is a prefix test.
    ApiReply reply = m_client->postForm(stockPath(id, "/photo"),
                                        {{"photo", tinyPng(), "../../../lidora.sqlite3", "image/png"}});
    QCOMPARE(reply.status, 200);
    const std::string path = textOf(reply.data(), "photo_path").toStdString();
    QVERIFY(path.rfind("stocks/", 0) == 0); // the client's file name plays no part

    // Deleting the item removes its record, its movement list and its photo file, and a second
    // delete answers 404.
    QCOMPARE(m_client->del(stockPath(id)).status, 200);
    QCOMPARE(m_client->get(stockPath(id)).status, 404);
    QCOMPARE(m_client->get(stockPath(id, "/movements")).status, 404);
    ApiClient anonymous(m_server);
    QCOMPARE(anonymous.get("/storage/" + path).status, 404);
    QCOMPARE(m_client->del(stockPath(id)).status, 404);
}

LIDORA_TEST_GUILESS_MAIN(TestServerStocks)
#include "tst_server_stocks.moc"
