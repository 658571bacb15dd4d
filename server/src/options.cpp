/*
 * Builds the server's Options from the command line and an optional INI file, and provides the
 * usage text. The file's settings are turned into arguments placed before the command-line ones.
 * One pass over the merged list then lets the later, command-line values overwrite the earlier
 * ones. Each option takes "--name value" or "--name=value". Numbers are range-checked as they are
 * read, and rules that involve several options are checked once the whole list is read. Every
 * refusal is an OptionsError whose message is shown to the user with the usage text.
 */
#include "options.h"

#include "config_file.h"
#include "database.h"
#include "text_util.h"

#include <optional>

namespace lidora::server {

std::string usageText()
{
    return "Usage: lidora-server --port PORT --data DIR [--host ADDRESS]\n"
           "                     [--seed-demo --demo-password PASSWORD]\n"
           "                     [--tls-cert FILE --tls-key FILE]\n"
           "\n"
           "  --port PORT             TCP port; 0 picks a free one (printed as LISTENING host:port)\n"
           "  --data DIR              folder of the database and the stored photos (created)\n"
           "  --database postgresql://USER@HOST:PORT/NAME\n"
           "                          keep the records in this PostgreSQL database instead of\n"
           "                          the SQLite file in --data (which still holds the photos;\n"
           "                          every process on one database shares that folder); the\n"
           "                          PG* environment variables fill in what the address omits\n"
           "  --host ADDRESS          address to listen on (default 127.0.0.1)\n"
           "  --seed-demo             create the demo user and demo records once\n"
           "  --demo-password TEXT    the demo user's password (at least 8 characters)\n"
           "  --tls-cert, --tls-key   serve HTTPS with this certificate and private key (PEM)\n"
           "  --token-idle SECONDS    a token unused this long is refused (default 43200: 12 hours)\n"
           "  --token-max-age SECONDS a token older than this is refused (default 2592000: 30 days)\n"
           "  --login-max-failures N  failed logins per e-mail or address before a lock (default 5)\n"
           "  --login-window SECONDS  period in which failed logins are counted (default 900)\n"
           "  --login-lock SECONDS    first lock after too many failures, doubled after each\n"
           "                          further failure (default 60)\n"
           "  --header-timeout SECONDS  time for a request line and headers to arrive (default 5)\n"
           "  --body-timeout SECONDS  time for a whole request body to arrive (default 30)\n"
           "  --body-idle SECONDS     longest pause while a body arrives (default 5)\n"
           "  --connections-per-address N  open connections one client address may hold (default 64)\n"
           "  --workers N             request worker threads (default 256)\n"
           "  --access-log FILE       one line per request to this file (default: standard output);\n"
           "                          reopened on SIGHUP\n"
           "  --config FILE           read these options from an INI file (name = value, names\n"
           "                          without the dashes); the command line wins\n"
           "\n"
           "Administration (the server may be running):\n"
           "  lidora-server user add --data DIR --email E --name NAME   (password on standard input)\n"
           "  lidora-server user list --data DIR\n"
           "  lidora-server user passwd|disable|enable|remove --data DIR --email E\n"
           "  lidora-server backup --data DIR --to NEWFOLDER\n"
           "  lidora-server restore --from BACKUP --data NEWDIR\n"
           "  (--config FILE may stand for --data and --database: its settings are used;\n"
           "   --database URL stands for --data in the user commands; backup and restore of a\n"
           "   PostgreSQL database take both, restore into an empty database)\n";
}

namespace {

// Ten years in seconds, the upper bound of the time options.
constexpr std::int64_t maxSeconds = 10LL * 365 * 24 * 3600;

// Accepts low to high inclusive, with both bounds set by the caller. Text that is not an integer
// fails with the same message. For example, "--workers 1" gives "--workers needs a number from 2
// to 4096".
std::int64_t positive(const std::string &name, const std::string &text, std::int64_t low, std::int64_t high)
{
    const auto number = parseInteger(text);
    if (!number || *number < low || *number > high)
        throw OptionsError(name + " needs a number from " + std::to_string(low) + " to " + std::to_string(high));
    return *number;
}

} // namespace

Options parseOptions(int argc, char **argv)
{
    // Drops the program name before parsing; argc 0 gives an empty list.
    return parseOptions(std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc));
}

