/*
 * Keeps idle prepared statements of one connection, keyed by SQL text, under one mutex. take
 * reuses the most recently returned statement for a text or prepares a new persistent one.
 * giveBack resets and unbinds a statement before filing it again, or finalizes it once a bound is
 * reached. The destructor finalizes the idle statements only.
 */
#include "statement_cache.h"

#include <sqlite3.h>

namespace lidora::server {

StatementCache::~StatementCache()
{
    for (auto &[text, statements] : m_idle) {
        for (sqlite3_stmt *statement : statements)
            sqlite3_finalize(statement);
    }
}

sqlite3_stmt *StatementCache::take(std::string_view sql)
{
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        const auto it = m_idle.find(sql);
        if (it != m_idle.end() && !it->second.empty()) {
            sqlite3_stmt *statement = it->second.back();
            it->second.pop_back();
            return statement;
        }
    }
    sqlite3_stmt *statement = nullptr;
    // Prepared after the lock is released, so other threads are not held up while this text
    // compiles.
    if (sqlite3_prepare_v3(m_db, sql.data(), static_cast<int>(sql.size()), SQLITE_PREPARE_PERSISTENT, &statement,
                           nullptr)
        != SQLITE_OK) {
        sqlite3_finalize(statement);
        return nullptr;
    }
    return statement;
}

void StatementCache::giveBack(sqlite3_stmt *statement)
{
    if (!statement)
        return;
    // The result of reset repeats the last step's error, which its user has already seen.
    sqlite3_reset(statement);
    sqlite3_clear_bindings(statement);
    const char *text = sqlite3_sql(statement);
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        if (text) {
            // The key is the statement's own SQL text, the text that was passed to take, so the
            // next take of that text finds this entry.
            auto it = m_idle.find(std::string_view(text));
            // A new text gets an entry only while fewer than maxTexts are kept. Otherwise, or when
            // the list already holds maxPerText, the statement falls through to finalize after the
            // lock is dropped.
            if (it == m_idle.end() && m_idle.size() < maxTexts)
                it = m_idle.emplace(text, std::vector<sqlite3_stmt *>()).first;
            if (it != m_idle.end() && it->second.size() < maxPerText) {
                it->second.push_back(statement);
                return;
            }
        }
    }
    sqlite3_finalize(statement);
}

} // namespace lidora::server
