// StockApiService against a scripted server: list unwrapping, the 404 of a missing item, the payloads
// of create and update, the photo upload's single file part and headers, the two removals with their
// POST fallback (and no fallback after a 401), and the movement operations.

#include "core/network/errors.h"
#include "core/utils/json.h"
#include "fake_http_server.h"
#include "features/stok/data/services/stock_api_service.h"
#include "test_helpers.h"
#include "test_main.h"

#include <QTemporaryDir>
#include <QTest>

using namespace lidora;
using test::ScriptedResponse;

// Each test scripts the server's answers with enqueue, drives one StockApiService call to
// completion with test::run or test::runForError, and then checks the requests the server
// recorded.
class TestStockApiService : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();

    void listAnswers_data();
    void listAnswers();
    void fetchById_data();
    void fetchById();
    void createSendsPayloadWithoutCode();
    void createAnswers_data();
    void createAnswers();
    void updateSendsPayloadWithCode();
    void updateWithoutIdSendsNothing();
    void uploadSendsOneFilePart();
    void uploadFailure();
    void removals_data();
    void removals();
    void nextCodeFromServer();
    void movementListAnswers_data();
    void movementListAnswers();
    void createMovementBody();

private:
    std::unique_ptr<test::FakeHttpServer> m_server;
    std::unique_ptr<test::ScopedConfig> m_config;
    std::unique_ptr<test::TestScope> m_scope;
};

void TestStockApiService::init()
{
    m_server = std::make_unique<test::FakeHttpServer>();
    QVERIFY(m_server->listen());
    m_config = std::make_unique<test::ScopedConfig>(m_server->baseUrl());
    m_scope = std::make_unique<test::TestScope>();
    // The tests expect the Authorization header to be "Bearer tok-9", built from this token.
    test::setTestSession(QStringLiteral("tok-9"));
}

void TestStockApiService::cleanup()
{
    m_scope.reset();
    m_config.reset();
    m_server.reset();
}

// A bare array or one "data" wrapper is accepted; a double wrapper, a plain object, an empty body
// or a non-object element is a format error. Answers outside 2xx use the server's message or fall
// back to a text with the status code. An empty error column marks the cases that must fail with a
// type error instead.
void TestStockApiService::listAnswers_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<int>("count");     // items read, -1 when it fails
    QTest::addColumn<QString>("error"); // display text of the failure
    const QString format = QStringLiteral("Exception: Stok listesi formatı beklenenden farklı geldi.");
    QTest::newRow("bare array") << 200 << QByteArray(R"([{"id": 1}, {"id": 2}])") << 2 << QString();
    QTest::newRow("wrapped in data") << 200 << QByteArray(R"({"data": [{"id": 1}]})") << 1 << QString();
    QTest::newRow("wrapped twice") << 200 << QByteArray(R"({"data": {"data": [{"id": 1}]}})") << -1 << format;
    QTest::newRow("object") << 200 << QByteArray(R"({"id": 1})") << -1 << format;
    QTest::newRow("empty body") << 200 << QByteArray() << -1 << format;
    QTest::newRow("element not an object") << 200 << QByteArray("[1]") << -1 << format;
    QTest::newRow("server message") << 422 << QByteArray(R"({"message": "Olmadı"})") << -1 << QStringLiteral("Exception: Olmadı");
    QTest::newRow("no message") << 500 << QByteArray("x") << -1 << QStringLiteral("Exception: Stok listesi alınamadı. (Kod: 500)");
    QTest::newRow("bad record") << 200 << QByteArray(R"([{"is_active": 1}])") << -1 << QString();
    // Over 4 MiB: received into a buffer made ready on the pool, parsed in runs of rows, with the same
    // results and errors.
    const QByteArray longFirst = R"({"data":[{"id":1,"description":")" + QByteArray(5 << 20, 'x') + R"("},)";
    QTest::newRow("long answer") << 200 << longFirst + R"({"id":2},{"id":3}]})" << 3 << QString();
    QTest::newRow("long answer, element not an object") << 200 << longFirst + R"({"id":2},1]})" << -1 << format;
    QTest::newRow("long answer, bad record") << 200 << longFirst + R"({"is_active":1}]})" << -1 << QString();
    // A parse failure on the long path gives a FormatException with the parser's own description
    // instead of the format text.
    QTest::newRow("long answer, broken JSON")
        << 200 << longFirst + R"({"id":2]})" << -1
        << QStringLiteral("FormatException: The JSON document has an improper structure: missing or superfluous commas, braces, missing keys, etc.");
}

