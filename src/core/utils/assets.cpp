#include "core/utils/assets.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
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
    // Our own files, named by their format: read them as that format. Guessing it would load every
    // image format plug-in (and the SVG module) to ask each whether it reads the file, at every start.
    const QString file = path(relative);
    QImageReader reader(file, QFileInfo(file).suffix().toLower().toLatin1());
    reader.setAutoDetectImageFormat(false);
    reader.setAutoTransform(true);
    const QImage image = reader.read();
    return image.isNull() ? QPixmap() : QPixmap::fromImage(image);
}

} // namespace lidora
