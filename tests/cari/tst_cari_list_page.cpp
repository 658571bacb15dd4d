// The current-account list: the filter and order as a table, and the screen against a fake back-end
// (loading, error and empty states, search, switch and count, keyboard, mouse, delete, reloads).

#include "cari_screen_fixture.h"
#include "features/cari/presentation/pages/cari_list_page.h"
#include "features/cari/presentation/providers/cari_providers.h"
#include "features/cari/presentation/widgets/cari_card_list.h"
#include "features/cari/presentation/widgets/cari_list_model.h"
#include "core/widgets/toggle_switch.h"
#include "test_main.h"

#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QProgressBar>
#include <QScrollArea>
#include <QToolButton>

using namespace lidora;
using test::ScriptedResponse;

// The filter tests drive CariSearchIndex directly on filterFixture(). The screen tests open /cari
// through CariScreenFixture, seeded in init with records 5, 12 and 9.
class TestCariListPage : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void filter_data();
    void filter();
    void longListFiltersLikeAScanOfEveryKey_data();
    void longListFiltersLikeAScanOfEveryKey();

    void firstLoadShowsLoadingThenCards();
    void searchSwitchAndCount();
    void emptyStates();
    void loadError();
    void keyboardOpensAndReloadsOnReturn();
    void mouseActionsOnTheCard();
    void contextMenuOffersTheSameActions();
    void deleteAsksFirst();
    void deleteFailureShowsFullText();
    void refreshByKeyAndPull();
    void rowsForScreenReaders();

private:
    CariListPage *openList();
    CariListView *listView() const;
    // Returns a viewport point that lands on the given card action for a row of the list view.
    QPoint actionPoint(int row, CariCardDelegate::Action action) const;

    // Rebuilt in init and dropped in cleanup, so each test starts with a fresh server, backend and
    // window.
    std::unique_ptr<test::CariScreenFixture> m_f;
};

namespace {

// Sets the fields shared by every fixture record. The rest keep CariModel's defaults unless
// filterFixture fills them for a particular search row.
CariModel record(std::optional<qint64> id, const QString &code, const QString &company, CariType type, bool active,
                 const QString &city = QString(), const QString &district = QString())
{
    CariModel c;
    c.id = id;
    c.cariCode = code;
    c.companyName = company;
    c.cariType = type;
    c.isActive = active;
    c.city = city;
    c.district = district;
    return c;
}

// Six records in insertion order: ids 1, 5, 12, 9, none and -3. Each search row targets one field.
// Record 1 carries city and district, 5 tax office and notes, 12 phone and e-mail, 9 the contact
// name.
QList<CariModel> filterFixture()
{
    QList<CariModel> list;
    list << record(1, "CR-0001", "Konya Makina", CariType::musteri, true, "Ankara", "Çankaya");
    // Record 5 is inactive, which is what the activeOnly rows remove.
    CariModel demir = record(5, "CR-0005", "Demir AŞ", CariType::tedarikci, false, "Konya", "Selçuklu");
    demir.taxOffice = QStringLiteral("Meram");
    demir.notes = QStringLiteral("gizli not");
    list << demir;
    CariModel isik = record(12, "CR-0012", "IŞIK Tekstil", CariType::fason, true, "İzmir", "Bornova");
    isik.phone = QStringLiteral("0532 111 22 33");
    isik.email = QStringLiteral("satis@isiktekstil.com");
    list << isik;
    CariModel cinar = record(9, "CR-0009", "Çınar Ltd", CariType::personel, true, "Bursa", "Nilüfer");
    cinar.authorizedName = QStringLiteral("Ali KONYALI");
    list << cinar;
    // The id-less record is reported as 0 by filter() and expected between 1 and -3 in the
    // highest-id-first order.
    list << record(std::nullopt, "", "Taslak", CariType::diger, true);
    list << record(-3, "CR-X", "Eksi", CariType::diger, true);
    return list;
}

} // namespace

// The theme is applied once, before any test builds a screen.
void TestCariListPage::initTestCase()
{
    test::CariScreenFixture::applyTheme();
}

