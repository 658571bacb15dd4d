/*
 * Implements a list of record cards whose rows offer Open, Edit and Delete by mouse, keyboard,
 * context menu and screen reader. actions() joins Open, when rows open, with the extra actions,
 * and actionsOf filters them for each row through an optional predicate. trigger checks that
 * filtered list before emitting openRequested, editRequested or deleteRequested. An accessibility
 * factory, installed once, gives the view a list interface whose children are per-row interfaces.
 * The view caches their ids by row and deletes them when rows change, on a model switch or reset,
 * and on destruction.
 */
#include "core/widgets/card_list_view.h"

#include "core/theme/app_colors.h"
#include "core/widgets/icons.h"
#include "core/widgets/pull_to_refresh.h"

#include <QAccessibleWidget>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPointer>
#include <QScrollBar>

namespace lidora {

namespace {

QString rowText(const QAbstractItemModel *model, int row)
{
    const QModelIndex index = model->index(row, 0);
    const QString text = index.data(Qt::AccessibleTextRole).toString();
    // The row's AccessibleTextRole text is used, falling back to its DisplayRole text when that is
    // empty.
    return text.isEmpty() ? index.data(Qt::DisplayRole).toString() : text;
}

// The name of an action to screen readers: opening is the standard press, the others their label.
QString actionName(const CardListView *view, CardListView::Action action)
{
    return action == CardListView::Action::Open ? QAccessibleActionInterface::pressAction() : view->labelOf(action);
}

// One row of a card list as screen readers see it: a list item with the card's text whose default
// action opens the record.
class CardRowAccessible : public QAccessibleInterface, public QAccessibleActionInterface
{
public:
    CardRowAccessible(CardListView *view, int row)
        : m_view(view)
        , m_row(row)
    {
    }

    // A row is valid only while the view and a model exist and the row is still below the row
    // count. Each method that reads the model checks this first.
    bool isValid() const override { return m_view && m_view->model() && m_row < m_view->model()->rowCount(); }
    // A row has no QObject of its own. It lives only through the id registered in accessibleRow.
    QObject *object() const override { return nullptr; }
    QWindow *window() const override { return m_view ? m_view->window()->windowHandle() : nullptr; }
    // The parent is the view's own interface, which cardListFactory creates.
    QAccessibleInterface *parent() const override { return QAccessible::queryAccessibleInterface(m_view.data()); }
    QAccessibleInterface *child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }
    QAccessible::Role role() const override { return QAccessible::ListItem; }
    void setText(QAccessible::Text, const QString &) override {}

    QString text(QAccessible::Text t) const override
    {
        if (!isValid() || (t != QAccessible::Name && t != QAccessible::Description))
            return {};
        // Only Name carries text. Description is always empty, and so is every other text.
        return t == QAccessible::Name ? rowText(m_view->model(), m_row) : QString();
    }

    QRect rect() const override
    {
        if (!isValid())
            return {};
        const QRect local = m_view->visualRect(m_view->model()->index(m_row, 0));
        // visualRect is in viewport coordinates, so it is mapped from the viewport to global
        // screen coordinates.
        return QRect(m_view->viewport()->mapToGlobal(local.topLeft()), local.size());
    }

    QAccessible::State state() const override
    {
        QAccessible::State s;
        if (!isValid())
            return s;
        s.selectable = true;
        s.focusable = true;
        const QModelIndex index = m_view->model()->index(m_row, 0);
        s.selected = m_view->selectionModel() && m_view->selectionModel()->isSelected(index);
        // Focused only when the view has focus and this row is its current index.
        s.focused = m_view->hasFocus() && m_view->currentIndex() == index;
        // A list under a screen pushed on top of it is hidden: its rows are not showing either.
        s.invisible = !m_view->isVisible();
        // A row is offscreen when the list is hidden or when the row is scrolled out of the
        // viewport.
        s.offscreen = s.invisible || !m_view->viewport()->rect().intersects(m_view->visualRect(index));
        return s;
    }

    void *interface_cast(QAccessible::InterfaceType type) override
    {
        return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface *>(this) : nullptr;
    }

    QStringList actionNames() const override
    {
        QStringList names;
        if (!m_view)
            return names;
        for (CardListView::Action action : m_view->actionsOf(m_row))
            names << actionName(m_view, action);
        // Besides the row's own actions, every row lists show-menu and set-focus. doAction handles
        // both.
        names << QAccessibleActionInterface::showMenuAction() << QAccessibleActionInterface::setFocusAction();
        return names;
    }

