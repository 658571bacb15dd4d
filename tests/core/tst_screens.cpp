// The record list and record form screens of core/screens, over a small list container and a form
// whose load and save the test controls: their keys, the reload after a pushed screen returns, one
// request per "Tekrar Dene", and the question before a changed form is left.

#include "core/router/navigator.h"
#include "core/router/router.h"
#include "core/screens/load_state_stack.h"
#include "core/screens/record_form_page.h"
#include "core/screens/record_list_page.h"
#include "core/state/async_value.h"
#include "core/widgets/busy_button.h"
#include "core/widgets/card_list_view.h"
#include "core/widgets/form_states.h"
#include "core/widgets/labelled_fields.h"
#include "core/widgets/toggle_switch.h"
#include "test_helpers.h"
#include "test_main.h"

#include <QAbstractListModel>
#include <QApplication>
#include <QCoro/QCoroTimer>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include <stdexcept>

using namespace lidora;
using namespace std::chrono_literals;

namespace {

// A minimal record for the fake list. Only id and name are read by the page's bindings here.
struct KitRecord
{
    // Optional so a record can exist without an id. All records used in these tests carry one,
    // such as 7 and 8.
    std::optional<qint64> id;
    QString name;
};
using KitRecordList = QList<KitRecord>;

// Serves as FakeListModel's SearchIndex type. reset simply replaces the stored list.
struct KitRecordIndex
{
    KitRecordList records;
    void reset(const KitRecordList &list) { records = list; }
};

// A shared list whose reads the test answers: every load() is one request.
class FakeListNotifier : public StateNode
{
public:
    // Gives the current state of the list read. It starts as loading, before any load() call.
    const AsyncValue<KitRecordList> &peek() const { return m_value; }
    // Each call counts one request, moves to loading and emits changed, but never finishes by
    // itself. The test ends the read later with answer() or fail(), which is how it controls when
    // data arrives.
    QCoro::Task<> load()
    {
        ++loads;
        m_value = AsyncValue<KitRecordList>::loading();
        Q_EMIT changed();
        co_return;
    }
    // Only counts the request. The list value is not touched.
    QCoro::Task<> remove(qint64)
    {
        ++removes;
        co_return;
    }
    // Replaces the state with data and emits changed, so bound pages see the new records.
    void answer(const KitRecordList &records)
    {
        m_value = AsyncValue<KitRecordList>::data(records);
        Q_EMIT changed();
    }
    // The error carries "Sunucu hatası", which retrySendsOneRequest expects inside both error
    // labels.
    void fail()
    {
        m_value = AsyncValue<KitRecordList>::error(std::make_exception_ptr(std::runtime_error("Sunucu hatası")));
        Q_EMIT changed();
    }

    // These counters are read by the tests to count requests. load() and remove() are their only
    // writers.
    int loads = 0;
    int removes = 0;

private:
    // A page bound to this notifier sees loading before its first load() call.
    AsyncValue<KitRecordList> m_value = AsyncValue<KitRecordList>::loading();
};

// A flat list model over KitRecordList. Display and accessible text both give the record's name.
class FakeListModel : public QAbstractListModel
{
public:
    using SearchIndex = KitRecordIndex;
    using QAbstractListModel::QAbstractListModel;

    // isSharedWith is true only when both lists share one copy of the data. An equal but separate
    // list gives false.
    bool holds(const KitRecordList &records) const { return m_records.isSharedWith(records); }
    // The reset brackets tell attached views that every row may have changed.
    void setRecords(const KitRecordList &records)
    {
        beginResetModel();
        m_records = records;
        endResetModel();
    }
    // Takes the index by value and shows its records.
    void setIndex(KitRecordIndex index) { setRecords(index.records); }
    // QList::at expects a row inside 0 .. rowCount() - 1.
    const KitRecord &recordAt(int row) const { return m_records.at(row); }
    // A valid parent has no children, which keeps the model a flat list.
    int rowCount(const QModelIndex &parent = QModelIndex()) const override { return parent.isValid() ? 0 : int(m_records.size()); }
    // Any role other than the two text roles gives an invalid QVariant.
    QVariant data(const QModelIndex &index, int role) const override
    {
        if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole)
            return m_records.at(index.row()).name;
        return {};
    }

private:
    KitRecordList m_records;
};