void TestCariListPage::init()
{
    m_f = std::make_unique<test::CariScreenFixture>();
    // The records are added out of id order but shown as 12, 9, 5. Record 9 is created inactive,
    // so active-only shows two.
    m_f->backend->add(test::cariJson(5, "CR-0005", "Anadolu Metal", "tedarikci"));
    m_f->backend->add(test::cariJson(12, "CR-0012", "Birlik Boya", "fason"));
    m_f->backend->add(test::cariJson(9, "CR-0009", "Ceylan Kargo", "musteri", false));
}

void TestCariListPage::cleanup()
{
    m_f.reset();
}

void TestCariListPage::filter_data()
{
    QTest::addColumn<QString>("search");  // as stored: already trimmed
    QTest::addColumn<int>("type");        // -1: all kinds
    QTest::addColumn<bool>("activeOnly");
    QTest::addColumn<QList<qint64>>("ids"); // shown, in order; 0 for the record without id

    using Ids = QList<qint64>;
    QTest::newRow("nothing: all, highest id first") << "" << -1 << false << Ids{12, 9, 5, 1, 0, -3};
    // "konya" matches 1 through its company "Konya Makina", 5 through its city Konya, and 9
    // through its contact "Ali KONYALI".
    QTest::newRow("konya: company, city, contact") << "konya" << -1 << false << Ids{9, 5, 1};
    QTest::newRow("KONYA: any letter case") << "KONYA" << -1 << false << Ids{9, 5, 1};
    QTest::newRow("capital I lowers to dotted i") << "işik" << -1 << false << Ids{12};
    QTest::newRow("no Turkish dotless folding") << "ışık" << -1 << false << Ids{};
    QTest::newRow("e-mail only") << "tekstil.com" << -1 << false << Ids{12};
    QTest::newRow("phone") << "0532 111" << -1 << false << Ids{12};
    QTest::newRow("district") << "nilüfer" << -1 << false << Ids{9};
    QTest::newRow("code") << "cr-00" << -1 << false << Ids{12, 9, 5, 1};
    QTest::newRow("tax office not searched") << "meram" << -1 << false << Ids{};
    QTest::newRow("notes not searched") << "gizli" << -1 << false << Ids{};
    // "Makina" ends the company name and "Ank" starts the city. Each field is matched separately,
    // so text spanning the boundary finds nothing.
    QTest::newRow("never across two fields") << "makinaank" << -1 << false << Ids{};
    QTest::newRow("last key of the list") << "eksi" << -1 << false << Ids{-3};
    QTest::newRow("long text") << "satis@isiktekstil.com" << -1 << false << Ids{12};
    // The kind is passed as an int; -1 leaves f.type unset.
    QTest::newRow("kind") << "" << int(CariType::fason) << false << Ids{12};
    // Record 5 is the only tedarikci, and it is inactive, so activeOnly leaves nothing.
    QTest::newRow("kind without records") << "" << int(CariType::tedarikci) << true << Ids{};
    QTest::newRow("kind and search") << "konya" << int(CariType::musteri) << false << Ids{1};
    QTest::newRow("active only") << "" << -1 << true << Ids{12, 9, 1, 0, -3};
    // konya plus tedarikci leaves only 5, and active-only then drops it.
    QTest::newRow("all three") << "konya" << int(CariType::tedarikci) << true << Ids{};
}

// Maps the positions returned by filter() back to ids through records(), turning a missing id into
// 0. The comparison is therefore on ids in shown order.
void TestCariListPage::filter()
{
    QFETCH(QString, search);
    QFETCH(int, type);
    QFETCH(bool, activeOnly);
    QFETCH(QList<qint64>, ids);
    CariSearchIndex index;
    index.reset(filterFixture());
    CariListFilter f;
    f.search = search;
    if (type >= 0)
        f.type = static_cast<CariType>(type);
    f.activeOnly = activeOnly;
    QList<qint64> shown;
    for (int position : index.filter(f))
        shown << index.records()[position].id.value_or(0);
    QCOMPARE(shown, ids);
}

void TestCariListPage::longListFiltersLikeAScanOfEveryKey_data()
{
    QTest::addColumn<QString>("search");
    QTest::addColumn<bool>("activeOnly");
    QTest::newRow("everything") << "" << false;
    QTest::newRow("konya") << "konya" << false;
    QTest::newRow("turkish letters") << "nilüfer" << false;
    QTest::newRow("active only") << "cr-00" << true;
    QTest::newRow("nothing") << "zzzz" << false;
}

