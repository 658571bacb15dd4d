// The reports screen against a fake back-end: tabs, filters, result and preview cards, one report at a
// time, the messages after saving.
#include "core/platform/plugin_registry.h"
#include "core/theme/app_theme.h"
#include "core/widgets/busy_button.h"
#include "core/widgets/message_bar.h"
#include "core/widgets/safe_network_image.h"
#include "core/utils/json.h"
#include "fake_http_server.h"
#include "features/raporlar/presentation/pages/reports_page.h"
#include "features/raporlar/presentation/widgets/report_tab.h"
#include "test_helpers.h"
#include "test_main.h"

#include <QAccessible>
#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QCoro/QCoroTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabBar>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include <boost/json.hpp>

#include <stdexcept>

using namespace lidora;

namespace {

// Builds count cari records as JSON. Codes are zero padded (CR-0001), every fourth record is fason
// and the rest musteri, every fifth is inactive, and names run from "Firma B" for n = 1. With 11
// records, ids 5 and 10 are inactive (9 active) and ids 4 and 8 are fason, the numbers
// cariCountsAndPreview checks.
QByteArray caris(int count)
{
    boost::json::array list;
    for (int n = 1; n <= count; ++n) {
        boost::json::object o;
        o["id"] = n;
        o["cari_code"] = json::fromQString(QStringLiteral("CR-%1").arg(n, 4, 10, QLatin1Char('0')));
        o["cari_type"] = n % 4 == 0 ? "fason" : "musteri";
        o["company_name"] = json::fromQString(QStringLiteral("Firma %1").arg(QChar(char16_t(u'A' + n))));
        o["city"] = "Konya";
        o["district"] = "Meram";
        o["is_active"] = n % 5 != 0;
        o["created_at"] = "2025-03-05T10:00:00Z";
        list.push_back(o);
    }
    return QByteArray::fromStdString(boost::json::serialize(list));
}

// Four work orders with statuses active, completed, active and cancelled, each with one received
// step of 1.5 waste. Orders 1 and 3 are active, so the active-only view shows 2 orders and a total
// waste of 3.
QByteArray workOrders()
{
    boost::json::array list;
    const char *statuses[] = {"active", "completed", "active", "cancelled"};
    for (int n = 1; n <= 4; ++n) {
        boost::json::object stock{{"stock_code", json::fromQString(QStringLiteral("STK-%1").arg(n))}, {"name", "Döküm"}};
        boost::json::object step{{"id", n * 10}, {"step_no", 1}, {"sent_quantity", 10}, {"waste_quantity", 1.5}, {"status", "received"}};
        boost::json::object o{{"id", n}, {"code", json::fromQString(QStringLiteral("IE-%1").arg(n))}, {"stock_id", n},
                              {"stock", stock}, {"initial_quantity", 1500}, {"unit", "KG"}, {"status", statuses[n - 1]},
                              {"created_at", "2025-03-05T10:00:00Z"}, {"steps", boost::json::array{step}}};
        list.push_back(o);
    }
    return QByteArray::fromStdString(boost::json::serialize(list));
}

// Three stocks named Ürün C, B and A. Quantities n × 1000.5 give 1000.5, 2001 and 3001.5, summing
// to 6003. Only stock 2 is inactive, and only stock 1 has a photo address, which is why the
// "Görselli" filter leaves one row.
QByteArray stocks()
{
    boost::json::array list;
    for (int n = 1; n <= 3; ++n) {
        boost::json::object o{{"id", n}, {"stock_code", json::fromQString(QStringLiteral("STK-%1").arg(n))},
                              {"name", json::fromQString(QStringLiteral("Ürün %1").arg(QChar(char16_t(u'D' - n))))},
                              {"unit", "KG"}, {"quantity", n * 1000.5}, {"is_active", n != 2},
                              {"photo_url", n == 1 ? "http://127.0.0.1:9/yok.png" : ""},
                              {"created_at", "2025-03-05T10:00:00Z"}};
        list.push_back(o);
    }
    return QByteArray::fromStdString(boost::json::serialize(list));
}

// Records the suggested name and bytes before waiting, so they are visible whatever the outcome.
// It then waits delayMs, throws when fail is set, and otherwise returns answer; an empty optional
// plays the cancelled case in messagesAfterSaving.
class ScriptedFileSave : public FileSavePlugin
{
public:
    QCoro::Task<std::optional<QString>> saveFile(const QString &suggestedName, const QByteArray &bytes, const QString &,
                                                 const QString &) override
    {
        names << suggestedName;
        lastBytes = bytes;
        co_await QCoro::sleepFor(std::chrono::milliseconds(delayMs));
        if (fail)
            throw std::runtime_error("Exception: Disk dolu");
        co_return answer;
    }
    QStringList names;
    QByteArray lastBytes;
    int delayMs = 0;
    bool fail = false;
    std::optional<QString> answer = QStringLiteral("/tmp/rapor.pdf");
};

} // namespace

