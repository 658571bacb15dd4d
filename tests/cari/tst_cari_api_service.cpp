// CariApiService against a scripted server: what each operation sends, how answers are checked, the
// 404 of a missing record, and the smallest free code.

#include "core/network/errors.h"
#include "core/utils/json.h"
#include "fake_http_server.h"
#include "features/cari/data/services/cari_api_service.h"
#include "test_helpers.h"
#include "test_main.h"

#include <QTest>

using namespace lidora;
using test::ScriptedResponse;

// Each test gets a fresh server and configuration from init(). Most queue one answer and then
// check both the request the service sent and how it read the reply.
class TestCariApiService : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();

    void fetchCarisSendsSessionHeaders();
    void listAnswers_data();
    void listAnswers();
    void fetchByIdAnswers_data();
    void fetchByIdAnswers();
    void createSendsPayload();
    void writeAnswers_data();
    void writeAnswers();
    void updateWithoutIdSendsNothing();
    void deleteAnswers_data();
    void deleteAnswers();
    void codes_data();
    void codes();
    void nextCodeFromServer();
    void refusedBaseAddressSendsNothing();

private:
    std::unique_ptr<test::FakeHttpServer> m_server;
    std::unique_ptr<test::ScopedConfig> m_config;
    std::unique_ptr<test::TestScope> m_scope;
};

namespace {

// Every field is set, the id is 7 and the active flag is false. Create and update tests can then
// check each key of the sent body and the record path.
CariModel sampleRecord()
{
    CariModel cari;
    cari.id = 7;
    cari.cariCode = QStringLiteral("CR-0007");
    cari.cariType = CariType::tedarikci;
    cari.companyName = QStringLiteral("Çelik Döküm");
    cari.authorizedName = QStringLiteral("İsmail Öztürk");
    cari.phone = QStringLiteral("(0332) 123 45 67");
    cari.email = QStringLiteral("satis@celik.com.tr");
    cari.taxOffice = QStringLiteral("Selçuk");
    cari.taxNumber = QStringLiteral("1234567890");
    cari.city = QStringLiteral("Konya");
    cari.district = QStringLiteral("Karatay");
    cari.address = QStringLiteral("OSB 12. Sok.");
    cari.notes = QStringLiteral("Not");
    cari.isActive = false;
    cari.createdAt = QStringLiteral("2024-01-01");
    cari.updatedAt = QStringLiteral("2024-01-02");
    return cari;
}

QString messageOf(const std::exception_ptr &error)
{
    // Failures are compared as the display text, which carries the error kind as a prefix such as
    // Exception: or TypeError:.
    return errorDisplayText(error);
}

} // namespace

void TestCariApiService::init()
{
    // init() runs before every test function and every data row, so no requests, queued answers or
    // handlers carry over between rows.
    m_server = std::make_unique<test::FakeHttpServer>();
    QVERIFY(m_server->listen());
    m_config = std::make_unique<test::ScopedConfig>(m_server->baseUrl());
    m_scope = std::make_unique<test::TestScope>();
}

void TestCariApiService::cleanup()
{
    // Released in the reverse of init(): the scope and the configuration naming the server go
    // before the server itself.
    m_scope.reset();
    m_config.reset();
    m_server.reset();
}

void TestCariApiService::fetchCarisSendsSessionHeaders()
{
    // This token must come back in a Bearer authorization header.
    test::setTestSession(QStringLiteral("tok-123"));
    // on() ties this answer to the method and path. The records come as a bare array with ids 2
    // then 9, so any re-sorting would break the checks below.
    m_server->on("GET", "/api/caris", ScriptedResponse::json(200, R"([{"id": 2, "company_name": "B"}, {"id": 9, "company_name": "A"}])"));
    CariApiService service;
    const QList<CariModel> caris = test::run(service.fetchCaris());
    QCOMPARE(caris.size(), 2);
    QCOMPARE(caris[0].id, std::optional<qint64>(2)); // the server's order is kept
    QCOMPARE(caris[1].companyName, QStringLiteral("A"));
    const auto &request = m_server->lastRequest();
    QCOMPARE(request.method, QByteArray("GET"));
    QCOMPARE(request.path, QStringLiteral("/api/caris"));
    QCOMPARE(request.header("authorization"), QByteArray("Bearer tok-123"));
    QCOMPARE(request.header("accept"), QByteArray("application/json"));
}

