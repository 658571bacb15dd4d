// The work order service against a scripted server: paths, headers, multipart fields in order, the
// JSON receipt body, the deletion fallback, the list and detail shapes, and which shared containers an
// action invalidates after success and after failure.
#include "core/network/errors.h"
#include "fake_http_server.h"
#include "features/malzeme/presentation/providers/work_order_providers.h"
#include "test_helpers.h"
#include "test_main.h"

#include <QTemporaryDir>
#include <QTest>

using namespace lidora;
using test::FakeHttpServer;
using test::ScriptedResponse;

namespace {

// Turns a captured exception into the text the service produced, via cleanedErrorText, or a fixed
// marker when nothing was thrown. A comparison against an expected message therefore also fails
// visibly when the call succeeded unexpectedly.
QString messageOf(const std::exception_ptr &error)
{
    return error ? cleanedErrorText(error) : QStringLiteral("<no error>");
}

// Keeps only the multipart parts without a file name, in the order the request sent them, as name
// and raw bytes. File parts such as the photo are checked separately by the callers.
QList<std::pair<QString, QByteArray>> textParts(const test::RecordedRequest &request)
{
    QList<std::pair<QString, QByteArray>> out;
    for (const auto &part : request.multipartParts()) {
        if (part.fileName.isEmpty())
            out.append({part.name, part.body});
    }
    return out;
}

// A single order with one step (id 70), used as the canned answer for every list, detail and
// action route in the invalidation test. The list route wraps it in an array.
const QByteArray kOrder = R"({"id":7,"code":"IE-0007","status":"active","steps":[{"id":70,"step_no":1,"status":"sent"}]})";

} // namespace

class TestWorkOrderService : public QObject
{
    Q_OBJECT

private slots:
    // Runs before every test function and every data row. It starts a fresh server, points the
    // configuration at its base URL, creates a new provider scope and sets the session token whose
    // Bearer header the tests check.
    void init();
    // Tears down in reverse order of creation, so the scope goes before the configuration and the
    // server it was set up against.
    void cleanup();

    void listShapes_data();
    void listShapes();
    void listRequestCarriesTheSession();
    void detailShapes_data();
    void detailShapes();
    void createSendsFieldsInOrder();
    void createWithOriginAndPhoto();
    void createAnswerMustBeAnObject();
    void createWithUnreadablePhotoSendsNothing();
    void addStepSendsFieldsInOrder();
    void receiveSendsJsonNumbersWithFraction();
    void simplePosts_data();
    void simplePosts();
    void deleteWithFallback_data();
    void deleteWithFallback();
    void actionsInvalidate_data();
    void actionsInvalidate();
    void refreshReloadsTheObservedList();

private:
    // Scripted server. A later on() for the same method and path replaces the earlier answer,
    // which the tests rely on when they switch an answer partway through.
    std::unique_ptr<FakeHttpServer> m_server;
    std::unique_ptr<test::ScopedConfig> m_config;
    std::unique_ptr<test::TestScope> m_scope;
};

void TestWorkOrderService::init()
{
    m_server = std::make_unique<FakeHttpServer>();
    QVERIFY(m_server->listen());
    m_config = std::make_unique<test::ScopedConfig>(m_server->baseUrl());
    m_scope = std::make_unique<test::TestScope>();
    test::setTestSession(QStringLiteral("tok-123"));
}

void TestWorkOrderService::cleanup()
{
    m_scope.reset();
    m_config.reset();
    m_server.reset();
}