// Set by KitFixture to its own notifier before any page is built, and cleared in its destructor.
// The router's page builders are lambdas without captures, so TestListPage reads the notifier from
// here.
FakeListNotifier *g_notifier = nullptr;

// A RecordListPage with one extra summary filter and a card list of FakeListModel, bound to the
// shared notifier.
class TestListPage : public RecordListPage
{
public:
    // setup() is static, because it must build the settings before the base class is constructed.
    explicit TestListPage(QWidget *parent = nullptr)
        : RecordListPage(setup(), parent)
    {
        auto *filter = new QLabel(QStringLiteral("Süzgeç"), this);
        // The object name lets listKeysAndReturn find the filter and check that it is visible.
        filter->setObjectName(QStringLiteral("extraFilter"));
        addSummaryFilter(filter);
        auto *model = new FakeListModel(this);
        auto *list = new CardListView(this);
        list->setModel(model);
        // Edit and Delete actions are on each card. The F2 row expects Edit to lead to the edit
        // route of the current card.
        list->setExtraActions({CardListView::Action::Edit, CardListView::Action::Delete});
        // bindList ties the notifier, the model and the list together. The lambda gives the text
        // shown for a record, here its name.
        bindList(*g_notifier, model, list, [](const KitRecord &record) { return record.name; });
    }

protected:
    // Calls filterChanged directly, with no filtering of its own.
    void applyFilter() override { filterChanged(); }

private:
    // namePrefix "kayit" appears in the object names the tests look up, such as "kayitListError"
    // and "kayitSummaryError". countText receives the record count: two records give "Toplam 2
    // kayıt gösteriliyor". The routes build "/kayit/yeni", "/kayit/7" and "/kayit/7/duzenle",
    // which match KitFixture's table.
    static RecordListSetup setup()
    {
        RecordListSetup setup;
        setup.namePrefix = QStringLiteral("kayit");
        setup.title = QStringLiteral("Kayıtlar");
        setup.addLabel = QStringLiteral("Yeni Kayıt");
        setup.searchLabel = QStringLiteral("Kayıt ara");
        setup.activeOnlyLabel = QStringLiteral("Sadece aktif kayıtlar");
        setup.countText = QStringLiteral("Toplam %1 kayıt gösteriliyor");
        setup.loadErrorText = QStringLiteral("Liste yüklenemedi.");
        setup.deleteTitle = QStringLiteral("Silinsin mi?");
        setup.createRoute = [] { return QStringLiteral("/kayit/yeni"); };
        setup.detailRoute = [](qint64 id) { return QStringLiteral("/kayit/%1").arg(id); };
        setup.editRoute = [](qint64 id) { return QStringLiteral("/kayit/%1/duzenle").arg(id); };
        return setup;
    }
};

// What the form's load and save do, set by each test.
struct KitFormScript
{
    // The three flags choose how the next load and save behave. loads and writes count how many
    // were started.
    bool loadFails = false;
    bool notFound = false;
    bool saveFails = false;
    int loads = 0;
    int writes = 0;
};
// KitFixture resets this at construction, so one test's flags and counters do not carry into the
// next.
KitFormScript g_form;

