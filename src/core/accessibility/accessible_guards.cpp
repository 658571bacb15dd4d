/*
 * Supplies replacement accessibility interfaces for scroll areas, menus, tab bars and table views,
 * which installAccessibleGuards hooks into Qt through an accessibility factory. Each guard answers
 * child counts, child lookups and hit tests by reading its widget afresh and checking indexes
 * against the current bounds, giving nullptr or -1 when they are out of range. Menu entries, tabs
 * and table cells are small interfaces made on request and registered with Qt's registry. The tab
 * bar and the table keep those ids by position and delete them when the tab count, the table's
 * shape or its model changes. A table cell reaches the table's row and column selection through
 * its parent, so the selection-mode rules live in one place.
 */
#include "core/accessibility/accessible_guards.h"

#include <QAbstractItemModel>
#include <QAbstractScrollArea>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QAction>
#include <QHash>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QMenu>
#include <QPointer>
#include <QScrollBar>
#include <QTabBar>
#include <QTableView>
#include <QToolButton>

#include <algorithm>
#include <array>
#include <climits>
#include <utility>

namespace lidora {

namespace {

// A scroll area: its viewport, the containers of its visible scroll bars and its visible corner
// widget, in this order. The list is read afresh on every request, so a scroll bar that was hidden
// since the client last looked is simply no longer there.
class GuardedScrollArea : public QAccessibleWidget
{
public:
    // The scroll area is reported with the Client role.
    explicit GuardedScrollArea(QAbstractScrollArea *area)
        : QAccessibleWidget(area, QAccessible::Client)
    {
    }

    // Besides the base check, the area must still have a viewport, the first of its parts.
    bool isValid() const override { return QAccessibleWidget::isValid() && area()->viewport(); }

    // The count comes from parts(), which is rebuilt on each call, so it follows scroll bars as
    // they are shown and hidden.
    int childCount() const override { return int(parts().size()); }

    QAccessibleInterface *child(int index) const override
    {
        // The list is built once here so that the bounds check and the lookup work on the same
        // list.
        const QWidgetList list = parts();
        if (index < 0 || index >= list.size())
            return nullptr;
        // The part's own interface is looked up, or made, through Qt's registry; this guard makes
        // none itself.
        return QAccessible::queryAccessibleInterface(list.at(index));
    }

    int indexOfChild(const QAccessibleInterface *child) const override
    {
        // A child with no object cannot be one of the parts.
        if (!child || !child->object())
            return -1;
        // qobject_cast gives nullptr for a non-widget object, and parts() never holds nullptr, so
        // any foreign child ends up as -1.
        return int(parts().indexOf(qobject_cast<QWidget *>(child->object())));
    }

    QAccessibleInterface *childAt(int x, int y) const override
    {
        // A hidden area answers no hit test, whatever its parts' geometry says.
        if (!area()->isVisible())
            return nullptr;
        // Parts are tried in the order of parts(), each as a global rectangle, and the first that
        // contains the point wins. For example, a part at global (100,50) with size 20x200
        // contains the point (110,60).
        for (QWidget *part : parts()) {
            if (QRect(part->mapToGlobal(QPoint(0, 0)), part->size()).contains(x, y))
                return QAccessible::queryAccessibleInterface(part);
        }
        return nullptr;
    }

private:
    // The static_cast relies on the factory making this guard only for scroll area class names.
    QAbstractScrollArea *area() const { return static_cast<QAbstractScrollArea *>(widget()); }

    QWidgetList parts() const
    {
        QWidgetList list;
        // Once the widget is gone the list is empty, so childCount is 0 and child returns nullptr.
        if (!widget())
            return list;
        if (QWidget *viewport = area()->viewport())
            list.append(viewport);
        // The list holds each scroll bar's parent widget, not the bar itself; a bar that is hidden
        // or has no parent adds nothing.
        for (QScrollBar *bar : {area()->horizontalScrollBar(), area()->verticalScrollBar()}) {
            if (bar && bar->isVisible() && bar->parentWidget())
                list.append(bar->parentWidget());
        }
        // The corner widget counts only while it is shown.
        if (QWidget *corner = area()->cornerWidget(); corner && corner->isVisible())
            list.append(corner);
        return list;
    }
};

// One entry of a menu: a command, a check box or a separator, pressed through its action.
class MenuEntry : public QAccessibleInterface, public QAccessibleActionInterface
{
public:
    // Both pointers are QPointers, so once the menu or the action is deleted the entry turns
    // invalid instead of dangling.
    MenuEntry(QMenu *menu, QAction *action)
        : m_menu(menu)
        , m_action(action)
    {
    }

    bool isValid() const override { return m_menu && m_action; }
    // The action is the entry's object, which is how GuardedMenu::child finds an entry that was
    // registered earlier for the same action.
    QObject *object() const override { return m_action; }
    QWindow *window() const override { return m_menu ? m_menu->windowHandle() : nullptr; }

    QAccessibleInterface *parent() const override { return m_menu ? QAccessible::queryAccessibleInterface(m_menu.data()) : nullptr; }
    QAccessibleInterface *child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }

    QString text(QAccessible::Text t) const override
    {
        if (!m_action)
            return {};
        switch (t) {
        case QAccessible::Name:
            // Every '&' is removed from the action text, so "&Open" is spoken as "Open".
            return QString(m_action->text()).remove(QLatin1Char('&'));
        case QAccessible::Description:
            // A tooltip identical to the text adds nothing, so the description is then empty.
            return m_action->toolTip() == m_action->text() ? QString() : m_action->toolTip();
        default:
            return {};
        }
    }
    void setText(QAccessible::Text, const QString &) override {}

    // actionGeometry is in the menu's coordinates; only its top-left corner is mapped to global
    // coordinates, and the size is kept.
    QRect rect() const override
    {
        if (!isValid())
            return {};
        const QRect local = m_menu->actionGeometry(m_action);
        return QRect(m_menu->mapToGlobal(local.topLeft()), local.size());
    }

    QAccessible::Role role() const override
    {
        // The separator test comes first, so a checkable separator still reports Separator.
        if (m_action && m_action->isSeparator())
            return QAccessible::Separator;
        return m_action && m_action->isCheckable() ? QAccessible::CheckBox : QAccessible::MenuItem;
    }

    QAccessible::State state() const override
    {
        QAccessible::State s;
        // An invalid entry reports only the invalid flag, with every other flag left clear.
        if (!isValid()) {
            s.invalid = true;
            return s;
        }
        s.disabled = !m_action->isEnabled();
        // The entry is invisible when either the action or the whole menu is hidden.
        s.invisible = !m_action->isVisible() || !m_menu->isVisible();
        s.focusable = !m_action->isSeparator();
        // The focused entry is the menu's active, highlighted action.
        s.focused = m_menu->activeAction() == m_action;
        s.checkable = m_action->isCheckable();
        s.checked = m_action->isChecked();
        return s;
    }

