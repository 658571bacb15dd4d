#pragma once

#include "core/widgets/card_list_view.h"

#include <QPersistentModelIndex>
#include <QStyledItemDelegate>

namespace lidora {

// Where a record card and its buttons lie ("Detay", "Düzenle", delete).
struct CardButtons
{
    QRect card;
    QRect detail;
    QRect edit;
    QRect remove;

    QRect rectOf(CardListView::Action action) const;
    // The button under `pos`; Open elsewhere on the card ("Detay" included); None outside the card.
    CardListView::Action actionAt(const QPoint &pos) const;
};

// A record card painted by a delegate, with buttons on it. A press and a release of the left button on
// the same button of the same card trigger its action (the rest of the card is Open); the delete
// button's tooltip is "Sil". Each list's delegate paints its cards and tells where their buttons are.
class CardDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    using Action = CardListView::Action;

    explicit CardDelegate(QObject *parent = nullptr);

    bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                     const QModelIndex &index) override;
    bool helpEvent(QHelpEvent *event, QAbstractItemView *view, const QStyleOptionViewItem &option,
                   const QModelIndex &index) override;

Q_SIGNALS:
    void actionTriggered(const QModelIndex &index, lidora::CardListView::Action action);

protected:
    // The action under `pos` in a card drawn in `itemRect`, or None outside the card.
    virtual Action hitAction(const QRect &itemRect, const QPoint &pos, const QFont &font) const = 0;
    // Where the button of `action` lies in a card drawn in `itemRect`.
    virtual QRect buttonRect(const QRect &itemRect, Action action, const QFont &font) const = 0;

private:
    QPersistentModelIndex m_pressedIndex;
    Action m_pressedAction = Action::None;
};

} // namespace lidora
