#pragma once

#include <cstdint>
#include <cstdio>
#include <mutex>
#include <string>
#include <string_view>

namespace lidora::server {

// One line per request, for the administrator: time (UTC), client address, method, path
// without the query, status, bytes of the answer's body, milliseconds, user id or "-".
// Nothing else of a request is written: no header, no query, no body, so no token or password.
class AccessLog
{
public:
    // To the file (appended to, created when missing), or to standard output when empty.
    explicit AccessLog(std::string file);
    ~AccessLog();
    AccessLog(const AccessLog &) = delete;
    AccessLog &operator=(const AccessLog &) = delete;

    // Opens the file again under its name (after a log rotation moved it away). Raises
    // std::runtime_error when it cannot be opened; the old file then stays in use.
    void reopen();

    struct Entry
    {
        std::string_view address;
        std::string_view method;
        std::string_view path;
        int status = 0;
        std::uint64_t bytes = 0;
        double milliseconds = 0;
        std::int64_t userId = 0; // 0: no user
    };
    void write(const Entry &entry);

    // The line of an entry, without its line end.
    static std::string format(const Entry &entry, std::int64_t unixTime);

private:
    std::string m_file;
    std::mutex m_mutex;
    std::FILE *m_out = nullptr;
};

} // namespace lidora::server
