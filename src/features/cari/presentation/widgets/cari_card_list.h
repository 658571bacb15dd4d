#pragma once

#include "core/widgets/card_delegate.h"
#include "core/widgets/card_list_view.h"

#include <QStyledItemDelegate>

namespace lidora {

class CariListModel;

// Paints one current account as a card (kind tile and chip, info chips, mail line, actions) and
// tells which action a point of a card hits. Every row has the same height for a given width, so the
// view lays out 100,000 rows without asking each one.
class CariCardDelegate : public CardDelegate
{
    Q_OBJECT
public:
    explicit CariCardDelegate(QObject *parent = nullptr);

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

    // The action under `pos` in a row drawn in `itemRect`: one of the three buttons, the rest of the
    // card (Open), or nothing outside the card.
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

// The current-account list: the shared card list with "Düzenle" and "Sil" besides "Detay", the
// pointer shape following the card's buttons, and room under the last card for "Yeni Cari".
class CariListView : public CardListView
{
    Q_OBJECT
public:
    explicit CariListView(QWidget *parent = nullptr);

    CariCardDelegate *cardDelegate() const { return m_delegate; }

private:
    CariCardDelegate *m_delegate;
};

} // namespace lidora