void TestCariApiService::listAnswers_data()
{
    // A non-negative count means success with that many records, while -1 means the call must fail
    // with the text in error. The rows cover both envelope forms and shapes refused as a whole.
    // They also cover a trimmed server message, a status-only fallback and an unknown type.
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<int>("count");      // records read, -1 when it fails
    QTest::addColumn<QString>("error");  // display text of the failure
    const QString format = QStringLiteral("Exception: Cari listesi formatı beklenenden farklı geldi.");
    QTest::newRow("bare array") << 200 << QByteArray(R"([{"id": 1}])") << 1 << QString();
    QTest::newRow("wrapped in data") << 200 << QByteArray(R"({"data": [{"id": 1}, {"id": 2}]})") << 2 << QString();
    QTest::newRow("empty array") << 200 << QByteArray("[]") << 0 << QString();
    QTest::newRow("other key") << 200 << QByteArray(R"({"items": [{"id": 1}]})") << -1 << format;
    QTest::newRow("data null") << 200 << QByteArray(R"({"data": null})") << -1 << format;
    QTest::newRow("empty body") << 200 << QByteArray("") << -1 << format;
    QTest::newRow("element not an object") << 200 << QByteArray(R"([{"id": 1}, 5])") << -1 << format;
    // The blanks around the server's message are gone in the expected text.
    QTest::newRow("server message") << 403 << QByteArray(R"({"message": " Yetkiniz yok. "})") << -1
                                    << QStringLiteral("Exception: Yetkiniz yok.");
    // A body with no readable message falls back to a fixed text that ends with the status code.
    QTest::newRow("no message") << 500 << QByteArray("<html>") << -1
                                << QStringLiteral("Exception: Cari listesi alınamadı. (Kod: 500)");
    // A single unknown cari_type fails the whole list with a TypeError; the other records are not
    // kept.
    QTest::newRow("unknown kind") << 200 << QByteArray(R"([{"id": 1, "cari_type": "bayi"}])") << -1
                                  << QStringLiteral("TypeError: Invalid argument (name): No enum value with that name: \"bayi\"");
}

void TestCariApiService::listAnswers()
{
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(int, count);
    QFETCH(QString, error);
    // Each row queues exactly one answer, which the single fetch below consumes.
    m_server->enqueue(ScriptedResponse::json(status, body));
    CariApiService service;
    if (count >= 0) {
        QCOMPARE(test::run(service.fetchCaris()).size(), count);
        return;
    }
    const auto failure = test::runForError(service.fetchCaris());
    QVERIFY(failure);
    QCOMPARE(messageOf(failure), error);
}

void TestCariApiService::fetchByIdAnswers_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("company"); // read record's company; "<none>" for no record
    QTest::addColumn<QString>("error");
    QTest::newRow("record") << 200 << QByteArray(R"({"data": {"id": 5, "company_name": "Beş"}})") << "Beş" << QString();
    QTest::newRow("bare record") << 200 << QByteArray(R"({"id": 5, "company_name": "Beş"})") << "Beş" << QString();
    // A 404 is not a failure here. The fetch yields an empty optional, with or without a message
    // body.
    QTest::newRow("deleted: 404 with message") << 404 << QByteArray(R"({"message": "Cari bulunamadı."})") << "<none>" << QString();
    QTest::newRow("404 without body") << 404 << QByteArray() << "<none>" << QString();
    // A list where one record is expected is refused with the detail-format message, not read as
    // its first element.
    QTest::newRow("list instead of record") << 200 << QByteArray(R"([{"id": 5}])") << QString()
                                            << QStringLiteral("Exception: Cari detay formatı beklenenden farklı geldi.");
    QTest::newRow("failure") << 500 << QByteArray() << QString() << QStringLiteral("Exception: Cari detayı alınamadı. (Kod: 500)");
}

