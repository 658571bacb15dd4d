#include "login_throttle.h"

#include "text_util.h"

#include <algorithm>

namespace lidora::server {

namespace {

std::string emailKey(const std::string &email)
{
    return "e:" + toLowerAscii(trim(email));
}

std::string addressKey(const std::string &address)
{
    return "a:" + address;
}

} // namespace

LoginThrottle::LoginThrottle(int maxFailures, std::chrono::seconds window, std::chrono::seconds lock)
    : m_maxFailures(maxFailures), m_window(window), m_lock(lock)
{
}

std::int64_t LoginThrottle::waitSeconds(const std::string &email, const std::string &address)
{
    std::lock_guard<std::mutex> guard(m_mutex);
    const auto now = Clock::now();
    return std::max(waitFor(emailKey(email), now), waitFor(addressKey(address), now));
}

void LoginThrottle::recordFailure(const std::string &email, const std::string &address)
{
    std::lock_guard<std::mutex> guard(m_mutex);
    const auto now = Clock::now();
    fail(emailKey(email), now);
    fail(addressKey(address), now);
    if (m_records.size() > 100000)
        sweep(now);
}

void LoginThrottle::recordSuccess(const std::string &email)
{
    std::lock_guard<std::mutex> guard(m_mutex);
    m_records.erase(emailKey(email));
}

std::int64_t LoginThrottle::waitFor(const std::string &key, Clock::time_point now)
{
    const auto it = m_records.find(key);
    if (it == m_records.end() || it->second.lockedUntil <= now)
        return 0;
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(it->second.lockedUntil - now);
    return (left.count() + 999) / 1000;
}

void LoginThrottle::fail(const std::string &key, Clock::time_point now)
{
    Record &record = m_records[key];
    prune(record, now);
    record.failures.push_back(now);
    if (static_cast<int>(record.failures.size()) >= m_maxFailures) {
        // 1, 2, 4, ... times the lock; at most a day.
        const int doubling = std::min(record.locks, 20);
        const auto lock = std::min<std::chrono::seconds>(m_lock * (1LL << doubling), std::chrono::hours(24));
        record.lockedUntil = now + lock;
        ++record.locks;
    }
}

void LoginThrottle::prune(Record &record, Clock::time_point now) const
{
    while (!record.failures.empty() && now - record.failures.front() >= m_window)
        record.failures.pop_front();
    if (record.failures.empty() && record.lockedUntil <= now)
        record.locks = 0;
}

void LoginThrottle::sweep(Clock::time_point now)
{
    for (auto it = m_records.begin(); it != m_records.end();) {
        prune(it->second, now);
        if (it->second.failures.empty() && it->second.lockedUntil <= now)
            it = m_records.erase(it);
        else
            ++it;
    }
}

} // namespace lidora::server
