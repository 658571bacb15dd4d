#include "app/lidora_app.h"

#include "app/router/app_router.h"
#include "core/accessibility/accessible_guards.h"
#include "core/network/network_transport.h"
#include "core/router/navigator.h"
#include "core/router/router.h"
#include "core/state/provider_scope.h"
#include "core/theme/app_theme.h"
#include "core/utils/assets.h"
#include "core/utils/picture_fit.h"
#include "core/widgets/icons.h"
#include "core/widgets/plain_text_labels.h"
#include "features/auth/presentation/session/session_guard.h"

#include <QApplication>
#include <QLayout>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace lidora {

namespace {

// From the start of the logic to the loading of the network module.
constexpr std::chrono::milliseconds kNetworkPreloadDelay{250};

} // namespace

LidoraApp::LidoraApp(QWidget *parent, const QString &initialLocation)
    : QWidget(parent)
    , m_scope(std::make_unique<ProviderScope>())
{
    setObjectName(QStringLiteral("lidoraApp"));
    if (auto *app = qobject_cast<QApplication *>(QCoreApplication::instance())) {
        AppTheme::light().apply(*app);
    }
    SessionGuard::install();
    PlainTextLabels::install();
    installAccessibleGuards();
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    Router &router = AppRouter::router();
    Navigator::setRouter(&router);
    layout->addWidget(router.view());
    router.go(AppRouter::initialLocation(initialLocation));
}

LidoraApp::~LidoraApp()
{
    SessionGuard::uninstall();
    // Pages and the router go before the containers they observe.
    QStackedWidget *view = AppRouter::exists() ? AppRouter::router().view() : nullptr;
    AppRouter::reset();
    delete view;
    m_scope.reset();
}

void LidoraApp::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // The window that holds the program: its close button must not drop what a form holds.
    QWidget *top = window();
    if (top != this && top != m_watchedWindow) {
        if (m_watchedWindow)
            m_watchedWindow->removeEventFilter(this);
        m_watchedWindow = top;
        top->installEventFilter(this);
    }
}

bool LidoraApp::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_watchedWindow && event->type() == QEvent::Close && !m_closeAgreed && AppRouter::exists()
        && AppRouter::router().hasUnsavedChanges()) {
        event->ignore();
        closeAfterAsking();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

QCoro::Task<> LidoraApp::closeAfterAsking()
{
    QPointer<LidoraApp> self(this);
    const bool agreed = co_await AppRouter::router().confirmLeaving();
    if (!self || !agreed || !m_watchedWindow)
        co_return;
    m_closeAgreed = true;
    m_watchedWindow->close();
}

LidoraApp *LidoraApp::start(QWidget *view)
{
    // What the first screens need and the window's thread need not do: the icon font and the fitted
    // logos are read on the thread pool while the theme and the first page are built.
    Icons::preloadFont();
    for (const PictureFit::BoxedPicture &logo : PictureFit::kFittedAhead)
        Assets::prefetchFitted(QString::fromLatin1(logo.asset), logo.box());
    auto *root = new LidoraApp(view);
    if (!view->layout()) {
        auto *layout = new QVBoxLayout(view);
        layout->setContentsMargins(0, 0, 0, 0);
    }
    view->layout()->addWidget(root);
    root->show();
    // The network module is mapped on the thread pool once the first frame is on screen (the host
    // draws it within a few turns of the event loop), well before a sign-in can send a request.
    QTimer::singleShot(kNetworkPreloadDelay, root, [] { preloadNetworkModule(); });
    return root;
}

} // namespace lidora
