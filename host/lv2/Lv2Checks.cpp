// The checks only LV2 plug-ins get: what their data says of their ports, the features they
// and their editors require, and their presets.
#include "host/lv2/Lv2Instance.h"
#include "host/lv2/Lv2Loader.h"

#include <algorithm>
#include <cctype>
#include <set>
#include <sstream>

namespace pluginhost::lv2 {

namespace {

CheckResult passed(std::string detail) {
    return CheckResult{CheckStatus::pass, std::move(detail)};
}

// Joins the faults into one line with "; ", so {"a", "b"} becomes "a; b".
CheckResult failed(const std::vector<std::string>& faults) {
    std::string detail;
    for (const std::string& fault : faults) {
        detail += (detail.empty() ? "" : "; ") + fault;
    }
    return CheckResult{CheckStatus::fail, detail};
}

// A symbol is a C identifier.
bool validSymbol(const std::string& symbol) {
    // Empty or digit-led symbols fail; the rest must be letters, digits or underscores, so gain_2
    // passes and 2gain or gain-2 fail. The cast keeps negative chars out of the <cctype> calls.
    if (symbol.empty() || std::isdigit(static_cast<unsigned char>(symbol[0])) != 0) {
        return false;
    }
    return std::all_of(symbol.begin(), symbol.end(),
                       [](unsigned char c) { return std::isalnum(c) != 0 || c == '_'; });
}

// Uses the stream's default formatting, so 0.1f prints as 0.1.
std::string number(float value) {
    std::ostringstream text;
    text << value;
    return text.str();
}

// Each check opens its own instance and fails with the open error when that is impossible, so one
// check's state never carries into another.
template <class Body> CheckResult withInstance(const CheckContext& context, Body body) {
    std::string error;
    auto instance = Lv2Instance::open(context.location, context.pluginId, error);
    if (instance == nullptr) {
        return CheckResult{CheckStatus::fail, error};
    }
    return body(*instance);
}

// Every port has a symbol of its own that is an identifier, and every control input a range
// that holds its default.
CheckResult ports(Lv2Instance& instance) {
    std::vector<std::string> faults;
    std::set<std::string> seen;
    std::size_t controls = 0;
    for (const PortInfo& port : instance.ports()) {
        const std::string which = "port " + std::to_string(port.index) + " (" + port.symbol + ")";
        // A duplicate is looked for only when the symbol is valid, so a port gets at most one
        // symbol fault.
        if (!validSymbol(port.symbol)) {
            faults.push_back(which + ": the symbol is not an identifier");
        } else if (!seen.insert(port.symbol).second) {
            faults.push_back(which + ": another port has the same symbol");
        }
        if (port.kind != PortInfo::Kind::control || !port.input) {
            continue;
        }
        // Counted before the range checks, so the summary's control count includes inputs that
        // fail them.
        ++controls;
        // NaN marks a value the data leaves out; such a port gets this one fault and skips the
        // range tests.
        if (std::isnan(port.minimum) || std::isnan(port.maximum) || std::isnan(port.defaultValue)) {
            faults.push_back(which + ": no minimum, maximum or default");
            continue;
        }
        // Written as a negation so equal bounds fail too: minimum 1 and maximum 1 is reported.
        if (!(port.minimum < port.maximum)) {
            faults.push_back(which + ": the minimum " + number(port.minimum) +
                             " is not below the maximum " + number(port.maximum));
        }
        if (port.defaultValue < port.minimum || port.defaultValue > port.maximum) {
            faults.push_back(which + ": the default " + number(port.defaultValue) + " is outside " +
                             number(port.minimum) + " to " + number(port.maximum));
        }
    }
    if (!faults.empty()) {
        return failed(faults);
    }
    return passed(std::to_string(instance.ports().size()) + " ports, " + std::to_string(controls) +
                  " control inputs");
}

// The host gives every feature the plug-in and its X11 editor require.
CheckResult features(Lv2Instance& instance) {
    std::vector<std::string> faults;
    for (const std::string& feature : instance.missingFeatures()) {
        faults.push_back("the plug-in requires " + feature);
    }
    for (const std::string& feature : instance.missingEditorFeatures()) {
        faults.push_back("the editor requires " + feature);
    }
    if (!faults.empty()) {
        return failed(faults);
    }
    return passed(instance.hasEditor() ? "the plug-in's and its editor's required features"
                                       : "the plug-in's required features");
}

// Every preset loads, sets only control inputs the plug-in has, and values within their ranges.
CheckResult presets(Lv2Instance& instance) {
    std::vector<std::string> faults;
    const auto listed = instance.presetPorts();
    const std::vector<Parameter>& parameters = instance.parameters();
    for (const auto& [preset, unknown] : listed) {
        // Symbols that match no control input are reported, yet the preset is still loaded and its
        // values checked.
        for (const std::string& symbol : unknown) {
            faults.push_back(preset.name + ": sets " + symbol + ", which is no control input");
        }
        std::string error;
        if (!instance.loadPreset(preset, error)) {
            faults.push_back(preset.name + ": " + error);
            continue;
        }
        // After each load every parameter is read back by index; read-only ones are exempt from
        // the range test.
        for (std::uint32_t i = 0; i < parameters.size(); ++i) {
            const double value = instance.value(i);
            // The negated test also flags a NaN value, which fails both comparisons.
            if (!parameters[i].readOnly &&
                !(value >= parameters[i].minimum && value <= parameters[i].maximum)) {
                faults.push_back(preset.name + ": " + parameters[i].id + " " +
                                 number(static_cast<float>(value)) + " is outside its range");
            }
        }
    }
    if (!faults.empty()) {
        return failed(faults);
    }
    // No presets at all means skip rather than pass.
    if (listed.empty()) {
        return CheckResult{CheckStatus::skip, "the plug-in has no presets"};
    }
    return passed(std::to_string(listed.size()) + " presets load");
}

} // namespace

// Three checks, each wrapping its body in withInstance, so every check runs on a freshly opened
// instance.
std::vector<Check> checks() {
    return {
        Check{"lv2 ports",
              [](const CheckContext& context) { return withInstance(context, ports); }},
        Check{"lv2 features",
              [](const CheckContext& context) { return withInstance(context, features); }},
        Check{"lv2 presets",
              [](const CheckContext& context) { return withInstance(context, presets); }},
    };
}

} // namespace pluginhost::lv2
