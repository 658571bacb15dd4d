#pragma once

#include <boost/json/object.hpp>

#include <cstdint>
#include <optional>
#include <string>

namespace lidora::server {

class Database;

struct UserRecord
{
    std::int64_t id = 0;
    std::string name;
    std::string email;
    std::string passwordHash;
    std::string createdAt;
    std::string updatedAt;
};

std::optional<UserRecord> findUserByEmail(Database &db, const std::string &email);
std::optional<UserRecord> findUserById(Database &db, std::int64_t id);
std::int64_t insertUser(Database &db, const std::string &name, const std::string &email,
                        const std::string &passwordHash);
void updatePasswordHash(Database &db, std::int64_t userId, const std::string &passwordHash);

// {"id", "name", "email", "created_at", "updated_at"}; never the password hash.
boost::json::object userJson(const UserRecord &user);

} // namespace lidora::server
