// The stock form: its rules as a table, and the screen driven with QTest against a fake back-end
// (code preview, create and edit saves, refused saves, a failed save, double saves, not found, load
// error and retry, the barcode scan's result, and leaving a form opened on its own).

#include "core/widgets/busy_button.h"
#include "core/widgets/labelled_fields.h"
#include "core/widgets/toggle_switch.h"
#include "features/stok/presentation/pages/stock_form_page.h"
#include "stock_screen_fixture.h"
#include "test_main.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QToolButton>

#include <algorithm>

using namespace lidora;
using test::ScriptedResponse;

// Runs as a Qt test object: QTest calls init before and cleanup after each private slot, and each
// slot ending in _data feeds its rows to the slot of the same name without that suffix.
class TestStockFormPage : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Applies the theme once for the whole run, through the cari screen fixture's static helper.
    void initTestCase();
    void init();
    void cleanup();

    // Table for the two static validators, checked without opening any screen.
    void rules_data();
    void rules();
    void newFormShowsNextCodeReadOnly();
    void createFlow();
    void editShowsStoredValuesAndSavesCode();
    // Table of single-field mistakes, each of which must stop the save before any request leaves.
    void refusedRulesSendNothing_data();
    void refusedRulesSendNothing();
    void failedSaveKeepsEverything();
    void secondSaveIsIgnored();
    void notFound();
    void loadErrorAndRetry();
    // Table of values the barcode scanner screen may hand back when it is popped.
    void scanResult_data();
    void scanResult();
    void cancelWithoutScreenBelowGoesToList();

private:
    // Opens a route through the fixture and waits for the form's loading widget to hide; returns
    // null when the route did not put a stock form page on screen.
    StockFormPage *openForm(const QString &location);
    // Needs a stock form page on screen, because the lookup goes through the fixture's current
    // page.
    FormField *field(const char *name) const;
    BusyButton *saveButton() const;

    // Owns the fake back-end, router and window for one test; init creates it and cleanup drops
    // it.
    std::unique_ptr<test::StockScreenFixture> m_f;
};

void TestStockFormPage::initTestCase()
{
    test::CariScreenFixture::applyTheme();
}

void TestStockFormPage::init()
{
    // A new fixture for each test, so stored records, queued responses and recorded requests never
    // carry over from an earlier test.
    m_f = std::make_unique<test::StockScreenFixture>();
}

void TestStockFormPage::cleanup()
{
    // Dropped before the next init, so the old page and server are gone when the next test opens
    // its screen.
    m_f.reset();
}

StockFormPage *TestStockFormPage::openForm(const QString &location)
{
    m_f->open(location);
    auto *page = m_f->page<StockFormPage>();
    // The wait's outcome is not checked here: each test then checks for itself which pane the page
    // ended on.
    if (page)
        test::waitUntil([&] { return page->findChild<QWidget *>(QStringLiteral("stockFormLoading"))->isHidden(); });
    return page;
}

FormField *TestStockFormPage::field(const char *name) const
{
    // Object names here are ASCII literals, so QLatin1String needs no conversion.
    return m_f->page<StockFormPage>()->findChild<FormField *>(QLatin1String(name));
}

BusyButton *TestStockFormPage::saveButton() const
{
    return m_f->page<StockFormPage>()->findChild<BusyButton *>(QStringLiteral("saveButton"));
}

void TestStockFormPage::rules_data()
{
    // An empty expected message means the validator accepts the text.
    QTest::addColumn<QString>("rule");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("message");
    const QString required = QStringLiteral("required");
    const QString number = QStringLiteral("number");
    // Blanks count as empty: the text is trimmed before the required check.
    QTest::newRow("required empty") << required << "" << "Bu alan zorunludur.";
    QTest::newRow("required blanks") << required << "   " << "Bu alan zorunludur.";
    // " k " trims to the single letter k, so the required check passes and the two-letter minimum
    // refuses it.
    QTest::newRow("required one letter") << required << " k " << "En az 2 karakter giriniz.";
    QTest::newRow("required two letters") << required << "kg" << "";
    QTest::newRow("number empty") << number << " " << "Bu alan zorunludur.";
    // A comma is accepted as the decimal separator.
    QTest::newRow("number comma") << number << "12,5" << "";
    // Zero is accepted; only values below zero are refused.
    QTest::newRow("number zero") << number << "0" << "";
    QTest::newRow("number negative") << number << "-1" << "Negatif değer girilemez.";
    QTest::newRow("number letters") << number << "on iki" << "Geçerli bir sayı giriniz.";
    // More than one comma makes the text no number at all.
    QTest::newRow("number two commas") << number << "1,2,3" << "Geçerli bir sayı giriniz.";
}

