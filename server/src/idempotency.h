#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace lidora::server {

class Database;

// The stored answer of a write that carried an Idempotency-Key header. A repeat of the key by
// the same user within a day gets this answer again instead of running the write twice.
struct StoredAnswer
{
    std::string method;
    std::string path;
    int status = 200;
    std::string contentType;
    std::string body;
};

// True when the header value can be a key: 1 to 255 visible ASCII characters.
bool isIdempotencyKey(const std::string &key);

// The answer stored for the user's key within the last 24 hours. Caller holds the lock.
std::optional<StoredAnswer> findStoredAnswer(Database &db, std::int64_t userId, const std::string &key);

// Stores the answer of a key's first request and drops keys older than 24 hours.
void storeAnswer(Database &db, std::int64_t userId, const std::string &key, const StoredAnswer &answer);

} // namespace lidora::server
