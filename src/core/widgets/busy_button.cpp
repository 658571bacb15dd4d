/*
 * Implements a push button that can switch into a busy state. The constructor sets a variant
 * property and a matching foreground colour, then draws the icon. setLabel and setColors update
 * the stored text, icon name or colour. setBusy disables the button, swaps the label for the
 * progress text, and starts or stops a 60 ms timer whose ticks turn the spinner. refreshIcon
 * builds every icon from m_busy, m_iconName, m_foreground and m_angle.
 */
#include "core/widgets/busy_button.h"

#include "core/theme/app_colors.h"
#include "core/widgets/icons.h"
#include "core/widgets/spinner.h"

#include <QPainter>
#include <QTimer>

namespace lidora {

BusyButton::BusyButton(const QString &text, const QString &iconName, Variant variant, QWidget *parent)
    : QPushButton(text, parent)
    , m_text(text)
    , m_iconName(iconName)
    , m_timer(new QTimer(this))
{
    switch (variant) {
    case Variant::Filled:
        setProperty("variant", QStringLiteral("filled"));
        m_foreground = Qt::white;
        break;
    case Variant::Outlined:
        setProperty("variant", QStringLiteral("outlined"));
        m_foreground = AppColors::navy;
        break;
    case Variant::Text:
        setProperty("variant", QStringLiteral("text"));
        m_foreground = AppColors::navy;
        break;
    }
    setCursor(Qt::PointingHandCursor);
    setAccessibleName(text);
    setIconSize(QSize(20, 20));
    m_timer->setInterval(60);
    connect(m_timer, &QTimer::timeout, this, [this] {
        // Twelve steps of 30 degrees make one full turn every 720 ms.
        m_angle = (m_angle + 30) % 360;
        refreshIcon();
    });
    refreshIcon();
}

void BusyButton::setLabel(const QString &text, const QString &iconName)
{
    m_text = text;
    m_iconName = iconName;
    setAccessibleName(text);
    // While the button is busy the new text is only stored. setBusy(false) later puts it on the
    // button.
    if (!m_busy) {
        setText(text);
        refreshIcon();
    }
}

void BusyButton::setColors(const QColor &background, const QColor &foreground, const QColor &border)
{
    m_foreground = foreground;
    // An invalid border colour, which is the default, means no border.
    const QString borderCss = border.isValid() ? QStringLiteral("1px solid %1").arg(border.name()) : QStringLiteral("none");
    setStyleSheet(QStringLiteral("QPushButton { background: %1; color: %2; border: %3; }"
                                 "QPushButton:disabled { background: %1; color: %2; }"
                                 "QPushButton:focus { border: 2px solid %4; }")
                      .arg(background.name(QColor::HexArgb), foreground.name(), borderCss, AppColors::orange.name()));
    refreshIcon();
}

void BusyButton::setBusy(bool busy, const QString &progressText)
{
    m_busy = busy;
    setEnabled(!busy);
    setText(busy ? progressText : m_text);
    // Screen readers hear what the button shows ("Kaydediliyor..." while busy).
    setAccessibleName(text());
    if (busy)
        m_timer->start();
    else
        m_timer->stop();
    refreshIcon();
}

void BusyButton::refreshIcon()
{
    if (!m_busy) {
        setIcon(m_iconName.isEmpty() ? QIcon() : Icons::icon(m_iconName, m_foreground, 20));
        return;
    }
    // A 40x40 device-pixel frame at ratio 2 shows as 20x20 logical pixels and stays sharp on
    // high-density screens.
    QPixmap frame(QSize(20, 20) * 2);
    frame.setDevicePixelRatio(2);
    frame.fill(Qt::transparent);
    QPainter painter(&frame);
    Spinner::paint(painter, QRectF(2, 2, 16, 16), m_foreground, m_angle, 2.2);
    painter.end();
    QIcon icon;
    icon.addPixmap(frame, QIcon::Normal);
    // The same frame is also added for the Disabled mode. A busy button is disabled, and Qt would
    // otherwise draw a greyed copy of the spinner.
    icon.addPixmap(frame, QIcon::Disabled);
    setIcon(icon);
}

} // namespace lidora