    void *interface_cast(QAccessible::InterfaceType type) override
    {
        // Only the action interface is offered; any other type gives nullptr.
        return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface *>(this) : nullptr;
    }

    QStringList actionNames() const override
    {
        // Separators and disabled actions offer no action at all, so a client sees nothing to
        // press.
        if (!m_action || m_action->isSeparator() || !m_action->isEnabled())
            return {};
        return {pressAction()};
    }

    void doAction(const QString &name) override
    {
        // The conditions of actionNames are checked again, because a client may call with a name
        // it got earlier, before the action changed.
        if (name != pressAction() || !isValid() || !m_action->isEnabled() || m_action->isSeparator())
            return;
        // As a click on the entry: the action fires (its menu reports it through QMenu::triggered)
        // and the menu closes.
        QPointer<QMenu> menu = m_menu;
        // trigger() runs the connected slots at once, and they may delete the menu. The local
        // QPointer is read afterwards, so close() is called only on a menu that still exists.
        m_action->trigger();
        if (menu)
            menu->close();
    }

    QStringList keyBindingsForAction(const QString &) const override { return {}; }

private:
    QPointer<QMenu> m_menu;
    QPointer<QAction> m_action;
};

// A menu: one child per action. Entries are registered with Qt's registry, which owns them from then
// on and gives the same entry back for the same action.
class GuardedMenu : public QAccessibleWidget
{
public:
    // The menu is reported with the PopupMenu role.
    explicit GuardedMenu(QMenu *menu)
        : QAccessibleWidget(menu, QAccessible::PopupMenu)
    {
    }

    // There is one child per action, separators and hidden actions included; a hidden action
    // reports itself invisible instead of dropping out.
    int childCount() const override { return menu() ? int(menu()->actions().size()) : 0; }

    QAccessibleInterface *child(int index) const override
    {
        if (!menu())
            return nullptr;
        const QList<QAction *> actions = menu()->actions();
        if (index < 0 || index >= actions.size())
            return nullptr;
        QAction *action = actions.at(index);
        // An entry registered earlier is found again through its action, so repeated calls return
        // the same interface instead of a new one each time.
        if (QAccessibleInterface *known = QAccessible::queryAccessibleInterface(action))
            return known;
        // Registration hands the entry to the registry; this guard keeps neither the pointer nor
        // the id.
        auto *entry = new MenuEntry(menu(), action);
        QAccessible::registerAccessibleInterface(entry);
        return entry;
    }

    int indexOfChild(const QAccessibleInterface *child) const override
    {
        if (!menu() || !child)
            return -1;
        // A child whose object is not a QAction gives nullptr here, and indexOf turns that into
        // -1.
        return int(menu()->actions().indexOf(qobject_cast<QAction *>(child->object())));
    }

    QAccessibleInterface *childAt(int x, int y) const override
    {
        if (!menu())
            return nullptr;
        // The global point is mapped into the menu. The action under it becomes an index and then
        // goes through child(), so hit tests and child() hand out the same entry.
        QAction *action = menu()->actionAt(menu()->mapFromGlobal(QPoint(x, y)));
        const int index = action ? int(menu()->actions().indexOf(action)) : -1;
        return index >= 0 ? child(index) : nullptr;
    }

    QString text(QAccessible::Text t) const override
    {
        // When the widget's own name is empty, the Name falls back to the menu title without its
        // '&'; every other text comes from the base class.
        QString text = QAccessibleWidget::text(t);
        if (t == QAccessible::Name && text.isEmpty() && menu())
            text = QString(menu()->title()).remove(QLatin1Char('&'));
        return text;
    }

private:
    // Every method above checks this for nullptr before use.
    QMenu *menu() const { return qobject_cast<QMenu *>(object()); }
};

// A text as a screen reader speaks it: "&&" stands for "&", a single "&" marks the shortcut letter.
QString withoutMnemonic(const QString &text)
{
    QString spoken;
    spoken.reserve(text.size());
    // Worked example: "Save && E&xit" becomes "Save & Exit". The doubled '&' keeps one '&' and the
    // ++i skips its second half, the single '&' before 'x' is dropped, and a lone '&' at the end
    // is dropped as well.
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i) != QLatin1Char('&'))
            spoken.append(text.at(i));
        else if (i + 1 < text.size() && text.at(i + 1) == QLatin1Char('&'))
            spoken.append(text.at(++i));
    }
    return spoken;
}

// One tab of a tab bar, known by its position. It reads the bar afresh on every request, and is
// invalid once the bar has no tab at its position any more.
class TabEntry : public QAccessibleInterface, public QAccessibleActionInterface
{
public:
    // The entry keeps only the bar and a position, so it describes whichever tab sits at that
    // position when it is asked.
    TabEntry(QTabBar *bar, int index)
        : m_bar(bar)
        , m_index(index)
    {
    }

    QTabBar *bar() const { return m_bar; }
    int index() const { return m_index; }

    // The entry is valid while the bar exists and the index lies in [0, count); with 3 tabs, index
    // 3 is invalid.
    bool isValid() const override { return m_bar && m_index >= 0 && m_index < m_bar->count(); }
    // No QObject stands behind a tab, so the registry cannot find an entry by object;
    // GuardedTabBar keeps the ids itself.
    QObject *object() const override { return nullptr; }
    QWindow *window() const override { return m_bar ? m_bar->window()->windowHandle() : nullptr; }

