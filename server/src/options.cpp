#include "options.h"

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
           "  --host ADDRESS          address to listen on (default 127.0.0.1)\n"
           "  --seed-demo             create the demo user and demo records once\n"
           "  --demo-password TEXT    the demo user's password (at least 8 characters)\n"
           "  --tls-cert, --tls-key   serve HTTPS with this certificate and private key (PEM)\n";
}

Options parseOptions(int argc, char **argv)
{
    Options options;
    for (int i = 1; i < argc; ++i) {
        std::string name = argv[i];
        std::optional<std::string> inlineValue;
        if (const auto eq = name.find('='); name.rfind("--", 0) == 0 && eq != std::string::npos) {
            inlineValue = name.substr(eq + 1);
            name.resize(eq);
        }
        auto value = [&]() -> std::string {
            if (inlineValue)
                return *inlineValue;
            if (i + 1 >= argc)
                throw OptionsError("missing value for " + name);
            return argv[++i];
        };

        if (name == "--help" || name == "-h") {
            options.help = true;
        } else if (name == "--port") {
            const auto port = parseInteger(value());
            if (!port || *port < 0 || *port > 65535)
                throw OptionsError("--port needs a number from 0 to 65535");
            options.port = static_cast<int>(*port);
        } else if (name == "--data") {
            options.dataDir = value();
        } else if (name == "--host") {
            options.host = value();
        } else if (name == "--seed-demo") {
            if (inlineValue)
                throw OptionsError("--seed-demo takes no value");
            options.seedDemo = true;
        } else if (name == "--demo-password") {
            options.demoPassword = value();
        } else if (name == "--tls-cert") {
            options.tlsCert = value();
        } else if (name == "--tls-key") {
            options.tlsKey = value();
        } else {
            throw OptionsError("unknown option " + name);
        }
    }
    if (options.help)
        return options;
    if (options.port < 0)
        throw OptionsError("--port is required");
    if (options.dataDir.empty())
        throw OptionsError("--data is required");
    if (options.host.empty())
        throw OptionsError("--host must not be empty");
    if (options.seedDemo && options.demoPassword.empty())
        throw OptionsError("--seed-demo needs --demo-password");
    if (!options.seedDemo && !options.demoPassword.empty())
        throw OptionsError("--demo-password is only used with --seed-demo");
    if (options.seedDemo && utf8Length(options.demoPassword) < 8)
        throw OptionsError("--demo-password must have at least 8 characters");
    if (options.tlsCert.empty() != options.tlsKey.empty())
        throw OptionsError("--tls-cert and --tls-key go together");
    return options;
}

} // namespace lidora::server