class TestReportsPage : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void tabsAndStartState();
    void cariCountsAndPreview();
    void longCountsAndCutPreviewLines();
    void stockTab();
    void workOrdersStartWithActiveOnly();
    void fasonWasteTab();
    void searchWithoutMatches();
    void dateRangeField();
    void rangeRowAsksForThePicker_data();
    void rangeRowAsksForThePicker();
    void messagesAfterSaving_data();
    void messagesAfterSaving();
    void oneReportAtATime();
    void listErrorShowsRetry();
    void everyControlHasAName();

private:
    void open();
    ReportTab *tab(ReportsPage::Tab which) { return m_page->tab(which); }

    // cleanup tears these down in a fixed order. The window holding the page goes first, while the
    // server, config and scope it may still use are alive.
    std::unique_ptr<test::FakeHttpServer> m_server;
    std::unique_ptr<test::ScopedConfig> m_config;
    std::unique_ptr<test::TestScope> m_scope;
    std::unique_ptr<QWidget> m_window;
    ReportsPage *m_page = nullptr;
    // Shared with the plugin registry, while the test keeps its own handle to script delays and
    // outcomes.
    std::shared_ptr<ScriptedFileSave> m_save;
};

// Each test gets a fresh fake server with the three list routes, a config pointing at it, a test
// session and the scripted save plugin. The theme is applied only when the application is a
// QApplication.
void TestReportsPage::init()
{
    if (auto *app = qobject_cast<QApplication *>(QCoreApplication::instance()))
        AppTheme::light().apply(*app);
    m_server = std::make_unique<test::FakeHttpServer>();
    QVERIFY(m_server->listen());
    m_server->on("GET", QStringLiteral("/api/caris"), test::ScriptedResponse::json(200, caris(11)));
    m_server->on("GET", QStringLiteral("/api/work-orders"), test::ScriptedResponse::json(200, workOrders()));
    m_server->on("GET", QStringLiteral("/api/stocks"), test::ScriptedResponse::json(200, stocks()));
    m_config = std::make_unique<test::ScopedConfig>(m_server->baseUrl());
    m_scope = std::make_unique<test::TestScope>();
    test::setTestSession();
    m_save = std::make_shared<ScriptedFileSave>();
    PluginRegistry::instance().registerFileSave(QStringLiteral("FileSavePlugin"), m_save);
}

// Clearing the registry drops the save plugin, so the next init registers a new one.
void TestReportsPage::cleanup()
{
    m_window.reset();
    m_page = nullptr;
    m_scope.reset();
    m_config.reset();
    m_server.reset();
    PluginRegistry::instance().clear();
}

// Hosts the page in a 1280 by 720 window without margins and waits until it is exposed, so
// layout-dependent results such as elided preview lines are real.
void TestReportsPage::open()
{
    m_window = std::make_unique<QWidget>();
    m_window->resize(1280, 720);
    auto *layout = new QVBoxLayout(m_window.get());
    layout->setContentsMargins(0, 0, 0, 0);
    m_page = new ReportsPage(m_window.get());
    layout->addWidget(m_page);
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
}

