#pragma once

#include <cstddef>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace lidora::server {

// Prepared SQLite statements of one connection, kept for reuse by their SQL text. Compiling a
// statement (parsing and planning) costs more than running the short queries of a request, and
// every request runs the same few texts: the token check alone prepared one join per request.
// A statement handed out belongs to its user alone until it is given back; several statements
// of the same text may be out at once (a query inside another's loop).
class StatementCache
{
public:
    explicit StatementCache(sqlite3 *db) : m_db(db) {}
    ~StatementCache();
    StatementCache(const StatementCache &) = delete;
    StatementCache &operator=(const StatementCache &) = delete;

    // A statement for the text, kept or newly prepared; null when SQLite refuses the text
    // (sqlite3_errmsg of the connection says why).
    sqlite3_stmt *take(std::string_view sql);
    // Takes a statement back: reset (which ends its read, if it was still stepping) and its
    // values cleared, then kept for the next user, or finalized when enough are kept.
    void giveBack(sqlite3_stmt *statement);

    // Idle statements kept per text, and texts kept at most (the server's texts are constant
    // and a few dozen; the bound only keeps unexpected ones from piling up).
    static constexpr std::size_t maxPerText = 8;
    static constexpr std::size_t maxTexts = 256;

private:
    struct TextHash
    {
        using is_transparent = void;
        std::size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
    };

    sqlite3 *m_db;
    std::mutex m_mutex;
    std::unordered_map<std::string, std::vector<sqlite3_stmt *>, TextHash, std::equal_to<>> m_idle;
};

} // namespace lidora::server
