#pragma once

namespace lidora::server {

class Database;

// Creates the tables on first start; safe to run on every start.
void createSchema(Database &db);

} // namespace lidora::server
