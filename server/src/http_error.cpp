/*
 * Collects per-field validation messages and raises them as a 422 HttpError. add keeps only one
 * message per field, and has finds that field by a linear scan.
 */
#include "http_error.h"

namespace lidora::server {

void FieldErrors::add(const std::string &field, const std::string &message)
{
    if (!has(field))
        m_entries.emplace_back(field, message);
}

bool FieldErrors::has(const std::string &field) const
{
    for (const auto &entry : m_entries) {
        if (entry.first == field)
            return true;
    }
    return false;
}

void throwValidation(const FieldErrors &errors)
{
    // With no entries a fixed general text is used. Otherwise the first field added supplies it:
    // with "name" added before "price", the message of "name" becomes the general message.
    const std::string message = errors.empty() ? std::string("Girilen bilgiler geçersiz.")
                                               : errors.entries().front().second;
    throw HttpError(422, message, errors);
}

void throwIfAny(const FieldErrors &errors)
{
    if (!errors.empty())
        throwValidation(errors);
}

} // namespace lidora::server
