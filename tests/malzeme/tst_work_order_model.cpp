// Tolerant reading of work orders and route steps, the derived values and the status vocabulary. The
// reading cases run twice: on one record, and on a list answer holding that record read as the service
// reads it.
#include "core/network/errors.h"
#include "core/utils/json.h"
#include "features/malzeme/data/models/work_order_model.h"
#include "features/malzeme/data/services/work_order_api_service.h"
#include "test_helpers.h"
#include "record_json.h"
#include "test_main.h"

#include <QTest>

using namespace lidora;

// Lets a QList<WorkOrderStepModel> be a QTest data column, which currentCariText_data needs.
Q_DECLARE_METATYPE(QList<lidora::WorkOrderStepModel>)

namespace {

// Both flags are set by init() from the global data row, before each test function. They choose
// how readOrder and readStep parse their text.
bool readsListAnswers = false;
bool readsLongAnswers = false;

// In record mode, the text goes through WorkOrderModel::fromJson alone. In list mode, it is
// wrapped as the only element of an array. In long mode, it is wrapped in {"data":[...]} after a
// first order carrying a 2 MiB description. Either way it goes through readWorkOrderList, the path
// a list answer takes. The order under test is always the last one read.
WorkOrderModel readOrder(const QByteArray &text)
{
    if (!readsListAnswers)
        return test::readObject(text, [](records::Object json) { return WorkOrderModel::fromJson(json); });
    // A long answer is parsed in runs of rows: a first row of over 2 MiB puts the order in a run of its own.
    const QByteArray before = readsLongAnswers ? R"({"data":[{"description":")" + QByteArray(2 << 20, 'x') + R"("},)" : "[";
    const QByteArray after = readsLongAnswers ? "]}" : "]";
    const HttpResponse response{200, before + text + after, "application/json"};
    const WorkOrderList orders = WorkOrderApiService::readWorkOrderList(response);
    // Long mode must yield the padding order plus the one under test; any other count throws, and
    // the throw fails the running test function.
    if (orders.size() != (readsLongAnswers ? 2 : 1))
        throw std::logic_error("one order expected");
    return orders.last();
}

// In list mode, the step is put in an order's "steps" array, so it is read through the order, the
// same way the service reads it. That order must come back with exactly one step.
WorkOrderStepModel readStep(const QByteArray &text)
{
    if (!readsListAnswers)
        return test::readObject(text, [](records::Object json) { return WorkOrderStepModel::fromJson(json); });
    const WorkOrderModel order = readOrder(R"({"steps":[)" + text + "]}");
    if (order.steps.size() != 1)
        throw std::logic_error("one step expected");
    return order.steps.first();
}

// Builds a step with only the fields the derived-value tests read: number, destination code and
// name, waste and status.
WorkOrderStepModel step(int no, const QString &toCode, const QString &toName, double waste = 0, const QString &status = {})
{
    WorkOrderStepModel s;
    s.stepNo = no;
    s.toCariCode = toCode;
    s.toCariName = toName;
    s.wasteQuantity = waste;
    s.status = status;
    return s;
}

} // namespace

class TestWorkOrderModel : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase_data();
    void initTestCase();
    void init();

    void orderFields_data();
    void orderFields();
    void stepFields_data();
    void stepFields();
    void fullOrder();
    void stepThatIsNotAnObjectFailsTheRead();
    void lastStep_data();
    void lastStep();
    void totalWaste();
    void currentCariText_data();
    void currentCariText();
    void statusVocabulary_data();
    void statusVocabulary();

private:
    std::unique_ptr<test::ScopedConfig> m_config;
};

// Three global rows. Every test function runs once for each: as a single record, inside a list
// answer, and inside a long list answer read in runs.
void TestWorkOrderModel::initTestCase_data()
{
    QTest::addColumn<bool>("listAnswer");
    QTest::addColumn<bool>("longAnswer");
    QTest::newRow("record") << false << false;
    QTest::newRow("list answer") << true << false;
    QTest::newRow("long list answer, read in runs") << true << true;
}

