// What a typed text stands for: the display's numbers, percent of the range, a number with a
// unit read by the parameter's own text-to-value, and everything that is no value.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

#include "framework/effect/editors/TypedValue.h"

using namespace effect;

namespace {

// Reads its parameter's text as a count of samples out of 1764, as a delay does; remembers
// what it was asked.
class SampleCounts final : public EditController {
public:
    float parameterValue(std::int32_t) override { return 0.0f; }
    void beginEdit(std::int32_t) override {}
    void performEdit(std::int32_t, float) override {}
    void endEdit(std::int32_t) override {}
    // Records the text it is given, then reads all of it as one number with strtod and divides by
    // 1764, so "882" gives 0.5.
    bool valueOfText(std::int32_t, const char* text, float& value) override {
        asked = text;
        char* end = nullptr;
        const double number = std::strtod(text, &end);
        // Nothing parsed, or characters left after the number, means refusal; so a text with its
        // unit still attached would fail here.
        if (end == text || *end != 0) {
            return false;
        }
        value = static_cast<float>(number / 1764.0);
        return true;
    }
    // Empty unless typedValue consulted the controller; the cases check it to tell plain numbers
    // apart from numbers with a unit.
    std::string asked;
};

TEST(TypedValue, ReadsTheDisplaysTermsAndRefusesWhatIsNoValue) {
    // In the cases, a bare number on the percent column is read as percent ("25" gives 0.25). On
    // upTo500 it is read out of 500 ("125" gives 125 / 500 = 0.25), and a "%" makes it percent on
    // either column.
    const SliderPanelColumn percent{0, 0.5f, 1.0f, true};
    const SliderPanelColumn upTo500{0, 0.5f, 500.0f, false};
    struct Case {
        const char* text;
        const SliderPanelColumn* column;
        bool read;
        float value;
        const char* asked; // what the controller was given, if anything
    };
    // Five hundred nines exceed the largest double, so this text overflows and must be refused
    // like "1e999".
    const std::string digits(500, '9');
    const Case cases[] = {
        {"25", &percent, true, 0.25f, ""},
        {"25%", &percent, true, 0.25f, ""},
        {" 25 % ", &upTo500, true, 0.25f, ""},
        {"125", &upTo500, true, 0.25f, ""},
        {"125.0", &upTo500, true, 0.25f, ""},
        {"+.5e3", &upTo500, true, 1.0f, ""},
        {"600", &upTo500, true, 1.0f, ""},
        {"-1", &upTo500, true, 0.0f, ""},
        {"882 samples", &upTo500, true, 0.5f, "882"},
        {"-6dB", &upTo500, true, 0.0f, "-6"},
        {"1e9 samples", &upTo500, true, 1.0f, "1e9"},
        {"", &percent, false, 0.0f, ""},
        {"   ", &percent, false, 0.0f, ""},
        {"abc", &percent, false, 0.0f, ""},
        {"nan", &percent, false, 0.0f, ""},
        {"inf", &percent, false, 0.0f, ""},
        {"-inf", &percent, false, 0.0f, ""},
        {"1e999", &percent, false, 0.0f, ""},
        {digits.c_str(), &percent, false, 0.0f, ""},
        {"0x10", &percent, false, 0.0f, ""},
        {"5 5", &percent, false, 0.0f, ""},
        {"5 %%", &percent, false, 0.0f, ""},
        {"5 dB!", &percent, false, 0.0f, ""},
        {"1e-999999", &percent, true, 0.0f, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("'") + c.text + "'");
        SampleCounts controller;
        // A sentinel value: a refused text must leave the output exactly as it was.
        float value = -7.0f;
        // Numbers outside the range are clamped rather than refused: "600" of 500 gives 1 and "-1"
        // gives 0.
        EXPECT_EQ(typedValue(controller, 0, c.column, c.text, value), c.read);
        if (c.read) {
            EXPECT_NEAR(value, c.value, 1e-6f);
        } else {
            EXPECT_EQ(value, -7.0f);
        }
        EXPECT_EQ(controller.asked, c.asked);
    }
}

// The parameter's own reading may refuse, or give what is no value: nothing comes of it.
TEST(TypedValue, AUnitTheParameterCannotReadIsNoValue) {
    // Answers with a preset value and acceptance, so that refusals and non-finite answers from the
    // parameter's own reading can be tried.
    class Refusing final : public EditController {
    public:
        float parameterValue(std::int32_t) override { return 0.0f; }
        void beginEdit(std::int32_t) override {}
        void performEdit(std::int32_t, float) override {}
        void endEdit(std::int32_t) override {}
        bool valueOfText(std::int32_t, const char*, float& value) override {
            value = answer;
            return accepts;
        }
        bool accepts = false;
        float answer = 0.0f;
    };
    const SliderPanelColumn column{0, 0.5f, 1.0f, false};
    Refusing refusing;
    float value = 0.3f;
    EXPECT_FALSE(typedValue(refusing, 0, &column, "5 dB", value));
    refusing.accepts = true;
    // The controller accepts but gives NaN; typedValue must still refuse.
    refusing.answer = std::nanf("");
    EXPECT_FALSE(typedValue(refusing, 0, &column, "5 dB", value));
    refusing.answer = INFINITY;
    EXPECT_FALSE(typedValue(refusing, 0, &column, "5 dB", value));
    // None of the three refused reads touched the output.
    EXPECT_EQ(value, 0.3f);
    refusing.answer = 3.0f;
    EXPECT_TRUE(typedValue(refusing, 0, &column, "5 dB", value));
    // An accepted answer of 3 is clamped to the top of the range, 1.
    EXPECT_EQ(value, 1.0f);
}

} // namespace