// A list long enough for its keys to be written in shares must filter exactly like a plain scan of
// every record's key, highest id first.
void TestCariListPage::longListFiltersLikeAScanOfEveryKey()
{
    QFETCH(QString, search);
    QFETCH(bool, activeOnly);
    QList<CariModel> records;
    const QList<CariModel> fixture = filterFixture();
    // Copies the fixture six records per round until there are at least 20000. After 3333 rounds
    // there are 19998, so one more round ends at 20004. Ids are renumbered 1..n in insertion
    // order, and each company name gets the round number appended.
    for (int copy = 0; records.size() < 20000; ++copy) {
        for (CariModel cari : fixture) {
            // Renumbering also replaces the fixture's missing and negative ids, so id always
            // equals position + 1.
            cari.id = records.size() + 1;
            cari.companyName += QStringLiteral(" %1").arg(copy);
            records.append(cari);
        }
    }
    CariSearchIndex index;
    index.reset(records);
    CariListFilter f;
    f.search = search;
    f.activeOnly = activeOnly;
    QList<int> expected;
    // Lowering the needle matches the case folding that the shorter search rows above rely on.
    const QString needle = search.toLower();
    // Because ids rise with position, walking backwards yields the highest-id-first order the
    // index must reproduce.
    for (qsizetype i = records.size() - 1; i >= 0; --i) {
        if (CariSearchIndex::searchKey(records[i]).contains(needle) && (!activeOnly || records[i].isActive))
            expected.append(int(i));
    }
    // Both sides are lists of positions into records, so order and membership must match exactly.
    QCOMPARE(index.filter(f), expected);
}

// Goes to /cari and, if a CariListPage appeared, waits until the shared list holds data or an
// error. The wait's result is not checked here. Returns null when no list page appeared, and
// callers check that with QVERIFY.
CariListPage *TestCariListPage::openList()
{
    m_f->open(QStringLiteral("/cari"));
    auto *page = m_f->page<CariListPage>();
    if (page)
        test::waitUntil([&] { return cariListProvider().peek().hasData() || cariListProvider().peek().hasError(); });
    return page;
}

CariListView *TestCariListPage::listView() const
{
    return m_f->page<CariListPage>()->findChild<CariListView *>(QStringLiteral("cariListView"));
}

QPoint TestCariListPage::actionPoint(int row, CariCardDelegate::Action action) const
{
    // Open has no button of its own to aim at, so the point is a third of the way across and 40 px
    // down the card. The other actions hit the centre of the rect CariCardDelegate::actionRect
    // gives for this item rect and the view's font.
    CariListView *view = listView();
    const QRect item = view->visualRect(view->model()->index(row, 0));
    if (action == CariCardDelegate::Action::Open)
        return item.topLeft() + QPoint(item.width() / 3, 40); // on the card, away from the buttons
    return CariCardDelegate::actionRect(item, action, view->font()).center();
}

