#pragma once

#include <chrono>

#include <QByteArray>
#include <QCache>
#include <QHash>
#include <QImage>
#include <QObject>
#include <QPixmap>
#include <QSize>
#include <QString>

#include <QCoro/QCoroTask>

namespace lidora {

// The one in-memory picture cache of the program, keyed by resolved address and shared by every photo
// element and list delegate. An address is downloaded once, also when several elements ask for it at the
// same time; a failed address stays failed until it is evicted (the retry of a photo element) or asked
// for again explicitly. Downloads are plain GET requests without any session header, and pictures are
// decoded with an allocation limit, so a hostile or broken file cannot exhaust memory.
//
// Decoded pictures are kept up to a memory budget; the least recently used ones are dropped beyond it
// and downloaded again when shown again.
class PictureCache : public QObject
{
    Q_OBJECT
public:
    enum class State { None, Loading, Ready, Failed };

    static PictureCache &instance();

    State state(const QString &url) const;
    // The decoded picture, or a null pixmap unless the address is ready.
    QPixmap picture(const QString &url);
    // The picture scaled to fill (cover) or fit inside (contain) `size` at `devicePixelRatio`, cached
    // separately so that list thumbnails are not scaled again on every paint.
    QPixmap scaled(const QString &url, const QSize &size, Qt::AspectRatioMode mode, qreal devicePixelRatio = 1.0);

    // Starts a download unless the address is ready or loading. A failed address is downloaded again
    // only when `retryFailed` is set.
    void request(const QString &url, bool retryFailed = false);
    // Forgets the address (picture, failure or download in flight); the next request downloads again.
    void evict(const QString &url);
    // Forgets every failed address (a reloaded list tries them again).
    void forgetFailures();
    // Drops everything (tests).
    void clear();

    // Network downloads started so far.
    int downloadCount() const { return m_downloads; }

    void setMemoryBudget(qint64 bytes);

    // Decodes picture bytes with an allocation limit; very large pictures are decoded scaled down.
    // A null image when the bytes are not a picture or exceed the limit.
    static QImage decode(const QByteArray &bytes);
    static constexpr int allocationLimitMb = 128;
    static constexpr int maxDimension = 2048;
    // The most bytes read of one picture; a longer body fails like a broken one.
    static constexpr qint64 maxPictureBytes = 16LL * 1024 * 1024;
    // A picture that takes longer than this to download is shown as missing (and can be tried again).
    static constexpr std::chrono::milliseconds downloadDeadline{60000};

Q_SIGNALS:
    // A download ended: `ok` is false for a failed one. Not emitted for an address evicted meanwhile.
    void finished(const QString &url, bool ok);

private:
    PictureCache();
    QCoro::Task<> download(QString url, quint64 token);
    void dropScaled(const QString &url);

    struct Pending
    {
        State state = State::Loading;
        quint64 token = 0;
    };
    QHash<QString, Pending> m_pending;   // loading or failed
    QCache<QString, QPixmap> m_ready;    // cost in KiB
    QCache<QString, QPixmap> m_scaled;   // cost in KiB
    quint64 m_nextToken = 0;
    int m_downloads = 0;
};

} // namespace lidora