    QString localizedActionDescription(const QString &name) const override
    {
        if (name == QAccessibleActionInterface::pressAction())
            return m_view ? m_view->labelOf(CardListView::Action::Open) : QString();
        if (name == QAccessibleActionInterface::showMenuAction())
            return QStringLiteral("İşlemler");
        return QAccessibleActionInterface::localizedActionDescription(name);
    }

    QStringList keyBindingsForAction(const QString &name) const override
    {
        // These key bindings match keyPressEvent: Return opens, F2 edits and Delete deletes.
        if (name == QAccessibleActionInterface::pressAction())
            return {QStringLiteral("Return")};
        if (m_view && name == actionName(m_view, CardListView::Action::Edit))
            return {QStringLiteral("F2")};
        if (m_view && name == actionName(m_view, CardListView::Action::Delete))
            return {QStringLiteral("Delete")};
        return {};
    }

    void doAction(const QString &name) override
    {
        if (!isValid())
            return;
        const QModelIndex index = m_view->model()->index(m_row, 0);
        if (name == QAccessibleActionInterface::setFocusAction()) {
            m_view->setFocus(Qt::OtherFocusReason);
            m_view->setCurrentIndex(index);
            return;
        }
        if (name == QAccessibleActionInterface::showMenuAction()) {
            m_view->setCurrentIndex(index);
            const QPoint centre = m_view->visualRect(index).center();
            // A keyboard-reason menu event makes contextMenuEvent use the current index, which was
            // just set. So the menu opens on this row, at its centre.
            QContextMenuEvent event(QContextMenuEvent::Keyboard, centre, m_view->viewport()->mapToGlobal(centre));
            QCoreApplication::sendEvent(m_view, &event);
            return;
        }
        // Other names are matched against the accessible names of the row's offered actions. An
        // unknown name does nothing.
        for (CardListView::Action action : m_view->actionsOf(m_row)) {
            if (name == actionName(m_view, action)) {
                m_view->setCurrentIndex(index);
                m_view->trigger(m_row, action);
                return;
            }
        }
    }

private:
    // The QPointer becomes null if the view is destroyed while a screen reader still holds the
    // row. isValid and the other checks then fail.
    QPointer<CardListView> m_view;
    int m_row;
};

// The list itself: a list whose children are its rows.
class CardListAccessible : public QAccessibleWidget
{
public:
    explicit CardListAccessible(CardListView *view)
        : QAccessibleWidget(view, QAccessible::List)
    {
    }

    CardListView *view() const { return static_cast<CardListView *>(widget()); }

    // The children are the model's rows, and there are none without a model.
    int childCount() const override { return view()->model() ? view()->model()->rowCount() : 0; }

    QAccessibleInterface *child(int index) const override
    {
        return index >= 0 && index < childCount() ? view()->accessibleRow(index) : nullptr;
    }

    int indexOfChild(const QAccessibleInterface *child) const override
    {
        // This is a linear search. accessibleRow creates and registers any missing row, so the
        // search fills the cache up to the matching row.
        for (int row = 0; row < childCount(); ++row) {
            if (view()->accessibleRow(row) == child)
                return row;
        }
        return -1;
    }

    QAccessibleInterface *childAt(int x, int y) const override
    {
        // x and y are global screen coordinates, mapped into the viewport before the hit test.
        const QPoint local = view()->viewport()->mapFromGlobal(QPoint(x, y));
        const QModelIndex index = view()->indexAt(local);
        return index.isValid() ? view()->accessibleRow(index.row()) : nullptr;
    }
};

QAccessibleInterface *cardListFactory(const QString &className, QObject *object)
{
    // For any other class name this returns null, which leaves the object to the other factories
    // and Qt's defaults.
    if (className == QLatin1String(CardListView::staticMetaObject.className()) && object && object->isWidgetType())
        return new CardListAccessible(static_cast<CardListView *>(object));
    return nullptr;
}

} // namespace

CardListView::CardListView(QWidget *parent)
    : QListView(parent)
{
    // The static initialiser runs once, so the factory is installed only once however many views
    // are created.
    static const bool factoryInstalled = [] {
        QAccessible::installFactory(cardListFactory);
        return true;
    }();
    Q_UNUSED(factoryInstalled);

    setUniformItemSizes(true);
    setResizeMode(QListView::Adjust);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setMouseTracking(true);
    viewport()->setAttribute(Qt::WA_Hover, true);
    setFrameShape(QFrame::NoFrame);
    setContextMenuPolicy(Qt::DefaultContextMenu);
    verticalScrollBar()->setSingleStep(24);

    // The pull gesture is allowed only while the scroll bar is at its minimum, that is, when the
    // list is scrolled to the top.
    auto *pull = new PullToRefresh(viewport(), [this] { return verticalScrollBar()->value() == verticalScrollBar()->minimum(); });
    connect(pull, &PullToRefresh::refreshRequested, this, &CardListView::refreshRequested);
}

