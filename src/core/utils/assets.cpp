#include "core/utils/assets.h"

#include "core/utils/picture_fit.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QImageReader>
#include <QMutex>
#include <QThreadPool>

#include <utility>

namespace lidora {

namespace {
QString &rootSlot()
{
    static QString root;
    return root;
}

// Our own files, named by their format: read them as that format. Guessing it would load every image
// format plug-in (and the SVG module) to ask each whether it reads the file, at every start. A missing
// file is a normal case (the caller shows its fallback): opening it first keeps the reader from warning
// about a device that is not open. `read` gets the reader; a file that cannot be opened gives `{}`.
template <typename Read>
auto readPictureFile(const QString &file, Read read) -> decltype(read(std::declval<QImageReader &>()))
{
    QFile device(file);
    if (!device.open(QIODevice::ReadOnly))
        return {};
    QImageReader reader(&device, QFileInfo(file).suffix().toLower().toLatin1());
    reader.setAutoDetectImageFormat(false);
    return read(reader);
}

QImage readImage(const QString &file)
{
    return readPictureFile(file, [](QImageReader &reader) {
        reader.setAutoTransform(true);
        return reader.read();
    });
}

// The size the picture in `file` has once read upright, from its header alone; empty when unreadable.
QSize pictureFileSize(const QString &file)
{
    return readPictureFile(file, [](QImageReader &reader) {
        QSize size = reader.size();
        if (reader.transformation() & QImageIOHandler::TransformationRotate90)
            size.transpose();
        return size;
    });
}

// Pictures already read, by file. A lock guards them: nothing stops a worker thread from asking.
struct Pictures
{
    QMutex mutex;
    QHash<QString, QImage> read;
};

Pictures &pictures()
{
    static Pictures instance;
    return instance;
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

QImage Assets::imageOf(const QString &file)
{
    Pictures &all = pictures();
    {
        const QMutexLocker lock(&all.mutex);
        const auto known = all.read.constFind(file);
        if (known != all.read.constEnd())
            return *known;
    }
    const QImage image = readImage(file); // without the lock: decoding takes milliseconds
    if (image.isNull())
        return image; // a file that failed is tried again next time
    {
        const QMutexLocker lock(&all.mutex);
        all.read.insert(file, image);
    }
    return image;
}

QPixmap Assets::image(const QString &relative)
{
    const QImage image = imageOf(path(relative));
    return image.isNull() ? QPixmap() : QPixmap::fromImage(image);
}

void Assets::prefetchFitted(const QString &relative, const QSize &box)
{
    const QString file = path(PictureFit::fittedAheadPath(relative, box));
    QThreadPool::globalInstance()->start([file] { imageOf(file); });
}

QPixmap Assets::fitted(const QString &relative, const QSize &box)
{
    const QSize wanted = PictureFit::fittedSize(pictureFileSize(path(relative)), box);
    if (wanted.isEmpty())
        return QPixmap();
    QImage picture = imageOf(path(PictureFit::fittedAheadPath(relative, box)));
    if (picture.size() != wanted) // none fitted ahead, or fitted from another version of the picture
        picture = PictureFit::fitted(imageOf(path(relative)), box);
    if (picture.isNull())
        return QPixmap();
    QPixmap pixmap = QPixmap::fromImage(picture);
    pixmap.setDevicePixelRatio(PictureFit::kPixelRatio);
    return pixmap;
}

} // namespace lidora