void TestCariApiService::fetchByIdAnswers()
{
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(QString, company);
    QFETCH(QString, error);
    m_server->enqueue(ScriptedResponse::json(status, body));
    CariApiService service;
    // An empty error selects the success path, and company then tells whether a record or no
    // record is expected.
    if (error.isEmpty()) {
        const auto cari = test::run(service.fetchCariById(5));
        QCOMPARE(m_server->lastRequest().path, QStringLiteral("/api/caris/5"));
        QCOMPARE(m_server->lastRequest().method, QByteArray("GET"));
        if (company == QLatin1String("<none>"))
            QVERIFY(!cari.has_value());
        else
            QCOMPARE(cari->companyName, company);
        return;
    }
    QCOMPARE(messageOf(test::runForError(service.fetchCariById(5))), error);
}

void TestCariApiService::createSendsPayload()
{
    test::setTestSession();
    // Only the reply's id is checked afterwards, so the reply need not echo every field that was
    // sent.
    m_server->enqueue(ScriptedResponse::json(201, R"({"data": {"id": 31, "cari_code": "CR-0031", "company_name": "Çelik Döküm"}})"));
    CariApiService service;
    const CariModel created = test::run(service.createCari(sampleRecord()));
    QCOMPARE(created.id, std::optional<qint64>(31));
    const auto &request = m_server->lastRequest();
    QCOMPARE(request.method, QByteArray("POST"));
    QCOMPARE(request.path, QStringLiteral("/api/caris"));
    QCOMPARE(request.header("content-type"), QByteArray("application/json"));
    QVERIFY(request.hasHeader("authorization"));
    // Keys in a fixed order, texts as they stand, the flag as a boolean; no id, no time stamps.
    const boost::json::object body = json::parse(request.body).as_object();
    // Boost.JSON objects keep insertion order, so this key list shows the order in which the
    // service wrote the body.
    QStringList keys;
    for (const auto &entry : body)
        keys << json::toQString(entry.key());
    QCOMPARE(keys, QStringList({"cari_code", "cari_type", "company_name", "authorized_name", "phone", "email", "tax_office",
                                "tax_number", "city", "district", "address", "notes", "is_active"}));
    QCOMPARE(json::text(body.at("cari_type")), QStringLiteral("tedarikci"));
    QCOMPARE(json::text(body.at("authorized_name")), QStringLiteral("İsmail Öztürk"));
    QCOMPARE(json::text(body.at("phone")), QStringLiteral("(0332) 123 45 67"));
    // is_active must be a JSON boolean; a string or number fails is_bool().
    QVERIFY(body.at("is_active").is_bool());
    QCOMPARE(body.at("is_active").as_bool(), false);
}

void TestCariApiService::writeAnswers_data()
{
    // update chooses updateCari or createCari for the same sample record. The rows cover refused
    // reply shapes, field errors that replace the general message, status fallbacks and one
    // accepted update.
    QTest::addColumn<bool>("update");
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("error");
    QTest::newRow("create: empty body") << false << 201 << QByteArray() << "Exception: Yeni cari cevabı beklenenden farklı geldi.";
    QTest::newRow("create: list") << false << 200 << QByteArray("[]") << "Exception: Yeni cari cevabı beklenenden farklı geldi.";
    // Field messages are joined with newlines in the order they appear in the reply, and the
    // general message is dropped.
    QTest::newRow("create: field errors win") << false << 422
        << QByteArray(R"({"message": "Geçersiz veri.", "errors": {"company_name": ["Firma adı zorunludur."], "cari_code": ["Bu kod kullanılıyor."]}})")
        << "Exception: Firma adı zorunludur.\nBu kod kullanılıyor.";
    QTest::newRow("create: fallback") << false << 500 << QByteArray() << "Exception: Cari oluşturulamadı. (Kod: 500)";
    QTest::newRow("update: data null") << true << 200 << QByteArray(R"({"data": null})") << "Exception: Güncelleme cevabı beklenenden farklı geldi.";
    QTest::newRow("update: fallback") << true << 502 << QByteArray("bad gateway") << "Exception: Cari güncellenemedi. (Kod: 502)";
    // A bare record without a data wrapper is accepted as an update reply.
    QTest::newRow("update: ok") << true << 200 << QByteArray(R"({"id": 7, "company_name": "Yeni"})") << QString();
}

