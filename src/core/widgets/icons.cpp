#include "core/widgets/icons.h"

#include "core/utils/assets.h"

#include <QFile>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QHash>
#include <QPainter>
#include <QFuture>
#include <QtConcurrent/QtConcurrentRun>

namespace lidora {

namespace {

QString registerFont()
{
    {
        // The copy shipped beside the program first (the only one on Windows), then the system's.
        const QStringList candidates{
            Assets::path(QStringLiteral("assets/fonts/MaterialIcons-Regular.ttf")),
            QStringLiteral("/usr/share/fonts/truetype/material-design-icons-iconfont/MaterialIcons-Regular.ttf"),
        };
        // The system's fonts are read first, so that ours is registered after theirs: of two fonts
        // with the same family and style the one registered last is drawn. Otherwise a system copy
        // of the icon font (a WOFF2 file that must be decompressed first) would be used instead.
        QFontDatabase::families();
        for (const QString &path : candidates) {
            if (!QFile::exists(path))
                continue;
            const int id = QFontDatabase::addApplicationFont(path);
            const QStringList families = QFontDatabase::applicationFontFamilies(id);
            if (!families.isEmpty())
                return families.first();
        }
        return QString();
    }
}

// The registration, started once, on the pool (QFontDatabase is thread-safe). Waiting for it runs it
// on the waiting thread when no pool thread has taken it yet.
QFuture<QString> &fontRegistration()
{
    static QFuture<QString> registration = QtConcurrent::run(&registerFont);
    return registration;
}

QString loadFont()
{
    static const QString family = fontRegistration().result();
    return family;
}

} // namespace

void Icons::preloadFont()
{
    fontRegistration();
}

QString Icons::fontFamily()
{
    return loadFont();
}

bool Icons::fontAvailable()
{
    return !loadFont().isEmpty();
}

QPixmap Icons::pixmap(const QString &name, const QColor &color, int size, qreal devicePixelRatio)
{
    static QHash<QString, QPixmap> cache;
    const QString key = name + QLatin1Char('|') + color.name(QColor::HexArgb) + QLatin1Char('|')
                        + QString::number(size) + QLatin1Char('|') + QString::number(devicePixelRatio);
    if (auto it = cache.constFind(key); it != cache.constEnd())
        return *it;
    QPixmap pixmap(QSize(size, size) * devicePixelRatio);
    pixmap.setDevicePixelRatio(devicePixelRatio);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setPen(color);
    const QString family = loadFont();
    if (!family.isEmpty()) {
        QFont font(family);
        font.setPixelSize(size);
        painter.setFont(font);
        painter.drawText(QRect(0, 0, size, size), Qt::AlignCenter, name);
    } else {
        painter.setBrush(color);
        painter.setPen(Qt::NoPen);
        painter.drawEllipse(QRectF(size * 0.3, size * 0.3, size * 0.4, size * 0.4));
    }
    painter.end();
    cache.insert(key, pixmap);
    return pixmap;
}

QIcon Icons::icon(const QString &name, const QColor &color, int size)
{
    QIcon icon;
    icon.addPixmap(pixmap(name, color, size, 1.0));
    icon.addPixmap(pixmap(name, color, size, 2.0));
    return icon;
}

} // namespace lidora
