#pragma once

#include <QAccessible>
#include <QHash>
#include <QListView>

#include <functional>

namespace lidora {

// The list of cards shared by the list screens: a delegate paints each record as a card, and this
// view adds what every card list offers.
// - Keyboard on the current row: Enter opens, F2 edits, Delete asks to delete (the last two only when
//   the screen offers them); the first arrow press with nothing current selects the first row.
// - A context menu (right click or the Menu key) with the same actions and labels.
// - Pull-to-refresh: wheel or drag down while already at the top.
// - Room below the last card for a floating button, as a margin outside the viewport: its size never
//   depends on whether the scroll bar shows, so showing a few cards cannot start a layout loop.
// - Screen readers see each row as a list item named by its record's whole card text (the model's
//   Qt::AccessibleTextRole), whose default action opens it.
class CardListView : public QListView
{
    Q_OBJECT
public:
    enum class Action { None, Open, Edit, Delete };

    explicit CardListView(QWidget *parent = nullptr);
    ~CardListView() override;

    // The actions rows offer besides Open, in menu order.
    void setExtraActions(const QList<Action> &actions);
    QList<Action> actions() const; // Open first, then the extra ones
    static QString actionLabel(Action action);

    void setRoomBelow(int pixels);

    // Which action a point of a row hits (for the pointer shape); without one every row point opens.
    void setActionHitTest(std::function<Action(const QRect &itemRect, const QPoint &pos)> hitTest);
    Action actionAt(const QPoint &viewportPos) const;

    void setModel(QAbstractItemModel *model) override;

    // Runs `action` on `row` as the keyboard, the menu and screen readers do.
    void trigger(int row, Action action);

    // The accessible row for `row`, created on first use and kept until the rows change.
    QAccessibleInterface *accessibleRow(int row);

Q_SIGNALS:
    void openRequested(int row);
    void editRequested(int row);
    void deleteRequested(int row);
    void refreshRequested();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void reset() override;

private:
    void forgetAccessibleRows();
    void openMenu(int row, const QPoint &globalPos);

    QList<Action> m_extraActions;
    std::function<Action(const QRect &, const QPoint &)> m_hitTest;
    QHash<int, QAccessible::Id> m_accessibleRows;
};

} // namespace lidora
