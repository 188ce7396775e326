// The files the build made of every listed effect, for test programs that only load them as a
// host does and link none of the effects' code (those that replace the allocator, or drive the
// libraries from threads of their own): names and paths alone, each path empty where this
// build makes no such file. The build writes the table from its list of effects (tests/support/
// CMakeLists.txt); link effect_paths, or qmt_link_effect_files(target PATHS_ONLY), which also
// builds the files first. Programs that link the effects use EffectFiles.h.
#pragma once

#include <ostream>
#include <span>
#include <string>

namespace test_support {

struct EffectPaths {
    // The name hosts list ("Tarvik") and in lower case.
    const char* name;
    const char* lower;
    // False for the framework's examples.
    bool shipped;
    // Its source folder from the project root ("plugins/tarvik").
    const char* folder;
    const char* vst2;
    // The LV2 bundle's folder (no slash at its end) and the library inside it.
    const char* lv2Bundle;
    const char* lv2Library;
    const char* clap;
};

// Every listed effect's files, in the list's order.
std::span<const EffectPaths> effectPaths();

// gtest's name for a case of one effect ("Tarvik"), for INSTANTIATE_TEST_SUITE_P.
struct EffectPathsName {
    std::string operator()(const auto& info) const { return info.param.name; }
};

// How gtest prints a case of one effect.
inline void PrintTo(const EffectPaths& paths, std::ostream* out) {
    *out << paths.name;
}

} // namespace test_support
