#pragma once

#include <string>

namespace lidora::server {

class Database;
class Storage;

inline constexpr const char *demoEmail = "demo@orvessa.com.tr";

// Creates the demo user (with the given password) and, on the first run only, the demo records:
// current accounts of every kind, stock items with photos, movements and work orders in every
// state. Running it again keeps the records and sets the demo password to the given one.
void seedDemo(Database &db, Storage &storage, const std::string &password);

} // namespace lidora::server