// Every success row has at least one item, and checking that the first one has id 1 proves the
// server's order is kept; the request details are checked only on success, and the function then
// returns.
void TestStockApiService::listAnswers()
{
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(int, count);
    QFETCH(QString, error);
    m_server->enqueue(ScriptedResponse::json(status, body));
    StockApiService service;
    if (count >= 0) {
        const StockList stocks = test::run(service.fetchStocks());
        QCOMPARE(stocks.size(), count);
        QCOMPARE(stocks[0].id, std::optional<qint64>(1)); // the server's order is kept
        const auto &request = m_server->lastRequest();
        QCOMPARE(request.method, QByteArray("GET"));
        QCOMPARE(request.path, QStringLiteral("/api/stocks"));
        QCOMPARE(request.header("authorization"), QByteArray("Bearer tok-9"));
        return;
    }
    const auto failure = test::runForError(service.fetchStocks());
    QVERIFY(failure);
    // With no expected text, the failure must be the type error produced by a field of the wrong
    // kind.
    if (error.isEmpty())
        QVERIFY(isTypeError(failure));
    else
        QCOMPARE(errorDisplayText(failure), error);
}

// A 404 is not an error: it gives an empty result, which the test shows as "none". A 500 or a body
// that is not an object must fail.
void TestStockApiService::fetchById_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("outcome"); // "none", the code read, or the error text
    QTest::newRow("found") << 200 << QByteArray(R"({"data": {"id": 5, "stock_code": "STK-0005"}})") << "STK-0005";
    QTest::newRow("404 is none") << 404 << QByteArray(R"({"message": "Yok"})") << "none";
    QTest::newRow("500 fails") << 500 << QByteArray() << QStringLiteral("Exception: Stok detayı alınamadı. (Kod: 500)");
    QTest::newRow("array") << 200 << QByteArray("[]") << QStringLiteral("Exception: Stok detay formatı beklenenden farklı geldi.");
}

void TestStockApiService::fetchById()
{
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(QString, outcome);
    m_server->enqueue(ScriptedResponse::json(status, body));
    StockApiService service;
    // Error rows are told apart by their "Exception" prefix; the rest compare the read stock code
    // or "none".
    if (outcome.startsWith(QLatin1String("Exception"))) {
        QCOMPARE(errorDisplayText(test::runForError(service.fetchStockById(5))), outcome);
    } else {
        const std::optional<StockModel> stock = test::run(service.fetchStockById(5));
        QCOMPARE(stock ? stock->stockCode : QStringLiteral("none"), outcome);
    }
    QCOMPARE(m_server->lastRequest().path, QStringLiteral("/api/stocks/5"));
}

// The code is left out of the created stock's body, and the answer's bare object is still read for
// the server's code.
void TestStockApiService::createSendsPayloadWithoutCode()
{
    m_server->enqueue(ScriptedResponse::json(201, R"({"id": 8, "stock_code": "STK-0008", "name": "Vida"})"));
    StockModel stock;
    stock.stockCode = QStringLiteral("STK-0003"); // a proposal only: never sent
    stock.name = QStringLiteral("Vida");
    stock.unit = QStringLiteral("KG");
    stock.quantity = 12.5;
    stock.purchasePrice = 1;
    stock.salePrice = 2.25;
    stock.barcode = QStringLiteral("869");
    stock.description = QStringLiteral("Not");
    stock.photoPath = QStringLiteral("never/sent.jpg");
    stock.isActive = false;
    StockApiService service;
    const StockModel created = test::run(service.createStock(stock));
    QCOMPARE(created.stockCode, QStringLiteral("STK-0008"));
    const auto &request = m_server->lastRequest();
    QCOMPARE(request.method, QByteArray("POST"));
    QCOMPARE(request.path, QStringLiteral("/api/stocks"));
    QCOMPARE(request.header("content-type"), QByteArray("application/json"));
    // Compared byte for byte, so the key order and the exponent form of numbers (12.5 as 1.25E1, 1
    // as 1E0) are part of what is checked.
    QCOMPARE(request.body, QByteArray(R"({"name":"Vida","unit":"KG","quantity":1.25E1,"purchase_price":1E0,)"
                                      R"("sale_price":2.25E0,"barcode":"869","description":"Not","is_active":false})"));
}

