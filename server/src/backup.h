#pragma once

#include <cstddef>
#include <filesystem>

namespace lidora::server {

struct CopyReport
{
    std::size_t photos = 0;
};

// Writes a backup of a data folder into a new folder `target` (which must not exist yet),
// while a server may go on serving it: the database as of one moment (SQLite's online backup)
// and every stored photo that this copy names. Photo removals of a running server wait until
// the photos are copied. Raises std::runtime_error with the reason; a half-written target is
// removed.
CopyReport backupData(const std::filesystem::path &dataDir, const std::filesystem::path &target);

// Makes a new data folder from a backup: checks the database (PRAGMA integrity_check) and
// that every photo it names is there, then copies both. `dataDir` must not exist or be empty.
CopyReport restoreData(const std::filesystem::path &backup, const std::filesystem::path &dataDir);

// The same for records kept in PostgreSQL: pg_dump writes the database as of one moment (its
// custom format, lidora.pgdump) and the photos that the records of that same moment name are
// copied from the shared data folder.
CopyReport backupPostgres(const std::string &address, const std::filesystem::path &dataDir,
                          const std::filesystem::path &target);

// Loads such a backup with pg_restore into an empty PostgreSQL database (in one transaction:
// a failure leaves it empty) and copies its photos into a new data folder.
CopyReport restorePostgres(const std::filesystem::path &backup, const std::string &address,
                           const std::filesystem::path &dataDir);

} // namespace lidora::server
