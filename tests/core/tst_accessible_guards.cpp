// What a screen reader may ask of a scroll area, a menu, a tab bar or a table that has changed since it
// last looked: a child that is no longer there is answered with "no child", never read from past the
// end of a list.

#include "core/accessibility/accessible_guards.h"
#include "test_main.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QAction>
#include <QHeaderView>
#include <QMenu>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTabBar>
#include <QTableView>
#include <QTest>
#include <QVBoxLayout>

#include <climits>
#include <memory>
#include <utility>

using namespace lidora;

namespace {

// A shown scroll area whose content is `contentHeight` pixels tall, in a 200 x 200 window.
struct ScrollFixture
{
    // The window owns the area and, through setWidget, the content; the unique_ptr deletes them
    // all at the end of the test. `window` must be declared first, because the other members are
    // built from window.get().
    std::unique_ptr<QWidget> window = std::make_unique<QWidget>();
    QScrollArea *area = new QScrollArea(window.get());
    QWidget *content = new QWidget;

    explicit ScrollFixture(int contentHeight)
    {
        auto *layout = new QVBoxLayout(window.get());
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(area);
        content->setMinimumHeight(contentHeight);
        area->setWidget(content);
        // The content grows to fill the viewport, but its minimum height still makes the area
        // scroll once it is taller than the viewport.
        area->setWidgetResizable(true);
        // In a 200 x 200 window, content 50 pixels tall fits, while content 2000 pixels tall
        // brings up the vertical scroll bar.
        window->resize(200, 200);
        window->show();
    }
};

// A shown tab bar with the tabs "&Stok", "Cari" and "Fason".
struct TabFixture
{
    std::unique_ptr<QWidget> window = std::make_unique<QWidget>();
    QTabBar *bar = new QTabBar(window.get());

    TabFixture()
    {
        auto *layout = new QVBoxLayout(window.get());
        layout->addWidget(bar);
        // The '&' marks a mnemonic, and the accessible name is expected without it: "Stok".
        bar->addTab(QStringLiteral("&Stok"));
        bar->addTab(QStringLiteral("Cari"));
        bar->addTab(QStringLiteral("Fason"));
        window->resize(400, 100);
        window->show();
    }
};

// A shown table of three firms and their waste, titled "Firma" and "Fire"; the row headers are
// hidden (as the program's tables have them) unless asked for.
struct TableFixture
{
    std::unique_ptr<QWidget> window = std::make_unique<QWidget>();
    QStandardItemModel model{3, 2};
    QTableView *view = new QTableView(window.get());

    explicit TableFixture(bool rowHeaders = false)
    {
        model.setHorizontalHeaderLabels({QStringLiteral("Firma"), QStringLiteral("Fire")});
        const QStringList firms{QStringLiteral("Hassas CNC"), QStringLiteral("Usta Boya"), QStringLiteral("Kaya Döküm")};
        for (int row = 0; row < 3; ++row) {
            model.setItem(row, 0, new QStandardItem(firms.at(row)));
            // arg fills the lowest-numbered marker, "%1", and leaves the literal "%" before it.
            // Rows 0, 1 and 2 read "%0", "%5" and "%10".
            model.setItem(row, 1, new QStandardItem(QStringLiteral("%%1").arg(row * 5)));
        }
        // This cell has its own spoken text, which must be read in place of the "%10" it shows.
        model.item(2, 1)->setData(QStringLiteral("yüzde on"), Qt::AccessibleTextRole);
        view->setModel(&model);
        // Whole-row, extended selection: selecting one cell selects its row and adds to an
        // existing selection.
        view->setSelectionBehavior(QAbstractItemView::SelectRows);
        view->setSelectionMode(QAbstractItemView::ExtendedSelection);
        view->verticalHeader()->setVisible(rowHeaders);
        auto *layout = new QVBoxLayout(window.get());
        layout->addWidget(view);
        window->resize(400, 300);
        window->show();
    }
};

// The requests that name no child of `node`: before the first, at and beyond the count.
QList<int> outOfRange(QAccessibleInterface *node)
{
    const int count = node->childCount();
    return {-1, -2, INT_MIN, count, count + 1, INT_MAX};
}

} // namespace

