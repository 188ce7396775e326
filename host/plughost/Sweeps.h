// The names the CLAP checks of plughost check still use for what every check shares
// (host/CheckSupport.h); they go when those checks join the one battery.
#pragma once

#include "host/CheckSupport.h"

namespace plughost::sweep {
using namespace pluginhost::checks;
} // namespace plughost::sweep
