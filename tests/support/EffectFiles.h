// The files the build made of every listed effect, for tests that load them as a host does:
// the VST 2 library, the LV2 bundle's folder and the CLAP file, each empty where this build
// makes none. The build writes the table from its list of effects; a test program links
// effect_files (and qmt_link_effect_files in tests/support/CMakeLists.txt builds the files
// first).
#pragma once

#include <ostream>
#include <span>
#include <string>

#include "framework/effect/editors/EffectList.h"

namespace test_support {

struct EffectFiles {
    const effect::ListedEffect* effect;
    const char* vst2;
    const char* lv2Bundle;
    const char* clap;

    const char* name() const { return effect->name; }
};

// Every listed effect's files, in the list's order.
std::span<const EffectFiles> effectFiles();

// How gtest prints a case's parameter: the effect's name.
inline void PrintTo(const EffectFiles& files, std::ostream* out) {
    *out << files.name();
}

// gtest's name for a case of one effect ("Tarvik"), for INSTANTIATE_TEST_SUITE_P.
struct EffectFilesName {
    std::string operator()(const auto& info) const { return info.param.name(); }
};

} // namespace test_support
