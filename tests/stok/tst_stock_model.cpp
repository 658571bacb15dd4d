// Reading stock items and movements from the server's JSON, the photo address, the next free code,
// and the date and time texts of a movement in a fixed time zone.

#include "core/network/errors.h"
#include "core/utils/json.h"
#include "features/stok/data/models/stock_model.h"
#include "features/stok/data/models/stock_movement_model.h"
#include "features/stok/data/services/stock_api_service.h"
#include "test_helpers.h"
#include "record_json.h"
#include "test_main.h"

#include <QTest>

using namespace lidora;

// Qt Test runs each private slot as a test, in declaration order; a slot ending in _data fills a
// table of named rows, and the slot of the same name runs once per row, reading its columns with
// QFETCH.
class TestStockModel : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void readsEveryField();
    void missingAndNullKeys();
    void numbers_data();
    void numbers();
    void unreadable_data();
    void unreadable();
    void photoAddress_data();
    void photoAddress();
    void toJsonKeepsKeyOrder();
    void copyWithChangesOnlyGivenFields();
    void nextCode_data();
    void nextCode();
    void movementReading();
    void movementTitles_data();
    void movementTitles();
    void movementDates_data();
    void movementDates();

private:
    // Kept as a member so the base address set in initTestCase stays in force for every test. The
    // photo addresses expected below are built from it.
    std::unique_ptr<test::ScopedConfig> m_config;
};

namespace {

// Parses the text and passes the resulting object to StockModel::fromJson. Any TypeError thrown
// while reading reaches the caller, and the unreadable test relies on that.
StockModel read(const QByteArray &jsonText)
{
    return test::readObject(jsonText, [](records::Object map) { return StockModel::fromJson(map); });
}

// Same as read, but builds a StockMovementModel, whose rules for wrong kinds differ from the stock
// item's (see movementReading).
StockMovementModel readMovement(const QByteArray &jsonText)
{
    return test::readObject(jsonText, [](records::Object map) { return StockMovementModel::fromJson(map); });
}

} // namespace

void TestStockModel::initTestCase()
{
    // Date texts are local time; the cases below are written for Istanbul (UTC+3, no DST since 2016).
    qputenv("TZ", "Europe/Istanbul");
    // tzset makes the C library pick up the changed TZ now, before any date text is formatted.
    tzset();
    m_config = std::make_unique<test::ScopedConfig>(QStringLiteral("https://erp.example.com/api"));
}

void TestStockModel::readsEveryField()
{
    // The kinds are mixed on purpose: purchase_price is a JSON integer and sale_price is a text.
    // The unknown "extra" key must be ignored rather than fail the read.
    const StockModel stock = read(R"({"id": 12, "stock_code": "STK-0012", "name": "Çelik Profil", "unit": "MT",
        "quantity": 125.5, "purchase_price": 10, "sale_price": "12.50", "barcode": "8690001", "description": "Depo 2",
        "photo_path": "stocks/12/a.jpg", "is_active": false, "created_at": "2025-01-01T10:00:00Z",
        "updated_at": "2025-01-02T10:00:00Z", "extra": [1]})");
    QCOMPARE(stock.id, std::optional<qint64>(12));
    QCOMPARE(stock.stockCode, QStringLiteral("STK-0012"));
    QCOMPARE(stock.name, QStringLiteral("Çelik Profil"));
    QCOMPARE(stock.unit, QStringLiteral("MT"));
    QCOMPARE(stock.quantity, 125.5);
    QCOMPARE(stock.purchasePrice, 10.0);
    QCOMPARE(stock.salePrice, 12.5);
    QCOMPARE(stock.barcode, QStringLiteral("8690001"));
    QCOMPARE(stock.description, QStringLiteral("Depo 2"));
    QCOMPARE(stock.photoPath, QStringLiteral("stocks/12/a.jpg"));
    // No photo_url is sent, so the address comes from photo_path and the configured base.
    QCOMPARE(stock.photoUrl, QStringLiteral("https://erp.example.com/storage/stocks/12/a.jpg"));
    QVERIFY(stock.hasPhoto());
    QCOMPARE(stock.isActive, false);
    QCOMPARE(stock.createdAt, QStringLiteral("2025-01-01T10:00:00Z"));
    QCOMPARE(stock.updatedAt, QStringLiteral("2025-01-02T10:00:00Z"));
}

