#include "tests/windows/WindowsArtifacts.h"

#include <algorithm>
#include <cstdlib>
#include <iostream>

#include "framework/effect/editors/EffectList.h"
#include "tests/support/EffectFiles.h"
#include "tests/windows/Processes.h"

namespace windows_tests {

const std::vector<PluginNames>& pluginNames() {
    static const std::vector<PluginNames> names = [] {
        std::vector<PluginNames> listed;
        for (const effect::ListedEffect& effect : effect::listedEffects()) {
            listed.push_back({effect.name, effect.lower, effect.folder, effect.shipped});
        }
        return listed;
    }();
    return names;
}

const PluginNames& pluginNamed(const std::string& name) {
    const auto found = std::find_if(pluginNames().begin(), pluginNames().end(),
                                    [&](const PluginNames& p) { return name == p.name; });
    if (found == pluginNames().end()) {
        std::cerr << "no effect called " << name << " in the build's list\n";
        std::abort();
    }
    return *found;
}

std::string windowsBuildFolder(Machine machine) {
    return std::string(QMT_SOURCE_ROOT) +
           (machine == Machine::x64 ? "/build/mingw-x64" : "/build/mingw-x86");
}

std::string windowsPlugin(Machine machine, const PluginNames& plugin) {
    return windowsBuildFolder(machine) + "/" + plugin.folder + "/" + plugin.name + ".dll";
}

std::string windowsPlughost(Machine machine) {
    return windowsBuildFolder(machine) + "/host/plughost/plughost.exe";
}

std::string linuxPlugin(const PluginNames& plugin) {
    for (const test_support::EffectFiles& files : test_support::effectFiles()) {
        if (std::string(files.name()) == plugin.name) {
            return files.vst2;
        }
    }
    return {};
}

std::string linuxPlughost() {
    return QMT_LINUX_PLUGHOST;
}

std::string outputFolder(const std::string& name) {
    return freshFolder(std::string(QMT_TEST_OUTPUT) + "/" + name);
}

} // namespace windows_tests