void TestCariListPage::firstLoadShowsLoadingThenCards()
{
    // The back-end fails twice and then recovers: the screen keeps loading and the list appears
    // without anyone pressing anything, as for every shared list's first load.
    m_f->server->enqueue(ScriptedResponse::json(500, ""));
    // Both failures are queued before the page exists. The third GET gets the backend's list.
    m_f->server->enqueue(ScriptedResponse::json(503, ""));
    cariListProvider(); // created, not read
    m_f->open(QStringLiteral("/cari"));
    auto *page = m_f->page<CariListPage>();
    QVERIFY(page);
    auto *body = page->findChild<QStackedWidget *>(QStringLiteral("cariListBody"));
    // The loading pane stays current while the retries are pending.
    QCOMPARE(body->currentWidget()->objectName(), QStringLiteral("cariListLoading"));
    QVERIFY(test::waitUntil([&] { return cariListProvider().peek().hasData(); }));
    // The 500, the 503 and the success make three GETs.
    QCOMPARE(m_f->backend->count("GET", "/api/caris"), 3);
    QCOMPARE(body->currentWidget(), listView());

    // A reload of a list already shown passes through loading again.
    QTest::keyClick(page, Qt::Key_F5);
    QVERIFY(cariListProvider().peek().isLoading());
    // A thin progress bar in the summary line and a spinner in the list area.
    QCOMPARE(body->currentWidget()->objectName(), QStringLiteral("cariListLoading"));
    QVERIFY(page->findChild<QProgressBar *>(QStringLiteral("cariListProgress"))->isVisible());
    QVERIFY(test::waitUntil([&] { return cariListProvider().peek().hasData(); }));
    QCOMPARE(body->currentWidget(), listView());

    CariListModel *model = page->model();
    // The three seeded records are shown highest id first: 12, 9, 5.
    QCOMPARE(model->rowCount(), 3);
    QCOMPARE(model->data(model->index(0, 0), CariListModel::IdRole).toLongLong(), 12);
    QCOMPARE(model->data(model->index(1, 0), CariListModel::IdRole).toLongLong(), 9);
    QCOMPARE(model->data(model->index(2, 0), CariListModel::IdRole).toLongLong(), 5);
    // The accessible text is code, company, kind label and status. Record 9 is inactive, so its
    // status reads Pasif.
    QCOMPARE(model->data(model->index(1, 0), Qt::AccessibleTextRole).toString(),
             QStringLiteral("CR-0009, Ceylan Kargo, Müşteri, Pasif"));
    auto *tile = page->findChild<SwitchTile *>(QStringLiteral("activeOnlySwitch"));
    QVERIFY(tile->isVisible());
    QCOMPARE(tile->subtitle(), QStringLiteral("Toplam 3 kayıt gösteriliyor"));
    m_f->snap(QStringLiteral("cari_list_1280"));
    // A second snapshot is taken at 420×760 after the one at the default size.
    m_f->window->resize(420, 760);
    m_f->snap(QStringLiteral("cari_list_420"));
}

void TestCariListPage::searchSwitchAndCount()
{
    // These changes are made on the backend before the list opens, so the first load already sees
    // them.
    m_f->backend->find(5)->insert_or_assign("city", "KONYA");
    m_f->backend->find(12)->insert_or_assign("city", "Ankara");
    m_f->backend->find(12)->insert_or_assign("district", "Ankara");
    auto *page = openList();
    QVERIFY(page);
    auto *search = page->findChild<QLineEdit *>(QStringLiteral("cariSearch"));
    auto *tile = page->findChild<SwitchTile *>(QStringLiteral("activeOnlySwitch"));

    // Active only with one passive record among three.
    QTest::mouseClick(tile->toggle(), Qt::LeftButton);
    QCOMPARE(tile->subtitle(), QStringLiteral("Toplam 2 kayıt gösteriliyor"));
    QTest::mouseClick(tile->toggle(), Qt::LeftButton);
    QCOMPARE(tile->subtitle(), QStringLiteral("Toplam 3 kayıt gösteriliyor"));

    // Blanks around the text are dropped; every keystroke refilters at once.
    QTest::keyClicks(search, QStringLiteral("  konya  "));
    QCOMPARE(page->filter().search, QStringLiteral("konya"));
    QCOMPARE(page->model()->rowCount(), 2); // 9 in Konya, 5 in KONYA; 12 moved to Ankara
    // Record 9 comes before 5 because the higher id is shown first.
    QCOMPARE(page->model()->data(page->model()->index(0, 0), CariListModel::IdRole).toLongLong(), 9);

    search->clear();
    QTest::keyClicks(search, QStringLiteral("ankara"));
    // Record 12 is now the only one carrying Ankara.
    QCOMPARE(page->model()->rowCount(), 1);
    QCOMPARE(tile->subtitle(), QStringLiteral("Toplam 1 kayıt gösteriliyor"));

    // The clear button empties the field and the search.
    QAction *clear = nullptr;
    // The line edit's clear action is found by its "Temizle" tooltip. It is visible only while the
    // field holds text.
    for (QAction *action : search->actions()) {
        if (action->toolTip() == QStringLiteral("Temizle"))
            clear = action;
    }
    QVERIFY(clear && clear->isVisible());
    clear->trigger();
    QVERIFY(search->text().isEmpty());
    QVERIFY(!clear->isVisible());
    QCOMPARE(page->model()->rowCount(), 3);

    // The kind drop-down: "Tümü" and the five kinds in order.
    auto *combo = page->findChild<QComboBox *>(QStringLiteral("cariTypeFilter"));
    QStringList entries;
    for (int i = 0; i < combo->count(); ++i)
        entries << combo->itemText(i);
    QCOMPARE(entries, QStringList({"Tümü", "Müşteri", "Tedarikçi", "Personel", "Diğer", "Fason"}));
    // Index 5 is Fason, and record 12 is the only fason record.
    combo->setCurrentIndex(5);
    QCOMPARE(page->model()->rowCount(), 1);
    QCOMPARE(tile->subtitle(), QStringLiteral("Toplam 1 kayıt gösteriliyor"));
}

