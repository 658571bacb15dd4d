// The work order detail: its rules and texts as tables, the screen in each order state against a
// scripted server, the receive dialog driven from the keyboard, the confirmations, and the deleted
// order that is not fetched again.
#include "app/router/app_router.h"
#include "core/router/router.h"
#include "core/utils/json.h"
#include "core/widgets/busy_button.h"
#include "core/widgets/message_bar.h"
#include "core/widgets/picture_cache.h"
#include "core/widgets/text_field.h"
#include "fake_http_server.h"
#include "features/malzeme/presentation/pages/work_order_detail_page.h"
#include "features/malzeme/presentation/providers/work_order_providers.h"
#include "features/malzeme/presentation/widgets/receive_step_dialog.h"
#include "features/malzeme/domain/work_order_rules.h"
#include "record_json.h"
#include "test_helpers.h"
#include "test_main.h"
#include "work_order_detail_fixture.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <ctime>

using namespace lidora;
using namespace lidora::workorder_rules;
using test::FakeHttpServer;
using test::ScriptedResponse;

namespace {

// Tests the work order detail feature at two levels. The pure rule functions (quantity and date
// text, error text, cari text, the route rules and step sorting) are driven from data tables. The
// detail page is opened through the app router against a scripted fake server. stepJson and
// orderJson build the server's JSON shape, model parses it into a WorkOrderModel, and buttonTexts
// flattens the visible buttons into one comparable list. init gives each test a fresh
// ScreenFixture, so server scripts, request counts and router state never leak between tests, and
// initTestCase fixes the process time zone once for all date checks.
boost::json::object stepJson(int id, int no, double sent, const char *status, std::optional<double> received = std::nullopt,
                             double waste = 0)
{
    boost::json::object step{
        {"id", id},
        {"step_no", no},
        {"to_cari_id", 10 + no},
        {"from_cari", boost::json::object{{"cari_code", "C-000" + std::to_string(no)}, {"company_name", "Kaynak " + std::to_string(no)}}},
        {"to_cari", boost::json::object{{"cari_code", "C-001" + std::to_string(no)}, {"company_name", "Boyahane " + std::to_string(no)}}},
        {"carrier_name", "Mehmet Usta"},
        {"sent_quantity", sent},
        {"waste_quantity", waste},
        {"status", status},
        {"sent_at", "2025-03-05T11:07:00Z"},
    };
    // The receipt fields are added only when a received quantity is given. This lets a step be
    // received by its status alone, with no received quantity or time, which both the rule rows
    // and the page rows rely on.
    if (received) {
        step["received_quantity"] = *received;
        step["received_at"] = "2025-03-06T08:00:00Z";
    }
    return step;
}

// Wraps the order under a data key, the shape the page and model reads. The id also builds the
// code, so the default id 5 gives IE-0005, the code the info card is expected to show.
QByteArray orderJson(const char *status, boost::json::array steps, int id = 5)
{
    boost::json::object order{
        {"id", id},
        {"code", "IE-000" + std::to_string(id)},
        {"stock_id", 7},
        {"stock", boost::json::object{{"stock_code", "STK-0007"}, {"name", "Sac Levha"}, {"barcode", "869123"}}},
        {"initial_quantity", 100},
        {"unit", "KG"},
        {"status", status},
        {"description", "Kaynak için gönderildi"},
        {"steps", std::move(steps)},
    };
    return json::serialize(boost::json::object{{"data", order}});
}

// Turns the same response bytes a page would receive into a model, so the rule tests and the
// screen tests share one fixture shape.
WorkOrderModel model(const QByteArray &json)
{
    return test::readDataObject(json, [](records::Object order) { return WorkOrderModel::fromJson(order); });
}

// Lists only the buttons visible relative to root, in findChildren order, and appends a marker to
// disabled ones. One list comparison then checks presence, order and enabled state together.
QStringList buttonTexts(QWidget *root)
{
    QStringList texts;
    for (QPushButton *button : root->findChildren<QPushButton *>()) {
        if (button->isVisibleTo(root))
            texts << button->text() + (button->isEnabled() ? QString() : QStringLiteral(" (kapalı)"));
    }
    return texts;
}

} // namespace

class TestWorkOrderDetail : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void formatQuantity_data();
    void formatQuantity();
    void dateText_data();
    void dateText();
    void errorMessage_data();
    void errorMessage();
    void cariText_data();
    void cariText();
    void actionRules_data();
    void actionRules();
    void stepsAreSortedByNumber();

    void screenByState_data();
    void screenByState();
    void informationAndStepTexts();
    void failedLoadShowsErrorViewAndRetries();
    void receiveDialogBounds_data();
    void receiveDialogBounds();
    void receiveFromTheKeyboard();
    void zeroReceivedIsWholeWaste();
    void failedReceiptKeepsTheDialog();
    void closingCancelsTheReceipt();
    void closingAChangedReceiptAsks_data();
    void closingAChangedReceiptAsks();
    void escapeWhileSavingDoesNothing();
    void completeAsksThenReloads();
    void cancelAnsweredNoSendsNothing();
    void deleteGoesToListWithoutFetchingAgain();
    void failedDeleteKeepsWatching();
    void actionButtonsReachableWithTab();

private:
    // Every caller checks the returned page with QVERIFY before using it.
    WorkOrderDetailPage *openDetail(const QByteArray &json, int id = 5) { return test::openWorkOrderDetail(*m_f, json, id); }
    ReceiveStepDialog *openReceive(WorkOrderDetailPage *page, int stepNo);

    // Recreated in init for each test, so each test gets its own server and window.
    std::unique_ptr<test::ScreenFixture> m_f;
};

void TestWorkOrderDetail::initTestCase()
{
    // Three hours east of UTC, as in the date examples.
    qputenv("TZ", "<+03>-3");
    // tzset makes the C library read the new TZ at once. Without it, local-time conversions could
    // still use the machine's own zone.
    tzset();
}

