#pragma once

#include "features/stok/data/models/stock_movement_model.h"

#include <QAbstractListModel>
#include <QList>
#include <QStyledItemDelegate>

namespace lidora {

// The movements of one item as rows, in the server's order. Each row's accessible text is the whole
// card: type and quantity, description, date and time.
class StockMovementListModel : public QAbstractListModel
{
    Q_OBJECT
public:
    explicit StockMovementListModel(QObject *parent = nullptr);

    void setMovements(const QList<StockMovementModel> &movements);
    const StockMovementModel &movementAt(int row) const { return m_movements[row]; }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

    // "Açıklama yok" for an empty description.
    static QString descriptionText(const StockMovementModel &movement);
    static QString accessibleText(const StockMovementModel &movement);
    // The delete button works only for a movement with an id other than 0.
    static bool canDelete(const StockMovementModel &movement);

private:
    QList<StockMovementModel> m_movements;
};

// Paints one movement as a card: a round badge with the type's icon, the title and description, and
// on the right the date, the time and the delete button ("Hareketi Sil").
class StockMovementCardDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    static constexpr int cardHeight = 92;
    static constexpr int cardGap = 12;

    explicit StockMovementCardDelegate(QObject *parent = nullptr);

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    bool helpEvent(QHelpEvent *event, QAbstractItemView *view, const QStyleOptionViewItem &option,
                   const QModelIndex &index) override;
    bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                     const QModelIndex &index) override;

    // Where the delete button of a row drawn in `itemRect` is.
    static QRect deleteRect(const QRect &itemRect);

Q_SIGNALS:
    // The delete button of a movement that can be deleted was clicked.
    void deleteClicked(int row);
};

} // namespace lidora
