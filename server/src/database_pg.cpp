/*
 * Wraps libpq for the server's Database layer: pgConnect opens a UTF-8 connection, pgExec runs SQL
 * without parameters, and PgStatement collects bound parameters, rewrites ?N placeholders as $N,
 * and sends everything in one PQexecParams call on its first step. Later steps only advance a row
 * cursor over the held result. The column readers return 0 or an empty string for NULL or when
 * there is no current row. Each libpq failure becomes a DatabaseError carrying the trimmed server
 * message and, when available, its SQLSTATE.
 */
#include "database_pg.h"

#include "database.h"

#include <libpq-fe.h>

#include <cstdio>
#include <cstdlib>

namespace lidora::server {

namespace {

// Type numbers of the PostgreSQL catalogue (pg_type.oid), fixed since forever.
constexpr Oid int8Type = 20;
constexpr Oid textType = 25;
constexpr Oid float8Type = 701;
constexpr Oid byteaType = 17;

// Prefers the message attached to the result and falls back to the connection's last error.
// Trailing newlines and spaces are trimmed, and the SQLSTATE (empty without a result) travels with
// the exception.
[[noreturn]] void pgFail(pg_conn *connection, const PGresult *result, const std::string &what)
{
    std::string message = result ? PQresultErrorMessage(result) : "";
    if (message.empty())
        message = connection ? PQerrorMessage(connection) : "no connection";
    while (!message.empty() && (message.back() == '\n' || message.back() == ' '))
        message.pop_back();
    const char *state = result ? PQresultErrorField(result, PG_DIAG_SQLSTATE) : nullptr;
    throw DatabaseError(what + ": " + message, state ? state : "");
}

} // namespace

pg_conn *pgConnect(const std::string &conninfo)
{
    pg_conn *connection = PQconnectdb(conninfo.c_str());
    if (!connection || PQstatus(connection) != CONNECTION_OK) {
        std::string message = connection ? PQerrorMessage(connection) : "out of memory";
        while (!message.empty() && (message.back() == '\n' || message.back() == ' '))
            message.pop_back();
        PQfinish(connection);
        throw DatabaseError("cannot connect to PostgreSQL: " + message);
    }
    // Texts are UTF-8 both ways; times are kept as ISO text by the server itself.
    if (PQsetClientEncoding(connection, "UTF8") != 0) {
        PQfinish(connection);
        throw DatabaseError("PostgreSQL does not accept UTF-8 texts");
    }
    // From here on only warnings and errors reach the client, so NOTICE messages are not printed.
    pgExec(connection, "SET client_min_messages = warning");
    return connection;
}

void pgClose(pg_conn *connection)
{
    PQfinish(connection);
}

void pgExec(pg_conn *connection, const std::string &sql)
{
    // A null result also yields a failing status. pgFail always throws, so the catch only clears
    // the result before the exception leaves.
    PGresult *result = PQexec(connection, sql.c_str());
    const auto status = PQresultStatus(result);
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) {
        try {
            pgFail(connection, result, "SQL failed");
        } catch (...) {
            PQclear(result);
            throw;
        }
    }
    PQclear(result);
}

std::string pgParameterText(std::string_view sql)
{
    std::string out;
    out.reserve(sql.size());
    // Holds the opening quote character while inside a literal or quoted identifier. A doubled
    // quote closes and reopens it, so quoted text is copied unchanged either way.
    char quote = 0;
    for (std::size_t i = 0; i < sql.size(); ++i) {
        const char c = sql[i];
        if (quote) {
            if (c == quote)
                quote = 0;
            out += c;
            continue;
        }
        if (c == '\'' || c == '"') {
            quote = c;
            out += c;
            continue;
        }
        // Only the question mark is replaced and the digits are kept, so ?12 becomes $12, while a
        // lone ? or ?0 stays. For example, id = ?2 AND name = '?1' gives id = $2 AND name = '?1'.
        if (c == '?' && i + 1 < sql.size() && sql[i + 1] >= '1' && sql[i + 1] <= '9') {
            out += '$';
            continue;
        }
        out += c;
    }
    return out;
}

PgStatement::PgStatement(pg_conn *connection, int *changes, std::string_view sql)
    : m_connection(connection), m_changes(changes), m_sql(pgParameterText(sql))
{
}

PgStatement::~PgStatement()
{
    PQclear(m_result);
}

PgStatement::Parameter &PgStatement::at(int index)
{
    // Indexes are one-based like the placeholders. Binding ?3 first grows the list to three
    // entries, and the untouched first two stay default Parameters: NULL with type 0, whose type
    // the server infers.
    if (index < 1 || index > 1000)
        throw DatabaseError("bind: parameter " + std::to_string(index) + " out of range");
    if (static_cast<std::size_t>(index) > m_parameters.size())
        m_parameters.resize(static_cast<std::size_t>(index));
    return m_parameters[static_cast<std::size_t>(index - 1)];
}

