/*
 * Shows one image fitted into a rounded area, which the user can zoom between 1x and 5x and pan by
 * wheel, drag or keys. The whole view is two values: m_zoom scales the fitted rectangle and
 * m_offset moves its centre. pictureRect derives the drawn rectangle from them on every paint.
 * zoomAt and moveBy change them and always end in clampOffset, which limits panning to the
 * picture's overhang. A resize re-clamps too, because the bounds depend on the widget size.
 */
#include "core/widgets/photo_preview.h"

#include "core/theme/app_colors.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QWheelEvent>

#include <cmath>

namespace lidora {

namespace {

constexpr qreal minZoom = 1.0;
constexpr qreal maxZoom = 5.0;
constexpr qreal radius = 18.0;
const QColor background{0xF1, 0xF5, 0xF9};

} // namespace

PhotoPreview::PhotoPreview(QImage image, QWidget *parent)
    : QWidget(parent)
    , m_image(std::move(image))
{
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::OpenHandCursor);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setToolTip(QStringLiteral("Yakınlaştırmak için tekerleği kullanın, sürükleyerek kaydırın."));
}

QRectF PhotoPreview::fittedRect() const
{
    // A null image or zero size gives an empty rectangle, so nothing is drawn.
    if (m_image.isNull() || width() <= 0 || height() <= 0)
        return {};
    QSizeF size = m_image.size();
    // A 1000x1000 image in a 400x300 area scales to 300x300, placed at x 50, y 0.
    size.scale(QSizeF(this->size()), Qt::KeepAspectRatio);
    return QRectF(QPointF((width() - size.width()) / 2, (height() - size.height()) / 2), size);
}

QRectF PhotoPreview::pictureRect() const
{
    const QRectF fitted = fittedRect();
    // In that example, zoom 2 gives a 600x600 rectangle around (200, 150) plus the offset.
    const QSizeF size = fitted.size() * m_zoom;
    const QPointF centre = fitted.center() + m_offset;
    return QRectF(centre - QPointF(size.width() / 2, size.height() / 2), size);
}

void PhotoPreview::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    QPainterPath clip;
    clip.addRoundedRect(QRectF(rect()), radius, radius);
    // The picture is clipped to the rounded corners. The focus ring is drawn afterwards with
    // clipping off, so it is not cut.
    painter.setClipPath(clip);
    painter.fillRect(rect(), background);
    painter.drawImage(pictureRect(), m_image);
    if (hasFocus()) {
        painter.setClipping(false);
        painter.setPen(QPen(AppColors::orange, 2));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), radius, radius);
    }
}

void PhotoPreview::zoomAt(qreal factor, const QPointF &anchor)
{
    const qreal zoom = qBound(minZoom, m_zoom * factor, maxZoom);
    // At 1x or 5x the bound returns the same zoom, and nothing changes.
    if (qFuzzyCompare(zoom, m_zoom))
        return;
    // Keep the point under the anchor where it is.
    const QPointF centre = fittedRect().center() + m_offset;
    const QPointF fromCentre = anchor - centre;
    // Anchor (300,150), centre (200,150), zoom 1 to 2: fromCentre is (100,0), so the new centre is
    // (100,150), and the point under the anchor stays put.
    const QPointF newCentre = anchor - fromCentre * (zoom / m_zoom);
    m_zoom = zoom;
    m_offset = newCentre - fittedRect().center();
    clampOffset();
    update();
}

void PhotoPreview::moveBy(const QPointF &delta)
{
    m_offset += delta;
    clampOffset();
    update();
}

// A zoomed picture can move only as far as its edges reach the area's edges; a fitted one stays centred.
void PhotoPreview::clampOffset()
{
    const QRectF fitted = fittedRect();
    // The spare is half the overhang. A 300px fitted width at zoom 2 is 600 in a 400px area, so
    // spareX = 100; at zoom 1 it is 0.
    const qreal spareX = qMax(0.0, (fitted.width() * m_zoom - width()) / 2);
    const qreal spareY = qMax(0.0, (fitted.height() * m_zoom - height()) / 2);
    // The picture's centre may move away from the area's centre by its overhang.
    const QPointF areaCentre(width() / 2.0, height() / 2.0);
    const QPointF shift = fitted.center() - areaCentre;
    // The offset is kept within the spare, corrected by any gap between the fitted and area
    // centres. In the example x stays in [-100, 100].
    m_offset.setX(qBound(-spareX - shift.x(), m_offset.x(), spareX - shift.x()));
    m_offset.setY(qBound(-spareY - shift.y(), m_offset.y(), spareY - shift.y()));
}

void PhotoPreview::wheelEvent(QWheelEvent *event)
{
    // One wheel notch reports 120, so each notch multiplies the zoom by 1.2; two notches give
    // 1.44. Finer devices give fractional steps.
    const qreal steps = event->angleDelta().y() / 120.0;
    if (steps != 0)
        zoomAt(std::pow(1.2, steps), event->position());
    event->accept();
}

void PhotoPreview::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton) {
        m_dragging = true;
        m_dragStart = event->position();
        setCursor(Qt::ClosedHandCursor);
        // A press takes focus, so the keyboard controls work after a click.
        setFocus(Qt::MouseFocusReason);
    }
    event->accept();
}

void PhotoPreview::mouseMoveEvent(QMouseEvent *event)
{
    if (m_dragging) {
        // Only the movement since the last event is applied, so the picture follows the pointer.
        moveBy(event->position() - m_dragStart);
        m_dragStart = event->position();
    }
    event->accept();
}

void PhotoPreview::mouseReleaseEvent(QMouseEvent *event)
{
    // Any button release ends a drag.
    m_dragging = false;
    setCursor(Qt::OpenHandCursor);
    event->accept();
}

void PhotoPreview::keyPressEvent(QKeyEvent *event)
{
    const QPointF centre(width() / 2.0, height() / 2.0);
    constexpr qreal step = 40;
    switch (event->key()) {
    case Qt::Key_Plus:
    case Qt::Key_Equal: zoomAt(1.2, centre); break;
    case Qt::Key_Minus: zoomAt(1 / 1.2, centre); break;
    // The 0 key restores the fitted, centred view. A zero offset at 1x is always inside the
    // bounds.
    case Qt::Key_0:
        m_zoom = 1.0;
        m_offset = {};
        update();
        break;
    // Arrow keys move the picture against the arrow: Left shifts it right and reveals more of its
    // left side.
    case Qt::Key_Left: moveBy({step, 0}); break;
    case Qt::Key_Right: moveBy({-step, 0}); break;
    case Qt::Key_Up: moveBy({0, step}); break;
    case Qt::Key_Down: moveBy({0, -step}); break;
    default: QWidget::keyPressEvent(event); return;
    }
    event->accept();
}

void PhotoPreview::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    clampOffset();
}

} // namespace lidora