class TestAccessibleGuards : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Runs once before the first test function, so every interface below is queried after the
    // guards are installed.
    void initTestCase() { installAccessibleGuards(); }

    void scrollAreaAnswersOutOfRange_data();
    void scrollAreaAnswersOutOfRange();
    void scrollAreaAfterItsBarIsHidden();
    void menuAnswersOutOfRange();
    void menuEntryIsPressedThroughItsAction();
    void listsAnswerOutOfRange_data();
    void listsAnswerOutOfRange();
    void tabEntriesReadTheBar();
    void tabIsPressedThroughItsAction();
    void tabBarAfterATabIsRemoved();
    void tableChildrenFollowTheModel_data();
    void tableChildrenFollowTheModel();
    void tableInterfaceAgreesWithTheModel();
    void tableSelectsThroughTheSelectionModel();
    void tableAfterTheModelChanged_data();
    void tableAfterTheModelChanged();
};

void TestAccessibleGuards::scrollAreaAnswersOutOfRange_data()
{
    QTest::addColumn<int>("contentHeight");
    // 1 when the content fits; 2 when the vertical scroll bar appears beside the viewport.
    QTest::addColumn<int>("children"); // the viewport, and the vertical bar when the content is taller
    QTest::newRow("content fits") << 50 << 1;
    QTest::newRow("content scrolls") << 2000 << 2;
}

void TestAccessibleGuards::scrollAreaAnswersOutOfRange()
{
    QFETCH(int, contentHeight);
    QFETCH(int, children);
    ScrollFixture fixture(contentHeight);
    // Waiting for the window to be exposed lets layout settle, so the scroll bar's visibility
    // matches the content height before the children are counted.
    QVERIFY(QTest::qWaitForWindowExposed(fixture.window.get()));
    QAccessibleInterface *area = QAccessible::queryAccessibleInterface(fixture.area);
    QVERIFY(area);
    QCOMPARE(area->childCount(), children);
    for (int i = 0; i < children; ++i) {
        QAccessibleInterface *child = area->child(i);
        QVERIFY(child && child->isValid());
        QCOMPARE(area->indexOfChild(child), i);
    }
    // The first child is the scroll area's viewport.
    QCOMPARE(area->child(0)->object(), fixture.area->viewport());
    for (int index : outOfRange(area))
        QVERIFY2(!area->child(index), qPrintable(QString::number(index)));
    QCOMPARE(area->indexOfChild(nullptr), -1);
}

// The screen reader saw two children (viewport and scroll bar); the bar went away before it asked
// for the second.
void TestAccessibleGuards::scrollAreaAfterItsBarIsHidden()
{
    ScrollFixture fixture(2000);
    QVERIFY(QTest::qWaitForWindowExposed(fixture.window.get()));
    QAccessibleInterface *area = QAccessible::queryAccessibleInterface(fixture.area);
    // The id outlives this pointer's use: the same node is fetched again by id after the change.
    const QAccessible::Id id = QAccessible::uniqueId(area);
    const int seen = area->childCount();
    QCOMPARE(seen, 2);

    // Content 20 pixels tall fits in the 200-pixel window, so the bar hides; qWaitFor polls until
    // it does.
    fixture.content->setMinimumHeight(20);
    QVERIFY(QTest::qWaitFor([&] { return !fixture.area->verticalScrollBar()->isVisible(); }));
    QAccessibleInterface *again = QAccessible::accessibleInterface(id);
    QVERIFY(again);
    QCOMPARE(again->childCount(), 1);
    // With seen = 2, index 1 was the scroll bar; it is now past the end, as is index 2.
    QVERIFY(!again->child(seen - 1));
    QVERIFY(!again->child(seen));
}