void TestWorkOrderModel::init()
{
    QFETCH_GLOBAL(bool, listAnswer);
    QFETCH_GLOBAL(bool, longAnswer);
    readsListAnswers = listAnswer;
    readsLongAnswers = longAnswer;
}

// The photo rows expect relative paths resolved against this base, with its /api path replaced by
// /storage.
void TestWorkOrderModel::initTestCase()
{
    m_config = std::make_unique<test::ScopedConfig>(QStringLiteral("https://erp.example.com/api"));
}

// Reading is tolerant. An id that is not a whole integer, as with 7.0, "7a" or null, reads as
// absent, while stock_id falls back to 0. A quantity string needs a dot: "12.5" reads 12.5 but
// "12,5" reads 0. Scalars of other types become text for code. A missing or null unit reads as
// "AD".
void TestWorkOrderModel::orderFields_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("expected"); // text form; "<absent>" for an absent id

    QTest::newRow("id as string") << QByteArray(R"({"id":"15"})") << "id" << "15";
    QTest::newRow("id as number") << QByteArray(R"({"id":15})") << "id" << "15";
    QTest::newRow("id decimal 7.0 is absent") << QByteArray(R"({"id":7.0})") << "id" << "<absent>";
    QTest::newRow("id 7a is absent") << QByteArray(R"({"id":"7a"})") << "id" << "<absent>";
    QTest::newRow("id null is absent") << QByteArray(R"({"id":null})") << "id" << "<absent>";
    QTest::newRow("stock_id null is 0") << QByteArray(R"({"stock_id":null})") << "stockId" << "0";
    QTest::newRow("stock_id text 9") << QByteArray(R"({"stock_id":"9"})") << "stockId" << "9";
    QTest::newRow("stock_id word is 0") << QByteArray(R"({"stock_id":"dokuz"})") << "stockId" << "0";
    QTest::newRow("code number as text") << QByteArray(R"({"code":2024})") << "code" << "2024";
    QTest::newRow("code bool as text") << QByteArray(R"({"code":true})") << "code" << "true";
    QTest::newRow("code not trimmed") << QByteArray(R"({"code":" IE-1 "})") << "code" << " IE-1 ";
    QTest::newRow("unit missing is AD") << QByteArray(R"({})") << "unit" << "AD";
    QTest::newRow("unit null is AD") << QByteArray(R"({"unit":null})") << "unit" << "AD";
    // The order's own unit is read; the stock object's unit is not consulted.
    QTest::newRow("unit of the order, not the stock") << QByteArray(R"({"unit":"KG","stock":{"unit":"AD"}})") << "unit" << "KG";
    QTest::newRow("quantity string 12.5") << QByteArray(R"({"initial_quantity":"12.5"})") << "initialQuantity" << "12.5";
    QTest::newRow("quantity string 12,5 is 0") << QByteArray(R"({"initial_quantity":"12,5"})") << "initialQuantity" << "0.0";
    QTest::newRow("quantity integer") << QByteArray(R"({"initial_quantity":100})") << "initialQuantity" << "100.0";
    QTest::newRow("stock null leaves names empty") << QByteArray(R"({"stock":null,"stock_id":4})") << "stockName" << "";
    QTest::newRow("stock null keeps stock_id") << QByteArray(R"({"stock":null,"stock_id":4})") << "stockId" << "4";
    QTest::newRow("stock as array counts as empty") << QByteArray(R"({"stock":[1,2]})") << "stockCode" << "";
    QTest::newRow("stock code and name") << QByteArray(R"({"stock":{"stock_code":"STK-0001","name":"Vida"}})") << "stockCode" << "STK-0001";
    QTest::newRow("barcode number") << QByteArray(R"({"stock":{"barcode":8690001}})") << "barcode" << "8690001";
    QTest::newRow("photo_url resolved") << QByteArray(R"({"stock":{"photo_url":"photos/a.jpg"}})") << "photoUrl"
                                        << "https://erp.example.com/storage/photos/a.jpg";
    // A photo_path starting with "public/" loses that part: "public/stocks/1.jpg" becomes
    // storage/stocks/1.jpg under the base.
    QTest::newRow("photo_path when no photo_url") << QByteArray(R"({"stock":{"photo_path":"public/stocks/1.jpg"}})") << "photoUrl"
                                                  << "https://erp.example.com/storage/stocks/1.jpg";
    QTest::newRow("photo_path when photo_url null") << QByteArray(R"({"stock":{"photo_url":null,"photo_path":"a.jpg"}})") << "photoUrl"
                                                    << "https://erp.example.com/storage/a.jpg";
    // photo_path is used only when photo_url is missing or null. An empty photo_url gives an empty
    // photoUrl, even with a photo_path present.
    QTest::newRow("empty photo_url wins over photo_path") << QByteArray(R"({"stock":{"photo_url":"","photo_path":"a.jpg"}})")
                                                          << "photoUrl" << "";
    QTest::newRow("steps null is empty") << QByteArray(R"({"steps":null})") << "stepCount" << "0";
    // steps must be an array. An object keyed like an index is not read as one and leaves no
    // steps.
    QTest::newRow("steps object is empty") << QByteArray(R"({"steps":{"0":{}}})") << "stepCount" << "0";
}

