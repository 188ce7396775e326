// What a plug-in declares about itself, once, for every face it is built as: its names and
// identifiers, each parameter (the texts a host shows, how the value reads as text, the
// values a program and a new effect start with, the symbol LV2 hosts keep in sessions), the
// order in which a program switch applies the values, the columns of its editor, and its
// factory sounds. The
// counts agree by construction (one array length N for all); what the types cannot say is
// checked at compile time by QMT_CHECK_DESCRIPTION where the description is written.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <limits>
#include <span>

namespace effect {

enum class ValueText {
    asFloat,    // floatToText
    asDecibels, // decibelToText
    asInteger,  // integerToText
    // The mapped kinds: the value, 0..1, stands for a number of the parameter's range
    // (ParameterSpec::range), which floatToText writes and the editor's display shows.
    linear,      // low + (high - low) * value: 0..1 onto 20..500 (ms), or -60..12 (dB)
    logarithmic, // low * (high / low)^value: equal steps are equal ratios, as a frequency's
                 // octaves: 0..1 onto 0.1..10 (Hz), or 20..20000 (Hz)
};

constexpr bool isMapped(ValueText kind) {
    return kind == ValueText::linear || kind == ValueText::logarithmic;
}

// The numbers the ends of 0..1 stand for, for the mapped kinds of value text. The other
// kinds take none: their range stays 0 to 1.
struct ValueRange {
    float low = 0.0f;
    float high = 1.0f;
};

// The longest name, unit or value text a host takes: 8 characters (and the terminator).
inline constexpr std::size_t kHostTextLength = 8;

// A name or unit text for the host. Longer than kHostTextLength is refused at compile time,
// unless the table says it knows (longText): hosts then show the first 8 characters.
struct HostText {
    const char* text;
    bool longOnPurpose = false;

    constexpr HostText(const char* text) : text(text) {} // NOLINT: tables write plain literals
    constexpr HostText(const char* text, bool longOnPurpose)
        : text(text), longOnPurpose(longOnPurpose) {}
};

// A text that is deliberately longer than a host shows.
consteval HostText longText(const char* text) {
    return HostText(text, true);
}

struct ParameterSpec {
    HostText name;
    HostText unit;
    ValueText valueText;
    float programDefault;
    float initialValue;
    // The LV2 port symbol (and CLAP's stable name of the parameter). Hosts store it in their
    // sessions and presets: once published it never changes, whatever the name or position.
    const char* symbol;
    // What 0..1 stands for, for a mapped kind of value text (ValueText::linear,
    // logarithmic): {20.0f, 500.0f}. Hosts still see 0..1: only the texts show the range.
    ValueRange range{};
};

// One column of the slider-panel editor: a slider over a value display, both for one
// parameter.
struct SliderPanelColumn {
    std::int32_t parameter;
    // The value the reset gesture (Alt-click) returns the slider to.
    float defaultValue;
    // The display shows the parameter's value multiplied by this. A parameter of a mapped kind
    // of value text shows its mapped number instead ("0.10" to "10.00" Hz): its column keeps
    // 1 here and no percent.
    float displayScale;
    // The display shows percent ("50%") instead of decimals ("0.50", "250.0").
    bool percent;
};

// A factory sound: a name a musician picks from a preset menu and a value for every
// parameter. The 16 programs stay as the bank makes them ("Init 1" to "Init 16"); the sounds
// are offered beside them, each format its own way (LV2 and CLAP presets, VST 2 program and
// bank files, the player's --sound), all from this one table. A plug-in writes its table
// beside its description, one value per parameter in the order of the parameter table:
//
//     static constexpr effect::Sound sounds[] = {
//         {"Slow Sweep", {0.25f, 0.8f, 0.6f}},
//         ...
//     };
//
// and names it as the description's last member. QMT_CHECK_DESCRIPTION checks at compile
// time that each sound has exactly one value per parameter, each within 0 to 1, and a name of
// 1 to kSoundNameLength characters that is unique among the effect's sounds and can stand as
// a file name on every platform (printable ASCII, none of / \ : * ? " < > |, no space at
// either end). A sound's name is its identity in hosts' sessions (LV2 preset URIs, CLAP
// preset keys): once published it is not renamed.
struct Sound {
    // What a host shows as a program name: 23 characters and the terminator.
    static constexpr std::size_t kNameLength = 23;
    static constexpr std::size_t kCapacity = 16;

    const char* name;
    std::array<float, kCapacity> stored{};
    // How many values the table gave; the checks demand the parameter count.
    std::size_t count = 0;

