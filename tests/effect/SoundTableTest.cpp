// The factory sounds' table: what the compile-time checks refuse, and what loading a sound
// does to an effect.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "framework/effect/core/Description.h"
#include "tests/support/EffectTypes.h"

using namespace effect;
using namespace plugins;

namespace {

// A two-parameter description around a table of sounds.
template <std::size_t S> struct Fixture {
    std::array<Sound, S> sounds;
    constexpr Description<2> description() const {
        return {"Fixture",
                "Fxtr",
                "urn:fixture",
                "fixture",
                {{{"A", "", ValueText::asFloat, 0.5f, 0.5f, "a"},
                  {"B", "", ValueText::asFloat, 0.5f, 0.5f, "b"}}},
                {0, 1},
                {{{0, 0.5f, 1.0f, false}, {1, 0.5f, 1.0f, false}}},
                0,
                0,
                sounds};
    }
};

template <std::size_t S> constexpr bool wellFormed(const Fixture<S>& f) {
    return description_checks::soundsAreWellFormed(f.description());
}

constexpr float nan = std::numeric_limits<float>::quiet_NaN();

static_assert(wellFormed(Fixture<2>{
    {Sound{"Dark Echo", {0.0f, 1.0f}}, Sound{"Bright 23 characters ok", {0.5f, 0.25f}}}}));
// A value too few or too many.
static_assert(!wellFormed(Fixture<1>{{Sound{"Short", {0.5f}}}}));
static_assert(!wellFormed(Fixture<1>{{Sound{"Long", {0.5f, 0.5f, 0.5f}}}}));
// Values beyond 0 to 1, or not a number.
static_assert(!wellFormed(Fixture<1>{{Sound{"High", {0.5f, 1.01f}}}}));
static_assert(!wellFormed(Fixture<1>{{Sound{"Low", {-0.01f, 0.5f}}}}));
static_assert(!wellFormed(Fixture<1>{{Sound{"Nan", {nan, 0.5f}}}}));
// Names hosts cut, files cannot carry, or two sounds share.
static_assert(!wellFormed(Fixture<1>{{Sound{"", {0.5f, 0.5f}}}}));
static_assert(!wellFormed(Fixture<1>{{Sound{"Twenty-four characters!!", {0.5f, 0.5f}}}}));
static_assert(!wellFormed(Fixture<1>{{Sound{" Leading", {0.5f, 0.5f}}}}));
static_assert(!wellFormed(Fixture<1>{{Sound{"Trailing ", {0.5f, 0.5f}}}}));
static_assert(!wellFormed(Fixture<1>{{Sound{"Left/Right", {0.5f, 0.5f}}}}));
static_assert(!wellFormed(Fixture<1>{{Sound{"What?", {0.5f, 0.5f}}}}));
static_assert(!wellFormed(Fixture<1>{{Sound{"Tab\there", {0.5f, 0.5f}}}}));
static_assert(!wellFormed(Fixture<2>{
    {Sound{"Twice", {0.5f, 0.5f}}, Sound{"Twice", {0.1f, 0.1f}}}}));

template <typename Effect> class SoundLoading : public testing::Test {};
using Effects = test_support::ListedEffectCores<testing::Types>;
TYPED_TEST_SUITE(SoundLoading, Effects);

// A sound sets every live value and the current program's, and keeps the program's name; a
// number that is no sound changes nothing.
TYPED_TEST(SoundLoading, SetsTheCurrentProgramsValuesOnly) {
    TypeParam effect;
    const EffectInfo& info = effect.info();
    ASSERT_GE(info.soundCount(), 8);
    effect.setProgram(3);
    for (std::int32_t s = 0; s < info.soundCount(); ++s) {
        const Sound& sound = info.sounds[static_cast<std::size_t>(s)];
        SCOPED_TRACE(sound.name);
        EXPECT_EQ(info.soundIndex(sound.name), s);
        ASSERT_TRUE(effect.loadSound(s));
        for (std::int32_t i = 0; i < effect.parameterCount(); ++i) {
            EXPECT_EQ(effect.getParameter(i), sound.values()[static_cast<std::size_t>(i)]) << i;
            EXPECT_EQ(effect.getProgramValue(3, i), effect.getParameter(i)) << i;
            EXPECT_EQ(effect.getProgramValue(2, i), info.parameters[i].programDefault) << i;
        }
        char name[EffectCore::kProgramNameSize] = {};
        effect.getProgramName(name);
        EXPECT_STREQ(name, "Init 4");
    }
    for (std::int32_t wrong : {-1, info.soundCount(), 1000}) {
        const float before = effect.getParameter(0);
        EXPECT_FALSE(effect.loadSound(wrong)) << wrong;
        EXPECT_EQ(effect.getParameter(0), before);
    }
    EXPECT_EQ(info.soundIndex("no such sound"), -1);
    EXPECT_EQ(info.soundIndex(nullptr), -1);
    EXPECT_EQ(info.soundIndex(std::string(info.sounds[0].name).substr(1).c_str()), -1);
}

} // namespace
