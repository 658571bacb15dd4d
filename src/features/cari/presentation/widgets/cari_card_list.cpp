/*
 * Paints each current-account row as a card and maps clicks on it to its buttons. All positions
 * come from geometryFor, which paint, actionRect and actionAt all call, so the painted buttons and
 * the hit areas match as long as the same font is passed. rowHeight follows the same size rules,
 * so the view's row height fits the painted card. Cards are centred, at most 1000 px wide; below
 * 620 px a narrow layout puts the chips in two rows and the mail line on its own row above the
 * actions. CariListView installs the delegate, hit-tests with its own font and forwards the
 * delegate's action signals to trigger.
 */
#include "features/cari/presentation/widgets/cari_card_list.h"

#include "core/widgets/card_painting.h"
#include "core/theme/app_colors.h"
#include "core/widgets/icons.h"
#include "features/cari/presentation/widgets/cari_list_model.h"
#include "features/cari/presentation/widgets/cari_type_style.h"

#include <QAbstractItemView>
#include <QContextMenuEvent>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>
#include <QToolTip>
#include <QWheelEvent>

#include <algorithm>
#include <array>

namespace lidora {

namespace {

constexpr int kMaxCardWidth = 1000;
constexpr int kSideInset = 16;
constexpr int kVerticalInset = 6;
constexpr int kCariCardPadding = 16;
constexpr int kNarrowBelow = 620; // card width under which chips take two rows
constexpr int kTile = 48;
constexpr int kChipHeight = 30;
constexpr int kActionHeight = 36;
constexpr int kMailHeight = 20;

const QColor kChipFill{0xF1, 0xF5, 0xF9};
const QColor kHoverFill{0xEE, 0xF2, 0xF7};
const QColor kPaleRed{0xFE, 0xE2, 0xE2};
const QColor kPaleGreen{0xDC, 0xFC, 0xE7};

QFont actionFont(const QFont &base)
{
    return cardpaint::sized(base, 13, 800);
}

int cardWidthFor(int itemWidth)
{
    // The card leaves 16 px on each side of the item and is capped at the maximum: an 800 px item
    // gives 768, and a 1200 px item gives 1000.
    return std::min(itemWidth - 2 * kSideInset, kMaxCardWidth);
}

bool narrowFor(int cardWidth)
{
    return cardWidth < kNarrowBelow;
}

int contentHeight(bool narrow)
{
    // Narrow layout: tile, two chip rows, the mail line, then the actions, 204 px in all. The wide
    // layout has one chip row and puts the mail in the action row, for 138 px.
    if (narrow)
        return kTile + 12 + kChipHeight + 8 + kChipHeight + 10 + kMailHeight + 10 + kActionHeight;
    return kTile + 12 + kChipHeight + 12 + kActionHeight;
}

// Where everything of one card goes; computed the same way for painting and for hit-testing.
struct CardGeometry
{
    QRect card;
    QRect content;
    bool narrow = false;
    QRect tile;
    int chipsTop = 0;
    QRect mail;
    QRect detail;
    QRect edit;
    QRect remove;
};

int actionWidth(const QString &text, const QFont &font)
{
    // 14 px left padding, an 18 px icon, a 6 px gap, the text at the action font and 14 px on the
    // right.
    return 14 + 18 + 6 + QFontMetrics(actionFont(font)).horizontalAdvance(text) + 14;
}

CardGeometry geometryFor(const QRect &item, const QFont &font)
{
    CardGeometry g;
    // The 200 px floor keeps the geometry usable in very small views.
    const int width = std::max(cardWidthFor(item.width()), 200);
    g.narrow = narrowFor(width);
    // Centres the card when the item is wider than the card. For a 1200 px item, the 1000 px card
    // starts 100 px in; at most widths the 16 px inset wins.
    const int left = item.left() + std::max(kSideInset, (item.width() - width) / 2);
    g.card = QRect(left, item.top() + kVerticalInset, width, contentHeight(g.narrow) + 2 * kCariCardPadding);
    g.content = g.card.adjusted(kCariCardPadding, kCariCardPadding, -kCariCardPadding, -kCariCardPadding);
    g.tile = QRect(g.content.left(), g.content.top(), kTile, kTile);
    g.chipsTop = g.content.top() + kTile + 12;
    // The action buttons are right-aligned on the bottom row: the square delete button at the
    // right edge, then "Düzenle" 8 px to its left and "Detay" 8 px further left.
    const int actionsTop = g.content.bottom() + 1 - kActionHeight;
    g.remove = QRect(g.content.right() + 1 - kActionHeight, actionsTop, kActionHeight, kActionHeight);
    const int editWidth = actionWidth(QStringLiteral("Düzenle"), font);
    g.edit = QRect(g.remove.left() - 8 - editWidth, actionsTop, editWidth, kActionHeight);
    const int detailWidth = actionWidth(QStringLiteral("Detay"), font);
    g.detail = QRect(g.edit.left() - 8 - detailWidth, actionsTop, detailWidth, kActionHeight);
    // In the narrow layout the mail line sits 10 px above the actions. In the wide layout it
    // shares the action row and ends 16 px before "Detay".
    if (g.narrow)
        g.mail = QRect(g.content.left(), actionsTop - 10 - kMailHeight, g.content.width(), kMailHeight);
    else
        g.mail = QRect(g.content.left(), actionsTop, std::max(0, g.detail.left() - 16 - g.content.left()), kActionHeight);
    return g;
}

struct Chip
{
    QString icon;
    QString text;
    QColor foreground;
    QColor background;
    QColor iconColor;
};

int naturalChipWidth(const Chip &chip, const QFontMetrics &metrics)
{
    // A little slack: advances are rounded, and a text that just fits must not be elided.
    return 10 + 16 + 6 + metrics.horizontalAdvance(chip.text) + 4 + 12;
}

void paintIcon(QPainter *painter, const QString &name, const QColor &color, int size, const QPoint &topLeft)
{
    // Uses the device pixel ratio so icons are sharp on high-DPI screens, and 1.0 when the painter
    // has no device.
    const qreal ratio = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
    painter->drawPixmap(topLeft, Icons::pixmap(name, color, size, ratio));
}

void paintChip(QPainter *painter, const QRect &rect, const Chip &chip, const QFont &font)
{
    // Chips that shareWidths gave no width are not drawn.
    if (rect.width() <= 0)
        return;
    painter->setPen(Qt::NoPen);
    painter->setBrush(chip.background);
    painter->drawRoundedRect(QRectF(rect), rect.height() / 2.0, rect.height() / 2.0);
    paintIcon(painter, chip.icon, chip.iconColor, 16, QPoint(rect.left() + 10, rect.top() + (rect.height() - 16) / 2));
    const QRect textRect = rect.adjusted(10 + 16 + 6, 0, -12, 0);
    painter->setFont(font);
    painter->setPen(chip.foreground);
    // A chip narrower than its text shows the text elided at the right.
    const QString text = QFontMetrics(font).elidedText(chip.text, Qt::ElideRight, textRect.width());
    painter->drawText(textRect, Qt::AlignVCenter | Qt::AlignLeft, text);
}

// Shares `budget` among chips that want `wanted`: small ones get what they want, the rest split evenly.
std::vector<int> shareWidths(const std::vector<int> &wanted, int budget)
{
    std::vector<int> given(wanted.size(), 0);
    std::vector<std::size_t> order(wanted.size());
    for (std::size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    // Sorted by wanted width, each chip in turn gets the lesser of what it wants and an even share
    // of what is left. For wanted {100, 300, 50} and a budget of 300, the 50 gets 50, the 100 gets
    // min(100, 125), and the 300 gets the remaining 150.
    std::sort(order.begin(), order.end(), [&wanted](std::size_t a, std::size_t b) { return wanted[a] < wanted[b]; });
    // A negative budget is treated as 0, so every chip then gets 0.
    int remaining = std::max(0, budget);
    auto left = static_cast<int>(order.size());
    for (const std::size_t i : order) {
        const int share = left > 0 ? remaining / left : 0;
        given[i] = std::min(wanted[i], share);
        remaining -= given[i];
        --left;
    }
    return given;
}

void paintAction(QPainter *painter, const QRect &rect, const QString &icon, const QString &text, bool hovered,
                 const QFont &font)
{
    painter->setPen(QPen(AppColors::divider, 1));
    painter->setBrush(hovered ? kHoverFill : QColor(Qt::white));
    // The half-pixel inset keeps the 1 px border inside the button rect.
    painter->drawRoundedRect(QRectF(rect).adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
    paintIcon(painter, icon, AppColors::navy, 18, QPoint(rect.left() + 14, rect.top() + (rect.height() - 18) / 2));
    painter->setFont(actionFont(font));
    painter->setPen(AppColors::navy);
    painter->drawText(rect.adjusted(14 + 18 + 6, 0, -12, 0), Qt::AlignVCenter | Qt::AlignLeft, text);
}

} // namespace

CariCardDelegate::CariCardDelegate(QObject *parent)
    : CardDelegate(parent)
{
}

int CariCardDelegate::rowHeight(int width)
{
    // Static form of the row height for a given view width, using the same 200 px floor as
    // geometryFor.
    return contentHeight(narrowFor(std::max(cardWidthFor(width), 200))) + 2 * kCariCardPadding + 2 * kVerticalInset;
}

QSize CariCardDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &) const
{
    // The viewport width is preferred over the option rect, and 240 px is the minimum.
    int width = option.rect.width();
    if (const auto *view = qobject_cast<const QAbstractItemView *>(option.widget))
        width = view->viewport()->width();
    width = std::max(width, 240);
    return {width, rowHeight(width)};
}

QRect CariCardDelegate::actionRect(const QRect &itemRect, Action action, const QFont &font)
{
    const CardGeometry g = geometryFor(itemRect, font);
    // The rect is built from the same geometry as painting, so it matches what is drawn.
    return CardButtons{g.card, g.detail, g.edit, g.remove}.rectOf(action);
}

CariCardDelegate::Action CariCardDelegate::actionAt(const QRect &itemRect, const QPoint &pos, const QFont &font)
{
    const CardGeometry g = geometryFor(itemRect, font);
    return CardButtons{g.card, g.detail, g.edit, g.remove}.actionAt(pos);
}

void CariCardDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const auto *model = qobject_cast<const CariListModel *>(index.model());
    // Draws nothing for another model or for a row the model no longer has.
    if (!model || index.row() >= model->rowCount())
        return;
    const CariModel &cari = model->recordAt(index.row());
    const CariTypeStyle style = cariTypeStyle(cari.cariType);
    const CardGeometry g = geometryFor(option.rect, option.font);

