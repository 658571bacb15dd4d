#pragma once

#include <chrono>
#include <cstdint>
#include <deque>
#include <map>
#include <mutex>
#include <string>

namespace lidora::server {

// Counts failed logins per e-mail address and per client address. Once one of them reaches
// maxFailures within the window, further attempts for it are refused for a lock time that
// doubles with every failure after a lock (until the failures leave the window).
class LoginThrottle
{
public:
    using Clock = std::chrono::steady_clock;

    LoginThrottle(int maxFailures, std::chrono::seconds window, std::chrono::seconds lock);

    // Whole seconds the caller must still wait (0: the attempt may go ahead).
    std::int64_t waitSeconds(const std::string &email, const std::string &address);
    void recordFailure(const std::string &email, const std::string &address);
    // A right password clears the e-mail's failures (not the client address's).
    void recordSuccess(const std::string &email);

private:
    struct Record
    {
        std::deque<Clock::time_point> failures;
        Clock::time_point lockedUntil{};
        int locks = 0;
    };

    std::int64_t waitFor(const std::string &key, Clock::time_point now);
    void fail(const std::string &key, Clock::time_point now);
    void prune(Record &record, Clock::time_point now) const;
    void sweep(Clock::time_point now);

    int m_maxFailures;
    std::chrono::seconds m_window;
    std::chrono::seconds m_lock;
    std::mutex m_mutex;
    std::map<std::string, Record> m_records;
};

} // namespace lidora::server
