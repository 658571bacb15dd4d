#pragma once

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace lidora::server {

// The settings of a configuration file: "name = value" lines with the names of the command-line
// options (without the leading dashes). Blank lines and lines starting with '#' or ';' are
// ignored, and so are "[section]" headers. Quotes around a value are removed. Raises
// OptionsError naming the file and line for anything else.
std::vector<std::pair<std::string, std::string>> readConfigFile(const std::filesystem::path &file);

// The same settings as command-line arguments ("--name=value"; a switch such as seed-demo
// becomes "--seed-demo" when its value is true/yes/on/1 and is left out when false/no/off/0).
std::vector<std::string> configArguments(const std::filesystem::path &file);

} // namespace lidora::server
