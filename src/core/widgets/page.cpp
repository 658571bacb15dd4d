#include "core/widgets/page.h"

#include "app/router/app_router.h"
#include "core/accessibility/accessible_guards.h"
#include "core/router/router.h"
#include "core/widgets/busy_button.h"
#include "core/widgets/top_bar.h"

#include <QStackedWidget>
#include <QVBoxLayout>

namespace lidora {

Page::Page(QWidget *parent)
    : QWidget(parent)
    , m_root(new QVBoxLayout(this))
    , m_content(new QVBoxLayout)
{
    // Every screen is a page: the guards are in place before a screen reader can see any of them.
    installAccessibleGuards();
    setObjectName(QStringLiteral("page"));
    setAttribute(Qt::WA_StyledBackground, true);
    m_root->setContentsMargins(0, 0, 0, 0);
    m_root->setSpacing(0);
    m_content->setContentsMargins(0, 0, 0, 0);
    m_content->setSpacing(0);
    m_root->addLayout(m_content, 1);
}

TopBar *Page::setupTopBar(const QString &title)
{
    if (!m_topBar) {
        m_topBar = new TopBar(title, this);
        m_root->insertWidget(0, m_topBar);
        // Back returns to the screen below; a screen opened at the bottom of the stack (from the
        // navigation rail, say) goes home instead, so that no screen is a dead end.
        connect(m_topBar, &TopBar::backRequested, this, [] {
            Router &router = AppRouter::router();
            if (router.canPop())
                router.pop();
            else
                router.go(QStringLiteral("/"));
        });
    }
    m_topBar->setTitle(title);
    return m_topBar;
}

void Page::setPageBackground(const QColor &color)
{
    setStyleSheet(QStringLiteral("QWidget#page { background: %1; }").arg(color.name()));
}

void Page::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (m_topBar && AppRouter::exists()) {
        const Router &router = AppRouter::router();
        m_topBar->setBackVisible(router.canPop() || router.currentLocation() != QLatin1String("/"));
    }
}

bool pageStillShown(const QPointer<QWidget> &page)
{
    if (!page)
        return false;
    if (!AppRouter::exists())
        return true;
    QStackedWidget *view = AppRouter::router().view();
    if (page->parentWidget() != view)
        return true;
    return view->indexOf(page) >= 0;
}

BusyButton *makeHomeButton(QWidget *parent)
{
    auto *home = new BusyButton(QStringLiteral("Ana Menüye Dön"), QStringLiteral("home"), BusyButton::Variant::Outlined, parent);
    home->setObjectName(QStringLiteral("homeButton"));
    QObject::connect(home, &QPushButton::clicked, home, [] { AppRouter::router().go(QStringLiteral("/")); });
    return home;
}

} // namespace lidora