void TestCariApiService::writeAnswers()
{
    QFETCH(bool, update);
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(QString, error);
    m_server->enqueue(ScriptedResponse::json(status, body));
    CariApiService service;
    const auto failure = update ? test::runForError(service.updateCari(sampleRecord()))
                                : test::runForError(service.createCari(sampleRecord()));
    // Exactly one request per call: a refused or failed answer is not retried.
    QCOMPARE(m_server->requestCount(), 1);
    if (update) {
        QCOMPARE(m_server->lastRequest().method, QByteArray("POST")); // an update is a POST, not a PUT
        // The path carries the record's id, 7 from sampleRecord().
        QCOMPARE(m_server->lastRequest().path, QStringLiteral("/api/caris/7"));
    }
    if (error.isEmpty()) {
        QVERIFY(!failure);
        return;
    }
    QVERIFY(failure);
    QCOMPARE(messageOf(failure), error);
}

void TestCariApiService::updateWithoutIdSendsNothing()
{
    CariModel cari = sampleRecord();
    // Without an id the update is refused before any request is built.
    cari.id.reset();
    CariApiService service;
    const auto failure = test::runForError(service.updateCari(cari));
    QCOMPARE(messageOf(failure), QStringLiteral("Exception: Güncelleme için cari id bilgisi gerekli."));
    // The short wait gives a stray request time to reach the server before the count is read.
    QTest::qWait(20);
    QCOMPARE(m_server->requestCount(), 0);
}

void TestCariApiService::deleteAnswers_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("error");
    // A message body and an empty 204 both count as success. With no failure, the compared message
    // is expected to be empty.
    QTest::newRow("message body") << 200 << QByteArray(R"({"message": "Cari silindi."})") << QString();
    QTest::newRow("no content") << 204 << QByteArray() << QString();
    QTest::newRow("in use") << 409 << QByteArray(R"({"message": "Bu cari iş emri rotalarında kullanıldığı için silinemez."})")
                            << "Exception: Bu cari iş emri rotalarında kullanıldığı için silinemez.";
    QTest::newRow("fallback") << 500 << QByteArray() << "Exception: Cari silinemedi. (Kod: 500)";
    // On delete a 404 is a failure with the fallback text, unlike the empty result of
    // fetchCariById.
    QTest::newRow("already gone") << 404 << QByteArray() << "Exception: Cari silinemedi. (Kod: 404)";
}

void TestCariApiService::deleteAnswers()
{
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(QString, error);
    m_server->enqueue(ScriptedResponse::json(status, body));
    CariApiService service;
    const auto failure = test::runForError(service.deleteCari(12));
    QCOMPARE(m_server->lastRequest().method, QByteArray("DELETE"));
    QCOMPARE(m_server->lastRequest().path, QStringLiteral("/api/caris/12"));
    QCOMPARE(messageOf(failure), error);
}

