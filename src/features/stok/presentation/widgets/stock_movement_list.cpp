/*
 * Keeps the movements of one item as list rows and paints each row as a card. setMovements
 * replaces the whole list at once. The delegate reads each movement straight from the model
 * through movementAt, and only paints rows of a StockMovementListModel. deleteRect places the
 * delete button for painting, for clicks in editorEvent and for the tooltip in helpEvent, so the
 * button drawn and the area that reacts are the same. A click there on a deletable movement emits
 * deleteClicked with the row; the delegate never changes the model itself.
 */
#include "features/stok/presentation/widgets/stock_movement_list.h"

#include "core/widgets/card_painting.h"
#include "core/theme/app_colors.h"
#include "core/widgets/icons.h"

#include <QAbstractItemView>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTextLayout>
#include <QToolTip>

namespace lidora {

namespace {

// Inset of the badge and of the delete button from the card's left and right edges.
constexpr int kMovementPadding = 14;
// Diameter of the round badge.
constexpr int kBadge = 42;
// Side of the square delete button.
constexpr int kDeleteSize = 36;
// Width of the date and time column to the left of the delete button.
constexpr int kRightColumn = 120;

// `text` in at most two lines of `width`, the second cut with an ellipsis.
void drawTwoLines(QPainter *painter, const QString &text, const QFont &font, const QRectF &box)
{
    // Only the first line is laid out, to learn where it breaks; the rest becomes the second line.
    // Newlines turn into spaces so that only the width decides the break.
    const QFontMetricsF metrics(font);
    const QString flat = QString(text).replace(QLatin1Char('\n'), QLatin1Char(' '));
    QTextLayout layout(flat, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    QTextLine first = layout.createLine();
    // Stays the whole text when no valid line is made, so everything is drawn elided on the first
    // line and there is no second line.
    int firstLength = flat.size();
    if (first.isValid()) {
        first.setLineWidth(box.width());
        firstLength = first.textLength();
    }
    layout.endLayout();
    painter->setFont(font);
    const qreal line = metrics.lineSpacing();
    painter->drawText(QRectF(box.left(), box.top(), box.width(), line), Qt::AlignLeft | Qt::AlignVCenter,
                      metrics.elidedText(flat.left(firstLength).trimmed(), Qt::ElideRight, box.width()));
    // The rest is elided too when it needs more than one line.
    const QString rest = flat.mid(firstLength).trimmed();
    if (!rest.isEmpty())
        painter->drawText(QRectF(box.left(), box.top() + line, box.width(), line), Qt::AlignLeft | Qt::AlignVCenter,
                          metrics.elidedText(rest, Qt::ElideRight, box.width()));
}

} // namespace

// --- Model -------------------------------------------------------------------------------------------

StockMovementListModel::StockMovementListModel(QObject *parent)
    : QAbstractListModel(parent)
{
}

// A reset makes views drop every row and ask again; no row keeps its identity across calls.
void StockMovementListModel::setMovements(const QList<StockMovementModel> &movements)
{
    beginResetModel();
    m_movements = movements;
    endResetModel();
}

int StockMovementListModel::rowCount(const QModelIndex &parent) const
{
    // Flat list: only the invisible root has rows.
    return parent.isValid() ? 0 : static_cast<int>(m_movements.size());
}

QString StockMovementListModel::descriptionText(const StockMovementModel &movement)
{
    return movement.description.isEmpty() ? QStringLiteral("Açıklama yok") : movement.description;
}

QString StockMovementListModel::accessibleText(const StockMovementModel &movement)
{
    return stockMovementTitle(movement) + QStringLiteral(", ") + descriptionText(movement) + QStringLiteral(", ")
           + stockMovementDateText(movement.createdAt) + QLatin1Char(' ') + stockMovementTimeText(movement.createdAt);
}

bool StockMovementListModel::canDelete(const StockMovementModel &movement)
{
    // A missing id counts as 0, so a movement with no id or with id 0 cannot be deleted.
    return movement.id.value_or(0) != 0;
}

QVariant StockMovementListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_movements.size())
        return {};
    const StockMovementModel &movement = m_movements[index.row()];
    switch (role) {
    case Qt::DisplayRole:
        // Only the title; the card itself is painted from movementAt, not from data().
        return stockMovementTitle(movement);
    case Qt::AccessibleTextRole:
        return accessibleText(movement);
    default:
        return {};
    }
}

