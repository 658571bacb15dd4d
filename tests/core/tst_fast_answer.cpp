// The fast list readers: where they take an answer they give exactly the records of the general
// reader; what they do not take they leave to it, so results and errors stay the general reader's.

#include "core/network/api_helper.h"
#include "core/network/errors.h"
#include "core/network/http_response.h"
#include "features/cari/data/models/cari_fast_reader.h"
#include "features/cari/data/services/cari_api_service.h"
#include "features/malzeme/data/models/work_order_fast_reader.h"
#include "features/malzeme/data/services/work_order_api_service.h"
#include "test_helpers.h"
#include "test_main.h"

#include <QTest>

#include <functional>

using namespace lidora;

namespace {

// The same fallback message is given to both readers, so their error texts can be compared word
// for word.
const QString kFallback = QStringLiteral("Liste alınamadı.");

// The answer as HttpClient hands it over (room after the body) or as a test builds it (none).
HttpResponse answer(const QByteArray &body, bool roomAfter, const QByteArray &contentType = "application/json",
                    int status = 200)
{
    // Reserving kAnswerTailRoom past the body gives the buffer spare capacity after its end;
    // without it the buffer has no such room, so every row can be tried both ways.
    QByteArray bytes;
    if (roomAfter)
        bytes.reserve(body.size() + kAnswerTailRoom);
    bytes.append(body);
    return HttpResponse{status, bytes, contentType};
}

// Builds one account record with every member the model reads, numbered by id so that records
// differ; extra is added before the closing brace to put in more members.
QByteArray cari(int id, const QByteArray &extra = {})
{
    const QByteArray n = QByteArray::number(id);
    return R"({"id":)" + n + R"(,"cari_code":"CR-)" + n + R"(","cari_type":"fason","company_name":"Öz Kaynak )" + n
        + R"(","authorized_name":"Ayşe Işık","phone":"0332","email":"a@b.tr","tax_office":"Meram","tax_number":"12",)"
          R"("city":"Konya","district":"Selçuklu","address":"Sanayi","notes":null,"is_active":true,)"
          R"("created_at":"2024-05-01T10:00:00Z","updated_at":"2024-05-02T11:30:00Z")"
        + extra + "}";
}

// The first step is fully filled; the second has a null target id, a null from_cari, to_cari as an
// empty list and a null received quantity, so both readers meet these loose shapes in one record.
QByteArray order(int id, const QByteArray &extra = {})
{
    const QByteArray n = QByteArray::number(id);
    return R"({"id":)" + n + R"(,"code":"IE-)" + n + R"(","stock_id":7,"stock":{"stock_code":"STK-7","name":"Kasnak",)"
          R"("barcode":"869","photo_url":null,"photo_path":"stocks/7.jpg"},"initial_quantity":250.5,"unit":"KG",)"
          R"("status":"active","description":"Kaynak","created_at":"2024-03-01T08:00:00Z","steps":[)"
          R"({"id":11,"step_no":1,"to_cari_id":4,"from_cari":{"cari_code":"C-1","company_name":"Orvessa"},)"
          R"("to_cari":{"cari_code":"C-4","company_name":"","authorized_name":"Mehmet Usta"},"carrier_name":"Ali",)"
          R"("sent_quantity":250.5,"received_quantity":249,"waste_quantity":1.5,"status":"received",)"
          R"("sent_at":"2024-03-01T09:00:00Z","received_at":"2024-03-02T09:00:00Z","note":"acil","photo_path":"s/11.jpg"},)"
          R"({"id":12,"step_no":2,"to_cari_id":null,"from_cari":null,"to_cari":[],"sent_quantity":100,)"
          R"("received_quantity":null,"status":"sent"}])"
        + extra + "}";
}

// Rows are numbered from 1, so list(2, ...) gives records 1 and 2 separated by a comma.
QByteArray list(int count, const std::function<QByteArray(int)> &row)
{
    QByteArray out = "[";
    for (int i = 1; i <= count; ++i)
        out += (i > 1 ? "," : "") + row(i);
    return out + "]";
}

