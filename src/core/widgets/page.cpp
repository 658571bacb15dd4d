#include "core/widgets/page.h"

#include "core/router/home_routes.h"
#include "core/router/navigator.h"
#include "core/accessibility/accessible_guards.h"
#include "core/widgets/busy_button.h"
#include "core/widgets/top_bar.h"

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
        connect(m_topBar, &TopBar::backRequested, this, [] { Navigator::popOr(home::routes::home()); });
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
    if (m_topBar && Navigator::exists())
        m_topBar->setBackVisible(Navigator::canPop() || Navigator::currentLocation() != home::routes::home());
}

bool pageStillShown(const QPointer<QWidget> &page)
{
    return Navigator::pageStillShown(page);
}

BusyButton *makeHomeButton(QWidget *parent)
{
    auto *home = new BusyButton(QStringLiteral("Ana Menüye Dön"), QStringLiteral("home"), BusyButton::Variant::Outlined, parent);
    home->setObjectName(QStringLiteral("homeButton"));
    QObject::connect(home, &QPushButton::clicked, home, [] { Navigator::go(home::routes::home()); });
    return home;
}

} // namespace lidora