void TestStockFormPage::rules()
{
    QFETCH(QString, rule);
    QFETCH(QString, text);
    QFETCH(QString, message);
    // Any rule other than "required" is sent to the number validator.
    QCOMPARE(rule == QLatin1String("required") ? StockFormPage::requiredValidator(text) : StockFormPage::numberValidator(text),
             message);
}

void TestStockFormPage::newFormShowsNextCodeReadOnly()
{
    m_f->stocks->add(test::stockJson(1, QStringLiteral("STK-0001"), QStringLiteral("Vida")));
    // The second stored code is in lower case; the expected preview STK-0002 shows that only the
    // upper-case STK-0001 is counted towards the next number.
    m_f->stocks->add(test::stockJson(2, QStringLiteral("stk-0002"), QStringLiteral("Somun")));
    openForm(QStringLiteral("/stok/yeni"));
    QCOMPARE(field("codeField")->text(), QStringLiteral("STK-0002"));
    // The proposed code is shown in a read-only field, so it cannot be typed over.
    QVERIFY(field("codeField")->lineEdit()->isReadOnly());
    // A new form starts with unit ADET and quantity 0, which already pass their rules.
    QCOMPARE(field("unitField")->text(), QStringLiteral("ADET"));
    QCOMPARE(field("quantityField")->text(), QStringLiteral("0"));
    QCOMPARE(saveButton()->text(), QStringLiteral("Kaydet"));
}

void TestStockFormPage::createFlow()
{
    openForm(QStringLiteral("/stok/yeni"));
    // With no stored records the preview is the first code, STK-0001.
    QCOMPARE(field("codeField")->text(), QStringLiteral("STK-0001"));
    // Typed key by key into the real line edit, with surrounding spaces that the stored name below
    // no longer has.
    QTest::keyClicks(field("nameField")->lineEdit(), QStringLiteral("  Çelik Profil "));
    // The unit field starts as ADET, so it is cleared before typing; the lower-case kg is stored
    // as KG.
    field("unitField")->lineEdit()->clear();
    QTest::keyClicks(field("unitField")->lineEdit(), QStringLiteral("kg"));
    // " 12,5 " is trimmed and its comma read as a decimal point, giving 12.5.
    field("quantityField")->setText(QStringLiteral(" 12,5 "));
    // A dot is read as the decimal point as well.
    field("salePriceField")->setText(QStringLiteral("7.25"));
    field("barcodeField")->setText(QStringLiteral(" 869 "));
    field("descriptionField")->setText(QStringLiteral("Depo 2"));
    QTest::mouseClick(saveButton(), Qt::LeftButton);
    // A successful create returns to the list route and leaves a message behind.
    QVERIFY(test::waitUntil([&] { return m_f->location() == QLatin1String("/stok"); }));
    QCOMPARE(m_f->messageText(), QStringLiteral("Yeni stok kaydedildi."));
    QCOMPARE(m_f->stocks->count("POST", QStringLiteral("/api/stocks")), 1);
    // The fake back-end gave the first created record id 1.
    const auto *stored = m_f->stocks->find(1);
    QVERIFY(stored);
    QCOMPARE(stored->at("name").as_string(), "Çelik Profil");
    QCOMPARE(stored->at("unit").as_string(), "KG");
    QCOMPARE(stored->at("quantity").as_double(), 12.5);
    QCOMPARE(stored->at("sale_price").as_double(), 7.25);
    QCOMPARE(stored->at("barcode").as_string(), "869");
    // The proposed code is shown only: the request carries none.
    const auto post = std::find_if(m_f->server->requests().begin(), m_f->server->requests().end(),
                                   [](const auto &r) { return r.method == "POST"; });
    QVERIFY(!post->body.contains("stock_code"));
}

