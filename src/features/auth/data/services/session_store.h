#pragma once

#include <QString>

#include "features/auth/data/models/user_model.h"

#include <optional>

namespace lidora {

// The one login session of the running program: bearer token and user record, in memory only. Every
// AuthService object reads and writes the same store; nothing of it is ever written anywhere.
class SessionStore
{
public:
    static SessionStore &instance();

    const QString &token() const { return m_token; }
    const std::optional<UserModel> &user() const { return m_user; }
    bool hasSession() const { return !m_token.trimmed().isEmpty(); }

    void set(QString token, UserModel user);
    void setUser(UserModel user);
    void clear();

private:
    SessionStore() = default;
    QString m_token;
    std::optional<UserModel> m_user;
};

} // namespace lidora
