/*
 * Holds the program's single session in a function-local static created on first use. set stores a
 * trimmed token with its user, setUser keeps the token, and clear empties both.
 */
#include "features/auth/data/services/session_store.h"

namespace lidora {

SessionStore &SessionStore::instance()
{
    static SessionStore store;
    return store;
}

void SessionStore::set(QString token, UserModel user)
{
    m_token = token.trimmed();
    m_user = std::move(user);
}

void SessionStore::setUser(UserModel user)
{
    m_user = std::move(user);
}

void SessionStore::clear()
{
    m_token.clear();
    m_user.reset();
}

} // namespace lidora