void TestReportsPage::tabsAndStartState()
{
    open();
    QTabBar *tabs = m_page->tabBar();
    QCOMPARE(tabs->count(), 4);
    QCOMPARE(tabs->tabText(0), QStringLiteral("Stok"));
    QCOMPARE(tabs->tabText(1), QStringLiteral("Cari"));
    QCOMPARE(tabs->tabText(2), QStringLiteral("Malzeme"));
    QCOMPARE(tabs->tabText(3), QStringLiteral("Fason"));
    QCOMPARE(tabs->currentIndex(), 0);
    // The Stok tab is current, yet the Cari tab loads its data too.
    QVERIFY(test::waitUntil([&] { return tab(ReportsPage::CariTab)->isShowingData(); }));
    QCOMPARE(tab(ReportsPage::CariTab)->rangeValueText(), QStringLiteral("Tüm tarihler"));
}

void TestReportsPage::cariCountsAndPreview()
{
    open();
    ReportTab *cari = tab(ReportsPage::CariTab);
    QVERIFY(test::waitUntil([&] { return cari->isShowingData(); }));
    // All 11 records go into the PDF, and 9 are active because ids 5 and 10 are not. The preview
    // shows 9 entries: 8 rows plus a line naming the remaining 3.
    QCOMPARE(cari->countText(), QStringLiteral("11 kayıt PDF dosyasına eklenecek"));
    QCOMPARE(cari->resultLine(), QStringLiteral("Aktif kayıt: 9"));
    const QStringList preview = cari->previewTexts();
    QCOMPARE(preview.size(), 9);
    QCOMPARE(preview.first(), QStringLiteral("CR-0001 • Firma B\nMüşteri • Konya/Meram • Aktif"));
    QCOMPARE(preview.last(), QStringLiteral("+ 3 kayıt daha PDF dosyasına eklenecek"));
    // Kind "Fason" and status "Aktif": 4 and 8 are fason, both active.
    cari->dropdown(0)->setCurrentIndex(5);
    cari->dropdown(1)->setCurrentIndex(1);
    // Changing a dropdown updates the count at once, with no wait.
    QCOMPARE(cari->countText(), QStringLiteral("2 kayıt PDF dosyasına eklenecek"));
    QCOMPARE(cari->previewTexts().size(), 2);
}

void TestReportsPage::stockTab()
{
    open();
    ReportTab *stock = tab(ReportsPage::StockTab);
    QVERIFY(test::waitUntil([&] { return stock->isShowingData(); }));
    QCOMPARE(stock->countText(), QStringLiteral("3 kayıt PDF dosyasına eklenecek"));
    // 1000.5 + 2001 + 3001.5 = 6003, written with the Turkish thousands dot. The first preview row
    // shows 3001.5 as "3.001,5".
    QCOMPARE(stock->resultLine(), QStringLiteral("Toplam miktar: 6.003"));
    QCOMPARE(stock->previewTexts().first(), QStringLiteral("STK-3 • Ürün A\n3.001,5 KG • Aktif"));
    stock->dropdown(1)->setCurrentIndex(1); // "Görselli"
    QCOMPARE(stock->countText(), QStringLiteral("1 kayıt PDF dosyasına eklenecek"));
    QCOMPARE(stock->previewTexts(), QStringList{QStringLiteral("STK-1 • Ürün C\n1.000,5 KG • Aktif")});
    // The one remaining stock has a photo address, so a network image widget is present.
    QVERIFY(stock->findChild<SafeNetworkImage *>());
}

void TestReportsPage::workOrdersStartWithActiveOnly()
{
    open();
    ReportTab *orders = tab(ReportsPage::WorkOrderTab);
    QVERIFY(test::waitUntil([&] { return orders->isShowingData(); }));
    // The status filter starts at "Devam Ediyor", so only orders 1 and 3 count, and their wastes
    // 1.5 + 1.5 make 3. Index 0 shows all 4 orders.
    QCOMPARE(orders->dropdown(0)->currentText(), QStringLiteral("Devam Ediyor"));
    QCOMPARE(orders->countText(), QStringLiteral("2 kayıt PDF dosyasına eklenecek"));
    QCOMPARE(orders->resultLine(), QStringLiteral("Toplam fire: 3"));
    QCOMPARE(orders->previewTexts().first(), QStringLiteral("IE-3 • Döküm\nDevam Ediyor • 1.500 KG • Fire: 1,5"));
    orders->dropdown(0)->setCurrentIndex(0);
    QCOMPARE(orders->countText(), QStringLiteral("4 kayıt PDF dosyasına eklenecek"));
}