void TestWorkOrderDetail::init()
{
    // The picture cache is process-wide and not part of the fixture, so it is cleared here; step
    // cards can show photos.
    PictureCache::instance().clear();
    m_f = std::make_unique<test::ScreenFixture>();
    // ready() is checked so that a fixture whose setup failed stops the test here, before any page
    // is opened.
    QVERIFY(m_f->ready());
}

void TestWorkOrderDetail::cleanup()
{
    m_f.reset();
}

// Finds the visible card for stepNo, clicks its receive button and waits for the page's dialog to
// appear. It returns null when no such card exists or the card has no receive button. The wait's
// result is not checked here, so callers verify the returned pointer.
ReceiveStepDialog *TestWorkOrderDetail::openReceive(WorkOrderDetailPage *page, int stepNo)
{
    for (QWidget *card : page->findChildren<QWidget *>(QStringLiteral("stepCard"))) {
        if (card->property("stepNo").toInt() != stepNo || !card->isVisible())
            continue; // also skips the cards of content that a reload replaced
        auto *button = card->findChild<QPushButton *>(QStringLiteral("receiveButton"));
        if (!button)
            return nullptr;
        QTest::mouseClick(button, Qt::LeftButton);
        test::waitUntil([page] { return page->receiveDialog() && page->receiveDialog()->isVisible(); });
        return page->receiveDialog();
    }
    return nullptr;
}

// The rows pin the rule: round to at most three decimals, drop trailing zeros and the decimal
// point, and never show a minus zero. For example, 12.3456 rounds to 12.346, 2.0004 rounds to
// 2.000 and prints as 2, and 0.1 + 0.2, which is slightly above 0.3 in binary, still prints 0.3.
void TestWorkOrderDetail::formatQuantity_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("text");
    QTest::newRow("whole") << 12.0 << "12";
    QTest::newRow("zero") << 0.0 << "0";
    QTest::newRow("negative zero") << -0.0 << "0";
    QTest::newRow("three decimals") << 12.345 << "12.345";
    QTest::newRow("rounded to three") << 12.3456 << "12.346";
    QTest::newRow("one decimal") << 12.5 << "12.5";
    QTest::newRow("a third") << 1.0 / 3.0 << "0.333";
    QTest::newRow("rounds to whole") << 2.0004 << "2";
    QTest::newRow("float noise") << 0.1 + 0.2 << "0.3";
    QTest::newRow("negative") << -2.5 << "-2.5";
    QTest::newRow("large whole") << 1234567.0 << "1234567";
}

void TestWorkOrderDetail::formatQuantity()
{
    QFETCH(double, value);
    QFETCH(QString, text);
    QCOMPARE(workorder_rules::formatQuantity(value), text);
}

// Blank, unparsable and impossible inputs all give a dash. Times with Z or an offset are converted
// to the fixed zone: 11:07Z shows as 14:07, and 11:07+01:00 is 10:07 UTC, so it shows as 13:07. A
// late-evening UTC time crosses midnight into the next day and year. Times without an offset are
// taken as local and shown unchanged. A space may replace the T, and surrounding spaces are
// ignored.
void TestWorkOrderDetail::dateText_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("text");
    QTest::newRow("blank") << "   " << "-";
    QTest::newRow("empty") << "" << "-";
    QTest::newRow("unparsable") << "dün" << "-";
    QTest::newRow("impossible date") << "2025-02-30T10:00:00Z" << "-";
    QTest::newRow("UTC to three hours east") << "2025-03-05T11:07:00Z" << "05.03.2025 14:07";
    QTest::newRow("with offset") << "2025-03-05T11:07:00+01:00" << "05.03.2025 13:07";
    QTest::newRow("fraction and offset") << "2025-12-31T22:30:15.123456+00:00" << "01.01.2026 01:30";
    QTest::newRow("local without offset") << "2025-03-05T09:05:00" << "05.03.2025 09:05";
    QTest::newRow("space instead of T") << "2025-03-05 09:05:00" << "05.03.2025 09:05";
    QTest::newRow("padded") << "  2025-03-05T11:07:00Z " << "05.03.2025 14:07";
}

void TestWorkOrderDetail::dateText()
{
    QFETCH(QString, input);
    QFETCH(QString, text);
    QCOMPARE(workorder_rules::dateText(input), text);
}

// Only one leading Exception: prefix is removed, and the rest is trimmed. Other prefixes, and the
// word in the middle of the text, are kept. An empty or blank input falls back to a fixed general
// message.
void TestWorkOrderDetail::errorMessage_data()
{
    QTest::addColumn<QString>("display");
    QTest::addColumn<QString>("text");
    QTest::newRow("service failure") << "Exception: İş emri silinemedi. (Kod: 500)" << "İş emri silinemedi. (Kod: 500)";
    QTest::newRow("padded prefix") << "  Exception:   Yetkisiz.  " << "Yetkisiz.";
    QTest::newRow("only the first prefix") << "Exception: Exception: iç içe" << "Exception: iç içe";
    QTest::newRow("transport failure kept") << "NetworkError: Connection refused" << "NetworkError: Connection refused";
    QTest::newRow("prefix not at the start") << "Hata Exception: x" << "Hata Exception: x";
    QTest::newRow("empty") << "" << "İşlem sırasında beklenmeyen bir hata oluştu.";
    QTest::newRow("blank") << "   " << "İşlem sırasında beklenmeyen bir hata oluştu.";
}

void TestWorkOrderDetail::errorMessage()
{
    QFETCH(QString, display);
    QFETCH(QString, text);
    QCOMPARE(workorder_rules::errorMessage(display), text);
}

// Both parts are trimmed. When both remain they are joined with " - ", either part alone is used
// as it is, and a dash stands in when neither is left.
void TestWorkOrderDetail::cariText_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("text");
    QTest::newRow("both") << " C-0001 " << " Demir Kaynak " << "C-0001 - Demir Kaynak";
    QTest::newRow("code only") << "C-0001" << "  " << "C-0001";
    QTest::newRow("name only") << "" << "Ali Usta" << "Ali Usta";
    QTest::newRow("neither") << " " << "" << "-";
}

void TestWorkOrderDetail::cariText()
{
    QFETCH(QString, code);
    QFETCH(QString, name);
    QFETCH(QString, text);
    QCOMPARE(workorder_rules::cariText(code, name), text);
}

