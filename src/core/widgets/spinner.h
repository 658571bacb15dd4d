#pragma once

#include <QColor>
#include <QWidget>

class QTimer;

namespace lidora {

// A small round progress spinner; turns only while visible.
class Spinner : public QWidget
{
    Q_OBJECT
public:
    explicit Spinner(int size = 18, QColor color = Qt::white, QWidget *parent = nullptr);
    void setColor(const QColor &color);
    QSize sizeHint() const override;

    // Paints one frame of a spinner into `rect` (for delegates and buttons).
    static void paint(QPainter &painter, const QRectF &rect, const QColor &color, int angle, qreal width = 2.5);

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    int m_size;
    QColor m_color;
    int m_angle = 0;
    QTimer *m_timer;
};

} // namespace lidora
