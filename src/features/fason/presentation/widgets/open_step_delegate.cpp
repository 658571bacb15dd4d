/*
 * Paints each row of the open-steps list as one slice of a rounded card per subcontractor. paint
 * asks the model whether the row is a header and whether it closes its subcontractor, then draws a
 * rounded outline stretched past the row so only the right corners show. It clips to that outline
 * and hands off to paintHeader or paintStep. Both lay out right to left: the pills or the quantity
 * are measured first, and the text takes what width is left, cut with an ellipsis.
 */
#include "features/fason/presentation/widgets/open_step_delegate.h"

#include "core/theme/app_colors.h"
#include "core/widgets/card_painting.h"
#include "features/fason/domain/fason_texts.h"
#include "features/fason/presentation/widgets/open_steps_model.h"

#include <QPainter>
#include <QPainterPath>

namespace lidora::fason {

namespace {

using cardpaint::sized;

constexpr qreal kRadius = 18;
constexpr int kStepCardPadding = 18;
constexpr int kBadge = 42;
const QColor kStepPaleRed{0xFE, 0xE2, 0xE2};
const QColor kPaleNavy{0xE8, 0xEE, 0xF6};

QString elided(const QString &text, const QFont &font, qreal width)
{
    // A crowded row can leave a negative width for the text; it is clamped to 0 before it reaches
    // elidedText.
    return QFontMetricsF(font).elidedText(text, Qt::ElideRight, qMax<qreal>(0, width));
}

// A title over a line of detail, both cut to `width`, centred together in the height of `piece`.
void drawTitleAndDetail(QPainter *painter, const QRectF &piece, qreal left, qreal width, const QString &title,
                        const QFont &titleFont, const QString &detail, const QFont &detailFont)
{
    const qreal titleHeight = QFontMetricsF(titleFont).height();
    const qreal detailHeight = QFontMetricsF(detailFont).height();
    // The block is title, a 4 px gap, then detail, centred as a whole. For example, with a piece
    // 86 high, a title 22 high and a detail 18 high, the title starts at top + (86 − 22 − 18 − 4)
    // / 2 = top + 21.
    qreal y = piece.top() + (piece.height() - titleHeight - detailHeight - 4) / 2;
    painter->setFont(titleFont);
    painter->setPen(AppColors::ink);
    painter->drawText(QRectF(left, y, width, titleHeight), Qt::AlignLeft | Qt::AlignVCenter, elided(title, titleFont, width));
    y += titleHeight + 4;
    painter->setFont(detailFont);
    painter->setPen(AppColors::label);
    painter->drawText(QRectF(left, y, width, detailHeight), Qt::AlignLeft | Qt::AlignVCenter, elided(detail, detailFont, width));
}

} // namespace

OpenStepDelegate::OpenStepDelegate(const OpenStepsModel *model, QObject *parent)
    : QStyledItemDelegate(parent)
    , m_model(model)
{
}

QSize OpenStepDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const int row = index.row();
    // A subcontractor with two shown steps takes 86 + 66 + 68 = 220 px. The header height includes
    // the 14 px gap above the card.
    int height = m_model->isHeader(row) ? headerHeight : stepHeight;
    if (m_model->isLastOfPartner(row))
        height += 2; // room for the card's bottom line
    // Rows are never measured narrower than 320 px, whatever the view's width.
    return {qMax(option.rect.width(), 320), height};
}

void OpenStepDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const int row = index.row();
    // partnerAt and stepAt index the rows with at(), so an out-of-range row returns before
    // anything is drawn.
    if (row < 0 || row >= m_model->rowCount())
        return;
    const bool header = m_model->isHeader(row);
    const bool last = m_model->isLastOfPartner(row);
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);

    // This row's piece of the partner's card: the header opens it, the last step closes it.
    QRectF piece = QRectF(option.rect).adjusted(sideMargin + 0.5, header ? cardGap + 0.5 : 0, -sideMargin - 0.5, last ? -1.5 : 0);
    // The outline reaches 2 × radius (36 px) above any row that is not a header and below any row
    // that is not the last. Its rounded corners then fall outside the row, so a middle step shows
    // only straight side lines.
    const QRectF shape = piece.adjusted(0, header ? 0 : -2 * kRadius, 0, last ? 0 : 2 * kRadius);
    QPainterPath path;
    path.addRoundedRect(shape, kRadius, kRadius);
    painter->save();
    // This clip keeps the stretched outline from painting over the neighbouring rows or the gap
    // above a header. The inner save/restore drops it again before the outline clip is set.
    painter->setClipRect(QRectF(option.rect).adjusted(0, header ? cardGap : 0, 0, 0));
    painter->setPen(QPen(AppColors::divider, 1.0));
    painter->setBrush(Qt::white);
    painter->drawPath(path);
    painter->restore();

    // Highlights and text are clipped to the rounded outline so they never spill over the card's
    // corners. The outer restore removes this clip.
    painter->setClipPath(path);
    if (header)
        paintHeader(painter, piece, option, row);
    else
        paintStep(painter, piece, option, row);
    painter->restore();
}

void OpenStepDelegate::paintHeader(QPainter *painter, const QRectF &piece, const QStyleOptionViewItem &option, int row) const
{
    const PartnerOpenSteps &partner = m_model->partnerAt(row);
    const QFont base = option.font;
    const QRectF badge(piece.left() + kStepCardPadding, piece.top() + (piece.height() - kBadge) / 2, kBadge, kBadge);
    painter->setPen(Qt::NoPen);
    painter->setBrush(AppColors::paleOrange);
    painter->drawRoundedRect(badge, 12, 12);
    // The 24 px icon sits at (42 − 24) / 2 = 9 px inside the badge, which centres it.
    cardpaint::paintIcon(painter, QStringLiteral("factory"), AppColors::darkOrange, 24,
                         QPoint(int(badge.left() + 9), int(badge.top() + 9)));

    // The waste rate pill on the right.
    const QFont pillFont = sized(base, 12, QFont::Bold);
    const QString rate = QStringLiteral("Fire ") + rateText(partner.wasteRate);
    // The pill is 12 px wider than its text on each side and 26 high; a radius of 13 gives it
    // fully round ends.
    const qreal pillWidth = QFontMetricsF(pillFont).horizontalAdvance(rate) + 24;
    const QRectF pill(piece.right() - kStepCardPadding - pillWidth, piece.top() + (piece.height() - 26) / 2, pillWidth, 26);
    painter->setBrush(kPaleNavy);
    painter->drawRoundedRect(pill, 13, 13);
    painter->setFont(pillFont);
    painter->setPen(AppColors::navy);
    painter->drawText(pill, Qt::AlignCenter, rate);
    // pillsLeft follows the leftmost pill, so the name and totals stop 12 px before whichever pill
    // comes first.
    qreal pillsLeft = pill.left();
    if (partner.overdueCount > 0) {
        const QString late = QStringLiteral("%1 gecikmiş").arg(partner.overdueCount);
        const qreal lateWidth = QFontMetricsF(pillFont).horizontalAdvance(late) + 24;
        // The late-count pill is drawn only when overdueCount is positive, 8 px to the left of the
        // rate pill.
        const QRectF latePill(pill.left() - 8 - lateWidth, pill.top(), lateWidth, pill.height());
        painter->setPen(Qt::NoPen);
        painter->setBrush(kStepPaleRed);
        painter->drawRoundedRect(latePill, 13, 13);
        painter->setPen(AppColors::error);
        painter->drawText(latePill, Qt::AlignCenter, late);
        pillsLeft = latePill.left();
    }

    const qreal left = badge.right() + 14;
    const qreal width = pillsLeft - 12 - left;
    drawTitleAndDetail(painter, piece, left, width, OpenStepsModel::headerTitle(partner), sized(base, 16, QFont::ExtraBold),
                       OpenStepsModel::openText(partner), sized(base, 13, QFont::Normal));
}