void TestAccessibleGuards::menuAnswersOutOfRange()
{
    QMenu menu;
    menu.setTitle(QStringLiteral("&Profil"));
    menu.addAction(QStringLiteral("Profilim"));
    menu.addSeparator();
    menu.addAction(QStringLiteral("Güvenli Çıkış"));
    QAccessibleInterface *node = QAccessible::queryAccessibleInterface(&menu);
    QVERIFY(node);
    QCOMPARE(node->role(), QAccessible::PopupMenu);
    // Three children: two actions and the separator between them.
    QCOMPARE(node->childCount(), 3);
    QCOMPARE(node->child(0)->text(QAccessible::Name), QStringLiteral("Profilim"));
    QCOMPARE(node->child(1)->role(), QAccessible::Separator);
    QCOMPARE(node->child(2)->role(), QAccessible::MenuItem);
    QCOMPARE(node->indexOfChild(node->child(2)), 2);
    QCOMPARE(node->child(2)->parent(), node);
    // Asking twice must give the same pointer: one entry per action, kept.
    QCOMPARE(node->child(0), node->child(0)); // one entry per action, kept
    for (int index : outOfRange(node))
        QVERIFY2(!node->child(index), qPrintable(QString::number(index)));

    // An entry whose action is gone is invalid rather than dangling.
    QAccessibleInterface *first = node->child(0);
    const QAccessible::Id firstId = QAccessible::uniqueId(first);
    // Deleting the first action leaves 2 entries, so index 2 is now past the end.
    delete menu.actions().constFirst();
    QCOMPARE(node->childCount(), 2);
    QVERIFY(!node->child(2));
    QAccessibleInterface *stale = QAccessible::accessibleInterface(firstId);
    // The old entry's id may no longer resolve; if it does, the entry must report itself invalid.
    QVERIFY(!stale || !stale->isValid());
}

void TestAccessibleGuards::menuEntryIsPressedThroughItsAction()
{
    QMenu menu;
    QAction *profile = menu.addAction(QStringLiteral("Profilim"));
    QAction *logout = menu.addAction(QStringLiteral("Güvenli Çıkış"));
    QSignalSpy chosen(&menu, &QMenu::triggered);
    QSignalSpy logoutTriggered(logout, &QAction::triggered);
    menu.popup(QPoint(0, 0));
    QVERIFY(QTest::qWaitForWindowExposed(&menu));

    // Child 1 is the logout entry, because this menu has no separator.
    QAccessibleInterface *entry = QAccessible::queryAccessibleInterface(&menu)->child(1);
    QAccessibleActionInterface *actions = entry->actionInterface();
    QVERIFY(actions);
    QCOMPARE(actions->actionNames(), QStringList{QAccessibleActionInterface::pressAction()});
    // Pressing through the accessible action must trigger the action, emit the menu's triggered
    // signal once with that action, and close the menu.
    actions->doAction(QAccessibleActionInterface::pressAction());
    QCOMPARE(logoutTriggered.count(), 1);
    QCOMPARE(chosen.count(), 1);
    QCOMPARE(chosen.at(0).at(0).value<QAction *>(), logout);
    QVERIFY(!menu.isVisible());
    // `profile` is added only to make logout the second entry.
    Q_UNUSED(profile);
}

namespace {

enum class Shape { TabBar, Table, EmptyTable };

} // namespace

void TestAccessibleGuards::listsAnswerOutOfRange_data()
{
    QTest::addColumn<Shape>("shape");
    QTest::addColumn<int>("children");
    // 5 children: three tabs followed by the two scroll buttons.
    QTest::newRow("tab bar: three tabs, two scroll buttons") << Shape::TabBar << 5;
    // A table numbers its headers' places whether they are shown or not, as QTableView does in the
    // focus and selection events it sends.
    QTest::newRow("table: header row and three rows, each a header and two cells") << Shape::Table << 12;
    // 3 children: the corner and the two column headers.
    QTest::newRow("table without rows: the header row") << Shape::EmptyTable << 3;
}

