#pragma once

#include "core/widgets/card_list_view.h"

#include <QStyledItemDelegate>

namespace lidora {

// Paints one stock item as a card (thumbnail, name and code, status pill, chips for quantity, prices
// and barcode, description, actions) and tells which action a point hits. Every row has the same
// height for a given width, so the view lays out 100,000 rows without asking each one. Thumbnails come
// from the shared picture cache decoded at their display size (48 x 48).
class StockCardDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    using Action = CardListView::Action;

    explicit StockCardDelegate(QObject *parent = nullptr);

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                     const QModelIndex &index) override;
    bool helpEvent(QHelpEvent *event, QAbstractItemView *view, const QStyleOptionViewItem &option,
                   const QModelIndex &index) override;

    // The action under `pos` in a row drawn in `itemRect`: a button, the rest of the card (Open), or
    // nothing outside the card.
    static Action actionAt(const QRect &itemRect, const QPoint &pos, const QFont &font);
    static QRect actionRect(const QRect &itemRect, Action action, const QFont &font);
    static int rowHeight(int width);

Q_SIGNALS:
    void actionTriggered(const QModelIndex &index, lidora::CardListView::Action action);

private:
    QPersistentModelIndex m_pressedIndex;
    Action m_pressedAction = Action::None;
};

} // namespace lidora