// Reduces the chosen field to text so one data table can cover fields of different types.
// plainNumberText prints 100 as "100.0" and 12.5 as "12.5".
void TestWorkOrderModel::orderFields()
{
    QFETCH(QByteArray, json);
    QFETCH(QString, field);
    QFETCH(QString, expected);
    const WorkOrderModel order = readOrder(json);
    QString actual;
    if (field == QLatin1String("id"))
        actual = order.id ? QString::number(*order.id) : QStringLiteral("<absent>");
    else if (field == QLatin1String("stockId"))
        actual = QString::number(order.stockId);
    else if (field == QLatin1String("code"))
        actual = order.code;
    else if (field == QLatin1String("unit"))
        actual = order.unit;
    else if (field == QLatin1String("initialQuantity"))
        actual = plainNumberText(order.initialQuantity);
    else if (field == QLatin1String("stockName"))
        actual = order.stockName;
    else if (field == QLatin1String("stockCode"))
        actual = order.stockCode;
    else if (field == QLatin1String("barcode"))
        actual = order.barcode;
    else if (field == QLatin1String("photoUrl"))
        actual = order.photoUrl;
    else if (field == QLatin1String("stepCount"))
        actual = QString::number(order.steps.size());
    QCOMPARE(actual, expected);
}

// step_no falls back to 1 when missing, non-numeric or a decimal, even 2.0. received_quantity
// stays absent for null, missing or unparsable values, but a 0 is kept. An unparsable waste reads
// 0. The sender's name falls back to authorized_name when company_name is empty or missing.
void TestWorkOrderModel::stepFields_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("expected");

    QTest::newRow("step_no missing is 1") << QByteArray(R"({})") << "stepNo" << "1";
    QTest::newRow("step_no letter is 1") << QByteArray(R"({"step_no":"b"})") << "stepNo" << "1";
    QTest::newRow("step_no decimal 2.0 is 1") << QByteArray(R"({"step_no":2.0})") << "stepNo" << "1";
    QTest::newRow("step_no text 3") << QByteArray(R"({"step_no":"3"})") << "stepNo" << "3";
    QTest::newRow("to_cari_id absent") << QByteArray(R"({})") << "toCariId" << "<absent>";
    QTest::newRow("to_cari_id text") << QByteArray(R"({"to_cari_id":"12"})") << "toCariId" << "12";
    QTest::newRow("received null is absent") << QByteArray(R"({"received_quantity":null})") << "receivedQuantity" << "<absent>";
    QTest::newRow("received missing is absent") << QByteArray(R"({})") << "receivedQuantity" << "<absent>";
    QTest::newRow("received text 5") << QByteArray(R"({"received_quantity":"5"})") << "receivedQuantity" << "5.0";
    QTest::newRow("received abc is absent") << QByteArray(R"({"received_quantity":"abc"})") << "receivedQuantity" << "<absent>";
    QTest::newRow("received zero stays") << QByteArray(R"({"received_quantity":0})") << "receivedQuantity" << "0.0";
    QTest::newRow("waste abc is 0") << QByteArray(R"({"waste_quantity":"abc"})") << "wasteQuantity" << "0.0";
    QTest::newRow("waste 1.5") << QByteArray(R"({"waste_quantity":1.5})") << "wasteQuantity" << "1.5";
    QTest::newRow("sent text 12.5") << QByteArray(R"({"sent_quantity":"12.5"})") << "sentQuantity" << "12.5";
    QTest::newRow("from name falls back to authorized") << QByteArray(R"({"from_cari":{"company_name":"","authorized_name":"Ali Usta"}})")
                                                        << "fromCariName" << "Ali Usta";
    QTest::newRow("from name missing company") << QByteArray(R"({"from_cari":{"authorized_name":"Ali Usta"}})") << "fromCariName"
                                               << "Ali Usta";
    QTest::newRow("from company wins") << QByteArray(R"({"from_cari":{"company_name":"Demir AŞ","authorized_name":"Ali"}})")
                                       << "fromCariName" << "Demir AŞ";
    QTest::newRow("to_cari null") << QByteArray(R"({"to_cari":null})") << "toCariCode" << "";
    QTest::newRow("to code") << QByteArray(R"({"to_cari":{"cari_code":"C-0001"}})") << "toCariCode" << "C-0001";
    // The backslash in the JSON escape makes the stored path steps\3.jpg; a step's photo path is
    // kept as given, unlike the stock photo URL.
    QTest::newRow("photo path kept as stored") << QByteArray(R"({"photo_path":"steps\\3.jpg"})") << "photoPath" << "steps\\3.jpg";
    QTest::newRow("received_at null is empty") << QByteArray(R"({"received_at":null})") << "receivedAt" << "";
}

