/*
 * Copies a data folder's records and the photos they name into a new backup folder, and restores
 * such a backup into an absent or empty data folder, for both SQLite and PostgreSQL. SQLite
 * backups copy the database with backupTo. PostgreSQL backups run pg_dump on a snapshot exported
 * by a read-only repeatable-read transaction, and restores run pg_restore in a single transaction;
 * the password reaches these programs only through their environment. Each path reads the photo
 * names from the copied or restored records, copies only those photos, and fsyncs the files and
 * folders before keeping the result. A PartialFolder removes a folder this code created if any
 * step throws; a data folder that already existed and was empty is emptied again instead.
 */
#include "backup.h"

#include "database.h"
#include "storage.h"

#include <libpq-fe.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace lidora::server {

namespace {

namespace fs = std::filesystem;

// File name of the SQLite database, both inside a data folder and inside a backup.
constexpr const char *databaseName = "lidora.sqlite3";
// File name of the pg_dump archive inside a PostgreSQL backup.
constexpr const char *dumpName = "lidora.pgdump";

// A libpq connection string without its password, and the password (given to a child program
// in its environment, never on its command line, where every user of the machine could read it).
struct SplitAddress
{
    std::string conninfo;
    std::string password;
};

// Parses the address with libpq and rebuilds it from each option that has a non-empty value,
// except the password, as keyword='value'. For example, a host value of O'Neil becomes
// host='O\'Neil'.
SplitAddress splitPassword(const std::string &address)
{
    char *error = nullptr;
    PQconninfoOption *options = PQconninfoParse(address.c_str(), &error);
    if (!options) {
        // The error text is allocated by libpq, so it is copied before PQfreemem releases it.
        const std::string message = error ? error : "unreadable";
        PQfreemem(error);
        throw std::runtime_error("the database address is not valid: " + message);
    }
    SplitAddress split;
    for (PQconninfoOption *option = options; option->keyword; ++option) {
        if (!option->val || !*option->val)
            continue;
        const std::string keyword = option->keyword;
        if (keyword == "password") {
            split.password = option->val;
            continue;
        }
        std::string quoted;
        for (const char *c = option->val; *c; ++c) {
            // Backslash and single quote are the two characters that must be escaped inside a
            // quoted conninfo value.
            if (*c == '\\' || *c == '\'')
                quoted += '\\';
            quoted += *c;
        }
        split.conninfo += (split.conninfo.empty() ? "" : " ") + keyword + "='" + quoted + "'";
    }
    PQconninfoFree(options);
    return split;
}

// The process environment, copied into each child so that it keeps the caller's settings.
extern "C" char **environ;

// Runs a program (looked up on PATH) with these arguments, without a shell, and waits for it.
// Its exit code, or -1 when it could not run or was ended by a signal.
int runProgram(const std::vector<std::string> &arguments, const std::string &password)
{
    std::vector<std::string> environment;
    // Copies every entry, but when a password is given, drops any inherited PGPASSWORD so that the
    // child sees only the one added below; with no password, an inherited PGPASSWORD is passed on
    // unchanged.
    for (char **entry = environ; *entry; ++entry) {
        if (std::string_view(*entry).rfind("PGPASSWORD=", 0) != 0 || password.empty())
            environment.emplace_back(*entry);
    }
    if (!password.empty())
        environment.push_back("PGPASSWORD=" + password);
    std::vector<char *> argv;
    for (const auto &argument : arguments)
        argv.push_back(const_cast<char *>(argument.c_str()));
    argv.push_back(nullptr);
    std::vector<char *> envp;
    for (auto &entry : environment)
        envp.push_back(entry.data());
    envp.push_back(nullptr);
    pid_t child = 0;
    // posix_spawnp searches PATH for argv[0]; a non-zero result means that the child never
    // started.
    if (posix_spawnp(&child, argv[0], nullptr, nullptr, argv.data(), envp.data()) != 0)
        return -1;
    int status = 0;
    // A signal can interrupt the wait; it is retried until the child's status arrives.
    while (waitpid(child, &status, 0) < 0) {
        if (errno != EINTR)
            return -1;
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Every stored photo that the records of a database name.
std::vector<std::string> namedPhotos(Database &db)
{
    std::vector<std::string> photos;
    // UNION drops duplicates, so a photo named by both a stock and a work order step is copied
    // once.
    auto query = db.prepare("SELECT photo_path FROM stocks WHERE photo_path IS NOT NULL AND photo_path <> '' "
                            "UNION SELECT photo_path FROM work_order_steps "
                            "WHERE photo_path IS NOT NULL AND photo_path <> ''");
    while (query.step())
        photos.push_back(query.text(0));
    return photos;
}

void syncPath(const fs::path &path, bool folder)
{
    // Folders are opened with O_DIRECTORY so that fsync also makes their new entries durable, not
    // only file contents.
    const int fd = ::open(path.c_str(), (folder ? O_RDONLY | O_DIRECTORY : O_RDONLY) | O_CLOEXEC);
    if (fd < 0)
        throw std::runtime_error("cannot open " + path.string());
    const bool synced = ::fsync(fd) == 0;
    ::close(fd);
    if (!synced)
        throw std::runtime_error("cannot write " + path.string() + " to disk");
}

// Copies the named photos from one storage folder to another; the paths that are missing.
std::vector<std::string> copyPhotos(const std::vector<std::string> &photos, const fs::path &from, const fs::path &to,
                                    std::size_t &copied)
{
    std::vector<std::string> missing;
    for (const auto &photo : photos) {
        std::error_code error;
        // A name that fails the stored-path check, or that is not a regular file (symlink_status
        // does not follow links), is reported as missing and never copied.
        if (!Storage::isValidStoredPath(photo) || !fs::is_regular_file(fs::symlink_status(from / photo, error))) {
            missing.push_back(photo);
            continue;
        }
        const fs::path target = to / photo;
        fs::create_directories(target.parent_path());
        // With copy_options::none, copy_file throws when the target already exists instead of
        // overwriting it.
        fs::copy_file(from / photo, target, fs::copy_options::none);
        syncPath(target, false);
        ++copied;
    }
    return missing;
}

std::string listOf(const std::vector<std::string> &paths)
{
    std::string text;
    // Names at most five paths; for seven, the result is "a, b, c, d, e and 2 more".
    for (std::size_t i = 0; i < paths.size() && i < 5; ++i)
        text += (i ? ", " : "") + paths[i];
    if (paths.size() > 5)
        text += " and " + std::to_string(paths.size() - 5) + " more";
    return text;
}

// Removes a folder that this program began to write, unless the work was finished.
class PartialFolder
{
public:
    explicit PartialFolder(fs::path path) : m_path(std::move(path)) {}
    ~PartialFolder()
    {
        // Errors are ignored because this runs while an exception may be unwinding.
        if (!m_kept) {
            std::error_code error;
            fs::remove_all(m_path, error);
        }
    }
    PartialFolder(const PartialFolder &) = delete;
    PartialFolder &operator=(const PartialFolder &) = delete;
    void keep() { m_kept = true; }

private:
    fs::path m_path;
    bool m_kept = false;
};

// Creates the new folder a backup goes into; refuses one that exists already.
void makeBackupFolder(const fs::path &target)
{
    std::error_code error;
    // symlink_status makes a dangling symlink count as existing, so it is refused too.
    if (fs::exists(fs::symlink_status(target, error)))
        throw std::runtime_error(target.string() + " exists already; a backup goes into a new folder");
    if (target.has_parent_path())
        fs::create_directories(target.parent_path(), error);
    // create_directory returns false when the folder exists, and sets the error when it fails.
    if (!fs::create_directory(target, error) || error)
        throw std::runtime_error("cannot create " + target.string() + ": " + error.message());
}

} // namespace

// Backs up a SQLite data folder into a new target folder and counts the copied photos in
// report.photos; on any failure the target is removed.
CopyReport backupData(const fs::path &dataDir, const fs::path &target)
{
    std::error_code error;
    if (!fs::exists(dataDir / databaseName, error))
        throw std::runtime_error("the data folder " + dataDir.string() + " holds no database");
    makeBackupFolder(target);
    PartialFolder partial(target);

    CopyReport report;
    {
        // From the moment of the copy until its photos are copied, no photo is removed.
        PhotoDeletionPause pause(dataDir);
        Database source((dataDir / databaseName).string());
        source.backupTo((target / databaseName).string());

        // Photo names are read from the copy rather than the live database, so they match exactly
        // the records that were saved.
        Database copy((target / databaseName).string());
        fs::create_directories(target / "storage");
        const auto missing = copyPhotos(namedPhotos(copy), dataDir / "storage", target / "storage", report.photos);
        if (!missing.empty())
            throw std::runtime_error("the records name photos that the data folder lacks: " + listOf(missing));
    }
    // Runs after the pause and the connections end, so the folder entries are on disk before the
    // result is kept.
    syncPath(target / "storage", true);
    syncPath(target, true);
    partial.keep();
    return report;
}

// Restores into a folder that is absent or empty; the database file is checked and its photos are
// copied from the backup.
CopyReport restoreData(const fs::path &backup, const fs::path &dataDir)
{
    std::error_code error;
    if (!fs::is_regular_file(backup / databaseName, error))
        throw std::runtime_error(backup.string() + " is not a backup: it holds no " + databaseName);
    bool created = false;
    if (fs::exists(fs::symlink_status(dataDir, error))) {
        if (!fs::is_directory(dataDir, error) || !fs::is_empty(dataDir, error))
            throw std::runtime_error(dataDir.string() + " exists and is not an empty folder");
    } else {
        fs::create_directories(dataDir);
        created = true;
    }
    PartialFolder partial(dataDir);
    if (!created)
        partial.keep(); // an empty folder given by the administrator stays (emptied below on failure)

    CopyReport report;
    try {
        fs::copy_file(backup / databaseName, dataDir / databaseName, fs::copy_options::none);
        Database db((dataDir / databaseName).string());
        std::string verdict;
        {
            // A sound database answers with the single row "ok"; otherwise every reported problem
            // is joined with "; ".
            auto query = db.prepare("PRAGMA integrity_check");
            while (query.step())
                verdict += (verdict.empty() ? "" : "; ") + query.text(0);
        }
        if (verdict != "ok")
            throw std::runtime_error("the backup's database is damaged: " + verdict);
        fs::create_directories(dataDir / "storage");
        const auto missing = copyPhotos(namedPhotos(db), backup / "storage", dataDir / "storage", report.photos);
        if (!missing.empty())
            throw std::runtime_error("the backup lacks photos that its records name: " + listOf(missing));
    } catch (...) {
        // A folder the administrator gave is emptied but kept; one created here is removed by the
        // PartialFolder.
        if (!created) {
            for (const auto &entry : fs::directory_iterator(dataDir, error))
                fs::remove_all(entry.path(), error);
        }
        throw;
    }
    // The database file is synced first, then the folders that hold the new entries.
    syncPath(dataDir / databaseName, false);
    syncPath(dataDir / "storage", true);
    syncPath(dataDir, true);
    partial.keep();
    return report;
}

// Backs up a PostgreSQL database together with the photos in its data folder, which must already
// exist.
CopyReport backupPostgres(const std::string &address, const fs::path &dataDir, const fs::path &target)
{
    std::error_code error;
    if (!fs::is_directory(dataDir, error))
        throw std::runtime_error("the data folder " + dataDir.string() + " does not exist");
    makeBackupFolder(target);
    PartialFolder partial(target);

    CopyReport report;
    {
        PhotoDeletionPause pause(dataDir);
        // One moment for both: pg_dump reads the snapshot that this transaction exported, and
        // the photo names are read in the same transaction.
        Database db(Database::PostgresTag{}, address);
        // The exported snapshot is usable only while this transaction stays open, which is why
        // COMMIT comes after pg_dump has exited.
        db.exec("BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY");
        std::string snapshot;
        {
            auto query = db.prepare("SELECT pg_export_snapshot()");
            if (!query.step())
                throw std::runtime_error("PostgreSQL gave no snapshot");
            snapshot = query.text(0);
        }
        const auto photos = namedPhotos(db);
        const SplitAddress split = splitPassword(address);
        // --no-owner and --no-privileges leave out ownership and grant commands, so the dump can
        // be restored under a different role.
        const int exitCode = runProgram({"pg_dump", "--format=custom", "--no-owner", "--no-privileges",
                                         "--snapshot=" + snapshot, "--file=" + (target / dumpName).string(),
                                         "--dbname=" + split.conninfo},
                                        split.password);
        db.exec("COMMIT");
        if (exitCode != 0)
            throw std::runtime_error(exitCode < 0 ? "cannot run pg_dump (package postgresql-client)"
                                                  : "pg_dump failed (exit code " + std::to_string(exitCode) + ")");
        syncPath(target / dumpName, false);
        fs::create_directories(target / "storage");
        const auto missing = copyPhotos(photos, dataDir / "storage", target / "storage", report.photos);
        if (!missing.empty())
            throw std::runtime_error("the records name photos that the data folder lacks: " + listOf(missing));
    }
    syncPath(target / "storage", true);
    syncPath(target, true);
    partial.keep();
    return report;
}

// Every refusal is checked before any folder is created, so a refused restore leaves nothing
// behind.
CopyReport restorePostgres(const fs::path &backup, const std::string &address, const fs::path &dataDir)
{
    std::error_code error;
    if (!fs::is_regular_file(backup / dumpName, error))
        throw std::runtime_error(backup.string() + " is not a backup of a PostgreSQL database: it holds no "
                                 + dumpName);
    const bool exists = fs::exists(fs::symlink_status(dataDir, error));
    if (exists && (!fs::is_directory(dataDir, error) || !fs::is_empty(dataDir, error)))
        throw std::runtime_error(dataDir.string() + " exists and is not an empty folder");
    {
        Database db(Database::PostgresTag{}, address);
        // Any table in the current schema counts as data that the restore could collide with.
        auto query = db.prepare("SELECT COUNT(*) FROM pg_tables WHERE schemaname = current_schema()");
        if (query.step() && query.int64(0) > 0)
            throw std::runtime_error("the database is not empty; a backup is restored into a new database");
    }
    bool created = false;
    if (!exists) {
        fs::create_directories(dataDir);
        created = true;
    }
    PartialFolder partial(dataDir);
    if (!created)
        partial.keep();

    CopyReport report;
    try {
        const SplitAddress split = splitPassword(address);
        // With --single-transaction and --exit-on-error, any failure rolls the whole restore back;
        // this is what the message below relies on.
        const int exitCode = runProgram({"pg_restore", "--no-owner", "--no-privileges", "--exit-on-error",
                                         "--single-transaction", "--dbname=" + split.conninfo,
                                         (backup / dumpName).string()},
                                        split.password);
        if (exitCode != 0)
            throw std::runtime_error(exitCode < 0 ? "cannot run pg_restore (package postgresql-client)"
                                                  : "pg_restore failed (exit code " + std::to_string(exitCode)
                                                        + "); the database was left as it was");
        // A new connection reads the photo names from the restored data.
        Database db(Database::PostgresTag{}, address);
        fs::create_directories(dataDir / "storage");
        const auto missing = copyPhotos(namedPhotos(db), backup / "storage", dataDir / "storage", report.photos);
        if (!missing.empty())
            throw std::runtime_error("the backup lacks photos that its records name: " + listOf(missing));
    } catch (...) {
        // Same cleanup as in restoreData: an existing folder is emptied, and one created here is
        // removed.
        if (!created) {
            for (const auto &entry : fs::directory_iterator(dataDir, error))
                fs::remove_all(entry.path(), error);
        }
        throw;
    }
    syncPath(dataDir / "storage", true);
    syncPath(dataDir, true);
    partial.keep();
    return report;
}

} // namespace lidora::server