// A 201 with an empty body still fails. When the answer lists field errors, the first listed error
// wins over the top-level "message", so "x" is not shown.
void TestStockApiService::createAnswers_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("error");
    QTest::newRow("201 empty body") << 201 << QByteArray() << QStringLiteral("Exception: Yeni stok cevabı beklenenden farklı geldi.");
    QTest::newRow("validation errors") << 422 << QByteArray(R"({"message": "x", "errors": {"name": ["Ürün adı zorunludur."]}})")
                                       << QStringLiteral("Exception: Ürün adı zorunludur.");
    QTest::newRow("no message") << 500 << QByteArray() << QStringLiteral("Exception: Stok oluşturulamadı. (Kod: 500)");
}

void TestStockApiService::createAnswers()
{
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(QString, error);
    m_server->enqueue(ScriptedResponse::json(status, body));
    StockApiService service;
    QCOMPARE(errorDisplayText(test::runForError(service.createStock(StockModel{}))), error);
}

void TestStockApiService::updateSendsPayloadWithCode()
{
    m_server->enqueue(ScriptedResponse::json(200, R"({"id": 4, "stock_code": "STK-0004"})"));
    StockModel stock;
    stock.id = 4;
    stock.stockCode = QStringLiteral("STK-0004");
    stock.name = QStringLiteral("Pul");
    StockApiService service;
    test::run(service.updateStock(stock));
    const auto &request = m_server->lastRequest();
    QCOMPARE(request.method, QByteArray("POST"));
    QCOMPARE(request.path, QStringLiteral("/api/stocks/4"));
    // Unlike create, the update body starts with the code; the unit was never set on the model and
    // is sent as "ADET".
    QVERIFY(request.body.startsWith(R"({"stock_code":"STK-0004","name":"Pul","unit":"ADET",)"));

    // A 200 with an empty body is a failure for update too.
    m_server->enqueue(ScriptedResponse::json(200, ""));
    QCOMPARE(errorDisplayText(test::runForError(service.updateStock(stock))),
             QStringLiteral("Exception: Stok güncelleme cevabı beklenenden farklı geldi."));
}

void TestStockApiService::updateWithoutIdSendsNothing()
{
    StockApiService service;
    QCOMPARE(errorDisplayText(test::runForError(service.updateStock(StockModel{}))),
             QStringLiteral("Exception: Güncelleme için stok id bilgisi gerekli."));
    // Without an id the call fails before anything is sent.
    QCOMPARE(m_server->requestCount(), 0);
}

void TestStockApiService::uploadSendsOneFilePart()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("fason_photo_123.jpg"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // The bytes include 0xFF, so the comparison below shows the file is sent unchanged.
    file.write("\xFF\xD8jpeg-bytes\xFF\xD9");
    file.close();
    m_server->enqueue(ScriptedResponse::json(200, R"({"data": {"photo_path": "stocks/4/p.jpg"}})"));
    StockApiService service;
    test::run(service.uploadPhoto(path, 4));
    const auto &request = m_server->lastRequest();
    QCOMPARE(request.method, QByteArray("POST"));
    QCOMPARE(request.path, QStringLiteral("/api/stocks/4/photo"));
    QVERIFY(request.header("content-type").startsWith("multipart/form-data; boundary="));
    QCOMPARE(request.header("authorization"), QByteArray("Bearer tok-9"));
    QCOMPARE(request.header("accept"), QByteArray("application/json"));
    // Exactly one part, named "photo", with the file's own name and a generic octet-stream type
    // even though the file ends in .jpg.
    const auto parts = request.multipartParts();
    QCOMPARE(parts.size(), 1);
    QCOMPARE(parts[0].name, QStringLiteral("photo"));
    QCOMPARE(parts[0].fileName, QStringLiteral("fason_photo_123.jpg"));
    QCOMPARE(parts[0].contentType, QByteArray("application/octet-stream"));
    QCOMPARE(parts[0].body, QByteArray("\xFF\xD8jpeg-bytes\xFF\xD9"));
}

