#include "features/auth/data/services/session_store.h"

namespace lidora {

SessionStore &SessionStore::instance()
{
    static SessionStore store;
    return store;
}

void SessionStore::set(QString token, boost::json::object user)
{
    m_token = token.trimmed();
    m_user = std::move(user);
}

void SessionStore::setUser(boost::json::object user)
{
    m_user = std::move(user);
}

void SessionStore::clear()
{
    m_token.clear();
    m_user.reset();
}

} // namespace lidora
