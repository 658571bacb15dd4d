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

    // A spaced-out line of capitals under a title: `base` at 12 px, black weight, 2 px between
    // letters (the style sheet cannot space letters).
    static QFont taglineFont(const QFont &base);

    // Installs the theme on the application.
    void apply(QApplication &app) const;
};

} // namespace lidora
