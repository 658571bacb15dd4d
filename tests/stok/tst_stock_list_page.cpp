// The stock list: the filter and order as a table over the search index, and the screen driven with
// QTest against a fake back-end (first load, search, switch, photo filter and count, empty and error
// states, keyboard and mouse actions, reload on return, deletion and its failure, rows for screen
// readers, a long list prepared off the window's thread and a stale one never shown).

#include "core/widgets/card_list_view.h"
#include "core/widgets/labelled_fields.h"
#include "core/widgets/toggle_switch.h"
#include "features/stok/presentation/pages/stock_list_page.h"
#include "features/stok/presentation/providers/stock_providers.h"
#include "features/stok/presentation/widgets/stock_card_delegate.h"
#include "stock_screen_fixture.h"
#include "test_main.h"

#include <QAccessible>
#include <QComboBox>
#include <QLineEdit>
#include <QThreadPool>
#include <QToolButton>

using namespace lidora;
using test::ScriptedResponse;

// Runs as a Qt test object: QTest calls init before and cleanup after each private slot, and
// filter_data feeds its rows to filter.
class TestStockListPage : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    // Table for the search index alone, with no screen, fixture or server involved.
    void filter_data();
    void filter();
    void cardsSearchSwitchAndCount();
    void emptyListCanStillBePulled();
    void loadErrorInBothAreas();
    void openAndReloadOnReturn();
    void deleteAsksFirstAndReports();
    void rowsForScreenReaders();
    void longListIsPreparedOffTheWindowThread();
    void staleLongListIsNeverShown();

private:
    // Stores count generated records in the fake back-end before the screen opens.
    void addItems(int count);
    // Opens the list route and returns once the shared list has data or an error.
    StockListPage *openList();
    CardListView *listView() const;
    // The count line is read from the active-only switch's subtitle.
    QString subtitle() const;

    // Owns the fake back-end, router and window for one test; init creates it and cleanup drops
    // it.
    std::unique_ptr<test::StockScreenFixture> m_f;
};

namespace {

// Builds a record with only the fields the filter reads; every other field keeps its default.
StockModel item(std::optional<qint64> id, const QString &code, const QString &name, const QString &unit, bool active,
                const QString &photoUrl = QString())
{
    StockModel s;
    s.id = id;
    s.stockCode = code;
    s.name = name;
    s.unit = unit;
    s.isActive = active;
    s.photoUrl = photoUrl;
    return s;
}

// Five records out of id order: an https photo, an inactive one with a barcode, one with a
// description, one with no id and no code, and one with a lower-case unit and an ftp photo
// address.
QList<StockModel> filterFixture()
{
    QList<StockModel> list;
    list << item(3, "STK-0003", "Çelik Profil", "MT", true, "https://erp.example.com/storage/a.jpg");
    StockModel vida = item(12, "STK-0012", "IŞIK Vida", "ADET", false);
    vida.barcode = QStringLiteral("8690001");
    list << vida;
    StockModel pul = item(7, "STK-0007", "Pul", "ADET", true);
    pul.description = QStringLiteral("Depo 2, raf 4");
    list << pul;
    // Has no id, so the filter table reports it as 0, and it is sorted after every record that has
    // one.
    list << item(std::nullopt, "", "Taslak", "KG", true);
    // The ftp address is not counted as a photo, so this record falls under "without photo".
    list << item(9, "STK-0009", "Conta", "adet", true, "ftp://yanlis/adres.jpg");
    return list;
}

} // namespace

void TestStockListPage::initTestCase()
{
    // Applies the theme once for the whole run, through the cari screen fixture's static helper.
    test::CariScreenFixture::applyTheme();
}

void TestStockListPage::init()
{
    // A new fixture for each test, so records, queued responses and the shared list's requests
    // never carry over from an earlier test.
    m_f = std::make_unique<test::StockScreenFixture>();
}

void TestStockListPage::cleanup()
{
    // Dropped before the next init, so the old page and server are gone when the next test opens
    // its screen.
    m_f.reset();
}