CardListView::~CardListView()
{
    // Registered row interfaces refer to this view, so they are deleted with it.
    forgetAccessibleRows();
}

void CardListView::setExtraActions(const QList<Action> &actions)
{
    m_extraActions = actions;
}

void CardListView::setOpensRows(bool opens)
{
    m_opensRows = opens;
}

QList<CardListView::Action> CardListView::actions() const
{
    // Open comes first when rows open. For example, extras [Edit, Delete] give [Open, Edit,
    // Delete]; otherwise the result is only the extras.
    return m_opensRows ? QList<Action>{Action::Open} + m_extraActions : m_extraActions;
}

QList<CardListView::Action> CardListView::actionsOf(int row) const
{
    QList<Action> offered;
    for (Action action : actions()) {
        // Without a predicate, every action is offered on every row.
        if (!m_available || m_available(row, action))
            offered << action;
    }
    return offered;
}

void CardListView::setActionLabel(Action action, const QString &label)
{
    m_labels.insert(int(action), label);
}

QString CardListView::labelOf(Action action) const
{
    // A label set with setActionLabel wins. Otherwise the built-in label from actionLabel is used.
    return m_labels.value(int(action), actionLabel(action));
}

void CardListView::setActionAvailable(std::function<bool(int, Action)> available)
{
    m_available = std::move(available);
}

QString CardListView::actionLabel(Action action)
{
    switch (action) {
    case Action::Open:
        return QStringLiteral("Detay");
    case Action::Edit:
        return QStringLiteral("Düzenle");
    case Action::Delete:
        return QStringLiteral("Sil");
    case Action::None:
        break;
    }
    return {};
}

void CardListView::setRoomBelow(int pixels)
{
    // Only a bottom margin is set. The other viewport margins go back to zero.
    setViewportMargins(0, 0, 0, pixels);
}

void CardListView::setActionHitTest(std::function<Action(const QRect &, const QPoint &)> hitTest)
{
    m_hitTest = std::move(hitTest);
}

CardListView::Action CardListView::actionAt(const QPoint &viewportPos) const
{
    const QModelIndex index = indexAt(viewportPos);
    if (!index.isValid())
        return Action::None;
    // With a hit test, the card's own layout decides. Without one, any point on a row means Open
    // when rows open, and None otherwise.
    if (m_hitTest)
        return m_hitTest(visualRect(index), viewportPos);
    return m_opensRows ? Action::Open : Action::None;
}

void CardListView::setModel(QAbstractItemModel *newModel)
{
    // Removes every connection from the old model to this view before the base class switches
    // models.
    if (model())
        disconnect(model(), nullptr, this, nullptr);
    // The cached row interfaces describe rows of the old model.
    forgetAccessibleRows();
    QListView::setModel(newModel);
    if (newModel) {
        // Row interfaces are keyed by row: any change of the rows makes them stale.
        connect(newModel, &QAbstractItemModel::rowsInserted, this, &CardListView::forgetAccessibleRows);
        connect(newModel, &QAbstractItemModel::rowsRemoved, this, &CardListView::forgetAccessibleRows);
        connect(newModel, &QAbstractItemModel::rowsMoved, this, &CardListView::forgetAccessibleRows);
        connect(newModel, &QAbstractItemModel::layoutChanged, this, &CardListView::forgetAccessibleRows);
    }
}

void CardListView::reset()
{
    // Cached rows are dropped before the base reset rebuilds the view.
    forgetAccessibleRows();
    QListView::reset();
}

void CardListView::forgetAccessibleRows()
{
    // deleteAccessibleInterface unregisters each id and deletes its interface.
    for (QAccessible::Id id : std::as_const(m_accessibleRows))
        QAccessible::deleteAccessibleInterface(id);
    m_accessibleRows.clear();
}

QAccessibleInterface *CardListView::accessibleRow(int row)
{
    if (!model() || row < 0 || row >= model()->rowCount())
        return nullptr;
    // Each row gets one interface, registered once and looked up by id afterwards. A screen reader
    // therefore sees the same object for a row until the cache is cleared.
    auto found = m_accessibleRows.constFind(row);
    if (found != m_accessibleRows.constEnd())
        return QAccessible::accessibleInterface(*found);
    auto *iface = new CardRowAccessible(this, row);
    m_accessibleRows.insert(row, QAccessible::registerAccessibleInterface(iface));
    return iface;
}

