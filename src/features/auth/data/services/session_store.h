#pragma once

#include <QString>

#include <boost/json/object.hpp>

#include <optional>

namespace lidora {

// The one login session of the running program: bearer token and user record, in memory only. Every
// AuthService object reads and writes the same store; nothing of it is ever written anywhere.
class SessionStore
{
public:
    static SessionStore &instance();

    const QString &token() const { return m_token; }
    const std::optional<boost::json::object> &user() const { return m_user; }
    bool hasSession() const { return !m_token.trimmed().isEmpty(); }

    void set(QString token, boost::json::object user);
    void setUser(boost::json::object user);
    void clear();

private:
    SessionStore() = default;
    QString m_token;
    std::optional<boost::json::object> m_user;
};

} // namespace lidora
