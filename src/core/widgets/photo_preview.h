#pragma once

#include <QImage>
#include <QPointF>
#include <QWidget>

namespace lidora {

// Shows a picture whole (fitted inside, never cropped) on a light rounded area. The wheel (or + and -)
// zooms around the pointer, dragging (or the arrow keys) moves a zoomed picture, 0 fits it again.
class PhotoPreview : public QWidget
{
    Q_OBJECT
public:
    explicit PhotoPreview(QImage image, QWidget *parent = nullptr);

    qreal zoom() const { return m_zoom; }
    QPointF offset() const { return m_offset; }
    // Where the picture is drawn now, in widget coordinates.
    QRectF pictureRect() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QRectF fittedRect() const;
    void zoomAt(qreal factor, const QPointF &anchor);
    void moveBy(const QPointF &delta);
    void clampOffset();

    QImage m_image;
    qreal m_zoom = 1.0;
    QPointF m_offset; // of the zoomed picture's centre from the fitted one's
    QPointF m_dragStart;
    bool m_dragging = false;
};

} // namespace lidora
