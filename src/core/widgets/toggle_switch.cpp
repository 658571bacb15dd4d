/*
 * Provides a painted on/off switch and a clickable row that pairs one with a title and a subtitle.
 * ToggleSwitch is a checkable QAbstractButton that draws its track, thumb and focus ring from its
 * checked, enabled and focus state on each paint. SwitchTile owns one switch and forwards its
 * state accessors to it, as well as focus and left clicks anywhere on the row. Subtitle changes
 * also update the switch's accessible description, so screen readers stay in step with the text.
 */
#include "core/widgets/toggle_switch.h"

#include "core/theme/app_colors.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

namespace lidora {

ToggleSwitch::ToggleSwitch(QWidget *parent)
    : QAbstractButton(parent)
{
    setCheckable(true);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize ToggleSwitch::sizeHint() const
{
    // With this size, the track in paintEvent is 44 by 22, with a radius of 11 and a thumb 16
    // across.
    return {52, 32};
}

void ToggleSwitch::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // For a 52x32 switch, the track runs from x 4 to 48 and y 5 to 27; the thumb's left edge sits
    // at 7 when off and at 48 - 3 - 16 = 29 when on.
    const QRectF track = QRectF(rect()).adjusted(4, 5, -4, -5);
    const qreal radius = track.height() / 2;
    const bool on = isChecked();
    QColor trackColor = on ? AppColors::navy : QColor(0xE2, 0xE8, 0xF0);
    if (!isEnabled())
        trackColor.setAlpha(110);
    // The orange focus ring is drawn first, just outside the track, so the track paints over its
    // inner part.
    if (hasFocus()) {
        painter.setPen(QPen(AppColors::orange, 2));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(QRectF(rect()).adjusted(1, 2, -1, -2), radius + 3, radius + 3);
    }
    // Only the off track gets a thin border, so that it stands out from a light background.
    painter.setPen(on ? Qt::NoPen : QPen(QColor(0xCB, 0xD5, 0xE1), 1));
    painter.setBrush(trackColor);
    painter.drawRoundedRect(track, radius, radius);
    const qreal thumb = track.height() - 6;
    const qreal x = on ? track.right() - 3 - thumb : track.left() + 3;
    painter.setPen(Qt::NoPen);
    painter.setBrush(on ? QColor(Qt::white) : AppColors::label);
    painter.drawEllipse(QRectF(x, track.top() + 3, thumb, thumb));
}

SwitchTile::SwitchTile(const QString &title, const QString &subtitle, QWidget *parent)
    : QWidget(parent)
    , m_title(new QLabel(title, this))
    , m_subtitle(new QLabel(subtitle, this))
    , m_switch(new ToggleSwitch(this))
{
    setCursor(Qt::PointingHandCursor);
    m_title->setStyleSheet(QStringLiteral("font-size: 14px; font-weight: 700; color: %1; background: transparent;")
                               .arg(AppColors::ink.name()));
    m_subtitle->setObjectName(QStringLiteral("switchSubtitle"));
    m_subtitle->setWordWrap(true);
    m_subtitle->setStyleSheet(QStringLiteral("font-size: 12px; color: %1; background: transparent;").arg(AppColors::label.name()));
    m_switch->setAccessibleName(title);
    m_switch->setAccessibleDescription(subtitle);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(m_title);
    texts->addWidget(m_subtitle);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->setSpacing(12);
    layout->addLayout(texts, 1);
    layout->addWidget(m_switch, 0, Qt::AlignVCenter);
    // Focusing the tile moves focus to the switch, which then draws its focus ring and takes the
    // keyboard toggle.
    setFocusProxy(m_switch);
}

bool SwitchTile::isChecked() const
{
    return m_switch->isChecked();
}

void SwitchTile::setChecked(bool checked)
{
    m_switch->setChecked(checked);
}

void SwitchTile::setSubtitle(const QString &subtitle)
{
    m_subtitle->setText(subtitle);
    m_switch->setAccessibleDescription(subtitle);
}

QString SwitchTile::title() const
{
    return m_title->text();
}

QString SwitchTile::subtitle() const
{
    return m_subtitle->text();
}

void SwitchTile::mouseReleaseEvent(QMouseEvent *event)
{
    // The switch is toggled only when the release happens inside the tile; pressing and dragging
    // off the tile cancels it. A disabled switch ignores tile clicks too.
    if (event->button() == Qt::LeftButton && m_switch->isEnabled() && rect().contains(event->position().toPoint())) {
        // click() goes through QAbstractButton, so the switch emits its usual clicked and toggled
        // signals.
        m_switch->click();
        event->accept();
        return;
    }
    QWidget::mouseReleaseEvent(event);
}

} // namespace lidora
