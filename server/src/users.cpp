/*
 * Reads and writes the users table, and removes a user's rows in access_tokens, through the
 * Database statement wrapper. Queries select the shared userColumns list so that readUser can map
 * columns by position, and listUsers appends a token count after them. setUserActive runs its
 * update and the token removal in one transaction. deleteUser leaves dependent rows to cascading
 * deletes, while userReferences reports the rows in three other tables that point at the user.
 * userJson leaves out the password hash, the active flag and the last login.
 */
#include "users.h"

#include "database.h"
#include "text_util.h"

#include <ctime>

namespace lidora::server {

namespace {

// This column order must match the offsets in readUser. COALESCE turns a NULL last login into an
// empty string.
constexpr const char *userColumns =
    "id, name, email, password_hash, created_at, updated_at, is_active, COALESCE(last_login_at, '')";

} // namespace

// first is the index of the id column, so a joined query can reuse this mapping; findSession reads
// the user from column 3 after the token columns.
UserRecord readUser(const Statement &row, int first)
{
    UserRecord user;
    user.id = row.int64(first);
    user.name = row.text(first + 1);
    user.email = row.text(first + 2);
    user.passwordHash = row.text(first + 3);
    user.createdAt = row.text(first + 4);
    user.updatedAt = row.text(first + 5);
    user.isActive = row.int64(first + 6) != 0;
    user.lastLoginAt = row.text(first + 7);
    return user;
}

namespace {

UserRecord readUser(const Statement &row)
{
    return readUser(row, 0);
}

} // namespace

std::optional<UserRecord> findUserByEmail(Database &db, const std::string &email)
{
    // Both sides are lowered in SQL, so "A@x" and "a@x" find the same row.
    auto query = db.prepare(sqlText({"SELECT ", userColumns, " FROM users WHERE lower(email) = lower(?1)"}));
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
    // Read right after the insert on the same database, this gives the new user's id.
    return db.lastInsertId();
}

void updatePasswordHash(Database &db, std::int64_t userId, const std::string &passwordHash)
{
    db.prepare("UPDATE users SET password_hash = ?1, updated_at = ?2 WHERE id = ?3")
        .bindAll(passwordHash, nowIso(), userId)
        .run();
}

void recordLogin(Database &db, std::int64_t userId)
{
    db.prepare("UPDATE users SET last_login_at = ?1 WHERE id = ?2").bindAll(nowIso(), userId).run();
}

void setUserActive(Database &db, std::int64_t userId, bool active)
{
    // The deactivation and the token removal are committed together, so a disabled account whose
    // tokens survive is never committed.
    Transaction transaction(db);
    db.prepare("UPDATE users SET is_active = ?1, updated_at = ?2 WHERE id = ?3")
        .bindAll(active, nowIso(), userId)
        .run();
    // Only deactivation removes tokens; reactivating restores none, and the user must log in
    // again.
    if (!active)
        revokeAllTokens(db, userId);
    transaction.commit();
}

void revokeAllTokens(Database &db, std::int64_t userId)
{
    db.prepare("DELETE FROM access_tokens WHERE user_id = ?1").bindAll(userId).run();
}

std::vector<UserSummary> listUsers(Database &db, std::int64_t tokenIdleSeconds, std::int64_t tokenMaxAgeSeconds)
{
    const std::time_t now = std::time(nullptr);
    // Only tokens that findSession would still accept are counted: last used after now minus idle,
    // and created after now minus max age. With a 43200-second idle limit at 12:00:00Z, the first
    // bound is 00:00:00Z the same day.
    auto query = db.prepare(sqlText(
        {"SELECT ", userColumns,
         ", (SELECT COUNT(*) FROM access_tokens t WHERE t.user_id = users.id"
         " AND t.last_used_at > ?1 AND t.created_at > ?2)"
         " FROM users ORDER BY email"}));
    // Times are ISO texts of one form, so they compare as texts.
    query.bindAll(isoTime(now - static_cast<std::time_t>(tokenIdleSeconds)),
                  isoTime(now - static_cast<std::time_t>(tokenMaxAgeSeconds)));
    std::vector<UserSummary> users;
    // Column 8 is the count, right after the eight user columns 0 to 7.
    while (query.step())
        users.push_back(UserSummary{readUser(query), query.int64(8)});
    return users;
}

std::vector<std::pair<std::string, std::int64_t>> userReferences(Database &db, std::int64_t userId)
{
    // Each kind is counted on its own and only non-zero counts are kept, so an empty result means
    // no row in these three tables names the user.
    static constexpr std::pair<const char *, const char *> kinds[] = {
        {"work orders", "SELECT COUNT(*) FROM work_orders WHERE created_by = ?1"},
        {"work order steps", "SELECT COUNT(*) FROM work_order_steps WHERE user_id = ?1"},
        {"stock movements", "SELECT COUNT(*) FROM stock_movements WHERE user_id = ?1"},
    };
    std::vector<std::pair<std::string, std::int64_t>> found;
    for (const auto &[kind, sql] : kinds) {
        auto query = db.prepare(sql);
        query.bindAll(userId);
        if (query.step() && query.int64(0) > 0)
            found.emplace_back(kind, query.int64(0));
    }
    return found;
}

void deleteUser(Database &db, std::int64_t userId)
{
    // Sessions and remembered answers go with the account (ON DELETE CASCADE).
    db.prepare("DELETE FROM users WHERE id = ?1").bindAll(userId).run();
}

boost::json::object userJson(const UserRecord &user)
{
    // Only fields safe to show go out; the password hash never leaves the server.
    return boost::json::object{{"id", user.id},
                               {"name", user.name},
                               {"email", user.email},
                               {"created_at", user.createdAt},
                               {"updated_at", user.updatedAt}};
}

} // namespace lidora::server
