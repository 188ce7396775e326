// The subcommands of plughost. Each takes the arguments after its own name and returns
// the process's exit status; each is written once over the instance interface and takes a
// plug-in of any format.
#pragma once

#include "host/Instance.h"

#include <string>
#include <vector>

namespace plughost {

using Arguments = std::vector<std::string>;

// Over the instance interface, for every format.
int infoCommand(const Arguments& arguments);
int renderCommand(const Arguments& arguments);
int benchCommand(const Arguments& arguments);
int checkCommand(const Arguments& arguments);

// Exit statuses shared by the subcommands.
constexpr int exitSuccess = 0;
constexpr int exitFailure = 1;
constexpr int exitUsage = 2;

} // namespace plughost
