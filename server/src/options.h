#pragma once

#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

namespace lidora::server {

struct Options
{
    std::string host = "127.0.0.1";
    int port = -1; // required; 0 picks a free port
    std::filesystem::path dataDir;
    // A PostgreSQL database ("postgresql://user@host:port/name"; the PG* environment variables
    // fill in what it leaves out). Empty: the SQLite file in dataDir. With PostgreSQL, dataDir
    // still holds the photos: every server process on the database is given the same folder.
    std::string database;
    bool seedDemo = false;
    std::string demoPassword;
    std::string tlsCert;
    std::string tlsKey;
    bool help = false;
    // Where the access log goes: a file (reopened on SIGHUP), or standard output when empty.
    std::string accessLog;

    // Sessions: a token unused for tokenIdleSeconds, or older than tokenMaxAgeSeconds, is refused.
    std::int64_t tokenIdleSeconds = 12 * 3600;
    std::int64_t tokenMaxAgeSeconds = 30 * 24 * 3600;

    // Login throttling: after loginMaxFailures failed attempts for one e-mail or one client
    // address within loginWindowSeconds, attempts are refused for loginLockSeconds, doubled for
    // every further failure after a lock.
    int loginMaxFailures = 5;
    std::int64_t loginWindowSeconds = 15 * 60;
    std::int64_t loginLockSeconds = 60;

    // Connections: deadlines for the request head and for its body, connections one client
    // address may hold open, and the number of worker threads.
    int headerTimeoutSeconds = 5;
    int bodyTimeoutSeconds = 30;
    int bodyIdleSeconds = 5;
    int connectionsPerAddress = 64;
    int workers = 256;
};

class OptionsError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// Reads "--name value" and "--name=value" arguments; raises OptionsError with a readable reason.
// "--config FILE" reads the settings of that file first; the command line wins over them.
Options parseOptions(int argc, char **argv);
Options parseOptions(std::vector<std::string> arguments);

std::string usageText();

} // namespace lidora::server
