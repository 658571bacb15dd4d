#pragma once

#include <QToolButton>

class QMenu;

namespace lidora {

// An icon button that opens a menu below itself: on a click, Enter, Space, the Menu key, and its
// accessible press action. (A tool button's own instant pop-up opens only for the mouse and offers
// screen readers a "show menu" action that does nothing.)
class MenuButton : public QToolButton
{
    Q_OBJECT
public:
    explicit MenuButton(QWidget *parent = nullptr);

    void setPopupMenu(QMenu *menu);
    QMenu *popupMenu() const { return m_menu; }

    void openMenu();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    QMenu *m_menu = nullptr;
};

} // namespace lidora
