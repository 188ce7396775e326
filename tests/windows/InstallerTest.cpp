// The Windows installer under Wine, in the test run's fresh prefix: a silent install over an
// older version puts every staged file where it belongs, as the right machine's code, registers
// in the list of programs, and the installed plug-ins pass plughost's quick check; the quiet
// uninstall command leaves the folders and the registry as they were before, but for a file
// of the user's. Chosen folders (/D=, /VST2DIR=) are kept by an upgrade and removed, with the
// folders made for them, by the uninstall.
#include "tests/windows/Processes.h"
#include "tests/windows/WindowsArtifacts.h"
#include "tests/windows/WineEnvironment.h"
#include "tests/windows/WineSession.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace windows_tests {
namespace {

namespace fs = std::filesystem;

const std::string uninstallKey =
    "HKLM\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\QMT Effects";
const std::string settingsKey = "HKLM\\Software\\QMT Effects";

// Without Wine (or its 32-bit loader, which runs the installer) the tests skip, saying why,
// except in continuous integration (CI=true), where that is a failure.
#define WINE_OR_SKIP(name)                                                                         \
    std::string wineProblem = wine32UnavailableReason();                                           \
    WineSession* name = wineProblem.empty() ? WineEnvironment::session(wineProblem) : nullptr;     \
    if (name == nullptr) {                                                                         \
        const char* ci = std::getenv("CI");                                                        \
        if ((ci != nullptr && std::string(ci) == "true") ||                                        \
            (wineUnavailableReason().empty() && wine32UnavailableReason().empty())) {              \
            FAIL() << wineProblem;                                                                 \
        }                                                                                          \
        GTEST_SKIP() << wineProblem;                                                               \
    }

// A Windows path of the prefix's drive C: as a path of this machine.
std::string hostPath(const std::string& windowsPath) {
    std::string path = windowsPath;
    std::replace(path.begin(), path.end(), '\\', '/');
    if (path.size() < 2 || (path[0] != 'C' && path[0] != 'c') || path[1] != ':') {
        ADD_FAILURE() << windowsPath << " is not on drive C:";
        return {};
    }
    return std::string(QMT_WINE_PREFIX) + "/drive_c" + path.substr(2);
}

// Every file and folder below the folders of drive C: an installer may write to.
std::set<std::string> driveTree() {
    std::set<std::string> tree;
    const fs::path drive = fs::path(QMT_WINE_PREFIX) / "drive_c";
    for (const char* top : {"Program Files", "Program Files (x86)", "ProgramData", "Studio"}) {
        std::error_code error;
        if (!fs::exists(drive / top, error)) {
            continue;
        }
        tree.insert(top);
        for (fs::recursive_directory_iterator it(drive / top, error), end; it != end && !error;
             it.increment(error)) {
            tree.insert(fs::relative(it->path(), drive).string());
        }
    }
    return tree;
}

std::string difference(const std::set<std::string>& before, const std::set<std::string>& after) {
    std::string text;
    for (const std::string& path : after) {
        if (before.count(path) == 0) {
            text += "  left: " + path + "\n";
        }
    }
    for (const std::string& path : before) {
        if (after.count(path) == 0) {
            text += "  gone: " + path + "\n";
        }
    }
    return text;
}

// A value of a key in the 64-bit registry, or nothing when the key or value is missing.
std::optional<std::string> registryValue(const WineSession& wine, const std::string& key,
                                         const std::string& name) {
    const ProcessResult query = wine.run({"reg", "query", key, "/v", name}, 60);
    if (query.exitCode != 0) {
        return std::nullopt;
    }
    for (const std::string& line : linesOf(query.out)) {
        const std::size_t type = line.find("    REG_");
        if (type == std::string::npos || line.compare(0, type, "    " + name) != 0) {
            continue;
        }
        const std::size_t value = line.find("    ", type + 4);
        return value == std::string::npos ? std::string() : line.substr(value + 4);
    }
    return std::nullopt;
}

bool registryKeyExists(const WineSession& wine, const std::string& key) {
    return wine.run({"reg", "query", key}, 60).exitCode == 0;
}

// The machine field of a PE file's header: 0x8664 for x64, 0x14c for x86, 0 when unreadable.
std::uint16_t peMachine(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    unsigned char offset[4] = {};
    if (!file.seekg(0x3c) || !file.read(reinterpret_cast<char*>(offset), 4)) {
        return 0;
    }
    const std::uint32_t header =
        offset[0] | offset[1] << 8 | offset[2] << 16 | static_cast<std::uint32_t>(offset[3]) << 24;
    unsigned char signature[6] = {};
    if (!file.seekg(header) || !file.read(reinterpret_cast<char*>(signature), 6) ||
        std::string(reinterpret_cast<char*>(signature), 4) != std::string("PE\0\0", 4)) {
        return 0;
    }
    return static_cast<std::uint16_t>(signature[4] | signature[5] << 8);
}

// A staged component and where the installer puts it on 64-bit Windows by default.
struct Placement {
    const char* component;
    const char* folder;
    std::uint16_t machine; // of its .dll, .clap and .exe files
};
const std::vector<Placement> defaultPlacements{
    {"vst2-x64", "C:\\Program Files\\Common Files\\VST2", 0x8664},
    {"vst2-x86", "C:\\Program Files (x86)\\Common Files\\VST2", 0x14c},
    {"clap-x64", "C:\\Program Files\\Common Files\\CLAP", 0x8664},
    {"clap-x86", "C:\\Program Files (x86)\\Common Files\\CLAP", 0x14c},
    {"tool-x64", "C:\\Program Files\\QMT Effects", 0x8664},
    {"program", "C:\\Program Files\\QMT Effects", 0},
};

std::string stageOf(const std::string& version) {
    return std::string(QMT_INSTALLERS) + "/stage-" + version;
}
std::string installerOf(const std::string& version) {
    return std::string(QMT_INSTALLERS) + "/qmt-effects-" + version + "-windows-setup.exe";
}
const std::string oldVersion = "0.0.1";

// The files of a staged component, relative to it ("<Plugin>/Slow sweep.fxp").
std::vector<std::string> stagedFiles(const std::string& version, const std::string& component) {
    std::vector<std::string> files;
    const fs::path root = fs::path(stageOf(version)) / component;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(root)) {
        if (entry.is_regular_file()) {
            files.push_back(fs::relative(entry.path(), root).string());
        }
    }
    return files;
}

