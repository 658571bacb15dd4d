#pragma once

#include <optional>
#include <string>

namespace lidora::server {

// Why a password chosen for an account is too weak, or nothing when it may be used: at least
// 10 characters (at most 256), at least two kinds of characters (letters, digits, others), at
// least five different characters, not a well-known password and not the account's e-mail
// address or name.
std::optional<std::string> passwordWeakness(const std::string &password, const std::string &email,
                                            const std::string &name);

} // namespace lidora::server
