// Reading current accounts from the server's JSON: strict types for ids, texts and kinds, the lenient
// active flag, and copyWith. Every case runs twice: on one record, and on a list answer holding that
// record read as the service reads it.

#include "core/network/errors.h"
#include "core/utils/json.h"
#include "features/cari/data/models/cari_model.h"
#include "features/cari/data/services/cari_api_service.h"
#include "record_json.h"
#include "test_main.h"

#include <QTest>

using namespace lidora;

// Registers std::optional<qint64>, the type of CariModel::id, with Qt's meta-type system so QTest
// can hold and compare it the way the id checks below use it.
Q_DECLARE_METATYPE(std::optional<qint64>)

class TestCariModel : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Global data: QTest runs every test function once for each row added here, and init() copies
    // the row into the flags that read() consults.
    void initTestCase_data();
    void init();
    void readsEveryField();
    void missingAndNullKeys();
    void repeatedMemberCountsOnceTheLast();
    void unreadable_data();
    void unreadable();
    void isActive_data();
    void isActive();
    void kinds();
    void copyWithChangesOnlyGivenFields();
};

namespace {

// Set by init() before each test function; read() picks one of three reading paths from these two
// flags.
bool readsListAnswers = false;
bool readsLongAnswers = false;

// Returns the record the test expects from `jsonText` by one of three paths. On its own it goes
// through test::readObject and CariModel::fromMap. As a list it goes through
// CariApiService::cariListFromResponse, as a 200 answer with a JSON content type. A wrong record
// count throws std::logic_error rather than failing a QCOMPARE, so that exception leaves the test
// function.
CariModel read(const char *jsonText)
{
    // Single-record path: the text is parsed as one object and handed to fromMap.
    if (!readsListAnswers)
        return test::readObject(QByteArray(jsonText), [](records::Object map) { return CariModel::fromMap(map); });
    // A long answer is parsed in runs of rows: a first row of over 2 MiB puts the record in a run of its own.
    const QByteArray before = readsLongAnswers ? R"({"data":[{"company_name":")" + QByteArray(2 << 20, 'x') + R"("},)" : "[";
    // The long form closes both the data array and the outer object; the short form closes only
    // the bare array.
    const QByteArray after = readsLongAnswers ? "]}" : "]";
    const HttpResponse response{200, before + QByteArray(jsonText) + after, "application/json; charset=utf-8"};
    const QList<CariModel> caris = CariApiService::cariListFromResponse(response, QStringLiteral("Okunamadı."));
    // The long answer holds the filler row plus the record, so 2 rows; 2 << 20 is 2,097,152 bytes
    // of 'x', which puts the first row over 2 MiB on its own.
    if (caris.size() != (readsLongAnswers ? 2 : 1))
        throw std::logic_error("one record expected");
    // In both list shapes the record under test is the last row, after any filler row.
    return caris.last();
}

} // namespace

// Three rows give each test three runs: a record, a bare list, and a long list read in runs.
void TestCariModel::initTestCase_data()
{
    QTest::addColumn<bool>("listAnswer");
    QTest::addColumn<bool>("longAnswer");
    QTest::newRow("record") << false << false;
    QTest::newRow("list answer") << true << false;
    QTest::newRow("long list answer, read in runs") << true << true;
}

// Runs before every test function and every one of its data rows, so the flags always match the
// current global row.
void TestCariModel::init()
{
    QFETCH_GLOBAL(bool, listAnswer);
    QFETCH_GLOBAL(bool, longAnswer);
    readsListAnswers = listAnswer;
    readsLongAnswers = longAnswer;
}

