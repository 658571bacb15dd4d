// The work order form in both modes against a scripted server: the texts of the choices, the quantity
// rule, the fields sent in order, the note and description rules, refusals that keep what was typed,
// the stock reload after a new order, and the route defaults of a new route step.
#include "app/router/app_router.h"
#include "core/router/router.h"
#include "core/utils/json.h"
#include "core/widgets/busy_button.h"
#include "core/widgets/message_bar.h"
#include "core/widgets/text_field.h"
#include "fake_http_server.h"
#include "features/cari/data/models/cari_model.h"
#include "features/malzeme/presentation/pages/work_order_form_page.h"
#include "features/malzeme/presentation/widgets/form_fields.h"
#include "features/stok/data/models/stock_model.h"
#include "test_helpers.h"
#include "test_main.h"

#include <QAccessible>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QStackedWidget>
#include <QVBoxLayout>

using namespace lidora;
using test::choose;
using test::FakeHttpServer;
using test::RecordedRequest;
using test::ScriptedResponse;

namespace {

// Served for GET /api/stocks in every test. The third stock has is_active false, so only the first
// two appear as stock choices. The two active stocks use different units (KG and AD), which lets
// tests watch the quantity label follow the chosen stock.
const QByteArray kStocks = R"({"data":[
 {"id":1,"stock_code":"STK-0001","name":"Sac Levha","unit":"KG","quantity":250,"is_active":true},
 {"id":2,"stock_code":"STK-0002","name":"Profil","unit":"AD","quantity":12.5,"is_active":true},
 {"id":3,"stock_code":"STK-0003","name":"Eski Malzeme","unit":"AD","quantity":1,"is_active":false}]})";

// Served for GET /api/caris. Account 11 has an empty company_name, so its label falls back to
// authorized_name as "C-0011 - Ali Usta". Account 12 is inactive: it is left out of the choices,
// but it is still named when a route step uses it as its origin.
const QByteArray kCaris = R"({"data":[
 {"id":10,"cari_code":"C-0010","company_name":"Demir Kaynak","cari_type":"fason","is_active":true},
 {"id":11,"cari_code":"C-0011","company_name":"","authorized_name":"Ali Usta","cari_type":"fason","is_active":true},
 {"id":12,"cari_code":"C-0012","company_name":"Kapanan Atölye","cari_type":"fason","is_active":false}]})";

// Builds the body of GET /api/work-orders/5 with one step spliced into the steps array. The order
// is always stock 1 with unit KG, so the route tests expect "KG" after every amount. lastStep must
// be a whole JSON object, because it is concatenated as raw bytes.
QByteArray routeOrder(const char *lastStep)
{
    return QByteArray(R"({"data":{"id":5,"code":"IE-0005","stock_id":1,"stock":{"name":"Sac Levha"},"unit":"KG","status":"active",
        "initial_quantity":10,"steps":[)") + lastStep + "]}}";
}

// Keeps the multipart parts that have no file name, as name/value pairs in the order they were
// sent. Tests can then compare the field order exactly, while a photo part is left out.
QList<std::pair<QString, QString>> textFields(const RecordedRequest &request)
{
    QList<std::pair<QString, QString>> fields;
    for (const RecordedRequest::Part &part : request.multipartParts()) {
        if (part.fileName.isEmpty())
            fields.append({part.name, QString::fromUtf8(part.body)});
    }
    return fields;
}

} // namespace

// Qt Test runs init before each slot and cleanup after it, so every test gets its own server,
// config, scope and window. The _data slots feed rows to the slot of the same name.
class TestWorkOrderForm : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void stockLabel_data();
    void stockLabel();
    void cariLabel_data();
    void cariLabel();
    void quantityRule_data();
    void quantityRule();

    void newOrderOffersActiveChoicesOnly();
    void newOrderSendsFieldsInOrderAndReloadsStock();
    void newOrderRefusalsKeepWhatWasTyped();
    void failedCreationKeepsTheForm();
    void photoThatCannotBeShownCanBeRemoved();
    void secondPressSendsNothing();
    void failedListLoadShowsItsText();
    void newRouteTakesLastStep();
    void newRouteNoteRules_data();
    void newRouteNoteRules();
    void newRouteWithoutReceivedQuantityIsRefused_data();
    void newRouteWithoutReceivedQuantityIsRefused();

