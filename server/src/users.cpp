#include "users.h"

#include "database.h"
#include "text_util.h"

namespace lidora::server {

namespace {

constexpr const char *userColumns = "id, name, email, password_hash, created_at, updated_at";

UserRecord readUser(const Statement &row)
{
    return UserRecord{row.int64(0), row.text(1), row.text(2), row.text(3), row.text(4), row.text(5)};
}

} // namespace

std::optional<UserRecord> findUserByEmail(Database &db, const std::string &email)
{
    auto query = db.prepare(sqlText({"SELECT ", userColumns, " FROM users WHERE email = ?1"}));
    query.bindAll(email);
    if (!query.step())
        return std::nullopt;
    return readUser(query);
}

std::optional<UserRecord> findUserById(Database &db, std::int64_t id)
{
    auto query = db.prepare(sqlText({"SELECT ", userColumns, " FROM users WHERE id = ?1"}));
    query.bindAll(id);
    if (!query.step())
        return std::nullopt;
    return readUser(query);
}

std::int64_t insertUser(Database &db, const std::string &name, const std::string &email,
                        const std::string &passwordHash)
{
    const std::string now = nowIso();
    db.prepare("INSERT INTO users (name, email, password_hash, created_at, updated_at) "
               "VALUES (?1, ?2, ?3, ?4, ?4)")
        .bindAll(name, email, passwordHash, now)
        .run();
    return db.lastInsertId();
}

void updatePasswordHash(Database &db, std::int64_t userId, const std::string &passwordHash)
{
    db.prepare("UPDATE users SET password_hash = ?1, updated_at = ?2 WHERE id = ?3")
        .bindAll(passwordHash, nowIso(), userId)
        .run();
}

boost::json::object userJson(const UserRecord &user)
{
    return boost::json::object{{"id", user.id},
                               {"name", user.name},
                               {"email", user.email},
                               {"created_at", user.createdAt},
                               {"updated_at", user.updatedAt}};
}

} // namespace lidora::server