void TestReportsPage::fasonWasteTab()
{
    // Two receipts at one subcontractor: one five days ago, one forty days ago.
    auto step = [](int id, const char *note, double sent, double received, int daysAgo) {
        const std::string at = QDateTime::currentDateTimeUtc().addDays(-daysAgo).toString(Qt::ISODate).toStdString();
        return boost::json::object{{"id", id},
                                   {"step_no", 1},
                                   {"to_cari_id", 6},
                                   {"to_cari", boost::json::object{{"cari_code", "CR-0006"}, {"company_name", "Usta Boya"}}},
                                   {"sent_quantity", sent},
                                   {"received_quantity", received},
                                   {"waste_quantity", sent - received},
                                   {"status", "received"},
                                   {"sent_at", at},
                                   {"received_at", at},
                                   {"note", note}};
    };
    boost::json::array list;
    list.push_back(boost::json::object{{"id", 1}, {"code", "IE-1"}, {"unit", "KG"}, {"status", "completed"},
                                       {"steps", boost::json::array{step(10, "Boya", 200, 190, 5)}}});
    list.push_back(boost::json::object{{"id", 2}, {"code", "IE-2"}, {"unit", "KG"}, {"status", "completed"},
                                       {"steps", boost::json::array{step(20, "Kumlama", 100, 50, 40)}}});
    // The route is replaced before open(), so the page's first load already sees these two orders.
    m_server->on("GET", QStringLiteral("/api/work-orders"),
                 test::ScriptedResponse::json(200, QByteArray::fromStdString(boost::json::serialize(list))));
    open();
    ReportTab *fason = tab(ReportsPage::FasonTab);
    QVERIFY(test::waitUntil([&] { return fason->isShowingData(); }));
    // The last 30 days by default.
    const QDate today = QDate::currentDate();
    // today − 29 through today covers 30 days including today, so only the five-day-old receipt
    // counts: 10 waste of 200 sent gives %5.
    QCOMPARE(fason->range(), std::optional<DateRange>(DateRange{today.addDays(-29), today}));
    QVERIFY(test::waitUntil([&] { return fason->countText() == QStringLiteral("1 kayıt PDF dosyasına eklenecek"); }));
    QCOMPARE(fason->resultLine(), QStringLiteral("Teslim alınan sevk: 1 · Genel fire oranı: %5"));
    QCOMPARE(fason->previewTexts().first(), QStringLiteral("CR-0006 - Usta Boya • Boya\nGönderilen 200 KG • Fire 10 KG • %5"));
    // All days: both receipts.
    fason->setRange(std::nullopt);
    // The test emits filtersChanged itself after setRange, as dateRangeField does, and then waits
    // for the count.
    Q_EMIT fason->filtersChanged();
    QVERIFY(test::waitUntil([&] { return fason->countText() == QStringLiteral("2 kayıt PDF dosyasına eklenecek"); }));
    // With both receipts, (10 + 50) waste of 300 sent gives %20. The search "kuml" then keeps only
    // the Kumlama note.
    QCOMPARE(fason->resultLine(), QStringLiteral("Teslim alınan sevk: 2 · Genel fire oranı: %20"));
    QTest::keyClicks(fason->searchField(), QStringLiteral("kuml"));
    QVERIFY(test::waitUntil([&] { return fason->countText() == QStringLiteral("1 kayıt PDF dosyasına eklenecek"); }));

    // The report: built from the same filters and saved under its own name.
    fason->downloadButton()->click();
    // Finished means the plugin was called once and no report is marked running. The saved bytes
    // must start with the PDF signature.
    QVERIFY(test::waitUntil([&] { return m_save->names.size() == 1 && m_page->runningReport().isEmpty(); }, 15000));
    QVERIFY2(m_save->names.first().startsWith(QStringLiteral("fason_fire_raporu_")), qPrintable(m_save->names.first()));
    QVERIFY(m_save->lastBytes.startsWith("%PDF"));
}

