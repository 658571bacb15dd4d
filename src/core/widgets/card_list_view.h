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
//   Qt::AccessibleTextRole), whose default action opens it, with the other actions beside it.
// A list whose rows open nothing (the movements of an item) turns opening off; a screen may name an
// action its own way ("Hareketi Sil") and offer it only on some rows.
class CardListView : public QListView
{
    Q_OBJECT
public:
    enum class Action { None, Open, Edit, Delete };

    explicit CardListView(QWidget *parent = nullptr);
    ~CardListView() override;

    // The actions rows offer besides Open, in menu order.
    void setExtraActions(const QList<Action> &actions);
    // Whether rows open (Enter, a click, the default action); on by default.
    void setOpensRows(bool opens);
    QList<Action> actions() const; // Open first (when rows open), then the extra ones
    // The label of an action in the menu and to screen readers: "Detay", "Düzenle", "Sil" unless set.
    static QString actionLabel(Action action);
    void setActionLabel(Action action, const QString &label);
    QString labelOf(Action action) const;
    // Which rows offer an action (all of them unless set): the others do not show it in their menu,
    // ignore its key and do not offer it to screen readers.
    void setActionAvailable(std::function<bool(int row, Action action)> available);
    QList<Action> actionsOf(int row) const;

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
    bool m_opensRows = true;
    QHash<int, QString> m_labels;
    std::function<bool(int, Action)> m_available;
    std::function<Action(const QRect &, const QPoint &)> m_hitTest;
    QHash<int, QAccessible::Id> m_accessibleRows;
};

} // namespace lidora