// A new route needs an active order whose highest-numbered step counts as received. A step counts
// as received by its status or by a non-blank received_at; a blank time does not count. The status
// is compared case-sensitively, so "Active" counts as not active. The reason text is empty exactly
// in the rows where adding is allowed.
void TestWorkOrderDetail::actionRules_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<bool>("canAdd");
    QTest::addColumn<QString>("reason");

    const QString notActive = QStringLiteral("İş emri aktif değil.");
    const QString noStep = QStringLiteral("Önce ilk rota oluşturulmalı.");
    const QString onTheWay = QStringLiteral("Yeni rota eklemek için önce son rota teslim alınmalı.");
    QTest::newRow("active without steps") << orderJson("active", {}) << false << noStep;
    QTest::newRow("active, last on the way") << orderJson("active", {stepJson(1, 1, 10, "sent")}) << false << onTheWay;
    QTest::newRow("active, last received with quantity")
        << orderJson("active", {stepJson(1, 1, 10, "received", 8, 2)}) << true << QString();
    QTest::newRow("received by status alone") << orderJson("active", {stepJson(1, 1, 10, "received")}) << true << QString();
    {
        // The status stays "sent", and received_at is first padded and then blank, so the time is
        // the only signal that can mark the step received.
        boost::json::object step = stepJson(1, 1, 10, "sent");
        step["received_at"] = "  2025-03-06T08:00:00Z ";
        QTest::newRow("received by time alone") << orderJson("active", {step}) << true << QString();
        step["received_at"] = "   ";
        QTest::newRow("blank time is not received") << orderJson("active", {step}) << false << onTheWay;
    }
    // The received step comes last in the list, and the unreceived step has the higher number.
    // Expecting false proves that the rule chooses the step by number, not by position.
    QTest::newRow("highest number decides, not list order")
        << orderJson("active", {stepJson(2, 2, 8, "sent"), stepJson(1, 1, 10, "received", 8, 2)}) << false << onTheWay;
    QTest::newRow("completed") << orderJson("completed", {stepJson(1, 1, 10, "received", 10)}) << false << notActive;
    QTest::newRow("cancelled") << orderJson("cancelled", {}) << false << notActive;
    QTest::newRow("status compared exactly") << orderJson("Active", {stepJson(1, 1, 10, "received", 10)}) << false << notActive;
}

void TestWorkOrderDetail::actionRules()
{
    QFETCH(QByteArray, json);
    QFETCH(bool, canAdd);
    QFETCH(QString, reason);
    const WorkOrderModel order = model(json);
    QCOMPARE(canAddNewRoute(order), canAdd);
    QCOMPARE(newRouteDisabledText(order), reason);
}

void TestWorkOrderDetail::stepsAreSortedByNumber()
{
    const WorkOrderModel order = model(orderJson("active", {stepJson(3, 3, 1, "sent"), stepJson(1, 1, 1, "received", 1),
                                                            stepJson(2, 2, 1, "received", 1)}));
    QList<int> numbers;
    // The steps are read in the order 3, 1, 2, and sortedSteps must yield 1, 2, 3.
    for (const WorkOrderStepModel &step : sortedSteps(order))
        numbers << step.stepNo;
    QCOMPARE(numbers, (QList<int>{1, 2, 3}));
    QCOMPARE(order.steps.first().stepNo, 3); // the order itself is left as read
}

// Each row lists the visible buttons in order, with disabled ones marked. Only an active order
// gets the route and completion buttons. Completed, cancelled and unrecognised statuses leave only
// İş Emrini Sil, even with a step on the way. Every unreceived step of an active order gets its
// own Sevk İrsaliyesi and Teslim Al pair. In these rows the completion button is enabled or
// disabled together with the new-route button.
void TestWorkOrderDetail::screenByState_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<QStringList>("buttons");
    QTest::addColumn<QString>("reason");
    QTest::addColumn<int>("receiveButtons");

    QTest::newRow("active without steps")
        << orderJson("active", {})
        << QStringList{"Yeni Rota Ekle (kapalı)", "İşi Tamamla (kapalı)", "İptal Et", "İş Emrini Sil"}
        << "Önce ilk rota oluşturulmalı." << 0;
    QTest::newRow("active, last on the way")
        << orderJson("active", {stepJson(1, 1, 10, "received", 8, 2), stepJson(2, 2, 8, "sent")})
        << QStringList{"Sevk İrsaliyesi", "Teslim Al", "Yeni Rota Ekle (kapalı)", "İşi Tamamla (kapalı)", "İptal Et", "İş Emrini Sil"}
        << "Yeni rota eklemek için önce son rota teslim alınmalı." << 1;
    QTest::newRow("active, every unreceived step can be received")
        << orderJson("active", {stepJson(1, 1, 10, "sent"), stepJson(2, 2, 8, "sent")})
        << QStringList{"Sevk İrsaliyesi", "Teslim Al", "Sevk İrsaliyesi", "Teslim Al", "Yeni Rota Ekle (kapalı)",
                       "İşi Tamamla (kapalı)", "İptal Et", "İş Emrini Sil"}
        << "Yeni rota eklemek için önce son rota teslim alınmalı." << 2;
    QTest::newRow("active, last received")
        << orderJson("active", {stepJson(1, 1, 10, "received", 8, 2)})
        << QStringList{"Yeni Rota Ekle", "İşi Tamamla", "İptal Et", "İş Emrini Sil"} << QString() << 0;
    QTest::newRow("completed: delete only")
        << orderJson("completed", {stepJson(1, 1, 10, "received", 10)}) << QStringList{"İş Emrini Sil"} << QString() << 0;
    QTest::newRow("cancelled with a step on the way: delete only")
        << orderJson("cancelled", {stepJson(1, 1, 10, "sent")}) << QStringList{"İş Emrini Sil"} << QString() << 0;
    QTest::newRow("unknown status: delete only")
        << orderJson("beklemede", {stepJson(1, 1, 10, "sent")}) << QStringList{"İş Emrini Sil"} << QString() << 0;
}