void TestCariListPage::emptyStates()
{
    auto *page = openList();
    QVERIFY(page);
    auto *body = page->findChild<QStackedWidget *>(QStringLiteral("cariListBody"));
    auto *empty = page->findChild<QScrollArea *>(QStringLiteral("cariEmptyState"));
    auto *title = page->findChild<QLabel *>(QStringLiteral("emptyTitle"));
    auto *text = page->findChild<QLabel *>(QStringLiteral("emptyText"));
    auto *add = page->findChild<QPushButton *>(QStringLiteral("emptyAddButton"));

    // A kind without records: the filtered empty state, without the add button.
    page->findChild<QComboBox *>(QStringLiteral("cariTypeFilter"))->setCurrentIndex(3); // Personel
    QCOMPARE(body->currentWidget(), empty);
    QCOMPARE(title->text(), QStringLiteral("Filtreye uygun kayıt bulunamadı"));
    QCOMPARE(text->text(), QStringLiteral("Arama ve filtre alanlarını değiştirerek tekrar deneyin."));
    // The filtered empty state hides the add button, since adding a record would not answer the
    // filter.
    QVERIFY(add->isHidden());
    m_f->snap(QStringLiteral("cari_list_filtered_empty"));
    QCOMPARE(page->findChild<SwitchTile *>(QStringLiteral("activeOnlySwitch"))->subtitle(),
             QStringLiteral("Toplam 0 kayıt gösteriliyor"));

    // No records at all.
    page->findChild<QComboBox *>(QStringLiteral("cariTypeFilter"))->setCurrentIndex(0);
    // With every GET now answering an empty array, F5 reloads into a list with no records at all,
    // which brings up the unfiltered empty text.
    m_f->server->on("GET", "/api/caris", ScriptedResponse::json(200, "[]"));
    QTest::keyClick(page, Qt::Key_F5);
    QVERIFY(test::waitUntil([&] { return body->currentWidget() == empty; }));
    QCOMPARE(title->text(), QStringLiteral("Henüz cari kaydı yok"));
    QCOMPARE(text->text(), QStringLiteral("İlk cari kaydını oluşturarak listeyi doldurabilirsin."));
    QVERIFY(add->isVisible());
    QCOMPARE(add->text(), QStringLiteral("Yeni Cari Ekle"));
    m_f->snap(QStringLiteral("cari_list_empty"));
    // The empty state takes 60 % of the screen height, so it can still be pulled down.
    QVERIFY(empty->widget()->minimumHeight() >= page->height() * 6 / 10 - 1);

    // Its button opens the form; coming back does not load the list again.
    const int before = m_f->server->requestCount();
    QTest::mouseClick(add, Qt::LeftButton);
    QTRY_COMPARE(m_f->location(), QStringLiteral("/cari/yeni"));
    // The form's own requests are awaited first, so afterForm already counts them. Only a list
    // reload after the pop could change it.
    QVERIFY(test::waitUntil([&] { return m_f->server->requestCount() > before; })); // the form's code
    const int afterForm = m_f->server->requestCount();
    AppRouter::router().pop();
    QTest::qWait(50);
    // The count is unchanged, so returning from the new-record form did not reload the list.
    QCOMPARE(m_f->server->requestCount(), afterForm);
}

