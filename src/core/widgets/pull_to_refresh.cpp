/*
 * Watches a viewport's events and turns an upward wheel burst or a long downward drag at the top
 * into refreshRequested; the filter is parented to the viewport and goes with it.
 */
#include "core/widgets/pull_to_refresh.h"

#include <QMouseEvent>
#include <QWheelEvent>
#include <QWidget>

namespace lidora {

PullToRefresh::PullToRefresh(QWidget *viewport, std::function<bool()> atTop)
    : QObject(viewport)
    , m_atTop(std::move(atTop))
{
    viewport->installEventFilter(this);
}

bool PullToRefresh::eventFilter(QObject *, QEvent *event)
{
    constexpr int kWheelToRefresh = 360; // three notches up while already at the top
    constexpr int kDragToRefresh = 90;   // pixels dragged down while at the top
    switch (event->type()) {
    case QEvent::Wheel: {
        auto *wheel = static_cast<QWheelEvent *>(event);
        const int dy = wheel->angleDelta().y();
        // Scrolling down, or not being at the top, cancels any overscroll built up; the wheel
        // event itself is always passed on.
        if (dy <= 0 || !m_atTop()) {
            m_overscroll = 0;
            return false;
        }
        // Notches more than 700 ms apart start a new count; at the usual 120 per notch, three
        // quick notches reach 360.
        if (!m_lastWheel.isValid() || m_lastWheel.elapsed() > 700)
            m_overscroll = 0;
        m_lastWheel.start();
        m_overscroll += dy;
        if (m_overscroll >= kWheelToRefresh) {
            m_overscroll = 0;
            m_lastWheel.invalidate();
            Q_EMIT refreshRequested();
        }
        return false;
    }
    case QEvent::MouseButtonPress: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        m_pulling = false;
        // -1 marks a press that cannot start a pull (another button, or content not at the top).
        m_dragStartY = (mouse->button() == Qt::LeftButton && m_atTop()) ? mouse->position().toPoint().y() : -1;
        return false;
    }
    case QEvent::MouseMove: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        // Example: pressed at y 40, a move to y 135 is 95 px down, past 90, so the pull starts;
        // from then on every move is swallowed so the view does not scroll.
        if (m_dragStartY >= 0 && (mouse->buttons() & Qt::LeftButton)
            && mouse->position().toPoint().y() - m_dragStartY >= kDragToRefresh)
            m_pulling = true;
        return m_pulling;
    }
    case QEvent::MouseButtonRelease: {
        m_dragStartY = -1;
        if (m_pulling) {
            m_pulling = false;
            Q_EMIT refreshRequested();
            return true; // a pull is not a click on the card under it
        }
        return false;
    }
    default:
        return false;
    }
}

} // namespace lidora