// --- Delegate ----------------------------------------------------------------------------------------

StockMovementCardDelegate::StockMovementCardDelegate(QObject *parent)
    : QStyledItemDelegate(parent)
{
}

// The card fills cardHeight from the top and the gap stays empty below it: 92 + 12 = 104 high, and
// at least 320 wide.
QSize StockMovementCardDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &) const
{
    return {qMax(320, option.rect.width()), cardHeight + cardGap};
}

QRect StockMovementCardDelegate::deleteRect(const QRect &itemRect)
{
    const QRect card(itemRect.left(), itemRect.top(), itemRect.width(), cardHeight);
    // Right-aligned inside the card and centred on its height, not the item's. With left 0 and
    // width 400: card.right() is 399, x = 399 - 14 - 36 + 1 = 350, so the button spans 350 to 385
    // with 14 px to the edge; y = top + (92 - 36) / 2 = top + 28.
    return {card.right() - kMovementPadding - kDeleteSize + 1, card.top() + (cardHeight - kDeleteSize) / 2, kDeleteSize, kDeleteSize};
}

void StockMovementCardDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const auto *model = qobject_cast<const StockMovementListModel *>(index.model());
    if (!model)
        return;
    const StockMovementModel &movement = model->movementAt(index.row());
    const StockMovementStyle style = stockMovementStyle(movement.type);
    // Icon pixmaps are made for the device's pixel ratio, or 1.0 when the painter has no device.
    const qreal dpr = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);

    // The half-pixel offset puts a 1 px pen on whole pixels. The gap below the card is left
    // unpainted.
    const QRectF card(option.rect.left() + 0.5, option.rect.top() + 0.5, option.rect.width() - 1.0, cardHeight - 1.0);
    // The focused row gets a 2 px navy border instead of the 1 px divider.
    const bool current = option.state & QStyle::State_HasFocus;
    painter->setPen(QPen(current ? AppColors::navy : AppColors::divider, current ? 2 : 1));
    painter->setBrush(Qt::white);
    painter->drawRoundedRect(card, 18, 18);

    // Badge: the type's icon on a light tint of its colour.
    const QRectF badge(card.left() + kMovementPadding, card.top() + (cardHeight - kBadge) / 2.0, kBadge, kBadge);
    // An alpha of 28 out of 255 gives the light tint behind the icon.
    QColor tint = style.color;
    tint.setAlpha(28);
    painter->setPen(Qt::NoPen);
    painter->setBrush(tint);
    painter->drawEllipse(badge);
    // The 24 px icon is placed 12 px left of and above the badge's centre, which centres it.
    painter->drawPixmap(QPointF(badge.center().x() - 12, badge.center().y() - 12), Icons::pixmap(style.icon, style.color, 24, dpr));

    // Right column: date, time and the delete button.
    const QRect del = deleteRect(option.rect);
    const QFont small = cardpaint::sized(option.font, 12, QFont::Medium);
    // The column sits 8 px left of the delete button. With del.left() = 350: 350 - 8 - 120 = 222.
    const qreal columnLeft = del.left() - 8 - kRightColumn;
    painter->setFont(small);
    painter->setPen(AppColors::label);
    // Two 20 px rows, 24 apart, begin 22 above the card's middle: with a height of 92 the date row
    // starts at top + 24 and the time row at top + 48. The 16 px icons sit 2 px lower to centre
    // them in their rows.
    const qreal rowTop = card.top() + cardHeight / 2.0 - 22;
    painter->drawPixmap(QPointF(columnLeft, rowTop + 2), Icons::pixmap(QStringLiteral("calendar_today"), AppColors::label, 16, dpr));
    painter->drawText(QRectF(columnLeft + 22, rowTop, kRightColumn - 22, 20), Qt::AlignLeft | Qt::AlignVCenter,
                      stockMovementDateText(movement.createdAt));
    painter->drawPixmap(QPointF(columnLeft, rowTop + 26), Icons::pixmap(QStringLiteral("schedule"), AppColors::label, 16, dpr));
    painter->drawText(QRectF(columnLeft + 22, rowTop + 24, kRightColumn - 22, 20), Qt::AlignLeft | Qt::AlignVCenter,
                      stockMovementTimeText(movement.createdAt));
    const bool deletable = StockMovementListModel::canDelete(movement);
    // The row state only says the mouse is over the row, so the cursor's position decides whether
    // it is over the button. The pale red circle is shown only for a deletable movement.
    const bool hovered = deletable && (option.state & QStyle::State_MouseOver) && option.widget
                         && del.contains(option.widget->mapFromGlobal(QCursor::pos()));
    if (hovered) {
        painter->setPen(Qt::NoPen);
        painter->setBrush(QColor(0xFE, 0xE2, 0xE2));
        painter->drawEllipse(QRectF(del));
    }
    // The icon is always drawn: red when the movement can be deleted, in the hint colour when it
    // cannot.
    painter->drawPixmap(QPointF(del.center().x() - 11, del.center().y() - 11),
                        Icons::pixmap(QStringLiteral("delete_outline"), deletable ? AppColors::error : AppColors::hint, 22, dpr));

    // Title and description between the badge and the right column.
    const qreal textLeft = badge.right() + 14;
    // At least 40 wide, so a very narrow row still has room for text.
    const qreal textWidth = qMax<qreal>(40, columnLeft - 12 - textLeft);
    const QFont titleFont = cardpaint::sized(option.font, 15, QFont::Bold);
    const QFont bodyFont = cardpaint::sized(option.font, 13, QFont::Normal);
    const qreal titleHeight = QFontMetricsF(titleFont).height();
    const qreal bodyHeight = 2 * QFontMetricsF(bodyFont).lineSpacing();
    // Centres the title, a 4 px gap and two body lines in the card; the body box always holds two
    // lines, even when one is used.
    const qreal top = card.top() + (cardHeight - titleHeight - 4 - bodyHeight) / 2.0;
    painter->setFont(titleFont);
    painter->setPen(AppColors::ink);
    painter->drawText(QRectF(textLeft, top, textWidth, titleHeight), Qt::AlignLeft | Qt::AlignVCenter,
                      QFontMetricsF(titleFont).elidedText(stockMovementTitle(movement), Qt::ElideRight, textWidth));
    painter->setPen(AppColors::label);
    drawTwoLines(painter, StockMovementListModel::descriptionText(movement), bodyFont,
                 QRectF(textLeft, top + titleHeight + 4, textWidth, bodyHeight));
    painter->restore();
}

