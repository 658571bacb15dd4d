#include "core/services/photo_service.h"

#include "core/platform/plugin_registry.h"
#include "core/services/camera_capture_dialog.h"

#include <QApplication>
#include <QCoroFuture>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <QtConcurrent/QtConcurrentRun>

#include <chrono>
#include <mutex>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

namespace lidora {

namespace {

constexpr qint64 bytesPerPixel = 4;

void ensureDecodeLimit()
{
    // The limit is process-wide in Qt; set it once so that every picture decoded here (and by the
    // other readers of untrusted pictures) is bounded.
    static std::once_flag once;
    std::call_once(once, [] {
        const int current = QImageReader::allocationLimit();
        if (current == 0 || current > PhotoService::allocationLimitMb)
            QImageReader::setAllocationLimit(PhotoService::allocationLimitMb);
    });
}

bool swapsSides(QImageIOHandler::Transformations transformation)
{
    return transformation.testFlag(QImageIOHandler::TransformationRotate90);
}

qint64 microsecondsSinceEpoch()
{
    using namespace std::chrono;
    return duration_cast<microseconds>(system_clock::now().time_since_epoch()).count();
}

// Opens a new file "fason_photo_<microseconds>.jpg" in the temporary folder. Never replaces an
// existing file: when the name is taken (two pictures in the same microsecond) the next number is
// tried.
bool openTargetFile(QFile &file)
{
    const QString dir = QDir::tempPath();
    qint64 stamp = microsecondsSinceEpoch();
    for (int attempt = 0; attempt < 16; ++attempt, ++stamp) {
        file.setFileName(dir + QStringLiteral("/fason_photo_") + QString::number(stamp) + QStringLiteral(".jpg"));
        if (file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
            return true;
    }
    return false;
}

bool flushToDisk(QFile &file)
{
    if (!file.flush())
        return false;
#ifdef Q_OS_UNIX
    if (::fsync(file.handle()) != 0)
        return false;
#endif
    return true;
}

// Writes `image` as JPEG into a new temporary file; the file's path, or nothing (and no file left
// behind) when it fails.
std::optional<QString> writeJpeg(const QImage &image)
{
    QFile file;
    if (!openTargetFile(file))
        return std::nullopt;
    QImageWriter writer(&file, QByteArrayLiteral("jpg"));
    writer.setQuality(PhotoService::jpegQuality);
    const bool written = writer.write(image) && flushToDisk(file);
    file.close();
    if (!written || file.error() != QFileDevice::NoError) {
        file.remove();
        return std::nullopt;
    }
    return file.fileName();
}

// The camera of the camera module: a capture dialog over the active window, or an error without a
// camera (or without the module).
class DialogPhotoCamera final : public PhotoCamera
{
public:
    QCoro::Task<std::optional<QString>> takePicture(QWidget *parent) override
    {
        co_return co_await captureCameraPicture(parent);
    }
};

} // namespace

QString PhotoPickerError::displayText() const
{
    return message();
}

PhotoService &PhotoService::instance()
{
    static PhotoService service;
    return service;
}

PhotoService::PhotoService()
{
    ensureDecodeLimit();
}

void PhotoService::setCamera(std::shared_ptr<PhotoCamera> camera)
{
    m_camera = std::move(camera);
}

std::shared_ptr<PhotoCamera> PhotoService::camera()
{
    if (!m_camera)
        m_camera = std::make_shared<DialogPhotoCamera>();
    return m_camera;
}

QSize PhotoService::targetSize(const QSize &size)
{
    const int w = size.width();
    const int h = size.height();
    if (w <= 0 || h <= 0 || (w <= maxSide && h <= maxSide))
        return size;
    if (w < h)
        return {qMax(1, qRound(double(w) * maxSide / h)), maxSide};
    return {maxSide, qMax(1, qRound(double(h) * maxSide / w))};
}

QString PhotoService::preparePhotoFile(const QString &picked)
{
    ensureDecodeLimit();
    QImageReader reader(picked);
    reader.setAutoTransform(true);
    if (!reader.canRead())
        return picked;

    const QSize stored = reader.size();
    if (stored.isValid()) {
        // Refuse pictures whose decoded pixels would not fit the limit before anything is allocated:
        // the header alone tells the size.
        const qint64 bytes = qint64(stored.width()) * stored.height() * bytesPerPixel;
        if (stored.isEmpty() || bytes > qint64(allocationLimitMb) * 1024 * 1024)
            return picked;
        const QImageIOHandler::Transformations transformation = reader.transformation();
        const QSize upright = swapsSides(transformation) ? stored.transposed() : stored;
        const QSize target = targetSize(upright);
        // Let the decoder scale while it decodes (JPEG decodes at 1/2, 1/4, 1/8 directly). The scaled
        // size applies to the stored pixels, before the orientation is applied.
        if (target != upright)
            reader.setScaledSize(swapsSides(transformation) ? target.transposed() : target);
    }

    QImage image = reader.read();
    if (image.isNull())
        return picked;
    const QSize target = targetSize(image.size());
    if (target != image.size())
        image = image.scaled(target, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    if (image.isNull())
        return picked;
    return writeJpeg(image).value_or(picked);
}

QCoro::Task<std::optional<QString>> PhotoService::pickAndPrepare(PhotoSource source)
{
    std::optional<QString> picked;
    bool temporaryShot = false;
    if (source == PhotoSource::Gallery) {
        const std::shared_ptr<FileSelectorPlugin> selector = PluginRegistry::instance().fileSelector();
        if (!selector)
            throw PhotoPickerError(QStringLiteral("Dosya seçici kullanılamıyor."));
        picked = co_await selector->pickImage();
    } else {
        const std::shared_ptr<PhotoCamera> shooter = camera();
        picked = co_await shooter->takePicture(QApplication::activeWindow());
        temporaryShot = true;
    }
    if (!picked || picked->isEmpty())
        co_return std::nullopt;

    const QString original = *picked;
    const QString prepared = co_await QtConcurrent::run(&PhotoService::preparePhotoFile, original);
    // A camera shot is an intermediate file of ours: once the prepared copy exists it is not needed.
    if (temporaryShot && prepared != original)
        QFile::remove(original);
    co_return prepared;
}

} // namespace lidora
