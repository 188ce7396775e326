// A scratch configuration folder for the user's settings file, named by XDG_CONFIG_HOME for
// as long as it lives (and removed with everything in it), and the desktop's DPI at 96 again
// afterwards (what test programs start with), whatever a test set.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/testing/Testing.h"

namespace scaletest {

class ScratchConfig {
public:
    ScratchConfig() {
        char pattern[] = "/tmp/editor-scale-XXXXXX";
        const char* made = mkdtemp(pattern);
        EXPECT_NE(made, nullptr);
        folder = made != nullptr ? made : "/nonexistent";
        const char* previous = std::getenv("XDG_CONFIG_HOME");
        hadPrevious = previous != nullptr;
        if (hadPrevious) {
            previousValue = previous;
        }
        setenv("XDG_CONFIG_HOME", folder.c_str(), 1);
        platform::testing::setDesktopDpi(96);
    }
    ~ScratchConfig() {
        platform::testing::setDesktopDpi(96);
        if (hadPrevious) {
            setenv("XDG_CONFIG_HOME", previousValue.c_str(), 1);
        } else {
            unsetenv("XDG_CONFIG_HOME");
        }
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
    ScratchConfig(const ScratchConfig&) = delete;
    ScratchConfig& operator=(const ScratchConfig&) = delete;

    std::string settingsFile() const { return folder + "/qmt-effects/editor.conf"; }
    // Writes the settings file with exactly this text.
    void writeSettings(const std::string& text) const {
        std::filesystem::create_directories(folder + "/qmt-effects");
        std::ofstream(settingsFile(), std::ios::binary) << text;
    }
    std::string readSettings() const {
        std::ifstream in(settingsFile(), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    std::string folder;

private:
    bool hadPrevious = false;
    std::string previousValue;
};

} // namespace scaletest