// bodyState "order" means the loaded content is shown. The reason label may be absent, so a
// missing label is compared as empty text. The empty-route label must exist exactly when the order
// has no steps.
void TestWorkOrderDetail::screenByState()
{
    QFETCH(QByteArray, json);
    QFETCH(QStringList, buttons);
    QFETCH(QString, reason);
    QFETCH(int, receiveButtons);
    WorkOrderDetailPage *page = openDetail(json);
    QVERIFY(page);
    QCOMPARE(page->bodyState(), QStringLiteral("order"));
    QCOMPARE(buttonTexts(page), buttons);
    auto *reasonBox = page->findChild<QLabel *>(QStringLiteral("disabledReason"));
    QCOMPARE(reasonBox ? reasonBox->text() : QString(), reason);
    QCOMPARE(page->findChildren<QPushButton *>(QStringLiteral("receiveButton")).size(), receiveButtons);
    const bool noSteps = page->order()->steps.isEmpty();
    auto *empty = page->findChild<QLabel *>(QStringLiteral("emptyRouteText"));
    QCOMPARE(empty != nullptr, noSteps);
    if (empty)
        QCOMPARE(empty->text(), QStringLiteral("Henüz rota hareketi yok."));
}

void TestWorkOrderDetail::informationAndStepTexts()
{
    // Step 1 is built as received by status only, with 1.5 waste and a photo, and it is placed
    // after step 2 in the list.
    boost::json::object received = stepJson(1, 1, 10, "received", std::nullopt, 1.5);
    received["photo_path"] = "steps/1.jpg";
    WorkOrderDetailPage *page = openDetail(orderJson("active", {stepJson(2, 2, 8.5, "sent"), received}));
    QVERIFY(page);
    auto valuesOf = [](QWidget *root) {
        QStringList rows;
        for (QWidget *row : root->findChildren<QWidget *>(QStringLiteral("infoRow")))
            rows << row->accessibleName();
        return rows;
    };
    // Rows are read from each row widget's accessible name, which holds the label and the value
    // together. The current location matches step 2's destination, and the initial quantity is
    // joined with the order's unit.
    QCOMPARE(valuesOf(page->findChild<QWidget *>(QStringLiteral("infoCard"))),
             (QStringList{"İş Emri: IE-0005", "Ürün: Sac Levha", "Stok Kodu: STK-0007", "Barkod: 869123", "İlk Miktar: 100 KG",
                          "Şu An: C-0012 - Boyahane 2", "Açıklama: Kaynak için gönderildi"}));
    const QList<QWidget *> cards = page->findChildren<QWidget *>(QStringLiteral("stepCard"));
    QCOMPARE(cards.size(), 2);
    QCOMPARE(cards[0]->property("stepNo").toInt(), 1); // sorted by number
    // Received by status alone: "Gelen" shows "-", "Fire" its waste in red.
    QCOMPARE(cards[0]->findChild<QLabel *>(QStringLiteral("stepStatus"))->text(), QStringLiteral("Teslim Alındı"));
    QCOMPARE(cards[0]->findChild<QLabel *>(QStringLiteral("stepRoute"))->text(), QStringLiteral("C-0001 - Kaynak 1 → C-0011 - Boyahane 1"));
    QCOMPARE(valuesOf(cards[0]),
             (QStringList{"Giden: 10 KG", "Gelen: -", "Fire: 1.5 KG", "Taşıyan: Mehmet Usta", "Çıkış: 05.03.2025 14:07", "Geliş: -",
                          "Not: -"}));
    QVERIFY(cards[0]->findChild<QWidget *>(QStringLiteral("stepPhoto")));
    QCOMPARE(cards[1]->findChild<QLabel *>(QStringLiteral("stepStatus"))->text(), QStringLiteral("Yolda"));
    // The step on the way shows a dash for its waste, and it has no photo widget because it was
    // built without a photo_path.
    QVERIFY(valuesOf(cards[1]).contains(QStringLiteral("Fire: -")));
    QVERIFY(!cards[1]->findChild<QWidget *>(QStringLiteral("stepPhoto")));
    QCOMPARE(page->findChild<QLabel *>(QStringLiteral("stepCount"))->text(), QStringLiteral("2"));
    QCOMPARE(page->findChild<QLabel *>(QStringLiteral("orderStatus"))->text(), QStringLiteral("Devam Ediyor"));
    // The last step by number is the one on the way, wherever the list put it.
    QCOMPARE(page->findChild<QLabel *>(QStringLiteral("disabledReason"))->text(),
             QStringLiteral("Yeni rota eklemek için önce son rota teslim alınmalı."));
}

// A 500 on the detail load is retried before the error view appears. The view shows the message
// field of the error body, not a generic text.
void TestWorkOrderDetail::failedLoadShowsErrorViewAndRetries()
{
    m_f->server->on("GET", QStringLiteral("/api/work-orders/5"),
                    ScriptedResponse::json(500, R"({"message":"Sunucu meşgul."})"));
    m_f->open(QStringLiteral("/malzeme/5"));
    auto *page = qobject_cast<WorkOrderDetailPage *>(AppRouter::router().currentPage());
    QVERIFY(page);
    QVERIFY(test::waitUntil([page] { return page->bodyState() == QLatin1String("error"); }));
    QCOMPARE(page->errorText(), QStringLiteral("Sunucu meşgul."));
    QCOMPARE(m_f->requestsTo("GET", "/api/work-orders/5"), 11); // the load and ten retries

    // A good answer is scripted before the error view's retry button is clicked, so the same page
    // switches to its content without being reopened.
    m_f->server->on("GET", QStringLiteral("/api/work-orders/5"), ScriptedResponse::json(200, orderJson("active", {})));
    QTest::mouseClick(page->findChild<QPushButton *>(QStringLiteral("retryButton")), Qt::LeftButton);
    QVERIFY(test::waitUntil([page] { return page->bodyState() == QLatin1String("order"); }));
    QCOMPARE(page->order()->code, QStringLiteral("IE-0005"));
}

