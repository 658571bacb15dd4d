#pragma once

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;
struct pg_conn;

namespace lidora::server {

class DatabaseError : public std::runtime_error
{
public:
    explicit DatabaseError(const std::string &what, std::string sqlState = {})
        : std::runtime_error(what), m_sqlState(std::move(sqlState))
    {
    }
    // The five-character SQLSTATE of a PostgreSQL error ("" for SQLite).
    const std::string &sqlState() const { return m_sqlState; }

private:
    std::string m_sqlState;
};

class Statement;
class PgStatement;
class StatementCache;

enum class Engine { Sqlite, Postgres };

// PostgreSQL: the key of the advisory lock that writers of every process share (an arbitrary
// number that nothing else on the database uses).
constexpr std::int64_t writersLockKey = 0x4c69646f7261; // "Lidora"

// Is the text a PostgreSQL connection address ("postgresql://..." or "postgres://...")?
bool isPostgresAddress(std::string_view text);

// One connection to the database: a SQLite file, or a PostgreSQL server. Every use happens while
// holding lock(): the server runs request handlers on several threads and serialises this
// process's database work through this one mutex. Statements are written once for both engines:
// positional parameters "?1", "?2" (sent to PostgreSQL as "$1", "$2", always as bound values),
// and SQL that both understand. SQLite statements are prepared once per text and kept for
// reuse (StatementCache).
//
// Across processes (PostgreSQL only), a writing Transaction takes one transaction-scoped lock
// that every writer of the database shares, so a read-check-write sequence (a quantity check
// and its booking) is never interleaved with another process's, as with SQLite's single writer.
class Database
{
public:
    // A SQLite database file (created when missing).
    explicit Database(const std::string &path);
    // A PostgreSQL database; `conninfo` is a libpq connection string or address. Empty: the
    // PG* environment variables alone.
    struct PostgresTag {};
    Database(PostgresTag, const std::string &conninfo);
    ~Database();

    Engine engine() const { return m_pg ? Engine::Postgres : Engine::Sqlite; }
    Database(const Database &) = delete;
    Database &operator=(const Database &) = delete;

    std::unique_lock<std::mutex> lock() { return std::unique_lock<std::mutex>(m_mutex); }

    // Runs SQL text without parameters (schema, pragmas, transaction control).
    void exec(const std::string &sql);
    Statement prepare(std::string_view sql);
    std::int64_t lastInsertId() const;
    int changes() const;

    // Writes a copy of the whole database to a new file with SQLite's online backup, in one step:
    // the copy is the state of one moment, and writers of other connections go on meanwhile
    // (they do not wait for readers in WAL mode). The caller holds no transaction.
    void backupTo(const std::string &path);

    // PostgreSQL: the number of the last change of any process (a sequence counted up by
    // noteWrite()); SQLite: always 0 (one process; the server counts its own writes).
    std::uint64_t sharedWriteCount();
    void noteWrite();

private:
    friend class Transaction;
    sqlite3 *m_db = nullptr;
    pg_conn *m_pg = nullptr;
    int m_pgChanges = 0;
    std::unique_ptr<StatementCache> m_statements;
    std::mutex m_mutex;
};

// A prepared statement; values are bound by position (1-based), never pasted into SQL text.
class Statement
{
public:
    Statement(sqlite3 *db, std::string_view sql);
    Statement(pg_conn *db, int *changes, std::string_view sql);
    // A statement of the cache, given back to it at the end instead of finalized.
    Statement(sqlite3 *db, StatementCache &cache, std::string_view sql);
    ~Statement();
    Statement(Statement &&other) noexcept;
    Statement(const Statement &) = delete;
    Statement &operator=(const Statement &) = delete;
    Statement &operator=(Statement &&) = delete;

    Statement &bind(int index, std::int64_t value);
    Statement &bind(int index, int value) { return bind(index, static_cast<std::int64_t>(value)); }
    Statement &bind(int index, double value);
    Statement &bind(int index, bool value) { return bind(index, static_cast<std::int64_t>(value)); }
    Statement &bind(int index, std::string_view value);
    Statement &bind(int index, const std::string &value) { return bind(index, std::string_view(value)); }
    Statement &bind(int index, const char *value) { return bind(index, std::string_view(value)); }
    Statement &bind(int index, const std::vector<unsigned char> &blob);
    Statement &bind(int index, std::nullptr_t);
    template<typename T>
    Statement &bind(int index, const std::optional<T> &value)
    {
        return value ? bind(index, *value) : bind(index, nullptr);
    }

    // Binds all values in order, starting at position 1.
    template<typename... Values>
    Statement &bindAll(const Values &...values)
    {
        int index = 0;
        (bind(++index, values), ...);
        return *this;
    }

    // Advances to the next row; false when there is none (the statement is done).
    bool step();
    // Runs a statement that returns no rows.
    void run();

    bool isNull(int column) const;
    std::int64_t int64(int column) const;
    double real(int column) const;
    std::string text(int column) const;
    std::optional<std::int64_t> optionalInt64(int column) const;
    std::optional<double> optionalReal(int column) const;

private:
    sqlite3 *m_db = nullptr;
    sqlite3_stmt *m_stmt = nullptr;
    std::unique_ptr<PgStatement> m_pg;
    StatementCache *m_cache = nullptr;
};

// A writing transaction: BEGIN IMMEDIATE (SQLite) or BEGIN plus the shared writers' lock
// (PostgreSQL) ... COMMIT; rolls back unless commit() was called.
class Transaction
{
public:
    explicit Transaction(Database &db);
    ~Transaction();
    Transaction(const Transaction &) = delete;
    Transaction &operator=(const Transaction &) = delete;
    void commit();

private:
    Database &m_db;
    bool m_done = false;
};

// The text of a statement put together from constant pieces (a table's column list and the rest).
// Appending piece by piece also keeps GCC 12 from a false out-of-bounds report that chains of
// operator+ over short strings set off.
std::string sqlText(std::initializer_list<std::string_view> pieces);

} // namespace lidora::server
