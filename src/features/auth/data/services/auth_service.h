#pragma once

#include "core/network/http_response.h"

#include <QCoro/QCoroTask>
#include <QString>

#include "features/auth/data/models/user_model.h"

#include <optional>

namespace lidora {

// Login, logout, profile and password change against the server, and the headers that authorise every
// other service's requests. All instances share the one SessionStore.
class AuthService
{
public:
    // Stores the session and returns what the answer carried (token and user record).
    QCoro::Task<LoginAnswer> login(QString email, QString password);
    // Always clears the session; true when the server confirmed the logout (or there was no session).
    QCoro::Task<bool> logout();
    // Replaces the session's user record with the server's and returns a copy.
    QCoro::Task<UserModel> fetchProfile();
    QCoro::Task<> changePassword(QString currentPassword, QString newPassword, QString confirmation);

    // A fresh header map: JSON headers plus "Authorization: Bearer <token>" while a session exists.
    QCoro::Task<HeaderMap> authHeaders() const;
    HeaderMap authHeadersNow() const;

    bool hasActiveSession() const;
    QCoro::Task<bool> isLoggedIn() const;
    // A copy of the session's user record, nothing when none is held.
    std::optional<UserModel> currentUser() const;

    static HeaderMap jsonHeaders();

private:
    void requireSession() const;
};

} // namespace lidora
