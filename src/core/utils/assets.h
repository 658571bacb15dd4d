#pragma once

#include <QImage>
#include <QPixmap>
#include <QString>

namespace lidora {

// Files of the "data" folder beside the program (assets/images/...). Tests point it elsewhere.
class Assets
{
public:
    static QString root();
    static void setRoot(const QString &dataFolder);
    static QString path(const QString &relative); // e.g. "assets/images/orvessa_logo.png"
    // The picture, or a null pixmap when it cannot be loaded. A picture is read from its file once; the
    // screens that show it again (the logo of the start and sign-in screens) get the same picture.
    static QPixmap image(const QString &relative);
    // The picture fitted into a box of logical pixels (`PictureFit`, at its pixel ratio), or a null pixmap
    // when it cannot be loaded. The copy fitted at build time is used when it is there and still
    // matches the picture's size; otherwise the picture is read and fitted here.
    static QPixmap fitted(const QString &relative, const QSize &box);
    // Reads the copy of the picture fitted at build time on the thread pool, so that a screen built
    // soon after finds it read (the logo of the first screen).
    static void prefetchFitted(const QString &relative, const QSize &box);

private:
    // The picture in `file`, read once and kept; a null image when it cannot be read.
    static QImage imageOf(const QString &file);
};

} // namespace lidora
