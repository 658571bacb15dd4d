/*
 * Builds list entries that lead somewhere: an icon tile, a bold title, a subtitle clamped to two
 * lines and a chevron, laid out inside one QAbstractButton. The child labels ignore the mouse, so
 * every click reaches the button. The button paints only its hover, pressed and focus background;
 * the children paint the content. Size hints come from the layout, with height-for-width, so a
 * wrapping subtitle gets the height it needs. Helpers for the icon tile and the row divider live
 * here too.
 */
#include "core/widgets/entry_tile.h"

#include "core/theme/app_colors.h"
#include "core/widgets/clamped_label.h"
#include "core/widgets/icons.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace lidora {

QLabel *makeIconTile(const QString &iconName, const QColor &iconColor, const QColor &background, QWidget *parent,
                     int size, int iconSize)
{
    auto *tile = new QLabel(parent);
    tile->setFixedSize(size, size);
    tile->setAlignment(Qt::AlignCenter);
    // The pixmap is always rendered at ratio 2.0, whatever the screen.
    tile->setPixmap(Icons::pixmap(iconName, iconColor, iconSize, 2.0));
    // HexArgb keeps the colour's alpha for translucent tiles. The corner radius is 30% of the
    // side: 42 gives 126 / 10 = 12 pixels.
    tile->setStyleSheet(QStringLiteral("background: %1; border: none; border-radius: %2px;")
                            .arg(background.name(QColor::HexArgb))
                            .arg(size * 3 / 10));
    // The tile lets clicks through to whatever lies beneath it.
    tile->setAttribute(Qt::WA_TransparentForMouseEvents);
    return tile;
}

QFrame *makeDivider(QWidget *parent)
{
    auto *line = new QFrame(parent);
    line->setFixedHeight(1);
    line->setStyleSheet(QStringLiteral("background: %1; border: none;").arg(AppColors::divider.name()));
    return line;
}

EntryTile::EntryTile(const QString &iconName, const QColor &iconColor, const QColor &tileColor, const QString &title,
                     const QString &subtitle, QWidget *parent)
    : QAbstractButton(parent)
    , m_subtitle(new ClampedLabel(2, this))
{
    setText(title);
    setAccessibleName(title);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred));
    setAttribute(Qt::WA_Hover);

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(12, 12, 12, 12);
    layout->setSpacing(14);
    layout->addWidget(makeIconTile(iconName, iconColor, tileColor, this), 0, Qt::AlignVCenter);

    auto *texts = new QVBoxLayout;
    texts->setSpacing(3);
    auto *titleLabel = new QLabel(title, this);
    titleLabel->setTextFormat(Qt::PlainText);
    titleLabel->setStyleSheet(QStringLiteral("font-size: 15px; font-weight: 800; color: %1; background: transparent;")
                                  .arg(AppColors::ink.name()));
    titleLabel->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_subtitle->setStyleSheet(QStringLiteral("font-size: 13px; color: %1; background: transparent;").arg(AppColors::label.name()));
    m_subtitle->setAttribute(Qt::WA_TransparentForMouseEvents);
    texts->addWidget(titleLabel);
    texts->addWidget(m_subtitle);
    layout->addLayout(texts, 1);

    auto *chevron = new QLabel(this);
    chevron->setPixmap(Icons::pixmap(QStringLiteral("chevron_right"), AppColors::hint, 22, 2.0));
    chevron->setAttribute(Qt::WA_TransparentForMouseEvents);
    chevron->setStyleSheet(QStringLiteral("background: transparent;"));
    layout->addWidget(chevron, 0, Qt::AlignVCenter);
    // Called last, once the layout exists: it hides an empty subtitle and asks for a new geometry.
    setSubtitle(subtitle);
}

QString EntryTile::subtitle() const
{
    return m_subtitle->fullText();
}

void EntryTile::setSubtitle(const QString &subtitle)
{
    m_subtitle->setFullText(subtitle);
    // An empty subtitle is hidden, leaving the title alone and the tile shorter.
    m_subtitle->setVisible(!subtitle.isEmpty());
    setAccessibleDescription(subtitle);
    updateGeometry();
}

QSize EntryTile::sizeHint() const
{
    // The tile's size comes entirely from its child layout.
    return layout()->sizeHint();
}

QSize EntryTile::minimumSizeHint() const
{
    return layout()->minimumSize();
}

bool EntryTile::hasHeightForWidth() const
{
    return true;
}

int EntryTile::heightForWidth(int width) const
{
    // A layout height below its minimum, or -1 when it reports none, never shrinks the tile under
    // the minimum height.
    return qMax(layout()->heightForWidth(width), layout()->minimumSize().height());
}

void EntryTile::paintEvent(QPaintEvent *)
{
    // An idle tile paints nothing and lets the card behind it show.
    if (!m_hovered && !hasFocus() && !isDown())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    // The 1-pixel inset keeps the 1.5-pixel focus outline inside the widget.
    path.addRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 14, 14);
    // Pressed gives the darker fill; hovered or focused gives the lighter one.
    painter.fillPath(path, isDown() ? QColor(0xEE, 0xF2, 0xF7) : QColor(0xF6, 0xF8, 0xFB));
    if (hasFocus()) {
        painter.setPen(QPen(AppColors::orange, 1.5));
        painter.drawPath(path);
    }
}

void EntryTile::keyPressEvent(QKeyEvent *event)
{
    // QAbstractButton itself reacts to Space, not Enter; animateClick shows a brief press and then
    // emits clicked.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        animateClick();
        return;
    }
    QAbstractButton::keyPressEvent(event);
}

void EntryTile::enterEvent(QEnterEvent *event)
{
    // paintEvent reads this flag, so update() repaints with the hover fill.
    m_hovered = true;
    update();
    QAbstractButton::enterEvent(event);
}

void EntryTile::leaveEvent(QEvent *event)
{
    m_hovered = false;
    update();
    QAbstractButton::leaveEvent(event);
}

} // namespace lidora