// A RecordFormPage with a single required name field. Its load and save follow g_form.
class TestFormPage : public RecordFormPage
{
public:
    // A std::nullopt id means a new record. An id means the record is edited and loaded first.
    explicit TestFormPage(std::optional<qint64> id, QWidget *parent = nullptr)
        : RecordFormPage(id, setup(), parent)
    {
        m_name = new FormField(QStringLiteral("Ad"), QString(), 1, columnBox());
        m_name->setObjectName(QStringLiteral("nameField"));
        // Text that is blank or only spaces gets the error message. An empty QString means the
        // text passes, so the "  " row writes nothing.
        m_name->setValidator([](const QString &text) { return text.trimmed().isEmpty() ? QStringLiteral("Bu alan zorunludur.") : QString(); });
        column()->addWidget(m_name);
        // Enter in the name field asks for a save, which the "enter" row of formSaveKeys relies
        // on.
        connect(m_name->lineEdit(), &QLineEdit::returnPressed, this, [this] { requestSave(); });
        // Called after the field is added to the column.
        finishForm();
    }

protected:
    // The self pointer detects a page destroyed during the 10 ms sleep, in which case the load
    // gives up with false. The sleep also keeps the "formLoading" view current long enough for
    // formLoadStates to see it. A failed load throws, a missing record returns false, and a found
    // record fills in "Vida".
    QCoro::Task<bool> loadRecord() override
    {
        QPointer<QWidget> self(this);
        ++g_form.loads;
        co_await QCoro::sleepFor(10ms);
        if (g_form.loadFails)
            throw std::runtime_error("Bağlantı kurulamadı");
        if (!pageStillShown(self) || g_form.notFound)
            co_return false;
        m_name->setText(QStringLiteral("Vida"));
        co_return true;
    }
    // The field that receives focus first.
    QWidget *firstField() const override { return m_name->lineEdit(); }
    // Only the name field is checked before a save.
    QList<FormField *> checkedFields() const override { return {m_name}; }
    // Counts the write, then sleeps 50 ms so the save is still running when formSaveKeys sends a
    // second Ctrl+S. A successful save returns the message and "/kayit", the location the tests
    // expect after it.
    QCoro::Task<Saved> writeRecord() override
    {
        ++g_form.writes;
        co_await QCoro::sleepFor(50ms);
        if (g_form.saveFails)
            throw std::runtime_error("Kayıt yazılamadı");
        co_return Saved{QStringLiteral("Kaydedildi."), QStringLiteral("/kayit")};
    }

private:
    // loadingName "formLoading" is the object name formLoadStates expects on the current view
    // while the load runs. backRoute "/kayit" is where leaving ends.
    static RecordFormSetup setup()
    {
        RecordFormSetup setup;
        setup.formTitle = QStringLiteral("Kayıt Formu");
        setup.loadErrorTitle = QStringLiteral("Kayıt bilgileri yüklenemedi");
        setup.newTitle = QStringLiteral("Yeni Kayıt");
        setup.editTitle = QStringLiteral("Kayıt Düzenle");
        setup.backLabel = QStringLiteral("Listeye Dön");
        setup.backRoute = QStringLiteral("/kayit");
        setup.loadingName = QStringLiteral("formLoading");
        setup.scrollName = QStringLiteral("formScroll");
        return setup;
    }

    // Built with columnBox() as its parent, so the page's widget tree holds it.
    FormField *m_name;
};

// notifier is declared before the router, so it is destroyed after the router and its pages.
struct KitFixture
{
    FakeListNotifier notifier;
    QWidget window;
    Router router;

    // The detail route "/kayit/:id" is just a label named after its location.
    static QWidget *label(const RouteArgs &args)
    {
        auto *page = new QLabel(args.location);
        page->setObjectName(args.location);
        return page;
    }

    // The table has "/kayit" as the list, "yeni" as the new-record form, and ":id" as a label
    // whose "duzenle" child builds the edit form with args.id(). The redirect rule always gives an
    // empty optional, so no location is rewritten. Unmatched locations get a "yok" label.
    KitFixture()
        : router({{QStringLiteral("/kayit"), [](const RouteArgs &) -> QWidget * { return new TestListPage; },
                   {{QStringLiteral("yeni"), [](const RouteArgs &) -> QWidget * { return new TestFormPage(std::nullopt); }, {}},
                    {QStringLiteral(":id"), &KitFixture::label,
                     {{QStringLiteral("duzenle"), [](const RouteArgs &args) -> QWidget * { return new TestFormPage(args.id()); }, {}}}}}}},
                 [](const QString &) { return std::optional<QString>(); },
                 [](const QString &location) -> QWidget * { return new QLabel(QStringLiteral("yok ") + location); })
    {
        // The globals and the Navigator are set before show(), and before any page is built,
        // because the first page is only built later by router.go.
        g_notifier = &notifier;
        g_form = KitFormScript();
        Navigator::setRouter(&router);
        auto *layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(router.view());
        window.resize(1000, 700);
        window.show();
    }
    // Undoes the global settings so that no later test reaches this fixture's objects.
    ~KitFixture()
    {
        Navigator::setRouter(nullptr);
        g_notifier = nullptr;
    }

