#include "core/widgets/asset_logo.h"

#include "core/utils/assets.h"
#include "core/widgets/icons.h"

#include <QPainter>
#include <QtMath>

namespace lidora {

AssetLogo::AssetLogo(const QString &assetPath, const QSize &box, const QString &fallbackIcon, int fallbackSize,
                     const QColor &fallbackColor, QWidget *parent)
    : QLabel(parent)
{
    setAlignment(Qt::AlignCenter);
    setStyleSheet(QStringLiteral("background: transparent;"));
    const QPixmap picture = Assets::image(assetPath);
    if (!picture.isNull()) {
        const qreal dpr = 2.0;
        // A box without a height scales to the width alone.
        QPixmap scaled = box.height() > 0 ? picture.scaled(box * dpr, Qt::KeepAspectRatio, Qt::SmoothTransformation)
                                          : picture.scaledToWidth(qRound(box.width() * dpr), Qt::SmoothTransformation);
        scaled.setDevicePixelRatio(dpr);
        setPixmap(scaled);
        setFixedSize(box.width(), box.height() > 0 ? box.height() : qCeil(scaled.height() / dpr));
    } else {
        m_fallback = true;
        setObjectName(QStringLiteral("logoFallback"));
        setPixmap(Icons::pixmap(fallbackIcon, fallbackColor, fallbackSize, 2.0));
        setFixedSize(box.width(), box.height() > 0 ? box.height() : fallbackSize);
    }
}

SoftCircle::SoftCircle(int diameter, const QColor &color, QWidget *parent)
    : QWidget(parent)
    , m_color(color)
{
    setFixedSize(diameter, diameter);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    lower();
}

void SoftCircle::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(m_color);
    painter.drawEllipse(rect());
}

} // namespace lidora
