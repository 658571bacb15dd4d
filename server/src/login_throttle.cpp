/*
 * Throttles failed logins with one database row per key. A key is "e:" plus the trimmed,
 * lowercased e-mail, or "a:" plus the client address. Each row holds the recent failure times as
 * space-separated milliseconds, the time its lock ends, the count of locks that followed one
 * another, and the last failure time. waitSeconds reports the later lock of the two keys.
 * recordFailure updates both keys in one transaction and prunes rows that no longer matter.
 * recordSuccess removes only the e-mail row.
 */
#include "login_throttle.h"

#include "database.h"
#include "text_util.h"

#include <algorithm>
#include <deque>
#include <sstream>

namespace lidora::server {

namespace {

std::string emailKey(const std::string &email)
{
    // Case and surrounding spaces do not make a new key, so " User@Host " and "user@host" share
    // their failures.
    return "e:" + toLowerAscii(trim(email));
}

std::string addressKey(const std::string &address)
{
    return "a:" + address;
}

std::int64_t nowMilliseconds()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// Parses the stored text back into times, stopping at the first token that is not a number. An
// empty text gives no failures.
std::deque<std::int64_t> failureTimes(const std::string &text)
{
    std::deque<std::int64_t> times;
    std::istringstream in(text);
    std::int64_t time = 0;
    while (in >> time)
        times.push_back(time);
    return times;
}

std::string failureText(const std::deque<std::int64_t> &times)
{
    std::string text;
    for (const std::int64_t time : times) {
        if (!text.empty())
            text += ' ';
        text += std::to_string(time);
    }
    return text;
}

} // namespace

LoginThrottle::LoginThrottle(Database &db, int maxFailures, std::chrono::seconds window, std::chrono::seconds lock)
    : m_db(db), m_maxFailures(maxFailures), m_windowMs(window.count() * 1000), m_lockMs(lock.count() * 1000)
{
}

std::int64_t LoginThrottle::waitSeconds(const std::string &email, const std::string &address)
{
    auto lock = m_db.lock();
    const std::int64_t now = nowMilliseconds();
    // The longer of the two waits counts, so a lock on either the e-mail or the address refuses
    // the attempt.
    return std::max(waitFor(emailKey(email), now), waitFor(addressKey(address), now));
}

void LoginThrottle::recordFailure(const std::string &email, const std::string &address)
{
    auto lock = m_db.lock();
    const std::int64_t now = nowMilliseconds();
    Transaction transaction(m_db);
    fail(emailKey(email), now);
    fail(addressKey(address), now);
    // Records whose failures left the window and whose lock ended say nothing any more.
    m_db.prepare("DELETE FROM login_throttle WHERE last_failure <= ?1 AND locked_until <= ?2")
        .bindAll(now - m_windowMs, now)
        .run();
    transaction.commit();
}

void LoginThrottle::recordSuccess(const std::string &email)
{
    auto lock = m_db.lock();
    m_db.prepare("DELETE FROM login_throttle WHERE key = ?1").bindAll(emailKey(email)).run();
}

std::int64_t LoginThrottle::waitFor(const std::string &key, std::int64_t nowMs)
{
    auto query = m_db.prepare("SELECT locked_until FROM login_throttle WHERE key = ?1");
    query.bindAll(key);
    if (!query.step())
        return 0;
    const std::int64_t lockedUntil = query.int64(0);
    if (lockedUntil <= nowMs)
        return 0;
    // Rounds up to whole seconds: 1 ms left gives 1, 1000 ms gives 1, and 1001 ms gives 2.
    return (lockedUntil - nowMs + 999) / 1000;
}

void LoginThrottle::fail(const std::string &key, std::int64_t nowMs)
{
    std::deque<std::int64_t> failures;
    std::int64_t lockedUntil = 0;
    int locks = 0;
    {
        auto query = m_db.prepare("SELECT failures, locked_until, locks FROM login_throttle WHERE key = ?1");
        query.bindAll(key);
        if (query.step()) {
            failures = failureTimes(query.text(0));
            lockedUntil = query.int64(1);
            locks = static_cast<int>(query.int64(2));
        }
    }
    // Drops failures that have left the window. A failure exactly one window old is already out.
    while (!failures.empty() && nowMs - failures.front() >= m_windowMs)
        failures.pop_front();
    // The doubling starts over only when no failure is left in the window and no lock is still
    // running.
    if (failures.empty() && lockedUntil <= nowMs)
        locks = 0;
    failures.push_back(nowMs);
    // Never more than the failures that can lock: the record stays small under a flood.
    while (static_cast<int>(failures.size()) > m_maxFailures)
        failures.pop_front();
    // Example with maxFailures 5 and a 60 s lock: the fifth failure locks for 60 s. A sixth
    // failure within the window then locks for 120 s, and a seventh for 240 s. The shift stops at
    // 2^20, and the lock never exceeds a day.
    if (static_cast<int>(failures.size()) >= m_maxFailures) {
        // 1, 2, 4, ... times the lock; at most a day.
        const int doubling = std::min(locks, 20);
        const std::int64_t lock = std::min<std::int64_t>(m_lockMs * (1LL << doubling), 24LL * 3600 * 1000);
        lockedUntil = nowMs + lock;
        ++locks;
    }
    // last_failure is what the cleanup in recordFailure compares against the window.
    m_db.prepare("INSERT INTO login_throttle (key, failures, locked_until, locks, last_failure) "
                 "VALUES (?1, ?2, ?3, ?4, ?5) ON CONFLICT (key) DO UPDATE SET failures = excluded.failures, "
                 "locked_until = excluded.locked_until, locks = excluded.locks, last_failure = excluded.last_failure")
        .bindAll(key, failureText(failures), lockedUntil, static_cast<std::int64_t>(locks), nowMs)
        .run();
}

} // namespace lidora::server