// Every child in range is there and knows its place; every request out of range names no child.
void TestAccessibleGuards::listsAnswerOutOfRange()
{
    QFETCH(Shape, shape);
    QFETCH(int, children);
    TabFixture tabs;
    // Both fixtures are built on every row; only the one picked by `shape` is inspected.
    TableFixture table;
    if (shape == Shape::EmptyTable)
        table.model.setRowCount(0);
    QWidget *widget = shape == Shape::TabBar ? static_cast<QWidget *>(tabs.bar) : table.view;
    QVERIFY(QTest::qWaitForWindowExposed(widget->window()));
    QAccessibleInterface *node = QAccessible::queryAccessibleInterface(widget);
    QVERIFY(node);
    QCOMPARE(node->childCount(), children);
    for (int i = 0; i < children; ++i) {
        QAccessibleInterface *child = node->child(i);
        QVERIFY2(child && child->isValid(), qPrintable(QString::number(i)));
        QCOMPARE(node->indexOfChild(child), i);
        QCOMPARE(child->parent(), node);
        // A second request must return the same pointer as the first.
        QCOMPARE(node->child(i), child); // kept, not made afresh
    }
    for (int index : outOfRange(node))
        QVERIFY2(!node->child(index), qPrintable(QString::number(index)));
    QCOMPARE(node->indexOfChild(nullptr), -1);
    // A node is not its own child.
    QCOMPARE(node->indexOfChild(node), -1);
}

void TestAccessibleGuards::tabEntriesReadTheBar()
{
    TabFixture fixture;
    QVERIFY(QTest::qWaitForWindowExposed(fixture.window.get()));
    fixture.bar->setCurrentIndex(1);
    QAccessibleInterface *bar = QAccessible::queryAccessibleInterface(fixture.bar);
    QCOMPARE(bar->role(), QAccessible::PageTabList);
    QCOMPARE(bar->text(QAccessible::Name), QStringLiteral("Cari")); // a page tab list is named by its current tab
    const QStringList names{QStringLiteral("Stok"), QStringLiteral("Cari"), QStringLiteral("Fason")};
    for (int i = 0; i < names.size(); ++i) {
        QAccessibleInterface *tab = bar->child(i);
        QCOMPARE(tab->role(), QAccessible::PageTab);
        QCOMPARE(tab->text(QAccessible::Name), names.at(i));
        const QRect local = fixture.bar->tabRect(i);
        // Accessible rects are in screen coordinates, so the tab's local rect is mapped from the
        // bar to global.
        QCOMPARE(tab->rect(), QRect(fixture.bar->mapToGlobal(local.topLeft()), local.size()));
        QCOMPARE(bool(tab->state().selected), i == 1);
        QVERIFY(tab->state().focusable);
        QVERIFY(!tab->state().invisible);
        // Hit-testing the tab's center must find the same tab.
        QCOMPARE(bar->childAt(tab->rect().center().x(), tab->rect().center().y()), tab);
    }
    // Tab 1 was made current, so it is both the focus child and the only selected tab.
    QCOMPARE(bar->focusChild(), bar->child(1));
    // Index 3 is the first scroll button, after the three tabs.
    QCOMPARE(bar->child(3)->role(), QAccessible::PushButton); // the scroll buttons follow the tabs

    // Hiding and disabling tabs must show up in the state of the children already handed out. A
    // disabled tab offers no actions.
    fixture.bar->setTabVisible(2, false);
    QVERIFY(bar->child(2)->state().invisible);
    fixture.bar->setTabEnabled(0, false);
    QVERIFY(bar->child(0)->state().disabled);
    QVERIFY(bar->child(0)->actionInterface()->actionNames().isEmpty());
}

void TestAccessibleGuards::tabIsPressedThroughItsAction()
{
    TabFixture fixture;
    QVERIFY(QTest::qWaitForWindowExposed(fixture.window.get()));
    QSignalSpy changed(fixture.bar, &QTabBar::currentChanged);
    // Child 2 is the "Fason" tab, which is not the current one, so pressing it must change the
    // current index.
    QAccessibleInterface *tab = QAccessible::queryAccessibleInterface(fixture.bar)->child(2);
    QAccessibleActionInterface *actions = tab->actionInterface();
    QVERIFY(actions);
    QCOMPARE(actions->actionNames(), QStringList{QAccessibleActionInterface::pressAction()});
    actions->doAction(QAccessibleActionInterface::pressAction());
    QCOMPARE(fixture.bar->currentIndex(), 2);
    QCOMPARE(changed.count(), 1);
    QVERIFY(tab->state().selected);
}