StockListPage *TestStockListPage::openList()
{
    m_f->open(QStringLiteral("/stok"));
    auto *page = m_f->page<StockListPage>();
    // Waits on the shared list rather than the page, so the wait also ends when every retry has
    // failed; its outcome is not checked here.
    test::waitUntil([&] { return stockListProvider().peek().hasData() || stockListProvider().peek().hasError(); });
    // A short wait lets the page handle the new state before the test reads it.
    QTest::qWait(10);
    return page;
}

CardListView *TestStockListPage::listView() const
{
    return m_f->page<StockListPage>()->findChild<CardListView *>(QStringLiteral("stockList"));
}

QString TestStockListPage::subtitle() const
{
    // The shown count lives in the active-only switch's subtitle, so the tests read it there.
    return m_f->page<StockListPage>()->findChild<SwitchTile *>(QStringLiteral("activeOnlySwitch"))->subtitle();
}

void TestStockListPage::filter_data()
{
    QTest::addColumn<QString>("query");
    QTest::addColumn<bool>("activeOnly");
    // The photo filter is passed as an int and cast back to StockPhotoFilter in the test.
    QTest::addColumn<int>("photo");
    QTest::addColumn<QList<qint64>>("ids"); // shown, in order (no id: 0)
    const int all = static_cast<int>(StockPhotoFilter::all);
    const int with = static_cast<int>(StockPhotoFilter::withPhoto);
    const int without = static_cast<int>(StockPhotoFilter::withoutPhoto);
    // Sorted by id, highest first: 12, 9, 7, 3, and the record without an id last.
    QTest::newRow("everything, highest id first") << "" << false << all << QList<qint64>{12, 9, 7, 3, 0};
    // The unit matches whatever its case, so record 9's lower-case adet counts along with the two
    // ADET units.
    QTest::newRow("unit adet in any case") << "adet" << false << all << QList<qint64>{12, 9, 7};
    // The query is trimmed and its case ignored before matching.
    QTest::newRow("surrounding spaces and capitals") << "  ADET " << false << all << QList<qint64>{12, 9, 7};
    QTest::newRow("code") << "stk-0007" << false << all << QList<qint64>{7};
    // The barcode matches on part of its text: 86900 is found inside 8690001.
    QTest::newRow("barcode") << "86900" << false << all << QList<qint64>{12};
    QTest::newRow("description") << "raf 4" << false << all << QList<qint64>{7};
    // The lower-case ç of the query finds the capital Ç of the name.
    QTest::newRow("Turkish letters") << "çelik" << false << all << QList<qint64>{3};
    QTest::newRow("capital I of the data") << "ışık" << false << all << QList<qint64>{};
    // Active only drops record 12, the only inactive one.
    QTest::newRow("active only") << "" << true << all << QList<qint64>{9, 7, 3, 0};
    // Only record 3's https address counts as a photo; record 9's ftp address does not.
    QTest::newRow("with photo (http only)") << "" << false << with << QList<qint64>{3};
    // Record 9 counts as without a photo because its ftp address is not taken as one.
    QTest::newRow("active only without photo") << "" << true << without << QList<qint64>{9, 7, 0};
    QTest::newRow("nothing matches") << "zzz" << false << all << QList<qint64>{};
    // Each field is matched on its own, so a query spanning the code and the name finds nothing.
    QTest::newRow("no match across fields") << "0003çelik" << false << all << QList<qint64>{};
}

void TestStockListPage::filter()
{
    QFETCH(QString, query);
    QFETCH(bool, activeOnly);
    QFETCH(int, photo);
    QFETCH(QList<qint64>, ids);
    StockSearchIndex index;
    // The index is built straight from the fixture list, with no screen involved.
    index.reset(filterFixture());
    StockListFilter filter;
    filter.query = query;
    filter.activeOnly = activeOnly;
    filter.photo = static_cast<StockPhotoFilter>(photo);
    QList<qint64> shown;
    // filter returns positions into records(), which are mapped to ids, with 0 for a missing id.
    for (int position : index.filter(filter))
        shown << index.records()[position].id.value_or(0);
    QCOMPARE(shown, ids);
}