// Same idea as orderFields. Optional fields show "<absent>" when empty, so an absent value differs
// from a read 0.
void TestWorkOrderModel::stepFields()
{
    QFETCH(QByteArray, json);
    QFETCH(QString, field);
    QFETCH(QString, expected);
    const WorkOrderStepModel s = readStep(json);
    QString actual;
    if (field == QLatin1String("stepNo"))
        actual = QString::number(s.stepNo);
    else if (field == QLatin1String("toCariId"))
        actual = s.toCariId ? QString::number(*s.toCariId) : QStringLiteral("<absent>");
    else if (field == QLatin1String("receivedQuantity"))
        actual = s.receivedQuantity ? plainNumberText(*s.receivedQuantity) : QStringLiteral("<absent>");
    else if (field == QLatin1String("wasteQuantity"))
        actual = plainNumberText(s.wasteQuantity);
    else if (field == QLatin1String("sentQuantity"))
        actual = plainNumberText(s.sentQuantity);
    else if (field == QLatin1String("fromCariName"))
        actual = s.fromCariName;
    else if (field == QLatin1String("toCariCode"))
        actual = s.toCariCode;
    else if (field == QLatin1String("photoPath"))
        actual = s.photoPath;
    else if (field == QLatin1String("receivedAt"))
        actual = s.receivedAt;
    QCOMPARE(actual, expected);
}

