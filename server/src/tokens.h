#pragma once

#include "users.h"

#include <httplib.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lidora::server {

class Database;

// The caller of a protected request: the user and the token it came with.
struct Session
{
    UserRecord user;
    std::int64_t tokenId = 0;
};

// Bearer tokens: 32 random bytes in hex, handed out once; only their BLAKE2b digest is stored.
std::string issueToken(Database &db, std::int64_t userId);

// How long a token stays valid: unused for idleSeconds, or older than maxAgeSeconds, it is
// refused (and removed).
struct TokenLifetime
{
    std::int64_t idleSeconds = 12 * 3600;
    std::int64_t maxAgeSeconds = 30 * 24 * 3600;
};

// The token of an "Authorization: Bearer <token>" header, when the header has exactly that form.
std::optional<std::string> bearerToken(const httplib::Request &request);
// The same from the Authorization header values as sent.
std::optional<std::string> bearerToken(const std::vector<std::string> &authorization);

// The session of a token that is still valid.
std::optional<Session> findSession(Database &db, std::string_view token, const TokenLifetime &lifetime);

void revokeToken(Database &db, std::int64_t tokenId);
void revokeOtherTokens(Database &db, std::int64_t userId, std::int64_t keptTokenId);

} // namespace lidora::server
