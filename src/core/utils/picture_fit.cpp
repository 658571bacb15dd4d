#include "core/utils/picture_fit.h"

#include <QFileInfo>
#include <QtMath>

namespace lidora::PictureFit {

QSize fittedSize(const QSize &pictureSize, const QSize &box)
{
    if (pictureSize.isEmpty() || box.width() <= 0)
        return QSize();
    if (box.height() > 0)
        return pictureSize.scaled(box * kPixelRatio, Qt::KeepAspectRatio);
    const int width = qRound(box.width() * kPixelRatio);
    // The same rounding as QImage::scaledToWidth.
    return QSize(width, qMax(1, qRound(qreal(pictureSize.height()) * width / pictureSize.width())));
}

QImage fitted(const QImage &picture, const QSize &box)
{
    const QSize size = fittedSize(picture.size(), box);
    if (size.isEmpty())
        return QImage();
    // Premultiplied first, as a pixmap holds it on screen: the smooth scaling works on that form.
    return picture.convertToFormat(QImage::Format_ARGB32_Premultiplied)
        .scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

QString fittedAheadPath(const QString &asset, const QSize &box)
{
    const QFileInfo info(asset);
    return QStringLiteral("%1/fitted/%2_%3x%4.png")
        .arg(info.path(), info.completeBaseName())
        .arg(box.width())
        .arg(box.height());
}

} // namespace lidora::PictureFit