void TestStockFormPage::editShowsStoredValuesAndSavesCode()
{
    // Stored as inactive with quantity 10; the purchase and sale prices checked below come from
    // stockJson's other defaults.
    auto &record = m_f->stocks->add(test::stockJson(7, QStringLiteral("STK-0007"), QStringLiteral("Pul"), 10, false));
    // add returns the stored JSON by reference, so the barcode is set on the record the back-end
    // will serve.
    record["barcode"] = "555";
    openForm(QStringLiteral("/stok/7/duzenle"));
    // The stored 10 is shown with one decimal, as 10.0.
    QCOMPARE(field("quantityField")->text(), QStringLiteral("10.0"));
    QCOMPARE(field("purchasePriceField")->text(), QStringLiteral("10.0"));
    QCOMPARE(field("salePriceField")->text(), QStringLiteral("12.5"));
    QCOMPARE(field("barcodeField")->text(), QStringLiteral("555"));
    // The active switch mirrors the stored is_active false.
    QVERIFY(!m_f->page<StockFormPage>()->findChild<SwitchTile *>(QStringLiteral("activeSwitch"))->isChecked());
    // An edit form's save button reads Güncelle instead of Kaydet.
    QCOMPARE(saveButton()->text(), QStringLiteral("Güncelle"));
    // Only the name changes, so the update body below must carry every other stored value
    // unchanged.
    field("nameField")->setText(QStringLiteral("Pul M8"));
    QTest::mouseClick(saveButton(), Qt::LeftButton);
    QVERIFY(test::waitUntil([&] { return m_f->location() == QLatin1String("/stok"); }));
    QCOMPARE(m_f->messageText(), QStringLiteral("Stok güncellendi."));
    // The list may or may not have asked for itself again yet: find the write.
    const auto requests = m_f->server->requests();
    // The first request that is not a GET is taken as the update.
    const auto update = *std::find_if(requests.begin(), requests.end(), [](const auto &request) { return request.method != "GET"; });
    QCOMPARE(update.path, QStringLiteral("/api/stocks/7"));
    // Unlike a create, an update body begins with the stored code, followed by the edited name.
    QVERIFY(update.body.startsWith(R"({"stock_code":"STK-0007","name":"Pul M8",)"));
    // The inactive flag is sent back as it was loaded.
    QVERIFY(update.body.endsWith(R"("is_active":false})"));
}

void TestStockFormPage::refusedRulesSendNothing_data()
{
    QTest::addColumn<QByteArray>("fieldName");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("message");
    // Each row makes one field invalid while every other field stays valid.
    QTest::newRow("unit of one letter") << QByteArray("unitField") << "k" << "En az 2 karakter giriniz.";
    QTest::newRow("negative quantity") << QByteArray("quantityField") << "-1" << "Negatif değer girilemez.";
    QTest::newRow("letters in price") << QByteArray("purchasePriceField") << "abc" << "Geçerli bir sayı giriniz.";
    QTest::newRow("empty price") << QByteArray("salePriceField") << "" << "Bu alan zorunludur.";
    QTest::newRow("empty name") << QByteArray("nameField") << "" << "Bu alan zorunludur.";
}

void TestStockFormPage::refusedRulesSendNothing()
{
    QFETCH(QByteArray, fieldName);
    QFETCH(QString, text);
    QFETCH(QString, message);
    openForm(QStringLiteral("/stok/yeni"));
    // The name is made valid so only the row's field fails; the empty-name row then overwrites it.
    field("nameField")->setText(QStringLiteral("Vida"));
    field(fieldName.constData())->setText(text);
    // Forgets the requests made while the form loaded, so the count below holds only what the save
    // click sends.
    m_f->server->clearRequests();
    QTest::mouseClick(saveButton(), Qt::LeftButton);
    // A short wait gives an unwanted request time to reach the fake server before the count is
    // read.
    QTest::qWait(50);
    // The refusal message shows on the field that broke the rule.
    QCOMPARE(field(fieldName.constData())->error(), message);
    QCOMPARE(m_f->server->requestCount(), 0);
    QCOMPARE(m_f->location(), QStringLiteral("/stok/yeni"));
}

void TestStockFormPage::failedSaveKeepsEverything()
{
    openForm(QStringLiteral("/stok/yeni"));
    field("nameField")->setText(QStringLiteral("Vida"));
    field("quantityField")->setText(QStringLiteral("3"));
    // Only this save gets the 422 answer; the message shown is the field error from errors, not
    // the top-level message.
    m_f->server->enqueue(ScriptedResponse::json(422, R"({"message":"x","errors":{"name":["Ürün adı zaten var."]}})"));
    QTest::mouseClick(saveButton(), Qt::LeftButton);
    // The save is asynchronous, so the test waits for the message instead of reading it at once.
    QVERIFY(test::waitUntil([&] { return !m_f->messageText().isEmpty(); }));
    QCOMPARE(m_f->messageText(), QStringLiteral("Ürün adı zaten var."));
    QCOMPARE(m_f->location(), QStringLiteral("/stok/yeni"));
    // After a refused save the typed values stay in place and the form can be saved again.
    QCOMPARE(field("nameField")->text(), QStringLiteral("Vida"));
    QCOMPARE(field("quantityField")->text(), QStringLiteral("3"));
    QVERIFY(saveButton()->isEnabled());
    QVERIFY(!m_f->page<StockFormPage>()->isSaving());
}

