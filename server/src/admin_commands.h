#pragma once

#include <string>
#include <vector>

namespace lidora::server {

// Is the first argument an administration command (user, backup, restore)?
bool isAdminCommand(const std::vector<std::string> &arguments);

// Runs an administration command on a data folder, whether a server serves it or not.
// Returns the exit code: 0 done, 1 refused or failed (the reason on standard error), 2 wrong use.
int runAdminCommand(const std::vector<std::string> &arguments);

} // namespace lidora::server
