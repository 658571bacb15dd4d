#pragma once

#include "core/widgets/card_delegate.h"
#include "core/widgets/card_list_view.h"

#include <QStyledItemDelegate>

namespace lidora {

// Paints one stock item as a card (thumbnail, name and code, status pill, chips for quantity, prices
// and barcode, description, actions) and tells which action a point hits. Every row has the same
// height for a given width, so the view lays out 100,000 rows without asking each one. Thumbnails come
// from the shared picture cache decoded at their display size (48 x 48).
class StockCardDelegate : public CardDelegate
{
    Q_OBJECT
public:
    explicit StockCardDelegate(QObject *parent = nullptr);

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

    // The action under `pos` in a row drawn in `itemRect`: a button, the rest of the card (Open), or
    // nothing outside the card.
    static Action actionAt(const QRect &itemRect, const QPoint &pos, const QFont &font);
    static QRect actionRect(const QRect &itemRect, Action action, const QFont &font);
    static int rowHeight(int width);

protected:
    Action hitAction(const QRect &itemRect, const QPoint &pos, const QFont &font) const override
    {
        return actionAt(itemRect, pos, font);
    }
    QRect buttonRect(const QRect &itemRect, Action action, const QFont &font) const override
    {
        return actionRect(itemRect, action, font);
    }
};

} // namespace lidora