void TestStockListPage::cardsSearchSwitchAndCount()
{
    m_f->stocks->add(test::stockJson(1, QStringLiteral("STK-0001"), QStringLiteral("Vida"), 10));
    m_f->stocks->add(test::stockJson(2, QStringLiteral("STK-0002"), QStringLiteral("Pul"), 5, false));
    // Record 3 has a photo given as a relative path and a barcode of blanks only.
    auto &photo = m_f->stocks->add(test::stockJson(3, QStringLiteral("STK-0003"), QStringLiteral("Somun"), 2, true,
                                                   QStringLiteral("stocks/3/a.jpg")));
    photo["barcode"] = "   ";
    auto *page = openList();
    QVERIFY(page);
    QCOMPARE(page->model()->rowCount(), 3);
    // The highest id comes first, so row 0 is record 3.
    QCOMPARE(page->model()->recordAt(0).id, std::optional<qint64>(3));
    QCOMPARE(subtitle(), QStringLiteral("Toplam 3 stok gösteriliyor"));
    // Saves an image of the screen under the name stock_list.
    m_f->snap(QStringLiteral("stock_list"));

    auto *search = page->findChild<QLineEdit *>(QStringLiteral("stockSearch"));
    // " VIDA " is trimmed and its case ignored, so only Vida is left.
    QTest::keyClicks(search, QStringLiteral(" VIDA "));
    QCOMPARE(page->model()->rowCount(), 1); // trimmed, capitals do not matter
    QCOMPARE(page->model()->recordAt(0).name, QStringLiteral("Vida"));
    search->clear();
    // Every code starts with STK-000, so all three match again.
    QTest::keyClicks(search, QStringLiteral("stk-000"));
    QCOMPARE(page->model()->rowCount(), 3);
    // Switching on active only drops record 2, so the count falls to 2.
    page->findChild<SwitchTile *>(QStringLiteral("activeOnlySwitch"))->setChecked(true);
    QCOMPARE(subtitle(), QStringLiteral("Toplam 2 stok gösteriliyor"));
    auto *photoFilter = page->findChild<DropdownField *>(QStringLiteral("photoFilter"));
    // setCurrentIndex alone does not emit activated, so the signal is sent by hand as a user's
    // choice would send it.
    photoFilter->comboBox()->setCurrentIndex(2); // Fotoğrafsız, chosen as the user does
    Q_EMIT photoFilter->comboBox()->activated(2);
    QCOMPARE(subtitle(), QStringLiteral("Toplam 1 stok gösteriliyor"));
    // Record 3 is dropped as having a photo, so its relative path counts as a photo on this
    // screen; only STK-0001 is left.
    QCOMPARE(page->model()->recordAt(0).stockCode, QStringLiteral("STK-0001"));
    QCOMPARE(photoFilter->comboBox()->currentText(), QStringLiteral("Fotoğrafsız"));
}

void TestStockListPage::emptyListCanStillBePulled()
{
    // The back-end is empty, so the page shows its empty state.
    auto *page = openList();
    QVERIFY(page);
    auto *empty = page->findChild<QWidget *>(QStringLiteral("stockEmptyState"));
    QVERIFY(empty->isVisible());
    QCOMPARE(page->findChild<QLabel *>(QStringLiteral("emptyText"))->text(), QStringLiteral("Stok kaydı bulunamadı."));
    QCOMPARE(subtitle(), QStringLiteral("Toplam 0 stok gösteriliyor"));
    // Remembers the GET count so the reload below can be counted on its own.
    const int gets = m_f->stocks->count("GET", QStringLiteral("/api/stocks"));
    m_f->stocks->add(test::stockJson(1, QStringLiteral("STK-0001"), QStringLiteral("Vida")));
    // F5 reloads even from the empty state.
    QTest::keyClick(page, Qt::Key_F5);
    QVERIFY(test::waitUntil([&] { return page->model()->rowCount() == 1; }));
    // The reload is a single request, with no retries.
    QCOMPARE(m_f->stocks->count("GET", QStringLiteral("/api/stocks")), gets + 1);
}