void TestWorkOrderService::listShapes_data()
{
    // An empty error means the call must succeed and yield the codes in server order. Otherwise
    // only the message is compared.
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QStringList>("codes");
    QTest::addColumn<QString>("error");

    // Message shared by every row whose body is not one of the accepted list shapes.
    const QString format = QStringLiteral("İş emirleri formatı beklenenden farklı geldi.");
    QTest::newRow("bare array") << 200 << QByteArray(R"([{"code":"A"},{"code":"B"}])") << QStringList{"A", "B"} << QString();
    QTest::newRow("data array") << 200 << QByteArray(R"({"data":[{"code":"A"}]})") << QStringList{"A"} << QString();
    // Paginated envelope: the list is taken from data.data with its order kept (B before A), and
    // total is ignored.
    QTest::newRow("paged data.data") << 200 << QByteArray(R"({"data":{"data":[{"code":"B"},{"code":"A"}],"total":2}})")
                                     << QStringList{"B", "A"} << QString();
    QTest::newRow("empty array") << 200 << QByteArray("[]") << QStringList{} << QString();
    // Only a bare array, a data array and a data.data array are accepted. An items key under data
    // is not looked at.
    QTest::newRow("data.items fails") << 200 << QByteArray(R"({"data":{"items":[{"code":"A"}]}})") << QStringList{} << format;
    QTest::newRow("object without data fails") << 200 << QByteArray(R"({"items":[]})") << QStringList{} << format;
    QTest::newRow("empty body fails") << 200 << QByteArray() << QStringList{} << format;
    QTest::newRow("number fails") << 200 << QByteArray("5") << QStringList{} << format;
    // A 500 with an empty object body gets the generic failure text with the status code appended.
    QTest::newRow("server error") << 500 << QByteArray("{}") << QStringList{} << QStringLiteral("İş emirleri alınamadı. (Kod: 500)");
    // A message field from the server replaces the generic text and is trimmed of surrounding
    // spaces.
    QTest::newRow("server message") << 403 << QByteArray(R"({"message":" Yetkiniz yok. "})") << QStringList{}
                                    << QStringLiteral("Yetkiniz yok.");
}

void TestWorkOrderService::listShapes()
{
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(QStringList, codes);
    QFETCH(QString, error);
    m_server->on("GET", "/api/work-orders", ScriptedResponse::json(status, body));

    WorkOrderList orders;
    // The coroutine lambda is invoked at once and its task handed to runForError, which drives it
    // and returns any exception instead of throwing. On failure, orders stays empty.
    const std::exception_ptr failure = test::runForError([&]() -> QCoro::Task<> {
        orders = co_await workOrderApiServiceProvider().fetchWorkOrders();
    }());
    if (!error.isEmpty()) {
        QCOMPARE(messageOf(failure), error);
        return;
    }
    QVERIFY2(!failure, qPrintable(messageOf(failure)));
    QStringList actual;
    for (const WorkOrderModel &order : orders)
        actual.append(order.code);
    QCOMPARE(actual, codes);
}

void TestWorkOrderService::listRequestCarriesTheSession()
{
    // "[1]" is a valid array whose element is not an object. The request still goes out before
    // parsing fails, so its method, path and headers can be inspected.
    m_server->on("GET", "/api/work-orders", ScriptedResponse::json(200, QByteArray("[1]")));
    const std::exception_ptr failure = test::runForError(workOrderApiServiceProvider().fetchWorkOrders());
    QVERIFY(isTypeError(failure)); // an element that is not an object fails the whole list
    // Exactly one request, so a parse failure does not lead to a second attempt.
    QCOMPARE(m_server->requestCount(), 1);
    const auto &request = m_server->lastRequest();
    QCOMPARE(request.method, QByteArray("GET"));
    QCOMPARE(request.path, QStringLiteral("/api/work-orders"));
    // The token set in init must reach the server as a Bearer header.
    QCOMPARE(request.header("Authorization"), QByteArray("Bearer tok-123"));
    QCOMPARE(request.header("Accept"), QByteArray("application/json"));
}

void TestWorkOrderService::detailShapes_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("error");

    const QString format = QStringLiteral("İş emri detay formatı beklenenden farklı geldi.");
    QTest::newRow("wrapped") << QByteArray(R"({"data":{"id":5,"code":"IE-5"}})") << "IE-5" << QString();
    QTest::newRow("bare") << QByteArray(R"({"id":5,"code":"IE-5"})") << "IE-5" << QString();
    // Two levels of data wrapping are unwrapped as well.
    QTest::newRow("double wrapped") << QByteArray(R"({"data":{"data":{"id":5,"code":"IE-5"}}})") << "IE-5" << QString();
    // The top-level object has no data key, so it is read as the order itself. A data key nested
    // under another field is ignored.
    QTest::newRow("data not an object reads the object") << QByteArray(R"({"id":5,"code":"IE-5","extra":{"data":3}})") << "IE-5"
                                                         << QString();
    // A top-level array is rejected even though it holds an order.
    QTest::newRow("array") << QByteArray(R"([{"id":5}])") << QString() << format;
    QTest::newRow("empty") << QByteArray() << QString() << format;
}

