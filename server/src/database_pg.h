#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct pg_conn;
struct pg_result;

namespace lidora::server {

// The PostgreSQL side of Database and Statement (libpq).

pg_conn *pgConnect(const std::string &conninfo);
void pgClose(pg_conn *connection);
// Runs SQL text without parameters (may hold several statements); raises DatabaseError.
void pgExec(pg_conn *connection, const std::string &sql);

// The statement text with its "?N" parameters written "$N" (outside quoted text).
std::string pgParameterText(std::string_view sql);

// A statement run with PQexecParams when first stepped: text values are sent as text, blobs in
// binary, each with the type it was bound as.
class PgStatement
{
public:
    PgStatement(pg_conn *connection, int *changes, std::string_view sql);
    ~PgStatement();
    PgStatement(const PgStatement &) = delete;
    PgStatement &operator=(const PgStatement &) = delete;

    void bindInt(int index, std::int64_t value);
    void bindReal(int index, double value);
    void bindText(int index, std::string_view value);
    void bindBlob(int index, const std::vector<unsigned char> &value);
    void bindNull(int index);

    bool step();
    bool isNull(int column) const;
    std::int64_t int64(int column) const;
    double real(int column) const;
    std::string text(int column) const;

private:
    struct Parameter
    {
        std::string value;
        unsigned int type = 0;
        bool null = true;
        bool binary = false;
    };
    Parameter &at(int index);

    pg_conn *m_connection;
    int *m_changes;
    std::string m_sql;
    std::vector<Parameter> m_parameters;
    pg_result *m_result = nullptr;
    int m_row = -1;
    int m_rows = 0;
};

} // namespace lidora::server