void TestStockListPage::loadErrorInBothAreas()
{
    // Every request gets the same 500, so the first load's retries all fail as well.
    m_f->server->setHandler([](const test::RecordedRequest &) { return ScriptedResponse::json(500, R"({"message":"Veritabanı kapalı."})"); });
    auto *page = openList();
    QVERIFY(test::waitUntil([&] { return stockListProvider().peek().hasError(); }));
    QTest::qWait(10);
    // The summary area adds its own prefix to the error text.
    QCOMPARE(page->findChild<QLabel *>(QStringLiteral("stockSummaryError"))->text(),
             QStringLiteral("Liste yüklenirken hata oluştu: Exception: Veritabanı kapalı."));
    // The list area shows its heading and the error text on two lines.
    QCOMPARE(page->findChild<QLabel *>(QStringLiteral("stockListError"))->text(),
             QStringLiteral("Stok listesi yüklenemedi.\nException: Veritabanı kapalı."));
    // The first load was retried by the shared convention before giving up.
    QCOMPARE(m_f->server->requestCount(), 11);
}

void TestStockListPage::openAndReloadOnReturn()
{
    m_f->stocks->add(test::stockJson(1, QStringLiteral("STK-0001"), QStringLiteral("Vida")));
    m_f->stocks->add(test::stockJson(2, QStringLiteral("STK-0002"), QStringLiteral("Pul")));
    auto *page = openList();
    CardListView *view = listView();
    view->setFocus();
    // Focus makes the first row current; QTRY_COMPARE waits until it is.
    QTRY_COMPARE(view->currentIndex().row(), 0);
    const int gets = m_f->stocks->count("GET", QStringLiteral("/api/stocks"));
    // Return opens the current row's record; row 0 is record 2 because the highest id comes first.
    QTest::keyClick(view, Qt::Key_Return);
    QCOMPARE(m_f->location(), QStringLiteral("/stok/2"));
    // Coming back from the pushed screen reloads the list with one more GET.
    AppRouter::router().pop();
    QVERIFY(test::waitUntil([&] { return m_f->stocks->count("GET", QStringLiteral("/api/stocks")) == gets + 1; }));
    QVERIFY(test::waitUntil([&] { return stockListProvider().peek().hasData(); }));

    // The card's edit button, and the floating button.
    const QRect row = view->visualRect(view->model()->index(1, 0));
    // Clicks the centre of the edit action that the delegate draws on row 1, which holds record 1.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {},
                      StockCardDelegate::actionRect(row, CardListView::Action::Edit, view->font()).center());
    QCOMPARE(m_f->location(), QStringLiteral("/stok/1/duzenle"));
    AppRouter::router().pop();
    // Waits for the list to be back on screen before clicking the floating button.
    QVERIFY(test::waitUntil([&] { return stockListProvider().peek().hasData() && page->isVisible(); }));
    QTest::mouseClick(page->findChild<QPushButton *>(QStringLiteral("newStockFab")), Qt::LeftButton);
    QCOMPARE(m_f->location(), QStringLiteral("/stok/yeni"));
}

void TestStockListPage::deleteAsksFirstAndReports()
{
    // Record 1 is stored with an empty name.
    m_f->stocks->add(test::stockJson(1, QStringLiteral("STK-0001"), QString()));
    m_f->stocks->add(test::stockJson(2, QStringLiteral("STK-0002"), QStringLiteral("Pul")));
    auto *page = openList();
    CardListView *view = listView();
    const QRect row = view->visualRect(view->model()->index(0, 0));
    // Clicks the delete action on row 0, which holds record 2, Pul.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {},
                      StockCardDelegate::actionRect(row, CardListView::Action::Delete, view->font()).center());
    // Deleting asks first and sends nothing until the dialog is answered.
    QDialog *dialog = m_f->waitForDialog();
    QVERIFY(test::CariScreenFixture::dialogTexts(dialog).contains(QStringLiteral("Pul kaydını silmek istediğinize emin misiniz?")));
    // Queued before confirming, so the delete request gets the 409.
    m_f->server->enqueue(ScriptedResponse::json(409, R"({"message":"Stok kullanımda."})"));
    m_f->answer(dialog, true);
    QVERIFY(test::waitUntil([&] { return !m_f->messageText().isEmpty(); }));
    // The failure message adds a prefix to the server's message, and both rows remain.
    QCOMPARE(m_f->messageText(), QStringLiteral("Silme sırasında hata oluştu: Exception: Stok kullanımda."));
    QCOMPARE(page->model()->rowCount(), 2);

    // An item without a name: the question and the message use the empty name.
    view->setFocus();
    // Row 1 is record 1, the one without a name.
    view->setCurrentIndex(view->model()->index(1, 0));
    // The Delete key asks for the current row, like the delete action.
    QTest::keyClick(view, Qt::Key_Delete);
    dialog = m_f->waitForDialog();
    // The empty name leaves the question starting with a space.
    QVERIFY(test::CariScreenFixture::dialogTexts(dialog).contains(QStringLiteral(" kaydını silmek istediğinize emin misiniz?")));
    // Nothing is queued this time, so the fake back-end deletes the record.
    m_f->answer(dialog, true);
    QVERIFY(test::waitUntil([&] { return m_f->messageText() == QStringLiteral(" silindi."); }));
    // The list is fetched again after the delete, so only one row is left.
    QVERIFY(test::waitUntil([&] { return page->model()->rowCount() == 1; }));
}

