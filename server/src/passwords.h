#pragma once

#include <string>

namespace lidora::server {

// Argon2id password hashes in libsodium's self-describing text form.
std::string hashPassword(const std::string &password);
bool verifyPassword(const std::string &hash, const std::string &password);

// Spends the same work as a real check; used when the e-mail is unknown so that the answer time
// does not tell which addresses exist.
void verifyAgainstDummy(const std::string &password);

} // namespace lidora::server