private:
    // Mounts the shared router in a new window and goes to location; see the definition below.
    WorkOrderFormPage *open(const QString &location);
    QList<RecordedRequest> requestsTo(const QByteArray &method, const QString &path) const;

    // Answers the scripted routes and records every request, which requestsTo filters.
    std::unique_ptr<FakeHttpServer> m_server;
    std::unique_ptr<test::ScopedConfig> m_config;
    std::unique_ptr<test::TestScope> m_scope;
    // Hosts the router's view. It is recreated by every open() and deleted in cleanup.
    std::unique_ptr<QWidget> m_window;
};

// Starts a fresh fake server for each test and scripts the three list loads the form makes. A test
// adds or overrides routes with further on() calls before open(). ScopedConfig takes the server's
// base URL, so it is built only after listen() succeeds.
void TestWorkOrderForm::init()
{
    m_server = std::make_unique<FakeHttpServer>();
    QVERIFY(m_server->listen());
    m_server->on("GET", QStringLiteral("/api/stocks"), ScriptedResponse::json(200, kStocks));
    m_server->on("GET", QStringLiteral("/api/caris"), ScriptedResponse::json(200, kCaris));
    m_server->on("GET", QStringLiteral("/api/work-orders"), ScriptedResponse::json(200, "[]"));
    m_config = std::make_unique<test::ScopedConfig>(m_server->baseUrl());
    m_scope = std::make_unique<test::TestScope>();
    test::setTestSession();
}

// Hides the message bar while its window still exists, then frees everything in the reverse order
// of init. The window goes before the scope, config and server.
void TestWorkOrderForm::cleanup()
{
    MessageBar::hide(m_window.get());
    m_window.reset();
    m_scope.reset();
    m_config.reset();
    m_server.reset();
}

// Returns the router's current page cast to WorkOrderFormPage, or null when the location led to
// another page type. The result of the wait is ignored, so a page that stays in "loading" past the
// limit is still returned and the caller's checks fail instead.
WorkOrderFormPage *TestWorkOrderForm::open(const QString &location)
{
    Router &router = AppRouter::router();
    m_window = std::make_unique<QWidget>();
    auto *layout = new QVBoxLayout(m_window.get());
    layout->setContentsMargins(0, 0, 0, 0);
    // addWidget makes the new window the parent of the router's shared view, so the page shows
    // inside this window.
    layout->addWidget(router.view());
    m_window->resize(900, 900);
    m_window->show();
    router.go(location);
    auto *page = qobject_cast<WorkOrderFormPage *>(router.currentPage());
    if (page)
        test::waitUntil([page] { return page->bodyState() != QLatin1String("loading"); });
    return page;
}

// Matches recorded requests by exact method and path. Taking the count before and after an action
// tells how many calls that action made.
QList<RecordedRequest> TestWorkOrderForm::requestsTo(const QByteArray &method, const QString &path) const
{
    QList<RecordedRequest> found;
    for (const RecordedRequest &request : m_server->requests()) {
        if (request.method == method && request.path == path)
            found.append(request);
    }
    return found;
}

