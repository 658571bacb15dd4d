#pragma once

#include <filesystem>
#include <stdexcept>
#include <string>

namespace lidora::server {

struct Options
{
    std::string host = "127.0.0.1";
    int port = -1; // required; 0 picks a free port
    std::filesystem::path dataDir;
    bool seedDemo = false;
    std::string demoPassword;
    std::string tlsCert;
    std::string tlsKey;
    bool help = false;
};

class OptionsError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// Reads "--name value" and "--name=value" arguments; raises OptionsError with a readable reason.
Options parseOptions(int argc, char **argv);

std::string usageText();

} // namespace lidora::server