// What a reading gives: the records, or the error's kind and text.
template <typename Records>
QString outcome(const std::function<Records()> &read)
{
    // The catches are tried in order, so a LidoraError not caught by the earlier clauses is
    // labelled plainly as "error".
    try {
        const Records records = read();
        return QStringLiteral("%1 records").arg(records.size());
    } catch (const ApiError &error) {
        return QStringLiteral("ApiError: ") + error.message();
    } catch (const TypeError &error) {
        return QStringLiteral("TypeError: ") + error.message();
    } catch (const FormatException &error) {
        return QStringLiteral("FormatException: ") + error.message();
    } catch (const LidoraError &error) {
        return QStringLiteral("error: ") + error.message();
    }
}

} // namespace

class TestFastAnswer : public QObject
{
    Q_OBJECT

private slots:
    void accountsTaken_data();
    void accountsTaken();
    void accountsLeftToTheGeneralReader_data();
    void accountsLeftToTheGeneralReader();
    void workOrdersTaken_data();
    void workOrdersTaken();
    void workOrdersLeftToTheGeneralReader_data();
    void workOrdersLeftToTheGeneralReader();
    void bothReadersShareRepeatedStepTexts();
};

void TestFastAnswer::accountsTaken_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<bool>("roomAfter");
    // Each row here must be taken by the fast reader and give the same records as the general
    // reader.
    QTest::newRow("one full record") << list(1, [](int i) { return cari(i); }) << false;
    QTest::newRow("read in place") << list(3, [](int i) { return cari(i); }) << true;
    QTest::newRow("empty list") << QByteArray("[]") << false;
    QTest::newRow("under data") << "{\"data\":" + list(2, [](int i) { return cari(i); }) + ",\"meta\":{\"total\":2}}" << true;
    // Missing members and explicit nulls must give the same defaults in both readers.
    QTest::newRow("missing and null members") << QByteArray(R"([{}, {"id":null,"cari_code":null,"cari_type":null,"is_active":null}])") << false;
    QTest::newRow("escapes and letters") << QByteArray(R"([{"id":1,"company_name":"\u00c7ar\u015famba \"A\" \\ \n","notes":"","city":"İzmir"}])") << false;
    // Ignored members may be nested arrays, objects and the largest unsigned 64-bit number; they
    // are skipped whole, not read.
    QTest::newRow("ignored members of every kind") << list(2, [](int i) { return cari(i, R"(,"extra":[1,2.5,{"a":[null,true]}],"photo":{"x":"y"},"big":18446744073709551615)"); }) << false;
    // Flags written as text, numbers, a list or false must be turned into a truth value exactly as
    // the general reader does.
    QTest::newRow("lenient active flags") << QByteArray(R"([{"is_active":"TRUE"},{"is_active":"0"},{"is_active":1},{"is_active":2},{"is_active":1.0},{"is_active":[]},{"is_active":false}])") << false;
    // A leading byte-order mark and surrounding white space must not make the fast reader decline.
    QTest::newRow("white space and byte-order mark around") << "\xEF\xBB\xBF \n" + list(2, [](int i) { return cari(i); }) + "\r\n" << true;
    QTest::newRow("long list, read in shares") << list(20000, [](int i) { return cari(i); }) << true;
}

void TestFastAnswer::accountsTaken()
{
    QFETCH(QByteArray, body);
    QFETCH(bool, roomAfter);
    const HttpResponse response = answer(body, roomAfter);
    // An empty optional means the fast reader declined; for these rows it must take the answer.
    const std::optional<QList<CariModel>> fast = readCariListFast(response);
    QVERIFY2(fast, "the fast reader declined a plain answer");
    // The general path is handleResponse followed by cariListFromResult, with the same fallback
    // text.
    const QList<CariModel> general = CariApiService::cariListFromResult(ApiHelper::handleResponse(response, kFallback));
    QCOMPARE(fast->size(), general.size());
    for (qsizetype i = 0; i < general.size(); ++i)
        QVERIFY2(fast->at(i) == general.at(i), qPrintable(QStringLiteral("record %1 differs").arg(i)));
}