    // Where the mouse is, for the hover look of the buttons.
    QPoint cursor(-1, -1);
    if ((option.state & QStyle::State_MouseOver) && option.widget) {
        const auto *view = qobject_cast<const QAbstractItemView *>(option.widget);
        const QWidget *surface = view ? view->viewport() : option.widget;
        cursor = surface->mapFromGlobal(QCursor::pos());
    }

    // save and restore keep the pen, brush, font and hints set here from reaching other rows.
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setRenderHint(QPainter::TextAntialiasing);

    // The card.
    const bool current = option.state & QStyle::State_Selected;
    const bool focused = option.state & QStyle::State_HasFocus;
    QPen border(AppColors::divider, 1);
    // Selected and focused gets a 2 px orange border; selected only gets a translucent 1.5 px
    // orange one; hover gets light grey; anything else gets the divider colour.
    if (current && focused)
        border = QPen(AppColors::orange, 2);
    else if (current)
        border = QPen(QColor(0xF5, 0x82, 0x20, 110), 1.5);
    else if (option.state & QStyle::State_MouseOver)
        border = QPen(QColor(0xCB, 0xD5, 0xE1), 1);
    painter->setPen(border);
    painter->setBrush(Qt::white);
    // Insetting by half the pen width keeps the whole stroke inside the card rect.
    const qreal half = border.widthF() / 2;
    painter->drawRoundedRect(QRectF(g.card).adjusted(half, half, -half, -half), 22, 22);

