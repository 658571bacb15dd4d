#pragma once

#include <QStyledItemDelegate>

namespace lidora::fason {

class OpenStepsModel;

// Paints the open steps as one card per subcontractor: the header row is the card's top (factory
// badge, name, open totals, waste rate), each step row a line inside it (item, order, step, sent day,
// route description; quantity and days out on the right, "Gecikmiş" in red when late), and the last
// step closes the card.
class OpenStepDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    explicit OpenStepDelegate(const OpenStepsModel *model, QObject *parent = nullptr);

    static constexpr int headerHeight = 86;
    static constexpr int stepHeight = 66;
    static constexpr int cardGap = 14;
    static constexpr int sideMargin = 16;

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;

private:
    void paintHeader(QPainter *painter, const QRectF &piece, const QStyleOptionViewItem &option, int row) const;
    void paintStep(QPainter *painter, const QRectF &piece, const QStyleOptionViewItem &option, int row) const;

    const OpenStepsModel *m_model;
};

} // namespace lidora::fason
