/*
 * Implements an icon-only tool button. While busy it is disabled and paints only a navy spinner in
 * place of the normal button. A 40 ms timer advances the spinner angle and asks for a repaint.
 */
#include "core/widgets/busy_tool_button.h"

#include "core/theme/app_colors.h"
#include "core/widgets/icons.h"
#include "core/widgets/spinner.h"

#include <QPainter>
#include <QTimer>

namespace lidora {

BusyToolButton::BusyToolButton(const QString &iconName, const QString &tooltip, QWidget *parent, int iconSize)
    : QToolButton(parent)
    , m_timer(new QTimer(this))
{
    setIcon(Icons::icon(iconName, AppColors::ink, iconSize));
    setIconSize(QSize(iconSize, iconSize));
    setToolTip(tooltip);
    setAccessibleName(tooltip);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setAutoRaise(true);
    m_timer->setInterval(40);
    connect(m_timer, &QTimer::timeout, this, [this] {
        // Thirty steps of 12 degrees make one turn every 1.2 s.
        m_angle = (m_angle + 12) % 360;
        update();
    });
}

void BusyToolButton::setBusy(bool busy)
{
    m_busy = busy;
    setEnabled(!busy);
    if (busy)
        m_timer->start();
    else
        m_timer->stop();
    update();
}

void BusyToolButton::paintEvent(QPaintEvent *event)
{
    if (!m_busy) {
        QToolButton::paintEvent(event);
        return;
    }
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal side = 18;
    // An 18 px square centred in the button. For example, a 32 px wide button puts it at x = 7.
    const QRectF area((width() - side) / 2.0, (height() - side) / 2.0, side, side);
    Spinner::paint(painter, area, AppColors::navy, m_angle, 2.2);
}

} // namespace lidora