    // Head: kind tile, name and code, kind chip.
    painter->setPen(Qt::NoPen);
    painter->setBrush(style.pale);
    painter->drawRoundedRect(QRectF(g.tile), 14, 14);
    paintIcon(painter, style.icon, style.color, 26, g.tile.topLeft() + QPoint((kTile - 26) / 2, (kTile - 26) / 2));

    const QFont chipFont = cardpaint::sized(option.font, 12, 800);
    const QString kindLabel = cariTypeLabel(cari.cariType);
    // The kind chip is its text plus 24 px, right-aligned. The name and code get the space between
    // the tile and the chip, less a 12 px gap, and are elided to fit.
    const int kindWidth = QFontMetrics(chipFont).horizontalAdvance(kindLabel) + 24;
    const QRect kindChip(g.content.right() + 1 - kindWidth, g.tile.top() + (kTile - 26) / 2, kindWidth, 26);
    painter->setBrush(style.pale);
    painter->drawRoundedRect(QRectF(kindChip), 13, 13);
    painter->setFont(chipFont);
    painter->setPen(style.color);
    painter->drawText(kindChip, Qt::AlignCenter, kindLabel);

    const int textLeft = g.tile.right() + 1 + 14;
    const int textWidth = std::max(0, kindChip.left() - 12 - textLeft);
    const QFont nameFont = cardpaint::sized(option.font, 16, 800);
    painter->setFont(nameFont);
    painter->setPen(AppColors::ink);
    const QString name = cari.companyName.isEmpty() ? QStringLiteral("-") : cari.companyName;
    painter->drawText(QRect(textLeft, g.tile.top() + 2, textWidth, 24), Qt::AlignLeft | Qt::AlignVCenter,
                      QFontMetrics(nameFont).elidedText(name, Qt::ElideRight, textWidth));
    const QFont codeFont = cardpaint::sized(option.font, 13, 500);
    painter->setFont(codeFont);
    painter->setPen(AppColors::label);
    painter->drawText(QRect(textLeft, g.tile.top() + 27, textWidth, 20), Qt::AlignLeft | Qt::AlignVCenter,
                      QFontMetrics(codeFont).elidedText(cari.cariCode, Qt::ElideRight, textWidth));

