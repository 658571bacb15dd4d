/*
 * Keeps one shared store of downloaded pictures. request() records an address as pending and
 * starts a download coroutine. That coroutine fetches the bytes, decodes them on a worker thread,
 * then either moves the address into the ready cache or marks it failed, and emits finished in
 * both cases. A token for each attempt makes a download that ends after its address was evicted or
 * asked for again leave the tables alone. Scaled copies live in a second cache, keyed by address
 * plus size, mode and ratio, and are dropped along with their address.
 */
#include "core/widgets/picture_cache.h"

#include "core/network/picture_download.h"

#include <QBuffer>
#include <QImageReader>
#include <QPointer>
#include <QUrl>
#include <QtConcurrent/QtConcurrentRun>
#include <QCoro/QCoroFuture>

namespace lidora {

namespace {

// Estimates a pixmap's memory in KiB at four bytes a pixel, at least 1: a 2048×1536 picture costs
// 2048·1536·4/1024 = 12288.
int costOf(const QPixmap &pixmap)
{
    const qint64 bytes = qint64(pixmap.width()) * pixmap.height() * 4;
    return static_cast<int>(qMax<qint64>(1, bytes / 1024));
}

} // namespace

// Created on the first call and kept for the rest of the program, so every caller shares the same
// tables.
PictureCache &PictureCache::instance()
{
    static PictureCache *cache = new PictureCache;
    return *cache;
}

PictureCache::PictureCache()
{
    // Both caches count cost in KiB, so the ready cache holds 196608 KiB (192 MiB) of decoded
    // pictures and the scaled cache 49152 KiB (48 MiB).
    setMemoryBudget(192LL * 1024 * 1024);
    m_scaled.setMaxCost(48 * 1024);
}

void PictureCache::setMemoryBudget(qint64 bytes)
{
    // QCache does not keep an object whose cost is above its maximum, so a picture larger than the
    // whole budget ends up neither ready nor pending.
    m_ready.setMaxCost(static_cast<int>(qMax<qint64>(1, bytes / 1024)));
}

PictureCache::State PictureCache::state(const QString &url) const
{
    // Ready is checked first; a successful download erases its pending entry before the picture is
    // inserted.
    if (m_ready.contains(url))
        return State::Ready;
    if (auto it = m_pending.constFind(url); it != m_pending.constEnd())
        return it->state;
    return State::None;
}

QPixmap PictureCache::picture(const QString &url)
{
    // object() also marks the picture as recently used, so it is dropped later under the budget.
    if (QPixmap *pixmap = m_ready.object(url))
        return *pixmap;
    return {};
}

QPixmap PictureCache::scaled(const QString &url, const QSize &size, Qt::AspectRatioMode mode, qreal devicePixelRatio)
{
    // The key starts with the address and a bar so dropScaled can find every variant by prefix,
    // e.g. "u|100x100|2|1" for cover at ratio 1.
    const QString key = url + QLatin1Char('|') + QString::number(size.width()) + QLatin1Char('x')
                        + QString::number(size.height()) + QLatin1Char('|') + QString::number(int(mode))
                        + QLatin1Char('|') + QString::number(devicePixelRatio);
    if (QPixmap *hit = m_scaled.object(key))
        return *hit;
    QPixmap *source = m_ready.object(url);
    // With no ready source or an empty size nothing is cached, so a later call tries again.
    if (!source || source->isNull() || size.isEmpty())
        return {};
    // Works in device pixels: 100×100 at ratio 2 becomes a 200×200 target.
    const QSize target = size * devicePixelRatio;
    QPixmap result = source->scaled(target, mode, Qt::SmoothTransformation);
    // Example: a 400×300 source covering 100×100 scales to 133×100 and is cropped from x = 16, y =
    // 0.
    if (mode == Qt::KeepAspectRatioByExpanding && result.size() != target) {
        // Cover: crop the centre.
        const QRect crop((result.width() - target.width()) / 2, (result.height() - target.height()) / 2,
                         target.width(), target.height());
        result = result.copy(crop);
    }
    result.setDevicePixelRatio(devicePixelRatio);
    m_scaled.insert(key, new QPixmap(result), costOf(result));
    return result;
}

void PictureCache::request(const QString &url, bool retryFailed)
{
    if (url.isEmpty() || m_ready.contains(url))
        return;
    auto it = m_pending.find(url);
    if (it != m_pending.end()) {
        // A second request while loading never starts another download; a failed entry restarts
        // only when retryFailed is set.
        if (it->state == State::Loading || !retryFailed)
            return;
    } else {
        it = m_pending.insert(url, Pending{});
    }
    it->state = State::Loading;
    // Each attempt gets a fresh token, which download() compares when it ends.
    it->token = ++m_nextToken;
    ++m_downloads;
    download(url, it->token);
}

QCoro::Task<> PictureCache::download(QString url, quint64 token)
{
    // The coroutine resumes after awaits, when the cache may be gone; the guarded pointer is
    // checked before any member is touched.
    QPointer<PictureCache> self(this);
    QImage image;
    const PictureDownloadLimits limits{maxPictureBytes, downloadDeadline};
    const QByteArray bytes = co_await downloadPicture(url, limits);
    // Decoding a large picture takes a while: it runs off the window's thread.
    if (!bytes.isEmpty())
        image = co_await QtConcurrent::run(&PictureCache::decode, bytes);
    if (!self)
        co_return;
    auto it = m_pending.find(url);
    if (it == m_pending.end() || it->token != token)
        co_return; // evicted (or asked again) meanwhile: that newer attempt decides
    // Empty bytes skip decoding and leave a null image, so they count as a failure.
    const bool ok = !image.isNull();
    if (ok) {
        m_pending.erase(it);
        auto *pixmap = new QPixmap(QPixmap::fromImage(std::move(image)));
        const int cost = costOf(*pixmap);
        m_ready.insert(url, pixmap, cost);
    } else {
        // The failed entry stays pending, so later requests without retryFailed return at once.
        it->state = State::Failed;
    }
    Q_EMIT finished(url, ok);
}

void PictureCache::evict(const QString &url)
{
    m_ready.remove(url);
    // With its pending entry removed, an in-flight download finds nothing and ends without
    // emitting finished.
    m_pending.remove(url);
    dropScaled(url);
}

void PictureCache::forgetFailures()
{
    // Loading entries stay, so their downloads still finish and emit.
    for (auto it = m_pending.begin(); it != m_pending.end();) {
        if (it->state == State::Failed)
            it = m_pending.erase(it);
        else
            ++it;
    }
}

void PictureCache::clear()
{
    m_ready.clear();
    m_scaled.clear();
    // Pending entries go too, so downloads still running end silently.
    m_pending.clear();
}

void PictureCache::dropScaled(const QString &url)
{
    // The bar keeps an address from matching a longer one that begins with it.
    const QString prefix = url + QLatin1Char('|');
    const QList<QString> keys = m_scaled.keys();
    for (const QString &key : keys) {
        if (key.startsWith(prefix))
            m_scaled.remove(key);
    }
}

// Static and touching no member, so it can run on a worker thread.
QImage PictureCache::decode(const QByteArray &bytes)
{
    if (bytes.isEmpty())
        return {};
    QBuffer buffer;
    buffer.setData(bytes);
    if (!buffer.open(QIODevice::ReadOnly))
        return {};
    QImageReader reader(&buffer);
    reader.setAllocationLimit(allocationLimitMb);
    reader.setAutoTransform(true);
    const QSize size = reader.size();
    // Oversized pictures are decoded already scaled to fit 2048 on each side: 6000×4000 is read as
    // 2048×1365.
    if (size.isValid() && (size.width() > maxDimension || size.height() > maxDimension))
        reader.setScaledSize(size.scaled(maxDimension, maxDimension, Qt::KeepAspectRatio));
    QImage image;
    if (!reader.read(&image))
        return {};
    return image;
}

} // namespace lidora