void TestWorkOrderService::detailShapes()
{
    QFETCH(QByteArray, body);
    QFETCH(QString, code);
    QFETCH(QString, error);
    m_server->on("GET", "/api/work-orders/5", ScriptedResponse::json(200, body));
    WorkOrderModel order;
    const std::exception_ptr failure = test::runForError([&]() -> QCoro::Task<> {
        order = co_await workOrderApiServiceProvider().fetchWorkOrderById(5);
    }());
    if (!error.isEmpty()) {
        QCOMPARE(messageOf(failure), error);
        return;
    }
    QVERIFY2(!failure, qPrintable(messageOf(failure)));
    QCOMPARE(order.code, code);
    QCOMPARE(order.id, std::optional<qint64>(5));
}

void TestWorkOrderService::createSendsFieldsInOrder()
{
    // A 201 with a data wrapper is accepted, and the created order is read from inside data.
    m_server->on("POST", "/api/work-orders", ScriptedResponse::json(201, R"({"data":{"id":9,"code":"IE-0009"}})"));
    WorkOrderCreateInput input;
    input.stockId = 3;
    input.toCariId = 4;
    // A whole quantity such as 100 is sent as "100.0", as the expected fields below show.
    input.initialQuantity = 100;
    input.unit = QStringLiteral("AD");
    WorkOrderModel created;
    test::run([&]() -> QCoro::Task<> { created = co_await workOrderApiServiceProvider().createWorkOrder(input); }());
    QCOMPARE(created.id, std::optional<qint64>(9));

    const auto &request = m_server->lastRequest();
    QCOMPARE(request.method, QByteArray("POST"));
    QCOMPARE(request.path, QStringLiteral("/api/work-orders"));
    QVERIFY(request.header("Content-Type").startsWith("multipart/form-data; boundary="));
    QCOMPARE(request.header("Authorization"), QByteArray("Bearer tok-123"));
    QCOMPARE(request.header("Accept"), QByteArray("application/json"));
    // Fields go out in this fixed order. Optional text fields are sent as empty strings rather
    // than left out, while from_cari_id is sent only when set.
    const QList<std::pair<QString, QByteArray>> expected{
        {"stock_id", "3"}, {"to_cari_id", "4"}, {"initial_quantity", "100.0"}, {"unit", "AD"},
        {"carrier_name", ""}, {"description", ""}, {"note", ""},
    };
    QCOMPARE(textParts(request), expected);
    QCOMPARE(request.multipartParts().size(), expected.size()); // no photo part, no from_cari_id
}

void TestWorkOrderService::createWithOriginAndPhoto()
{
    // The temporary directory and the photo in it are removed when dir goes out of scope at the
    // end of the test.
    QTemporaryDir dir;
    const QString photo = dir.filePath(QStringLiteral("fason_photo_1.jpg"));
    {
        QFile file(photo);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("JPEGBYTES");
    }
    // A bare object without a data wrapper, answered with 200, is also accepted. The created order
    // is not examined here.
    m_server->on("POST", "/api/work-orders", ScriptedResponse::json(200, R"({"id":10})"));
    WorkOrderCreateInput input;
    input.stockId = 3;
    input.toCariId = 4;
    input.fromCariId = 2;
    input.initialQuantity = 12.5;
    input.unit = QStringLiteral("KG");
    input.carrierName = QStringLiteral("Ahmet Şoför");
    input.description = QStringLiteral("Kaynak işi");
    // Surrounding spaces in the note are expected to be sent unchanged.
    input.note = QStringLiteral(" acil ");
    input.photoPath = photo;
    test::run([&]() -> QCoro::Task<> { co_await workOrderApiServiceProvider().createWorkOrder(input); }());

    const auto &request = m_server->lastRequest();
    // from_cari_id follows all text fields, and 12.5 is sent without extra digits.
    const QList<std::pair<QString, QByteArray>> expected{
        {"stock_id", "3"}, {"to_cari_id", "4"}, {"initial_quantity", "12.5"}, {"unit", "KG"},
        {"carrier_name", QStringLiteral("Ahmet Şoför").toUtf8()}, {"description", QStringLiteral("Kaynak işi").toUtf8()},
        {"note", " acil "}, {"from_cari_id", "2"},
    };
    QCOMPARE(textParts(request), expected);
    const auto parts = request.multipartParts();
    // Exactly one extra part, the photo, which comes after every text field.
    QCOMPARE(parts.size(), expected.size() + 1);
    QCOMPARE(parts.last().name, QStringLiteral("photo"));
    QCOMPARE(parts.last().fileName, QStringLiteral("fason_photo_1.jpg"));
    // The photo is sent with a generic content type despite the .jpg name.
    QCOMPARE(parts.last().contentType, QByteArray("application/octet-stream"));
    QCOMPARE(parts.last().body, QByteArray("JPEGBYTES"));
}

