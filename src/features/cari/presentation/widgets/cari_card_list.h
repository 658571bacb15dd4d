#pragma once

#include <QElapsedTimer>
#include <QListView>
#include <QStyledItemDelegate>

#include <functional>

namespace lidora {

class CariListModel;

// Paints one current account as a card (kind tile and chip, info chips, mail line, actions) and
// tells which action a point of a card hits. Every row has the same height for a given width, so the
// view lays out 100,000 rows without asking each one.
class CariCardDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    enum class Action { None, Open, Edit, Delete };

    explicit CariCardDelegate(QObject *parent = nullptr);

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                     const QModelIndex &index) override;
    bool helpEvent(QHelpEvent *event, QAbstractItemView *view, const QStyleOptionViewItem &option,
                   const QModelIndex &index) override;

    // The action under `pos` in a row drawn in `itemRect`: one of the three buttons, the rest of the
    // card (Open), or nothing outside the card.
    static Action actionAt(const QRect &itemRect, const QPoint &pos, const QFont &font);
    static QRect actionRect(const QRect &itemRect, Action action, const QFont &font);
    static int rowHeight(int width);

Q_SIGNALS:
    void actionTriggered(const QModelIndex &index, lidora::CariCardDelegate::Action action);

private:
    QPersistentModelIndex m_pressedIndex;
    Action m_pressedAction = Action::None;
};

// The list of cards: mouse through the delegate, keyboard on the current row (Enter opens, F2 edits,
// Delete asks to delete), a context menu with the same actions, and pull-to-refresh (wheel or drag
// down while already at the top).
class CariListView : public QListView
{
    Q_OBJECT
public:
    explicit CariListView(QWidget *parent = nullptr);

    CariCardDelegate *cardDelegate() const { return m_delegate; }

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

private:
    void trigger(int row, CariCardDelegate::Action action);

    CariCardDelegate *m_delegate;
};

// Pull-to-refresh for any scrolling area: wheel or drag down while already at the top.
class CariPullToRefresh : public QObject
{
    Q_OBJECT
public:
    // Watches `viewport`; `atTop` says whether its content is scrolled to the top.
    CariPullToRefresh(QWidget *viewport, std::function<bool()> atTop);

Q_SIGNALS:
    void refreshRequested();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    std::function<bool()> m_atTop;
    QElapsedTimer m_lastWheel;
    int m_overscroll = 0;
    int m_dragStartY = -1;
    bool m_pulling = false;
};

} // namespace lidora