// The test below sends 10. A valid entry lies between 0 and 10 inclusive; a comma is accepted as
// the decimal separator and spaces are trimmed. Waste is sent minus received: 7,5 becomes 7.5,
// giving 2.5 KG. The tone is Zero at exactly 0 and Positive above it. Out-of-range or non-numeric
// text shows the range error. Empty or blank text shows no field error but still disables confirm,
// and every invalid entry shows the prompt text with no tone.
void TestWorkOrderDetail::receiveDialogBounds_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<QString>("fieldError");
    QTest::addColumn<QString>("waste");
    QTest::addColumn<int>("tone");

    const QString range = QStringLiteral("Miktar 0 ile gönderilen miktar arasında olmalı.");
    const QString none = QStringLiteral("Geçerli teslim miktarı giriniz.");
    using Tone = ReceiveStepDialog::WasteTone;
    QTest::newRow("decimal comma") << "7,5" << true << "" << "2.5 KG" << int(Tone::Positive);
    QTest::newRow("everything back") << "10" << true << "" << "0 KG" << int(Tone::Zero);
    QTest::newRow("nothing back") << "0" << true << "" << "10 KG" << int(Tone::Positive);
    QTest::newRow("padded") << "  9.25 " << true << "" << "0.75 KG" << int(Tone::Positive);
    QTest::newRow("above sent") << "10.5" << false << range << none << int(Tone::None);
    QTest::newRow("negative") << "-1" << false << range << none << int(Tone::None);
    QTest::newRow("not a number") << "abc" << false << range << none << int(Tone::None);
    QTest::newRow("empty") << "" << false << "" << none << int(Tone::None);
    QTest::newRow("blank") << "   " << false << "" << none << int(Tone::None);
}

void TestWorkOrderDetail::receiveDialogBounds()
{
    QFETCH(QString, typed);
    QFETCH(bool, valid);
    QFETCH(QString, fieldError);
    QFETCH(QString, waste);
    QFETCH(int, tone);
    WorkOrderDetailPage *page = openDetail(orderJson("active", {stepJson(11, 1, 10, "sent")}));
    QVERIFY(page);
    ReceiveStepDialog *dialog = openReceive(page, 1);
    QVERIFY(dialog);
    QCOMPARE(dialog->windowTitle(), QStringLiteral("1. Rota Teslim Al"));
    QLineEdit *field = dialog->quantityField()->edit();
    // These checks run before any typing, so they show the dialog's starting state for a step that
    // sent 10.
    QCOMPARE(field->text(), QStringLiteral("10")); // starts with the whole sent quantity
    QCOMPARE(dialog->wasteText(), QStringLiteral("0 KG"));
    QCOMPARE(dialog->quantityField()->label(), QStringLiteral("Teslim Alınan Miktar (KG)"));
    QCOMPARE(field->placeholderText(), QStringLiteral("Örn: 10"));

    // Typed key by key: the waste box follows every keystroke.
    field->selectAll();
    QTest::keyClick(field, Qt::Key_Backspace);
    QTest::keyClicks(field, typed);
    QCOMPARE(field->text(), typed);
    QCOMPARE(dialog->receivedQuantity().has_value(), valid);
    QCOMPARE(dialog->quantityField()->error(), fieldError);
    QCOMPARE(dialog->wasteText(), waste);
    QCOMPARE(int(dialog->wasteTone()), tone);
    QCOMPARE(dialog->confirmButton()->isEnabled(), valid);
    // The dialog is closed without confirming, so nothing is sent to the receive endpoint, which
    // this test does not script.
    dialog->reject();
}

// Drives a whole receipt from the keyboard. Focus starts in the quantity field, Tab moves to the
// note, and Return in the quantity field confirms. Afterwards the page shows a success bar and
// reloads the order, which now has its last step received.
void TestWorkOrderDetail::receiveFromTheKeyboard()
{
    m_f->server->on("POST", QStringLiteral("/api/work-orders/5/steps/11/receive"), ScriptedResponse::json(200, R"({"data":{}})"));
    WorkOrderDetailPage *page = openDetail(orderJson("active", {stepJson(11, 1, 10, "sent")}));
    QVERIFY(page);
    ReceiveStepDialog *dialog = openReceive(page, 1);
    QVERIFY(dialog);
    QLineEdit *field = dialog->quantityField()->edit();
    QTRY_VERIFY(field->hasFocus());
    // Typing replaces the proposed quantity (it starts selected); a partial text updates the waste.
    QTest::keyClicks(field, QStringLiteral("7"));
    QCOMPARE(dialog->wasteText(), QStringLiteral("3 KG"));
    QTest::keyClicks(field, QStringLiteral(",5"));
    QCOMPARE(dialog->wasteText(), QStringLiteral("2.5 KG"));
    QCOMPARE(dialog->wasteTone(), ReceiveStepDialog::WasteTone::Positive);
    QTest::keyClick(field, Qt::Key_Tab);
    QVERIFY(dialog->noteEdit()->hasFocus());
    QTest::keyClicks(dialog->noteEdit(), QStringLiteral("  Kontrol edildi  "));
    // Scripted before Return, so every reload caused by the save already sees step 1 received with
    // 7.5 in and 2.5 waste.
    m_f->server->on("GET", QStringLiteral("/api/work-orders/5"),
                    ScriptedResponse::json(200, orderJson("active", {stepJson(11, 1, 10, "received", 7.5, 2.5)})));
    // Counted before confirming, so only the reloads caused by the save are measured below.
    const int detailLoads = m_f->requestsTo("GET", "/api/work-orders/5");
    QTest::keyClick(field, Qt::Key_Return);

    QVERIFY(test::waitUntil([&] { return !page->receiveDialog(); }));
    QCOMPARE(m_f->requestsTo("POST", "/api/work-orders/5/steps/11/receive"), 1);
    // The body carries the received quantity, the derived waste (7.5 + 2.5 = the 10 sent) and the
    // note with its surrounding spaces trimmed.
    QCOMPARE(m_f->bodyOf("POST", "/api/work-orders/5/steps/11/receive"),
             QByteArray(R"({"received_quantity":7.5,"waste_quantity":2.5,"note":"Kontrol edildi"})"));
    QVERIFY(test::waitUntil([&] { return MessageBar::current(page) != nullptr; }));
    QCOMPARE(MessageBar::current(page)->text(), QStringLiteral("Teslim alma kaydedildi."));
    QCOMPARE(MessageBar::current(page)->kind(), MessageBar::Kind::Success);
    // Waits until the reloaded step carries a received quantity, which shows that the refreshed
    // data has replaced the first load.
    QVERIFY(test::waitUntil([&] { return page->bodyState() == QLatin1String("order") && page->order()->steps.first().receivedQuantity; }));
    // The action's invalidation and the screen's refresh after the dialog closed: at most two reloads.
    QTest::qWait(50);
    const int reloads = m_f->requestsTo("GET", "/api/work-orders/5") - detailLoads;
    QVERIFY2(reloads >= 1 && reloads <= 2, qPrintable(QString::number(reloads)));
    // After the reload the last step counts as received, so route adding and completion are
    // enabled and no receive pair remains.
    QCOMPARE(buttonTexts(page), (QStringList{"Yeni Rota Ekle", "İşi Tamamla", "İptal Et", "İş Emrini Sil"}));
}