// The record has every known key, plus an unknown "extra" key whose array value must not fail the
// read; is_active is false so a defaulted flag would show.
void TestCariModel::readsEveryField()
{
    const CariModel cari = read(R"({"id": 12, "cari_code": "CR-0012", "cari_type": "fason", "company_name": "Öz Kaynak",
        "authorized_name": "Ayşe Işık", "phone": "0332 111 22 33", "email": "info@ozkaynak.com.tr",
        "tax_office": "Meram", "tax_number": "1234567890", "city": "Konya", "district": "Selçuklu",
        "address": "Sanayi Sitesi 4. Cad.", "notes": "Çarşamba teslim", "is_active": false,
        "created_at": "2024-05-01T10:00:00.000000Z", "updated_at": "2024-05-02T11:30:00Z", "extra": [1, 2]})");
    QCOMPARE(cari.id, std::optional<qint64>(12));
    QCOMPARE(cari.cariCode, QStringLiteral("CR-0012"));
    QCOMPARE(cari.cariType, CariType::fason);
    QCOMPARE(cari.companyName, QStringLiteral("Öz Kaynak"));
    QCOMPARE(cari.authorizedName, QStringLiteral("Ayşe Işık"));
    QCOMPARE(cari.phone, QStringLiteral("0332 111 22 33"));
    QCOMPARE(cari.email, QStringLiteral("info@ozkaynak.com.tr"));
    QCOMPARE(cari.taxOffice, QStringLiteral("Meram"));
    QCOMPARE(cari.taxNumber, QStringLiteral("1234567890"));
    QCOMPARE(cari.city, QStringLiteral("Konya"));
    QCOMPARE(cari.district, QStringLiteral("Selçuklu"));
    QCOMPARE(cari.address, QStringLiteral("Sanayi Sitesi 4. Cad."));
    QCOMPARE(cari.notes, QStringLiteral("Çarşamba teslim"));
    QCOMPARE(cari.isActive, false);
    // Time stamps stay the server's texts, unparsed.
    QCOMPARE(cari.createdAt, QStringLiteral("2024-05-01T10:00:00.000000Z"));
    QCOMPARE(cari.updatedAt, QStringLiteral("2024-05-02T11:30:00Z"));
}

// A missing key and a null value must give the same defaults: no id, the musteri kind, active, and
// empty texts.
void TestCariModel::missingAndNullKeys()
{
    const CariModel empty = read("{}");
    QCOMPARE(empty.id, std::nullopt);
    QCOMPARE(empty.cariType, CariType::musteri);
    QVERIFY(empty.isActive);
    for (const QString &text : {empty.cariCode, empty.companyName, empty.authorizedName, empty.phone, empty.email,
                                empty.taxOffice, empty.taxNumber, empty.city, empty.district, empty.address,
                                empty.notes, empty.createdAt, empty.updatedAt})
        QVERIFY(text.isEmpty());
    const CariModel nulls = read(R"({"id": null, "cari_code": null, "cari_type": null, "company_name": null,
        "is_active": null, "created_at": null})");
    QCOMPARE(nulls.id, std::nullopt);
    QCOMPARE(nulls.cariType, CariType::musteri);
    QVERIFY(nulls.isActive);
    QVERIFY(nulls.cariCode.isEmpty() && nulls.companyName.isEmpty() && nulls.createdAt.isEmpty());
}

// JSON with duplicate keys: for each key only the last occurrence may count.
void TestCariModel::repeatedMemberCountsOnceTheLast()
{
    const CariModel cari = read(R"({"cari_code": 5, "id": 1, "cari_code": "CR-2", "city": "Bursa", "city": null})");
    QCOMPARE(cari.cariCode, QStringLiteral("CR-2")); // the first, a number, would fail the read
    QCOMPARE(cari.id, std::optional<qint64>(1));
    // isNull is stricter than isEmpty: the null at the end must win over "Bursa" and leave the
    // text null, not merely empty.
    QVERIFY(cari.city.isNull());
}

// Each row breaks exactly one strict rule. "id": 1 is present wherever another field is tested, so
// only that field can make the read fail.
void TestCariModel::unreadable_data()
{
    QTest::addColumn<QString>("json");
    QTest::newRow("id as text") << R"({"id": "12"})";
    // Integral but a double: ids must be JSON integers.
    QTest::newRow("id as double") << R"({"id": 12.0})";
    QTest::newRow("id as bool") << R"({"id": true})";
    QTest::newRow("code as number") << R"({"id": 1, "cari_code": 7})";
    QTest::newRow("phone as number") << R"({"id": 1, "phone": 5321234567})";
    QTest::newRow("notes as object") << R"({"id": 1, "notes": {"a": 1}})";
    QTest::newRow("created_at as number") << R"({"id": 1, "created_at": 1714557600})";
    QTest::newRow("unknown kind") << R"({"id": 1, "cari_type": "bayi"})";
    QTest::newRow("kind in capitals") << R"({"id": 1, "cari_type": "Musteri"})";
    QTest::newRow("kind as number") << R"({"id": 1, "cari_type": 2})";
}

// Passes only if read() throws TypeError. QFAIL fires if the record is read, and any other
// exception is not caught here.
void TestCariModel::unreadable()
{
    QFETCH(QString, json);
    try {
        read(json.toUtf8().constData());
        QFAIL("the record was read");
    } catch (const TypeError &) {
        // A programming error: the state layer does not retry it.
    }
}