void TestStockFormPage::secondSaveIsIgnored()
{
    openForm(QStringLiteral("/stok/yeni"));
    field("nameField")->setText(QStringLiteral("Vida"));
    QTest::mouseClick(saveButton(), Qt::LeftButton);
    // The form is saving as soon as the click returns, before the server has answered.
    QVERIFY(m_f->page<StockFormPage>()->isSaving());
    QCOMPARE(saveButton()->text(), QStringLiteral("Kaydediliyor..."));
    // Return in a field would save again, but a save already running makes it do nothing.
    QTest::keyClick(field("quantityField")->lineEdit(), Qt::Key_Return);
    QVERIFY(test::waitUntil([&] { return m_f->location() == QLatin1String("/stok"); }));
    // The fake back-end received one create only.
    QCOMPARE(m_f->stocks->count("POST", QStringLiteral("/api/stocks")), 1);
}

void TestStockFormPage::notFound()
{
    // Id 99 is not stored, so the edit form cannot load its record.
    openForm(QStringLiteral("/stok/99/duzenle"));
    auto *text = m_f->page<StockFormPage>()->findChild<QLabel *>(QStringLiteral("notFoundText"));
    QVERIFY(text && text->isVisible());
    QCOMPARE(text->text(), QStringLiteral("Kayıt bulunamadı."));
}

void TestStockFormPage::loadErrorAndRetry()
{
    // Only the first request gets the 500; its message is shown as it was sent.
    m_f->server->enqueue(ScriptedResponse::json(500, R"({"message":"Sunucu meşgul."})"));
    openForm(QStringLiteral("/stok/yeni"));
    auto *error = m_f->page<StockFormPage>()->findChild<QLabel *>(QStringLiteral("loadErrorText"));
    QVERIFY(error->isVisible());
    QCOMPARE(error->text(), QStringLiteral("Sunucu meşgul."));
    // Retry loads again, and the fake back-end now answers normally.
    QTest::mouseClick(m_f->page<StockFormPage>()->findChild<QPushButton *>(QStringLiteral("retryButton")), Qt::LeftButton);
    QVERIFY(test::waitUntil([&] { return field("codeField")->isVisible(); }));
    // The back-end is empty, so the preview after the retry is STK-0001.
    QCOMPARE(field("codeField")->text(), QStringLiteral("STK-0001"));
}

void TestStockFormPage::scanResult_data()
{
    // The value popped by the scanner screen, the barcode expected afterwards and the expected
    // message, where empty means none.
    QTest::addColumn<QVariant>("result");
    QTest::addColumn<QString>("barcode");
    QTest::addColumn<QString>("message");
    // A scanned code is trimmed before it is stored and reported.
    QTest::newRow("code") << QVariant(QStringLiteral(" 8690001 ")) << "8690001" << "Barkod okundu: 8690001";
    // A blank or missing result leaves the earlier barcode and shows no message.
    QTest::newRow("blank") << QVariant(QStringLiteral("   ")) << "111" << "";
    QTest::newRow("nothing") << QVariant() << "111" << "";
}

void TestStockFormPage::scanResult()
{
    QFETCH(QVariant, result);
    QFETCH(QString, barcode);
    QFETCH(QString, message);
    openForm(QStringLiteral("/stok/yeni"));
    // An earlier barcode is set so that keeping or replacing it is visible.
    field("barcodeField")->setText(QStringLiteral("111"));
    auto *scan = m_f->page<StockFormPage>()->findChild<QToolButton *>(QStringLiteral("scanButton"));
    QCOMPARE(scan->toolTip(), QStringLiteral("Barkod Oku"));
    QTest::mouseClick(scan, Qt::LeftButton);
    // The scan button pushes the scanner route over the form.
    QVERIFY(test::waitUntil([&] { return m_f->location() == QLatin1String("/stok/barkod-oku"); }));
    // Pops the scanner with the row's value, as the scanner screen would hand it back.
    AppRouter::router().pop(result);
    QVERIFY(test::waitUntil([&] { return m_f->location() == QLatin1String("/stok/yeni"); }));
    // A short wait lets the form handle the returned value after the route is back.
    QTest::qWait(20);
    QCOMPARE(field("barcodeField")->text(), barcode);
    QCOMPARE(m_f->messageText(), message);
}

void TestStockFormPage::cancelWithoutScreenBelowGoesToList()
{
    openForm(QStringLiteral("/stok/yeni"));
    // The form was opened on its own, with nothing below it, so cancel goes to the list route
    // instead of popping.
    QTest::mouseClick(m_f->page<StockFormPage>()->findChild<QPushButton *>(QStringLiteral("cancelButton")), Qt::LeftButton);
    QVERIFY(test::waitUntil([&] { return m_f->location() == QLatin1String("/stok"); }));
}

LIDORA_TEST_MAIN(TestStockFormPage)
#include "tst_stock_form_page.moc"