void TestStockListPage::rowsForScreenReaders()
{
    // Quantity 10 and inactive; the prices read below come from stockJson's defaults.
    auto &record = m_f->stocks->add(test::stockJson(4, QStringLiteral("STK-0004"), QStringLiteral("Vida"), 10, false));
    record["barcode"] = "869";
    record["description"] = "Depo 2";
    openList();
    // The list view's accessible interface has one child for each shown row.
    QAccessibleInterface *list = QAccessible::queryAccessibleInterface(listView());
    QCOMPARE(list->childCount(), 1);
    QAccessibleInterface *row = list->child(0);
    QCOMPARE(row->role(), QAccessible::ListItem);
    // The row's name joins its fields in this order: name, code, state, quantity with one decimal
    // and unit, both prices with two decimals, barcode, description and photo state.
    QCOMPARE(row->text(QAccessible::Name),
             QStringLiteral("Vida, STK-0004, Pasif, 10.0 ADET, Satış: 12.50, Alış: 10.00, Barkod: 869, Depo 2, Fotoğrafsız"));
    // The accessible press action opens the record, as Return does.
    row->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    QCOMPARE(m_f->location(), QStringLiteral("/stok/4"));
}

void TestStockListPage::addItems(int count)
{
    // Ids 1 to count, codes padded to four digits such as STK-0042, quantity id % 7, active unless
    // id is a multiple of 3.
    for (int id = 1; id <= count; ++id) {
        m_f->stocks->add(test::stockJson(id, QStringLiteral("STK-%1").arg(id, 4, 10, QLatin1Char('0')),
                                         QStringLiteral("Ürün %1").arg(id), id % 7, id % 3 != 0));
    }
}

void TestStockListPage::longListIsPreparedOffTheWindowThread()
{
    // Long enough to be prepared on the thread pool: the spinner stays after the list arrived, and the
    // list shows once it is prepared, filtered like a short one.
    addItems(6000);
    StockListNotifier &notifier = stockListProvider();
    QObject context;
    std::optional<bool> spinnerWithData;
    std::unique_ptr<test::PoolBlocker> pool;
    // Connected before the screen: when the list arrives, the pool is held before the screen hands it
    // the preparation, which therefore cannot come back before the look below.
    connect(&notifier, &StateNode::changed, &context, [&] {
        // Holds the pool only once, on the first change that carries data.
        if (!pool && notifier.peek().hasData())
            pool = std::make_unique<test::PoolBlocker>();
    });
    // Looks on the next turn of the event loop, once the screen has handled the new list, then lets
    // the preparation run.
    connect(&notifier, &StateNode::changed, &context, [&] {
        auto *page = m_f->page<StockListPage>();
        if (spinnerWithData || !page || !notifier.peek().hasData())
            return;
        // Records whether the spinner was still shown while the model was still empty, with the
        // list data already present.
        spinnerWithData = page->findChild<QWidget *>(QStringLiteral("stockListLoading"))->isVisible()
            && page->model()->totalCount() == 0;
        // Only now may the preparation run on the pool.
        pool->release();
    }, Qt::QueuedConnection);
    m_f->open(QStringLiteral("/stok"));
    auto *page = m_f->page<StockListPage>();
    QVERIFY(page);
    auto *loading = page->findChild<QWidget *>(QStringLiteral("stockListLoading"));
    // The wait ends once all 6000 records have reached the model.
    QVERIFY(test::waitUntil([&] { return page->model()->totalCount() == 6000; }));
    // The check ran and saw the spinner over an empty model while the data was already present.
    QCOMPARE(spinnerWithData, std::optional<bool>(true));
    QVERIFY(!loading->isVisible());
    QVERIFY(listView()->isVisible());
    QCOMPARE(subtitle(), QStringLiteral("Toplam 6000 stok gösteriliyor"));
    // The highest id comes first, here 6000.
    QCOMPARE(page->model()->recordAt(0).id, std::optional<qint64>(6000));

    // The prepared list is filtered like a short one: stk-5997 finds one code.
    QTest::keyClicks(page->findChild<QLineEdit *>(QStringLiteral("stockSearch")), QStringLiteral("stk-5997"));
    QCOMPARE(page->model()->rowCount(), 1);
    QCOMPARE(page->model()->recordAt(0).stockCode, QStringLiteral("STK-5997"));
    page->findChild<SwitchTile *>(QStringLiteral("activeOnlySwitch"))->setChecked(true);
    QCOMPARE(page->model()->rowCount(), 0); // 5997 = 3 x 1999 is passive
    QCOMPARE(subtitle(), QStringLiteral("Toplam 0 stok gösteriliyor"));
}