void TestCariListPage::loadError()
{
    // This is a standing response: every GET, retries included, gets the 500, so the screen
    // settles on the error.
    m_f->server->on("GET", "/api/caris", ScriptedResponse::json(500, R"({"message": "Sunucu hatası"})"));
    auto *page = openList();
    QVERIFY(page);
    auto *summary = page->findChild<QLabel *>(QStringLiteral("cariSummaryError"));
    auto *error = page->findChild<QLabel *>(QStringLiteral("cariListError"));
    QVERIFY(test::waitUntil([&] { return error->isVisible(); }));
    // The summary line puts its prefix before the same display text that the error pane shows on
    // its second line.
    QCOMPARE(summary->text(), QStringLiteral("Liste yüklenirken hata oluştu: Exception: Sunucu hatası"));
    QCOMPARE(error->text(), QStringLiteral("Cari listesi yüklenemedi.\nException: Sunucu hatası"));
    m_f->snap(QStringLiteral("cari_list_error"));
}

void TestCariListPage::keyboardOpensAndReloadsOnReturn()
{
    auto *page = openList();
    QVERIFY(page);
    CariListView *view = listView();
    view->setFocus(); // focus makes the first row current
    QTRY_COMPARE(view->currentIndex().row(), 0);
    QTest::keyClick(view, Qt::Key_Down);
    QCOMPARE(view->currentIndex().row(), 1);

    const int gets = m_f->backend->count("GET", "/api/caris");
    // Row 1 is id 9, so Return opens that record's detail.
    QTest::keyClick(view, Qt::Key_Return);
    QCOMPARE(m_f->location(), QStringLiteral("/cari/9"));
    AppRouter::router().pop();
    // Back on the list, which loads again.
    QVERIFY(test::waitUntil([&] { return m_f->backend->count("GET", "/api/caris") == gets + 1; }));
    QVERIFY(test::waitUntil([&] { return cariListProvider().peek().hasData(); }));

    // Row 2 is id 5; F2 opens its edit form.
    view->setCurrentIndex(view->model()->index(2, 0));
    QTest::keyClick(view, Qt::Key_F2);
    QCOMPARE(m_f->location(), QStringLiteral("/cari/5/duzenle"));
    AppRouter::router().pop();
    QTRY_COMPARE(m_f->location(), QStringLiteral("/cari"));

    // Ctrl+N opens a new form.
    QTest::keyClick(page, Qt::Key_N, Qt::ControlModifier);
    QCOMPARE(m_f->location(), QStringLiteral("/cari/yeni"));
}

void TestCariListPage::mouseActionsOnTheCard()
{
    auto *page = openList();
    QVERIFY(page);
    CariListView *view = listView();
    // Row 1 is id 9, and the click lands on its edit button.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, actionPoint(1, CariCardDelegate::Action::Edit));
    QCOMPARE(m_f->location(), QStringLiteral("/cari/9/duzenle"));
    AppRouter::router().pop();
    QTRY_COMPARE(m_f->location(), QStringLiteral("/cari"));
    QVERIFY(test::waitUntil([&] { return cariListProvider().peek().hasData(); }));

    // Row 0 is id 12, and a click on the card body opens its detail.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, actionPoint(0, CariCardDelegate::Action::Open));
    QCOMPARE(m_f->location(), QStringLiteral("/cari/12"));
    AppRouter::router().pop();
    QVERIFY(test::waitUntil([&] { return cariListProvider().peek().hasData(); }));

    // The detail button itself.
    const QRect item = view->visualRect(view->model()->index(2, 0));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {},
                      CariCardDelegate::actionRect(item, CariCardDelegate::Action::Open, view->font()).center());
    QCOMPARE(m_f->location(), QStringLiteral("/cari/5"));

    // The top bar's plus and the floating button both open a new record.
    AppRouter::router().pop();
    QVERIFY(test::waitUntil([&] { return cariListProvider().peek().hasData(); }));
    // The floating button is a QPushButton and the top-bar plus a QToolButton; both lead to the
    // same route.
    QTest::mouseClick(page->findChild<QPushButton *>(QStringLiteral("newCariFab")), Qt::LeftButton);
    QCOMPARE(m_f->location(), QStringLiteral("/cari/yeni"));
    AppRouter::router().pop();
    QTest::mouseClick(page->findChild<QToolButton *>(QStringLiteral("newCariAction")), Qt::LeftButton);
    QCOMPARE(m_f->location(), QStringLiteral("/cari/yeni"));
}

