/*
 * Looks up and saves, per user, the answers of writes that were sent again under the same
 * Idempotency-Key, using the idempotency_keys table. Keys expire after 24 hours. Lookups ignore
 * older rows, and each save first deletes them, so the table holds about one day of keys. Neither
 * function takes the database lock itself.
 */
#include "idempotency.h"

#include "database.h"
#include "text_util.h"

#include <ctime>

namespace lidora::server {

namespace {

constexpr std::time_t keptSeconds = 24 * 3600;

} // namespace

bool isIdempotencyKey(const std::string &key)
{
    // Accepted bytes run from 0x21 '!' to 0x7e '~'. Space, control bytes and every byte of a
    // multibyte UTF-8 character are refused, whether char is signed (those bytes are negative) or
    // unsigned (they are above 0x7e).
    if (key.empty() || key.size() > 255)
        return false;
    for (const char c : key) {
        if (c < 0x21 || c > 0x7e)
            return false;
    }
    return true;
}

std::optional<StoredAnswer> findStoredAnswer(Database &db, std::int64_t userId, const std::string &key)
{
    auto query = db.prepare("SELECT method, path, status, content_type, body FROM idempotency_keys "
                            "WHERE user_id = ?1 AND key = ?2 AND created_at > ?3");
    // A row whose created_at is not later than one day ago counts as gone, even before storeAnswer
    // deletes it. The comparison is made on the isoTime text.
    query.bindAll(userId, key, isoTime(std::time(nullptr) - keptSeconds));
    if (!query.step())
        return std::nullopt;
    return StoredAnswer{query.text(0), query.text(1), static_cast<int>(query.int64(2)), query.text(3),
                        query.text(4)};
}

void storeAnswer(Database &db, std::int64_t userId, const std::string &key, const StoredAnswer &answer)
{
    const std::time_t now = std::time(nullptr);
    db.prepare("DELETE FROM idempotency_keys WHERE created_at <= ?1").bindAll(isoTime(now - keptSeconds)).run();
    // If the same user repeats a key, the row is overwritten and created_at is refreshed. The
    // newest answer therefore wins and keeps the key for another day.
    db.prepare("INSERT INTO idempotency_keys (user_id, key, method, path, status, content_type, body, "
               "created_at) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8) ON CONFLICT (user_id, key) DO UPDATE SET "
               "method = excluded.method, path = excluded.path, status = excluded.status, "
               "content_type = excluded.content_type, body = excluded.body, created_at = excluded.created_at")
        .bindAll(userId, key, answer.method, answer.path, static_cast<std::int64_t>(answer.status),
                 answer.contentType, answer.body, isoTime(now))
        .run();
}

} // namespace lidora::server
