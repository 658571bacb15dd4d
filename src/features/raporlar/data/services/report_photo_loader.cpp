#include "features/raporlar/data/services/report_photo_loader.h"

#include "core/network/picture_download.h"
#include "core/widgets/picture_cache.h"

#include <QBuffer>
#include <QCoro/QCoroFuture>
#include <QImageReader>
#include <QUrl>
#include <QtConcurrent/QtConcurrentRun>

#include <cmath>
#include <deque>

namespace lidora {

struct ReportPhotoLoader::Queue
{
    QList<Request> requests;
    int next = 0;
    QHash<qint64, QImage> photos;
    // Pictures being decoded on the thread pool while the downloads go on.
    std::deque<std::pair<qint64, QFuture<QImage>>> decoding;
};

namespace {

// How many downloaded bodies may wait for their decoding, per download slot.
constexpr int kDecodeBacklogPerSlot = 2;

} // namespace

ReportPhotoLoader::ReportPhotoLoader(Limits limits)
    : m_limits(limits)
{
}

QCoro::Task<QHash<qint64, QImage>> ReportPhotoLoader::load(QList<Request> requests)
{
    // Items that show the same photo share one download and one decoded picture (QImage shares its
    // pixels between copies): the first item of each address stands for the others.
    QHash<QString, QList<qint64>> idsByAddress;
    auto queue = std::make_shared<Queue>();
    for (Request &request : requests) {
        QList<qint64> &ids = idsByAddress[request.url.trimmed()];
        if (ids.isEmpty())
            queue->requests.append(request);
        ids.append(request.id);
    }
    // A fixed number of workers take the next address as soon as they are free: never more downloads
    // (and never more bodies waiting to be decoded) than workers at a time.
    const int workers = qMin(qMax(1, m_limits.parallel), int(queue->requests.size()));
    std::vector<QCoro::Task<>> running;
    running.reserve(size_t(workers));
    for (int i = 0; i < workers; ++i)
        running.push_back(worker(queue));
    for (QCoro::Task<> &task : running)
        co_await std::move(task);
    while (!queue->decoding.empty()) {
        auto [id, future] = std::move(queue->decoding.front());
        queue->decoding.pop_front();
        QImage image = co_await future;
        if (!image.isNull())
            queue->photos.insert(id, std::move(image));
    }
    QHash<qint64, QImage> photos;
    for (const Request &request : std::as_const(queue->requests)) {
        const QImage image = queue->photos.value(request.id);
        if (image.isNull())
            continue;
        for (const qint64 id : idsByAddress.value(request.url.trimmed()))
            photos.insert(id, image);
    }
    co_return photos;
}

QCoro::Task<> ReportPhotoLoader::worker(std::shared_ptr<Queue> queue)
{
    while (queue->next < queue->requests.size()) {
        const Request request = queue->requests[queue->next++];
        const QByteArray bytes = co_await download(request.url);
        if (bytes.isEmpty())
            continue;
        // Decode on the thread pool and go on downloading; wait only when too many bodies are queued.
        const int pixels = m_limits.printPixels;
        queue->decoding.emplace_back(request.id, QtConcurrent::run([bytes, pixels] { return prepare(bytes, pixels); }));
        while (queue->decoding.size() > size_t(kDecodeBacklogPerSlot * qMax(1, m_limits.parallel))) {
            auto [id, future] = std::move(queue->decoding.front());
            queue->decoding.pop_front();
            QImage image = co_await future;
            if (!image.isNull())
                queue->photos.insert(id, std::move(image));
        }
    }
}

QCoro::Task<QByteArray> ReportPhotoLoader::download(QString url)
{
    const PictureDownloadLimits limits{m_limits.maxBytes, std::chrono::milliseconds(m_limits.deadlineMs)};
    co_return co_await downloadPicture(url, limits);
}

QImage ReportPhotoLoader::prepare(const QByteArray &bytes, int pixels)
{
    if (bytes.isEmpty() || pixels <= 0)
        return {};
    QBuffer buffer;
    buffer.setData(bytes);
    if (!buffer.open(QIODevice::ReadOnly))
        return {};
    QImageReader reader(&buffer);
    reader.setAllocationLimit(PictureCache::allocationLimitMb);
    reader.setAutoTransform(true);
    // Thumbnails need no careful decoding: the JPEG reader then uses its fast transform and skips fancy
    // upsampling.
    reader.setQuality(40);
    const QSize size = reader.size();
    if (size.isValid() && !size.isEmpty()) {
        // Decode straight at (about) the size we need: JPEG decoders scale while decoding.
        const qreal factor = qMax(qreal(pixels) / size.width(), qreal(pixels) / size.height());
        if (factor < 1) {
            const QSize scaled(qMax(pixels, int(std::ceil(size.width() * factor))),
                               qMax(pixels, int(std::ceil(size.height() * factor))));
            reader.setScaledSize(scaled);
        }
    }
    QImage image;
    if (!reader.read(&image) || image.isNull())
        return {};
    image = image.scaled(pixels, pixels, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
    const QRect crop((image.width() - pixels) / 2, (image.height() - pixels) / 2, pixels, pixels);
    image = image.copy(crop);
    // Opaque pictures print as JPEG in the PDF; keep alpha only where the picture has it.
    return image.hasAlphaChannel() ? image.convertToFormat(QImage::Format_ARGB32)
                                   : image.convertToFormat(QImage::Format_RGB32);
}

} // namespace lidora
