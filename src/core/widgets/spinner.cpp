/*
 * Draws a rotating 270-degree arc, either as a widget that animates itself or, through the static
 * paint, as single frames that delegates and buttons draw. A timer ticking every 50 ms advances
 * the angle by 30 degrees and repaints, so one full turn takes 600 ms. The timer runs only between
 * show and hide events, so a hidden spinner costs nothing.
 */
#include "core/widgets/spinner.h"

#include <QPainter>
#include <QTimer>

namespace lidora {

Spinner::Spinner(int size, QColor color, QWidget *parent)
    : QWidget(parent)
    , m_size(size)
    , m_color(std::move(color))
    , m_timer(new QTimer(this))
{
    setFixedSize(size, size);
    // Clicks pass through to whatever lies beneath, such as the button the spinner sits on.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    m_timer->setInterval(50);
    connect(m_timer, &QTimer::timeout, this, [this] {
        m_angle = (m_angle + 30) % 360;
        update();
    });
}

void Spinner::setColor(const QColor &color)
{
    m_color = color;
    update();
}

QSize Spinner::sizeHint() const
{
    return {m_size, m_size};
}

void Spinner::paint(QPainter &painter, const QRectF &rect, const QColor &color, int angle, qreal width)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    QPen pen(color, width, Qt::SolidLine, Qt::RoundCap);
    painter.setPen(pen);
    // Insetting by the pen width keeps the thick, round-capped stroke inside the rectangle.
    const QRectF r = rect.adjusted(width, width, -width, -width);
    // Qt measures arcs in sixteenths of a degree, counter-clockwise; the negated angle moves the
    // arc's start clockwise as m_angle grows.
    painter.drawArc(r, -angle * 16, 270 * 16);
    painter.restore();
}

void Spinner::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // Spinners of 24 px or more get a 3 px stroke; smaller ones get 2.2 px.
    paint(painter, rect(), m_color, m_angle, m_size >= 24 ? 3.0 : 2.2);
}

void Spinner::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    m_timer->start();
}

void Spinner::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    m_timer->stop();
}

} // namespace lidora