void TestStockModel::missingAndNullKeys()
{
    // Both bodies must give the same defaults: a missing key and a JSON null are read alike.
    for (const QByteArray &body : {QByteArray("{}"),
                                   QByteArray(R"({"id": null, "stock_code": null, "name": null, "unit": null,
                                      "quantity": null, "purchase_price": null, "sale_price": null, "barcode": null,
                                      "description": null, "photo_path": null, "photo_url": null, "is_active": null,
                                      "created_at": null, "updated_at": null})")}) {
        const StockModel stock = read(body);
        QCOMPARE(stock.id, std::nullopt);
        QCOMPARE(stock.stockCode, QString());
        // The defaults are not all empty: unit falls back to "ADET" and isActive to true.
        QCOMPARE(stock.unit, QStringLiteral("ADET"));
        QCOMPARE(stock.quantity, 0.0);
        QCOMPARE(stock.salePrice, 0.0);
        QCOMPARE(stock.photoUrl, QString());
        QVERIFY(!stock.hasPhoto());
        QCOMPARE(stock.isActive, true);
        QCOMPARE(stock.createdAt, QString());
    }
}

void TestStockModel::numbers_data()
{
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<double>("expected");
    // Each row is the raw JSON value placed under a numeric key, and the double that key must read
    // back as.
    QTest::newRow("integer") << QByteArray("7") << 7.0;
    QTest::newRow("double") << QByteArray("12.5") << 12.5;
    QTest::newRow("string with point") << QByteArray(R"("12.5")") << 12.5;
    QTest::newRow("string with two decimals") << QByteArray(R"("12.50")") << 12.5;
    // Only a decimal point is accepted inside number texts. A comma, words or "inf" give 0 instead
    // of failing the read.
    QTest::newRow("string with comma") << QByteArray(R"("12,5")") << 0.0;
    QTest::newRow("string not a number") << QByteArray(R"("on iki")") << 0.0;
    // Booleans and objects under numeric keys also give 0. Text keys are stricter: the unreadable
    // test shows a wrong kind there throws.
    QTest::newRow("boolean") << QByteArray("true") << 0.0;
    QTest::newRow("object") << QByteArray(R"({"v": 1})") << 0.0;
    QTest::newRow("infinity text") << QByteArray(R"("inf")") << 0.0;
    QTest::newRow("negative") << QByteArray("-3") << -3.0;
}

void TestStockModel::numbers()
{
    QFETCH(QByteArray, value);
    QFETCH(double, expected);
    // The same rule must hold for all three numeric fields, so each row is checked against each
    // key.
    for (const char *key : {"quantity", "purchase_price", "sale_price"}) {
        // For example, the row "string with point" builds {"quantity": "12.5"}, which must read as
        // 12.5.
        const StockModel stock = read(QByteArray("{\"") + key + "\": " + value + "}");
        const double got = QByteArray(key) == "quantity" ? stock.quantity
                           : QByteArray(key) == "purchase_price" ? stock.purchasePrice : stock.salePrice;
        QCOMPARE(got, expected);
    }
}

void TestStockModel::unreadable_data()
{
    QTest::addColumn<QByteArray>("body");
    // Each body puts a wrong JSON kind under one key. is_active accepts only a JSON boolean (not 1
    // or "true"), id only a whole JSON number (not "5" or 5.5), and text fields only JSON strings.
    QTest::newRow("is_active 1") << QByteArray(R"({"is_active": 1})");
    QTest::newRow("is_active text") << QByteArray(R"({"is_active": "true"})");
    QTest::newRow("id text") << QByteArray(R"({"id": "5"})");
    QTest::newRow("id double") << QByteArray(R"({"id": 5.5})");
    QTest::newRow("name number") << QByteArray(R"({"name": 5})");
    QTest::newRow("unit boolean") << QByteArray(R"({"unit": true})");
    QTest::newRow("barcode number") << QByteArray(R"({"barcode": 8690001})");
    QTest::newRow("photo_path object") << QByteArray(R"({"photo_path": {}})");
}

void TestStockModel::unreadable()
{
    QFETCH(QByteArray, body);
    try {
        read(body);
        // Reached only when read returned without throwing. A TypeError skips this line and the
        // test passes.
        QFAIL("the read should fail");
    } catch (const TypeError &) {
    }
}