    QAccessibleInterface *parent() const override { return m_bar ? QAccessible::queryAccessibleInterface(m_bar.data()) : nullptr; }
    QAccessibleInterface *child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }

    QString text(QAccessible::Text t) const override
    {
        if (!isValid())
            return {};
        switch (t) {
        case QAccessible::Name: {
            // The tab's accessible name wins when it is set; otherwise the tab text is used with
            // its mnemonic removed.
            const QString name = m_bar->accessibleTabName(m_index);
            return name.isEmpty() ? withoutMnemonic(m_bar->tabText(m_index)) : name;
        }
        case QAccessible::Description:
            return m_bar->tabToolTip(m_index);
        case QAccessible::Help:
            return m_bar->tabWhatsThis(m_index);
        default:
            return {};
        }
    }
    void setText(QAccessible::Text, const QString &) override {}

    QRect rect() const override
    {
        if (!isValid())
            return {};
        // tabRect is in the bar's coordinates; only its top-left corner is mapped to global
        // coordinates.
        const QRect local = m_bar->tabRect(m_index);
        return QRect(m_bar->mapToGlobal(local.topLeft()), local.size());
    }

    QAccessible::Role role() const override { return QAccessible::PageTab; }

    QAccessible::State state() const override
    {
        QAccessible::State s;
        if (!isValid()) {
            s.invalid = true;
            return s;
        }
        // The current tab is reported as both selected and focused.
        const bool current = m_bar->currentIndex() == m_index;
        s.focusable = true;
        s.selectable = true;
        s.selected = current;
        s.focused = current;
        // The tab is disabled when either the bar or the tab is disabled; invisible likewise.
        s.disabled = !m_bar->isEnabled() || !m_bar->isTabEnabled(m_index);
        s.invisible = !m_bar->isVisible() || !m_bar->isTabVisible(m_index);
        return s;
    }

    void *interface_cast(QAccessible::InterfaceType type) override
    {
        return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface *>(this) : nullptr;
    }

    QStringList actionNames() const override
    {
        // A disabled tab offers no press action.
        if (!isValid() || !m_bar->isTabEnabled(m_index))
            return {};
        return {pressAction()};
    }

    void doAction(const QString &name) override
    {
        // As a click on the tab: it becomes the current one.
        if (name == pressAction() && isValid() && m_bar->isEnabled() && m_bar->isTabEnabled(m_index))
            m_bar->setCurrentIndex(m_index);
    }

    QStringList keyBindingsForAction(const QString &) const override { return {}; }

private:
    QPointer<QTabBar> m_bar;
    int m_index;
};

// A tab bar: one child per tab, then the bar's two scroll buttons (shown only when the tabs do not
// fit). The bar's name is the current tab's, as screen readers expect of a page tab list. Tab entries
// are registered with Qt's registry and kept by position; they are let go whenever the number of tabs
// has changed since they were made.
class GuardedTabBar : public QAccessibleWidget
{
public:
    // The bar is reported with the PageTabList role.
    explicit GuardedTabBar(QTabBar *bar)
        : QAccessibleWidget(bar, QAccessible::PageTabList)
    {
    }

    // The tab entries this bar registered are deleted from the registry along with it.
    ~GuardedTabBar() override { forgetTabs(); }

    // Tabs come first, then scroll buttons. With 5 tabs and two scroll buttons there are 7
    // children, and indexes 5 and 6 are the buttons.
    int childCount() const override { return tabBar() ? tabBar()->count() + int(scrollButtons().size()) : 0; }

    QAccessibleInterface *child(int index) const override
    {
        QTabBar *bar = tabBar();
        if (!bar || index < 0)
            return nullptr;
        // Tab entries come from tab(), which reuses a cached entry for the same position.
        if (index < bar->count())
            return tab(index);
        const QList<QToolButton *> buttons = scrollButtons();
        // An index past the tabs becomes a button position: index 6 with 5 tabs is button 1. An
        // index beyond the buttons gives nullptr.
        const qsizetype button = qsizetype(index) - bar->count();
        return button < buttons.size() ? QAccessible::queryAccessibleInterface(buttons.at(button)) : nullptr;
    }

    int indexOfChild(const QAccessibleInterface *child) const override
    {
        QTabBar *bar = tabBar();
        if (!bar || !child)
            return -1;
        // Tab entries are recognised by type. They must belong to this bar and still be valid, and
        // their stored position is their index.
        if (const auto *entry = dynamic_cast<const TabEntry *>(child))
            return entry->bar() == bar && entry->isValid() ? entry->index() : -1;
        // For a scroll button, the child's object is looked up among the buttons and offset by the
        // tab count.
        const qsizetype button = scrollButtons().indexOf(qobject_cast<QToolButton *>(child->object()));
        return button < 0 ? -1 : bar->count() + int(button);
    }

    QAccessibleInterface *childAt(int x, int y) const override
    {
        QTabBar *bar = tabBar();
        if (!bar || !bar->isVisible())
            return nullptr;
        const QPoint point(x, y);
        const QList<QToolButton *> buttons = scrollButtons();
        // Visible scroll buttons are tested first, in global coordinates; tabAt is asked only if
        // none of them contains the point.
        for (qsizetype i = 0; i < buttons.size(); ++i) {
            QToolButton *button = buttons.at(i);
            if (button->isVisible() && QRect(button->mapToGlobal(QPoint(0, 0)), button->size()).contains(point))
                return child(bar->count() + int(i));
        }
        // tabAt gives -1 off any tab, which becomes nullptr.
        const int index = bar->tabAt(bar->mapFromGlobal(point));
        return index >= 0 ? child(index) : nullptr;
    }

    QAccessibleInterface *focusChild() const override
    {
        // currentIndex is -1 on an empty bar, and child(-1) returns nullptr.
        return tabBar() ? child(tabBar()->currentIndex()) : nullptr;
    }

    QString text(QAccessible::Text t) const override
    {
        QTabBar *bar = tabBar();
        // Only the Name comes from the current tab, with the same fallback as TabEntry; an empty
        // bar, or any other text, uses the base class.
        if (t == QAccessible::Name && bar && bar->currentIndex() >= 0) {
            const QString name = bar->accessibleTabName(bar->currentIndex());
            return name.isEmpty() ? withoutMnemonic(bar->tabText(bar->currentIndex())) : name;
        }
        return QAccessibleWidget::text(t);
    }

private:
    QTabBar *tabBar() const { return qobject_cast<QTabBar *>(object()); }

    // The buttons that scroll the tabs: the bar's own tool buttons, not those put on a tab.
    QList<QToolButton *> scrollButtons() const
    {
        QList<QToolButton *> buttons;
        QTabBar *bar = tabBar();
        if (!bar)
            return buttons;
        // Only direct children are searched. A tool button placed on a tab with setTabButton is
        // left out by comparing it with both sides of every tab.
        for (QToolButton *button : bar->findChildren<QToolButton *>(QString(), Qt::FindDirectChildrenOnly)) {
            bool onTab = false;
            for (int i = 0; i < bar->count() && !onTab; ++i)
                onTab = bar->tabButton(i, QTabBar::LeftSide) == button || bar->tabButton(i, QTabBar::RightSide) == button;
            if (!onTab)
                buttons.append(button);
        }
        return buttons;
    }

    QAccessibleInterface *tab(int index) const
    {
        QTabBar *bar = tabBar();
        // Entries are kept by position. When the tab count changes, every cached id is deleted and
        // the new count is remembered, so no entry made for the old set of tabs is handed out
        // again.
        if (bar->count() != m_tabCount) {
            forgetTabs();
            m_tabCount = bar->count();
        }
        // value() gives 0 for a position never seen, which is treated as unknown. An id the
        // registry no longer resolves is replaced by a new entry.
        if (const QAccessible::Id id = m_tabs.value(index)) {
            if (QAccessibleInterface *known = QAccessible::accessibleInterface(id))
                return known;
        }
        auto *entry = new TabEntry(bar, index);
        // The registry owns the new entry; only its id is kept here.
        m_tabs.insert(index, QAccessible::registerAccessibleInterface(entry));
        return entry;
    }

