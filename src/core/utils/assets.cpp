#include "core/utils/assets.h"

#include <QCoreApplication>
#include <QDir>
#include <QImageReader>

namespace lidora {

namespace {
QString &rootSlot()
{
    static QString root;
    return root;
}
} // namespace

QString Assets::root()
{
    if (rootSlot().isEmpty())
        return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("data"));
    return rootSlot();
}

void Assets::setRoot(const QString &dataFolder)
{
    rootSlot() = dataFolder;
}

QString Assets::path(const QString &relative)
{
    return QDir(root()).filePath(relative);
}

QPixmap Assets::image(const QString &relative)
{
    QImageReader reader(path(relative));
    reader.setAutoTransform(true);
    const QImage image = reader.read();
    return image.isNull() ? QPixmap() : QPixmap::fromImage(image);
}

} // namespace lidora