std::string windowsJoin(const std::string& folder, std::string relative) {
    std::replace(relative.begin(), relative.end(), '/', '\\');
    return folder + "\\" + relative;
}

// Every staged file of the components at its place, byte for byte and of its machine.
void expectInstalled(const std::string& version, const std::vector<Placement>& placements) {
    for (const Placement& placement : placements) {
        const std::vector<std::string> files = stagedFiles(version, placement.component);
        EXPECT_FALSE(files.empty()) << placement.component;
        for (const std::string& file : files) {
            const std::string installed = hostPath(windowsJoin(placement.folder, file));
            const std::string staged = stageOf(version) + "/" + placement.component + "/" + file;
            ASSERT_TRUE(fs::exists(installed)) << installed;
            EXPECT_EQ(readFile(installed), readFile(staged)) << installed;
            const std::string extension = fs::path(file).extension().string();
            if (extension == ".dll" || extension == ".clap" || extension == ".exe") {
                EXPECT_EQ(peMachine(installed), placement.machine) << std::hex << installed;
            }
        }
    }
}

// The installer, silent, with its options; its exit status.
int install(const WineSession& wine, const std::string& version,
            std::vector<std::string> options = {}) {
    options.insert(options.begin(), {installerOf(version), "/S"});
    const ProcessResult run = wine.run(options, 300, Machine::x86);
    EXPECT_FALSE(run.timedOut) << "the installer of " << version << " did not finish";
    return run.exitCode;
}