// A full server record. Fields with no model member, such as created_by and updated_at, are
// ignored. Null photo_url and photo_path leave photoUrl empty, and the quantity string "250.5"
// reads as a number.
void TestWorkOrderModel::fullOrder()
{
    const WorkOrderModel order = readOrder(R"({
        "id": 3, "code": "IE-0003", "stock_id": 7, "created_by": 1, "updated_at": "x",
        "stock": {"stock_code": "STK-0007", "name": "Kasnak", "barcode": "869", "photo_url": null, "photo_path": null},
        "initial_quantity": "250.5", "unit": "KG", "status": "active", "description": "Kaynak ve boya",
        "created_at": "2024-03-01T08:00:00Z",
        "steps": [
          {"id": 11, "step_no": 1, "to_cari_id": 4, "from_cari": {"cari_code": "C-0001", "company_name": "Orvessa"},
           "to_cari": {"cari_code": "C-0004", "company_name": "Demir Kaynak"}, "carrier_name": "Mehmet",
           "sent_quantity": 250.5, "received_quantity": 249, "waste_quantity": 1.5, "status": "received",
           "sent_at": "2024-03-01T09:00:00Z", "received_at": "2024-03-02T09:00:00Z", "note": "acil", "photo_path": "steps/11.jpg"}
        ]})");
    QCOMPARE(order.id, std::optional<qint64>(3));
    QCOMPARE(order.code, QStringLiteral("IE-0003"));
    QCOMPARE(order.stockId, qint64(7));
    QCOMPARE(order.stockName, QStringLiteral("Kasnak"));
    QCOMPARE(order.photoUrl, QString());
    QCOMPARE(order.initialQuantity, 250.5);
    QCOMPARE(order.unit, QStringLiteral("KG"));
    QCOMPARE(order.createdAt, QStringLiteral("2024-03-01T08:00:00Z"));
    QCOMPARE(order.steps.size(), 1);
    const WorkOrderStepModel &s = order.steps.first();
    QCOMPARE(s.id, std::optional<qint64>(11));
    QCOMPARE(s.toCariId, std::optional<qint64>(4));
    QCOMPARE(s.fromCariCode, QStringLiteral("C-0001"));
    QCOMPARE(s.toCariName, QStringLiteral("Demir Kaynak"));
    QCOMPARE(s.carrierName, QStringLiteral("Mehmet"));
    QCOMPARE(s.receivedQuantity, std::optional<double>(249));
    QCOMPARE(s.note, QStringLiteral("acil"));
    // The order's only step goes to C-0004 "Demir Kaynak", joined as code, " - ", name.
    QCOMPARE(order.currentCariText(), QStringLiteral("C-0004 - Demir Kaynak"));
}

void TestWorkOrderModel::stepThatIsNotAnObjectFailsTheRead()
{
    // Most wrongly typed values fall back, but a step that is not an object aborts the whole read
    // with a TypeError. This holds in all three read modes, including the list answer read in
    // runs.
    try {
        readOrder(R"({"id":1,"steps":[{"step_no":1}, 5]})");
        QFAIL("a step that is a number must fail the read");
    } catch (const TypeError &) {
        // not retried by the shared containers: a programming error on the server's side
    }
}

// The expected index is the step with the highest stepNo, the first one on a tie.
void TestWorkOrderModel::lastStep_data()
{
    QTest::addColumn<QList<int>>("numbers");
    QTest::addColumn<int>("expectedIndex"); // -1: none

    QTest::newRow("no steps") << QList<int>{} << -1;
    QTest::newRow("one") << QList<int>{1} << 0;
    QTest::newRow("1, 3, 2 gives 3") << QList<int>{1, 3, 2} << 1;
    QTest::newRow("two equal highest: first") << QList<int>{2, 1, 2} << 0;
    QTest::newRow("all 1: first") << QList<int>{1, 1, 1} << 0;
    QTest::newRow("descending") << QList<int>{5, 4} << 0;
}

