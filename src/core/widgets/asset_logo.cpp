/*
 * Builds two small decorative widgets. The first is a label that shows an asset picture fitted
 * into a box, or a coloured icon when the asset gives a null pixmap. The second is a flat
 * antialiased circle that sits under its siblings and lets mouse clicks pass through it.
 */
#include "core/widgets/asset_logo.h"

#include "core/utils/assets.h"
#include "core/utils/picture_fit.h"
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
    // A null pixmap from Assets::fitted sends the constructor into the icon branch below.
    const QPixmap picture = Assets::fitted(assetPath, box);
    if (!picture.isNull()) {
        setPixmap(picture);
        // A box without a height takes the height of the fitted picture.
        setFixedSize(box.width(), box.height() > 0 ? box.height() : qCeil(picture.height() / picture.devicePixelRatio()));
    } else {
        // usesFallback() reports this flag. The object name gives the icon variant its own name,
        // apart from the picture variant.
        m_fallback = true;
        setObjectName(QStringLiteral("logoFallback"));
        setPixmap(Icons::pixmap(fallbackIcon, fallbackColor, fallbackSize, PictureFit::kPixelRatio));
        // Without a box height, the label is as tall as the icon. For example, fallbackSize 48
        // gives a label 48 px high.
        setFixedSize(box.width(), box.height() > 0 ? box.height() : fallbackSize);
    }
}

SoftCircle::SoftCircle(int diameter, const QColor &color, QWidget *parent)
    : QWidget(parent)
    , m_color(color)
{
    setFixedSize(diameter, diameter);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // lower() only goes below the siblings that already exist. Children added to the parent later
    // still stack above the circle.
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
