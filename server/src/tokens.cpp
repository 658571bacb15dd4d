#include "tokens.h"

#include "database.h"
#include "text_util.h"

#include <sodium.h>

#include <algorithm>
#include <array>
#include <ctime>
#include <vector>

namespace lidora::server {

namespace {

constexpr std::size_t tokenBytes = 32;

std::vector<unsigned char> tokenDigest(std::string_view token)
{
    std::vector<unsigned char> digest(crypto_generichash_BYTES);
    crypto_generichash(digest.data(), digest.size(),
                       reinterpret_cast<const unsigned char *>(token.data()), token.size(), nullptr, 0);
    return digest;
}

} // namespace

std::string issueToken(Database &db, std::int64_t userId)
{
    std::array<unsigned char, tokenBytes> random{};
    randombytes_buf(random.data(), random.size());
    std::array<char, tokenBytes * 2 + 1> hex{};
    sodium_bin2hex(hex.data(), hex.size(), random.data(), random.size());
    std::string token(hex.data());
    sodium_memzero(random.data(), random.size());

    const std::string now = nowIso();
    db.prepare("INSERT INTO access_tokens (user_id, token_hash, created_at, last_used_at) "
               "VALUES (?1, ?2, ?3, ?3)")
        .bindAll(userId, tokenDigest(token), now)
        .run();
    return token;
}

std::optional<std::string> bearerToken(const std::vector<std::string> &authorization)
{
    // The header is taken exactly as sent: one Authorization header, "Bearer", one space and the
    // token in its own alphabet and length. Anything else (other spacing, trailing bytes,
    // encoded forms) is no token at all.
    if (authorization.size() != 1)
        return std::nullopt;
    const std::string &header = authorization.front();
    constexpr std::string_view scheme = "Bearer ";
    if (header.size() != scheme.size() + tokenBytes * 2 || header.compare(0, scheme.size(), scheme) != 0)
        return std::nullopt;
    std::string token = header.substr(scheme.size());
    for (const char c : token) {
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f')))
            return std::nullopt;
    }
    return token;
}

std::optional<std::string> bearerToken(const httplib::Request &request)
{
    std::vector<std::string> values;
    const auto range = request.headers.equal_range("Authorization");
    for (auto it = range.first; it != range.second; ++it)
        values.push_back(it->second);
    return bearerToken(values);
}

std::optional<Session> findSession(Database &db, std::string_view token, const TokenLifetime &lifetime)
{
    const std::time_t now = std::time(nullptr);
    // A disabled account has no sessions (disabling removes them); the check on is_active also
    // covers a token that was read before the removal.
    auto query = db.prepare(
        "SELECT t.id, t.created_at, t.last_used_at, u.id, u.name, u.email, u.password_hash, "
        "u.created_at, u.updated_at, u.is_active, COALESCE(u.last_login_at, '') "
        "FROM access_tokens t JOIN users u ON u.id = t.user_id WHERE t.token_hash = ?1 AND u.is_active = 1");
    query.bindAll(tokenDigest(token));
    if (!query.step())
        return std::nullopt;
    Session session;
    session.tokenId = query.int64(0);
    const std::int64_t createdAt = secondsOfIso(query.text(1));
    const std::int64_t lastUsedAt = secondsOfIso(query.text(2));
    // Times are kept to the second: a use late in one second and the next early in another can be
    // little more than a second apart while their stamps differ by two. A token is refused once its
    // stamps are further apart than the limit, so never before the limit has really passed.
    if (now - lastUsedAt > lifetime.idleSeconds || now - createdAt > lifetime.maxAgeSeconds) {
        revokeToken(db, session.tokenId);
        return std::nullopt;
    }
    session.user = readUser(query, 3);
    // The last use is written at most once a minute (sooner with short idle limits), so that
    // reading requests do not each cost a write.
    const std::int64_t refreshAfter = std::min<std::int64_t>(60, lifetime.idleSeconds / 10);
    if (now - lastUsedAt >= refreshAfter) {
        db.prepare("UPDATE access_tokens SET last_used_at = ?1 WHERE id = ?2")
            .bindAll(isoTime(now), session.tokenId)
            .run();
    }
    return session;
}

void revokeToken(Database &db, std::int64_t tokenId)
{
    db.prepare("DELETE FROM access_tokens WHERE id = ?1").bindAll(tokenId).run();
}

void revokeOtherTokens(Database &db, std::int64_t userId, std::int64_t keptTokenId)
{
    db.prepare("DELETE FROM access_tokens WHERE user_id = ?1 AND id <> ?2")
        .bindAll(userId, keptTokenId)
        .run();
}

} // namespace lidora::server