    void forgetTabs() const
    {
        // Each cached id is deleted from the registry, which destroys its entry, and the map is
        // then cleared. It is const, with mutable fields, so that tab() can call it from const
        // methods.
        for (const QAccessible::Id id : std::as_const(m_tabs))
            QAccessible::deleteAccessibleInterface(id);
        m_tabs.clear();
    }

    // Maps a tab position to the registry id of the entry that tab() made for it.
    mutable QHash<int, QAccessible::Id> m_tabs;
    // The tab count when the cache was filled. It starts at -1, so the first call to tab() always
    // starts from an empty cache.
    mutable int m_tabCount = -1;
};

// What a table's cells and header cells share: the view they belong to, read afresh on every request.
class TablePart : public QAccessibleInterface
{
public:
    // The view is held as a QPointer, so a part reports invalid once the view is deleted.
    explicit TablePart(QTableView *view)
        : m_view(view)
    {
    }

    QTableView *view() const { return m_view; }

    // There is no QObject per cell, so GuardedTable keeps the ids by position.
    QObject *object() const override { return nullptr; }
    QWindow *window() const override { return m_view ? m_view->window()->windowHandle() : nullptr; }
    QAccessibleInterface *parent() const override { return m_view ? QAccessible::queryAccessibleInterface(m_view.data()) : nullptr; }
    QAccessibleInterface *child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }
    void setText(QAccessible::Text, const QString &) override {}

protected:
    // This is nullptr once the view is gone or when it has no model; every validity check starts
    // here.
    QAbstractItemModel *model() const { return m_view ? m_view->model() : nullptr; }

    QPointer<QTableView> m_view;
};

// A header cell: one column's (or one row's) title, or the corner where the two headers meet.
class TableHeaderCell : public TablePart
{
public:
    // `section` < 0 is the corner.
    TableHeaderCell(QTableView *view, Qt::Orientation orientation, int section)
        : TablePart(view)
        , m_orientation(orientation)
        , m_section(section)
    {
    }

    Qt::Orientation orientation() const { return m_orientation; }
    int section() const { return m_section; }
    bool isCorner() const { return m_section < 0; }

    // A part is valid only while the view has a model. The corner is valid with any model; a
    // section must be below the current count along its orientation, so with 4 columns section 4
    // is invalid.
    bool isValid() const override
    {
        QAbstractItemModel *m = model();
        if (!m)
            return false;
        if (isCorner())
            return true;
        // Counts are taken under the view's root index, the same level the cells use.
        const int count = m_orientation == Qt::Horizontal ? m->columnCount(m_view->rootIndex()) : m->rowCount(m_view->rootIndex());
        return m_section < count;
    }

    QAccessible::Role role() const override
    {
        // The corner carries no text and is reported as a Pane.
        if (isCorner())
            return QAccessible::Pane;
        return m_orientation == Qt::Horizontal ? QAccessible::ColumnHeader : QAccessible::RowHeader;
    }

    QString text(QAccessible::Text t) const override
    {
        if (!isValid() || isCorner())
            return {};
        QAbstractItemModel *m = model();
        switch (t) {
        case QAccessible::Name: {
            // The Name prefers AccessibleTextRole and falls back to DisplayRole.
            const QString name = m->headerData(m_section, m_orientation, Qt::AccessibleTextRole).toString();
            return name.isEmpty() ? m->headerData(m_section, m_orientation, Qt::DisplayRole).toString() : name;
        }
        case QAccessible::Description:
            return m->headerData(m_section, m_orientation, Qt::AccessibleDescriptionRole).toString();
        default:
            return {};
        }
    }

    QRect rect() const override
    {
        QHeaderView *h = header();
        if (!isValid() || isCorner() || !h)
            return {};
        // The section's position is its offset in the header viewport and can be negative when
        // scrolled; across the other axis the rectangle spans the header viewport. Example: a
        // column at position 120 with size 80, in a header whose viewport is at global (10,40)
        // with height 25, gives (130,40,80,25).
        const QPoint origin = h->viewport()->mapToGlobal(QPoint(0, 0));
        const int position = h->sectionViewportPosition(m_section);
        const int size = h->sectionSize(m_section);
        return m_orientation == Qt::Horizontal ? QRect(origin.x() + position, origin.y(), size, h->viewport()->height())
                                               : QRect(origin.x(), origin.y() + position, h->viewport()->width(), size);
    }

    QAccessible::State state() const override
    {
        QAccessible::State s;
        if (!isValid()) {
            s.invalid = true;
            return s;
        }
        if (isCorner()) {
            // The corner is there to see only where both headers are shown.
            s.invisible = !m_view->horizontalHeader()->isVisible() || !m_view->verticalHeader()->isVisible();
        } else if (QHeaderView *h = header()) {
            // A header cell is invisible when its header or its own section is hidden, and it is
            // disabled with its header.
            s.invisible = !h->isVisible() || h->isSectionHidden(m_section);
            s.disabled = !h->isEnabled();
        }
        return s;
    }

private:
    QHeaderView *header() const
    {
        if (!m_view)
            return nullptr;
        // The orientation picks the header: Horizontal is the column header on top, Vertical the
        // row header at the side.
        return m_orientation == Qt::Horizontal ? m_view->horizontalHeader() : m_view->verticalHeader();
    }

    Qt::Orientation m_orientation;
    int m_section;
};

// One cell of the table, known by its row and column; its text and state are read from the model on
// every request, and it is invalid once the model has no such cell any more.
class TableCell : public TablePart, public QAccessibleTableCellInterface, public QAccessibleActionInterface
{
public:
    // Row and column are model positions under the root index, not child numbers.
    TableCell(QTableView *view, int row, int column)
        : TablePart(view)
        , m_row(row)
        , m_column(column)
    {
    }

    // The index is looked up on every call, so the entry follows the model. A negative position or
    // a missing model gives an invalid index.
    QModelIndex modelIndex() const
    {
        QAbstractItemModel *m = model();
        if (!m || m_row < 0 || m_column < 0)
            return {};
        return m->index(m_row, m_column, m_view->rootIndex());
    }

    // A cell is valid exactly when the model has an index at its position.
    bool isValid() const override { return modelIndex().isValid(); }

    QAccessible::Role role() const override { return QAccessible::Cell; }