void TestWorkOrderService::createAnswerMustBeAnObject()
{
    // A 201 is a success status, but an empty body is not an object, so the create fails with the
    // format message.
    m_server->on("POST", "/api/work-orders", ScriptedResponse::json(201, QByteArray()));
    WorkOrderCreateInput input;
    input.stockId = 1;
    input.toCariId = 2;
    const std::exception_ptr failure = test::runForError(workOrderApiServiceProvider().createWorkOrder(input));
    QCOMPARE(messageOf(failure), QStringLiteral("İş emri oluşturma cevabı beklenenden farklı geldi."));

    // A 422 validation answer surfaces the message listed under errors.stock_id.
    m_server->on("POST", "/api/work-orders", ScriptedResponse::json(422, R"({"errors":{"stock_id":["Stok seçiniz."]}})"));
    QCOMPARE(messageOf(test::runForError(workOrderApiServiceProvider().createWorkOrder(input))), QStringLiteral("Stok seçiniz."));
    // A 500 with no body falls back to the create failure text with the code.
    m_server->on("POST", "/api/work-orders", ScriptedResponse::json(500, QByteArray()));
    QCOMPARE(messageOf(test::runForError(workOrderApiServiceProvider().createWorkOrder(input))),
             QStringLiteral("İş emri oluşturulamadı. (Kod: 500)"));
}

// The photo is read before anything is sent. An unreadable path fails the call, and the server
// sees no request at all.
void TestWorkOrderService::createWithUnreadablePhotoSendsNothing()
{
    WorkOrderCreateInput input;
    input.stockId = 1;
    input.toCariId = 2;
    input.photoPath = QStringLiteral("/nonexistent/folder/photo.jpg");
    const std::exception_ptr failure = test::runForError(workOrderApiServiceProvider().createWorkOrder(input));
    QVERIFY(failure);
    QCOMPARE(m_server->requestCount(), 0);
}

void TestWorkOrderService::addStepSendsFieldsInOrder()
{
    m_server->on("POST", "/api/work-orders/7/steps", ScriptedResponse::json(201, R"({"data":{"id":71}})"));
    WorkOrderStepInput input;
    input.workOrderId = 7;
    input.toCariId = 5;
    input.fromCariId = 4;
    input.sentQuantity = 40;
    input.carrierName = QStringLiteral("Kargo");
    test::run(workOrderApiServiceProvider().addStep(input));
    const auto &request = m_server->lastRequest();
    QCOMPARE(request.path, QStringLiteral("/api/work-orders/7/steps"));
    // Step fields follow this order, with an empty note still sent and from_cari_id appended last
    // when set.
    const QList<std::pair<QString, QByteArray>> expected{
        {"to_cari_id", "5"}, {"sent_quantity", "40.0"}, {"carrier_name", "Kargo"}, {"note", ""}, {"from_cari_id", "4"},
    };
    QCOMPARE(textParts(request), expected);

    // Without fromCariId only four text parts are sent. The request is still formed and sent, and
    // the 500 yields the step fallback text.
    input.fromCariId.reset();
    m_server->on("POST", "/api/work-orders/7/steps", ScriptedResponse::json(500, QByteArray()));
    QCOMPARE(messageOf(test::runForError(workOrderApiServiceProvider().addStep(input))), QStringLiteral("Yeni rota eklenemedi. (Kod: 500)"));
    QCOMPARE(textParts(m_server->lastRequest()).size(), 4);
}