// The screen reader saw three tabs; the last went away before it asked again.
void TestAccessibleGuards::tabBarAfterATabIsRemoved()
{
    TabFixture fixture;
    QVERIFY(QTest::qWaitForWindowExposed(fixture.window.get()));
    QAccessibleInterface *bar = QAccessible::queryAccessibleInterface(fixture.bar);
    const int seen = bar->childCount();
    // The id of the last tab, "Fason", kept as a screen reader would keep it.
    const QAccessible::Id lastTab = QAccessible::uniqueId(bar->child(2));

    fixture.bar->removeTab(2);
    QAccessibleInterface *stale = QAccessible::accessibleInterface(lastTab);
    QVERIFY(!stale || !stale->isValid());
    QVERIFY(!stale || stale->text(QAccessible::Name).isEmpty());
    QCOMPARE(bar->childCount(), seen - 1);
    // seen - 1 = 4, the old last index; after the removal there are 4 children, so indexes 4 and 5
    // are past the end.
    QVERIFY(!bar->child(seen - 1));
    QVERIFY(!bar->child(seen));
    QCOMPARE(bar->child(1)->text(QAccessible::Name), QStringLiteral("Cari"));
    // After the removal, index 2 is the first scroll button.
    QCOMPARE(bar->child(2)->role(), QAccessible::PushButton);
}

// Children are numbered row-major over the rows plus a header row and the columns plus a header
// column: index = (row + 1) * 3 + (column + 1). The corner is 0. Cell (0, 0) is 4, the second
// row's header is 6, cell (1, 0) is 7, cell (1, 1) is 8, and cell (2, 1) is 11.
void TestAccessibleGuards::tableChildrenFollowTheModel_data()
{
    QTest::addColumn<bool>("rowHeaders");
    QTest::addColumn<int>("index");
    QTest::addColumn<QAccessible::Role>("role");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("invisible");
    QTest::newRow("the corner, row headers hidden") << false << 0 << QAccessible::Pane << QString() << true;
    QTest::newRow("the corner, both headers shown") << true << 0 << QAccessible::Pane << QString() << false;
    QTest::newRow("first column header") << false << 1 << QAccessible::ColumnHeader << QStringLiteral("Firma") << false;
    QTest::newRow("second column header") << false << 2 << QAccessible::ColumnHeader << QStringLiteral("Fire") << false;
    // A hidden row header is still numbered as a child; it is only marked invisible.
    QTest::newRow("hidden row header") << false << 6 << QAccessible::RowHeader << QStringLiteral("2") << true;
    QTest::newRow("shown row header") << true << 6 << QAccessible::RowHeader << QStringLiteral("2") << false;
    QTest::newRow("first cell") << false << 4 << QAccessible::Cell << QStringLiteral("Hassas CNC") << false;
    QTest::newRow("cell of the second row") << false << 8 << QAccessible::Cell << QStringLiteral("%5") << false;
    QTest::newRow("cell with its own spoken text") << false << 11 << QAccessible::Cell << QStringLiteral("yüzde on") << false;
    QTest::newRow("cell beside a shown row header") << true << 7 << QAccessible::Cell << QStringLiteral("Usta Boya") << false;
}

void TestAccessibleGuards::tableChildrenFollowTheModel()
{
    QFETCH(bool, rowHeaders);
    QFETCH(int, index);
    QFETCH(QAccessible::Role, role);
    QFETCH(QString, name);
    QFETCH(bool, invisible);
    TableFixture fixture(rowHeaders);
    QVERIFY(QTest::qWaitForWindowExposed(fixture.window.get()));
    QAccessibleInterface *table = QAccessible::queryAccessibleInterface(fixture.view);
    QCOMPARE(table->role(), QAccessible::Table);
    QAccessibleInterface *child = table->child(index);
    QVERIFY(child);
    QCOMPARE(child->role(), role);
    QCOMPARE(child->text(QAccessible::Name), name);
    QCOMPARE(table->indexOfChild(child), index);
    QCOMPARE(bool(child->state().invisible), invisible);
    // Only cells carry a table-cell interface, so the remaining checks apply to cells alone.
    if (role != QAccessible::Cell)
        return;
    QAccessibleTableCellInterface *cell = child->tableCellInterface();
    QVERIFY(cell);
    QCOMPARE(table->tableInterface()->cellAt(cell->rowIndex(), cell->columnIndex()), child);
    const QRect local = fixture.view->visualRect(fixture.model.index(cell->rowIndex(), cell->columnIndex()));
    // Cell rects come from the view's visualRect in viewport coordinates, mapped to the screen
    // through the viewport.
    QCOMPARE(child->rect(), QRect(fixture.view->viewport()->mapToGlobal(local.topLeft()), local.size()));
    QCOMPARE(table->childAt(child->rect().center().x(), child->rect().center().y()), child);
    // The first header cell of each cell must carry the model's header text: the column title, or
    // the row's vertical header text.
    QCOMPARE(cell->columnHeaderCells().value(0)->text(QAccessible::Name),
             fixture.model.headerData(cell->columnIndex(), Qt::Horizontal).toString());
    QCOMPARE(cell->rowHeaderCells().value(0)->text(QAccessible::Name),
             fixture.model.headerData(cell->rowIndex(), Qt::Vertical).toString());
}