void TestCariApiService::codes_data()
{
    QTest::addColumn<QStringList>("codes");
    QTest::addColumn<QString>("next");
    QTest::newRow("none") << QStringList() << "CR-0001";
    QTest::newRow("no code of the form") << QStringList({"X-1", "", "STK-0001"}) << "CR-0001";
    QTest::newRow("fills the gap") << QStringList({"CR-0001", "CR-0002", "CR-0004"}) << "CR-0003";
    // CR-0001 gives 1 and CR-3 gives 3, while X-2 and CR-0002-A are ignored. That leaves 2 as the
    // smallest free number.
    QTest::newRow("mixed forms") << QStringList({"CR-0001", "CR-3", "X-2", "CR-0002-A"}) << "CR-0002";
    // The numbers read are 1, 2 and 3, so 4 is next however they are padded.
    QTest::newRow("leading zeros do not matter") << QStringList({"CR-1", "CR-0002", "CR-00003"}) << "CR-0004";
    QTest::newRow("case-sensitive") << QStringList({"cr-0001", "Cr-0001"}) << "CR-0001";
    QTest::newRow("letters after digits") << QStringList({"CR-12A", "CR-0001A"}) << "CR-0001";
    QTest::newRow("blanks around") << QStringList({" CR-0001", "CR-0001 "}) << "CR-0001";
    QTest::newRow("non-ASCII digits") << QStringList({QString::fromUtf8("CR-\u0661")}) << "CR-0001";
    // Zero is not a candidate, so CR-0000 leaves 1 as the smallest free number.
    QTest::newRow("zero is never produced") << QStringList({"CR-0000"}) << "CR-0001";
    QTest::newRow("unordered") << QStringList({"CR-0003", "CR-0001", "CR-0002"}) << "CR-0004";
    // The overlong number is skipped rather than failing the list, and only 1 stays taken.
    QTest::newRow("too long a number is skipped") << QStringList({"CR-99999999999999999999999", "CR-0001"}) << "CR-0002";
    QStringList full;
    // Builds CR-0001 through CR-9999, so every four-digit number is taken.
    for (int i = 1; i <= 9999; ++i)
        full << QStringLiteral("CR-%1").arg(i, 4, 10, QLatin1Char('0'));
    // The padding is a minimum width, so 10000 keeps all five digits.
    QTest::newRow("five digits after 9999") << full << "CR-10000";
}

void TestCariApiService::codes()
{
    QFETCH(QStringList, codes);
    QFETCH(QString, next);
    // nextCodeFrom is static, so these rows need no server.
    QCOMPARE(CariApiService::nextCodeFrom(codes), next);
}

void TestCariApiService::nextCodeFromServer()
{
    // The codes 4, 1 and 2 leave 3 as the smallest free number. The record whose code is null does
    // not make the list read fail.
    m_server->enqueue(ScriptedResponse::json(200, R"({"data": [{"id": 4, "cari_code": "CR-0004"}, {"id": 1, "cari_code": "CR-0001"},
        {"id": 2, "cari_code": "CR-0002"}, {"id": 3, "cari_code": null}]})"));
    CariApiService service;
    QCOMPARE(test::run(service.nextCariCode()), QStringLiteral("CR-0003"));
    QCOMPARE(m_server->lastRequest().path, QStringLiteral("/api/caris"));

    // The list's errors pass through unchanged.
    m_server->enqueue(ScriptedResponse::json(500, ""));
    // The list's 500 surfaces with the list's own fallback text.
    QCOMPARE(messageOf(test::runForError(service.nextCariCode())), QStringLiteral("Exception: Cari listesi alınamadı. (Kod: 500)"));
}

void TestCariApiService::refusedBaseAddressSendsNothing()
{
    // A second ScopedConfig replaces the base address for this test only. The call must fail with
    // an Exception: text and leave the fake server untouched.
    test::ScopedConfig config(QStringLiteral("http://erp.example.com/api"));
    CariApiService service;
    const auto failure = test::runForError(service.fetchCaris());
    QVERIFY(failure);
    QVERIFY(messageOf(failure).startsWith(QStringLiteral("Exception: ")));
    QTest::qWait(20);
    QCOMPARE(m_server->requestCount(), 0);
}

LIDORA_TEST_GUILESS_MAIN(TestCariApiService)
#include "tst_cari_api_service.moc"