    QString text(QAccessible::Text t) const override
    {
        const QModelIndex index = modelIndex();
        if (!index.isValid())
            return {};
        switch (t) {
        case QAccessible::Name: {
            const QString name = index.data(Qt::AccessibleTextRole).toString();
            // The Name uses the same fallback as the header cells: AccessibleTextRole first, then
            // DisplayRole.
            return name.isEmpty() ? index.data(Qt::DisplayRole).toString() : name;
        }
        case QAccessible::Description:
            return index.data(Qt::AccessibleDescriptionRole).toString();
        default:
            return {};
        }
    }

    void setText(QAccessible::Text t, const QString &text) override
    {
        const QModelIndex index = modelIndex();
        // Only the Value text is written, and only to an editable item; the result of setData is
        // not reported.
        if (t == QAccessible::Value && index.isValid() && (index.flags() & Qt::ItemIsEditable))
            model()->setData(index, text);
    }

    QRect rect() const override
    {
        const QModelIndex index = modelIndex();
        if (!index.isValid())
            return {};
        // visualRect is in viewport coordinates and is null when there is no such cell to draw;
        // the rectangle is then empty.
        const QRect local = m_view->visualRect(index);
        if (local.isNull())
            return {};
        return QRect(m_view->viewport()->mapToGlobal(local.topLeft()), local.size());
    }

    QAccessible::State state() const override
    {
        QAccessible::State s;
        const QModelIndex index = modelIndex();
        if (!index.isValid()) {
            s.invalid = true;
            return s;
        }
        // A cell is visible only when the view is shown and the cell's global rectangle overlaps
        // the view's. A cell scrolled out of sight, or one with an empty rectangle, counts as
        // invisible.
        const QRect shown(m_view->mapToGlobal(QPoint(0, 0)), m_view->size());
        s.invisible = !m_view->isVisible() || !shown.intersects(rect());
        if (QItemSelectionModel *selection = m_view->selectionModel()) {
            s.selected = selection->isSelected(index);
            // The focused cell is the selection model's current index.
            s.focused = selection->currentIndex() == index;
        }
        const QVariant check = index.data(Qt::CheckStateRole);
        s.checked = check.toInt() == Qt::Checked;
        const Qt::ItemFlags flags = index.flags();
        // A cell is checkable only when it is flagged user-checkable and actually has check-state
        // data.
        s.checkable = (flags & Qt::ItemIsUserCheckable) && check.isValid();
        // Selection flags are set only for selectable items, and multi- or extended-selection
        // mirrors the view's selection mode.
        if (flags & Qt::ItemIsSelectable) {
            s.selectable = true;
            s.focusable = true;
            s.multiSelectable = m_view->selectionMode() == QAbstractItemView::MultiSelection;
            s.extSelectable = m_view->selectionMode() == QAbstractItemView::ExtendedSelection;
        }
        return s;
    }

    void *interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::TableCellInterface)
            return static_cast<QAccessibleTableCellInterface *>(this);
        if (type == QAccessible::ActionInterface)
            return static_cast<QAccessibleActionInterface *>(this);
        return nullptr;
    }

    // QAccessibleTableCellInterface
    bool isSelected() const override
    {
        const QModelIndex index = modelIndex();
        // Without a selection model no cell is selected.
        return index.isValid() && m_view->selectionModel() && m_view->selectionModel()->isSelected(index);
    }
    QList<QAccessibleInterface *> columnHeaderCells() const override;
    QList<QAccessibleInterface *> rowHeaderCells() const override;
    // Once the cell is invalid, its column and row report -1.
    int columnIndex() const override { return isValid() ? m_column : -1; }
    int rowIndex() const override { return isValid() ? m_row : -1; }
    int columnExtent() const override { return 1; }
    int rowExtent() const override { return 1; }
    // The cell's table is its parent, the view's interface.
    QAccessibleInterface *table() const override { return parent(); }

    // QAccessibleActionInterface: the cell's selection is toggled, as a Ctrl+click does.
    QStringList actionNames() const override { return isValid() ? QStringList{toggleAction()} : QStringList(); }
    void doAction(const QString &name) override;
    QStringList keyBindingsForAction(const QString &) const override { return {}; }

    // GuardedTable::indexOfChild reads these to place the cell without asking the model.
    int row() const { return m_row; }
    int column() const { return m_column; }

private:
    int m_row;
    int m_column;
};

// A table view, numbered as QTableView numbers the children in the focus and selection events it
// sends: the corner, then the column headers, then each row as its row header followed by its cells.
// A hidden header keeps its places (its cells say they are invisible), so those events name the right
// cell. Cells are registered with Qt's registry and kept by position until the model's shape or the
// model itself changes; then they are let go and made afresh on request.
class GuardedTable : public QAccessibleWidget, public QAccessibleTableInterface
{
public:
    // The view is reported with the Table role.
    explicit GuardedTable(QTableView *view)
        : QAccessibleWidget(view, QAccessible::Table)
    {
    }

    // The cells this table registered are deleted from the registry along with it.
    ~GuardedTable() override { forgetCells(); }