void TestAccessibleGuards::tableInterfaceAgreesWithTheModel()
{
    TableFixture fixture;
    QVERIFY(QTest::qWaitForWindowExposed(fixture.window.get()));
    QAccessibleTableInterface *table = QAccessible::queryAccessibleInterface(fixture.view)->tableInterface();
    QVERIFY(table);
    QCOMPARE(table->rowCount(), fixture.model.rowCount());
    QCOMPARE(table->columnCount(), fixture.model.columnCount());
    for (int row = 0; row < fixture.model.rowCount(); ++row) {
        for (int column = 0; column < fixture.model.columnCount(); ++column) {
            QAccessibleInterface *cell = table->cellAt(row, column);
            QVERIFY(cell);
            QCOMPARE(cell->tableCellInterface()->rowIndex(), row);
            QCOMPARE(cell->tableCellInterface()->columnIndex(), column);
            const QModelIndex index = fixture.model.index(row, column);
            const QString spoken = index.data(Qt::AccessibleTextRole).toString();
            // When a cell has AccessibleTextRole data, that text is read instead of the display
            // text.
            QCOMPARE(cell->text(QAccessible::Name), spoken.isEmpty() ? index.data().toString() : spoken);
        }
    }
    QCOMPARE(table->columnDescription(0), QStringLiteral("Firma"));
    QCOMPARE(table->columnDescription(1), QStringLiteral("Fire"));
    // With 3 rows and 2 columns, (3, 0) and (0, 2) are just past the ends; the rest are negative
    // or at the int limits.
    const std::pair<int, int> outside[] = {{-1, 0}, {0, -1}, {3, 0}, {0, 2}, {INT_MAX, 0}, {0, INT_MIN}};
    for (const auto &[row, column] : outside)
        QVERIFY2(!table->cellAt(row, column), qPrintable(QStringLiteral("%1, %2").arg(row).arg(column)));
    QVERIFY(table->columnDescription(-1).isEmpty());
    QVERIFY(table->columnDescription(2).isEmpty());
}

void TestAccessibleGuards::tableSelectsThroughTheSelectionModel()
{
    TableFixture fixture;
    QVERIFY(QTest::qWaitForWindowExposed(fixture.window.get()));
    QAccessibleInterface *node = QAccessible::queryAccessibleInterface(fixture.view);
    QAccessibleTableInterface *table = node->tableInterface();
    QVERIFY(table->selectRow(1));
    QVERIFY(fixture.view->selectionModel()->isRowSelected(1, QModelIndex()));
    QVERIFY(table->isRowSelected(1));
    QCOMPARE(table->selectedRows(), QList<int>{1});
    QCOMPARE(table->selectedRowCount(), 1);
    // One selected row of 2 columns gives 2 selected cells.
    QCOMPARE(table->selectedCellCount(), 2);
    QVERIFY(table->selectedCells().contains(table->cellAt(1, 0)));
    QVERIFY(table->cellAt(1, 1)->state().selected);
    QVERIFY(table->cellAt(1, 1)->tableCellInterface()->isSelected());
    // The view selects whole rows, so column selection is refused.
    QVERIFY(!table->selectColumn(0)); // the view selects whole rows
    // Row 3 is past the last row, so selecting it fails.
    QVERIFY(!table->selectRow(3));
    QVERIFY(!table->isRowSelected(-1));

    // A cell's toggle selects its row, as the view does.
    QAccessibleInterface *cell = table->cellAt(2, 0);
    // Toggling cell (2, 0) selects row 2 in addition to row 1, because the selection mode is
    // extended.
    cell->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
    QCOMPARE(table->selectedRows().size(), 2);
    QVERIFY(table->unselectRow(1));
    QCOMPARE(table->selectedRows(), QList<int>{2});
    QVERIFY(!table->unselectRow(-1));
}