    // Info chips.
    const QFont infoFont = cardpaint::sized(option.font, 12, 600);
    const QFontMetrics infoMetrics(infoFont);
    // An empty contact name or phone shows a placeholder text, but the location chip has none: an
    // empty city and district show " / ".
    const std::array<Chip, 4> chips{{
        {QStringLiteral("person"), cari.authorizedName.isEmpty() ? QStringLiteral("Yetkili yok") : cari.authorizedName,
         AppColors::ink, kChipFill, AppColors::navy},
        {QStringLiteral("phone"), cari.phone.isEmpty() ? QStringLiteral("Telefon yok") : cari.phone, AppColors::ink,
         kChipFill, AppColors::navy},
        {QStringLiteral("location_on"), cari.city + QStringLiteral(" / ") + cari.district, AppColors::ink, kChipFill,
         AppColors::navy},
        {cari.isActive ? QStringLiteral("check_circle") : QStringLiteral("pause_circle"),
         cari.isActive ? QStringLiteral("Aktif") : QStringLiteral("Pasif"),
         cari.isActive ? AppColors::success : AppColors::error, cari.isActive ? kPaleGreen : kPaleRed,
         cari.isActive ? AppColors::success : AppColors::error},
    }};
    const int gap = 8;
    if (!g.narrow) {
        // Wide layout: the status chip keeps its natural width, and the other three share what is
        // left after it and three 8 px gaps.
        const int statusWidth = naturalChipWidth(chips[3], infoMetrics);
        const std::vector<int> widths = shareWidths(
            {naturalChipWidth(chips[0], infoMetrics), naturalChipWidth(chips[1], infoMetrics),
             naturalChipWidth(chips[2], infoMetrics)},
            g.content.width() - statusWidth - 3 * gap);
        int x = g.content.left();
        for (int i = 0; i < 3; ++i) {
            paintChip(painter, QRect(x, g.chipsTop, widths[static_cast<std::size_t>(i)], kChipHeight), chips[static_cast<std::size_t>(i)], infoFont);
            x += widths[static_cast<std::size_t>(i)] + gap;
        }
        paintChip(painter, QRect(x, g.chipsTop, statusWidth, kChipHeight), chips[3], infoFont);
    } else {
        // Narrow layout: chips 0 and 1 on the first row and 2 and 3 on the second, each pair
        // sharing the content width less one gap.
        for (int rowIndex = 0; rowIndex < 2; ++rowIndex) {
            const Chip &first = chips[static_cast<std::size_t>(rowIndex * 2)];
            const Chip &second = chips[static_cast<std::size_t>(rowIndex * 2 + 1)];
            const std::vector<int> widths = shareWidths(
                {naturalChipWidth(first, infoMetrics), naturalChipWidth(second, infoMetrics)}, g.content.width() - gap);
            const int top = g.chipsTop + rowIndex * (kChipHeight + 8);
            paintChip(painter, QRect(g.content.left(), top, widths[0], kChipHeight), first, infoFont);
            paintChip(painter, QRect(g.content.left() + widths[0] + gap, top, widths[1], kChipHeight), second, infoFont);
        }
    }

