#pragma once

#include <boost/json/object.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace lidora::server {

class Database;
class Statement;

struct UserRecord
{
    std::int64_t id = 0;
    std::string name;
    std::string email;
    std::string passwordHash;
    std::string createdAt;
    std::string updatedAt;
    bool isActive = true;
    std::string lastLoginAt; // empty before the first login
};

// An account as the administration commands list it.
struct UserSummary
{
    UserRecord user;
    std::int64_t openSessions = 0;
};

// A user from a row whose columns from `first` on are: id, name, email, password_hash,
// created_at, updated_at, is_active, last_login_at (empty text when there is none).
UserRecord readUser(const Statement &row, int first);

std::optional<UserRecord> findUserByEmail(Database &db, const std::string &email);
std::optional<UserRecord> findUserById(Database &db, std::int64_t id);
std::int64_t insertUser(Database &db, const std::string &name, const std::string &email,
                        const std::string &passwordHash);
void updatePasswordHash(Database &db, std::int64_t userId, const std::string &passwordHash);
void recordLogin(Database &db, std::int64_t userId);
// Sets whether the account may log in; disabling also ends every session of the user.
void setUserActive(Database &db, std::int64_t userId, bool active);
void revokeAllTokens(Database &db, std::int64_t userId);
// Every account by e-mail, with the sessions that a server with the given lifetimes still accepts.
std::vector<UserSummary> listUsers(Database &db, std::int64_t tokenIdleSeconds, std::int64_t tokenMaxAgeSeconds);

// The records that name a user as their author, by kind ("work orders" and the like), with
// their counts; empty when none does.
std::vector<std::pair<std::string, std::int64_t>> userReferences(Database &db, std::int64_t userId);
void deleteUser(Database &db, std::int64_t userId);

// {"id", "name", "email", "created_at", "updated_at"}; never the password hash.
boost::json::object userJson(const UserRecord &user);

} // namespace lidora::server