void TestFastAnswer::accountsLeftToTheGeneralReader_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QByteArray>("contentType");
    QTest::addColumn<int>("status");
    const QByteArray json = "application/json";
    // Every row below must be declined: ids or texts of the wrong JSON type, an id past the signed
    // 64-bit range, an unknown kind, repeated members, a row that is not an object, other wrapper
    // shapes, broken JSON, an overflowing number, deep nesting, a charset other than UTF-8, and a
    // failed status.
    QTest::newRow("id as double") << QByteArray(R"([{"id":12.0}])") << json << 200;
    QTest::newRow("id as text") << QByteArray(R"([{"id":"12"}])") << json << 200;
    QTest::newRow("id beyond 64 bits") << QByteArray(R"([{"id":9223372036854775808}])") << json << 200;
    QTest::newRow("text as number") << QByteArray(R"([{"phone":5321234567}])") << json << 200;
    QTest::newRow("unknown kind") << QByteArray(R"([{"cari_type":"bayi"}])") << json << 200;
    QTest::newRow("repeated member") << QByteArray(R"([{"city":"Konya","city":"Bursa"}])") << json << 200;
    QTest::newRow("row that is a number") << QByteArray(R"([{"id":1}, 5])") << json << 200;
    QTest::newRow("object without data") << QByteArray(R"({"items":[]})") << json << 200;
    QTest::newRow("data twice") << QByteArray(R"({"data":[],"data":[{"id":1}]})") << json << 200;
    QTest::newRow("data under data") << QByteArray(R"({"data":{"data":[]}})") << json << 200;
    QTest::newRow("not JSON") << QByteArray(R"([{"id":1},])") << json << 200;
    // An ignored member still makes the whole answer be declined when its number overflows a
    // double.
    QTest::newRow("number too large for a double, ignored") << QByteArray(R"([{"id":1,"x":1e400}])") << json << 200;
    QTest::newRow("deeply nested ignored member") << "[{\"x\":" + QByteArray(40, '[') + QByteArray(40, ']') + "}]" << json << 200;
    QTest::newRow("latin-1 answer") << QByteArray("[{\"city\":\"Konya\"}]") << QByteArray("application/json; charset=iso-8859-1") << 200;
    QTest::newRow("failed answer") << QByteArray(R"({"message":"Yetkiniz yok."})") << json << 403;
    // One row the fast reader cannot take, at 8500 of 9000, must decline the whole list, so the
    // rows read before it are never handed back alone.
    QTest::newRow("a late row the fast reader does not take")
        << list(9000, [](int i) { return i == 8500 ? QByteArray(R"({"id":1.5})") : cari(i); }) << json << 200;
}

void TestFastAnswer::accountsLeftToTheGeneralReader()
{
    QFETCH(QByteArray, body);
    QFETCH(QByteArray, contentType);
    QFETCH(int, status);
    // Each row is tried with and without tail room, so declining must not depend on the buffer.
    for (const bool roomAfter : {false, true}) {
        const HttpResponse response = answer(body, roomAfter, contentType, status);
        QVERIFY(!readCariListFast(response));
        // What the service gives is then the general reader's result or error, word for word.
        const QString viaService = outcome<QList<CariModel>>([&] { return CariApiService::cariListFromResponse(response, kFallback); });
        const QString general = outcome<QList<CariModel>>(
            [&] { return CariApiService::cariListFromResult(ApiHelper::handleResponse(response, kFallback)); });
        // Comparing outcome strings checks both the record count on success and the error's kind
        // and message on failure.
        QCOMPARE(viaService, general);
    }
}