// 0 is a valid receipt: confirm stays enabled and the whole 10 sent is recorded as waste. A 204
// with an empty body still closes the dialog. The whole doubles are written as 0.0 and 10.0, and
// the untouched note is sent as an empty string.
void TestWorkOrderDetail::zeroReceivedIsWholeWaste()
{
    m_f->server->on("POST", QStringLiteral("/api/work-orders/5/steps/11/receive"), ScriptedResponse::json(204, ""));
    WorkOrderDetailPage *page = openDetail(orderJson("active", {stepJson(11, 1, 10, "sent")}));
    QVERIFY(page);
    ReceiveStepDialog *dialog = openReceive(page, 1);
    QVERIFY(dialog);
    dialog->quantityField()->setText(QStringLiteral("0"));
    QVERIFY(dialog->confirmButton()->isEnabled());
    QTest::mouseClick(dialog->confirmButton(), Qt::LeftButton);
    QVERIFY(test::waitUntil([&] { return !page->receiveDialog(); }));
    QCOMPARE(m_f->requestsTo("POST", "/api/work-orders/5/steps/11/receive"), 1);
    QCOMPARE(m_f->bodyOf("POST", "/api/work-orders/5/steps/11/receive"),
             QByteArray(R"({"received_quantity":0.0,"waste_quantity":10.0,"note":""})"));
}

void TestWorkOrderDetail::failedReceiptKeepsTheDialog()
{
    m_f->server->on("POST", QStringLiteral("/api/work-orders/5/steps/11/receive"),
                    ScriptedResponse::json(422, R"({"message":"Rota zaten teslim alınmış."})"));
    WorkOrderDetailPage *page = openDetail(orderJson("active", {stepJson(11, 1, 10, "sent")}));
    QVERIFY(page);
    ReceiveStepDialog *dialog = openReceive(page, 1);
    QVERIFY(dialog);
    dialog->quantityField()->setText(QStringLiteral("8"));
    dialog->noteEdit()->setPlainText(QStringLiteral("not"));
    QTest::mouseClick(dialog->confirmButton(), Qt::LeftButton);
    // Checked right after the click, while the request is still running: the dialog locks cancel
    // and the quantity field and relabels confirm.
    QVERIFY(dialog->isSaving());
    QVERIFY(!dialog->cancelButton()->isEnabled());
    QVERIFY(!dialog->quantityField()->edit()->isEnabled());
    QCOMPARE(dialog->confirmButton()->text(), QStringLiteral("Kaydediliyor..."));
    // After the 422 answer the dialog stays open with what was typed, confirm is enabled again,
    // and the server's message is shown as an error bar on the page.
    QVERIFY(test::waitUntil([&] { return !dialog->isSaving(); }));
    QVERIFY(dialog->isVisible());
    QCOMPARE(dialog->quantityField()->text(), QStringLiteral("8"));
    QCOMPARE(dialog->noteEdit()->toPlainText(), QStringLiteral("not"));
    QVERIFY(dialog->confirmButton()->isEnabled());
    QVERIFY(MessageBar::current(page));
    QCOMPARE(MessageBar::current(page)->text(), QStringLiteral("Rota zaten teslim alınmış."));
    QCOMPARE(MessageBar::current(page)->kind(), MessageBar::Kind::Error);
    dialog->reject();
}

void TestWorkOrderDetail::closingCancelsTheReceipt()
{
    // The dialog is closed without any change, so it closes without asking: the dialog is removed,
    // the page stays current, nothing is sent and no message appears.
    WorkOrderDetailPage *page = openDetail(orderJson("active", {stepJson(11, 1, 10, "sent")}));
    QVERIFY(page);
    ReceiveStepDialog *dialog = openReceive(page, 1);
    QVERIFY(dialog);
    dialog->reject(); // what Escape does in a dialog
    QVERIFY(test::waitUntil([&] { return !page->receiveDialog(); }));
    QCOMPARE(AppRouter::router().currentPage(), page); // the screen stays
    QCOMPARE(m_f->requestsTo("POST", "/api/work-orders/5/steps/11/receive"), 0);
    QVERIFY(!MessageBar::current(page));
}

void TestWorkOrderDetail::closingAChangedReceiptAsks_data()
{
    QTest::addColumn<QString>("typed");  // "quantity" or "note"
    QTest::addColumn<QString>("way");    // "escape" or "cancel" ("Vazgeç")
    QTest::addColumn<bool>("leave");     // the answer: "Çık" or "Düzenlemeye Dön"
    // Each field is paired once with each way of closing and once with each answer, so four rows
    // cover both fields, both ways and both outcomes.
    QTest::newRow("quantity, Escape, Çık") << "quantity" << "escape" << true;
    QTest::newRow("quantity, Vazgeç, Düzenlemeye Dön") << "quantity" << "cancel" << false;
    QTest::newRow("note, Escape, Düzenlemeye Dön") << "note" << "escape" << false;
    QTest::newRow("note, Vazgeç, Çık") << "note" << "cancel" << true;
}

