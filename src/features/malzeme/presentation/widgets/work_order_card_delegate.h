#pragma once

#include <QStyledItemDelegate>

#include <functional>

namespace lidora {

class WorkOrderListModel;
struct WorkOrderModel;

// Paints one work order as a card: the stock photo box (86 × 86, from the shared picture cache) at the
// start, then code with the status pill, stock name, stock code, barcode, quantity, where the material
// is now and the description. Photos of painted rows are requested as they are painted, so only visible
// rows load pictures.
class WorkOrderCardDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    explicit WorkOrderCardDelegate(const WorkOrderListModel *model, QObject *parent = nullptr);

    static constexpr int photoSize = 86;
    static constexpr int cardHeight = 196;
    static constexpr int cardGap = 12;
    static constexpr int sideMargin = 16;

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;

    // The spinner frame of photos still loading; the list advances it while any is painted.
    void setSpinnerAngle(int angle) { m_angle = angle; }
    // Called whenever a painted photo is still loading (the list keeps its spinner turning).
    void setLoadingPainted(std::function<void()> callback) { m_loadingPainted = std::move(callback); }

    // The texts of the card's lines (tests and accessibility read them).
    static QString stockLine(const WorkOrderModel &order);
    static QString stockCodeLine(const WorkOrderModel &order);
    static QString barcodeLine(const WorkOrderModel &order);
    static QString quantityLine(const WorkOrderModel &order);
    static QString currentLine(const WorkOrderModel &order);
    static QString descriptionLine(const WorkOrderModel &order);

private:
    void paintPhoto(QPainter *painter, const QRectF &box, const QString &url, qreal devicePixelRatio) const;

    const WorkOrderListModel *m_model;
    int m_angle = 0;
    std::function<void()> m_loadingPainted;
};

} // namespace lidora