    // Opens the list and answers its first read with two records.
    TestListPage *openList()
    {
        // Opening the list starts its first read. The helper waits for exactly one load before
        // answering it.
        router.go(QStringLiteral("/kayit"));
        auto *page = dynamic_cast<TestListPage *>(router.currentPage());
        // Returns nullptr on any failed step, so the caller's QVERIFY(page) fails instead of
        // dereferencing.
        if (!page || !QTest::qWaitForWindowExposed(&window) || !test::waitUntil([&] { return notifier.loads == 1; }))
            return nullptr;
        // Records 7 and 8 answer the first read. Record 7 is the first card, which the key tests
        // select.
        notifier.answer({{7, QStringLiteral("Vida")}, {8, QStringLiteral("Somun")}});
        return page;
    }

    // Going to "/kayit" first puts the list page under the form, so leaving the form returns to
    // "/kayit". That list's read is started but never answered here.
    TestFormPage *openForm(const QString &location)
    {
        router.go(QStringLiteral("/kayit"));
        router.push(location);
        auto *form = dynamic_cast<TestFormPage *>(router.currentPage());
        if (!form || !QTest::qWaitForWindowExposed(&window))
            return nullptr;
        return form;
    }

    // The first visible top-level QDialog, which is taken to be the leave question.
    static QDialog *question()
    {
        for (QWidget *top : QApplication::topLevelWidgets()) {
            if (auto *dialog = qobject_cast<QDialog *>(top); dialog && dialog->isVisible())
                return dialog;
        }
        return nullptr;
    }
};

} // namespace

// The five slots run against the fake list and form through KitFixture. Each builds its own
// fixture, so routes, globals and counters start fresh.
class TestScreens : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void listKeysAndReturn_data();
    void listKeysAndReturn();
    void retrySendsOneRequest_data();
    void retrySendsOneRequest();
    void formSaveKeys_data();
    void formSaveKeys();
    void formAsksBeforeLeavingChanges_data();
    void formAsksBeforeLeavingChanges();
    void formLoadStates_data();
    void formLoadStates();
};

// loadsAfter counts every read since the list opened. The first answered read is 1, and a reload,
// or a return from a pushed screen, makes it 2.
void TestScreens::listKeysAndReturn_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<bool>("fromList");      // the key goes to the cards, not to the page
    QTest::addColumn<QString>("pushed");     // where the key leads; empty: the list stays
    QTest::addColumn<int>("loadsAfter");     // reads of the list once the pushed screen is closed again
    QTest::addColumn<bool>("searchFocused");
    QTest::newRow("F5 reads the list again") << int(Qt::Key_F5) << int(Qt::NoModifier) << false << QString() << 2 << false;
    QTest::newRow("Ctrl+N opens a new record, reads on return")
        << int(Qt::Key_N) << int(Qt::ControlModifier) << false << QStringLiteral("/kayit/yeni") << 2 << false;
    // Ctrl+F only moves focus, so no second read is expected.
    QTest::newRow("Ctrl+F goes to the search field") << int(Qt::Key_F) << int(Qt::ControlModifier) << false << QString() << 1 << true;
    QTest::newRow("Enter on a card opens it, reads on return") << int(Qt::Key_Return) << int(Qt::NoModifier) << true
                                                                 << QStringLiteral("/kayit/7") << 2 << false;
    QTest::newRow("F2 on a card edits it, reads on return") << int(Qt::Key_F2) << int(Qt::NoModifier) << true
                                                              << QStringLiteral("/kayit/7/duzenle") << 2 << false;
}