void OpenStepDelegate::paintStep(QPainter *painter, const QRectF &piece, const QStyleOptionViewItem &option, int row) const
{
    const OpenStep &step = *m_model->stepAt(row);
    const QFont base = option.font;
    // Focus marks the current row. The current or selected row gets pale orange, a row only under
    // the pointer gets a light grey, and the current row also gets a 4 px orange bar at its left
    // edge.
    const bool current = option.state & QStyle::State_HasFocus;
    const bool selected = option.state & QStyle::State_Selected;
    const bool hovered = option.state & QStyle::State_MouseOver;

    // The 1 px side inset keeps the highlight inside the card's outline, and the 1 px vertical
    // inset keeps the divider line visible.
    const QRectF inner = piece.adjusted(1, 0, -1, 0);
    if (current || selected || hovered) {
        painter->setPen(Qt::NoPen);
        painter->setBrush(current || selected ? AppColors::paleOrange : QColor(0xF8, 0xFA, 0xFC));
        painter->drawRect(inner.adjusted(0, 1, 0, -1));
        if (current) {
            painter->setBrush(AppColors::orange);
            painter->drawRect(QRectF(inner.left(), inner.top() + 1, 4, inner.height() - 2));
        }
    }
    // A divider above every step.
    painter->setPen(QPen(AppColors::divider, 1.0));
    painter->drawLine(QPointF(piece.left() + kStepCardPadding, piece.top() + 0.5), QPointF(piece.right() - kStepCardPadding, piece.top() + 0.5));

    // Right side: quantity, then the days out or the late mark.
    const QFont quantityFont = sized(base, 15, QFont::ExtraBold);
    const QFont daysFont = sized(base, 12, QFont::Bold);
    const QString quantity = quantityText(step.quantity, step.unit);
    const QString days = step.overdue ? overdueText() + QStringLiteral(" · ") + daysOutText(step.daysOut) : daysOutText(step.daysOut);
    // The quantity and the days pill share one right-aligned column, as wide as the wider of the
    // two. The pill is measured as its text plus 20.
    const qreal rightWidth = qMax(QFontMetricsF(quantityFont).horizontalAdvance(quantity),
                                  QFontMetricsF(daysFont).horizontalAdvance(days) + 20);
    const qreal right = piece.right() - kStepCardPadding;
    const qreal quantityHeight = QFontMetricsF(quantityFont).height();
    // The quantity, a 2 px gap and the 22 px pill are centred together. A 66 px row with a 20 px
    // quantity starts at top + 11.
    const qreal top = piece.top() + (piece.height() - quantityHeight - 24) / 2;
    painter->setFont(quantityFont);
    painter->setPen(AppColors::ink);
    painter->drawText(QRectF(right - rightWidth, top, rightWidth, quantityHeight), Qt::AlignRight | Qt::AlignVCenter, quantity);
    const qreal daysWidth = QFontMetricsF(daysFont).horizontalAdvance(days) + 20;
    const QRectF daysRect(right - daysWidth, top + quantityHeight + 2, daysWidth, 22);
    painter->setPen(Qt::NoPen);
    painter->setBrush(step.overdue ? kStepPaleRed : QColor(0xF1, 0xF5, 0xF9));
    painter->drawRoundedRect(daysRect, 11, 11);
    painter->setFont(daysFont);
    painter->setPen(step.overdue ? AppColors::error : AppColors::label);
    painter->drawText(daysRect, Qt::AlignCenter, days);

    // Left side: item, then order, step, sent day and description.
    const qreal left = piece.left() + kStepCardPadding + kBadge + 14;
    // The text stops 16 px before the right column; a negative width is clamped in elided.
    const qreal width = right - rightWidth - 16 - left;
    drawTitleAndDetail(painter, piece, left, width, OpenStepsModel::stepTitle(step), sized(base, 14, QFont::DemiBold),
                       OpenStepsModel::stepDetails(step), sized(base, 12, QFont::Normal));
}

} // namespace lidora::fason
