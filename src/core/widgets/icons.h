#pragma once

#include <QColor>
#include <QIcon>
#include <QPixmap>
#include <QString>

namespace lidora {

// Icons drawn from the Material Icons font by ligature name ("lock", "visibility", "logout", ...).
// When the font is not installed, a neutral dot is drawn instead, so nothing breaks.
class Icons
{
public:
    static QIcon icon(const QString &name, const QColor &color, int size = 24);
    static QPixmap pixmap(const QString &name, const QColor &color, int size = 24, qreal devicePixelRatio = 1.0);
    static bool fontAvailable();
    static QString fontFamily();
    // Starts registering the icon font on the thread pool (reading the system's fonts first takes a
    // few milliseconds); the first icon drawn waits for it, or registers it itself when not started.
    static void preloadFont();
};

} // namespace lidora