void TestCariListPage::contextMenuOffersTheSameActions()
{
    auto *page = openList();
    QVERIFY(page);
    CariListView *view = listView();
    view->setFocus();
    view->setCurrentIndex(view->model()->index(0, 0));
    // Sends a keyboard-reason context menu at a point inside row 0. Row 0 is also current, so the
    // menu is for id 12 either way.
    QContextMenuEvent event(QContextMenuEvent::Keyboard, QPoint(10, 10), view->viewport()->mapToGlobal(QPoint(10, 10)));
    QApplication::sendEvent(view->viewport(), &event);
    QMenu *menu = nullptr;
    // The menu is looked up by object name among the view's children, and the test waits until it
    // is both found and visible.
    QVERIFY(test::waitUntil([&] {
        menu = view->findChild<QMenu *>(QStringLiteral("cardRowMenu"));
        return menu && menu->isVisible();
    }));
    QStringList labels;
    for (QAction *action : menu->actions())
        labels << action->text();
    QCOMPARE(labels, QStringList({"Detay", "Düzenle", "Sil"}));
    // Triggers Düzenle, then closes the menu so it is not left open.
    menu->actions().at(1)->trigger();
    menu->close();
    QCOMPARE(m_f->location(), QStringLiteral("/cari/12/duzenle"));
}

void TestCariListPage::deleteAsksFirst()
{
    auto *page = openList();
    QVERIFY(page);
    CariListView *view = listView();

    // "Vazgeç" sends nothing.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, actionPoint(1, CariCardDelegate::Action::Delete));
    QDialog *dialog = m_f->waitForDialog();
    QVERIFY(dialog);
    QVERIFY(test::CariScreenFixture::dialogTexts(dialog).contains(QStringLiteral("Cari silinsin mi?")));
    QVERIFY(test::CariScreenFixture::dialogTexts(dialog).contains(
        QStringLiteral("Ceylan Kargo kaydını silmek istediğinize emin misiniz?")));
    // false answers the dialog with Vazgeç, so no DELETE may reach the backend.
    test::CariScreenFixture::answer(dialog, false);
    QTest::qWait(30);
    QCOMPARE(m_f->backend->count("DELETE", "/api/caris/9"), 0);

    // Delete key on the current row, then "Sil".
    view->setFocus();
    view->setCurrentIndex(view->model()->index(1, 0));
    QTest::keyClick(view, Qt::Key_Delete);
    dialog = m_f->waitForDialog();
    QVERIFY(dialog);
    test::CariScreenFixture::answer(dialog, true);
    // After the success message the list has reloaded without id 9, leaving two rows.
    QVERIFY(test::waitUntil([&] { return m_f->messageText() == QStringLiteral("Ceylan Kargo silindi."); }));
    QCOMPARE(m_f->backend->count("DELETE", "/api/caris/9"), 1);
    QCOMPARE(page->model()->rowCount(), 2);
}

void TestCariListPage::deleteFailureShowsFullText()
{
    // Record 5's company name is emptied before the list opens, so its dialog shows the question
    // with nothing in front.
    m_f->backend->find(5)->insert_or_assign("company_name", "");
    auto *page = openList();
    QVERIFY(page);
    // Only DELETE for id 5 answers 409, with a message; the list GET is untouched.
    m_f->server->on("DELETE", "/api/caris/5", ScriptedResponse::json(409, R"({"message": "Bu cari iş emri rotalarında kullanıldığı için silinemez."})"));
    // Row 2 is id 5.
    QTest::mouseClick(listView()->viewport(), Qt::LeftButton, {}, actionPoint(2, CariCardDelegate::Action::Delete));
    QDialog *dialog = m_f->waitForDialog();
    QVERIFY(dialog);
    // An empty company name leaves nothing in front of the question.
    QVERIFY(test::CariScreenFixture::dialogTexts(dialog).contains(QStringLiteral(" kaydını silmek istediğinize emin misiniz?")));
    test::CariScreenFixture::answer(dialog, true);
    QVERIFY(test::waitUntil([&] { return !m_f->messageText().isEmpty(); }));
    // The message is the prefix followed by the full server text, with nothing shortened.
    QCOMPARE(m_f->messageText(), QStringLiteral("Silme sırasında hata oluştu: Exception: Bu cari iş emri rotalarında kullanıldığı için silinemez."));
    // Three rows remain: a failed delete leaves the list as it was.
    QCOMPARE(page->model()->rowCount(), 3);
}

