#pragma once

namespace lidora::server {

class Database;

// Brings the database to the current schema in numbered steps (on first start: all of them);
// safe to run on every start and by several processes at once. Refuses a database that a newer
// program already moved further.
void createSchema(Database &db);
// The number of the last step.
int schemaVersion();

} // namespace lidora::server