void TestReportsPage::searchWithoutMatches()
{
    open();
    ReportTab *cari = tab(ReportsPage::CariTab);
    QVERIFY(test::waitUntil([&] { return cari->isShowingData(); }));
    QTest::keyClicks(cari->searchField(), QStringLiteral("zzz yok"));
    // With no match the count drops to 0, download is disabled and the preview shows the tab's
    // empty text. Clearing the search enables download again.
    QCOMPARE(cari->countText(), QStringLiteral("0 kayıt PDF dosyasına eklenecek"));
    QVERIFY(!cari->downloadButton()->isEnabled());
    QCOMPARE(cari->previewTexts(), QStringList{QStringLiteral("Filtreye uygun cari bulunamadı.")});
    cari->searchField()->clear();
    QVERIFY(cari->downloadButton()->isEnabled());
}

// The range button's tooltip switches between picking and clearing. Every cari is created on
// 2025-03-05, so 6 to 9 March leaves none. Clicking the button while a range is set clears it back
// to all 11.
void TestReportsPage::dateRangeField()
{
    open();
    ReportTab *cari = tab(ReportsPage::CariTab);
    QVERIFY(test::waitUntil([&] { return cari->isShowingData(); }));
    QCOMPARE(cari->rangeButton()->toolTip(), QStringLiteral("Tarih seç"));
    cari->setRange(DateRange{QDate(2025, 3, 6), QDate(2025, 3, 9)});
    Q_EMIT cari->filtersChanged();
    QCOMPARE(cari->rangeValueText(), QStringLiteral("06.03.2025 - 09.03.2025"));
    QCOMPARE(cari->rangeButton()->toolTip(), QStringLiteral("Tarih filtresini temizle"));
    QCOMPARE(cari->countText(), QStringLiteral("0 kayıt PDF dosyasına eklenecek"));
    cari->rangeButton()->click();
    QCOMPARE(cari->rangeValueText(), QStringLiteral("Tüm tarihler"));
    QCOMPARE(cari->countText(), QStringLiteral("11 kayıt PDF dosyasına eklenecek"));
}

void TestReportsPage::rangeRowAsksForThePicker_data()
{
    QTest::addColumn<int>("key"); // 0: a click
    QTest::newRow("click") << 0;
    QTest::newRow("Return") << int(Qt::Key_Return);
    QTest::newRow("Enter") << int(Qt::Key_Enter);
    QTest::newRow("Space") << int(Qt::Key_Space);
}

void TestReportsPage::rangeRowAsksForThePicker()
{
    // The whole row is a button: a screen reader presses it like the mouse and the keys do.
    QFETCH(int, key);
    open();
    ReportTab *cari = tab(ReportsPage::CariTab);
    QVERIFY(test::waitUntil([&] { return cari->isShowingData(); }));
    // The range row must itself be a QAbstractButton. Key 0 means a mouse click 40 px in at mid
    // height; other rows send that key to the focused row. Each way must emit pickRangeRequested
    // exactly once, and the accessible interface must offer the press action.
    auto *row = qobject_cast<QAbstractButton *>(cari->rangeField());
    QVERIFY(row);
    QSignalSpy asked(cari, &ReportTab::pickRangeRequested);
    if (key == 0) {
        QTest::mouseClick(row, Qt::LeftButton, {}, QPoint(40, row->height() / 2));
    } else {
        row->setFocus();
        QTest::keyClick(row, Qt::Key(key));
    }
    QCOMPARE(asked.count(), 1);
    QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(row);
    QVERIFY(accessible && accessible->actionInterface());
    QVERIFY(accessible->actionInterface()->actionNames().contains(QAccessibleActionInterface::pressAction()));
}

void TestReportsPage::messagesAfterSaving_data()
{
    // outcome 0 saves, 1 cancels (the plugin returns no path) and 2 makes the plugin throw. kind
    // holds the expected MessageBar::Kind as an int.
    QTest::addColumn<int>("outcome");
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("kind");
    QTest::newRow("saved") << 0 << QStringLiteral("PDF başarıyla kaydedildi.") << int(MessageBar::Kind::Success);
    QTest::newRow("cancelled") << 1 << QStringLiteral("PDF kaydetme işlemi iptal edildi.") << int(MessageBar::Kind::Neutral);
    QTest::newRow("failed") << 2 << QStringLiteral("PDF oluşturulamadı: Disk dolu") << int(MessageBar::Kind::Error);
}