// The lenient flag. True is given by true, the integer 1, and the text "1" or "true" in any letter
// case. False is given by false, other integers, and any other text, including one with a leading
// blank. Missing, null, 1.0 and arrays fall back to true.
void TestCariModel::isActive_data()
{
    QTest::addColumn<QString>("value"); // the JSON text of "is_active", empty = key missing
    QTest::addColumn<bool>("active");
    QTest::newRow("missing") << "" << true;
    QTest::newRow("null") << "null" << true;
    QTest::newRow("true") << "true" << true;
    QTest::newRow("false") << "false" << false;
    QTest::newRow("number 1") << "1" << true;
    QTest::newRow("number 0") << "0" << false;
    QTest::newRow("number 2") << "2" << false;
    QTest::newRow("number 1.0") << "1.0" << true; // neither bool, int nor text: the default
    QTest::newRow("text 1") << R"("1")" << true;
    QTest::newRow("text 0") << R"("0")" << false;
    QTest::newRow("text true") << R"("true")" << true;
    QTest::newRow("text True") << R"("True")" << true;
    QTest::newRow("text TRUE") << R"("TRUE")" << true;
    QTest::newRow("text false") << R"("false")" << false;
    QTest::newRow("text FALSE") << R"("FALSE")" << false;
    QTest::newRow("text no") << R"("no")" << false;
    QTest::newRow("text yes") << R"("yes")" << false;
    QTest::newRow("text with blanks") << R"(" true")" << false;
    QTest::newRow("array") << "[]" << true;
}

void TestCariModel::isActive()
{
    QFETCH(QString, value);
    QFETCH(bool, active);
    // `value` is pasted in as raw JSON text, so quotes in a row make a JSON string and their
    // absence makes a number, bool, null or array.
    const QString json = value.isEmpty() ? QStringLiteral(R"({"id": 1})") : QStringLiteral(R"({"id": 1, "is_active": %1})").arg(value);
    QCOMPARE(read(json.toUtf8().constData()).isActive, active);
}

// Checks the five kinds in order: each one's label, the name round trip through cariTypeName and
// cariTypeFromName, and reading each name from JSON.
void TestCariModel::kinds()
{
    const QList<std::pair<CariType, QString>> expected{{CariType::musteri, QStringLiteral("Müşteri")},
                                                       {CariType::tedarikci, QStringLiteral("Tedarikçi")},
                                                       {CariType::personel, QStringLiteral("Personel")},
                                                       {CariType::diger, QStringLiteral("Diğer")},
                                                       {CariType::fason, QStringLiteral("Fason")}};
    // The sizes must agree before the loop, or indexing expected[i] could run past its end.
    QCOMPARE(allCariTypes().size(), expected.size());
    for (qsizetype i = 0; i < expected.size(); ++i) {
        const CariType type = allCariTypes()[i];
        QCOMPARE(type, expected[i].first);
        QCOMPARE(cariTypeLabel(type), expected[i].second);
        QCOMPARE(cariTypeFromName(cariTypeName(type)), std::optional<CariType>(type));
        const QString jsonText = QStringLiteral(R"({"cari_type": "%1"})").arg(cariTypeName(type));
        // Checks that every name cariTypeName writes is also read back by the model.
        QCOMPARE(read(jsonText.toUtf8().constData()).cariType, type);
    }
}

// copyWith takes, in order, isActive, createdAt and updatedAt; a std::nullopt or left-out argument
// keeps the original value.
void TestCariModel::copyWithChangesOnlyGivenFields()
{
    const CariModel original = read(R"({"id": 3, "cari_code": "CR-0003", "company_name": "Demir AŞ", "is_active": true,
        "created_at": "c1", "updated_at": "u1"})");
    // With no arguments the copy must compare equal to the original.
    QCOMPARE(original.copyWith(), original);
    const CariModel passive = original.copyWith(false);
    QCOMPARE(passive.isActive, false);
    QCOMPARE(passive.id, original.id);
    QCOMPARE(passive.companyName, original.companyName);
    QCOMPARE(passive.createdAt, QStringLiteral("c1"));
    // std::nullopt for isActive keeps it true while both time stamps are replaced.
    const CariModel stamped = original.copyWith(std::nullopt, QStringLiteral("c2"), QStringLiteral("u2"));
    QCOMPARE(stamped.isActive, true);
    QCOMPARE(stamped.createdAt, QStringLiteral("c2"));
    QCOMPARE(stamped.updatedAt, QStringLiteral("u2"));
    QCOMPARE(original.isActive, true); // the original is untouched
}

LIDORA_TEST_GUILESS_MAIN(TestCariModel)
#include "tst_cari_model.moc"