// The list of programs' command, run as a studio's roll-out would, and waited for: the
// uninstaller runs a copy of itself and returns at once.
void uninstall(const WineSession& wine, const std::string& valueName,
               const std::vector<std::string>& extra = {}) {
    const std::optional<std::string> command = registryValue(wine, uninstallKey, valueName);
    ASSERT_TRUE(command.has_value()) << valueName;
    ASSERT_EQ(command->front(), '"') << *command;
    const std::size_t close = command->find('"', 1);
    ASSERT_NE(close, std::string::npos) << *command;
    std::vector<std::string> arguments{command->substr(1, close - 1)};
    std::istringstream rest(command->substr(close + 1));
    for (std::string word; rest >> word;) {
        arguments.push_back(word);
    }
    arguments.insert(arguments.end(), extra.begin(), extra.end());
    const ProcessResult run = wine.run(arguments, 300, Machine::x86);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const ProcessResult waited = runProcess({wineTools().wineserver, "-w"}, 300);
    ASSERT_EQ(waited.exitCode, 0) << "the uninstaller did not finish";
}

TEST(WindowsInstaller, UpgradesInstallsEverythingWhereItBelongsAndUninstallsToNothing) {
    WINE_OR_SKIP(wine);
    const std::set<std::string> before = driveTree();

    ASSERT_EQ(install(*wine, oldVersion), 0);
    EXPECT_EQ(registryValue(*wine, uninstallKey, "DisplayVersion"), oldVersion);
    const std::string retired = hostPath("C:\\Program Files\\QMT Effects\\manual\\retired.html");
    ASSERT_TRUE(fs::exists(retired));
    // The user's own file among the plug-ins.
    const std::string mine = hostPath("C:\\Program Files\\Common Files\\VST2\\Mine.fxp");
    std::ofstream(mine) << "the user's\n";

    ASSERT_EQ(install(*wine, QMT_VERSION), 0);
    expectInstalled(QMT_VERSION, defaultPlacements);
    EXPECT_FALSE(fs::exists(retired)) << "the upgrade left the older version's file";
    EXPECT_TRUE(fs::exists(mine));
    EXPECT_TRUE(fs::exists(hostPath("C:\\Program Files\\QMT Effects\\uninstall.exe")));
    EXPECT_TRUE(fs::exists(hostPath(
        "C:\\ProgramData\\Microsoft\\Windows\\Start Menu\\Programs\\QMT Effects\\QMT Effects "
        "manual.lnk")));

    // The entry in the list of programs.
    EXPECT_EQ(registryValue(*wine, uninstallKey, "DisplayName"), "QMT Effects");
    EXPECT_EQ(registryValue(*wine, uninstallKey, "DisplayVersion"), QMT_VERSION);
    EXPECT_EQ(registryValue(*wine, uninstallKey, "Publisher"), "QMT effects");
    EXPECT_EQ(registryValue(*wine, uninstallKey, "UninstallString"),
              "\"C:\\Program Files\\QMT Effects\\uninstall.exe\"");
    EXPECT_EQ(registryValue(*wine, uninstallKey, "QuietUninstallString"),
              "\"C:\\Program Files\\QMT Effects\\uninstall.exe\" /S");
    std::uintmax_t stagedBytes = 0;
    for (const Placement& placement : defaultPlacements) {
        for (const std::string& file : stagedFiles(QMT_VERSION, placement.component)) {
            stagedBytes +=
                fs::file_size(stageOf(QMT_VERSION) + "/" + placement.component + "/" + file);
        }
    }
    const std::optional<std::string> size = registryValue(*wine, uninstallKey, "EstimatedSize");
    ASSERT_TRUE(size.has_value());
    const unsigned long kilobytes = std::strtoul(size->c_str(), nullptr, 16);
    EXPECT_GE(kilobytes, stagedBytes / 1024) << *size;
    EXPECT_LE(kilobytes, stagedBytes / 1024 + 1024) << *size;

    // Each installed plug-in loads from its place and passes the quick check: the x64 ones in
    // the installed plughost.exe, the x86 copies in the x86 build's.
    const std::string plughost = "C:\\Program Files\\QMT Effects\\plughost.exe";
    for (const Placement& placement : defaultPlacements) {
        const std::string component = placement.component;
        if (component.rfind("vst2-", 0) != 0 && component.rfind("clap-", 0) != 0) {
            continue;
        }
        const bool x64 = placement.machine == 0x8664;
        for (const PluginNames& plugin : pluginNames()) {
            const std::string file = windowsJoin(
                placement.folder,
                std::string(plugin.name) + (component.rfind("vst2-", 0) == 0 ? ".dll" : ".clap"));
            // The framework's examples are built and tested, never installed.
            if (!plugin.shipped) {
                EXPECT_FALSE(fs::exists(hostPath(file))) << file;
                continue;
            }
            const ProcessResult check = wine->run(
                {x64 ? plughost : windowsPlughost(Machine::x86), "check", "--level", "1", file},
                300, x64 ? Machine::x64 : Machine::x86);
            EXPECT_EQ(check.exitCode, 0) << file << "\n" << check.out << check.err;
            EXPECT_NE(check.out.find(" passed, 0 failed"), std::string::npos) << check.out;
        }
    }

    uninstall(*wine, "QuietUninstallString");
    EXPECT_FALSE(registryKeyExists(*wine, uninstallKey));
    EXPECT_FALSE(registryKeyExists(*wine, settingsKey));
    EXPECT_EQ(readFile(mine), "the user's\n");
    std::error_code ignored;
    fs::remove(mine, ignored);
    // The VST 2 folder was made for the plug-ins but holds the user's file: it stays.
    std::set<std::string> after = driveTree();
    after.erase("Program Files/Common Files/VST2");
    EXPECT_EQ(difference(before, after), "");
    fs::remove(hostPath("C:\\Program Files\\Common Files\\VST2"), ignored);
}