namespace {

enum class Change { RowsRemoved, ColumnRemoved, Reset, Sorted };

} // namespace

void TestAccessibleGuards::tableAfterTheModelChanged_data()
{
    QTest::addColumn<Change>("change");
    QTest::addColumn<int>("children"); // after the change
    // Counts after the change. One row left gives (1 + 1) * 3 = 6. One column left gives 4 * 2 =
    // 8. clear() also drops the columns, leaving the corner, so 1. Sorting keeps 12.
    QTest::newRow("last two rows removed") << Change::RowsRemoved << 6;
    QTest::newRow("second column removed") << Change::ColumnRemoved << 8;
    QTest::newRow("model cleared: only the corner is left") << Change::Reset << 1;
    QTest::newRow("rows sorted") << Change::Sorted << 12;
}

// The screen reader saw the last cell (and kept its id); the model changed before it asked again.
void TestAccessibleGuards::tableAfterTheModelChanged()
{
    QFETCH(Change, change);
    QFETCH(int, children);
    TableFixture fixture;
    QVERIFY(QTest::qWaitForWindowExposed(fixture.window.get()));
    QAccessibleInterface *table = QAccessible::queryAccessibleInterface(fixture.view);
    const int seen = table->childCount();
    // The last child, index 11, is cell (2, 1) with its own spoken text.
    QAccessibleInterface *last = table->child(seen - 1);
    QCOMPARE(last->text(QAccessible::Name), QStringLiteral("yüzde on"));
    const QAccessible::Id lastId = QAccessible::uniqueId(last);

    switch (change) {
    case Change::RowsRemoved:
        fixture.model.removeRows(1, 2);
        break;
    case Change::ColumnRemoved:
        fixture.model.removeColumn(1);
        break;
    case Change::Reset:
        fixture.model.clear();
        break;
    case Change::Sorted:
        fixture.model.sort(0, Qt::DescendingOrder); // Usta Boya, Kaya Döküm, Hassas CNC
        break;
    }
    QAccessibleInterface *stale = QAccessible::accessibleInterface(lastId);
    // Sorting moves items rather than deleting them, so only then may the old id still read "yüzde
    // on". After any other change it must be gone, invalid, or reading different text.
    QVERIFY(!stale || !stale->isValid() || stale->text(QAccessible::Name) != QStringLiteral("yüzde on")
            || change == Change::Sorted);
    QCOMPARE(table->childCount(), children);
    // Each index in range must give a valid child; each out of range, including the old last index
    // once rows or columns are gone, must give none.
    for (int index : {seen - 1, seen, children, -1})
        QVERIFY2(index < 0 || index >= children ? !table->child(index) : table->child(index)->isValid(),
                 qPrintable(QString::number(index)));
    for (int i = 0; i < children; ++i)
        QCOMPARE(table->indexOfChild(table->child(i)), i);
    if (change == Change::Sorted) {
        // Index 4 is cell (0, 0), now "Usta Boya". Index 11 is cell (2, 1), now the last firm's
        // "%0".
        QCOMPARE(table->child(4)->text(QAccessible::Name), QStringLiteral("Usta Boya"));
        QCOMPARE(table->child(seen - 1)->text(QAccessible::Name), QStringLiteral("%0"));
    }
    // Skipped after clear(), which leaves no rows to read.
    if (fixture.model.rowCount() > 0)
        QCOMPARE(table->tableInterface()->cellAt(0, 0)->text(QAccessible::Name),
                 fixture.model.index(0, 0).data().toString());
}

LIDORA_TEST_MAIN(TestAccessibleGuards)
#include "tst_accessible_guards.moc"