// Labels follow "code - name (quantity unit)", with the quantity printed to one decimal: 250 gives
// "250.0" and 12.5 stays "12.5". An empty code keeps the leading " - ". Only when both code and
// name are empty does the label become "Stok #" plus the id.
void TestWorkOrderForm::stockLabel_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("name");
    QTest::addColumn<double>("quantity");
    QTest::addColumn<QString>("text");
    QTest::newRow("code and name") << "STK-0001" << "Sac Levha" << 250.0 << "STK-0001 - Sac Levha (250.0 KG)";
    // The unit is KG in every row because stockLabel sets it, whatever the real stock uses.
    QTest::newRow("fraction") << "STK-0002" << "Profil" << 12.5 << "STK-0002 - Profil (12.5 KG)";
    QTest::newRow("empty code") << "" << "Profil" << 3.0 << " - Profil (3.0 KG)";
    QTest::newRow("neither") << "" << "" << 3.0 << "Stok #7";
}

// Calls the static label function on a hand-built model, without the server or a page.
void TestWorkOrderForm::stockLabel()
{
    QFETCH(QString, code);
    QFETCH(QString, name);
    QFETCH(double, quantity);
    QFETCH(QString, text);
    StockModel stock;
    stock.id = 7;
    stock.stockCode = code;
    stock.name = name;
    stock.quantity = quantity;
    stock.unit = QStringLiteral("KG");
    QCOMPARE(WorkOrderFormPage::stockLabel(stock), text);
}

// A company name wins over the authorized name, and " - " joins code and name only when both
// exist. With neither, the label is "Cari #" plus the id, 9 here.
void TestWorkOrderForm::cariLabel_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("company");
    QTest::addColumn<QString>("authorized");
    QTest::addColumn<QString>("text");
    QTest::newRow("code and company") << "C-0001" << "Demir Kaynak" << "Ali" << "C-0001 - Demir Kaynak";
    QTest::newRow("authorized when no company") << "C-0001" << "" << "Ali Usta" << "C-0001 - Ali Usta";
    QTest::newRow("name only") << "" << "Demir Kaynak" << "" << "Demir Kaynak";
    QTest::newRow("code only") << "C-0001" << "" << "" << "C-0001";
    QTest::newRow("neither") << "" << "" << "" << "Cari #9";
}

void TestWorkOrderForm::cariLabel()
{
    QFETCH(QString, code);
    QFETCH(QString, company);
    QFETCH(QString, authorized);
    QFETCH(QString, text);
    CariModel cari;
    cari.id = 9;
    cari.cariCode = code;
    cari.companyName = company;
    cari.authorizedName = authorized;
    QCOMPARE(WorkOrderFormPage::cariLabel(cari), text);
    // cariNameById gives the full label for a matching id, "Cari #" plus the id for an unknown
    // one, and "-" when no id is given.
    QCOMPARE(WorkOrderFormPage::cariNameById({cari}, qint64(9)), text);
    QCOMPARE(WorkOrderFormPage::cariNameById({cari}, qint64(8)), QStringLiteral("Cari #8"));
    QCOMPARE(WorkOrderFormPage::cariNameById({cari}, std::nullopt), QStringLiteral("-"));
}

// A comma counts as a decimal point, and spaces around the number are ignored. Zero, negatives,
// empty text and words are refused.
void TestWorkOrderForm::quantityRule_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");
    QTest::newRow("decimal comma") << "12,5" << true;
    QTest::newRow("padded") << "  7 " << true;
    QTest::newRow("zero") << "0" << false;
    QTest::newRow("negative") << "-3" << false;
    QTest::newRow("empty") << "" << false;
    QTest::newRow("word") << "abc" << false;
}

void TestWorkOrderForm::quantityRule()
{
    QFETCH(QString, text);
    QFETCH(bool, valid);
    // A valid row expects an empty error string; every invalid row expects the same message.
    QCOMPARE(WorkOrderFormPage::quantityError(text), valid ? QString() : QStringLiteral("Geçerli miktar giriniz"));
}