void TestWorkOrderService::receiveSendsJsonNumbersWithFraction()
{
    m_server->on("POST", "/api/work-orders/7/steps/70/receive", ScriptedResponse::json(200, R"({"ok":true})"));
    // The note contains quotes, which must be escaped in the JSON body.
    test::run(workOrderApiServiceProvider().receiveStep({7, 70, 8, 2, QStringLiteral("Eksik \"2\" adet")}));
    const auto &request = m_server->lastRequest();
    QCOMPARE(request.method, QByteArray("POST"));
    QCOMPARE(request.header("Content-Type"), QByteArray("application/json"));
    // The body is compared byte for byte, so key order, spacing and number format all matter.
    // Whole values 8 and 2 appear as 8.0 and 2.0.
    const QByteArray first = R"({"received_quantity":8.0,"waste_quantity":2.0,"note":"Eksik \"2\" adet"})";
    QCOMPARE(request.body, first);

    test::run(workOrderApiServiceProvider().receiveStep({7, 70, 12.25, 0.5, QString()}));
    // A null note is sent as an empty string, and fractional values are written as given.
    const QByteArray second = R"({"received_quantity":12.25,"waste_quantity":0.5,"note":""})";
    QCOMPARE(m_server->lastRequest().body, second);

    // A 409 with an HTML body has no readable message, so the fallback with the code is shown.
    m_server->on("POST", "/api/work-orders/7/steps/70/receive", ScriptedResponse::json(409, QByteArray("<html>")));
    QCOMPARE(messageOf(test::runForError(workOrderApiServiceProvider().receiveStep({7, 70, 1, 0, QString()}))),
             QStringLiteral("Teslim alma kaydedilemedi. (Kod: 409)"));
}

void TestWorkOrderService::simplePosts_data()
{
    QTest::addColumn<QString>("operation");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("fallback");

    QTest::newRow("complete") << "complete" << "/api/work-orders/7/complete" << "İş emri tamamlanamadı.";
    QTest::newRow("cancel") << "cancel" << "/api/work-orders/7/cancel" << "İş emri iptal edilemedi.";
}

void TestWorkOrderService::simplePosts()
{
    QFETCH(QString, operation);
    QFETCH(QString, path);
    QFETCH(QString, fallback);
    WorkOrderApiService &service = workOrderApiServiceProvider();
    // Both service calls return the same task type, so one lambda serves both rows. Each call()
    // starts a new request.
    auto call = [&] { return operation == QLatin1String("complete") ? service.completeWorkOrder(7) : service.cancelWorkOrder(7); };

    // A 204 with no body counts as success.
    m_server->on("POST", path, ScriptedResponse::json(204, QByteArray()));
    test::run(call());
    QCOMPARE(m_server->lastRequest().method, QByteArray("POST"));
    QCOMPARE(m_server->lastRequest().path, path);
    // Neither operation sends a request body.
    QVERIFY(m_server->lastRequest().body.isEmpty());

    m_server->on("POST", path, ScriptedResponse::json(500, QByteArray("{}")));
    // A 500 with an empty object gives the row's fallback plus the status code.
    QCOMPARE(messageOf(test::runForError(call())), fallback + QStringLiteral(" (Kod: 500)"));
}

void TestWorkOrderService::deleteWithFallback_data()
{
    QTest::addColumn<int>("deleteStatus");
    QTest::addColumn<QByteArray>("deleteBody");
    QTest::addColumn<int>("fallbackStatus"); // 0: the fallback must not be sent
    QTest::addColumn<QString>("error");

    QTest::newRow("204 succeeds") << 204 << QByteArray() << 0 << QString();
    // Any 2xx on DELETE ends the call without reading the body.
    QTest::newRow("200 with any body succeeds") << 200 << QByteArray("not json") << 0 << QString();
    // 405, 404 and 403 on DELETE trigger the POST .../delete fallback, whose answer decides the
    // outcome.
    QTest::newRow("405 then 200") << 405 << QByteArray() << 200 << QString();
    QTest::newRow("404 then 204") << 404 << QByteArray() << 204 << QString();
    QTest::newRow("403 then 200") << 403 << QByteArray() << 200 << QString();
    // When both fail, the status reported is the fallback's.
    QTest::newRow("500 then 500") << 500 << QByteArray() << 500 << QStringLiteral("İş emri silinemedi. (Kod: 500)");
    QTest::newRow("405 then message") << 405 << QByteArray() << 422 << QStringLiteral("Tamamlanan iş emri silinemez.");
    // 401 and 409 fail without the fallback; the 401 shows the server message.
    QTest::newRow("401 fails at once") << 401 << QByteArray(R"({"message":"Oturum geçersiz."})") << 0 << QStringLiteral("Oturum geçersiz.");
    QTest::newRow("409 fails at once") << 409 << QByteArray() << 0 << QStringLiteral("İş emri silinemedi. (Kod: 409)");
}