TEST(WindowsInstaller, ChosenFoldersAreKeptByAnUpgradeAndRemovedWithWhatWasMadeForThem) {
    WINE_OR_SKIP(wine);
    const std::set<std::string> before = driveTree();
    // No spaces: a quoted /D= is not one.
    ASSERT_EQ(install(*wine, oldVersion, {"/VST2DIR=C:\\Studio\\VST", "/D=C:\\Studio\\QMT"}), 0);
    // An upgrade without options installs where the installed version is.
    ASSERT_EQ(install(*wine, QMT_VERSION), 0);
    const std::vector<Placement> chosen{
        {"vst2-x64", "C:\\Studio\\VST", 0x8664},
        {"vst2-x86", "C:\\Studio\\VST (x86)", 0x14c},
        {"clap-x64", "C:\\Program Files\\Common Files\\CLAP", 0x8664},
        {"tool-x64", "C:\\Studio\\QMT", 0x8664},
        {"program", "C:\\Studio\\QMT", 0},
    };
    expectInstalled(QMT_VERSION, chosen);
    EXPECT_FALSE(fs::exists(hostPath("C:\\Program Files\\Common Files\\VST2\\" +
                                     std::string(pluginNames().front().name) + ".dll")));
    EXPECT_FALSE(fs::exists(hostPath("C:\\Program Files\\QMT Effects")));
    EXPECT_EQ(registryValue(*wine, uninstallKey, "InstallLocation"), "C:\\Studio\\QMT");

    uninstall(*wine, "UninstallString", {"/S"});
    EXPECT_FALSE(registryKeyExists(*wine, uninstallKey));
    EXPECT_EQ(difference(before, driveTree()), "");
}

} // namespace
} // namespace windows_tests

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::AddGlobalTestEnvironment(new windows_tests::WineEnvironment);
    return RUN_ALL_TESTS();
}
