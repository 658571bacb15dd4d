#pragma once

#include <optional>
#include <string>

namespace lidora::server {

// Reads a new password from standard input. On a terminal it asks twice without echo (the
// prompts go to standard error) and fails with a reason when the two differ; from a pipe or a
// file it reads one line (the line end is not part of the password). Fails when nothing came.
struct PasswordInput
{
    std::optional<std::string> password;
    std::string error;
};
PasswordInput readNewPassword();

} // namespace lidora::server
