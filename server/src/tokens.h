#pragma once

#include "users.h"

#include <httplib.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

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

// The token of an "Authorization: Bearer ..." header, when the header has that form.
std::optional<std::string> bearerToken(const httplib::Request &request);

// The session of a token that is still valid.
std::optional<Session> findSession(Database &db, std::string_view token);

void revokeToken(Database &db, std::int64_t tokenId);
void revokeOtherTokens(Database &db, std::int64_t userId, std::int64_t keptTokenId);

} // namespace lidora::server