void TestCariListPage::refreshByKeyAndPull()
{
    auto *page = openList();
    QVERIFY(page);
    const int gets = m_f->backend->count("GET", "/api/caris");
    QTest::keyClick(page, Qt::Key_F5);
    QVERIFY(test::waitUntil([&] { return m_f->backend->count("GET", "/api/caris") == gets + 1; }));
    QVERIFY(test::waitUntil([&] { return cariListProvider().peek().hasData(); }));

    // Three wheel notches up while already at the top.
    CariListView *view = listView();
    // The point is centred horizontally, 30 px below the top of the viewport.
    const QPoint at(view->viewport()->width() / 2, 30);
    for (int i = 0; i < 3; ++i) {
        // A positive y angleDelta of 120 is one notch up, sent while the list is already at the
        // top. The check below waits for exactly one more GET after the three notches.
        QWheelEvent wheel(at, view->viewport()->mapToGlobal(at), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(view->viewport(), &wheel);
    }
    QVERIFY(test::waitUntil([&] { return m_f->backend->count("GET", "/api/caris") == gets + 2; }));
    QVERIFY(test::waitUntil([&] { return cariListProvider().peek().hasData(); }));

    // Dragging the list down from the top refreshes and does not open the card under the mouse.
    QTest::mousePress(view->viewport(), Qt::LeftButton, {}, at);
    // The move reports LeftButton as held, so the view sees a drag 120 px down from the press.
    QMouseEvent move(QEvent::MouseMove, QPointF(at + QPoint(0, 120)), view->viewport()->mapToGlobal(QPointF(at + QPoint(0, 120))),
                     Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(view->viewport(), &move);
    QTest::mouseRelease(view->viewport(), Qt::LeftButton, {}, at + QPoint(0, 120));
    QVERIFY(test::waitUntil([&] { return m_f->backend->count("GET", "/api/caris") == gets + 3; }));
    // The location is still /cari, so the release ending the drag did not open the card under it.
    QCOMPARE(m_f->location(), QStringLiteral("/cari"));
}

void TestCariListPage::rowsForScreenReaders()
{
    auto *page = openList();
    QVERIFY(page);
    QAccessibleInterface *list = QAccessible::queryAccessibleInterface(listView());
    QCOMPARE(list->role(), QAccessible::List);
    QCOMPARE(list->childCount(), 3);
    QAccessibleInterface *row = list->child(1);
    QCOMPARE(row->role(), QAccessible::ListItem);
    QCOMPARE(row->text(QAccessible::Name), QStringLiteral("CR-0009, Ceylan Kargo, Müşteri, Pasif"));
    const QStringList actions = row->actionInterface()->actionNames();
    // The first three action names must be press, Düzenle and Sil; mid(0, 3) allows further
    // actions after them.
    QCOMPARE(actions.mid(0, 3), (QStringList{QAccessibleActionInterface::pressAction(), QStringLiteral("Düzenle"), QStringLiteral("Sil")}));
    row->actionInterface()->doAction(QStringLiteral("Düzenle"));
    QCOMPARE(m_f->location(), QStringLiteral("/cari/9/duzenle"));
    QVERIFY(row->state().invisible); // under the form pushed on top
    AppRouter::router().pop();
    // The row is queried again from the list once the page is back and visible, instead of reusing
    // the row seen while it was covered.
    QVERIFY(test::waitUntil([&] { return cariListProvider().peek().hasData() && page->isVisible(); }));
    list->child(1)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    QCOMPARE(m_f->location(), QStringLiteral("/cari/9"));
}

LIDORA_TEST_MAIN(TestCariListPage)
#include "tst_cari_list_page.moc"
