#pragma once

#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace lidora::server {

// Field messages of a refused request, in the order they were found. Sent as
// {"errors": {"field": ["message"]}}; the first message of a field wins.
class FieldErrors
{
public:
    void add(const std::string &field, const std::string &message);
    bool has(const std::string &field) const;
    bool empty() const { return m_entries.empty(); }
    const std::vector<std::pair<std::string, std::string>> &entries() const { return m_entries; }

private:
    std::vector<std::pair<std::string, std::string>> m_entries;
};

// A refusal that a handler raises; the route layer turns it into a JSON error answer
// {"message": ..., "errors": {...}} with the given status.
class HttpError : public std::runtime_error
{
public:
    HttpError(int status, const std::string &message, FieldErrors errors = {})
        : std::runtime_error(message), m_status(status), m_errors(std::move(errors))
    {
    }

    int status() const { return m_status; }
    const FieldErrors &errors() const { return m_errors; }

private:
    int m_status;
    FieldErrors m_errors;
};

// 422 with the field messages; the general message is the first field message.
[[noreturn]] void throwValidation(const FieldErrors &errors);

// Raises the validation error when at least one field message was collected.
void throwIfAny(const FieldErrors &errors);

} // namespace lidora::server