    void *interface_cast(QAccessible::InterfaceType type) override
    {
        // The table interface is answered here and every other type goes to the base class, so
        // tableInterface() on this guard reaches the methods below.
        if (type == QAccessible::TableInterface)
            return static_cast<QAccessibleTableInterface *>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    int childCount() const override
    {
        const Layout l = layout();
        // With 3 rows, 2 columns and both headers there are (3+1)*(2+1) = 12 children. The product
        // is taken in 64 bits and capped at INT_MAX.
        return int(std::min<qint64>((qint64(l.rows) + l.hh) * (qint64(l.columns) + l.vh), INT_MAX));
    }

    QAccessibleInterface *child(int index) const override
    {
        const Layout l = layout();
        // The width check keeps the division and modulo below from dividing by zero.
        if (index < 0 || index >= childCount() || l.columns + l.vh == 0)
            return nullptr;
        // The cache is compared with the current shape first, so no id from an older layout is
        // returned.
        refreshCache(l);
        if (const QAccessible::Id id = m_cells.value(index)) {
            if (QAccessibleInterface *known = QAccessible::accessibleInterface(id))
                return known;
        }
        const int width = l.columns + l.vh;
        // Worked example with width 3 (2 columns plus the row header): index 0 is the corner, 1–2
        // the column headers, 3 row 0's header, and 4–5 its cells. Index 7 gives row 2, column 1,
        // which is cell (1,0) once the header row and column are taken off.
        int row = index / width;
        int column = index % width;
        QAccessibleInterface *made = nullptr;
        if (l.vh && column == 0) {
            // Column 0 holds the row headers; with column headers it starts with the corner at row
            // 0, and the other rows map to section row - hh.
            made = l.hh && row == 0 ? new TableHeaderCell(view(), Qt::Vertical, -1)
                                    : new TableHeaderCell(view(), Qt::Vertical, row - l.hh);
        } else {
            // The header column is taken off; with column headers, row 0 holds them and the cell
            // rows start at 1.
            column -= l.vh;
            if (l.hh && row == 0)
                made = new TableHeaderCell(view(), Qt::Horizontal, column);
            else
                made = new TableCell(view(), row - l.hh, column);
        }
        // The registry owns the new part, and its id is cached at this child index.
        m_cells.insert(index, QAccessible::registerAccessibleInterface(made));
        return made;
    }

    int indexOfChild(const QAccessibleInterface *child) const override
    {
        // Only parts of this same view that are still valid get an index; anything else gives -1.
        const auto *part = dynamic_cast<const TablePart *>(child);
        if (!part || part->view() != view() || !part->isValid())
            return -1;
        const Layout l = layout();
        const int width = l.columns + l.vh;
        if (const auto *cell = dynamic_cast<const TableCell *>(part))
            return (cell->row() + l.hh) * width + cell->column() + l.vh;
        const auto *header = static_cast<const TableHeaderCell *>(part);
        if (header->isCorner())
            return l.vh && l.hh ? 0 : -1;
        if (header->orientation() == Qt::Horizontal)
            return l.hh ? header->section() + l.vh : -1;
        return l.vh ? (header->section() + l.hh) * width : -1;
    }

    QAccessibleInterface *childAt(int x, int y) const override
    {
        QTableView *v = view();
        if (!v || !v->isVisible() || !v->model())
            return nullptr;
        const QPoint point(x, y);
        const Layout l = layout();
        QHeaderView *top = v->horizontalHeader();
        // The column header is tested first: logicalIndexAt gives the section under the point, and
        // section + vh is its child index. A hidden header is skipped.
        if (l.hh && top->isVisible() && QRect(top->mapToGlobal(QPoint(0, 0)), top->size()).contains(point)) {
            const int section = top->logicalIndexAt(top->mapFromGlobal(point));
            return section >= 0 && section < l.columns ? child(section + l.vh) : nullptr;
        }
        QHeaderView *side = v->verticalHeader();
        if (l.vh && side->isVisible() && QRect(side->mapToGlobal(QPoint(0, 0)), side->size()).contains(point)) {
            const int section = side->logicalIndexAt(side->mapFromGlobal(point));
            // A row header's child index is (section + hh) * width, the first place in its row.
            return section >= 0 && section < l.rows ? child((section + l.hh) * (l.columns + l.vh)) : nullptr;
        }
        // Any other point is mapped into the viewport, and the model index there becomes its cell
        // through cellAt.
        const QModelIndex index = v->indexAt(v->viewport()->mapFromGlobal(point));
        return index.isValid() ? cellAt(index.row(), index.column()) : nullptr;
    }

    QAccessibleInterface *focusChild() const override
    {
        const QModelIndex current = view() ? view()->currentIndex() : QModelIndex();
        // The focus child is the view's current cell.
        return current.isValid() ? cellAt(current.row(), current.column()) : nullptr;
    }

    // QAccessibleTableInterface
    QAccessibleInterface *caption() const override { return nullptr; }
    // There is no caption or summary; both give nullptr.
    QAccessibleInterface *summary() const override { return nullptr; }

    QAccessibleInterface *cellAt(int row, int column) const override
    {
        const Layout l = layout();
        // A row or column outside the model's range gives nullptr.
        if (row < 0 || column < 0 || row >= l.rows || column >= l.columns)
            return nullptr;
        // The formula is the same as in indexOfChild but computed in 64 bits; an index past
        // INT_MAX cannot be a child.
        const qint64 index = (qint64(row) + l.hh) * (qint64(l.columns) + l.vh) + column + l.vh;
        return index <= INT_MAX ? child(int(index)) : nullptr;
    }

    // Only indexes directly under the root are counted; see selectedIndexes.
    int selectedCellCount() const override { return int(selectedIndexes().size()); }

    QList<QAccessibleInterface *> selectedCells() const override
    {
        QList<QAccessibleInterface *> cells;
        // Each selected index becomes its cell; any that cellAt cannot place are skipped.
        for (const QModelIndex &index : selectedIndexes()) {
            if (QAccessibleInterface *cell = cellAt(index.row(), index.column()))
                cells.append(cell);
        }
        return cells;
    }

    // Descriptions are the model's header data; a section out of range gives an empty text.
    QString columnDescription(int column) const override { return headerText(column, Qt::Horizontal); }
    QString rowDescription(int row) const override { return headerText(row, Qt::Vertical); }

    int selectedColumnCount() const override { return int(selectedColumns().size()); }
    int selectedRowCount() const override { return int(selectedRows().size()); }
    // Both counts come from layout(), so they are 0 with no view or no model.
    int columnCount() const override { return layout().columns; }
    int rowCount() const override { return layout().rows; }

    QList<int> selectedColumns() const override
    {
        QList<int> columns;
        if (QItemSelectionModel *selection = selectionModel()) {
            // The selection model can hold indexes under other parents; only those directly under
            // the view's root are kept.
            for (const QModelIndex &index : selection->selectedColumns())
                if (index.parent() == view()->rootIndex())
                    columns.append(index.column());
        }
        return columns;
    }

    QList<int> selectedRows() const override
    {
        QList<int> rows;
        if (QItemSelectionModel *selection = selectionModel()) {
            for (const QModelIndex &index : selection->selectedRows())
                if (index.parent() == view()->rootIndex())
                    rows.append(index.row());
        }
        return rows;
    }

    bool isColumnSelected(int column) const override
    {
        QItemSelectionModel *selection = selectionModel();
        // The column is checked against the range before the selection model is asked;
        // isRowSelected does the same for rows.
        return selection && column >= 0 && column < columnCount() && selection->isColumnSelected(column, view()->rootIndex());
    }

    bool isRowSelected(int row) const override
    {
        QItemSelectionModel *selection = selectionModel();
        return selection && row >= 0 && row < rowCount() && selection->isRowSelected(row, view()->rootIndex());
    }

    // Rows are the Vertical orientation and columns the Horizontal one in select() and unselect().
    bool selectRow(int row) override { return select(row, Qt::Vertical); }
    bool selectColumn(int column) override { return select(column, Qt::Horizontal); }
    bool unselectRow(int row) override { return unselect(row, Qt::Vertical); }
    bool unselectColumn(int column) override { return unselect(column, Qt::Horizontal); }

    // Qt reports model changes to the table interface here. The cached cells are deleted and made
    // afresh on the next request.
    void modelChange(QAccessibleTableModelChangeEvent *) override { forgetCells(); }

private:
    // The table's shape as the children are numbered: the model's rows and columns, and whether there
    // are column headers (hh) and row headers (vh) to take a row and a column of children.
    struct Layout
    {
        // The model is part of the shape, so a different model with the same counts still counts
        // as a change.
        const QAbstractItemModel *model = nullptr;
        int rows = 0;
        int columns = 0;
        int hh = 0;
        int vh = 0;
        // The defaulted == compares all five fields; refreshCache relies on it.
        bool operator==(const Layout &) const = default;
    };

    QTableView *view() const { return qobject_cast<QTableView *>(object()); }
    // This gives nullptr without a model, so the selection code never runs on an empty view.
    QItemSelectionModel *selectionModel() const { return view() && view()->model() ? view()->selectionModel() : nullptr; }

    Layout layout() const
    {
        Layout l;
        QTableView *v = view();
        if (!v || !v->model())
            return l;
        l.model = v->model();
        // A negative count from a model is clamped to 0.
        l.rows = std::max(0, v->model()->rowCount(v->rootIndex()));
        l.columns = std::max(0, v->model()->columnCount(v->rootIndex()));
        // Header presence is stored as 0 or 1 so that it can be added into the index arithmetic; a
        // hidden header still counts as present.
        l.hh = v->horizontalHeader() ? 1 : 0;
        l.vh = v->verticalHeader() ? 1 : 0;
        return l;
    }

    QModelIndexList selectedIndexes() const
    {
        QModelIndexList indexes;
        if (QItemSelectionModel *selection = selectionModel()) {
            // Only indexes directly under the view's root are kept.
            for (const QModelIndex &index : selection->selectedIndexes())
                if (index.parent() == view()->rootIndex())
                    indexes.append(index);
        }
        return indexes;
    }

    QString headerText(int section, Qt::Orientation orientation) const
    {
        const Layout l = layout();
        if (section < 0 || section >= (orientation == Qt::Horizontal ? l.columns : l.rows))
            return {};
        // headerData is asked for its default role, DisplayRole.
        return view()->model()->headerData(section, orientation).toString();
    }

    // Selects a whole row (Qt::Vertical) or column as the view's selection mode allows.
    bool select(int section, Qt::Orientation orientation)
    {
        QItemSelectionModel *selection = selectionModel();
        QTableView *v = view();
        const bool rows = orientation == Qt::Vertical;
        const int count = rows ? rowCount() : columnCount();
        // The request is refused when there is no selection model, when the section is out of
        // range, or when the other axis is empty, since a row with no columns has nothing to
        // select.
        if (!selection || section < 0 || section >= count || (rows ? columnCount() : rowCount()) == 0)
            return false;
        // A view that selects whole columns cannot select a row, and the other way round.
        const QAbstractItemView::SelectionBehavior refused = rows ? QAbstractItemView::SelectColumns : QAbstractItemView::SelectRows;
        if (v->selectionBehavior() == refused)
            return false;
        auto isSelected = [&](int s) {
            return s >= 0 && s < count && (rows ? selection->isRowSelected(s, v->rootIndex()) : selection->isColumnSelected(s, v->rootIndex()));
        };
        switch (v->selectionMode()) {
        case QAbstractItemView::NoSelection:
            return false;
        case QAbstractItemView::SingleSelection:
            // In single selection with item behaviour, a row of more than one cell would select
            // more than one item, so it is refused; otherwise the old selection is cleared first.
            if (v->selectionBehavior() == QAbstractItemView::SelectItems && (rows ? columnCount() : rowCount()) > 1)
                return false;
            v->clearSelection();
            break;
        case QAbstractItemView::ContiguousSelection:
            // In contiguous selection the new row joins the old selection only when it sits beside
            // a selected row. With rows 2–3 selected, selecting 4 keeps them, while selecting 7
            // clears them first.
            if (!isSelected(section - 1) && !isSelected(section + 1))
                v->clearSelection();
            break;
        default:
            break;
        }
        // The section's first index with the Rows or Columns flag selects the whole row or column.
        // In multi and extended selection it is added to what is already selected.
        const QModelIndex first = rows ? v->model()->index(section, 0, v->rootIndex()) : v->model()->index(0, section, v->rootIndex());
        selection->select(first, QItemSelectionModel::Select | (rows ? QItemSelectionModel::Rows : QItemSelectionModel::Columns));
        return true;
    }

    bool unselect(int section, Qt::Orientation orientation)
    {
        QItemSelectionModel *selection = selectionModel();
        QTableView *v = view();
        const bool rows = orientation == Qt::Vertical;
        const int count = rows ? rowCount() : columnCount();
        if (!selection || section < 0 || section >= count || (rows ? columnCount() : rowCount()) == 0)
            return false;
        // Selected rows or columns are counted only under the view's root.
        const int selected = rows ? selectedRowCount() : selectedColumnCount();
        // In single and contiguous selection the user cannot take away the last selected row either.
        if ((v->selectionMode() == QAbstractItemView::SingleSelection || v->selectionMode() == QAbstractItemView::ContiguousSelection)
            && selected == 1)
            return false;
        // first and last start as the same index, so by default only this one section is
        // deselected.
        QModelIndex first = rows ? v->model()->index(section, 0, v->rootIndex()) : v->model()->index(0, section, v->rootIndex());
        QModelIndex last = first;
        // Ten rows with rows 2–5 selected, unselecting 3: row 2 and row 4 are selected, so rows 3
        // to 9 are deselected and row 2 remains.
        if (v->selectionMode() == QAbstractItemView::ContiguousSelection) {
            auto isSelected = [&](int s) {
                return s < count && (rows ? selection->isRowSelected(s, v->rootIndex()) : selection->isColumnSelected(s, v->rootIndex()));
            };
            // Taken out of the middle of a run: the part after it goes too, so the rest stays contiguous.
            if ((section == 0 || isSelected(section - 1)) && isSelected(section + 1))
                last = rows ? v->model()->index(count - 1, 0, v->rootIndex()) : v->model()->index(0, count - 1, v->rootIndex());
        }
        // The Rows or Columns flag makes every section from first to last deselected in full.
        selection->select(QItemSelection(first, last),
                          QItemSelectionModel::Deselect | (rows ? QItemSelectionModel::Rows : QItemSelectionModel::Columns));
        return true;
    }

    // Lets the cached cells go when the table's shape differs from the one they were numbered in,
    // and follows the model's signals for changes that keep the counts (a reset, a new layout).
    void refreshCache(const Layout &now) const
    {
        // An unchanged shape returns at once; this check runs on every child() call.
        if (now == m_cachedLayout)
            return;
        // The old cells are deleted before the new shape is stored.
        forgetCells();
        m_cachedLayout = now;
        // The connections to the previous model are dropped, so its signals no longer clear this
        // cache.
        for (QMetaObject::Connection &connection : m_modelConnections)
            QObject::disconnect(connection);
        // The layout holds the model as const for comparison, while connect needs a non-const
        // pointer.
        auto *model = const_cast<QAbstractItemModel *>(now.model);
        if (!model)
            return;
        // The lambda captures this. Using m_context as the receiver ends the connections when the
        // guard is destroyed.
        auto forget = [this] { forgetCells(); };
        int i = 0;
        // There is one connection per slot of m_modelConnections. Moves, resets and layout changes
        // renumber cells even when the counts stay the same, and inserts and removals clear the
        // cache at once instead of waiting for the next child() call.
        m_modelConnections[i++] = QObject::connect(model, &QAbstractItemModel::rowsInserted, &m_context, forget);
        m_modelConnections[i++] = QObject::connect(model, &QAbstractItemModel::rowsRemoved, &m_context, forget);
        m_modelConnections[i++] = QObject::connect(model, &QAbstractItemModel::columnsInserted, &m_context, forget);
        m_modelConnections[i++] = QObject::connect(model, &QAbstractItemModel::columnsRemoved, &m_context, forget);
        m_modelConnections[i++] = QObject::connect(model, &QAbstractItemModel::rowsMoved, &m_context, forget);
        m_modelConnections[i++] = QObject::connect(model, &QAbstractItemModel::columnsMoved, &m_context, forget);
        m_modelConnections[i++] = QObject::connect(model, &QAbstractItemModel::modelReset, &m_context, forget);
        m_modelConnections[i++] = QObject::connect(model, &QAbstractItemModel::layoutChanged, &m_context, forget);
    }

    void forgetCells() const
    {
        // The map is swapped for an empty one before any id is deleted, so the cache is already
        // empty while the registry destroys the old cells.
        const QHash<int, QAccessible::Id> cells = std::exchange(m_cells, {});
        for (const QAccessible::Id id : cells)
            QAccessible::deleteAccessibleInterface(id);
    }

    // The model's signals are connected to this object, so they end with the guard.
    QObject m_context; // receives the model's signals; its end ends the connections
    // Maps a child index to the registry id of the part made for it.
    mutable QHash<int, QAccessible::Id> m_cells;
    // The shape the cached cells were numbered in. It starts with no model, so the first child()
    // call with a model resets and connects.
    mutable Layout m_cachedLayout;
    // Holds the eight connections made in refreshCache, one per model signal.
    mutable std::array<QMetaObject::Connection, 8> m_modelConnections;
};

QList<QAccessibleInterface *> TableCell::columnHeaderCells() const
{
    // The parent is the view's interface, which is GuardedTable when this factory made it.
    QAccessibleInterface *owner = parent();
    if (!isValid() || !owner || !m_view->horizontalHeader())
        return {};
    // Column headers fill child row 0, so the header of column c is at c + vh; with row headers,
    // column 1's header is child 2.
    QAccessibleInterface *header = owner->child(m_column + (m_view->verticalHeader() ? 1 : 0));
    return header ? QList<QAccessibleInterface *>{header} : QList<QAccessibleInterface *>{};
}

QList<QAccessibleInterface *> TableCell::rowHeaderCells() const
{
    QAccessibleInterface *owner = parent();
    if (!isValid() || !owner || !m_view->verticalHeader())
        return {};
    // A row header exists here, so the width is columns + 1. Row 1 of 2 columns with column
    // headers gives child (1+1)*3 = 6.
    const int width = model()->columnCount(m_view->rootIndex()) + 1;
    QAccessibleInterface *header = owner->child((m_row + (m_view->horizontalHeader() ? 1 : 0)) * width);
    return header ? QList<QAccessibleInterface *>{header} : QList<QAccessibleInterface *>{};
}

void TableCell::doAction(const QString &name)
{
    const QModelIndex index = modelIndex();
    // Nothing happens without a selection model, or when the view has selection turned off.
    if (name != toggleAction() || !index.isValid() || !m_view->selectionModel()
        || m_view->selectionMode() == QAbstractItemView::NoSelection)
        return;
    // With row or column behaviour the table's selectRow, unselectRow, selectColumn or
    // unselectColumn is used, so the rules of select() and unselect() apply.
    QAccessibleTableInterface *owner = parent() ? parent()->tableInterface() : nullptr;
    const bool selected = isSelected();
    switch (m_view->selectionBehavior()) {
    case QAbstractItemView::SelectRows:
        if (owner)
            selected ? owner->unselectRow(m_row) : owner->selectRow(m_row);
        return;
    case QAbstractItemView::SelectColumns:
        if (owner)
            selected ? owner->unselectColumn(m_column) : owner->selectColumn(m_column);
        return;
    case QAbstractItemView::SelectItems:
        break;
    }
    QItemSelectionModel *selection = m_view->selectionModel();
    // An unselected cell is selected on its own; in single selection the old selection is cleared
    // first.
    if (!selected) {
        if (m_view->selectionMode() == QAbstractItemView::SingleSelection)
            m_view->clearSelection();
        selection->select(index, QItemSelectionModel::Select);
        return;
    }
    // Only multi and extended selection let the user take away the last selected cell.
    const bool free = m_view->selectionMode() == QAbstractItemView::MultiSelection
                      || m_view->selectionMode() == QAbstractItemView::ExtendedSelection;
    // In the other modes the cell is deselected only while some other cell stays selected.
    if (free || selection->selectedIndexes().size() > 1)
        selection->select(index, QItemSelectionModel::Deselect);
}

QAccessibleInterface *guardFactory(const QString &className, QObject *object)
{
    // Objects that are not widgets get no guard.
    if (!object || !object->isWidgetType())
        return nullptr;
    // Only the exact classes whose own interfaces index unchecked. Text editors, list and tree views
    // are scroll areas too, but have interfaces of their own (Qt's, or the card lists') that check
    // their bounds.
    if (className == QLatin1String("QScrollArea") || className == QLatin1String("QAbstractScrollArea"))
        return new GuardedScrollArea(static_cast<QAbstractScrollArea *>(object));
    // Each static_cast relies on the class name having matched just before it.
    if (className == QLatin1String("QMenu"))
        return new GuardedMenu(static_cast<QMenu *>(object));
    if (className == QLatin1String("QTabBar"))
        return new GuardedTabBar(static_cast<QTabBar *>(object));
    if (className == QLatin1String("QTableView"))
        return new GuardedTable(static_cast<QTableView *>(object));
    // Any other name gives nullptr, and this factory makes no interface for it.
    return nullptr;
}

} // namespace

void installAccessibleGuards()
{
    // C++ runs the initialiser of a function-local static once, even with concurrent callers, so
    // however often this is called the factory is installed only once.
    static const bool installed = [] {
        QAccessible::installFactory(guardFactory);
        return true;
    }();
    // The flag is only there to hold the one-time initialiser and is read nowhere else.
    Q_UNUSED(installed);
}

} // namespace lidora
