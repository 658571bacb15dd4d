// Current accounts over HTTP: creation rules, reading, updating and deleting.
#include "api_client.h"
#include "server_process.h"
#include "test_main.h"

#include <QTest>

#include <boost/json/parse.hpp>

using namespace lidora::test;

namespace {

// The record the server accepts as it stands. Each test lays its changes over it and varies only
// cari_code, because a code that is already stored is refused (see the "code taken" row).
boost::json::object validCari(const std::string &code)
{
    return boost::json::object{{"cari_code", code},
                               {"cari_type", "fason"},
                               {"company_name", "Demir Kaynak Atölyesi"},
                               {"authorized_name", "Ali Usta"},
                               {"phone", "0532 000 00 00"},
                               {"email", "ali@demirkaynak.com.tr"},
                               {"tax_office", "Kadıköy"},
                               {"tax_number", "1234567890"},
                               {"city", "İstanbul"},
                               {"district", "Kadıköy"},
                               {"address", "Organize Sanayi 3. Cadde No: 5"},
                               {"notes", "Kaynak ve boya işleri"},
                               {"is_active", true}};
}

} // namespace

// One server and one logged-in client serve every slot, so records made by earlier slots stay in
// the database. Each slot therefore uses its own range of codes to keep clear of the others.
class TestServerCaris : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void create_data();
    void create();
    void recordCarriesAllKeysInOrder();
    void readUpdateDelete();
    void updateRefusals_data();
    void updateRefusals();
    void listIsNewestFirst();

private:
    ServerProcess m_server;
    // Built in initTestCase only after the server has started, because ApiClient is constructed
    // from the server.
    std::unique_ptr<ApiClient> m_client;
};

void TestServerCaris::initTestCase()
{
    QVERIFY2(m_server.start(), qPrintable(m_server.errorString()));
    m_client = std::make_unique<ApiClient>(m_server);
    QVERIFY(m_client->loginAsDemo());
    // CR-0100 is stored before any other slot runs. The "code taken" row and updateRefusals'
    // "another account's code" row both count on it being there.
    QCOMPARE(m_client->post("/api/caris", validCari("CR-0100")).status, 201);
}

void TestServerCaris::create_data()
{
    QTest::addColumn<QByteArray>("changes"); // JSON object merged over a valid record
    QTest::addColumn<int>("status");
    // The field names expected in the error reply, in the order errorFields() returns them. The
    // list is empty when the record is accepted.
    QTest::addColumn<QStringList>("fields");

    QTest::newRow("valid") << QByteArray("{}") << 201 << QStringList();
    QTest::newRow("three Turkish letters are enough") << QByteArray(R"({"company_name": "Çağ"})") << 201
                                                      << QStringList();
    QTest::newRow("passive, with null texts") << QByteArray(R"({"is_active": false, "notes": null})") << 201
                                              << QStringList();
    QTest::newRow("company name missing") << QByteArray(R"({"company_name": null})") << 422
                                          << QStringList{"company_name"};
    QTest::newRow("company name blank") << QByteArray(R"({"company_name": "   "})") << 422
                                        << QStringList{"company_name"};
    QTest::newRow("company name two letters") << QByteArray(R"({"company_name": "AB"})") << 422
                                              << QStringList{"company_name"};
    QTest::newRow("company name a number") << QByteArray(R"({"company_name": 12345})") << 422
                                           << QStringList{"company_name"};
    QTest::newRow("unknown kind") << QByteArray(R"({"cari_type": "bayi"})") << 422 << QStringList{"cari_type"};
    QTest::newRow("kind in capitals") << QByteArray(R"({"cari_type": "FASON"})") << 422
                                      << QStringList{"cari_type"};
    QTest::newRow("kind missing") << QByteArray(R"({"cari_type": null})") << 422 << QStringList{"cari_type"};
    QTest::newRow("code missing") << QByteArray(R"({"cari_code": ""})") << 422 << QStringList{"cari_code"};
    QTest::newRow("code taken") << QByteArray(R"({"cari_code": "CR-0100"})") << 422 << QStringList{"cari_code"};
    QTest::newRow("active flag unreadable") << QByteArray(R"({"is_active": "belki"})") << 422
                                            << QStringList{"is_active"};
    QTest::newRow("notes too long") << QByteArray(R"({"notes": ")") + QByteArray(2001, 'x') + "\"}" << 422
                                    << QStringList{"notes"};
    // When several fields fail, every one is reported, in the order the record's keys take (code,
    // type, company name), not in the order of the row's JSON.
    QTest::newRow("everything missing, in key order")
        << QByteArray(R"({"cari_code": null, "cari_type": null, "company_name": null})") << 422
        << QStringList{"cari_code", "cari_type", "company_name"};
}

