/*
 * Reads a name = value settings file line by line into pairs, then turns them into command-line
 * argument strings so they go through the same option parsing as the real command line. Section
 * headers are only checked for a closing bracket and then dropped, so all names share one flat
 * list; order and repeats are kept as in the file.
 */
#include "config_file.h"

#include "options.h"
#include "text_util.h"

#include <fstream>

namespace lidora::server {

namespace {

bool isSwitch(const std::string &name)
{
    // The only option written as a bare flag; every other name becomes --name=value.
    return name == "seed-demo";
}

} // namespace

std::vector<std::pair<std::string, std::string>> readConfigFile(const std::filesystem::path &file)
{
    std::ifstream in(file, std::ios::binary);
    if (!in)
        throw OptionsError("cannot read the configuration file " + file.string());
    std::vector<std::pair<std::string, std::string>> settings;
    std::string line;
    int number = 0;
    // number counts every line, blank and comment lines included, so an error names the line as it
    // stands in the file.
    while (std::getline(in, line)) {
        ++number;
        const auto where = [&] { return file.string() + ", line " + std::to_string(number) + ": "; };
        // A UTF-8 byte order mark at the start is dropped, so the first name is not prefixed with
        // it.
        if (number == 1 && line.rfind("\xEF\xBB\xBF", 0) == 0)
            line.erase(0, 3);
        const std::string text = trim(line);
        if (text.empty() || text.front() == '#' || text.front() == ';')
            continue;
        if (text.front() == '[') {
            if (text.back() != ']')
                throw OptionsError(where() + "a section header needs a closing ']'");
            continue;
        }
        // Splits at the first '=', so "a = b=c" gives name a and value b=c.
        const auto equals = text.find('=');
        if (equals == std::string::npos)
            throw OptionsError(where() + "expected name = value");
        const std::string name = trim(std::string_view(text).substr(0, equals));
        std::string value = trim(std::string_view(text).substr(equals + 1));
        // "config" is refused, so a file cannot name another configuration file.
        if (name.empty() || name.rfind("-", 0) == 0 || name == "config")
            throw OptionsError(where() + "expected an option name without dashes");
        // Only one pair of matching outer quotes is removed: 'x' becomes x, while a lone " stays
        // as written.
        if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
            value = value.substr(1, value.size() - 2);
        settings.emplace_back(name, value);
    }
    return settings;
}

std::vector<std::string> configArguments(const std::filesystem::path &file)
{
    std::vector<std::string> arguments;
    for (const auto &[name, value] : readConfigFile(file)) {
        if (isSwitch(name)) {
            // Switch values are compared case-insensitively, so "Yes" and "ON" both add the flag.
            const std::string flag = toLowerAscii(value);
            if (flag == "true" || flag == "yes" || flag == "on" || flag == "1")
                arguments.push_back("--" + name);
            else if (flag != "false" && flag != "no" && flag != "off" && flag != "0")
                throw OptionsError(file.string() + ": " + name + " needs yes or no");
            continue;
        }
        arguments.push_back("--" + name + "=" + value);
    }
    return arguments;
}

} // namespace lidora::server