void TestScreens::listKeysAndReturn()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(bool, fromList);
    QFETCH(QString, pushed);
    QFETCH(int, loadsAfter);
    QFETCH(bool, searchFocused);
    KitFixture f;
    TestListPage *page = f.openList();
    QVERIFY(page);
    auto *list = page->findChild<CardListView *>();
    QVERIFY(list->isVisible());
    // The switch's subtitle carries countText for the two answered records.
    auto *activeOnly = page->findChild<SwitchTile *>(QStringLiteral("activeOnlySwitch"));
    QCOMPARE(activeOnly->subtitle(), QStringLiteral("Toplam 2 kayıt gösteriliyor"));
    // The summary line shows the screen's filter beside the switch.
    QVERIFY(activeOnly->isVisible());
    QVERIFY(page->findChild<QLabel *>(QStringLiteral("extraFilter"))->isVisible());
    list->setFocus();
    // Selects the first card (record 7), so Enter and F2 act on it and lead to "/kayit/7".
    list->setCurrentIndex(list->model()->index(0, 0));
    // fromList sends the key to the card list. Otherwise it goes to the page itself.
    QTest::keyClick(fromList ? static_cast<QWidget *>(list) : page, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    if (!pushed.isEmpty()) {
        QVERIFY(test::waitUntil([&] { return f.router.currentLocation() == pushed; }));
        // The list is not read again while the pushed screen is still open.
        QCOMPARE(f.notifier.loads, 1);
        f.router.pop();
        QVERIFY(test::waitUntil([&] { return f.router.currentLocation() == QStringLiteral("/kayit"); }));
    }
    // The short wait after reaching loadsAfter catches any extra read that would come later.
    QVERIFY(test::waitUntil([&] { return f.notifier.loads == loadsAfter; }));
    QTest::qWait(20);
    QCOMPARE(f.notifier.loads, loadsAfter);
    if (pushed.isEmpty())
        QCOMPARE(QApplication::focusWidget() == page->searchField(), searchFocused);
    // The second read is never answered, so the list stays on the loading state.
    if (loadsAfter > 1) // the reload shows the spinner until it is answered
        QCOMPARE(page->findChild<LoadStateStack *>()->state(), LoadStateStack::State::Loading);
}

// The same retry check runs on the list page and on the form.
void TestScreens::retrySendsOneRequest_data()
{
    QTest::addColumn<bool>("form");
    QTest::newRow("list") << false;
    QTest::newRow("form") << true;
}

// "Tekrar Dene" reads once however often it is pressed while the read runs.
void TestScreens::retrySendsOneRequest()
{
    QFETCH(bool, form);
    KitFixture f;
    QAbstractButton *retry = nullptr;
    std::function<int()> reads;
    if (form) {
        // Set before the form opens, so its very first load throws.
        g_form.loadFails = true;
        TestFormPage *page = f.openForm(QStringLiteral("/kayit/7/duzenle"));
        QVERIFY(page);
        auto *errorView = page->findChild<FormLoadErrorView *>();
        QVERIFY(test::waitUntil([&] { return errorView->isVisible(); }));
        // The error view shows the exception text thrown by loadRecord.
        QCOMPARE(errorView->message(), QStringLiteral("Bağlantı kurulamadı"));
        retry = errorView->findChild<QPushButton *>(QStringLiteral("retryButton"));
        // The form's reads are counted by g_form.loads.
        reads = [] { return g_form.loads; };
    } else {
        f.router.go(QStringLiteral("/kayit"));
        auto *page = dynamic_cast<TestListPage *>(f.router.currentPage());
        QVERIFY(page);
        QVERIFY(test::waitUntil([&] { return f.notifier.loads == 1; }));
        // The first read has started. Failing it puts the list into its error state.
        f.notifier.fail();
        auto *error = page->findChild<QLabel *>(QStringLiteral("kayitListError"));
        QVERIFY(test::waitUntil([&] { return error->isVisible(); }));
        // The error label joins loadErrorText and the exception's message with a newline.
        QCOMPARE(error->text(), QStringLiteral("Liste yüklenemedi.\nSunucu hatası"));
        QCOMPARE(page->findChild<QLabel *>(QStringLiteral("kayitSummaryError"))->text(),
                 QStringLiteral("Liste yüklenirken hata oluştu: Sunucu hatası"));
        retry = page->findChild<LoadStateStack *>()->retryButton();
        // f lives until this function returns, which outlasts every use of reads.
        reads = [&f] { return f.notifier.loads; };
    }
    QVERIFY(retry);
    QVERIFY(retry->isVisible());
    QCOMPARE(retry->text().trimmed(), QStringLiteral("Tekrar Dene"));
    const int before = reads();
    // Two clicks in a row, while the retried read is still running, must start only one request.
    retry->click();
    retry->click();
    QTest::qWait(30);
    QCOMPARE(reads(), before + 1);
}

