#include "core/widgets/tab_strip.h"

#include "core/theme/app_colors.h"

#include <QHBoxLayout>
#include <QTabBar>
#include <QWidget>

namespace lidora {

// Styles a tab bar as a screen's view switch and wraps it in a full-width white strip. The tab bar
// is modified in place and moved into the strip's layout, and the returned strip is what the
// caller puts on the page.
QWidget *makeTabStrip(QTabBar *tabs, const QString &accessibleName, int minTabWidth, QWidget *parent)
{
    // Tabs keep their natural width instead of stretching to fill the bar; the stretches below
    // then centre them.
    tabs->setExpanding(false);
    tabs->setDrawBase(false);
    tabs->setAccessibleName(accessibleName);
    tabs->setIconSize(QSize(20, 20));
    tabs->setStyleSheet(QStringLiteral(
                            "QTabBar::tab { min-width: %4px; min-height: 30px; padding: 10px 16px; font-size: 15px;"
                            " font-weight: 700; color: %1; background: transparent; border: none;"
                            " border-bottom: 3px solid transparent; }"
                            "QTabBar::tab:selected { color: %2; border-bottom: 3px solid %3; }"
                            "QTabBar::tab:hover { background: #F1F5F9; }")
                            .arg(AppColors::label.name(), AppColors::navy.name(), AppColors::orange.name())
                            .arg(minTabWidth));
    auto *strip = new QWidget(parent);
    strip->setObjectName(QStringLiteral("tabStrip"));
    // A plain QWidget paints a style-sheet background only with this attribute set; without it,
    // the white fill and bottom border would not show.
    strip->setAttribute(Qt::WA_StyledBackground, true);
    strip->setStyleSheet(QStringLiteral("QWidget#tabStrip { background: white; border-bottom: 1px solid %1; }")
                             .arg(AppColors::divider.name()));
    auto *layout = new QHBoxLayout(strip);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addStretch(1);
    layout->addWidget(tabs);
    layout->addStretch(1);
    return strip;
}

} // namespace lidora