void TestServerCaris::create()
{
    QFETCH(QByteArray, changes);
    QFETCH(int, status);
    QFETCH(QStringList, fields);

    // This counter is kept across data rows, so each row creates a new code: the first row gets
    // ++200 = 201, giving "CR-0201", and the fifteen rows end at CR-0215. None of these meets
    // CR-0100 or the codes used by the later slots.
    static int serial = 200;
    boost::json::object body = validCari("CR-0" + std::to_string(++serial));
    const boost::json::value parsed = boost::json::parse(changes.toStdString());
    // Each key in the changes replaces the valid value. A JSON null is therefore sent as null
    // rather than removing the key, which is how the "missing" rows are built.
    for (const auto &entry : parsed.as_object())
        body[entry.key()] = entry.value();

    const ApiReply reply = m_client->post("/api/caris", body);
    QCOMPARE(reply.status, status);
    QCOMPARE(reply.errorFields(), fields);
    if (status != 201) {
        // On a refusal, the top-level message must equal the error text of the first field listed.
        QCOMPARE(reply.message(), reply.fieldError(fields.first().toStdString()));
        return;
    }
    const auto &record = reply.data();
    QVERIFY(idOf(record) > 0);
    for (const char *key : {"cari_code", "cari_type", "company_name", "city", "address"})
        QCOMPARE(textOf(record, key), textOf(body, key));
    // A note sent as null is expected to read back, through textOf, as an empty QString.
    QCOMPARE(textOf(record, "notes"), body["notes"].is_null() ? QString() : textOf(body, "notes"));
    QCOMPARE(record.at("is_active").as_bool(), body["is_active"].as_bool());
}

void TestServerCaris::recordCarriesAllKeysInOrder()
{
    const ApiReply reply = m_client->post("/api/caris", validCari("CR-0300"));
    QCOMPARE(reply.status, 201);
    QStringList keys;
    for (const auto &entry : reply.data().as_object())
        keys << QString::fromStdString(std::string(entry.key()));
    // The key order is compared exactly: id first, the fields in the order validCari gives them,
    // then the two timestamps.
    QCOMPARE(keys, (QStringList{"id", "cari_code", "cari_type", "company_name", "authorized_name", "phone",
                                "email", "tax_office", "tax_number", "city", "district", "address", "notes",
                                "is_active", "created_at", "updated_at"}));
    // The trailing Z marks the time as UTC.
    QVERIFY(textOf(reply.data(), "created_at").endsWith(QLatin1Char('Z')));
}

