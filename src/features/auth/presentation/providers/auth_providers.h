#pragma once

#include "core/state/async_provider.h"
#include "core/state/state_node.h"
#include "features/auth/data/services/auth_service.h"

#include "features/auth/data/models/user_model.h"

#include <optional>

namespace lidora {

// The login state as an observable value: data(true) while logged in.
class AuthNotifier : public AsyncProvider<bool>
{
public:
    AuthNotifier();

    // Loading, then data(true); a failure becomes the error state and is raised again.
    QCoro::Task<> login(QString email, QString password);
    // Loading, then data(false); returns what AuthService::logout returned.
    QCoro::Task<bool> logout();
    // Without a session: data(false) without a request. Otherwise fetches the profile.
    QCoro::Task<> refreshProfile();
    // The server no longer accepts the session: forget it here too (nothing is sent).
    void endSession();

protected:
    QCoro::Task<bool> build() override;
};

// The session's user record, recomputed whenever the login state changes.
class CurrentUserProvider : public StateNode
{
public:
    CurrentUserProvider();
    const std::optional<UserModel> &value() const { return m_user; }

private:
    void recompute();
    std::optional<UserModel> m_user;
};

AuthService &authServiceProvider();
AuthNotifier &authStateProvider();
CurrentUserProvider &currentUserProvider();

} // namespace lidora