// A picked file that is not a picture shows the broken-picture box, which can take the photo off
// again like the preview's remove button.
void TestWorkOrderForm::photoThatCannotBeShownCanBeRemoved()
{
    WorkOrderFormPage *page = open(QStringLiteral("/malzeme/yeni"));
    QVERIFY(page);
    QTemporaryDir dir;
    // The file has a picture's extension but plain text content, so the extension alone does not
    // make it show as a photo.
    const QString file = dir.filePath(QStringLiteral("fason_photo_1.jpg"));
    QFile broken(file);
    QVERIFY(broken.open(QIODevice::WriteOnly));
    broken.write("not a picture");
    broken.close();
    page->setPhoto(file);
    QWidget *box = nullptr;
    // The error box is polled for because it is looked up by object name and may appear only after
    // the photo is set.
    QVERIFY(test::waitUntil([&] {
        box = page->findChild<QWidget *>(QStringLiteral("photoErrorBox"));
        return box && box->isVisible();
    }));
    auto *remove = box->findChild<QToolButton *>(QStringLiteral("removeBrokenPhoto"));
    QVERIFY(remove && remove->isVisible());
    QCOMPARE(remove->toolTip(), QStringLiteral("Fotoğrafı kaldır"));
    // The accessible name must equal the tooltip, so the icon-only button is announced by the same
    // words.
    QCOMPARE(QAccessible::queryAccessibleInterface(remove)->text(QAccessible::Name), QStringLiteral("Fotoğrafı kaldır"));
    QTest::mouseClick(remove, Qt::LeftButton);
    // After removal the page holds no photo path and the error box is hidden again.
    QVERIFY(!page->photoPath());
    QVERIFY(!box->isVisible());
}

// In new-order mode, inactive stock 3 and account 12 are not offered. Only the origin list starts
// with a "Seçilmedi" entry, which keeps the origin optional while the destination must be chosen.
void TestWorkOrderForm::newOrderOffersActiveChoicesOnly()
{
    WorkOrderFormPage *page = open(QStringLiteral("/malzeme/yeni"));
    QVERIFY(page);
    QCOMPARE(page->bodyState(), QStringLiteral("form"));
    QCOMPARE(page->stockField()->entryTexts(),
             (QStringList{"STK-0001 - Sac Levha (250.0 KG)", "STK-0002 - Profil (12.5 AD)"}));
    QCOMPARE(page->destinationField()->entryTexts(), (QStringList{"C-0010 - Demir Kaynak", "C-0011 - Ali Usta"}));
    QCOMPARE(page->originField()->entryTexts(), (QStringList{"Seçilmedi", "C-0010 - Demir Kaynak", "C-0011 - Ali Usta"}));
    // Before any stock is chosen the label shows AD. Choosing the KG stock switches both the label
    // and the edit's accessible name to KG.
    QCOMPARE(page->quantityField()->label(), QStringLiteral("Çıkış Miktarı (AD)"));
    choose(page->stockField(), QStringLiteral("STK-0001 - Sac Levha (250.0 KG)"));
    QCOMPARE(page->quantityField()->label(), QStringLiteral("Çıkış Miktarı (KG)"));
    QCOMPARE(page->quantityField()->edit()->accessibleName(), QStringLiteral("Çıkış Miktarı (KG)"));
}

