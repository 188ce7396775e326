// Where the Windows builds put their files, and where the Linux build's counterparts are.
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace windows_tests {

// A listed effect as the Windows builds make it.
struct PluginNames {
    const char* name;   // as hosts list it
    const char* lower;  // in lower case
    const char* folder; // its source folder, which the build folders repeat
    bool shipped;       // false for the framework's examples, which no package carries
};
// Every effect of the build's list, in its order.
const std::vector<PluginNames>& pluginNames();
// The entry of a listed effect by its name, which must be listed.
const PluginNames& pluginNamed(const std::string& name);
// How test names show a plug-in.
inline void PrintTo(const PluginNames& plugin, std::ostream* out) {
    *out << plugin.name;
}

enum class Machine { x64, x86 };
inline const char* machineName(Machine machine) {
    return machine == Machine::x64 ? "x64" : "x86";
}
inline void PrintTo(Machine machine, std::ostream* out) {
    *out << machineName(machine);
}

std::string windowsBuildFolder(Machine machine);
std::string windowsPlugin(Machine machine, const PluginNames& plugin);
std::string windowsPlughost(Machine machine);
std::string linuxPlugin(const PluginNames& plugin);
std::string linuxPlughost();
// This test program's own folder for the files it writes.
std::string outputFolder(const std::string& name);

} // namespace windows_tests