void TestFastAnswer::workOrdersTaken_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<bool>("roomAfter");
    QTest::newRow("orders with steps") << list(3, [](int i) { return order(i); }) << false;
    QTest::newRow("read in place") << list(3, [](int i) { return order(i); }) << true;
    // A paged answer puts the list two data levels deep; this is taken, while three levels are
    // declined further down.
    QTest::newRow("paged, under data twice") << "{\"data\":{\"data\":" + list(2, [](int i) { return order(i); }) + ",\"total\":2}}" << true;
    // A non-empty photo_url is preferred to photo_path, and an empty one leaves the path to be
    // used; a stock given as text or left out must give the same photo in both readers.
    QTest::newRow("photo address wins over path") << QByteArray(R"([{"id":1,"stock":{"photo_url":"","photo_path":"p.jpg"}},{"id":2,"stock":{"photo_url":"https://x.example/a.jpg"}},{"id":3,"stock":"none"},{"id":4}])") << false;
    // A null unit must leave the model's default unit in place, not overwrite it.
    QTest::newRow("unit null keeps the default") << QByteArray(R"([{"id":1,"unit":null},{"id":2,"unit":"KG"}])") << false;
    QTest::newRow("steps that are not a list") << QByteArray(R"([{"id":1,"steps":{"0":{}}},{"id":2,"steps":null}])") << false;
    // Step numbers outside int, negative or null must come out the same in both readers.
    QTest::newRow("step numbers beyond int") << QByteArray(R"([{"steps":[{"step_no":4294967297},{"step_no":-3},{"step_no":null}]}])") << false;
    QTest::newRow("ignored members") << list(2, [](int i) { return order(i, R"(,"created_by":1,"tags":[{"a":[1,{"b":null}]}])"); }) << false;
    // Numbers of 16 digits and more: both readers convert them with correct rounding.
    QTest::newRow("long numbers") << QByteArray(R"([{"id":1,"initial_quantity":958.9743205149675,"steps":[{"id":5,"step_no":1,)"
                                                R"("sent_quantity":1077777777777.777777777777,"received_quantity":68267.279247598339,)"
                                                R"("waste_quantity":0.30000000000000004}]}])") << false;
    // 12000 orders with two steps each check that every record matches, not only the first few.
    QTest::newRow("long list, read in shares") << list(12000, [](int i) { return order(i); }) << true;
}

void TestFastAnswer::workOrdersTaken()
{
    QFETCH(QByteArray, body);
    QFETCH(bool, roomAfter);
    test::ScopedConfig config(QStringLiteral("https://erp.example.com/api")); // photo addresses resolve against it
    const HttpResponse response = answer(body, roomAfter);
    const std::optional<WorkOrderList> fast = readWorkOrderListFast(response);
    QVERIFY2(fast, "the fast reader declined a plain answer");
    const WorkOrderList general = WorkOrderApiService::readWorkOrderListGenerally(response);
    QCOMPARE(fast->size(), general.size());
    for (qsizetype i = 0; i < general.size(); ++i) {
        const WorkOrderModel &a = fast->at(i);
        const WorkOrderModel &b = general.at(i);
        // Fields are compared one at a time so a failure names the field; steps are compared with
        // their own ==.
        QCOMPARE(a.id, b.id);
        QCOMPARE(a.code, b.code);
        QCOMPARE(a.stockId, b.stockId);
        QCOMPARE(a.stockCode, b.stockCode);
        QCOMPARE(a.stockName, b.stockName);
        QCOMPARE(a.barcode, b.barcode);
        QCOMPARE(a.photoUrl, b.photoUrl);
        QCOMPARE(a.initialQuantity, b.initialQuantity);
        QCOMPARE(a.unit, b.unit);
        QCOMPARE(a.status, b.status);
        QCOMPARE(a.description, b.description);
        QCOMPARE(a.createdAt, b.createdAt);
        QCOMPARE(a.steps.size(), b.steps.size());
        for (qsizetype s = 0; s < a.steps.size(); ++s)
            QVERIFY2(a.steps[s] == b.steps[s], qPrintable(QStringLiteral("order %1, step %2 differs").arg(i).arg(s)));
    }
}

