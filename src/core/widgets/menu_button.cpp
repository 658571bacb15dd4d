/*
 * Makes a tool button open its menu from the keyboard too: clicks, Return, Enter, the Menu key and
 * context-menu requests all go to openMenu. openMenu pops the menu from setPopupMenu just under
 * the button, with the two right edges lined up.
 */
#include "core/widgets/menu_button.h"

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>

namespace lidora {

MenuButton::MenuButton(QWidget *parent)
    : QToolButton(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    connect(this, &QToolButton::clicked, this, &MenuButton::openMenu);
}

void MenuButton::setPopupMenu(QMenu *menu)
{
    m_menu = menu;
}

void MenuButton::openMenu()
{
    if (!m_menu || m_menu->isVisible())
        return;
    // With a 40px button and a 200px menu, x = 40 - 200 = -160. The menu then ends at the button's
    // right edge.
    m_menu->popup(mapToGlobal(QPoint(width() - m_menu->sizeHint().width(), height())));
    // The first entry is current at once, so the arrow keys and Enter work straight away.
    if (!m_menu->actions().isEmpty())
        m_menu->setActiveAction(m_menu->actions().constFirst());
}

void MenuButton::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Menu:
        openMenu();
        event->accept();
        return;
    default:
        QToolButton::keyPressEvent(event);
    }
}

void MenuButton::contextMenuEvent(QContextMenuEvent *event)
{
    openMenu();
    event->accept();
}

} // namespace lidora