void TestStockModel::photoAddress_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("url");
    QTest::newRow("path only") << QByteArray(R"({"photo_path": "stocks/3/a.jpg"})")
                               << QStringLiteral("https://erp.example.com/storage/stocks/3/a.jpg");
    // A non-empty photo_url is used as it is, and photo_path is then ignored.
    QTest::newRow("url wins") << QByteArray(R"({"photo_path": "x.jpg", "photo_url": "https://cdn.example.org/y.jpg"})")
                              << QStringLiteral("https://cdn.example.org/y.jpg");
    // An empty photo_url means no photo, even though a path is present. A null one is treated as
    // missing and falls back to the path.
    QTest::newRow("empty url hides path") << QByteArray(R"({"photo_path": "x.jpg", "photo_url": ""})") << QString();
    QTest::newRow("null url falls back") << QByteArray(R"({"photo_path": "x.jpg", "photo_url": null})")
                                         << QStringLiteral("https://erp.example.com/storage/x.jpg");
    // An address on the local development host is moved onto the configured host under /storage,
    // and its query "?v=2" is dropped.
    QTest::newRow("development host") << QByteArray(R"({"photo_url": "http://localhost:8000/storage/s/1.jpg?v=2"})")
                                      << QStringLiteral("https://erp.example.com/storage/s/1.jpg");
    // A path of only spaces counts as no photo.
    QTest::newRow("blank path") << QByteArray(R"({"photo_path": "   "})") << QString();
}

void TestStockModel::photoAddress()
{
    QFETCH(QByteArray, body);
    QFETCH(QString, url);
    const StockModel stock = read(body);
    QCOMPARE(stock.photoUrl, url);
    // hasPhoto must agree with whether the derived address is empty, in every row.
    QCOMPARE(stock.hasPhoto(), !url.isEmpty());
}

void TestStockModel::toJsonKeepsKeyOrder()
{
    StockModel stock;
    stock.stockCode = QStringLiteral("STK-0001");
    stock.quantity = 10;
    const QByteArray text = json::serialize(stock.toJson());
    // Every field is written in a fixed key order, defaults included: id as null, unit "ADET",
    // is_active true. The serializer writes numbers in exponent form, so 10 becomes 1E1 and 0
    // becomes 0E0.
    QCOMPARE(text, QByteArray(R"({"id":null,"stock_code":"STK-0001","name":"","unit":"ADET","quantity":1E1,)"
                              R"("purchase_price":0E0,"sale_price":0E0,"barcode":"","description":"","photo_path":"",)"
                              R"("photo_url":"","is_active":true,"created_at":"","updated_at":""})"));
}

void TestStockModel::copyWithChangesOnlyGivenFields()
{
    const StockModel stock = read(R"({"id": 4, "stock_code": "STK-0004", "name": "Vida", "quantity": 3, "is_active": true})");
    // Fields of Changes that are left unset keep the original's values. Only isActive is given
    // here.
    StockModel::Changes changes;
    changes.isActive = false;
    const StockModel copy = stock.copyWith(changes);
    QCOMPARE(copy.isActive, false);
    StockModel expected = stock;
    expected.isActive = false;
    // Comparing the whole model proves that no other field was touched by copyWith.
    QCOMPARE(copy, expected);
}

void TestStockModel::nextCode_data()
{
    QTest::addColumn<QStringList>("codes");
    QTest::addColumn<QString>("next");
    // The expected rule: the smallest number from 1 upward that no code of the exact form "STK-"
    // plus ASCII digits uses, padded to four digits.
    QTest::newRow("empty list") << QStringList{} << QStringLiteral("STK-0001");
    QTest::newRow("fills a gap") << QStringList{"STK-0001", "STK-0002", "STK-0004"} << QStringLiteral("STK-0003");
    // "stk-0002" is not counted, so 1 and 3 are taken, and 2 is the first free number.
    QTest::newRow("lower case does not count") << QStringList{"STK-0001", "STK-0003", "stk-0002"} << QStringLiteral("STK-0002");
    // Leading zeros are read away: "STK-1", "STK-0002" and "STK-00003" take 1, 2 and 3, so the
    // next is 4.
    QTest::newRow("leading zeros do not matter") << QStringList{"STK-1", "STK-0002", "STK-00003"} << QStringLiteral("STK-0004");
    // A space before, after or inside the code makes it not count, so 1 is still free.
    QTest::newRow("spaces do not count") << QStringList{" STK-0001", "STK-0001 ", "STK- 1"} << QStringLiteral("STK-0001");
    // A digit outside ASCII, as the row name says, does not count either.
    QTest::newRow("other digits do not count") << QStringList{QStringLiteral("STK-\u0661")} << QStringLiteral("STK-0001");
    // Codes without exactly "STK-" followed by at least one digit are ignored.
    QTest::newRow("other prefixes") << QStringList{"CR-0001", "STK0001", "STK-"} << QStringLiteral("STK-0001");
    QStringList full;
    for (int i = 1; i <= 9999; ++i)
        full.append(QStringLiteral("STK-%1").arg(i, 4, 10, QLatin1Char('0')));
    // With 1 to 9999 all taken, the answer is 10000. The four-digit padding is a minimum width,
    // not a cap.
    QTest::newRow("past four digits") << full << QStringLiteral("STK-10000");
    // A digit run too long for 64 bits is skipped, not taken as used. With 1 taken, the next free
    // number is 2.
    QTest::newRow("digit run beyond 64 bits") << QStringList{"STK-0001", "STK-99999999999999999999999"}
                                              << QStringLiteral("STK-0002");
    // The largest 64-bit value is read without failing, and 1 stays free.
    QTest::newRow("largest 64-bit number") << QStringList{"STK-9223372036854775807", "STK-0002"} << QStringLiteral("STK-0001");
}

void TestStockModel::nextCode()
{
    QFETCH(QStringList, codes);
    QFETCH(QString, next);
    QCOMPARE(StockApiService::nextCodeFrom(codes), next);
}

void TestStockModel::movementReading()
{
    // Unlike the stock item, the movement accepts numbers sent as text for stock_id and quantity.
    const auto movement = readMovement(QByteArray(
        R"({"id": 3, "stock_id": "12", "type": "in", "quantity": "12.5", "description": 42,
            "created_at": "2025-03-05T06:07:00Z", "updated_at": null})"));
    QCOMPARE(movement.id, std::optional<qint64>(3));
    QCOMPARE(movement.stockId, 12);
    QCOMPARE(movement.type, QStringLiteral("in"));
    QCOMPARE(movement.quantity, 12.5);
    QCOMPARE(movement.description, QStringLiteral("42")); // any kind gives its text form
    QCOMPARE(movement.updatedAt, QString());

    // Values it cannot turn into numbers fall back to 0, and a missing type gives an empty text,
    // instead of failing.
    const auto lenient = readMovement(QByteArray(
        R"({"stock_id": "x", "quantity": true})"));
    QCOMPARE(lenient.id, std::nullopt);
    QCOMPARE(lenient.stockId, 0);
    QCOMPARE(lenient.quantity, 0.0);
    QCOMPARE(lenient.type, QString());

    // The id stays strict: a text id throws, as it does for the stock item.
    try {
        readMovement(QByteArray(R"({"id": "3"})"));
        QFAIL("a text id should fail the read");
    } catch (const TypeError &) {
    }
}

void TestStockModel::movementTitles_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<double>("quantity");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("icon");
    // The title is the type's label, a sign, then the quantity with one decimal, so 10.0 shows as
    // "10.0".
    QTest::newRow("in") << "in" << 10.0 << QStringLiteral("Giriş: + 10.0") << "add";
    QTest::newRow("out") << "out" << 2.5 << QStringLiteral("Çıkış: - 2.5") << "remove";
    QTest::newRow("adjustment") << "adjustment" << 125.0 << QStringLiteral("Düzeltme: = 125.0") << "checklist";
    // An unknown type shows its raw name with the sign "?" and gets its own icon.
    QTest::newRow("other") << "transfer" << 4.0 << QStringLiteral("transfer: ? 4.0") << "swap_horiz";
}

