/*
 * Defines the providers that carry the login state: an AuthService instance, an AuthNotifier
 * holding a bool async state, and a CurrentUserProvider holding the user record. Each one is
 * created lazily per ProviderScope, under the address of a function-local static as its key.
 * AuthNotifier changes its state around AuthService calls. CurrentUserProvider listens to that
 * notifier's changed signal and copies AuthService's current user again, so pages that watch it
 * follow logins, logouts and profile refreshes.
 */
#include "features/auth/presentation/providers/auth_providers.h"

#include "core/state/provider_scope.h"
#include "features/auth/data/services/session_store.h"

namespace lidora {

AuthNotifier::AuthNotifier() = default;

QCoro::Task<bool> AuthNotifier::build()
{
    // The initial state is whatever the service reports at build time, so a session stored from an
    // earlier run starts as logged in.
    co_return co_await authServiceProvider().isLoggedIn();
}

QCoro::Task<> AuthNotifier::login(QString email, QString password)
{
    // The notifier can be destroyed while the request is awaited; the guard skips setState then.
    // The exception is still rethrown so the caller can show it.
    QPointer<StateNode> guard(this);
    setState(AsyncValue<bool>::loading());
    try {
        co_await authServiceProvider().login(email, password);
    } catch (...) {
        if (guard)
            setState(AsyncValue<bool>::error(std::current_exception()));
        throw;
    }
    if (guard)
        setState(AsyncValue<bool>::data(true));
}

QCoro::Task<bool> AuthNotifier::logout()
{
    QPointer<StateNode> guard(this);
    setState(AsyncValue<bool>::loading());
    const bool result = co_await authServiceProvider().logout();
    if (guard)
        setState(AsyncValue<bool>::data(false));
    co_return result;
}

QCoro::Task<> AuthNotifier::refreshProfile()
{
    AuthService &service = authServiceProvider();
    if (!service.hasActiveSession()) {
        // No request is sent, but the state still changes, so CurrentUserProvider recomputes and
        // watchers see the record disappear.
        setState(AsyncValue<bool>::data(false));
        co_return;
    }
    QPointer<StateNode> guard(this);
    try {
        co_await service.fetchProfile();
    } catch (...) {
        if (guard)
            setState(AsyncValue<bool>::error(std::current_exception()));
        throw;
    }
    if (guard)
        setState(AsyncValue<bool>::data(true));
}

void AuthNotifier::endSession()
{
    // The stored session is cleared before the state change, so anything reacting to the change
    // already sees no session.
    SessionStore::instance().clear();
    setState(AsyncValue<bool>::data(false));
}

CurrentUserProvider::CurrentUserProvider()
{
    connect(&authStateProvider(), &StateNode::changed, this, &CurrentUserProvider::recompute);
    // Computed once here so that value() is meaningful before the first change arrives.
    recompute();
}

void CurrentUserProvider::recompute()
{
    m_user = authServiceProvider().currentUser();
    Q_EMIT changed();
}

AuthService &authServiceProvider()
{
    // Only the address of this static matters; it gives each provider a distinct key within the
    // scope.
    static const char key = 0;
    return ProviderScope::current().obtain<AuthService>(&key, [] { return std::make_unique<AuthService>(); });
}

AuthNotifier &authStateProvider()
{
    static const char key = 0;
    return ProviderScope::current().obtain<AuthNotifier>(&key, [] { return std::make_unique<AuthNotifier>(); });
}

CurrentUserProvider &currentUserProvider()
{
    static const char key = 0;
    return ProviderScope::current().obtain<CurrentUserProvider>(&key, [] { return std::make_unique<CurrentUserProvider>(); });
}

} // namespace lidora