void TestReportsPage::messagesAfterSaving()
{
    QFETCH(int, outcome);
    QFETCH(QString, message);
    QFETCH(int, kind);
    m_save->answer = outcome == 1 ? std::nullopt : std::optional<QString>(QStringLiteral("/tmp/rapor.pdf"));
    m_save->fail = outcome == 2;
    open();
    ReportTab *cari = tab(ReportsPage::CariTab);
    QVERIFY(test::waitUntil([&] { return cari->isShowingData(); }));
    // Index 1 is the Cari tab, made current so its download button can be clicked.
    m_page->tabBar()->setCurrentIndex(1);
    QTest::mouseClick(cari->downloadButton(), Qt::LeftButton);
    QVERIFY(test::waitUntil([&] { return MessageBar::current(m_page) != nullptr; }, 15000));
    MessageBar *bar = MessageBar::current(m_page);
    QCOMPARE(bar->text(), message);
    QCOMPARE(int(bar->kind()), kind);
    // Only a successful save offers the "Aç" action. After every outcome no report is running, and
    // the button is back to an enabled "PDF İndir".
    QCOMPARE(bar->actionButton() != nullptr, outcome == 0);
    if (outcome == 0)
        QCOMPARE(bar->actionButton()->text(), QStringLiteral("Aç"));
    QVERIFY(m_page->runningReport().isEmpty());
    QVERIFY(cari->downloadButton()->isEnabled());
    QCOMPARE(cari->downloadButton()->text(), QStringLiteral("PDF İndir"));
    QVERIFY(m_save->names.value(0).startsWith(QStringLiteral("cari_raporu_")));
    QVERIFY(m_save->lastBytes.startsWith("%PDF"));
}

void TestReportsPage::oneReportAtATime()
{
    // A 400 ms save keeps the first report running while the second request arrives.
    m_save->delayMs = 400;
    open();
    ReportTab *cari = tab(ReportsPage::CariTab);
    ReportTab *orders = tab(ReportsPage::WorkOrderTab);
    QVERIFY(test::waitUntil([&] { return cari->isShowingData() && orders->isShowingData(); }));
    cari->downloadButton()->click();
    // Right after the click, before any save finishes, the page marks "cari" as running and the
    // button shows the busy text, disabled.
    QCOMPARE(m_page->runningReport(), QStringLiteral("cari"));
    QCOMPARE(cari->downloadButton()->text(), QStringLiteral("PDF hazırlanıyor..."));
    QVERIFY(!cari->downloadButton()->isEnabled());
    Q_EMIT orders->downloadRequested(); // a press on the other tab while the first runs
    // The request from the work-order tab is dropped rather than queued: the running report stays
    // "cari" and only one file is saved.
    QCOMPARE(m_page->runningReport(), QStringLiteral("cari"));
    QVERIFY(test::waitUntil([&] { return m_page->runningReport().isEmpty(); }, 15000));
    QCOMPARE(m_save->names.size(), 1);
    QVERIFY(m_save->names.first().startsWith(QStringLiteral("cari_raporu_")));
}

void TestReportsPage::listErrorShowsRetry()
{
    // The work-order list fails with status 500 and a message. The tab must show an error whose
    // details start with its own sentence and include the server's message.
    m_server->on("GET", QStringLiteral("/api/work-orders"), test::ScriptedResponse::json(500, R"({"message":"Sunucu hatası"})"));
    open();
    ReportTab *orders = tab(ReportsPage::WorkOrderTab);
    QVERIFY(test::waitUntil([&] { return orders->errorDetails().startsWith(QStringLiteral("Malzeme kayıtları alınamadı.\n")); }, 20000));
    QVERIFY(orders->errorDetails().contains(QStringLiteral("Sunucu hatası")));
    QVERIFY(tab(ReportsPage::CariTab)->isShowingData()); // other tabs are unaffected
    // The route answers normally before the retry is pressed, so the retry's request succeeds.
    m_server->on("GET", QStringLiteral("/api/work-orders"), test::ScriptedResponse::json(200, workOrders()));
    auto *retry = orders->findChild<QPushButton *>();
    QList<QPushButton *> buttons = orders->findChildren<QPushButton *>();
    QPushButton *again = nullptr;
    // The "Tekrar Dene" button is found by its text among all push buttons of the tab.
    for (QPushButton *b : buttons) {
        if (b->text() == QStringLiteral("Tekrar Dene"))
            again = b;
    }
    Q_UNUSED(retry);
    QVERIFY(again);
    again->click();
    QVERIFY(test::waitUntil([&] { return orders->isShowingData(); }, 10000));
}