// A receipt whose quantity or note was changed is not dropped silently: closing asks first, and
// going back to editing keeps what was typed.
void TestWorkOrderDetail::closingAChangedReceiptAsks()
{
    QFETCH(QString, typed);
    QFETCH(QString, way);
    QFETCH(bool, leave);
    WorkOrderDetailPage *page = openDetail(orderJson("active", {stepJson(11, 1, 10, "sent")}));
    QVERIFY(page);
    ReceiveStepDialog *dialog = openReceive(page, 1);
    QVERIFY(dialog);
    if (typed == QLatin1String("quantity"))
        dialog->quantityField()->edit()->setText(QStringLiteral("9"));
    else
        dialog->noteEdit()->setPlainText(QStringLiteral("iki parça kırık"));
    if (way == QLatin1String("escape")) {
        dialog->reject(); // what Escape and the window's close button do in a dialog
    } else {
        QTest::mouseClick(dialog->cancelButton(), Qt::LeftButton);
    }
    // Both ways of closing raise the same confirmation, which the fixture finds. Its accept button
    // leaves the dialog, and its cancel button returns to editing.
    QDialog *question = m_f->waitForConfirm();
    QVERIFY(question);
    QCOMPARE(question->windowTitle(), QStringLiteral("Kaydedilmemiş değişiklikler"));
    QTest::mouseClick(question->findChild<QPushButton *>(leave ? QStringLiteral("confirmAccept") : QStringLiteral("confirmCancel")),
                      Qt::LeftButton);
    if (leave) {
        QVERIFY(test::waitUntil([&] { return !page->receiveDialog(); }));
    } else {
        // The short wait gives a dialog that closes wrongly time to go away before the test checks
        // that it is still the page's dialog.
        QTest::qWait(30);
        QCOMPARE(page->receiveDialog(), dialog);
        QVERIFY(dialog->isVisible());
        if (typed == QLatin1String("quantity"))
            QCOMPARE(dialog->quantityField()->edit()->text(), QStringLiteral("9"));
        else
            QCOMPARE(dialog->noteEdit()->toPlainText(), QStringLiteral("iki parça kırık"));
    }
    // Neither answer sends the receipt.
    QCOMPARE(m_f->requestsTo("POST", "/api/work-orders/5/steps/11/receive"), 0);
}

// Escape while the receipt is being stored does nothing, like "Vazgeç": the dialog stays until the
// answer, and the message follows.
void TestWorkOrderDetail::escapeWhileSavingDoesNothing()
{
    m_f->server->on("POST", QStringLiteral("/api/work-orders/5/steps/11/receive"), ScriptedResponse::json(200, "{}"));
    WorkOrderDetailPage *page = openDetail(orderJson("active", {stepJson(11, 1, 10, "sent")}));
    QVERIFY(page);
    ReceiveStepDialog *dialog = openReceive(page, 1);
    QVERIFY(dialog);
    // The proposed full quantity is confirmed unchanged, so the reject that follows meets a dialog
    // that is saving, not one that was edited.
    QTest::mouseClick(dialog->confirmButton(), Qt::LeftButton);
    QVERIFY(dialog->isSaving());
    dialog->reject(); // what Escape and the window's close button do in a dialog
    // Checked at once after reject: the dialog is still shown while the request runs. The success
    // bar then appears when the answer arrives, and exactly one receipt is sent.
    QVERIFY(dialog->isVisible());
    QVERIFY(test::waitUntil([&] { return MessageBar::current(page) != nullptr; }));
    QCOMPARE(MessageBar::current(page)->text(), QStringLiteral("Teslim alma kaydedildi."));
    QCOMPARE(m_f->requestsTo("POST", "/api/work-orders/5/steps/11/receive"), 1);
}

void TestWorkOrderDetail::completeAsksThenReloads()
{
    // Completing goes through a confirmation. After accept, the POST is sent once and the page
    // reloads, and the completed order leaves only the delete button.
    m_f->server->on("POST", QStringLiteral("/api/work-orders/5/complete"), ScriptedResponse::json(200, "{}"));
    WorkOrderDetailPage *page = openDetail(orderJson("active", {stepJson(11, 1, 10, "received", 9, 1)}));
    QVERIFY(page);
    QTest::mouseClick(page->findChild<QPushButton *>(QStringLiteral("completeButton")), Qt::LeftButton);
    QDialog *dialog = m_f->waitForConfirm();
    QVERIFY(dialog);
    QCOMPARE(dialog->windowTitle(), QStringLiteral("İş emri tamamlansın mı?"));
    // Scripted before accepting, so the reload that follows completion returns the completed
    // order.
    m_f->server->on("GET", QStringLiteral("/api/work-orders/5"),
                    ScriptedResponse::json(200, orderJson("completed", {stepJson(11, 1, 10, "received", 9, 1)})));
    QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("confirmAccept")), Qt::LeftButton);
    QVERIFY(test::waitUntil([&] { return page->order() && page->order()->status == QLatin1String("completed"); }));
    QCOMPARE(m_f->requestsTo("POST", "/api/work-orders/5/complete"), 1);
    QCOMPARE(MessageBar::current(page)->text(), QStringLiteral("İş emri tamamlandı."));
    QCOMPARE(buttonTexts(page), QStringList{"İş Emrini Sil"});
}

