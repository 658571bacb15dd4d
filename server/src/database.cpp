/*
 * Each method of Database and Statement checks whether a PostgreSQL connection is set and either
 * hands the work to the pg helpers or calls the SQLite C API itself. SQLite statements come from
 * the StatementCache built by the file constructor and are given back to it when the Statement
 * ends. Transaction starts its transaction in the constructor and rolls back in the destructor
 * unless commit() ran first. SQLite failures become DatabaseError carrying SQLite's own message.
 */
#include "database.h"

#include "database_pg.h"
#include "statement_cache.h"

#include <sqlite3.h>

namespace lidora::server {

namespace {

// Adds the connection's last SQLite message to `what`, or "no connection" when the handle is null.
// Because it never returns, Statement::step may end with this call and need no return after it.
[[noreturn]] void fail(sqlite3 *db, const std::string &what)
{
    throw DatabaseError(what + ": " + (db ? sqlite3_errmsg(db) : "no connection"));
}

} // namespace

Database::Database(const std::string &path)
{
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX;
    // sqlite3_open_v2 can give back a handle even when it fails, so the handle is closed and
    // cleared here; a constructor that throws never runs the destructor.
    if (sqlite3_open_v2(path.c_str(), &m_db, flags, nullptr) != SQLITE_OK) {
        const std::string message = m_db ? sqlite3_errmsg(m_db) : "out of memory";
        sqlite3_close(m_db);
        m_db = nullptr;
        throw DatabaseError("cannot open database: " + message);
    }
    // Another connection's lock makes a call retry for up to 5000 ms before it fails with
    // SQLITE_BUSY.
    sqlite3_busy_timeout(m_db, 5000);
    // SQLite turns off foreign key checks on every new connection, so they are turned on for each
    // one.
    exec("PRAGMA foreign_keys = ON");
    // WAL lets a backup (and the administration commands) read while the server writes. FULL
    // syncs the log at every commit: a change whose answer said success survives a crash of the
    // program and also a power cut. (NORMAL would survive only the former: it may lose the last
    // commits when the machine stops.)
    exec("PRAGMA journal_mode = WAL");
    exec("PRAGMA synchronous = FULL");
    m_statements = std::make_unique<StatementCache>(m_db);
}

Database::Database(PostgresTag, const std::string &conninfo) : m_pg(pgConnect(conninfo))
{
}

// The cache is reset before the SQLite handle is closed because its statements belong to that
// handle; sqlite3_close_v2 waits to close while any statement is still unfinalized.
Database::~Database()
{
    if (m_pg)
        pgClose(m_pg);
    m_statements.reset();
    if (!m_pg)
        sqlite3_close_v2(m_db);
}

bool isPostgresAddress(std::string_view text)
{
    return text.rfind("postgresql://", 0) == 0 || text.rfind("postgres://", 0) == 0;
}

std::uint64_t Database::sharedWriteCount()
{
    if (!m_pg)
        return 0;
    // A new sequence reads 1 before and after its first nextval(); is_called tells them apart.
    auto query = prepare("SELECT last_value, is_called FROM write_count");
    // A fresh sequence reads 1+0 = 1, then 1+1 = 2 after the first nextval, then 2+1 = 3 after the
    // second. Each write raises the value by one, and a missing row reads 0.
    return query.step() ? static_cast<std::uint64_t>(query.int64(0) + query.int64(1)) : 0;
}

void Database::noteWrite()
{
    // SQLite does nothing here. In its single process the server counts its own writes.
    if (m_pg)
        prepare("SELECT nextval('write_count')").run();
}

void Database::exec(const std::string &sql)
{
    if (m_pg) {
        pgExec(m_pg, sql);
        return;
    }
    char *message = nullptr;
    // sqlite3_exec runs every statement in the text. SQLite allocates the error text, so it is
    // copied and then freed with sqlite3_free.
    if (sqlite3_exec(m_db, sql.c_str(), nullptr, nullptr, &message) != SQLITE_OK) {
        const std::string text = message ? message : "unknown error";
        sqlite3_free(message);
        throw DatabaseError("SQL failed: " + text);
    }
}

void Database::backupTo(const std::string &path)
{
    if (m_pg)
        throw DatabaseError("a PostgreSQL database is copied with pg_dump");
    sqlite3 *target = nullptr;
    if (sqlite3_open_v2(path.c_str(), &target, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
        const std::string message = target ? sqlite3_errmsg(target) : "out of memory";
        sqlite3_close(target);
        throw DatabaseError("cannot create the copy " + path + ": " + message);
    }
    sqlite3_backup *backup = sqlite3_backup_init(target, "main", m_db, "main");
    if (!backup) {
        const std::string message = sqlite3_errmsg(target);
        sqlite3_close(target);
        throw DatabaseError("cannot start the copy: " + message);
    }
    int result = SQLITE_OK;
    // Up to 600 tries with 100 ms between them: about a minute of waiting on SQLITE_BUSY or
    // SQLITE_LOCKED before the copy gives up.
    for (int attempt = 0; attempt < 600; ++attempt) {
        // -1: every page in one step, inside one read transaction of the source.
        result = sqlite3_backup_step(backup, -1);
        if (result != SQLITE_BUSY && result != SQLITE_LOCKED)
            break;
        sqlite3_sleep(100);
    }
    sqlite3_backup_finish(backup);
    // Read before sqlite3_close, because the target handle cannot be used after it is closed. The
    // backup reports its errors on the target connection.
    const std::string message = sqlite3_errmsg(target);
    const int closed = sqlite3_close(target);
    if (result != SQLITE_DONE)
        throw DatabaseError("the copy failed: " + message);
    if (closed != SQLITE_OK)
        throw DatabaseError("cannot close the copy " + path);
}

Statement Database::prepare(std::string_view sql)
{
    // PostgreSQL statements get a pointer to m_pgChanges, which lets changes() report the rows
    // they affected.
    if (m_pg)
        return Statement(m_pg, &m_pgChanges, sql);
    return Statement(m_db, *m_statements, sql);
}

std::int64_t Database::lastInsertId() const
{
    if (m_pg) {
        // The id the last INSERT of this connection drew from its table's identity sequence.
        PgStatement query(m_pg, nullptr, "SELECT lastval()");
        return query.step() ? query.int64(0) : 0;
    }
    return sqlite3_last_insert_rowid(m_db);
}

int Database::changes() const
{
    if (m_pg)
        return m_pgChanges;
    // The number of rows changed by the last INSERT, UPDATE or DELETE on this connection.
    return sqlite3_changes(m_db);
}

// Here m_cache stays null, so the destructor finalizes the statement instead of giving it back.
Statement::Statement(sqlite3 *db, std::string_view sql) : m_db(db)
{
    if (sqlite3_prepare_v2(db, sql.data(), static_cast<int>(sql.size()), &m_stmt, nullptr)
        != SQLITE_OK)
        fail(db, "prepare");
}

Statement::Statement(sqlite3 *db, StatementCache &cache, std::string_view sql)
    : m_db(db), m_stmt(cache.take(sql)), m_cache(&cache)
{
    if (!m_stmt)
        fail(db, "prepare");
}

Statement::Statement(pg_conn *db, int *changes, std::string_view sql)
    : m_pg(std::make_unique<PgStatement>(db, changes, sql))
{
}

// A PostgreSQL statement has a null m_stmt and no cache, and sqlite3_finalize on null does
// nothing; the unique_ptr destroys the PgStatement.
Statement::~Statement()
{
    if (m_cache)
        m_cache->giveBack(m_stmt);
    else
        sqlite3_finalize(m_stmt);
}

Statement::Statement(Statement &&other) noexcept
    : m_db(other.m_db), m_stmt(other.m_stmt), m_pg(std::move(other.m_pg)), m_cache(other.m_cache)
{
    // With m_stmt cleared, only the new object finalizes the handle or gives it back.
    other.m_stmt = nullptr;
}

Statement &Statement::bind(int index, std::int64_t value)
{
    if (m_pg) {
        m_pg->bindInt(index, value);
        return *this;
    }
    if (sqlite3_bind_int64(m_stmt, index, value) != SQLITE_OK)
        fail(m_db, "bind");
    return *this;
}

Statement &Statement::bind(int index, double value)
{
    if (m_pg) {
        m_pg->bindReal(index, value);
        return *this;
    }
    if (sqlite3_bind_double(m_stmt, index, value) != SQLITE_OK)
        fail(m_db, "bind");
    return *this;
}

Statement &Statement::bind(int index, std::string_view value)
{
    if (m_pg) {
        m_pg->bindText(index, value);
        return *this;
    }
    // SQLITE_TRANSIENT makes SQLite take its own copy, so the caller's view may end before step().
    // The explicit size means the text needs no terminating NUL.
    if (sqlite3_bind_text64(m_stmt, index, value.data(), value.size(), SQLITE_TRANSIENT, SQLITE_UTF8)
        != SQLITE_OK)
        fail(m_db, "bind");
    return *this;
}

Statement &Statement::bind(int index, const std::vector<unsigned char> &blob)
{
    if (m_pg) {
        m_pg->bindBlob(index, blob);
        return *this;
    }
    if (sqlite3_bind_blob64(m_stmt, index, blob.data(), blob.size(), SQLITE_TRANSIENT) != SQLITE_OK)
        fail(m_db, "bind");
    return *this;
}

Statement &Statement::bind(int index, std::nullptr_t)
{
    if (m_pg) {
        m_pg->bindNull(index);
        return *this;
    }
    if (sqlite3_bind_null(m_stmt, index) != SQLITE_OK)
        fail(m_db, "bind");
    return *this;
}

bool Statement::step()
{
    if (m_pg)
        return m_pg->step();
    const int result = sqlite3_step(m_stmt);
    if (result == SQLITE_ROW)
        return true;
    if (result == SQLITE_DONE)
        return false;
    // Any other result, such as SQLITE_BUSY after the timeout or a constraint violation, is thrown
    // as DatabaseError.
    fail(m_db, "step");
}

void Statement::run()
{
    // Steps through any rows until the statement is done and throws them away.
    while (step()) {
    }
}

bool Statement::isNull(int column) const
{
    if (m_pg)
        return m_pg->isNull(column);
    return sqlite3_column_type(m_stmt, column) == SQLITE_NULL;
}

std::int64_t Statement::int64(int column) const
{
    if (m_pg)
        return m_pg->int64(column);
    return sqlite3_column_int64(m_stmt, column);
}

double Statement::real(int column) const
{
    if (m_pg)
        return m_pg->real(column);
    return sqlite3_column_double(m_stmt, column);
}

std::string Statement::text(int column) const
{
    if (m_pg)
        return m_pg->text(column);
    const auto *bytes = sqlite3_column_text(m_stmt, column);
    if (!bytes)
        return {};
    // The length is read after sqlite3_column_text so that it counts the UTF-8 bytes of that text.
    // A NULL column gives a null pointer and so an empty string.
    return std::string(reinterpret_cast<const char *>(bytes),
                       static_cast<std::size_t>(sqlite3_column_bytes(m_stmt, column)));
}

// Here NULL gives nullopt, unlike int64() and real(), which read NULL as 0.
std::optional<std::int64_t> Statement::optionalInt64(int column) const
{
    if (isNull(column))
        return std::nullopt;
    return int64(column);
}

std::optional<double> Statement::optionalReal(int column) const
{
    if (isNull(column))
        return std::nullopt;
    return real(column);
}

Transaction::Transaction(Database &db) : m_db(db)
{
    if (!m_db.m_pg) {
        // IMMEDIATE takes the write lock at BEGIN, so a read-check-write sequence cannot be
        // overtaken by another writer between its read and its write.
        m_db.exec("BEGIN IMMEDIATE");
        return;
    }
    m_db.exec("BEGIN");
    try {
        // Held until COMMIT or ROLLBACK: writers of all processes take turns, as with SQLite,
        // while reads go on without waiting.
        m_db.prepare("SELECT pg_advisory_xact_lock(?1)").bindAll(writersLockKey).run();
    } catch (...) {
        // The constructor throws, so the destructor will not run. Without this rollback the BEGIN
        // would stay open on the connection.
        m_db.exec("ROLLBACK");
        throw;
    }
}

Transaction::~Transaction()
{
    if (!m_done) {
        // This may run while an exception is unwinding, so any error from ROLLBACK is caught
        // instead of thrown.
        try {
            m_db.exec("ROLLBACK");
        } catch (...) {
            // Nothing more can be done here; the connection reports the failure on next use.
        }
    }
}

void Transaction::commit()
{
    m_db.exec("COMMIT");
    // Set only after COMMIT succeeds. If COMMIT throws, the destructor still attempts ROLLBACK.
    m_done = true;
}

std::string sqlText(std::initializer_list<std::string_view> pieces)
{
    // The total is summed first so the text grows once. Example: "SELECT ", "a, b", " FROM t"
    // gives 7+4+7 = 18 bytes.
    std::size_t size = 0;
    for (std::string_view piece : pieces)
        size += piece.size();
    std::string text;
    text.reserve(size);
    for (std::string_view piece : pieces)
        text += piece;
    return text;
}

} // namespace lidora::server