// A full new-order save sends trimmed text fields in a fixed order. It leaves the form for
// /malzeme and reloads the stock list exactly once.
void TestWorkOrderForm::newOrderSendsFieldsInOrderAndReloadsStock()
{
    m_server->on("POST", QStringLiteral("/api/work-orders"), ScriptedResponse::json(201, R"({"data":{"id":40,"code":"IE-0040"}})"));
    WorkOrderFormPage *page = open(QStringLiteral("/malzeme/yeni"));
    QVERIFY(page);
    choose(page->stockField(), QStringLiteral("STK-0001 - Sac Levha (250.0 KG)"));
    QTest::keyClicks(page->quantityField()->edit(), QStringLiteral("12,5"));
    choose(page->destinationField(), QStringLiteral("C-0011 - Ali Usta"));
    QTest::keyClicks(page->carrierField()->edit(), QStringLiteral("  Mehmet Usta "));
    page->noteField()->edit()->setPlainText(QStringLiteral(" Teslimde kontrol "));
    // The stock loads are counted just before saving, so the reload after success shows up as
    // exactly one more request.
    const int stockLoads = requestsTo("GET", "/api/stocks").size();
    QTest::keyClick(page->carrierField()->edit(), Qt::Key_Return); // Enter saves like the button

    // On success the router moves to /malzeme. The success message is looked up on the page shown
    // there, not on the form.
    QVERIFY(test::waitUntil([] { return AppRouter::router().currentLocation() == QLatin1String("/malzeme"); }));
    const QList<RecordedRequest> posts = requestsTo("POST", "/api/work-orders");
    QCOMPARE(posts.size(), 1);
    // "12,5" is sent as "12.5" and the carrier and note are trimmed. The empty description is
    // still sent, and from_cari_id is absent because no origin was chosen.
    QCOMPARE(textFields(posts.first()), (QList<std::pair<QString, QString>>{{"stock_id", "1"},
                                                                            {"to_cari_id", "11"},
                                                                            {"initial_quantity", "12.5"},
                                                                            {"unit", "KG"},
                                                                            {"carrier_name", "Mehmet Usta"},
                                                                            {"description", ""},
                                                                            {"note", "Teslimde kontrol"}}));
    QCOMPARE(requestsTo("GET", "/api/stocks").size(), stockLoads + 1); // the stock list shows the new quantities
    QWidget *current = AppRouter::router().currentPage();
    QVERIFY(MessageBar::current(current));
    QCOMPARE(MessageBar::current(current)->text(), QStringLiteral("İş emri oluşturuldu."));
}

// One press validates all three required fields at once. The typed quantity "0", the carrier and
// the description stay in place, and no POST is made.
void TestWorkOrderForm::newOrderRefusalsKeepWhatWasTyped()
{
    WorkOrderFormPage *page = open(QStringLiteral("/malzeme/yeni"));
    QVERIFY(page);
    QTest::keyClicks(page->quantityField()->edit(), QStringLiteral("0"));
    QTest::keyClicks(page->carrierField()->edit(), QStringLiteral("Ali"));
    page->descriptionField()->edit()->setPlainText(QStringLiteral("Kaynak"));
    QTest::mouseClick(page->saveButton(), Qt::LeftButton);
    QCOMPARE(page->stockField()->error(), QStringLiteral("Stok seçiniz"));
    QCOMPARE(page->quantityField()->error(), QStringLiteral("Geçerli miktar giriniz"));
    QCOMPARE(page->destinationField()->error(), QStringLiteral("Gideceği cariyi seçiniz"));
    // Nothing is lost, nothing is sent.
    QCOMPARE(page->quantityField()->text(), QStringLiteral("0"));
    QCOMPARE(page->carrierField()->text(), QStringLiteral("Ali"));
    QCOMPARE(page->descriptionField()->text(), QStringLiteral("Kaynak"));
    QVERIFY(requestsTo("POST", "/api/work-orders").isEmpty());

    // Fixed fields lose their messages on the next save.
    choose(page->stockField(), QStringLiteral("STK-0002 - Profil (12.5 AD)"));
    QTest::mouseClick(page->saveButton(), Qt::LeftButton);
    // The stock error clears once a stock is chosen, while the destination is still flagged, so
    // the form is still not sent.
    QCOMPARE(page->stockField()->error(), QString());
    QCOMPARE(page->destinationField()->error(), QStringLiteral("Gideceği cariyi seçiniz"));
    QVERIFY(requestsTo("POST", "/api/work-orders").isEmpty());
}