    constexpr Sound(const char* name, std::initializer_list<float> values) : name(name) {
        for (float v : values) {
            if (count < kCapacity) {
                stored[count] = v;
            }
            ++count;
        }
    }

    // The values, in parameter order.
    constexpr std::span<const float> values() const {
        return {stored.data(), count < kCapacity ? count : kCapacity};
    }
};

// The description as every face reads it, without the count in its type.
struct EffectInfo {
    // The name hosts list: the effect's name.
    const char* name;
    // The VST 2 unique identifier, as its four characters.
    const char* uniqueId;
    // The LV2 plug-in URI; the editor's is the URI followed by ":ui". Never changes.
    const char* lv2Uri;
    // The CLAP plug-in id. Never changes.
    const char* clapId;
    std::span<const ParameterSpec> parameters;
    std::span<const std::int32_t> programOrder;
    std::span<const SliderPanelColumn> columns;
    // Window rows of the top edges of the editor's sliders and of its displays.
    std::int32_t sliderTop;
    std::int32_t displayTop;
    // The factory sounds, in the order menus list them.
    std::span<const Sound> sounds;

    std::int32_t parameterCount() const { return static_cast<std::int32_t>(parameters.size()); }
    std::int32_t soundCount() const { return static_cast<std::int32_t>(sounds.size()); }
    // The sound of that name (exactly, case included), or -1.
    std::int32_t soundIndex(const char* soundName) const;
};

template <std::size_t N> struct Description {
    const char* name;
    const char* uniqueId;
    const char* lv2Uri;
    const char* clapId;
    std::array<ParameterSpec, N> parameters;
    std::array<std::int32_t, N> programOrder;
    // Left to right; one per parameter.
    std::array<SliderPanelColumn, N> columns;
    std::int32_t sliderTop;
    std::int32_t displayTop;
    std::span<const Sound> sounds;

    constexpr EffectInfo info() const {
        return {name,         uniqueId, lv2Uri,    clapId,     parameters,
                programOrder, columns,  sliderTop, displayTop, sounds};
    }
};

// The compile-time checks of a description.
namespace description_checks {

constexpr std::size_t length(const char* text) {
    std::size_t n = 0;
    while (text[n] != 0) {
        ++n;
    }
    return n;
}

constexpr bool same(const char* a, const char* b) {
    std::size_t i = 0;
    for (; a[i] != 0 && a[i] == b[i]; ++i) {
    }
    return a[i] == b[i];
}

template <std::size_t N> constexpr bool textsFitHosts(const Description<N>& d) {
    for (const ParameterSpec& p : d.parameters) {
        for (const HostText& t : {p.name, p.unit}) {
            if (length(t.text) > kHostTextLength && !t.longOnPurpose) {
                return false;
            }
        }
    }
    return length(d.uniqueId) == 4;
}

// Each index once: a program switch applies every value.
template <std::size_t N>
constexpr bool eachParameterOnce(const std::array<std::int32_t, N>& indices) {
    std::array<bool, N> seen{};
    for (std::int32_t index : indices) {
        if (index < 0 || static_cast<std::size_t>(index) >= N || seen[index]) {
            return false;
        }
        seen[index] = true;
    }
    return true;
}

template <std::size_t N> constexpr bool columnsShowEachParameterOnce(const Description<N>& d) {
    std::array<std::int32_t, N> indices{};
    for (std::size_t k = 0; k < N; ++k) {
        indices[k] = d.columns[k].parameter;
    }
    return eachParameterOnce(indices);
}

// LV2 symbols: a letter or "_" first, then letters, digits and "_"; ours are lower case.
// Unique, and none an audio port's.
template <std::size_t N> constexpr bool symbolsAreValidAndUnique(const Description<N>& d) {
    constexpr const char* audio[] = {"in", "out_left", "out_right"};
    for (std::size_t i = 0; i < N; ++i) {
        const char* s = d.parameters[i].symbol;
        if (s == nullptr || s[0] == 0 || (s[0] >= '0' && s[0] <= '9')) {
            return false;
        }
        for (const char* c = s; *c != 0; ++c) {
            const bool fits = (*c >= 'a' && *c <= 'z') || (*c >= '0' && *c <= '9') || *c == '_';
            if (!fits) {
                return false;
            }
        }
        for (const char* a : audio) {
            if (same(s, a)) {
                return false;
            }
        }
        for (std::size_t j = 0; j < i; ++j) {
            if (same(s, d.parameters[j].symbol)) {
                return false;
            }
        }
    }
    return true;
}

// Sounds: a value for every parameter, each within 0 to 1; names that hosts show whole, that
// can name a file, and that differ.
template <std::size_t N> constexpr bool soundsAreWellFormed(const Description<N>& d) {
    static_assert(N <= Sound::kCapacity);
    for (std::size_t i = 0; i < d.sounds.size(); ++i) {
        const Sound& s = d.sounds[i];
        if (s.count != N) {
            return false;
        }
        for (float v : s.values()) {
            if (!(v >= 0.0f && v <= 1.0f)) {
                return false;
            }
        }
        if (s.name == nullptr) {
            return false;
        }
        const std::size_t n = length(s.name);
        if (n == 0 || n > Sound::kNameLength || s.name[0] == ' ' || s.name[n - 1] == ' ') {
            return false;
        }
        for (const char* c = s.name; *c != 0; ++c) {
            if (*c < ' ' || *c > '~') {
                return false;
            }
            for (char forbidden : {'/', '\\', ':', '*', '?', '"', '<', '>', '|'}) {
                if (*c == forbidden) {
                    return false;
                }
            }
        }
        for (std::size_t j = 0; j < i; ++j) {
            if (same(s.name, d.sounds[j].name)) {
                return false;
            }
        }
    }
    return true;
}

constexpr bool finite(float x) {
    return x >= -std::numeric_limits<float>::max() && x <= std::numeric_limits<float>::max();
}

// A mapped kind's range runs upwards between finite ends, above 0 for the logarithmic one;
// the other kinds leave it at 0 to 1.
constexpr bool rangeIsSound(const ParameterSpec& p) {
    const ValueRange& r = p.range;
    switch (p.valueText) {
    case ValueText::linear:
        return finite(r.low) && finite(r.high) && r.low < r.high;
    case ValueText::logarithmic:
        return finite(r.low) && finite(r.high) && r.low > 0.0f && r.low < r.high;
    case ValueText::asFloat:
    case ValueText::asDecibels:
    case ValueText::asInteger:
        break;
    }
    return r.low == 0.0f && r.high == 1.0f;
}

template <std::size_t N> constexpr bool rangesAreSound(const Description<N>& d) {
    for (const ParameterSpec& p : d.parameters) {
        if (!rangeIsSound(p)) {
            return false;
        }
    }
    return true;
}

// The display of a mapped parameter shows its mapped number, neither scaled nor in percent.
template <std::size_t N> constexpr bool mappedColumnsShowTheirNumbers(const Description<N>& d) {
    for (const SliderPanelColumn& c : d.columns) {
        if (c.parameter < 0 || static_cast<std::size_t>(c.parameter) >= N) {
            continue; // columnsShowEachParameterOnce refuses it
        }
        if (isMapped(d.parameters[static_cast<std::size_t>(c.parameter)].valueText) &&
            (c.displayScale != 1.0f || c.percent)) {
            return false;
        }
    }
    return true;
}

} // namespace description_checks

inline std::int32_t EffectInfo::soundIndex(const char* soundName) const {
    if (soundName == nullptr) {
        return -1;
    }
    for (std::size_t i = 0; i < sounds.size(); ++i) {
        if (description_checks::same(sounds[i].name, soundName)) {
            return static_cast<std::int32_t>(i);
        }
    }
    return -1;
}

} // namespace effect

