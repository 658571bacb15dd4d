#pragma once

#include <chrono>
#include <cstdint>
#include <string>

namespace lidora::server {

class Database;

// Counts failed logins per e-mail address and per client address. Once one of them reaches
// maxFailures within the window, further attempts for it are refused for a lock time that
// doubles with every failure after a lock (until the failures leave the window).
//
// The counts live in the database (table login_throttle), so that every server process on one
// database refuses the same attempts. The methods take the database lock themselves.
class LoginThrottle
{
public:
    LoginThrottle(Database &db, int maxFailures, std::chrono::seconds window, std::chrono::seconds lock);

    // Whole seconds the caller must still wait (0: the attempt may go ahead).
    std::int64_t waitSeconds(const std::string &email, const std::string &address);
    void recordFailure(const std::string &email, const std::string &address);
    // A right password clears the e-mail's failures (not the client address's).
    void recordSuccess(const std::string &email);

private:
    std::int64_t waitFor(const std::string &key, std::int64_t nowMs);
    void fail(const std::string &key, std::int64_t nowMs);

    Database &m_db;
    int m_maxFailures;
    std::int64_t m_windowMs;
    std::int64_t m_lockMs;
};

} // namespace lidora::server