void CardListView::trigger(int row, Action action)
{
    if (!model() || row < 0 || row >= model()->rowCount())
        return;
    // Actions the row does not offer are ignored. This holds for keyboard, menu and screen-reader
    // calls alike.
    if (!actionsOf(row).contains(action))
        return;
    switch (action) {
    case Action::Open:
        Q_EMIT openRequested(row);
        break;
    case Action::Edit:
        Q_EMIT editRequested(row);
        break;
    case Action::Delete:
        Q_EMIT deleteRequested(row);
        break;
    case Action::None:
        break;
    }
}

void CardListView::keyPressEvent(QKeyEvent *event)
{
    const QModelIndex current = currentIndex();
    // Any modifier other than the keypad one skips the shortcuts, so Ctrl+Return and Shift+Delete
    // go to QListView. Keypad Enter still opens.
    if (current.isValid() && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        Action action = Action::None;
        switch (event->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            action = Action::Open;
            break;
        case Qt::Key_F2:
            action = Action::Edit;
            break;
        case Qt::Key_Delete:
            action = Action::Delete;
            break;
        default:
            break;
        }
        // A key whose action the row does not offer falls through to QListView.
        if (action != Action::None && actionsOf(current.row()).contains(action)) {
            trigger(current.row(), action);
            event->accept();
            return;
        }
    }
    // Focus arriving with nothing current: the first arrow press selects the first row.
    if (!current.isValid() && model() && model()->rowCount() > 0
        && (event->key() == Qt::Key_Down || event->key() == Qt::Key_Up)) {
        // Row 0 becomes current whichever arrow was pressed.
        setCurrentIndex(model()->index(0, 0));
        event->accept();
        return;
    }
    QListView::keyPressEvent(event);
}

void CardListView::contextMenuEvent(QContextMenuEvent *event)
{
    const bool byMouse = event->reason() == QContextMenuEvent::Mouse;
    // A mouse menu opens on the row under the pointer. A keyboard menu opens on the current row,
    // placed at its centre.
    const QModelIndex index = byMouse ? indexAt(event->pos()) : currentIndex();
    // With no row under the pointer, or no current row, no menu opens and the event is left
    // unaccepted.
    if (!index.isValid())
        return;
    setCurrentIndex(index);
    openMenu(index.row(), byMouse ? event->globalPos() : viewport()->mapToGlobal(visualRect(index).center()));
    event->accept();
}

void CardListView::openMenu(int row, const QPoint &globalPos)
{
    auto *menu = new QMenu(this);
    // The menu deletes itself when closed, so each opening builds a fresh menu from the row's
    // current actions.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->setObjectName(QStringLiteral("cardRowMenu"));
    menu->setAccessibleName(QStringLiteral("İşlemler"));
    const QList<Action> offered = actionsOf(row);
    if (offered.isEmpty())
        return;
    for (Action action : offered) {
        const bool destructive = action == Action::Delete;
        const QString icon = action == Action::Open ? QStringLiteral("visibility")
                             : action == Action::Edit ? QStringLiteral("edit")
                                                      : QStringLiteral("delete_outline");
        QAction *item = menu->addAction(Icons::icon(icon, destructive ? AppColors::error : AppColors::navy, 18), labelOf(action));
        // Row and action are captured by value, so each item triggers the row the menu was opened
        // for, through the same checks as the keyboard.
        connect(item, &QAction::triggered, this, [this, row, action] { trigger(row, action); });
    }
    menu->popup(globalPos);
}

void CardListView::mouseMoveEvent(QMouseEvent *event)
{
    QListView::mouseMoveEvent(event);
    // The hovered button changes inside one row: repaint that row.
    const QPoint pos = event->position().toPoint();
    const QModelIndex index = indexAt(pos);
    // Only the row under the pointer is repainted, which is enough to update its hovered button.
    if (index.isValid())
        viewport()->update(visualRect(index));
    // The pointing hand shows over any spot that maps to an action, and the arrow everywhere else.
    viewport()->setCursor(actionAt(pos) != Action::None ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

void CardListView::leaveEvent(QEvent *event)
{
    QListView::leaveEvent(event);
    // A full repaint clears the hover look of the last row the pointer was over.
    viewport()->update();
}

} // namespace lidora