#define QMT_CHECK_DESCRIPTION(d)                                                                   \
    static_assert(::effect::description_checks::textsFitHosts(d),                                  \
                  "a name or unit longer than a host shows (mark it longText), or a unique "       \
                  "identifier that is not four characters");                                       \
    static_assert(::effect::description_checks::eachParameterOnce((d).programOrder),               \
                  "the program order must name each parameter once");                              \
    static_assert(::effect::description_checks::columnsShowEachParameterOnce(d),                   \
                  "the editor must have one column per parameter");                                \
    static_assert(::effect::description_checks::symbolsAreValidAndUnique(d),                       \
                  "parameter symbols must be unique LV2 symbols in lower case");                   \
    static_assert(::effect::description_checks::soundsAreWellFormed(d),                            \
                  "each sound needs one value per parameter within 0 to 1 and a unique name of "   \
                  "1 to 23 characters that can name a file");                                      \
    static_assert(::effect::description_checks::rangesAreSound(d),                                 \
                  "a linear value text needs a finite range with low below high, a logarithmic "   \
                  "one also low above 0; the other kinds take no range");                          \
    static_assert(::effect::description_checks::mappedColumnsShowTheirNumbers(d),                  \
                  "the column of a linear or logarithmic parameter keeps display scale 1 and no "  \
                  "percent: its display shows the mapped number")
