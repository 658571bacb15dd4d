#include "tokens.h"

#include "database.h"
#include "text_util.h"

#include <sodium.h>

#include <array>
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

std::optional<std::string> bearerToken(const httplib::Request &request)
{
    const std::string header = trim(request.get_header_value("Authorization"));
    constexpr std::string_view scheme = "bearer ";
    if (header.size() <= scheme.size() || toLowerAscii(header.substr(0, scheme.size())) != scheme)
        return std::nullopt;
    std::string token = trim(std::string_view(header).substr(scheme.size()));
    if (token.empty() || token.size() > 512)
        return std::nullopt;
    return token;
}

std::optional<Session> findSession(Database &db, std::string_view token)
{
    auto query = db.prepare(
        "SELECT t.id, u.id, u.name, u.email, u.password_hash, u.created_at, u.updated_at "
        "FROM access_tokens t JOIN users u ON u.id = t.user_id WHERE t.token_hash = ?1");
    query.bindAll(tokenDigest(token));
    if (!query.step())
        return std::nullopt;
    Session session;
    session.tokenId = query.int64(0);
    session.user = UserRecord{query.int64(1), query.text(2), query.text(3),
                              query.text(4), query.text(5), query.text(6)};
    db.prepare("UPDATE access_tokens SET last_used_at = ?1 WHERE id = ?2")
        .bindAll(nowIso(), session.tokenId)
        .run();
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