void TestStockListPage::staleLongListIsNeverShown()
{
    // A long list is being prepared when a reload starts and brings a short list: the long one, now
    // stale, must never reach the screen, whichever of the two is ready first.
    addItems(6000);
    StockListNotifier &notifier = stockListProvider();
    QObject context;
    QList<int> shownTotals;
    bool reloaded = false;
    std::unique_ptr<test::PoolBlocker> pool;
    // Connected before the screen: runs first when the long list arrives and holds the pool, so the
    // preparation the screen then starts waits; the reload starts on the next turn of the event loop,
    // and only then may the preparation run.
    connect(&notifier, &StateNode::changed, &context, [&] {
        // Reacts only once, and only to the 6000-record list.
        if (reloaded || !notifier.peek().hasData() || notifier.peek().value().size() != 6000)
            return;
        reloaded = true;
        pool = std::make_unique<test::PoolBlocker>();
        auto *page = m_f->page<StockListPage>();
        // Records the total at each model reset, so a stale 6000 would show up here even if it
        // were replaced at once.
        connect(page->model(), &QAbstractItemModel::modelReset, &context,
                [&shownTotals, page] { shownTotals << page->model()->totalCount(); });
        QMetaObject::invokeMethod(&context, [&] {
            // A new fake back-end with three records takes over the server, so the reload brings
            // the short list.
            m_f->stocks = std::make_unique<test::FakeStockBackend>(*m_f->server);
            for (int id = 1; id <= 3; ++id)
                m_f->stocks->add(test::stockJson(id, QStringLiteral("STK-%1").arg(id), QStringLiteral("Kısa %1").arg(id)));
            // The reload starts before the long list's preparation is allowed to run.
            notifier.load();
            // Releasing the pool now lets either the long preparation or the short reload finish
            // first.
            pool->release();
        }, Qt::QueuedConnection);
    });
    m_f->open(QStringLiteral("/stok"));
    auto *page = m_f->page<StockListPage>();
    QVERIFY(page);
    // The short list has reached the screen.
    QVERIFY(test::waitUntil([&] { return reloaded && page->model()->totalCount() == 3; }));
    // Let the long list's preparation finish and come back, whenever it does.
    QThreadPool::globalInstance()->waitForDone();
    // Turns the event loop so any result coming back from the pool is delivered before the checks
    // below.
    QTest::qWait(50);
    QCOMPARE(page->model()->totalCount(), 3);
    QVERIFY(!shownTotals.contains(6000));
    QCOMPARE(subtitle(), QStringLiteral("Toplam 3 stok gösteriliyor"));
    QVERIFY(listView()->isVisible());
}

LIDORA_TEST_MAIN(TestStockListPage)
#include "tst_stock_list_page.moc"