void TestWorkOrderService::deleteWithFallback()
{
    QFETCH(int, deleteStatus);
    QFETCH(QByteArray, deleteBody);
    QFETCH(int, fallbackStatus);
    QFETCH(QString, error);
    m_server->on("DELETE", "/api/work-orders/12", ScriptedResponse::json(deleteStatus, deleteBody));
    // The fallback route is always registered. Rows that must not reach it get 599, and the
    // request count check below catches any stray call. Only the 422 row gets a message body.
    m_server->on("POST", "/api/work-orders/12/delete",
                 ScriptedResponse::json(fallbackStatus ? fallbackStatus : 599,
                                        fallbackStatus == 422 ? QByteArray(R"({"message":"Tamamlanan iş emri silinemez."})") : QByteArray()));
    const std::exception_ptr failure = test::runForError(workOrderApiServiceProvider().deleteWorkOrder(12));
    QCOMPARE(messageOf(failure), error.isEmpty() ? QStringLiteral("<no error>") : error);
    QCOMPARE(m_server->requestCount(), fallbackStatus ? 2 : 1);
    // The first request is always the DELETE and carries the session header.
    QCOMPARE(m_server->requests().at(0).method, QByteArray("DELETE"));
    QCOMPARE(m_server->requests().at(0).header("Authorization"), QByteArray("Bearer tok-123"));
    if (fallbackStatus) {
        QCOMPARE(m_server->requests().at(1).method, QByteArray("POST"));
        QCOMPARE(m_server->requests().at(1).path, QStringLiteral("/api/work-orders/12/delete"));
        QCOMPARE(m_server->requests().at(1).header("Authorization"), QByteArray("Bearer tok-123"));
        QVERIFY(m_server->requests().at(1).body.isEmpty());
    }
}

void TestWorkOrderService::actionsInvalidate_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<bool>("succeeds");
    QTest::addColumn<bool>("listReloads");
    QTest::addColumn<bool>("detailReloads");

    // Every action on an existing order invalidates both list and detail when it succeeds, and
    // neither when it fails.
    for (const char *action : {"addStep", "receiveStep", "complete", "cancel", "delete"}) {
        QTest::addRow("%s ok", action) << QString::fromLatin1(action) << true << true << true;
        QTest::addRow("%s failed", action) << QString::fromLatin1(action) << false << false << false;
    }
    // Create reloads only the list. The detail of order 7 stays as loaded.
    QTest::newRow("create ok") << "create" << true << true << false;
    QTest::newRow("create failed") << "create" << false << false << false;
    // refresh and refreshDetail send nothing themselves, so their rows always count as succeeding.
    QTest::newRow("refresh") << "refresh" << true << true << false;
    QTest::newRow("refreshDetail") << "refreshDetail" << true << false << true;
}