void TestReportsPage::everyControlHasAName()
{
    open();
    QVERIFY(test::waitUntil([&] { return tab(ReportsPage::CariTab)->isShowingData(); }));
    m_page->tabBar()->setCurrentIndex(1);
    QTest::qWait(20);
    // Every visible, focusable button, line edit, combo box or widget named "rangeField" must have
    // a non-empty accessible name. The class name appears on failure.
    for (QWidget *w : tab(ReportsPage::CariTab)->findChildren<QWidget *>()) {
        if (!w->isVisible() || w->focusPolicy() == Qt::NoFocus)
            continue;
        if (qobject_cast<QAbstractButton *>(w) || qobject_cast<QLineEdit *>(w) || qobject_cast<QComboBox *>(w)
            || w->objectName() == QLatin1String("rangeField")) {
            QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(w);
            QVERIFY2(iface && !iface->text(QAccessible::Name).isEmpty(), qPrintable(w->metaObject()->className()));
        }
    }
    // Screenshots are saved only when LIDORA_SCREENSHOT_DIR is set, including one at a narrow 560
    // px width.
    const QString dir = qEnvironmentVariable("LIDORA_SCREENSHOT_DIR");
    if (!dir.isEmpty()) {
        m_window->grab().save(dir + QStringLiteral("/reports_cari.png"));
        m_page->tabBar()->setCurrentIndex(2);
        QTest::qWait(50);
        m_window->grab().save(dir + QStringLiteral("/reports_malzeme.png"));
        m_window->resize(560, 720);
        QTest::qWait(50);
        m_window->grab().save(dir + QStringLiteral("/reports_narrow.png"));
    }
}

// Counts carry the Turkish thousands separator; a preview line that is too long for two lines ends
// with an ellipsis and keeps its whole text for screen readers.
void TestReportsPage::longCountsAndCutPreviewLines()
{
    // The tab is built alone from a spec and fed one result directly, without the page or the
    // server.
    ReportTabSpec spec;
    spec.emptyText = QStringLiteral("Filtreye uygun stok bulunamadı.");
    ReportTab tab(spec);
    tab.resize(360, 900);
    tab.show();
    QVERIFY(QTest::qWaitForWindowExposed(&tab));
    ReportTabResult result;
    // 1234 appears as "1.234". The more line reads 1.226 = 1234 − 8, just as 11 records gave 3 in
    // cariCountsAndPreview, even though only one preview row is supplied here.
    result.count = 1234;
    ReportPreviewRow row;
    // Twelve repetitions make the first line far too long for two lines at a width of 360 px.
    row.first = QStringLiteral("STK-0001 • ") + QStringLiteral("Çok uzun bir ürün adı ").repeated(12);
    row.second = QStringLiteral("12 ADET • Aktif");
    result.preview = {row};
    tab.showResult(result);
    QCOMPARE(tab.countText(), QStringLiteral("1.234 kayıt PDF dosyasına eklenecek"));
    QCOMPARE(tab.previewTexts().last(), QStringLiteral("+ 1.226 kayıt daha PDF dosyasına eklenecek"));
    QLabel *first = nullptr;
    QVERIFY(test::waitUntil([&] {
        first = tab.findChild<QLabel *>(QStringLiteral("previewFirstLine"));
        // The label is looked up again on each try until it is visible and ends with the ellipsis
        // U+2026.
        return first && first->isVisible() && first->text().endsWith(QChar(0x2026));
    }));
    QVERIFY2(first->text().count(QLatin1Char('\n')) <= 1, qPrintable(first->text()));
    // The accessible name still starts with the first 40 characters of the full text, not the cut
    // one.
    QVERIFY(QAccessible::queryAccessibleInterface(first)->text(QAccessible::Name).startsWith(row.first.left(40)));
}

LIDORA_TEST_MAIN(TestReportsPage)
#include "tst_reports_page.moc"
