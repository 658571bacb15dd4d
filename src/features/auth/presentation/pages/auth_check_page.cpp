#include "features/auth/presentation/pages/auth_check_page.h"

#include "core/router/home_routes.h"
#include "core/router/navigator.h"
#include "features/auth/presentation/auth_routes.h"
#include "core/theme/app_colors.h"
#include "core/theme/app_theme.h"
#include "core/theme/style_role.h"
#include "core/utils/picture_fit.h"
#include "core/widgets/asset_logo.h"
#include "core/widgets/quenzil_branding.h"
#include "core/widgets/spinner.h"
#include "features/auth/presentation/providers/auth_providers.h"

#include <QCoro/QCoroTimer>
#include <QElapsedTimer>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

namespace lidora {

AuthCheckPage::AuthCheckPage(QWidget *parent)
    : Page(parent)
    , m_topCircle(new SoftCircle(260, AppColors::paleOrange, this))
    , m_bottomCircle(new SoftCircle(300, QColor(0xEF, 0xF4, 0xF8), this))
{
    // Builds the start screen: a centred column of logo, name, tagline, accent bar, spinner and
    // branding over two decorative circles. On its first show the page asks the auth service
    // whether a session exists. The check is padded with a sleep so the screen stays up for at
    // least minimumDisplayMs, then Navigator moves to home or login.
    setPageBackground(Qt::white);
    auto *column = new QVBoxLayout;
    column->setAlignment(Qt::AlignCenter);
    column->setSpacing(0);

    column->addWidget(new AssetLogo(QString::fromLatin1(PictureFit::kStartLogo.asset), PictureFit::kStartLogo.box(),
                                    QStringLiteral("agriculture"), 88, AppColors::orange, this),
                      0, Qt::AlignHCenter);
    column->addSpacing(18);
    auto *title = new QLabel(QStringLiteral("Lidora"), this);
    setStyleRole(title, QStringLiteral("brand-title"));
    column->addWidget(title, 0, Qt::AlignHCenter);
    column->addSpacing(6);
    auto *line = new QLabel(QStringLiteral("ÜRETİM • STOK • CARİ • ROTA"), this);
    line->setFont(AppTheme::taglineFont(line->font()));
    setStyleRole(line, QStringLiteral("tagline"));
    column->addWidget(line, 0, Qt::AlignHCenter);
    column->addSpacing(16);
    auto *bar = new QWidget(this);
    bar->setFixedSize(44, 4);
    setStyleRole(bar, QStringLiteral("accent-bar"));
    column->addWidget(bar, 0, Qt::AlignHCenter);
    column->addSpacing(26);
    column->addWidget(new Spinner(28, AppColors::orange, this), 0, Qt::AlignHCenter);
    column->addSpacing(30);
    column->addWidget(new QuenzilBranding(true, false, false, this), 0, Qt::AlignHCenter);
    contentLayout()->addLayout(column, 1);
}

void AuthCheckPage::resizeEvent(QResizeEvent *event)
{
    Page::resizeEvent(event);
    // The circles sit outside any layout, so they are placed on every resize, hanging 90 and 110
    // pixels past the top-right and bottom-left corners. For a 400-pixel-wide page, the 260 circle
    // lands at x = 400 - 260 + 90 = 230.
    m_topCircle->move(width() - m_topCircle->width() + 90, -90);
    m_bottomCircle->move(-110, height() - m_bottomCircle->height() + 110);
    // Lowering keeps both circles behind the column's widgets.
    m_topCircle->lower();
    m_bottomCircle->lower();
}

void AuthCheckPage::showEvent(QShowEvent *event)
{
    Page::showEvent(event);
    // The flag makes the check run only once, even if the page is shown again.
    if (!m_started) {
        m_started = true;
        checkAuth();
    }
}

QCoro::Task<> AuthCheckPage::checkAuth()
{
    // The page can be destroyed during either wait, so this guarded pointer is checked before
    // navigating.
    QPointer<AuthCheckPage> self(this);
    QElapsedTimer clock;
    clock.start();
    const bool loggedIn = co_await authServiceProvider().isLoggedIn();
    // A check that took 200 ms leaves 650 ms to sleep. One that took 900 ms gives a negative
    // remainder and no sleep.
    const qint64 remaining = minimumDisplayMs - clock.elapsed();
    if (remaining > 0)
        co_await QCoro::sleepFor(std::chrono::milliseconds(remaining));
    if (!self)
        co_return;
    Navigator::go(loggedIn ? home::routes::home() : auth::routes::login());
}

} // namespace lidora
