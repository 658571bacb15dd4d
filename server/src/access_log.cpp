/*
 * Writes one space-separated line per request to a file or to standard output. format builds the
 * line from an Entry and a Unix time, and field() turns each text value into a single non-empty
 * token. write stamps the current time, then writes and flushes under the mutex. reopen takes the
 * same mutex when it swaps in a new file.
 */
#include "access_log.h"

#include "text_util.h"

#include <cerrno>
#include <cstring>
#include <ctime>
#include <stdexcept>

namespace lidora::server {

namespace {

// A field of a log line: printable, without blanks, never empty.
std::string field(std::string_view text)
{
    std::string out = printable(text);
    for (char &c : out) {
        if (c == ' ')
            c = '_';
    }
    // An empty value becomes "-", so every line keeps the same number of fields.
    return out.empty() ? "-" : out;
}

} // namespace

AccessLog::AccessLog(std::string file) : m_file(std::move(file))
{
    if (m_file.empty()) {
        m_out = stdout;
        return;
    }
    // "a" appends; the glibc "e" flag opens the file close-on-exec.
    m_out = std::fopen(m_file.c_str(), "ae");
    if (!m_out)
        throw std::runtime_error("cannot open the access log " + m_file + ": " + std::strerror(errno));
}

AccessLog::~AccessLog()
{
    if (m_out && m_out != stdout)
        std::fclose(m_out);
}

void AccessLog::reopen()
{
    if (m_file.empty())
        return;
    // The new file is opened before the lock is taken. A failure leaves m_out untouched, and
    // writers wait only for the swap.
    std::FILE *fresh = std::fopen(m_file.c_str(), "ae");
    if (!fresh)
        throw std::runtime_error("cannot reopen the access log " + m_file + ": " + std::strerror(errno));
    std::lock_guard<std::mutex> guard(m_mutex);
    std::fclose(m_out);
    m_out = fresh;
}

std::string AccessLog::format(const Entry &entry, std::int64_t unixTime)
{
    char milliseconds[32];
    std::snprintf(milliseconds, sizeof milliseconds, "%.1f", entry.milliseconds);
    std::string line = isoTime(static_cast<std::time_t>(unixTime));
    line += ' ';
    line += field(entry.address);
    line += ' ';
    line += field(entry.method);
    line += ' ';
    // With no "?", find gives npos and substr keeps the whole path.
    line += field(entry.path.substr(0, entry.path.find('?')));
    line += ' ';
    line += std::to_string(entry.status);
    line += ' ';
    line += std::to_string(entry.bytes);
    line += ' ';
    line += milliseconds;
    line += ' ';
    line += entry.userId > 0 ? std::to_string(entry.userId) : std::string("-");
    return line;
}

void AccessLog::write(const Entry &entry)
{
    std::string line = format(entry, static_cast<std::int64_t>(std::time(nullptr)));
    line += '\n';
    std::lock_guard<std::mutex> guard(m_mutex);
    std::fwrite(line.data(), 1, line.size(), m_out);
    std::fflush(m_out);
}

} // namespace lidora::server
