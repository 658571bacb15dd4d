/*
 * Builds a page for a location with no screen: a centred column of icon, heading, explanation and
 * back button. The notFound flag chooses between the not-found icon and texts and the
 * not-yet-ready ones, whose heading repeats the title.
 */
#include "core/widgets/placeholder_page.h"

#include "core/router/home_routes.h"
#include "core/router/navigator.h"
#include "core/theme/app_colors.h"
#include "core/widgets/busy_button.h"
#include "core/widgets/icons.h"

#include <QLabel>
#include <QVBoxLayout>

namespace lidora {

PlaceholderPage::PlaceholderPage(const QString &title, const QString &location, bool notFound, QWidget *parent)
    : Page(parent)
{
    setupTopBar(title);
    auto *box = new QWidget(this);
    auto *layout = new QVBoxLayout(box);
    layout->setAlignment(Qt::AlignCenter);
    layout->setSpacing(12);
    auto *icon = new QLabel(box);
    icon->setPixmap(Icons::pixmap(notFound ? QStringLiteral("explore_off") : QStringLiteral("construction"), AppColors::orange, 56));
    icon->setAlignment(Qt::AlignCenter);
    auto *heading = new QLabel(notFound ? QStringLiteral("Sayfa bulunamadı") : title, box);
    heading->setAlignment(Qt::AlignCenter);
    heading->setStyleSheet(QStringLiteral("font-size: 20px; font-weight: 800; color: %1;").arg(AppColors::navy.name()));
    auto *text = new QLabel(notFound ? QStringLiteral("\"%1\" adresinde bir ekran yok.").arg(location)
                                     : QStringLiteral("Bu ekran henüz hazır değil (%1).").arg(location),
                            box);
    text->setObjectName(QStringLiteral("placeholderText"));
    text->setAlignment(Qt::AlignCenter);
    text->setStyleSheet(QStringLiteral("color: %1;").arg(AppColors::label.name()));
    auto *back = new BusyButton(QStringLiteral("Ana Sayfaya Dön"), QStringLiteral("home"), BusyButton::Variant::Outlined, box);
    // Pops the current page when possible, otherwise goes to the home route.
    connect(back, &QPushButton::clicked, this, [] {
        Navigator::popOr(home::routes::home());
    });
    // Only the label and icon change here; the click does the same either way.
    if (Navigator::exists() && Navigator::canPop())
        back->setLabel(QStringLiteral("Geri Dön"), QStringLiteral("arrow_back"));
    layout->addWidget(icon);
    layout->addWidget(heading);
    layout->addWidget(text);
    layout->addWidget(back, 0, Qt::AlignCenter);
    // Stretch 1 lets the box take the free height so the column stays centred.
    contentLayout()->addWidget(box, 1);
}

} // namespace lidora