void TestWorkOrderService::actionsInvalidate()
{
    QFETCH(QString, action);
    QFETCH(bool, succeeds);
    QFETCH(bool, listReloads);
    QFETCH(bool, detailReloads);

    m_server->on("GET", "/api/work-orders", ScriptedResponse::json(200, "[" + kOrder + "]"));
    m_server->on("GET", "/api/work-orders/7", ScriptedResponse::json(200, kOrder));
    // All POST routes share one answer, so the action chosen by the row decides which route is
    // hit.
    const ScriptedResponse answer = succeeds ? ScriptedResponse::json(200, kOrder) : ScriptedResponse::json(422, R"({"message":"Olmaz."})");
    for (const char *path : {"/api/work-orders", "/api/work-orders/7/steps", "/api/work-orders/7/steps/70/receive",
                             "/api/work-orders/7/complete", "/api/work-orders/7/cancel", "/api/work-orders/7/delete"})
        m_server->on("POST", QString::fromLatin1(path), answer);
    // A failing DELETE answers 401, which fails at once without the POST fallback, so the message
    // comes from the DELETE.
    m_server->on("DELETE", "/api/work-orders/7", succeeds ? ScriptedResponse::json(204, {}) : ScriptedResponse::json(401, R"({"message":"Olmaz."})"));

    WorkOrderListProvider &list = workOrderListProvider();
    // The detail container for order 7, taken from the detail family by id.
    AsyncProvider<WorkOrderModel> &detail = workOrderDetailProvider().get(7);
    // A screen that shows both keeps them observed.
    QObject screen;
    // An empty lambda is enough. The connection only has to exist while screen is alive.
    connect(&list, &StateNode::changed, &screen, [] {});
    connect(&detail, &StateNode::changed, &screen, [] {});
    // Both containers finish one load before the action, so each GET count starts at 1.
    test::run([&]() -> QCoro::Task<> {
        co_await list.future();
        co_await detail.future();
    }());
    // Counts only GETs to the exact path. The POST to /api/work-orders made by create is therefore
    // not counted as a list reload.
    auto count = [&](const QString &path) {
        int n = 0;
        for (const auto &request : m_server->requests())
            n += request.method == "GET" && request.path == path;
        return n;
    };
    QCOMPARE(count("/api/work-orders"), 1);
    QCOMPARE(count("/api/work-orders/7"), 1);

    WorkOrderActionService &actions = workOrderActionProvider();
    std::exception_ptr failure;
    if (action == QLatin1String("create"))
        failure = test::runForError(actions.createWorkOrder({1, 2, std::nullopt, 5, "AD", {}, {}, {}, std::nullopt}));
    else if (action == QLatin1String("addStep"))
        failure = test::runForError(actions.addStep({7, 2, std::nullopt, 5, {}, {}, std::nullopt}));
    else if (action == QLatin1String("receiveStep"))
        failure = test::runForError(actions.receiveStep({7, 70, 5, 0, {}}));
    else if (action == QLatin1String("complete"))
        failure = test::runForError(actions.completeWorkOrder(7));
    else if (action == QLatin1String("cancel"))
        failure = test::runForError(actions.cancelWorkOrder(7));
    else if (action == QLatin1String("delete"))
        failure = test::runForError(actions.deleteWorkOrder(7));
    else if (action == QLatin1String("refresh"))
        actions.refresh();
    else if (action == QLatin1String("refreshDetail"))
        actions.refreshDetail(7);

    if (succeeds) {
        QVERIFY2(!failure, qPrintable(messageOf(failure)));
    } else {
        // The expected failure text is the server's message from the 422 or 401 answer.
        QCOMPARE(messageOf(failure), QStringLiteral("Olmaz."));
    }
    // An invalidated container that is observed loads again at once.
    QCOMPARE(list.peek().isLoading(), listReloads);
    QCOMPARE(detail.peek().isLoading(), detailReloads);
    // Waits until both containers settle. The short extra wait gives any late, unwanted reload
    // time to show up in the counts.
    QVERIFY(test::waitUntil([&] { return !list.peek().isLoading() && !detail.peek().isLoading(); }));
    QTest::qWait(20);
    // Exactly one extra GET per container that reloaded, and none otherwise.
    QCOMPARE(count("/api/work-orders"), listReloads ? 2 : 1);
    QCOMPARE(count("/api/work-orders/7"), detailReloads ? 2 : 1);
}

void TestWorkOrderService::refreshReloadsTheObservedList()
{
    m_server->on("GET", "/api/work-orders", ScriptedResponse::json(200, R"([{"code":"A"}])"));
    WorkOrderListProvider &list = workOrderListProvider();
    QObject screen; // the list screen watching the list
    connect(&list, &StateNode::changed, &screen, [] {});
    // The first load returns the single order scripted above.
    QCOMPARE(test::run(list.future()).size(), 1);
    // The route is replaced, so a reload can be told apart from the cached value by its size.
    m_server->on("GET", "/api/work-orders", ScriptedResponse::json(200, R"([{"code":"A"},{"code":"B"}])"));
    workOrderActionProvider().refresh();
    // Because the list is observed, refresh starts the reload at once, and the list is loading
    // when the call returns.
    QVERIFY(list.peek().isLoading());
    // Waits for data to be present again, after which the value reflects the new two-entry answer.
    QVERIFY(test::waitUntil([&] { return list.peek().hasData(); }));
    QCOMPARE(list.peek().value().size(), 2);
}

// Supplies main for a test that needs no GUI. The moc include is required because the Q_OBJECT
// class is declared in this .cpp file.
LIDORA_TEST_GUILESS_MAIN(TestWorkOrderService)
#include "tst_work_order_service.moc"