void TestStockApiService::uploadFailure()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("a.jpg"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("x");
    file.close();
    // An empty 413 answer must fall back to the upload text with the status code.
    m_server->enqueue(ScriptedResponse::json(413, ""));
    StockApiService service;
    QCOMPARE(errorDisplayText(test::runForError(service.uploadPhoto(path, 4))),
             QStringLiteral("Exception: Fotoğraf yüklenemedi. (Kod: 413)"));
}

// For both photo and movement removal: 200 or 204 succeeds with one request; 403, 404, 405 or 500
// is retried once as a POST to the same path plus "/delete", and that answer decides; 401 and 422
// fail at once with the server's message. Each kind gives 12 rows, 24 in all.
void TestStockApiService::removals_data()
{
    QTest::addColumn<bool>("movement");       // the movement deletion instead of the photo removal
    QTest::addColumn<int>("firstStatus");
    QTest::addColumn<int>("secondStatus");    // 0: no second request expected
    QTest::addColumn<QString>("error");       // empty: success
    for (const bool movement : {false, true}) {
        const char *what = movement ? "movement" : "photo";
        const QString fallback = movement ? QStringLiteral("Stok hareketi silinemedi.") : QStringLiteral("Fotoğraf silinemedi.");
        QTest::addRow("%s 200", what) << movement << 200 << 0 << QString();
        QTest::addRow("%s 204", what) << movement << 204 << 0 << QString();
        for (const int status : {403, 404, 405, 500}) {
            QTest::addRow("%s %d then ok", what, status) << movement << status << 200 << QString();
            QTest::addRow("%s %d then 500", what, status)
                << movement << status << 500 << QStringLiteral("Exception: %1 (Kod: 500)").arg(fallback);
        }
        QTest::addRow("%s 401 fails at once", what) << movement << 401 << 0 << QStringLiteral("Exception: Oturum süresi doldu.");
        QTest::addRow("%s 422 fails at once", what) << movement << 422 << 0 << QStringLiteral("Exception: Oturum süresi doldu.");
    }
}

void TestStockApiService::removals()
{
    QFETCH(bool, movement);
    QFETCH(int, firstStatus);
    QFETCH(int, secondStatus);
    QFETCH(QString, error);
    // Every first answer from 400 up carries a message, so only the rows that fail at once show
    // it; the retry rows show the fallback text because the second answer's body is empty.
    m_server->enqueue(ScriptedResponse::json(firstStatus, firstStatus >= 400 ? R"({"message": "Oturum süresi doldu."})" : ""));
    if (secondStatus)
        m_server->enqueue(ScriptedResponse::json(secondStatus, ""));
    StockApiService service;
    // Movement 31 of stock 4, or the photo of stock 4; both paths are checked against the recorded
    // requests below.
    const auto failure = movement ? test::runForError(service.deleteMovement(31, 4)) : test::runForError(service.deletePhoto(4));
    QCOMPARE(failure ? errorDisplayText(failure) : QString(), error);
    const QString path = movement ? QStringLiteral("/api/stocks/4/movements/31") : QStringLiteral("/api/stocks/4/photo");
    QCOMPARE(m_server->requestCount(), secondStatus ? 2 : 1);
    QCOMPARE(m_server->requests()[0].method, QByteArray("DELETE"));
    QCOMPARE(m_server->requests()[0].path, path);
    QCOMPARE(m_server->requests()[0].header("authorization"), QByteArray("Bearer tok-9"));
    if (secondStatus) {
        const auto &second = m_server->requests()[1];
        QCOMPARE(second.method, QByteArray("POST"));
        QCOMPARE(second.path, path + QStringLiteral("/delete"));
        QCOMPARE(second.header("authorization"), QByteArray("Bearer tok-9"));
        // The retry sends the same token and no body.
        QVERIFY(second.body.isEmpty());
    }
}