void TestStockModel::movementTitles()
{
    QFETCH(QString, type);
    QFETCH(double, quantity);
    QFETCH(QString, title);
    QFETCH(QString, icon);
    StockMovementModel movement;
    movement.type = type;
    movement.quantity = quantity;
    QCOMPARE(stockMovementTitle(movement), title);
    QCOMPARE(stockMovementStyle(type).icon, icon);
}

void TestStockModel::movementDates_data()
{
    QTest::addColumn<QString>("createdAt");
    QTest::addColumn<QString>("date");
    QTest::addColumn<QString>("time");
    // 06:07 UTC plus three hours gives 09:07 local time on the same day.
    QTest::newRow("utc") << "2025-03-05T06:07:00Z" << "05.03.2025" << "09:07";
    // Fractional seconds are accepted and dropped.
    QTest::newRow("fractional utc") << "2025-03-05T06:07:00.000000Z" << "05.03.2025" << "09:07";
    // 23:30 at +01:00 is 22:30 UTC, which is 01:30 local time on the next day, so the date moves
    // to 06.03.2025.
    QTest::newRow("offset") << "2025-03-05T23:30:00+01:00" << "06.03.2025" << "01:30";
    // Without a zone the time is taken as local time and is not shifted. A space may stand in
    // place of the "T".
    QTest::newRow("local, space") << "2025-03-05 06:07:00" << "05.03.2025" << "06:07";
    // A date alone is read as local midnight.
    QTest::newRow("date only") << "2025-12-31" << "31.12.2025" << "00:00";
    // Any text that does not give a date, after trimming, shows "-" for both date and time.
    QTest::newRow("empty") << "" << "-" << "-";
    QTest::newRow("blank") << "   " << "-" << "-";
    QTest::newRow("not a date") << "dün" << "-" << "-";
    // A day that does not exist in the month is refused rather than rolled over into March.
    QTest::newRow("impossible day") << "2025-02-30T10:00:00Z" << "-" << "-";
}

void TestStockModel::movementDates()
{
    QFETCH(QString, createdAt);
    QFETCH(QString, date);
    QFETCH(QString, time);
    QCOMPARE(stockMovementDateText(createdAt), date);
    QCOMPARE(stockMovementTimeText(createdAt), time);
}

LIDORA_TEST_GUILESS_MAIN(TestStockModel)
#include "tst_stock_model.moc"