void TestFastAnswer::workOrdersLeftToTheGeneralReader_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::newRow("quantity as text") << QByteArray(R"([{"id":1,"initial_quantity":"250.5"}])");
    QTest::newRow("id as text") << QByteArray(R"([{"id":"7"}])");
    QTest::newRow("code as number") << QByteArray(R"([{"code":12}])");
    QTest::newRow("step that is a number") << QByteArray(R"([{"id":1,"steps":[{"step_no":1}, 5]}])");
    QTest::newRow("order that is text") << QByteArray(R"(["IE-1"])");
    QTest::newRow("repeated stock") << QByteArray(R"([{"stock":{"name":"A"},"stock":{"barcode":"1"}}])");
    // Three levels of data is one level more than the paged form the fast reader takes.
    QTest::newRow("three levels of data") << QByteArray(R"({"data":{"data":{"data":[]}}})");
    QTest::newRow("not JSON") << QByteArray(R"([{"id":1}}])");
}

void TestFastAnswer::workOrdersLeftToTheGeneralReader()
{
    QFETCH(QByteArray, body);
    test::ScopedConfig config(QStringLiteral("https://erp.example.com/api"));
    // Only the form with room after the body is tried here.
    const HttpResponse response = answer(body, true);
    QVERIFY(!readWorkOrderListFast(response));
    // readWorkOrderList is the service entry; when the fast reader declines, its records or error
    // must equal the general reader's.
    const QString viaService = outcome<WorkOrderList>([&] { return WorkOrderApiService::readWorkOrderList(response); });
    const QString general = outcome<WorkOrderList>([&] { return WorkOrderApiService::readWorkOrderListGenerally(response); });
    QCOMPARE(viaService, general);
}

void TestFastAnswer::bothReadersShareRepeatedStepTexts()
{
    // Three orders whose steps name the same accounts, status and carrier: each reader keeps one copy of
    // each repeated text, so a long list costs its distinct texts, not one per step.
    const QByteArray step = R"({"from_cari":{"cari_code":"CR-1","company_name":"Fason Atölye"},"to_cari":{"cari_code":"CR-2",)"
                            R"("authorized_name":"Ali Usta"},"carrier_name":"Kargo","status":"sent","sent_at":"2024-03-01T09:00:00Z"})";
    // The three orders carry the same step text, so every repeated string appears three times in
    // the body.
    const QByteArray body = "[{\"id\":1,\"steps\":[" + step + "]},{\"id\":2,\"steps\":[" + step + "]},{\"id\":3,\"steps\":["
                            + step + "]}]";
    const HttpResponse response = answer(body, true);
    const std::optional<WorkOrderList> fast = readWorkOrderListFast(response);
    QVERIFY(fast);
    const WorkOrderList general = WorkOrderApiService::readWorkOrderListGenerally(response);
    // The same checks run over both results, so neither reader may keep one copy of a text per
    // step.
    for (const WorkOrderList *orders : {&*fast, &general}) {
        QCOMPARE(orders->size(), 3);
        const WorkOrderStepModel &first = orders->at(0).steps.at(0);
        // to_cari has no company_name here, so the step's target name falls back to the authorized
        // name.
        QCOMPARE(first.toCariName, QStringLiteral("Ali Usta"));
        for (qsizetype i = 1; i < orders->size(); ++i) {
            const WorkOrderStepModel &other = orders->at(i).steps.at(0);
            // Equal data pointers show that the repeated texts share one buffer, which equal
            // contents alone would not show.
            QCOMPARE(other.fromCariName.view().data(), first.fromCariName.view().data());
            QCOMPARE(other.toCariCode.view().data(), first.toCariCode.view().data());
            QCOMPARE(other.carrierName.view().data(), first.carrierName.view().data());
            QCOMPARE(other.status.view().data(), first.status.view().data());
            QCOMPARE(other.sentAt.view().data(), first.sentAt.view().data());
        }
    }
}

LIDORA_TEST_GUILESS_MAIN(TestFastAnswer)
#include "tst_fast_answer.moc"