// text replaces the loaded "Vida". The "  " text fails the validator, so nothing is written and
// the form stays open.
void TestScreens::formSaveKeys_data()
{
    QTest::addColumn<QString>("way");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("writes");
    QTest::addColumn<QString>("location"); // after the save
    QTest::newRow("Ctrl+S saves") << "ctrl-s" << "Somun" << 1 << "/kayit";
    QTest::newRow("Enter in a field saves") << "enter" << "Somun" << 1 << "/kayit";
    QTest::newRow("the button saves") << "button" << "Somun" << 1 << "/kayit";
    QTest::newRow("a second Ctrl+S while saving writes nothing") << "ctrl-s twice" << "Somun" << 1 << "/kayit";
    QTest::newRow("an invalid form writes nothing") << "button" << "  " << 0 << "/kayit/7/duzenle";
}

void TestScreens::formSaveKeys()
{
    QFETCH(QString, way);
    QFETCH(QString, text);
    QFETCH(int, writes);
    QFETCH(QString, location);
    KitFixture f;
    TestFormPage *page = f.openForm(QStringLiteral("/kayit/7/duzenle"));
    QVERIFY(page);
    auto *field = page->findChild<FormField *>(QStringLiteral("nameField"));
    QVERIFY(test::waitUntil([&] { return field->isVisible(); }));
    // The loaded record's name, put in by loadRecord.
    QCOMPARE(field->text(), QStringLiteral("Vida"));
    // Selecting all makes the typed text replace the field's content.
    field->lineEdit()->selectAll();
    QTest::keyClicks(field->lineEdit(), text);
    auto *save = page->findChild<BusyButton *>(QStringLiteral("saveButton"));
    // The save button reads "Güncelle" because the form edits an existing record.
    QCOMPARE(save->text().trimmed(), QStringLiteral("Güncelle"));
    if (way == QLatin1String("button")) {
        // The button gets focus before the click.
        save->setFocus();
        save->click();
    }
    else if (way == QLatin1String("enter"))
        QTest::keyClick(field->lineEdit(), Qt::Key_Return);
    else
        QTest::keyClick(field->lineEdit(), Qt::Key_S, Qt::ControlModifier);
    // The first save is still inside its 50 ms write, so the page is saving and "Vazgeç" is
    // disabled when the second Ctrl+S arrives.
    if (way == QLatin1String("ctrl-s twice")) {
        QVERIFY(page->isSaving());
        QVERIFY(!page->findChild<BusyButton *>(QStringLiteral("cancelButton"))->isEnabled());
        QTest::keyClick(field->lineEdit(), Qt::Key_S, Qt::ControlModifier);
    }
    QVERIFY(test::waitUntil([&] { return f.router.currentLocation() == location; }));
    // 80 ms is longer than one 50 ms write, so a second write started by the second Ctrl+S would
    // have been counted.
    QTest::qWait(80);
    QCOMPARE(g_form.writes, writes);
    QCOMPARE(f.router.currentLocation(), location);
    QVERIFY(!KitFixture::question()); // a saved form leaves without asking
    // After a failed rule, focus goes to the name field.
    if (writes == 0)
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(field->lineEdit())); // the field that failed its rule
}

// Each way of leaving gets three rows: unchanged, changed, and changed after a failed save.
void TestScreens::formAsksBeforeLeavingChanges_data()
{
    QTest::addColumn<bool>("changed");
    QTest::addColumn<bool>("saveFails"); // a failed save before leaving keeps the changes
    QTest::addColumn<QString>("way");
    for (const char *way : {"Vazgeç", "back arrow", "Escape"}) {
        QTest::addRow("unchanged, %s", way) << false << false << way;
        QTest::addRow("changed, %s", way) << true << false << way;
        QTest::addRow("changed, failed save, %s", way) << true << true << way;
    }
}

