// The administration commands: accounts, backups and restores of a data folder.
#include "admin_commands.h"

#include "backup.h"
#include "config_file.h"
#include "database.h"
#include "options.h"
#include "password_input.h"
#include "password_policy.h"
#include "passwords.h"
#include "schema.h"
#include "text_util.h"
#include "users.h"

#include <sodium.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <stdexcept>

namespace lidora::server {

namespace {

// Wrong use of a command: exit code 2 with the usage.
class UsageError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// A refusal: exit code 1 with the reason.
class Refusal : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// Printed after the message of each UsageError that runAdminCommand catches; the exit code is then
// 2.
constexpr const char *adminUsage =
    "Usage: lidora-server user add --data DIR --email E --name NAME\n"
    "       lidora-server user list --data DIR\n"
    "       lidora-server user passwd|disable|enable|remove --data DIR --email E\n"
    "       lidora-server backup --data DIR [--database URL] --to NEWFOLDER\n"
    "       lidora-server restore --from BACKUP --data NEWDIR [--database URL]\n"
    "Passwords are read from standard input (asked twice on a terminal).\n"
    "--database postgresql://USER@HOST:PORT/NAME stands for --data in the user commands.\n"
    "--config FILE may stand for --data and --database: the file's settings are used.\n";

// "--name value" and "--name=value" arguments of a command, limited to the names it knows.
std::map<std::string, std::string> readArguments(const std::vector<std::string> &arguments, std::size_t first,
                                                 const std::set<std::string> &known)
{
    std::map<std::string, std::string> values;
    for (std::size_t i = first; i < arguments.size(); ++i) {
        std::string name = arguments[i];
        std::optional<std::string> value;
        // Only an argument that starts with "--" is split, at its first "=". So "--email=a=b"
        // gives the name "--email" and the value "a=b".
        if (const auto eq = name.find('='); name.rfind("--", 0) == 0 && eq != std::string::npos) {
            value = name.substr(eq + 1);
            name.resize(eq);
        }
        // The name is checked without its dashes against the command's set. A bare word and an
        // unknown option are both refused.
        if (name.rfind("--", 0) != 0 || !known.contains(name.substr(2)))
            throw UsageError("unknown argument " + name);
        if (!value) {
            if (i + 1 >= arguments.size())
                throw UsageError("missing value for " + name);
            // The following argument is taken as the value, whatever it looks like, and the loop
            // skips it.
            value = arguments[++i];
        }
        // emplace fails on a name already present, so giving an option twice, in either form, is
        // refused.
        if (!values.emplace(name.substr(2), *value).second)
            throw UsageError(name + " is given twice");
    }
    // The data folder (and session lifetimes) of a configuration file, unless given here.
    if (const auto config = values.find("config"); config != values.end()) {
        try {
            for (const auto &[key, setting] : readConfigFile(config->second)) {
                // emplace does not overwrite, so a value from the command line wins over the file.
                // Other keys of the file are ignored.
                if (key == "data" || key == "database" || key == "token-idle" || key == "token-max-age")
                    values.emplace(key, setting);
            }
        } catch (const OptionsError &error) {
            // A faulty configuration file counts as wrong use: exit code 2 with the usage.
            throw UsageError(error.what());
        }
    }
    return values;
}

std::string required(const std::map<std::string, std::string> &values, const std::string &name)
{
    const auto it = values.find(name);
    // An option given as "--email=" counts as missing.
    if (it == values.end() || it->second.empty())
        throw UsageError("--" + name + " is required");
    return it->second;
}

std::filesystem::path databaseFile(const std::filesystem::path &dataDir)
{
    return dataDir / "lidora.sqlite3";
}

// The PostgreSQL database given with --database (or in the configuration file), if any.
std::optional<std::string> postgresAddress(const std::map<std::string, std::string> &values)
{
    const auto it = values.find("database");
    if (it == values.end())
        return std::nullopt;
    // Any --database value, whether from the command line or from the file, must be a PostgreSQL
    // address.
    if (!isPostgresAddress(it->second))
        throw UsageError("--database needs a PostgreSQL address: postgresql://USER@HOST:PORT/NAME");
    return it->second;
}

// Declared ahead because openStore, defined first, calls it.
std::unique_ptr<Database> openData(const std::string &dataDir, bool mustHaveDatabase);

// The database of the user commands: the PostgreSQL database when one is given, else the
// SQLite file of the data folder; brought to the current schema.
std::unique_ptr<Database> openStore(const std::map<std::string, std::string> &values, bool mustHaveDatabase)
{
    // A database address takes precedence, and --data is then not required.
    if (const auto address = postgresAddress(values)) {
        auto db = std::make_unique<Database>(Database::PostgresTag{}, *address);
        createSchema(*db);
        return db;
    }
    return openData(required(values, "data"), mustHaveDatabase);
}

// The database of an existing data folder, brought to the current schema.
std::unique_ptr<Database> openData(const std::string &dataDir, bool mustHaveDatabase)
{
    std::error_code error;
    // The error_code overloads do not throw; a path that cannot be checked counts as not being a
    // folder.
    if (!std::filesystem::is_directory(dataDir, error))
        throw Refusal("the data folder " + dataDir + " does not exist");
    // user add passes false, so for it a folder without the database file is accepted.
    if (mustHaveDatabase && !std::filesystem::exists(databaseFile(dataDir), error))
        throw Refusal("the data folder " + dataDir + " holds no database");
    auto db = std::make_unique<Database>(databaseFile(dataDir).string());
    createSchema(*db);
    return db;
}

bool isPlausibleEmail(const std::string &email)
{
    const auto at = email.find('@');
    if (email.size() > 254 || at == std::string::npos || at == 0 || at + 1 >= email.size()
        || email.find('@', at + 1) != std::string::npos || email.find('.', at) == std::string::npos)
        return false;
    for (const char c : email) {
        // Blanks, control characters and DEL are refused. Bytes of 0x80 and above go on to the
        // UTF-8 check.
        if (static_cast<unsigned char>(c) <= 0x20 || c == 0x7f)
            return false;
    }
    return isValidUtf8(email);
}

UserRecord existingUser(Database &db, const std::string &email)
{
    auto user = findUserByEmail(db, email);
    if (!user)
        throw Refusal("no user has the e-mail address " + email);
    return *user;
}

// A new password from standard input, checked against the rules for the account.
std::string newPassword(const std::string &email, const std::string &name)
{
    auto input = readNewPassword();
    if (!input.password)
        throw Refusal(input.error);
    // The plain password is wiped with sodium_memzero before the refusal here and after hashing
    // below.
    if (const auto weakness = passwordWeakness(*input.password, email, name)) {
        sodium_memzero(input.password->data(), input.password->size());
        throw Refusal(*weakness);
    }
    std::string hash = hashPassword(*input.password);
    sodium_memzero(input.password->data(), input.password->size());
    return hash;
}

void userAdd(const std::map<std::string, std::string> &values)
{
    const std::string email = trim(required(values, "email"));
    const std::string name = trim(required(values, "name"));
    if (!isPlausibleEmail(email))
        throw UsageError("--email needs an e-mail address such as ayse@firma.com.tr");
    if (name.empty() || !isValidUtf8(name) || utf8Length(name) > 255)
        throw UsageError("--name needs a name of 1 to 255 characters");
    auto db = openStore(values, false);
    // Checked before the password is asked for, so a duplicate is refused without any typing.
    if (findUserByEmail(*db, email))
        throw Refusal("a user with the e-mail address " + email + " exists already");
    const std::string hash = newPassword(email, name);
    // A database error counts as a duplicate only if the address exists now; any other cause is
    // rethrown unchanged.
    try {
        insertUser(*db, name, email, hash);
    } catch (const DatabaseError &) {
        // Added by someone else while the password was typed.
        if (findUserByEmail(*db, email))
            throw Refusal("a user with the e-mail address " + email + " exists already");
        throw;
    }
    std::printf("added %s\n", email.c_str());
}

void userList(const std::map<std::string, std::string> &values)
{
    auto db = openStore(values, true);
    Options defaults;
    // Session lifetimes come from the options or the configuration file, else from the defaults of
    // Options, and are passed to listUsers. "0" or a non-number is refused.
    auto seconds = [&](const char *name, std::int64_t fallback) {
        const auto it = values.find(name);
        if (it == values.end())
            return fallback;
        const auto number = parseInteger(it->second);
        if (!number || *number <= 0)
            throw UsageError(std::string("--") + name + " needs a positive number of seconds");
        return *number;
    };
    const auto users = listUsers(*db, seconds("token-idle", defaults.tokenIdleSeconds),
                                 seconds("token-max-age", defaults.tokenMaxAgeSeconds));
    // Columns padded by characters, not bytes (names have Turkish letters).
    const auto padded = [](const std::string &text, std::size_t width) {
        // Widths count the UTF-8 characters of the printable text. For example, "Ayşe" is 5 bytes
        // but 4 characters, so 24 blanks follow in a 28 column, plus the separating blank. Longer
        // text is not cut.
        const std::string shown = printable(text);
        const std::size_t length = utf8Length(shown);
        return shown + std::string(length < width ? width - length : 0, ' ') + " ";
    };
    std::printf("%s%s%s%s%s\n", padded("E-MAIL", 32).c_str(), padded("NAME", 28).c_str(), padded("ACTIVE", 6).c_str(),
                padded("LAST LOGIN", 20).c_str(), "SESSIONS");
    for (const auto &entry : users) {
        const UserRecord &user = entry.user;
        std::printf("%s%s%s%s%lld\n", padded(user.email, 32).c_str(), padded(user.name, 28).c_str(),
                    padded(user.isActive ? "yes" : "no", 6).c_str(),
                    padded(user.lastLoginAt.empty() ? "never" : user.lastLoginAt, 20).c_str(),
                    static_cast<long long>(entry.openSessions));
    }
}

void userPasswd(const std::map<std::string, std::string> &values)
{
    auto db = openStore(values, true);
    const UserRecord user = existingUser(*db, trim(required(values, "email")));
    const std::string hash = newPassword(user.email, user.name);
    // The new hash and the token revocation run in one transaction, committed only after both have
    // run.
    Transaction transaction(*db);
    updatePasswordHash(*db, user.id, hash);
    // Whoever knew the old password is logged out.
    revokeAllTokens(*db, user.id);
    transaction.commit();
    std::printf("changed the password of %s; its sessions ended\n", user.email.c_str());
}

void userSetActive(const std::map<std::string, std::string> &values, bool active)
{
    auto db = openStore(values, true);
    const UserRecord user = existingUser(*db, trim(required(values, "email")));
    // Ending a disabled user's sessions, as the message states, is left to setUserActive; no token
    // is revoked here.
    setUserActive(*db, user.id, active);
    std::printf(active ? "enabled %s\n" : "disabled %s; its sessions ended\n", user.email.c_str());
}

void userRemove(const std::map<std::string, std::string> &values)
{
    auto db = openStore(values, true);
    const UserRecord user = existingUser(*db, trim(required(values, "email")));
    Transaction transaction(*db);
    // The check runs in the same transaction as the deletion. Any reference refuses it, and the
    // message lists each kind with its count, joined by commas.
    const auto references = userReferences(*db, user.id);
    if (!references.empty()) {
        std::string what;
        for (const auto &[kind, count] : references)
            what += (what.empty() ? "" : ", ") + std::to_string(count) + " " + kind;
        throw Refusal(user.email + " is named by " + what + "; disable the user instead (user disable)");
    }
    deleteUser(*db, user.id);
    transaction.commit();
    std::printf("removed %s\n", user.email.c_str());
}

int runUserCommand(const std::vector<std::string> &arguments)
{
    // arguments[0] is "user" itself, so the subcommand is arguments[1] and the options start at
    // index 2.
    if (arguments.size() < 2)
        throw UsageError("user needs a command: add, list, passwd, disable, enable or remove");
    const std::string &command = arguments[1];
    if (command == "add") {
        userAdd(readArguments(arguments, 2, {"data", "database", "config", "email", "name"}));
    } else if (command == "list") {
        userList(readArguments(arguments, 2, {"data", "database", "config"}));
    } else if (command == "passwd") {
        userPasswd(readArguments(arguments, 2, {"data", "database", "config", "email"}));
    } else if (command == "disable" || command == "enable") {
        // disable and enable share one path; the flag is whether the word was "enable".
        userSetActive(readArguments(arguments, 2, {"data", "database", "config", "email"}), command == "enable");
    } else if (command == "remove") {
        userRemove(readArguments(arguments, 2, {"data", "database", "config", "email"}));
    } else {
        throw UsageError("unknown user command " + command);
    }
    // Failures leave by exception, so reaching here means success.
    return 0;
}

} // namespace

bool isAdminCommand(const std::vector<std::string> &arguments)
{
    // Only the first word is checked; the options are parsed later by runAdminCommand.
    return !arguments.empty()
           && (arguments[0] == "user" || arguments[0] == "backup" || arguments[0] == "restore");
}

int runAdminCommand(const std::vector<std::string> &arguments)
{
    try {
        // at(0) throws std::out_of_range on an empty list; the std::exception handler turns it
        // into exit code 1.
        const std::string &command = arguments.at(0);
        if (command == "user")
            return runUserCommand(arguments);
        if (command == "backup") {
            const auto values = readArguments(arguments, 1, {"data", "database", "config", "to"});
            const auto address = postgresAddress(values);
            // With a PostgreSQL address, --data is still required, because backupPostgres takes
            // the folder as well.
            const auto report = address ? backupPostgres(*address, required(values, "data"), required(values, "to"))
                                        : backupData(required(values, "data"), required(values, "to"));
            std::printf("backup written to %s: the database and %zu photos\n", required(values, "to").c_str(),
                        report.photos);
            return 0;
        }
        // Every other first word is handled as restore. Restore's options do not include --config.
        const auto values = readArguments(arguments, 1, {"from", "data", "database"});
        const auto address = postgresAddress(values);
        const auto report = address ? restorePostgres(required(values, "from"), *address, required(values, "data"))
                                    : restoreData(required(values, "from"), required(values, "data"));
        std::printf("restored into %s: the database and %zu photos\n", required(values, "data").c_str(),
                    report.photos);
        return 0;
    } catch (const UsageError &error) {
        // UsageError is caught before std::exception, which it derives from. A Refusal and every
        // other error give code 1 below, without the usage.
        std::fprintf(stderr, "lidora-server: %s\n\n%s", error.what(), adminUsage);
        return 2;
    } catch (const std::exception &error) {
        std::fprintf(stderr, "lidora-server: %s\n", error.what());
        return 1;
    }
}

} // namespace lidora::server