void PgStatement::bindInt(int index, std::int64_t value)
{
    at(index) = Parameter{std::to_string(value), int8Type, false, false};
}

void PgStatement::bindReal(int index, double value)
{
    char buffer[64];
    // 17 significant digits: the exact double comes back.
    const int length = std::snprintf(buffer, sizeof buffer, "%.17g", value);
    // snprintf returns the written length, and %.17g output always fits 64 bytes; 0.1 is sent as
    // 0.10000000000000001.
    at(index) = Parameter{std::string(buffer, static_cast<std::size_t>(length)), float8Type, false, false};
}

void PgStatement::bindText(int index, std::string_view value)
{
    at(index) = Parameter{std::string(value), textType, false, false};
}

void PgStatement::bindBlob(int index, const std::vector<unsigned char> &value)
{
    // Blobs go in binary format, so their raw bytes, including zero bytes, need no escaping and
    // are bounded by the length passed in step.
    at(index) = Parameter{std::string(value.begin(), value.end()), byteaType, false, true};
}

void PgStatement::bindNull(int index)
{
    at(index) = Parameter{};
}

bool PgStatement::step()
{
    if (!m_result) {
        // A connection that broke (the database server restarted) is opened again for the next
        // statement; the failed one was reported to its caller.
        if (PQstatus(m_connection) == CONNECTION_BAD)
            PQreset(m_connection);
        // Parallel arrays in the shape PQexecParams expects; the value pointers point into
        // m_parameters, which must stay unchanged until the call returns.
        const std::size_t count = m_parameters.size();
        std::vector<Oid> types(count);
        std::vector<const char *> values(count);
        std::vector<int> lengths(count);
        std::vector<int> formats(count);
        for (std::size_t i = 0; i < count; ++i) {
            const Parameter &parameter = m_parameters[i];
            types[i] = parameter.type;
            values[i] = parameter.null ? nullptr : parameter.value.data();
            lengths[i] = static_cast<int>(parameter.value.size());
            formats[i] = parameter.binary ? 1 : 0;
        }
        m_result = PQexecParams(m_connection, m_sql.c_str(), static_cast<int>(count), types.data(), values.data(),
                                lengths.data(), formats.data(), 0);
        const auto status = PQresultStatus(m_result);
        if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) {
            // State and message are copied before PQclear frees the result, and m_result is reset
            // so a later step runs the statement again instead of reading a cleared result.
            const std::string state = [&] {
                const char *field = PQresultErrorField(m_result, PG_DIAG_SQLSTATE);
                return std::string(field ? field : "");
            }();
            std::string message = PQresultErrorMessage(m_result);
            while (!message.empty() && (message.back() == '\n' || message.back() == ' '))
                message.pop_back();
            PQclear(m_result);
            m_result = nullptr;
            throw DatabaseError("step: " + message, state);
        }
        m_rows = PQntuples(m_result);
        // The affected-row count arrives as text, such as 3 after updating three rows. It is empty
        // for commands without a count, which leaves *m_changes unchanged.
        const char *affected = PQcmdTuples(m_result);
        if (m_changes && affected && *affected)
            *m_changes = std::atoi(affected);
    }
    // m_row starts at -1, so the first call moves to row 0; a result without rows returns false at
    // once.
    ++m_row;
    return m_row < m_rows;
}

bool PgStatement::isNull(int column) const
{
    // Any position outside the result, before the first step or past the last row, reads as NULL,
    // so the accessors return their zero values.
    return !m_result || m_row < 0 || m_row >= m_rows || PQgetisnull(m_result, m_row, column);
}

std::int64_t PgStatement::int64(int column) const
{
    if (isNull(column))
        return 0;
    const char *value = PQgetvalue(m_result, m_row, column);
    // Truth values (EXISTS, comparisons) come as "t" and "f".
    if (value[0] == 't')
        return 1;
    if (value[0] == 'f')
        return 0;
    return std::strtoll(value, nullptr, 10);
}

double PgStatement::real(int column) const
{
    if (isNull(column))
        return 0;
    return std::strtod(PQgetvalue(m_result, m_row, column), nullptr);
}

std::string PgStatement::text(int column) const
{
    if (isNull(column))
        return {};
    // PQgetlength keeps embedded zero bytes that a plain C-string copy would cut off.
    return std::string(PQgetvalue(m_result, m_row, column),
                       static_cast<std::size_t>(PQgetlength(m_result, m_row, column)));
}

} // namespace lidora::server