// A 422 reply with a message keeps the user on /malzeme/yeni with every value still filled. The
// save button is enabled again, and the message bar shows the server's message after the fixed
// prefix.
void TestWorkOrderForm::failedCreationKeepsTheForm()
{
    m_server->on("POST", QStringLiteral("/api/work-orders"),
                 ScriptedResponse::json(422, R"({"message":"Stok miktarı yetersiz."})"));
    WorkOrderFormPage *page = open(QStringLiteral("/malzeme/yeni"));
    QVERIFY(page);
    choose(page->stockField(), QStringLiteral("STK-0002 - Profil (12.5 AD)"));
    QTest::keyClicks(page->quantityField()->edit(), QStringLiteral("100"));
    choose(page->destinationField(), QStringLiteral("C-0010 - Demir Kaynak"));
    choose(page->originField(), QStringLiteral("C-0011 - Ali Usta"));
    QTest::mouseClick(page->saveButton(), Qt::LeftButton);
    // The reply arrives asynchronously, so the test waits for the button to leave its busy state
    // before checking the message.
    QVERIFY(test::waitUntil([&] { return !page->saveButton()->isBusy(); }));
    QCOMPARE(MessageBar::current(page)->text(), QStringLiteral("İş emri oluşturulamadı: Exception: Stok miktarı yetersiz."));
    QCOMPARE(AppRouter::router().currentLocation(), QStringLiteral("/malzeme/yeni"));
    QVERIFY(page->saveButton()->isEnabled());
    QCOMPARE(page->quantityField()->text(), QStringLiteral("100"));
    // The destination keeps the account id 10 as its value, not only its text.
    QCOMPARE(page->destinationField()->currentValue().toLongLong(), 10);
    const auto fields = textFields(requestsTo("POST", "/api/work-orders").first());
    // When an origin is chosen, from_cari_id is appended after all the other fields.
    QCOMPARE(fields.last(), (std::pair<QString, QString>{"from_cari_id", "11"})); // the origin comes last
    // Typed "100" is sent as "100.0", while "12,5" above became "12.5", so the amount always
    // carries at least one decimal. The unit comes from the chosen stock, AD here.
    QCOMPARE(fields.at(2), (std::pair<QString, QString>{"initial_quantity", "100.0"}));
    QCOMPARE(fields.at(3), (std::pair<QString, QString>{"unit", "AD"}));
}

// The first save() call makes the button busy at once, with the text "Kaydediliyor...". The second
// call, made while it is busy, sends nothing, so the server records only one POST.
void TestWorkOrderForm::secondPressSendsNothing()
{
    m_server->on("POST", QStringLiteral("/api/work-orders"), ScriptedResponse::json(201, R"({"data":{"id":41}})"));
    WorkOrderFormPage *page = open(QStringLiteral("/malzeme/yeni"));
    QVERIFY(page);
    choose(page->stockField(), QStringLiteral("STK-0002 - Profil (12.5 AD)"));
    // setText fills the field without keystrokes; the value is valid for saving either way.
    page->quantityField()->setText(QStringLiteral("2"));
    choose(page->destinationField(), QStringLiteral("C-0010 - Demir Kaynak"));
    page->save();
    QVERIFY(page->saveButton()->isBusy());
    QCOMPARE(page->saveButton()->text(), QStringLiteral("Kaydediliyor..."));
    page->save();
    QVERIFY(test::waitUntil([] { return AppRouter::router().currentLocation() == QLatin1String("/malzeme"); }));
    QCOMPARE(requestsTo("POST", "/api/work-orders").size(), 1);
}

// A 500 reply for the account list puts the whole page body into the error state instead of the
// form.
void TestWorkOrderForm::failedListLoadShowsItsText()
{
    m_server->on("GET", QStringLiteral("/api/caris"), ScriptedResponse::json(500, R"({"message":"Cari servisi kapalı."})"));
    WorkOrderFormPage *page = open(QStringLiteral("/malzeme/yeni"));
    QVERIFY(page);
    // This wait passes a larger limit than the other waits, giving the failing load more time to
    // reach the error state.
    QVERIFY(test::waitUntil([page] { return page->bodyState() == QLatin1String("error"); }, 10000));
    // The error text is the fixed prefix, then "Exception: ", then the server's message.
    QCOMPARE(page->errorText(), QStringLiteral("Cariler alınamadı: Exception: Cari servisi kapalı."));
}