void TestStockApiService::nextCodeFromServer()
{
    // The lower-case "stk-0002" does not take the number 2: although STK-0003 exists, the expected
    // next code is STK-0002.
    m_server->enqueue(ScriptedResponse::json(200, R"({"data": [{"stock_code": "STK-0001"}, {"stock_code": "STK-0003"}, {"stock_code": "stk-0002"}]})"));
    StockApiService service;
    QCOMPARE(test::run(service.nextStockCode()), QStringLiteral("STK-0002"));
    m_server->enqueue(ScriptedResponse::json(500, ""));
    // A failed list fetch is reported with the list's own error text, so the next code is worked
    // out from the full stock list.
    QCOMPARE(errorDisplayText(test::runForError(service.nextStockCode())),
             QStringLiteral("Exception: Stok listesi alınamadı. (Kod: 500)"));
}

// Three shapes are accepted: a bare array, a "data" wrapper and a paged "data" object with the
// array in its own "data"; -1 marks the rows that must fail with the format text.
void TestStockApiService::movementListAnswers_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<int>("count");
    const QByteArray items = R"([{"id": 1, "type": "in"}, {"id": 2, "type": "out"}])";
    QTest::newRow("bare array") << items << 2;
    QTest::newRow("data") << QByteArray(R"({"data": )" + items + "}") << 2;
    QTest::newRow("paged") << QByteArray(R"({"data": {"data": )" + items + R"(, "total": 2}})") << 2;
    QTest::newRow("empty") << QByteArray("[]") << 0;
    QTest::newRow("object without data") << QByteArray(R"({"items": []})") << -1;
    QTest::newRow("empty body") << QByteArray() << -1;
    QTest::newRow("element not an object") << QByteArray("[1]") << -1;
}

void TestStockApiService::movementListAnswers()
{
    QFETCH(QByteArray, body);
    QFETCH(int, count);
    m_server->enqueue(ScriptedResponse::json(200, body));
    StockApiService service;
    if (count >= 0) {
        const StockMovementList movements = test::run(service.fetchMovements(4));
        QCOMPARE(movements.size(), count);
        if (count)
            QCOMPARE(movements[1].type, QStringLiteral("out"));
    } else {
        QCOMPARE(errorDisplayText(test::runForError(service.fetchMovements(4))),
                 QStringLiteral("Exception: Stok hareketleri formatı beklenenden farklı geldi."));
    }
    QCOMPARE(m_server->lastRequest().path, QStringLiteral("/api/stocks/4/movements"));
}

void TestStockApiService::createMovementBody()
{
    // Both answers are queued up front and used in order, one per call; the second one's empty
    // body must still count as success.
    m_server->enqueue(ScriptedResponse::json(201, R"({"id": 9})"));
    m_server->enqueue(ScriptedResponse::json(201, ""));
    StockApiService service;
    test::run(service.createMovement(4, QStringLiteral("in"), 12.5, QStringLiteral("Depoya giriş")));
    test::run(service.createMovement(4, QStringLiteral("adjustment"), 0, QString()));
    const auto &request = m_server->lastRequest();
    QCOMPARE(request.method, QByteArray("POST"));
    QCOMPARE(request.path, QStringLiteral("/api/stocks/4/movements"));
    // The description is always sent, as "" when empty, and a zero quantity is written as 0E0.
    QCOMPARE(request.body, QByteArray(R"({"type":"adjustment","quantity":0E0,"description":""})"));
    QCOMPARE(m_server->requests()[0].body, QByteArray(R"({"type":"in","quantity":1.25E1,"description":"Depoya giriş"})"));

    m_server->enqueue(ScriptedResponse::json(422, R"({"message": "Stok yetersiz."})"));
    // A 422 shows the server's own message.
    QCOMPARE(errorDisplayText(test::runForError(service.createMovement(4, QStringLiteral("out"), 5, QString()))),
             QStringLiteral("Exception: Stok yetersiz."));
}

// Only network calls are exercised, so no widgets are needed.
LIDORA_TEST_GUILESS_MAIN(TestStockApiService)
#include "tst_stock_api_service.moc"