// Compares addresses, so lastStep() must point into order.steps, not at a copy; null when there
// are no steps.
void TestWorkOrderModel::lastStep()
{
    QFETCH(QList<int>, numbers);
    QFETCH(int, expectedIndex);
    WorkOrderModel order;
    for (int n : numbers)
        order.steps.append(step(n, QString(), QString()));
    const WorkOrderStepModel *last = order.lastStep();
    if (expectedIndex < 0) {
        QVERIFY(!last);
        return;
    }
    QCOMPARE(last, &order.steps.at(expectedIndex));
}

// Sums wasteQuantity over all steps: 1.5 + 0 + 2 gives 3.5, and an order without steps gives 0.
void TestWorkOrderModel::totalWaste()
{
    WorkOrderModel order;
    QCOMPARE(order.totalWaste(), 0.0);
    order.steps = {step(1, {}, {}, 1.5), step(2, {}, {}, 0), step(3, {}, {}, 2)};
    QCOMPARE(order.totalWaste(), 3.5);
}

// Taken from the step with the highest number, not the last in the list. Code and name are joined
// with " - " when both are set, either is used alone, and "-" stands for neither or for no steps.
// Nothing is trimmed.
void TestWorkOrderModel::currentCariText_data()
{
    QTest::addColumn<QList<WorkOrderStepModel>>("steps");
    QTest::addColumn<QString>("expected");

    QTest::newRow("no steps") << QList<WorkOrderStepModel>{} << "-";
    QTest::newRow("code and name") << QList<WorkOrderStepModel>{step(1, "C-0001", "Demir Kaynak")} << "C-0001 - Demir Kaynak";
    QTest::newRow("code only") << QList<WorkOrderStepModel>{step(1, "C-0001", "")} << "C-0001";
    QTest::newRow("name only") << QList<WorkOrderStepModel>{step(1, "", "Boyacı")} << "Boyacı";
    QTest::newRow("neither") << QList<WorkOrderStepModel>{step(1, "", "")} << "-";
    QTest::newRow("highest step wins") << QList<WorkOrderStepModel>{step(2, "C-0002", "B"), step(1, "C-0001", "A")} << "C-0002 - B";
    QTest::newRow("not trimmed") << QList<WorkOrderStepModel>{step(1, " C-1", "")} << " C-1";
}

void TestWorkOrderModel::currentCariText()
{
    QFETCH(QList<WorkOrderStepModel>, steps);
    QFETCH(QString, expected);
    WorkOrderModel order;
    order.steps = steps;
    QCOMPARE(order.currentCariText(), expected);
}

// Only the exact lower-case keys get a label and their own color. Any other status, including
// "Active", an unknown one or an empty one, is shown as given with one shared fallback foreground.
void TestWorkOrderModel::statusVocabulary_data()
{
    QTest::addColumn<QString>("status");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QColor>("foreground");

    QTest::newRow("active") << "active" << "Devam Ediyor" << QColor(0x15, 0x80, 0x3D);
    QTest::newRow("completed") << "completed" << "Tamamlandı" << QColor(0x1D, 0x4E, 0xD8);
    QTest::newRow("cancelled") << "cancelled" << "İptal" << QColor(0xB9, 0x1C, 0x1C);
    QTest::newRow("case matters") << "Active" << "Active" << QColor(0x47, 0x55, 0x69);
    QTest::newRow("unknown shown as is") << "on_hold" << "on_hold" << QColor(0x47, 0x55, 0x69);
    QTest::newRow("empty") << "" << "" << QColor(0x47, 0x55, 0x69);
}

// statusLabelFor and statusColorsFor are static and are checked without any order.
void TestWorkOrderModel::statusVocabulary()
{
    QFETCH(QString, status);
    QFETCH(QString, label);
    QFETCH(QColor, foreground);
    QCOMPARE(WorkOrderModel::statusLabelFor(status), label);
    QCOMPARE(WorkOrderModel::statusColorsFor(status).foreground, foreground);
}

LIDORA_TEST_GUILESS_MAIN(TestWorkOrderModel)
#include "tst_work_order_model.moc"