void TestWorkOrderDetail::cancelAnsweredNoSendsNothing()
{
    WorkOrderDetailPage *page = openDetail(orderJson("active", {}));
    QVERIFY(page);
    QTest::mouseClick(page->findChild<QPushButton *>(QStringLiteral("cancelButton")), Qt::LeftButton);
    QDialog *dialog = m_f->waitForConfirm();
    QVERIFY(dialog);
    QCOMPARE(dialog->windowTitle(), QStringLiteral("İş emri iptal edilsin mi?"));
    dialog->reject(); // closing without a button (Escape) counts as "Vazgeç"
    // Checked right after reject: no navigation happened.
    QCOMPARE(AppRouter::router().currentPage(), page);
    // The wait gives a cancel request, if one were sent, time to reach the server before the
    // count.
    QTest::qWait(50);
    QCOMPARE(m_f->requestsTo("POST", "/api/work-orders/5/cancel"), 0);

    // Completing is refused on the screen with the reason when no step came back.
    page->confirmComplete();
    QCOMPARE(MessageBar::current(page)->text(), QStringLiteral("Önce ilk rota oluşturulmalı."));
    // With no steps, confirmComplete shows the rule's reason as a message instead of opening a
    // confirmation. The check accepts either no confirm dialog at all or one that is hidden.
    QVERIFY(!m_f->window->findChild<QDialog *>(QStringLiteral("confirmDialog")) ||
            !m_f->window->findChild<QDialog *>(QStringLiteral("confirmDialog"))->isVisible());
}

void TestWorkOrderDetail::deleteGoesToListWithoutFetchingAgain()
{
    // After a successful delete the page goes to the list. The order's detail entry is left stale
    // but unobserved, so nothing fetches it again even though the server now answers 404.
    m_f->server->on("DELETE", QStringLiteral("/api/work-orders/5"), ScriptedResponse::json(200, "{}"));
    WorkOrderDetailPage *page = openDetail(orderJson("completed", {}));
    QVERIFY(page);
    QTest::mouseClick(page->findChild<QPushButton *>(QStringLiteral("deleteButton")), Qt::LeftButton);
    QDialog *dialog = m_f->waitForConfirm();
    QVERIFY(dialog);
    QCOMPARE(dialog->windowTitle(), QStringLiteral("İş emri silinsin mi?"));
    // From now on the order is gone on the server.
    m_f->server->on("GET", QStringLiteral("/api/work-orders/5"), ScriptedResponse::json(404, R"({"message":"Bulunamadı."})"));
    // Clearing the request history makes the GET count below cover only what happens after
    // accepting.
    m_f->server->clearRequests();
    QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("confirmAccept")), Qt::LeftButton);
    QVERIFY(test::waitUntil([] { return AppRouter::router().currentLocation() == QLatin1String("/malzeme"); }));
    QTest::qWait(300); // test retry delays are a few milliseconds: retries would show by now
    QCOMPARE(m_f->requestsTo("DELETE", "/api/work-orders/5"), 1);
    QCOMPARE(m_f->requestsTo("GET", "/api/work-orders/5"), 0);
    // The entry is marked outdated, but no screen watches it, which is why the 404 address is
    // never requested.
    QVERIFY(workOrderDetailProvider().get(5).isStale());
    QVERIFY(!workOrderDetailProvider().get(5).isObserved());
    // The success message is on the list page, which is the router's current page after
    // navigation.
    QVERIFY(MessageBar::current(AppRouter::router().currentPage()));
    QCOMPARE(MessageBar::current(AppRouter::router().currentPage())->text(), QStringLiteral("İş emri silindi."));
}

void TestWorkOrderDetail::failedDeleteKeepsWatching()
{
    // A 401 on delete keeps the page at its address and keeps the order observed. The bar shows
    // the server's message, and refresh still fetches the order.
    m_f->server->on("DELETE", QStringLiteral("/api/work-orders/5"), ScriptedResponse::json(401, R"({"message":"Yetkisiz."})"));
    WorkOrderDetailPage *page = openDetail(orderJson("active", {}));
    QVERIFY(page);
    page->confirmDelete();
    QDialog *dialog = m_f->waitForConfirm();
    QVERIFY(dialog);
    QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("confirmAccept")), Qt::LeftButton);
    QVERIFY(test::waitUntil([&] { return MessageBar::current(page) != nullptr; }));
    QCOMPARE(MessageBar::current(page)->text(), QStringLiteral("Yetkisiz."));
    QCOMPARE(AppRouter::router().currentLocation(), QStringLiteral("/malzeme/5"));
    // Still watching: a refresh reloads it.
    QVERIFY(workOrderDetailProvider().get(5).isObserved());
    const int before = m_f->requestsTo("GET", "/api/work-orders/5");
    QTest::mouseClick(page->findChild<QWidget *>(QStringLiteral("refreshButton")), Qt::LeftButton);
    // Exactly one more GET after the refresh click shows that the page still reloads the order.
    QVERIFY(test::waitUntil([&] { return m_f->requestsTo("GET", "/api/work-orders/5") == before + 1; }));
}

void TestWorkOrderDetail::actionButtonsReachableWithTab()
{
    // Step 2 is on the way, so its Sevk İrsaliyesi and Teslim Al pair is shown, and the new-route
    // and completion buttons are disabled.
    WorkOrderDetailPage *page = openDetail(orderJson("active", {stepJson(11, 1, 10, "received", 10), stepJson(12, 2, 10, "sent")}));
    QVERIFY(page);
    QStringList reached;
    page->findChild<QWidget *>(QStringLiteral("refreshButton"))->setFocus();
    // Focus starts at the refresh button and Tab is pressed 40 times, collecting the text of each
    // push button reached. A null focus widget at any press fails the test.
    for (int i = 0; i < 40; ++i) {
        QWidget *focus = QApplication::focusWidget();
        QVERIFY(focus);
        if (auto *button = qobject_cast<QPushButton *>(focus); button && !reached.contains(button->text()))
            reached << button->text();
        QTest::keyClick(focus, Qt::Key_Tab);
    }
    // Disabled buttons are skipped; every enabled one is reached.
    for (const QString &label : {QStringLiteral("Sevk İrsaliyesi"), QStringLiteral("Teslim Al"), QStringLiteral("İptal Et"),
                                 QStringLiteral("İş Emrini Sil")})
        QVERIFY2(reached.contains(label), qPrintable(label));
    // Every push button must have an accessible name or visible text. The object name in the
    // failure message identifies the button that has neither.
    for (QPushButton *button : page->findChildren<QPushButton *>())
        QVERIFY2(!button->accessibleName().isEmpty() || !button->text().isEmpty(), qPrintable(button->objectName()));
}

LIDORA_TEST_MAIN(TestWorkOrderDetail)
#include "tst_work_order_detail.moc"
