#include "core/accessibility/accessible_guards.h"

#include <QAbstractScrollArea>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QAction>
#include <QMenu>
#include <QScrollBar>

namespace lidora {

namespace {

// A scroll area: its viewport, the containers of its visible scroll bars and its visible corner
// widget, in this order. The list is read afresh on every request, so a scroll bar that was hidden
// since the client last looked is simply no longer there.
class GuardedScrollArea : public QAccessibleWidget
{
public:
    explicit GuardedScrollArea(QAbstractScrollArea *area)
        : QAccessibleWidget(area, QAccessible::Client)
    {
    }

    bool isValid() const override { return QAccessibleWidget::isValid() && area()->viewport(); }

    int childCount() const override { return int(parts().size()); }

    QAccessibleInterface *child(int index) const override
    {
        const QWidgetList list = parts();
        if (index < 0 || index >= list.size())
            return nullptr;
        return QAccessible::queryAccessibleInterface(list.at(index));
    }

    int indexOfChild(const QAccessibleInterface *child) const override
    {
        if (!child || !child->object())
            return -1;
        return int(parts().indexOf(qobject_cast<QWidget *>(child->object())));
    }

    QAccessibleInterface *childAt(int x, int y) const override
    {
        if (!area()->isVisible())
            return nullptr;
        for (QWidget *part : parts()) {
            if (QRect(part->mapToGlobal(QPoint(0, 0)), part->size()).contains(x, y))
                return QAccessible::queryAccessibleInterface(part);
        }
        return nullptr;
    }

private:
    QAbstractScrollArea *area() const { return static_cast<QAbstractScrollArea *>(widget()); }

    QWidgetList parts() const
    {
        QWidgetList list;
        if (!widget())
            return list;
        if (QWidget *viewport = area()->viewport())
            list.append(viewport);
        for (QScrollBar *bar : {area()->horizontalScrollBar(), area()->verticalScrollBar()}) {
            if (bar && bar->isVisible() && bar->parentWidget())
                list.append(bar->parentWidget());
        }
        if (QWidget *corner = area()->cornerWidget(); corner && corner->isVisible())
            list.append(corner);
        return list;
    }
};

// One entry of a menu: a command, a check box or a separator, pressed through its action.
class MenuEntry : public QAccessibleInterface, public QAccessibleActionInterface
{
public:
    MenuEntry(QMenu *menu, QAction *action)
        : m_menu(menu)
        , m_action(action)
    {
    }

    bool isValid() const override { return m_menu && m_action; }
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
            return QString(m_action->text()).remove(QLatin1Char('&'));
        case QAccessible::Description:
            return m_action->toolTip() == m_action->text() ? QString() : m_action->toolTip();
        default:
            return {};
        }
    }
    void setText(QAccessible::Text, const QString &) override {}

    QRect rect() const override
    {
        if (!isValid())
            return {};
        const QRect local = m_menu->actionGeometry(m_action);
        return QRect(m_menu->mapToGlobal(local.topLeft()), local.size());
    }

    QAccessible::Role role() const override
    {
        if (m_action && m_action->isSeparator())
            return QAccessible::Separator;
        return m_action && m_action->isCheckable() ? QAccessible::CheckBox : QAccessible::MenuItem;
    }

    QAccessible::State state() const override
    {
        QAccessible::State s;
        if (!isValid()) {
            s.invalid = true;
            return s;
        }
        s.disabled = !m_action->isEnabled();
        s.invisible = !m_action->isVisible() || !m_menu->isVisible();
        s.focusable = !m_action->isSeparator();
        s.focused = m_menu->activeAction() == m_action;
        s.checkable = m_action->isCheckable();
        s.checked = m_action->isChecked();
        return s;
    }

    void *interface_cast(QAccessible::InterfaceType type) override
    {
        return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface *>(this) : nullptr;
    }

    QStringList actionNames() const override
    {
        if (!m_action || m_action->isSeparator() || !m_action->isEnabled())
            return {};
        return {pressAction()};
    }

    void doAction(const QString &name) override
    {
        if (name != pressAction() || !isValid() || !m_action->isEnabled() || m_action->isSeparator())
            return;
        // As a click on the entry: the action fires (its menu reports it through QMenu::triggered)
        // and the menu closes.
        QPointer<QMenu> menu = m_menu;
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
    explicit GuardedMenu(QMenu *menu)
        : QAccessibleWidget(menu, QAccessible::PopupMenu)
    {
    }

    int childCount() const override { return menu() ? int(menu()->actions().size()) : 0; }

    QAccessibleInterface *child(int index) const override
    {
        if (!menu())
            return nullptr;
        const QList<QAction *> actions = menu()->actions();
        if (index < 0 || index >= actions.size())
            return nullptr;
        QAction *action = actions.at(index);
        if (QAccessibleInterface *known = QAccessible::queryAccessibleInterface(action))
            return known;
        auto *entry = new MenuEntry(menu(), action);
        QAccessible::registerAccessibleInterface(entry);
        return entry;
    }

    int indexOfChild(const QAccessibleInterface *child) const override
    {
        if (!menu() || !child)
            return -1;
        return int(menu()->actions().indexOf(qobject_cast<QAction *>(child->object())));
    }

    QAccessibleInterface *childAt(int x, int y) const override
    {
        if (!menu())
            return nullptr;
        QAction *action = menu()->actionAt(menu()->mapFromGlobal(QPoint(x, y)));
        const int index = action ? int(menu()->actions().indexOf(action)) : -1;
        return index >= 0 ? child(index) : nullptr;
    }

    QString text(QAccessible::Text t) const override
    {
        QString text = QAccessibleWidget::text(t);
        if (t == QAccessible::Name && text.isEmpty() && menu())
            text = QString(menu()->title()).remove(QLatin1Char('&'));
        return text;
    }

private:
    QMenu *menu() const { return qobject_cast<QMenu *>(object()); }
};

QAccessibleInterface *guardFactory(const QString &className, QObject *object)
{
    if (!object || !object->isWidgetType())
        return nullptr;
    // Only the exact classes whose own interfaces index unchecked; text editors and item views are
    // scroll areas too, but Qt gives them interfaces of their own that check their bounds.
    if (className == QLatin1String("QScrollArea") || className == QLatin1String("QAbstractScrollArea"))
        return new GuardedScrollArea(static_cast<QAbstractScrollArea *>(object));
    if (className == QLatin1String("QMenu"))
        return new GuardedMenu(static_cast<QMenu *>(object));
    return nullptr;
}

} // namespace

void installAccessibleGuards()
{
    static const bool installed = [] {
        QAccessible::installFactory(guardFactory);
        return true;
    }();
    Q_UNUSED(installed);
}

} // namespace lidora
