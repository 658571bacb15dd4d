#pragma once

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
};

} // namespace lidora
