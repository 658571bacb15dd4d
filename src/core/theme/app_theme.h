#pragma once

#include <QFont>
#include <QPalette>
#include <QString>

class QApplication;

namespace lidora {

// The one visual theme: light, navy primary, orange secondary, white cards with a thin border and
// rounded corners, outlined text fields that turn orange on focus and red in error.
struct AppTheme
{
    QPalette palette;
    QFont font;
    QString styleSheet;

    // Builds a new theme object each time it is read.
    static AppTheme light();

    // Installs the theme on the application.
    void apply(QApplication &app) const;
};

} // namespace lidora
