/*
 * Paints work orders as cards for a list view backed by WorkOrderListModel. paint maps the view
 * row to a record through the model, draws the rounded card and hands the photo box to paintPhoto.
 * It then stacks the code with its status pill and the text lines beside the photo. The static
 * line builders are also used by the model's accessible text, so both describe a card with the
 * same words. Photo state comes from the shared PictureCache; an angle set from outside animates
 * loading boxes, and the loading callback tells the owner to keep repainting.
 */
#include "features/malzeme/presentation/widgets/work_order_card_delegate.h"

#include "core/widgets/card_painting.h"
#include "core/theme/app_colors.h"
#include "core/utils/json.h"
#include "core/widgets/icons.h"
#include "core/widgets/picture_cache.h"
#include "core/widgets/spinner.h"
#include "features/malzeme/presentation/widgets/work_order_list_model.h"

#include <QPainter>
#include <QPainterPath>
#include <QTextLayout>

namespace lidora {

namespace {

const QColor kOrderPhotoFallback{0xF1, 0xF5, 0xF9};
const QColor kOrderPhotoLoading{0xF8, 0xFA, 0xFC};
const QColor kIconColor{0x64, 0x74, 0x8B};
// Inset of the photo and text from the card edge, and also the gap between photo and text column.
constexpr int kOrderCardPadding = 14;

// Draws `text` in at most `maxLines` lines of `width`, the last one cut with an ellipsis.
void drawWrapped(QPainter *painter, const QString &text, const QFont &font, const QPointF &topLeft, qreal width, int maxLines)
{
    const QFontMetricsF fm(font);
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    qreal y = 0;
    QList<std::pair<int, int>> lines;
    // Only up to maxLines lines are laid out; the rest of the text is never measured.
    while (lines.size() < maxLines) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(width);
        lines.append({line.textStart(), line.textLength()});
        y += fm.lineSpacing();
    }
    layout.endLayout();
    painter->setFont(font);
    for (int i = 0; i < lines.size(); ++i) {
        QString part = text.mid(lines[i].first, i == lines.size() - 1 ? -1 : lines[i].second);
        part = part.trimmed();
        // Newlines are flattened so that an embedded line break does not start a second row inside
        // the one-row rectangle.
        part.replace(QLatin1Char('\n'), QLatin1Char(' '));
        const QString shown = fm.elidedText(part, Qt::ElideRight, width);
        painter->drawText(QRectF(topLeft.x(), topLeft.y() + i * fm.lineSpacing(), width, fm.lineSpacing()),
                          Qt::AlignLeft | Qt::AlignVCenter, shown);
    }
}

} // namespace

WorkOrderCardDelegate::WorkOrderCardDelegate(const WorkOrderListModel *model, QObject *parent)
    : QStyledItemDelegate(parent)
    , m_model(model)
{
}

QString WorkOrderCardDelegate::stockLine(const WorkOrderModel &order)
{
    // Falls back to the stock id when the name is empty, for example "Stok #42".
    return order.stockName.isEmpty() ? QStringLiteral("Stok #") + QString::number(order.stockId) : order.stockName;
}

QString WorkOrderCardDelegate::stockCodeLine(const WorkOrderModel &order)
{
    return order.stockCode.isEmpty() ? QStringLiteral("Stok kodu yok") : order.stockCode;
}

QString WorkOrderCardDelegate::barcodeLine(const WorkOrderModel &order)
{
    return QStringLiteral("Barkod: ") + (order.barcode.isEmpty() ? QStringLiteral("-") : order.barcode);
}

QString WorkOrderCardDelegate::quantityLine(const WorkOrderModel &order)
{
    // The unit follows after a single space even when it is empty.
    return QStringLiteral("Miktar: ") + plainNumberText(order.initialQuantity) + QLatin1Char(' ') + order.unit;
}

QString WorkOrderCardDelegate::currentLine(const WorkOrderModel &order)
{
    return QStringLiteral("Şu an: ") + order.currentCariText();
}

QString WorkOrderCardDelegate::descriptionLine(const WorkOrderModel &order)
{
    return order.description.isEmpty() ? QStringLiteral("-") : order.description;
}

