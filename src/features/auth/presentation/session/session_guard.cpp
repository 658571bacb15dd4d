#include "features/auth/presentation/session/session_guard.h"

#include "core/router/navigator.h"
#include "features/auth/presentation/auth_routes.h"
#include "core/network/api_helper.h"
#include "core/network/http_client.h"
#include "core/widgets/message_bar.h"
#include "features/auth/data/services/session_store.h"
#include "features/auth/presentation/providers/auth_providers.h"

namespace lidora {

namespace {

void sessionRejected(const HttpResponse &response)
{
    if (!SessionStore::instance().hasSession())
        return; // already ended by an earlier answer or a logout
    const QString message = ApiHelper::extractError(response, QStringLiteral("Oturumunuz sona erdi. Lütfen tekrar giriş yapın."));
    authStateProvider().endSession();
    if (!Navigator::exists())
        return;
    // Nothing typed on the screen could be saved any more: the login screen opens without asking.
    Navigator::goDiscardingChanges(auth::routes::login());
    if (QWidget *page = Navigator::currentPage())
        MessageBar::show(page, message, MessageBar::Kind::Error);
}

} // namespace

void SessionGuard::install()
{
    HttpClient::instance().setSessionRejectedHandler(&sessionRejected);
}

void SessionGuard::uninstall()
{
    HttpClient::instance().setSessionRejectedHandler({});
}

} // namespace lidora