// Route mode for order 5 has no stock or quantity field. The amount to send is the last step's
// received_quantity, 8 shown as "8.0 KG" with the order's unit. The origin is that step's
// to_cari_id 12, named even though that account is inactive.
void TestWorkOrderForm::newRouteTakesLastStep()
{
    m_server->on("GET", QStringLiteral("/api/work-orders/5"),
                 ScriptedResponse::json(200, routeOrder(R"({"id":1,"step_no":1,"to_cari_id":12,"sent_quantity":10,
                     "received_quantity":8,"status":"received","photo_path":"steps/1.jpg"})")));
    m_server->on("POST", QStringLiteral("/api/work-orders/5/steps"), ScriptedResponse::json(201, "{}"));
    WorkOrderFormPage *page = open(QStringLiteral("/malzeme/5/rota-yeni"));
    QVERIFY(page);
    QCOMPARE(page->bodyState(), QStringLiteral("form"));
    QVERIFY(!page->stockField());
    QVERIFY(!page->quantityField());
    QCOMPARE(page->sourceLine(QStringLiteral("İş Emri")), QStringLiteral("IE-0005"));
    QCOMPARE(page->sourceLine(QStringLiteral("Ürün")), QStringLiteral("Sac Levha"));
    // A passive account is not offered, but still named as the origin.
    QCOMPARE(page->sourceLine(QStringLiteral("Nereden")), QStringLiteral("C-0012 - Kapanan Atölye"));
    QCOMPARE(page->sourceLine(QStringLiteral("Gönderilecek")), QStringLiteral("8.0 KG"));
    // The last step has a photo_path, so the source block includes a photo widget.
    QVERIFY(page->findChild<QWidget *>(QStringLiteral("sourcePhoto")));
    QCOMPARE(page->destinationField()->label(), QStringLiteral("Nereye Gidecek?"));
    QCOMPARE(page->saveButton()->text(), QStringLiteral("Rotayı Ekle"));

    choose(page->destinationField(), QStringLiteral("C-0010 - Demir Kaynak"));
    page->carrierField()->setText(QStringLiteral(" Veli "));
    QTest::mouseClick(page->saveButton(), Qt::LeftButton);
    QVERIFY(test::waitUntil([] { return AppRouter::router().currentLocation() == QLatin1String("/malzeme/5"); }));
    // A route step sends to_cari_id, sent_quantity, carrier_name, note and from_cari_id in that
    // order. The carrier is trimmed and the amount is taken from the last step, not typed.
    QCOMPARE(textFields(requestsTo("POST", "/api/work-orders/5/steps").first()),
             (QList<std::pair<QString, QString>>{
                 {"to_cari_id", "10"}, {"sent_quantity", "8.0"}, {"carrier_name", "Veli"}, {"note", ""}, {"from_cari_id", "12"}}));
    // After saving, the history holds the order list and then the order's detail page, so the
    // route form itself is no longer on the stack.
    QCOMPARE(AppRouter::router().stackLocations(), (QStringList{"/malzeme", "/malzeme/5"}));
    QCOMPARE(MessageBar::current(AppRouter::router().currentPage())->text(), QStringLiteral("Yeni rota eklendi."));
}

// The trimmed note is sent when it is not blank; otherwise the trimmed description is sent as the
// note, and it is empty when both are empty. The description has no field of its own.
void TestWorkOrderForm::newRouteNoteRules_data()
{
    QTest::addColumn<QString>("description");
    QTest::addColumn<QString>("note");
    QTest::addColumn<QString>("sent");
    QTest::newRow("description when no note") << "  Boyaya " << "" << "Boyaya";
    QTest::newRow("note wins") << "Boyaya" << " Dikkat " << "Dikkat";
    QTest::newRow("blank note") << "Boyaya" << "   " << "Boyaya";
    QTest::newRow("neither") << "" << "" << "";
}

void TestWorkOrderForm::newRouteNoteRules()
{
    QFETCH(QString, description);
    QFETCH(QString, note);
    QFETCH(QString, sent);
    // The last step has received_quantity 9.5 and no status, and that amount is sent as "9.5".
    m_server->on("GET", QStringLiteral("/api/work-orders/5"),
                 ScriptedResponse::json(200, routeOrder(R"({"id":1,"step_no":1,"to_cari_id":10,"sent_quantity":10,"received_quantity":9.5})")));
    m_server->on("POST", QStringLiteral("/api/work-orders/5/steps"), ScriptedResponse::json(201, "{}"));
    WorkOrderFormPage *page = open(QStringLiteral("/malzeme/5/rota-yeni"));
    QVERIFY(page);
    choose(page->destinationField(), QStringLiteral("C-0011 - Ali Usta"));
    page->descriptionField()->setText(description);
    page->noteField()->setText(note);
    page->save();
    QVERIFY(test::waitUntil([] { return AppRouter::router().currentLocation() == QLatin1String("/malzeme/5"); }));
    const auto fields = textFields(requestsTo("POST", "/api/work-orders/5/steps").first());
    QCOMPARE(fields.at(1), (std::pair<QString, QString>{"sent_quantity", "9.5"}));
    QCOMPARE(fields.at(3), (std::pair<QString, QString>{"note", sent}));
    // Exactly five fields are sent, confirming that no separate description field exists.
    QCOMPARE(fields.size(), 5);
}

// Both rows give a last step with no usable received amount: one with received_quantity 0 and all
// of it as waste, and one marked received with no received_quantity at all.
void TestWorkOrderForm::newRouteWithoutReceivedQuantityIsRefused_data()
{
    QTest::addColumn<QByteArray>("lastStep");
    QTest::newRow("all waste") << QByteArray(R"({"id":1,"step_no":1,"to_cari_id":10,"sent_quantity":10,"received_quantity":0,"waste_quantity":10})");
    QTest::newRow("received by status only") << QByteArray(R"({"id":1,"step_no":1,"to_cari_id":10,"sent_quantity":10,"status":"received"})");
}

// In both rows the origin line shows "-" and the amount line shows an empty amount before " KG".
// save() shows the refusal message at once without leaving the page.
void TestWorkOrderForm::newRouteWithoutReceivedQuantityIsRefused()
{
    QFETCH(QByteArray, lastStep);
    m_server->on("GET", QStringLiteral("/api/work-orders/5"), ScriptedResponse::json(200, routeOrder(lastStep)));
    WorkOrderFormPage *page = open(QStringLiteral("/malzeme/5/rota-yeni"));
    QVERIFY(page);
    QCOMPARE(page->sourceLine(QStringLiteral("Nereden")), QStringLiteral("-"));
    QCOMPARE(page->sourceLine(QStringLiteral("Gönderilecek")), QStringLiteral(" KG"));
    choose(page->destinationField(), QStringLiteral("C-0011 - Ali Usta"));
    page->save();
    QCOMPARE(MessageBar::current(page)->text(), QStringLiteral("Geçerli bir miktar giriniz."));
    // The short wait lets the event loop run, so a request sent late would still be recorded
    // before the test checks that none was made.
    QTest::qWait(20);
    QVERIFY(requestsTo("POST", "/api/work-orders/5/steps").isEmpty());
}

LIDORA_TEST_MAIN(TestWorkOrderForm)
#include "tst_work_order_form.moc"