    // Mail line, only with an address.
    if (!cari.email.trimmed().isEmpty() && g.mail.width() > 30) {
        paintIcon(painter, QStringLiteral("mail"), AppColors::label, 16,
                  QPoint(g.mail.left(), g.mail.top() + (g.mail.height() - 16) / 2));
        const QFont mailFont = cardpaint::sized(option.font, 13, 500);
        painter->setFont(mailFont);
        painter->setPen(AppColors::label);
        const QRect textRect = g.mail.adjusted(22, 0, 0, 0);
        painter->drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter,
                          QFontMetrics(mailFont).elidedText(cari.email, Qt::ElideRight, textRect.width()));
    }

    // Actions.
    paintAction(painter, g.detail, QStringLiteral("visibility"), QStringLiteral("Detay"), g.detail.contains(cursor), option.font);
    paintAction(painter, g.edit, QStringLiteral("edit"), QStringLiteral("Düzenle"), g.edit.contains(cursor), option.font);
    // The delete button has no border and turns pale red while hovered.
    painter->setPen(Qt::NoPen);
    painter->setBrush(g.remove.contains(cursor) ? kPaleRed : QColor(0xFF, 0xF5, 0xF5));
    painter->drawRoundedRect(QRectF(g.remove), 12, 12);
    paintIcon(painter, QStringLiteral("delete_outline"), AppColors::error, 20,
              g.remove.topLeft() + QPoint((kActionHeight - 20) / 2, (kActionHeight - 20) / 2));

    painter->restore();
}

// ---------------------------------------------------------------------------------------------------

CariListView::CariListView(QWidget *parent)
    : CardListView(parent)
    , m_delegate(new CariCardDelegate(this))
{
    setObjectName(QStringLiteral("cariListView"));
    setAccessibleName(QStringLiteral("Cari Listesi"));
    setItemDelegate(m_delegate);
    setExtraActions({Action::Edit, Action::Delete});
    // Room under the last card, so that it can scroll above the floating "Yeni Cari" button.
    setRoomBelow(76);
    // Hit-testing uses the view's font; it matches the painted buttons only while that font equals
    // option.font at paint time.
    setActionHitTest([this](const QRect &itemRect, const QPoint &pos) { return CariCardDelegate::actionAt(itemRect, pos, font()); });
    // Turns the delegate's index into a row for the base view's trigger.
    connect(m_delegate, &CariCardDelegate::actionTriggered, this,
            [this](const QModelIndex &index, CardListView::Action action) { trigger(index.row(), action); });
}

} // namespace lidora
