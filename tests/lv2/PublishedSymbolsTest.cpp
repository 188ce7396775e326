// The port symbols of the descriptions are the ones the bundles were published with: hosts
// keep them in saved sessions and presets, so none may ever change, whatever happens to the
// parameters' names or order.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/effect/editors/EffectList.h"
#include "framework/effect/lv2/Lv2Plugin.h"
#include "plugins/ombrel/OmbrelEffect.h"
#include "plugins/quisel/QuiselEffect.h"
#include "plugins/tarvik/TarvikEffect.h"

using namespace gui;
using namespace effect;
using namespace plugins;

namespace {

std::vector<std::string> symbolsOf(const EffectInfo& info) {
    std::vector<std::string> symbols;
    for (const ParameterSpec& parameter : info.parameters) {
        symbols.emplace_back(parameter.symbol);
    }
    return symbols;
}

TEST(PublishedSymbols, EveryParameterKeepsItsSymbolAndEveryPluginItsUris) {
    const struct {
        EffectInfo info;
        const char* uri;
        std::vector<std::string> symbols;
    } cases[] = {
        {TarvikEffect::description.info(),
         "urn:qmt-effects:tarvik",
         {"delay", "feedback", "volume", "freq", "depth", "mfreq", "mdepth", "delay_2", "d_feed"}},
        {OmbrelEffect::description.info(),
         "urn:qmt-effects:ombrel",
         {"delay", "feedback", "freq", "mfreq", "mdepth", "delay_2", "d_feed"}},
        {QuiselEffect::description.info(),
         "urn:qmt-effects:quisel",
         {"delay", "feedback", "volume", "freq", "depth"}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(symbolsOf(c.info), c.symbols) << c.info.name;
        EXPECT_STREQ(c.info.lv2Uri, c.uri);
        EXPECT_EQ(lv2::uiUri(c.info), std::string(c.uri) + ":ui");
    }
}

// No two listed effects share a name or an identifier any format finds them by: a host would
// take one for the other, in its list and in saved sessions.
TEST(PublishedSymbols, EveryEffectHasIdentifiersOfItsOwn) {
    const auto listed = listedEffects();
    ASSERT_FALSE(listed.empty());
    for (std::size_t a = 0; a < listed.size(); ++a) {
        const EffectInfo& first = listed[a].parts.info;
        EXPECT_STREQ(first.name, listed[a].name);
        for (std::size_t b = a + 1; b < listed.size(); ++b) {
            const EffectInfo& second = listed[b].parts.info;
            SCOPED_TRACE(std::string(first.name) + " and " + second.name);
            EXPECT_STRNE(first.name, second.name);
            EXPECT_STRNE(first.uniqueId, second.uniqueId);
            EXPECT_STRNE(first.lv2Uri, second.lv2Uri);
            EXPECT_STRNE(first.clapId, second.clapId);
        }
    }
}

TEST(PublishedSymbols, PortNamesLoseTheSpacesAroundThem) {
    EXPECT_EQ(lv2::trimmedName("  M dep   "), "M dep");
    EXPECT_EQ(lv2::trimmedName("   "), "");
    EXPECT_EQ(lv2::trimmedName(nullptr), "");
}

} // namespace
