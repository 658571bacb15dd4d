/*
 * Paints stock items as rounded cards in a list view and answers hit-tests for their buttons.
 * stockGeometryFor turns an item rectangle and a font into every sub-rectangle of a card. paint,
 * actionRect and actionAt all call it, so drawn buttons and clickable areas coincide. Row height
 * depends only on width through stockContentHeight. That function switches at a card width of 640
 * between a wide layout, with chips beside the action buttons, and a narrow one, with two chip
 * rows under the header. Texts come from StockListModel's static helpers, and thumbnails come from
 * PictureCache, which paint asks to load a photo it has no entry for.
 */
#include "features/stok/presentation/widgets/stock_card_delegate.h"

#include "core/theme/app_colors.h"
#include "core/widgets/card_painting.h"
#include "core/widgets/picture_cache.h"
#include "features/stok/presentation/widgets/stock_list_model.h"

#include <QAbstractItemView>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTextLayout>
#include <QToolTip>

namespace lidora {

namespace {

// A card is at most 1000 px wide and keeps at least 16 px from each side of the item.
constexpr int kStockMaxCardWidth = 1000;
constexpr int kStockSideInset = 16;
constexpr int kStockCardGap = 12; // between cards
constexpr int kStockCardPadding = 16;
constexpr int kStockNarrowBelow = 640; // card width under which chips and actions take rows of their own
constexpr int kThumb = 48;
constexpr int kStockChipHeight = 30;
constexpr int kStockActionHeight = 36;
// Both layouts reserve two 19 px lines for the description, whether or not one is shown, so every
// row of a width has the same height.
constexpr int kDescriptionLines = 2;
constexpr int kLineHeight = 19;

const QColor kStockChipFill{0xF1, 0xF5, 0xF9};
const QColor kStockPaleGreen{0xDC, 0xFC, 0xE7};
const QColor kStockPaleRed{0xFE, 0xE2, 0xE2};

// Example: an item 400 wide gives min(368, 1000) = 368. An item 200 wide gives 168, which is
// raised to the 240 floor, so the card then overflows the item.
int stockCardWidthFor(int itemWidth)
{
    return std::max(std::min(itemWidth - 2 * kStockSideInset, kStockMaxCardWidth), 240);
}

bool stockNarrowFor(int cardWidth)
{
    return cardWidth < kStockNarrowBelow;
}

// Wide: 48 + 12 + 38 + 10 + 36 = 144 px. Narrow adds two 30 px chip rows, the 8 px between them
// and 10 px after them: 48 + 12 + 30 + 8 + 30 + 10 + 38 + 10 + 36 = 222 px.
int stockContentHeight(bool narrow)
{
    const int description = kDescriptionLines * kLineHeight;
    if (narrow)
        return kThumb + 12 + kStockChipHeight + 8 + kStockChipHeight + 10 + description + 10 + kStockActionHeight;
    return kThumb + 12 + description + 10 + kStockActionHeight;
}

// Where everything of one card goes; computed the same way for painting and for hit-testing.
struct StockCardGeometry
{
    QRect card;
    QRect content;
    bool narrow = false;
    QRect thumb;
    QRect chips; // the chips' area (two rows when narrow)
    QRect description;
    QRect detail;
    QRect edit;
    QRect remove;
};

StockCardGeometry stockGeometryFor(const QRect &item, const QFont &font)
{
    StockCardGeometry g;
    const int width = stockCardWidthFor(item.width());
    g.narrow = stockNarrowFor(width);
    // Centres the card. When the item is too narrow to centre it, the left edge stays at the 16 px
    // inset; for example, an item 1200 wide gives a 1000 px card starting 100 px in.
    const int left = item.left() + std::max(kStockSideInset, (item.width() - width) / 2);
    g.card = QRect(left, item.top(), width, stockContentHeight(g.narrow) + 2 * kStockCardPadding);
    g.content = g.card.adjusted(kStockCardPadding, kStockCardPadding, -kStockCardPadding, -kStockCardPadding);
    g.thumb = QRect(g.content.left(), g.content.top(), kThumb, kThumb);
    // The actions sit on the content's bottom edge, laid out right to left: the square delete
    // button, then Düzenle, then Detay, 8 px apart, with the text buttons as wide as the font
    // needs.
    const int actionsTop = g.content.bottom() + 1 - kStockActionHeight;
    g.remove = QRect(g.content.right() + 1 - kStockActionHeight, actionsTop, kStockActionHeight, kStockActionHeight);
    const int editWidth = cardpaint::actionWidth(QStringLiteral("Düzenle"), font);
    g.edit = QRect(g.remove.left() - 8 - editWidth, actionsTop, editWidth, kStockActionHeight);
    const int detailWidth = cardpaint::actionWidth(QStringLiteral("Detay"), font);
    g.detail = QRect(g.edit.left() - 8 - detailWidth, actionsTop, detailWidth, kStockActionHeight);
    // This is the first y below the 48 px thumbnail header and its 12 px gap.
    const int belowHeader = g.content.top() + kThumb + 12;
    if (g.narrow) {
        // Narrow: two chip rows span the full content width, and the description follows 10 px
        // below them.
        g.chips = QRect(g.content.left(), belowHeader, g.content.width(), 2 * kStockChipHeight + 8);
        g.description = QRect(g.content.left(), g.chips.bottom() + 1 + 10, g.content.width(), kDescriptionLines * kLineHeight);
    } else {
        g.description = QRect(g.content.left(), belowHeader, g.content.width(), kDescriptionLines * kLineHeight);
        // Wide: one chip row, centred on the 36 px action row (3 px down), ending 16 px before
        // Detay. Its width is clamped to 0 when the buttons fill the line.
        g.chips = QRect(g.content.left(), actionsTop + (kStockActionHeight - kStockChipHeight) / 2,
                        std::max(0, g.detail.left() - 16 - g.content.left()), kStockChipHeight);
    }
    return g;
}

QList<cardpaint::Chip> chipsOf(const StockModel &stock)
{
    // Chip order is quantity, sale price and purchase price; the barcode is appended only when it
    // isn't blank.
    QList<cardpaint::Chip> chips{
        {QStringLiteral("inventory_2"), StockListModel::quantityText(stock), AppColors::ink, kStockChipFill, AppColors::navy},
        {QStringLiteral("sell"), StockListModel::saleText(stock), AppColors::ink, kStockChipFill, AppColors::success},
        {QStringLiteral("shopping_cart"), StockListModel::purchaseText(stock), AppColors::ink, kStockChipFill, AppColors::orange},
    };
    if (StockListModel::showsBarcode(stock))
        chips.append({QStringLiteral("qr_code"), stock.barcode, AppColors::ink, kStockChipFill, AppColors::label});
    return chips;
}

// Lays the chips out left to right, wrapping into the next row of the area; a chip that does not fit
// on the last row is cut to the room left.
void paintChips(QPainter *painter, const QRect &area, const QList<cardpaint::Chip> &chips, const QFont &font)
{
    int x = area.left();
    int y = area.top();
    for (const cardpaint::Chip &chip : chips) {
        int width = cardpaint::naturalChipWidth(chip, font);
        // Wrap only when the chip isn't first in its row, would pass the right edge, and another
        // 30 px row plus its 8 px gap still fits. The wide area is 30 px tall, so it never wraps;
        // the narrow 68 px area wraps once.
        if (x > area.left() && x + width > area.right() + 1 && y + 2 * kStockChipHeight + 8 <= area.bottom() + 1) {
            x = area.left();
            y += kStockChipHeight + 8;
        }
        // The chip is clamped to the room left. Once less than 48 px remains, this chip and all
        // later ones are dropped instead of being drawn as slivers.
        width = std::min(width, area.right() + 1 - x);
        if (width < 48)
            return;
        cardpaint::paintChip(painter, QRect(x, y, width, kStockChipHeight), chip, font);
        x += width + 8;
    }
}

// `text` in at most two lines of the box, the second cut with an ellipsis.
void paintDescription(QPainter *painter, const QString &text, const QFont &font, const QRect &box)
{
    const QFontMetrics metrics(font);
    // simplified() folds line breaks and runs of whitespace into single spaces, so a multi-line
    // description reads as one paragraph.
    const QString flat = QString(text).simplified();
    QTextLayout layout(flat, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    // Only one line is laid out, just to learn how many characters fit the box width; whatever
    // follows goes to line two.
    layout.beginLayout();
    QTextLine first = layout.createLine();
    // If the layout yields no valid line, the whole text counts as the first line and the second
    // stays empty.
    int firstLength = static_cast<int>(flat.size());
    if (first.isValid()) {
        first.setLineWidth(box.width());
        firstLength = first.textLength();
    }
    layout.endLayout();
    painter->setFont(font);
    painter->setPen(AppColors::label);
    painter->drawText(QRect(box.left(), box.top(), box.width(), kLineHeight), Qt::AlignLeft | Qt::AlignVCenter,
                      metrics.elidedText(flat.left(firstLength).trimmed(), Qt::ElideRight, box.width()));
    // The remainder is cut with an ellipsis at the box width; an empty remainder draws no second
    // line.
    const QString rest = flat.mid(firstLength).trimmed();
    if (!rest.isEmpty())
        painter->drawText(QRect(box.left(), box.top() + kLineHeight, box.width(), kLineHeight), Qt::AlignLeft | Qt::AlignVCenter,
                          metrics.elidedText(rest, Qt::ElideRight, box.width()));
}

void paintThumbnail(QPainter *painter, const QRect &box, const StockModel &stock, qreal ratio)
{
    QPainterPath clip;
    // The 12 px rounded clip is undone by restore on each of the three return paths, so it never
    // leaks into the rest of the card.
    clip.addRoundedRect(QRectF(box), 12, 12);
    painter->save();
    painter->setClipPath(clip);
    if (stock.hasPhoto()) {
        PictureCache &cache = PictureCache::instance();
        const PictureCache::State state = cache.state(stock.photoUrl);
        if (state == PictureCache::State::Ready) {
            // KeepAspectRatioByExpanding covers the whole box and the clip crops the overflow. The
            // device pixel ratio lets the cache scale for sharp output.
            painter->drawPixmap(box.topLeft(), cache.scaled(stock.photoUrl, box.size(), Qt::KeepAspectRatioByExpanding, ratio));
            painter->restore();
            return;
        }
        // A request is made only when the cache has no entry, so a photo already pending isn't
        // requested again on every repaint.
        if (state == PictureCache::State::None)
            cache.request(stock.photoUrl);
        // Loading or failed: the light box with the inventory icon, as for an item without a photo.
        painter->fillRect(box, QColor(0xF1, 0xF5, 0xF9));
        cardpaint::paintIcon(painter, QStringLiteral("inventory_2"), QColor(0x64, 0x74, 0x8B), 24,
                  QPoint(box.center().x() - 11, box.center().y() - 11));
        painter->restore();
        return;
    }
    // Items without a photo get a pale green box with the green icon, unlike the grey placeholder
    // used while a photo loads.
    painter->fillRect(box, kStockPaleGreen);
    cardpaint::paintIcon(painter, QStringLiteral("inventory_2"), AppColors::success, 24, QPoint(box.center().x() - 11, box.center().y() - 11));
    painter->restore();
}

} // namespace

StockCardDelegate::StockCardDelegate(QObject *parent)
    : CardDelegate(parent)
{
}

int StockCardDelegate::rowHeight(int width)
{
    // Uses the same arithmetic as the card height in stockGeometryFor, plus the 12 px gap.
    // Example: width 800 gives a 768 px wide card, so 144 + 32 + 12 = 188.
    return stockContentHeight(stockNarrowFor(stockCardWidthFor(width))) + 2 * kStockCardPadding + kStockCardGap;
}

QSize StockCardDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &) const
{
    // Before the view gives the option a width, 800 is assumed.
    const int width = option.rect.width() > 0 ? option.rect.width() : 800;
    return {width, rowHeight(width)};
}

// Both hit-test helpers rebuild the geometry from the same rectangle and font that paint uses, so
// clicks land on what was drawn.
QRect StockCardDelegate::actionRect(const QRect &itemRect, Action action, const QFont &font)
{
    const StockCardGeometry g = stockGeometryFor(itemRect, font);
    return CardButtons{g.card, g.detail, g.edit, g.remove}.rectOf(action);
}

StockCardDelegate::Action StockCardDelegate::actionAt(const QRect &itemRect, const QPoint &pos, const QFont &font)
{
    const StockCardGeometry g = stockGeometryFor(itemRect, font);
    return CardButtons{g.card, g.detail, g.edit, g.remove}.actionAt(pos);
}

void StockCardDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    // Rows from any model other than StockListModel are left unpainted.
    const auto *model = qobject_cast<const StockListModel *>(index.model());
    if (!model)
        return;
    const StockModel &stock = model->recordAt(index.row());
    const StockCardGeometry g = stockGeometryFor(option.rect, option.font);
    const qreal ratio = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);

    // The focused row gets a 2 px navy border, and the others get a 1 px divider border.
    const bool current = option.state & QStyle::State_HasFocus;
    painter->setPen(QPen(current ? AppColors::navy : AppColors::divider, current ? 2 : 1));
    painter->setBrush(Qt::white);
    // The half-pixel inset keeps the antialiased stroke inside the card rectangle.
    painter->drawRoundedRect(QRectF(g.card).adjusted(0.5, 0.5, -0.5, -0.5), 18, 18);

    paintThumbnail(painter, g.thumb, stock, ratio);

    // Status pill on the right of the header, name and code beside the thumbnail.
    const QFont pillFont = cardpaint::sized(option.font, 12, 800);
    const QString status = stock.isActive ? QStringLiteral("Aktif") : QStringLiteral("Pasif");
    const int pill = cardpaint::pillWidth(status, pillFont);
    // The 26 px pill is centred on the 48 px thumbnail: (48 - 26) / 2 = 11 px down.
    const QRect pillRect(g.content.right() + 1 - pill, g.thumb.top() + (kThumb - 26) / 2, pill, 26);
    cardpaint::paintPill(painter, pillRect, status, stock.isActive ? AppColors::success : AppColors::error,
              stock.isActive ? kStockPaleGreen : kStockPaleRed, pillFont);
    const int textLeft = g.thumb.right() + 1 + 12;
    // Name and code fill the space between the thumbnail and 12 px before the pill; the width is
    // clamped to 0 when the pill leaves no room.
    const int textWidth = std::max(0, pillRect.left() - 12 - textLeft);
    const QFont nameFont = cardpaint::sized(option.font, 16, 800);
    painter->setFont(nameFont);
    painter->setPen(AppColors::ink);
    painter->drawText(QRect(textLeft, g.thumb.top() + 2, textWidth, 22), Qt::AlignLeft | Qt::AlignVCenter,
                      QFontMetrics(nameFont).elidedText(StockListModel::nameText(stock), Qt::ElideRight, textWidth));
    const QFont codeFont = cardpaint::sized(option.font, 13, 500);
    painter->setFont(codeFont);
    painter->setPen(AppColors::label);
    painter->drawText(QRect(textLeft, g.thumb.top() + 26, textWidth, 20), Qt::AlignLeft | Qt::AlignVCenter,
                      QFontMetrics(codeFont).elidedText(stock.stockCode, Qt::ElideRight, textWidth));

    paintChips(painter, g.chips, chipsOf(stock), cardpaint::sized(option.font, 12, 700));
    if (StockListModel::showsDescription(stock))
        paintDescription(painter, stock.description, cardpaint::sized(option.font, 13, 400), g.description);

    const bool hoverRow = (option.state & QStyle::State_MouseOver) && option.widget;
    // Only a row under the mouse maps the cursor into the widget. The other rows use (-1, -1),
    // which no button contains, so they draw no hover.
    const QPoint mouse = hoverRow ? option.widget->mapFromGlobal(QCursor::pos()) : QPoint(-1, -1);
    cardpaint::paintAction(painter, g.detail, QStringLiteral("visibility"), QStringLiteral("Detay"), false, g.detail.contains(mouse), option.font);
    cardpaint::paintAction(painter, g.edit, QStringLiteral("edit"), QStringLiteral("Düzenle"), true, g.edit.contains(mouse), option.font);
    cardpaint::paintIconAction(painter, g.remove, QStringLiteral("delete_outline"), AppColors::error, g.remove.contains(mouse));
    painter->restore();
}

} // namespace lidora
