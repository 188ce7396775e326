// The cases a stress test runs: every plug-in, headless and inside an X11 host window.
#pragma once

#include <gtest/gtest.h>

#include <ostream>
#include <span>
#include <string>
#include <vector>

namespace stress {

enum class Backend { headless, x11 };

template <class Plugin> struct Case {
    Plugin plugin;
    Backend backend;
};

template <class Plugin> void PrintTo(const Case<Plugin>& c, std::ostream* out) {
    *out << c.plugin.name << (c.backend == Backend::x11 ? " in an X11 window" : " headless");
}

template <class Plugin> std::vector<Case<Plugin>> allCases(std::span<const Plugin> plugins) {
    std::vector<Case<Plugin>> cases;
    for (const Plugin& plugin : plugins) {
        cases.push_back({plugin, Backend::headless});
        cases.push_back({plugin, Backend::x11});
    }
    return cases;
}

// The case's part of the test's name: the effect's name and Headless or InX11.
template <class Plugin> std::string caseName(const ::testing::TestParamInfo<Case<Plugin>>& info) {
    return std::string(info.param.plugin.name) +
           (info.param.backend == Backend::x11 ? "InX11" : "Headless");
}

} // namespace stress