void TestServerCaris::readUpdateDelete()
{
    // CR-0400 lies outside the ranges used by create (from 201) and updateRefusals (from 501).
    const std::int64_t id = idOf(m_client->post("/api/caris", validCari("CR-0400")).data());
    QVERIFY(id > 0);
    const std::string path = "/api/caris/" + std::to_string(id);

    ApiReply reply = m_client->get(path);
    QCOMPARE(reply.status, 200);
    QCOMPARE(textOf(reply.data(), "authorized_name"), QStringLiteral("Ali Usta"));

    boost::json::object changed = validCari("CR-0401");
    changed["company_name"] = "Yeni Ünvan Ltd. Şti.";
    changed["cari_type"] = "tedarikci";
    changed["is_active"] = false;
    // An update is a POST of the whole record to its own path. Here it also changes the code, from
    // CR-0400 to CR-0401.
    reply = m_client->post(path, changed);
    QCOMPARE(reply.status, 200);
    QCOMPARE(idOf(reply.data()), id);

    reply = m_client->get(path);
    QCOMPARE(textOf(reply.data(), "cari_code"), QStringLiteral("CR-0401"));
    QCOMPARE(textOf(reply.data(), "company_name"), QStringLiteral("Yeni Ünvan Ltd. Şti."));
    QCOMPARE(textOf(reply.data(), "cari_type"), QStringLiteral("tedarikci"));
    QCOMPARE(reply.data().at("is_active").as_bool(), false);

    // Keeping its own code is not a clash.
    QCOMPARE(m_client->post(path, changed).status, 200);

    reply = m_client->del(path);
    QCOMPARE(reply.status, 200);
    QCOMPARE(m_client->get(path).status, 404);
    // After the delete, reading, deleting again and updating all answer 404, so a second delete is
    // not treated as a success.
    QCOMPARE(m_client->del(path).status, 404);
    QCOMPARE(m_client->post(path, changed).status, 404);
}

void TestServerCaris::updateRefusals_data()
{
    QTest::addColumn<QByteArray>("changes");
    QTest::addColumn<QStringList>("fields");
    QTest::newRow("another account's code") << QByteArray(R"({"cari_code": "CR-0100"})") << QStringList{"cari_code"};
    QTest::newRow("short name") << QByteArray(R"({"company_name": "Xy"})") << QStringList{"company_name"};
    QTest::newRow("unknown kind") << QByteArray(R"({"cari_type": "diğer"})") << QStringList{"cari_type"};
}

void TestServerCaris::updateRefusals()
{
    QFETCH(QByteArray, changes);
    QFETCH(QStringList, fields);

    // This counter is separate from the one in create and starts at 500, so its three rows use
    // CR-0501 to CR-0503.
    static int serial = 500;
    const std::string code = "CR-0" + std::to_string(++serial);
    const std::int64_t id = idOf(m_client->post("/api/caris", validCari(code)).data());
    const std::string path = "/api/caris/" + std::to_string(id);

    // The body keeps the record's own code, so only the field named in the row can fail. The code
    // matching its own record is no clash.
    boost::json::object body = validCari(code);
    const boost::json::value parsed = boost::json::parse(changes.toStdString());
    for (const auto &entry : parsed.as_object())
        body[entry.key()] = entry.value();
    const ApiReply reply = m_client->post(path, body);
    QCOMPARE(reply.status, 422);
    QCOMPARE(reply.errorFields(), fields);
    // The stored record is unchanged.
    QCOMPARE(textOf(m_client->get(path).data(), "cari_code"), QString::fromStdString(code));
    // The company name is still the one from validCari even in the rows where another field was at
    // fault. This shows a refused update writes no field at all.
    QCOMPARE(textOf(m_client->get(path).data(), "company_name"), QStringLiteral("Demir Kaynak Atölyesi"));
}

void TestServerCaris::listIsNewestFirst()
{
    // The record created last must come first in the list. "Newest first" is checked as ids
    // strictly falling from one entry to the next.
    const std::int64_t newest = idOf(m_client->post("/api/caris", validCari("CR-0900")).data());
    const ApiReply reply = m_client->get("/api/caris");
    QCOMPARE(reply.status, 200);
    QVERIFY(reply.data().is_array());
    const auto &list = reply.data().as_array();
    // The list holds at least CR-0100 from initTestCase and the record just made.
    QVERIFY(list.size() >= 2);
    QCOMPARE(idOf(list[0]), newest);
    for (std::size_t i = 1; i < list.size(); ++i)
        QVERIFY(idOf(list[i - 1]) > idOf(list[i]));
}

LIDORA_TEST_GUILESS_MAIN(TestServerCaris)
#include "tst_server_caris.moc"
