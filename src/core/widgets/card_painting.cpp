/*
 * Paints the parts of list cards with a QPainter: a pill with an icon and elided text, a text-only
 * pill, an outlined or filled button with an icon and label, and a round icon-only button. The
 * chip, pill and button painters each have a width function built from the same paddings, so a
 * delegate measures first and then paints into the rect it reserved. If a padding changes in a
 * paint function, its width function must change with it. Icons come from Icons::pixmap at the
 * painter's device pixel ratio.
 */
#include "core/widgets/card_painting.h"

#include "core/theme/app_colors.h"
#include "core/widgets/icons.h"

#include <QFontMetrics>
#include <QPainter>

namespace lidora::cardpaint {

namespace {

const QColor kHoverFill{0xEE, 0xF2, 0xF7};
const QColor kPaleRed{0xFE, 0xE2, 0xE2};

} // namespace

QFont sized(QFont font, int px, int weight)
{
    font.setPixelSize(px);
    font.setWeight(static_cast<QFont::Weight>(weight));
    return font;
}

void paintIcon(QPainter *painter, const QString &name, const QColor &color, int size, const QPoint &topLeft)
{
    // The pixmap is rendered at the device's ratio so it stays sharp on high-density screens; a
    // painter with no device falls back to 1.0.
    const qreal ratio = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
    painter->drawPixmap(topLeft, Icons::pixmap(name, color, size, ratio));
}

// Mirrors paintChip's layout: 10 left padding, the 16-pixel icon, a 6 gap, the text and 12 right
// padding, plus the 4 of slack.
int naturalChipWidth(const Chip &chip, const QFont &font)
{
    // A little slack: advances are rounded, and a text that just fits must not be elided.
    return 10 + 16 + 6 + QFontMetrics(font).horizontalAdvance(chip.text) + 4 + 12;
}

void paintChip(QPainter *painter, const QRect &rect, const Chip &chip, const QFont &font)
{
    // A chip given no width paints nothing, not even its background.
    if (rect.width() <= 0)
        return;
    painter->setPen(Qt::NoPen);
    painter->setBrush(chip.background);
    // A radius of half the height makes both ends fully round.
    painter->drawRoundedRect(QRectF(rect), rect.height() / 2.0, rect.height() / 2.0);
    paintIcon(painter, chip.icon, chip.iconColor, 16, QPoint(rect.left() + 10, rect.top() + (rect.height() - 16) / 2));
    // The text starts after the padding, icon and gap and stops 12 short of the right edge; it is
    // elided to that width, so a narrow chip ends in an ellipsis.
    const QRect textRect = rect.adjusted(10 + 16 + 6, 0, -12, 0);
    painter->setFont(font);
    painter->setPen(chip.foreground);
    painter->drawText(textRect, Qt::AlignVCenter | Qt::AlignLeft,
                      QFontMetrics(font).elidedText(chip.text, Qt::ElideRight, textRect.width()));
}

int pillWidth(const QString &text, const QFont &font)
{
    // 12 pixels on each side of the text; paintPill centres the text in whatever rect it gets.
    return QFontMetrics(font).horizontalAdvance(text) + 24;
}

void paintPill(QPainter *painter, const QRect &rect, const QString &text, const QColor &foreground,
               const QColor &background, const QFont &font)
{
    painter->setPen(Qt::NoPen);
    painter->setBrush(background);
    painter->drawRoundedRect(QRectF(rect), rect.height() / 2.0, rect.height() / 2.0);
    painter->setFont(font);
    painter->setPen(foreground);
    painter->drawText(rect, Qt::AlignCenter, text);
}

QFont actionFont(const QFont &base)
{
    // actionWidth measures with this same font, so the measured and painted label widths agree.
    return sized(base, 13, 800);
}

int actionWidth(const QString &text, const QFont &font)
{
    // 14 left, 18 icon, 6 gap, text, 14 right: a 50-pixel label gives 102. paintAction stops its
    // text 12 from the right edge, which leaves 2 pixels spare.
    return 14 + 18 + 6 + QFontMetrics(actionFont(font)).horizontalAdvance(text) + 14;
}

void paintAction(QPainter *painter, const QRect &rect, const QString &icon, const QString &text, bool filled,
                 bool hovered, const QFont &font)
{
    // Filled buttons are navy, or 125% lighter navy while hovered; outlined buttons are white, or
    // the pale hover fill.
    const QColor fill = filled ? (hovered ? AppColors::navy.lighter(125) : AppColors::navy) : (hovered ? kHoverFill : QColor(Qt::white));
    const QColor ink = filled ? QColor(Qt::white) : AppColors::navy;
    painter->setPen(filled ? Qt::NoPen : QPen(AppColors::divider, 1));
    painter->setBrush(fill);
    // The half-pixel inset puts the 1-pixel outline on pixel centres, inside the rect.
    painter->drawRoundedRect(QRectF(rect).adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
    paintIcon(painter, icon, ink, 18, QPoint(rect.left() + 14, rect.top() + (rect.height() - 18) / 2));
    painter->setFont(actionFont(font));
    painter->setPen(ink);
    painter->drawText(rect.adjusted(14 + 18 + 6, 0, -12, 0), Qt::AlignVCenter | Qt::AlignLeft, text);
}

void paintIconAction(QPainter *painter, const QRect &rect, const QString &icon, const QColor &color, bool hovered)
{
    // Only a hovered icon button gets the pale red circle behind its icon.
    if (hovered) {
        painter->setPen(Qt::NoPen);
        painter->setBrush(kPaleRed);
        painter->drawEllipse(QRectF(rect));
    }
    paintIcon(painter, icon, color, 22, QPoint(rect.center().x() - 10, rect.center().y() - 10));
}

} // namespace lidora::cardpaint
