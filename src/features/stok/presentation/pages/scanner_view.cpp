/*
 * Paints the scanner's picture area itself and keeps two child widgets over it: the hint label
 * near the bottom and a message box covering the whole area. While m_live is true, paintEvent
 * draws the last frame given to setFrame, scaled to cover the widget, and the centred guide on
 * top. showMessage turns m_live off for good, drops the frame and shows the message box, after
 * which only black is painted behind it. resizeEvent keeps both children matched to the new size.
 */
#include "features/stok/presentation/pages/scanner_view.h"

#include "core/widgets/icons.h"

#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace lidora {

namespace {

// Side margin and distance from the bottom edge of the hint box, in pixels.
constexpr int hintSide = 24;
constexpr int hintBottom = 36;

} // namespace

ScannerView::ScannerView(QWidget *parent)
    : QWidget(parent)
    , m_hint(new QLabel(QStringLiteral("Barkodu çerçevenin içine getir."), this))
    , m_messageBox(new QWidget(this))
    , m_messageColumn(new QVBoxLayout(m_messageBox))
    , m_message(new QLabel(m_messageBox))
{
    setObjectName(QStringLiteral("scannerView"));
    // paintEvent always fills the whole rect black first, which is what lets Qt skip erasing the
    // background.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);

    m_hint->setObjectName(QStringLiteral("scannerHint"));
    m_hint->setAlignment(Qt::AlignCenter);
    m_hint->setWordWrap(true);
    m_hint->setStyleSheet(QStringLiteral("QLabel#scannerHint { background: rgba(0, 0, 0, 140); color: white;"
                                         " font-size: 14px; font-weight: 700; border-radius: 12px; padding: 12px; }"));

    m_messageBox->setObjectName(QStringLiteral("scannerMessageBox"));
    m_messageColumn->setContentsMargins(24, 24, 24, 24);
    m_messageColumn->setSpacing(14);
    // This top stretch, together with the one showNoCamera adds after its button, centres the
    // icon, the message and anything added later vertically.
    m_messageColumn->addStretch();
    auto *icon = new QLabel(m_messageBox);
    icon->setPixmap(Icons::pixmap(QStringLiteral("no_photography"), QColor(0xCB, 0xD5, 0xE1), 56, devicePixelRatioF()));
    icon->setAlignment(Qt::AlignCenter);
    m_messageColumn->addWidget(icon);
    m_message->setObjectName(QStringLiteral("scannerMessage"));
    m_message->setTextFormat(Qt::PlainText);
    m_message->setAlignment(Qt::AlignCenter);
    m_message->setWordWrap(true);
    m_message->setStyleSheet(QStringLiteral("color: white; font-size: 16px; font-weight: 700;"));
    m_messageColumn->addWidget(m_message);
    m_messageBox->hide();
}

void ScannerView::setFrame(CameraFramePtr frame)
{
    m_frame = std::move(frame);
    // update() only schedules a repaint, so frames arriving faster than paints collapse into one
    // paint of the newest.
    update();
}

void ScannerView::showMessage(const QString &message)
{
    // Nothing sets m_live back to true, so frames passed to setFrame later are stored but never
    // drawn.
    m_live = false;
    m_frame.reset();
    m_hint->hide();
    m_message->setText(message);
    // The geometry is also set here because the box may be shown after the last resize.
    m_messageBox->setGeometry(rect());
    m_messageBox->show();
    update();
}

void ScannerView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::black);
    if (!m_live)
        return;
    if (m_frame && !m_frame->size().isEmpty()) {
        // Cover fit: the frame fills the area, centred, the overflow is cut off.
        const QSizeF covered = QSizeF(m_frame->size()).scaled(QSizeF(size()), Qt::KeepAspectRatioByExpanding);
        const QRectF target(QPointF((width() - covered.width()) / 2.0, (height() - covered.height()) / 2.0), covered);
        painter.save();
        painter.setClipRect(rect());
        m_frame->paint(painter, target);
        painter.restore();
    }
    painter.setRenderHint(QPainter::Antialiasing);
    // The guide keeps its 260 x 160 size whatever the widget size; in a 400 x 600 widget it starts
    // at (70, 220). The 1.5 inset keeps the 3-pixel pen inside that rectangle.
    const QRectF guide((width() - guideWidth) / 2.0, (height() - guideHeight) / 2.0, guideWidth, guideHeight);
    painter.setPen(QPen(Qt::white, 3));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(guide.adjusted(1.5, 1.5, -1.5, -1.5), 16, 16);
}

void ScannerView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    placeHint();
    m_messageBox->setGeometry(rect());
}

void ScannerView::placeHint()
{
    const int boxWidth = qMax(0, width() - 2 * hintSide);
    // A non-positive heightForWidth falls back to the size hint's height. In a 400-wide widget the
    // box is 352 wide, with its bottom 36 pixels above the widget's bottom; qMax keeps the width
    // at 0 below 48 pixels.
    const int boxHeight = m_hint->heightForWidth(boxWidth) > 0 ? m_hint->heightForWidth(boxWidth) : m_hint->sizeHint().height();
    m_hint->setGeometry(hintSide, height() - hintBottom - boxHeight, boxWidth, boxHeight);
}

} // namespace lidora
