// The port symbols made from parameter names: valid LV2 symbols, one per port, the same
// from one build to the next.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/effect/lv2/PortSymbols.h"

namespace {

TEST(PortSymbols, NamesBecomeUniqueValidSymbols) {
    const struct {
        std::vector<std::string> names;
        std::vector<std::string> symbols;
    } cases[] = {
        {{" Delay  ", "FeedBack"}, {"delay", "feedback"}},
        // The same name twice, or two names that differ only in what a symbol cannot hold.
        {{"Delay", "Delay", "delay!"}, {"delay", "delay_2", "delay_3"}},
        {{"D Feed", "M  fr -x"}, {"d_feed", "m_fr_x"}},
        {{"2nd", "", "%%"}, {"_2nd", "parameter", "parameter_2"}},
        // Never an audio port's symbol.
        {{"In", "Out Left"}, {"in_2", "out_left_2"}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(lv2::controlSymbols(c.names), c.symbols) << c.names[0];
    }
}

TEST(PortSymbols, NamesLoseTheSpacesAroundThem) {
    EXPECT_EQ(lv2::trimmedName("  M dep   "), "M dep");
    EXPECT_EQ(lv2::trimmedName("   "), "");
    EXPECT_EQ(lv2::trimmedName(nullptr), "");
}

} // namespace