// A form that loaded is unchanged; typing changes it and a failed save does not make it unchanged.
// Leaving a changed form asks, and "Düzenlemeye Dön" keeps it.
void TestScreens::formAsksBeforeLeavingChanges()
{
    QFETCH(bool, changed);
    QFETCH(bool, saveFails);
    QFETCH(QString, way);
    KitFixture f;
    TestFormPage *page = f.openForm(QStringLiteral("/kayit/7/duzenle"));
    QVERIFY(page);
    auto *field = page->findChild<FormField *>(QStringLiteral("nameField"));
    QVERIFY(test::waitUntil([&] { return field->isVisible(); }));
    // A form that has just loaded reports no unsaved changes.
    QVERIFY(!page->hasUnsavedChanges());
    if (changed)
        QTest::keyClicks(field->lineEdit(), QStringLiteral(" M6"));
    if (saveFails) {
        g_form.saveFails = true;
        QTest::keyClick(field->lineEdit(), Qt::Key_S, Qt::ControlModifier);
        // The save must have ended, having thrown, before the form is checked for changes.
        QVERIFY(test::waitUntil([&] { return g_form.writes == 1 && !page->isSaving(); }));
    }
    QCOMPARE(page->hasUnsavedChanges(), changed);

    if (way == QLatin1String("Vazgeç"))
        page->findChild<BusyButton *>(QStringLiteral("cancelButton"))->click();
    else if (way == QLatin1String("back arrow")) {
        // Every back button with the router's name is searched, and only the visible ones are
        // clicked.
        for (QToolButton *back : page->findChildren<QToolButton *>(QString::fromLatin1(Router::backButtonName))) {
            if (back->isVisible())
                back->click();
        }
    }
    else
        QTest::keyClick(field->lineEdit(), Qt::Key_Escape);

    // An unchanged form returns to the list without any question.
    if (!changed) {
        QVERIFY(test::waitUntil([&] { return f.router.currentLocation() == QStringLiteral("/kayit"); }));
        QVERIFY(!KitFixture::question());
        return;
    }
    QVERIFY(test::waitUntil([&] { return KitFixture::question() != nullptr; }));
    QDialog *dialog = KitFixture::question();
    auto *stay = dialog->findChild<QPushButton *>(QStringLiteral("confirmCancel"));
    QCOMPARE(stay->text(), QStringLiteral("Düzenlemeye Dön"));
    // "Düzenlemeye Dön" closes the question and keeps the form with the typed text.
    stay->click();
    QVERIFY(test::waitUntil([] { return KitFixture::question() == nullptr; }));
    QCOMPARE(f.router.currentLocation(), QStringLiteral("/kayit/7/duzenle"));
    QCOMPARE(field->text(), QStringLiteral("Vida M6"));
}

// shown is the class name of the view that replaces the loading view. "form" stands for the plain
// QWidget that holds the fields.
void TestScreens::formLoadStates_data()
{
    QTest::addColumn<bool>("fails");
    QTest::addColumn<bool>("notFound");
    QTest::addColumn<QString>("shown"); // the view's class
    QTest::newRow("loaded") << false << false << "form";
    QTest::newRow("failed") << true << false << "lidora::FormLoadErrorView";
    QTest::newRow("not found") << false << true << "lidora::FormNotFoundView";
}

// Only a form that loaded is guarded: leaving an error or a record that is gone never asks.
void TestScreens::formLoadStates()
{
    QFETCH(bool, fails);
    QFETCH(bool, notFound);
    QFETCH(QString, shown);
    KitFixture f;
    // These are set after the fixture resets g_form, but before the form is opened and starts its
    // load.
    g_form.loadFails = fails;
    g_form.notFound = notFound;
    TestFormPage *page = f.openForm(QStringLiteral("/kayit/7/duzenle"));
    QVERIFY(page);
    auto *views = page->findChild<QStackedWidget *>();
    // Right after opening, the 10 ms sleep in loadRecord keeps the loading view current.
    QCOMPARE(views->currentWidget()->objectName(), QStringLiteral("formLoading"));
    QVERIFY(test::waitUntil([&] { return views->currentWidget()->objectName() != QStringLiteral("formLoading"); }));
    const QString name = views->currentWidget()->metaObject()->className();
    // The form's own view is a plain QWidget, which the test maps to "form".
    QCOMPARE(name == QLatin1String("QWidget") ? QStringLiteral("form") : name, shown);
    // One load, whatever its outcome.
    QCOMPARE(g_form.loads, 1);
    QVERIFY(!page->hasUnsavedChanges());
    // Escape is sent to the shown view. Leaving from any of the three states returns to "/kayit"
    // without a question.
    QTest::keyClick(views->currentWidget(), Qt::Key_Escape);
    QVERIFY(test::waitUntil([&] { return f.router.currentLocation() == QStringLiteral("/kayit"); }));
    QVERIFY(!KitFixture::question());
}

LIDORA_TEST_MAIN(TestScreens)
#include "tst_screens.moc"