bool StockMovementCardDelegate::editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                                            const QModelIndex &index)
{
    // Acts on release only. A release outside the button, or on a movement that cannot be deleted,
    // goes to the base handling.
    if (event->type() == QEvent::MouseButtonRelease) {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        const auto *movements = qobject_cast<const StockMovementListModel *>(model);
        if (mouse->button() == Qt::LeftButton && movements && deleteRect(option.rect).contains(mouse->position().toPoint())
            && StockMovementListModel::canDelete(movements->movementAt(index.row()))) {
            Q_EMIT deleteClicked(index.row());
            // The event is consumed, so the click is not handled further.
            return true;
        }
    }
    return QStyledItemDelegate::editorEvent(event, model, option, index);
}

bool StockMovementCardDelegate::helpEvent(QHelpEvent *event, QAbstractItemView *view, const QStyleOptionViewItem &option,
                                          const QModelIndex &index)
{
    // The tooltip shows over the button area whether or not the movement can be deleted.
    if (event->type() == QEvent::ToolTip && deleteRect(option.rect).contains(event->pos())) {
        QToolTip::showText(event->globalPos(), QStringLiteral("Hareketi Sil"), view);
        return true;
    }
    return QStyledItemDelegate::helpEvent(event, view, option, index);
}

} // namespace lidora
