#pragma once

#include <QString>

class QTabBar;
class QWidget;

namespace lidora {

// Gives `tabs` the look of a screen's view switch (underlined tabs, the current one dark blue over an
// orange line, each at least `minTabWidth` wide, 20 px icons), names it `accessibleName`, and returns
// the white strip across the page that holds it centred.
QWidget *makeTabStrip(QTabBar *tabs, const QString &accessibleName, int minTabWidth, QWidget *parent);

} // namespace lidora