QSize WorkOrderCardDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &) const
{
    // Never reports a width below 320. The height is fixed at 196 + 12 = 208 for every row, and
    // paint takes the 12 px gap back out of the rectangle.
    return {qMax(320, option.rect.width()), cardHeight + cardGap};
}

void WorkOrderCardDelegate::paintPhoto(QPainter *painter, const QRectF &box, const QString &url, qreal devicePixelRatio) const
{
    QPainterPath clip;
    // Photo, placeholder and spinner are all clipped to a rounded box of radius 16. save/restore
    // keeps the clip off the rest of the card, and the early return restores it too.
    clip.addRoundedRect(box, 16, 16);
    painter->save();
    painter->setClipPath(clip);
    if (url.isEmpty()) {
        painter->fillRect(box, kOrderPhotoFallback);
        // The 28 px icon is centred by offsetting it half its size (14) from the box centre.
        painter->drawPixmap(QPointF(box.center().x() - 14, box.center().y() - 14),
                            Icons::pixmap(QStringLiteral("image_not_supported"), kIconColor, 28, devicePixelRatio));
        painter->restore();
        return;
    }
    PictureCache &cache = PictureCache::instance();
    switch (cache.state(url)) {
    case PictureCache::State::Ready: {
        // Scaling by expanding makes the picture cover the whole box. It is drawn from the
        // top-left, so any overflow past the right or bottom edge is cut by the clip. A null
        // pixmap despite Ready falls back to the plain fill.
        const QPixmap picture = cache.scaled(url, box.size().toSize(), Qt::KeepAspectRatioByExpanding, devicePixelRatio);
        if (!picture.isNull()) {
            painter->drawPixmap(box.topLeft(), picture);
            break;
        }
        painter->fillRect(box, kOrderPhotoFallback);
        break;
    }
    case PictureCache::State::None:
        cache.request(url); // only painted (visible) rows load their photo
        // A photo just requested paints exactly like one already loading.
        [[fallthrough]];
    case PictureCache::State::Loading:
        painter->fillRect(box, kOrderPhotoLoading);
        Spinner::paint(*painter, QRectF(box.center().x() - 12, box.center().y() - 12, 24, 24), AppColors::orange, m_angle);
        // Reported on each loading paint, so the owner can keep advancing the spinner angle and
        // repainting.
        if (m_loadingPainted)
            m_loadingPainted();
        break;
    case PictureCache::State::Failed:
        painter->fillRect(box, kOrderPhotoFallback);
        painter->drawPixmap(QPointF(box.center().x() - 12, box.center().y() - 12),
                            Icons::pixmap(QStringLiteral("broken_image"), kIconColor, 24, devicePixelRatio));
        break;
    }
    painter->restore();
}

void WorkOrderCardDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    // An index can refer to a row past the current filtered list, for example after a reset. Such
    // rows are skipped, because orderAt does no range check of its own.
    if (!index.isValid() || index.row() >= m_model->rowCount())
        return;
    const WorkOrderModel &order = m_model->orderAt(index.row());
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setRenderHint(QPainter::SmoothPixmapTransform);

    // The half-pixel insets put the 1 px border on pixel centres. The bottom also gives back
    // cardGap, so the gap is empty space inside each row's rectangle. For example, a 400 × 208 row
    // gives a card from x 16.5 to 383.5 and 195 px high.
    const QRectF card = QRectF(option.rect).adjusted(sideMargin + 0.5, 0.5, -sideMargin - 0.5, -cardGap - 0.5);
    const bool current = option.state & QStyle::State_HasFocus;
    const bool hovered = option.state & QStyle::State_MouseOver;
    // Focus outranks hover: a focused card gets a 1.6 px orange border, a hovered one a light grey
    // border, and any other card the divider colour.
    painter->setPen(QPen(current ? AppColors::orange : (hovered ? QColor(0xCB, 0xD5, 0xE1) : AppColors::divider), current ? 1.6 : 1.0));
    painter->setBrush(Qt::white);
    painter->drawRoundedRect(card, 22, 22);

    // The device's pixel ratio makes icons and photos render at device resolution; 1.0 is used
    // when there is no paint device.
    const qreal dpr = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
    const QRectF photo(card.left() + kOrderCardPadding, card.top() + kOrderCardPadding, photoSize, photoSize);
    paintPhoto(painter, photo, order.photoUrl, dpr);

    const QFont base = option.font;
    const QFont codeFont = cardpaint::sized(base, 17, QFont::ExtraBold);
    const QFont pillFont = cardpaint::sized(base, 11, QFont::Bold);
    const QFont nameFont = cardpaint::sized(base, 14, QFont::DemiBold);
    const QFont smallFont = cardpaint::sized(base, 13, QFont::Normal);
    const QFont quantityFont = cardpaint::sized(base, 13, QFont::DemiBold);
    const QFont currentFont = cardpaint::sized(base, 13, QFont::Bold);

    const qreal left = photo.right() + kOrderCardPadding;
    // Text column width. Continuing the example, the photo spans x 30.5 to 116.5, the text starts
    // at 130.5 and is 383.5 - 14 - 130.5 = 239 px wide.
    const qreal width = card.right() - kOrderCardPadding - left;
    qreal y = card.top() + kOrderCardPadding - 2;

    // Code and the status pill.
    const StatusColors colors = order.statusColors();
    const QString label = order.statusLabel();
    const QFontMetricsF pillMetrics(pillFont);
    // The pill is its label's width plus 18 px of padding, or absent (0) when the status has no
    // label.
    const qreal pillWidth = label.isEmpty() ? 0 : pillMetrics.horizontalAdvance(label) + 18;
    const QFontMetricsF codeMetrics(codeFont);
    const qreal codeHeight = codeMetrics.height() + 2;
    // The code gets what remains after the pill and an 8 px gap, never below 0, and is elided to
    // fit.
    const qreal codeWidth = qMax<qreal>(0, width - pillWidth - 8);
    painter->setFont(codeFont);
    painter->setPen(AppColors::ink);
    const QString code = codeMetrics.elidedText(order.code, Qt::ElideRight, codeWidth);
    painter->drawText(QRectF(left, y, codeWidth, codeHeight), Qt::AlignLeft | Qt::AlignVCenter, code);
    if (pillWidth > 0) {
        // The pill follows the drawn, possibly elided, code by 10 px. It is clamped so its right
        // edge stays inside the card padding.
        const qreal pillX = qMin(left + codeMetrics.horizontalAdvance(code) + 10, card.right() - kOrderCardPadding - pillWidth);
        // The 22 px high pill is centred vertically in the code row.
        const QRectF pill(pillX, y + (codeHeight - 22) / 2, pillWidth, 22);
        painter->setPen(Qt::NoPen);
        painter->setBrush(colors.background);
        painter->drawRoundedRect(pill, 11, 11);
        painter->setPen(colors.foreground);
        painter->setFont(pillFont);
        // The label is elided to the pill width minus 12, leaving 6 px on each side.
        painter->drawText(pill, Qt::AlignCenter, pillMetrics.elidedText(label, Qt::ElideRight, pillWidth - 12));
    }
    y += codeHeight + 4;

    // Each line is one row at its font's height, elided at the right, and moves y down by that
    // height plus 2. The calls below therefore set the order of lines on the card.
    auto line = [&](const QString &text, const QFont &font, const QColor &color) {
        const QFontMetricsF fm(font);
        painter->setFont(font);
        painter->setPen(color);
        painter->drawText(QRectF(left, y, width, fm.height()), Qt::AlignLeft | Qt::AlignVCenter,
                          fm.elidedText(text, Qt::ElideRight, width));
        y += fm.height() + 2;
    };
    line(stockLine(order), nameFont, AppColors::ink);
    line(stockCodeLine(order), smallFont, AppColors::label);
    line(barcodeLine(order), smallFont, AppColors::label);
    line(quantityLine(order), quantityFont, AppColors::ink);
    line(currentLine(order), currentFont, AppColors::darkOrange);
    y += 2;
    // drawWrapped sets only the font, so the description's colour comes from this pen.
    painter->setPen(AppColors::label);
    // At most two wrapped lines of description; anything further is elided at the end of the
    // second line.
    drawWrapped(painter, descriptionLine(order), smallFont, QPointF(left, y), width, 2);

    painter->restore();
}

} // namespace lidora