Options parseOptions(std::vector<std::string> given)
{
    // The configuration file's settings come first so that the command line overrides them.
    std::vector<std::string> arguments;
    std::vector<std::string> rest;
    bool configRead = false;
    // First pass: takes --config out of the list in either form and from any position, and keeps
    // every other argument in its order.
    for (std::size_t i = 0; i < given.size(); ++i) {
        const std::string &argument = given[i];
        std::string file;
        if (argument == "--config") {
            if (i + 1 >= given.size())
                throw OptionsError("missing value for --config");
            file = given[++i];
        } else if (argument.rfind("--config=", 0) == 0) {
            // 9 is the length of "--config=".
            file = argument.substr(9);
        } else {
            rest.push_back(argument);
            continue;
        }
        // A second --config is refused, even when it names the same file.
        if (configRead)
            throw OptionsError("--config may be given once");
        configRead = true;
        // The file's arguments become the start of the merged list; the remaining command-line
        // arguments are appended after them.
        arguments = configArguments(file);
    }
    // For example, a file giving "--port 80" with "--port 8080" on the command line merges into
    // "--port 80 --port 8080", and 8080 wins because the later assignment overwrites the earlier
    // one.
    arguments.insert(arguments.end(), rest.begin(), rest.end());

    Options options;
    const int argc = static_cast<int>(arguments.size());
    for (int i = 0; i < argc; ++i) {
        std::string name = arguments[static_cast<std::size_t>(i)];
        std::optional<std::string> inlineValue;
        // Only arguments starting with "--" are split, at the first '='. "--host=::1" gives the
        // name "--host" and the value "::1"; "-h" is never split.
        if (const auto eq = name.find('='); name.rfind("--", 0) == 0 && eq != std::string::npos) {
            inlineValue = name.substr(eq + 1);
            name.resize(eq);
        }
        // Consumes the next argument as the value only when there is no inline value, and advances
        // i past it. A value may itself start with "--", so "--host --port" sets the host to
        // "--port".
        auto value = [&]() -> std::string {
            if (inlineValue)
                return *inlineValue;
            if (i + 1 >= argc)
                throw OptionsError("missing value for " + name);
            return arguments[static_cast<std::size_t>(++i)];
        };

        // --help is only recorded. The rest of the list is still parsed, so an unknown option or a
        // bad number after it is still refused.
        if (name == "--help" || name == "-h") {
            options.help = true;
        } else if (name == "--port") {
            const auto port = parseInteger(value());
            // Negative numbers are refused here, so a negative port after the loop can only mean
            // that no --port was given. 0 passes and means any free port.
            if (!port || *port < 0 || *port > 65535)
                throw OptionsError("--port needs a number from 0 to 65535");
            options.port = static_cast<int>(*port);
        } else if (name == "--data") {
            options.dataDir = value();
        } else if (name == "--database") {
            options.database = value();
            if (!isPostgresAddress(options.database))
                throw OptionsError("--database needs a PostgreSQL address: postgresql://USER@HOST:PORT/NAME");
        } else if (name == "--host") {
            options.host = value();
        } else if (name == "--seed-demo") {
            // A flag: "--seed-demo=yes" is refused, and the plain form never consumes the next
            // argument.
            if (inlineValue)
                throw OptionsError("--seed-demo takes no value");
            options.seedDemo = true;
        } else if (name == "--demo-password") {
            options.demoPassword = value();
        } else if (name == "--tls-cert") {
            options.tlsCert = value();
        } else if (name == "--tls-key") {
            options.tlsKey = value();
        } else if (name == "--token-idle") {
            // Token and login times are counted in seconds, from 1 up to ten years. 0 is refused
            // rather than taken as no limit.
            options.tokenIdleSeconds = positive(name, value(), 1, maxSeconds);
        } else if (name == "--token-max-age") {
            options.tokenMaxAgeSeconds = positive(name, value(), 1, maxSeconds);
        } else if (name == "--login-max-failures") {
            options.loginMaxFailures = static_cast<int>(positive(name, value(), 1, 1000));
        } else if (name == "--login-window") {
            options.loginWindowSeconds = positive(name, value(), 1, maxSeconds);
        } else if (name == "--login-lock") {
            options.loginLockSeconds = positive(name, value(), 1, maxSeconds);
        } else if (name == "--header-timeout") {
            options.headerTimeoutSeconds = static_cast<int>(positive(name, value(), 1, 3600));
        } else if (name == "--body-timeout") {
            options.bodyTimeoutSeconds = static_cast<int>(positive(name, value(), 1, 3600));
        } else if (name == "--body-idle") {
            options.bodyIdleSeconds = static_cast<int>(positive(name, value(), 1, 3600));
        } else if (name == "--connections-per-address") {
            options.connectionsPerAddress = static_cast<int>(positive(name, value(), 1, 10000));
        } else if (name == "--workers") {
            options.workers = static_cast<int>(positive(name, value(), 2, 4096));
        } else if (name == "--access-log") {
            options.accessLog = value();
            // Catches an empty value in either form, such as "--access-log=" or an empty argument
            // after the name.
            if (options.accessLog.empty())
                throw OptionsError("--access-log needs a file name");
        } else {
            throw OptionsError("unknown option " + name);
        }
    }
    // With --help none of the requirements below are checked, so "--help" on its own succeeds.
    if (options.help)
        return options;
    if (options.port < 0)
        throw OptionsError("--port is required");
    if (options.dataDir.empty())
        throw OptionsError("--data is required");
    if (options.host.empty())
        throw OptionsError("--host must not be empty");
    // The demo password is needed with --seed-demo, refused without it, and must pass the length
    // check measured by utf8Length.
    if (options.seedDemo && options.demoPassword.empty())
        throw OptionsError("--seed-demo needs --demo-password");
    if (!options.seedDemo && !options.demoPassword.empty())
        throw OptionsError("--demo-password is only used with --seed-demo");
    if (options.seedDemo && utf8Length(options.demoPassword) < 8)
        throw OptionsError("--demo-password must have at least 8 characters");
    // Both TLS files or neither. Whether they can be read is only found out when the server
    // starts.
    if (options.tlsCert.empty() != options.tlsKey.empty())
        throw OptionsError("--tls-cert and --tls-key go together");
    return options;
}

} // namespace lidora::server
