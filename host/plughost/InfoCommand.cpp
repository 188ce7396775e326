// plughost info over the instance interface: what a host learns when it scans a plug-in of
// any format, in one schema, with a section for what only its format has.
#include "host/plughost/CommandLine.h"
#include "host/plughost/Commands.h"
#include "host/plughost/InstanceSupport.h"

#include <nlohmann/json.hpp>

#include <cstdio>
#include <iostream>
#include <string>
#include <type_traits>
#include <vector>

namespace plughost {

namespace {

using nlohmann::ordered_json;

// Passed to parseInfoArguments, which shows it when the arguments do not parse.
const char* usage = "usage: plughost info PLUGIN [--id ID] [--json]";

// Turns a fact's value into JSON recursively. An empty value becomes null, a group becomes an
// array or an object of its items, and every other alternative goes through nlohmann's own
// conversion.
ordered_json factValue(const pluginhost::FormatFact::Value& value) {
    return std::visit(
        [](const auto& plain) -> ordered_json {
            using Type = std::decay_t<decltype(plain)>;
            if constexpr (std::is_same_v<Type, std::monostate>) {
                return nullptr;
            } else if constexpr (std::is_same_v<Type, pluginhost::FactGroup>) {
                // A list group drops its items' keys. An object group keys each item by item.key,
                // so a repeated key keeps only the last item's value.
                ordered_json json = plain.list ? ordered_json::array() : ordered_json::object();
                for (const pluginhost::FormatFact& item : plain.items) {
                    if (plain.list) {
                        json.push_back(factValue(item.value));
                    } else {
                        json[item.key] = factValue(item.value);
                    }
                }
                return json;
            } else {
                return plain;
            }
        },
        value);
}

// A fact's text on one line: its own where it has one, else its value's.
std::string factText(const pluginhost::FormatFact& fact) {
    // A fact's own text wins even over a group value, so printFacts then shows the group on one
    // line.
    if (!fact.text.empty()) {
        return fact.text;
    }
    // String lists are joined by single spaces, and groups by ", ". Items of a non-list group are
    // prefixed with their key, so {a: 1, b: true} reads "a 1, b yes". Nested items go through
    // factText again, so their own texts are used.
    struct Text {
        std::string operator()(std::monostate) const { return "-"; }
        std::string operator()(bool value) const { return value ? "yes" : "no"; }
        std::string operator()(std::int64_t value) const { return std::to_string(value); }
        std::string operator()(double value) const { return doubleText(value); }
        std::string operator()(const std::string& value) const { return value; }
        std::string operator()(const std::vector<std::string>& values) const {
            std::string text;
            for (const std::string& value : values) {
                text += (text.empty() ? "" : " ") + value;
            }
            return text;
        }
        std::string operator()(const pluginhost::FactGroup& group) const {
            std::string text;
            for (const pluginhost::FormatFact& item : group.items) {
                text += (text.empty() ? "" : ", ") + (group.list ? "" : item.key + " ") +
                        factText(item);
            }
            return text;
        }
    };
    return std::visit(Text{}, fact.value);
}

// A text from the plug-in as one line a terminal shows as it is: control bytes escaped.
std::string printable(const std::string& text) {
    std::string result;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        // Bytes below 0x20 and DEL become \xNN; a tab, for example, becomes "\x09". Bytes of 0x80
        // and above pass through, so multi-byte UTF-8 text stays as it is.
        if (byte < 0x20 || byte == 0x7F) {
            // Eight bytes hold the four characters of an escape plus the terminator.
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\x%02X", byte);
            result += escape;
        } else {
            result += c;
        }
    }
    return result;
}

// An empty value prints the key alone, as a group heading. Otherwise the key is padded to 14
// columns so the values line up.
void printLine(const std::string& key, const std::string& value) {
    if (value.empty()) {
        std::printf("%s\n", printable(key).c_str());
        return;
    }
    std::printf("%-14s %s\n", printable(key).c_str(), printable(value).c_str());
}

// The format's facts in the text layout: a fact a line, a group's facts indented below its
// key, a list's items numbered.
void printFacts(const std::vector<pluginhost::FormatFact>& facts, const std::string& indent) {
    // Facts with inText false are left out. A non-group, or a group with its own text, prints one
    // line. An object group prints its key, then its items two spaces deeper, by recursion. A list
    // group prints its item count, then each item numbered from 0.
    for (const pluginhost::FormatFact& fact : facts) {
        if (!fact.inText) {
            continue;
        }
        const auto* group = std::get_if<pluginhost::FactGroup>(&fact.value);
        if (group == nullptr || !fact.text.empty()) {
            printLine(indent + fact.key, factText(fact));
            continue;
        }
        if (!group->list) {
            printLine(indent + fact.key, "");
            printFacts(group->items, indent + "  ");
            continue;
        }
        printLine(indent + fact.key, std::to_string(group->items.size()));
        for (std::size_t i = 0; i < group->items.size(); ++i) {
            std::printf("%s  %zu: %s\n", indent.c_str(), i,
                        printable(factText(group->items[i])).c_str());
        }
    }
}

// Each port becomes an object with name, channel count and whether it is a main port.
ordered_json portsOf(const std::vector<pluginhost::AudioPort>& ports) {
    ordered_json list = ordered_json::array();
    for (const pluginhost::AudioPort& port : ports) {
        list.push_back({{"name", port.name}, {"channels", port.channels}, {"main", port.main}});
    }
    return list;
}

// ordered_json keeps insertion order, so the keys come out in the order they are set here. The
// section of format facts takes the same key as the "format" field.
ordered_json reportOf(pluginhost::Instance& plugin,
                      const std::vector<pluginhost::FormatFact>& facts) {
    ordered_json report;
    report["format"] = pluginhost::formatKey(plugin.format());
    report["location"] = plugin.location();
    report["id"] = plugin.pluginId();
    report["name"] = plugin.name();
    report["vendor"] = plugin.vendor();
    report["version"] = plugin.version();
    report["audioPorts"] = {{"inputs", portsOf(plugin.inputs())},
                            {"outputs", portsOf(plugin.outputs())}};
    report["latency"] = plugin.latency();
    ordered_json parameters = ordered_json::array();
    const std::vector<pluginhost::Parameter>& list = plugin.parameters();
    for (std::size_t i = 0; i < list.size(); ++i) {
        const pluginhost::Parameter& p = list[i];
        // The plug-in is asked for values and texts by 32-bit index; the vector position serves as
        // that index.
        const auto index = static_cast<std::uint32_t>(i);
        ordered_json entry;
        entry["index"] = index;
        entry["id"] = p.id;
        entry["name"] = p.name;
        entry["unit"] = p.unit;
        entry["group"] = p.group;
        entry["min"] = p.minimum;
        entry["max"] = p.maximum;
        entry["default"] = p.defaultValue;
        // The current value is read once and used both for "value" and for its text, so the two
        // cannot disagree.
        const double current = plugin.value(index);
        entry["value"] = current;
        entry["stepped"] = p.stepped;
        entry["automatable"] = p.automatable;
        entry["readOnly"] = p.readOnly;
        // The texts of the range's ends, of the default and of the current value.
        ordered_json texts = ordered_json::object();
        for (const auto& [key, value] : {std::pair{"min", p.minimum},
                                         {"default", p.defaultValue},
                                         {"max", p.maximum},
                                         {"value", current}}) {
            std::string text;
            // A text the plug-in cannot give becomes null rather than an empty string.
            texts[key] = plugin.valueText(index, value, text) ? ordered_json(text) : ordered_json();
        }
        entry["texts"] = texts;
        parameters.push_back(entry);
    }
    report["parameters"] = parameters;
    ordered_json presets = ordered_json::array();
    for (const pluginhost::Preset& preset : plugin.presets()) {
        presets.push_back({{"id", preset.id}, {"name", preset.name}});
    }
    report["presets"] = presets;
    report["state"] = plugin.hasState();
    report["editor"] = plugin.hasEditor();
    // Wrapping the facts in a non-list group turns them into one object under the format's key.
    report[pluginhost::formatKey(plugin.format())] = factValue(pluginhost::FactGroup{false, facts});
    report["faults"] = plugin.ruleBreaks();
    return report;
}

// Ports, latency, state and editor come from the report, not from the plug-in again, so the text
// and JSON forms show the same values.
void printText(pluginhost::Instance& plugin, const ordered_json& report,
               const std::vector<pluginhost::FormatFact>& facts) {
    printLine("plug-in", plugin.location() + " (" + pluginhost::formatName(plugin.format()) + ")");
    printLine("id", plugin.pluginId());
    printLine("name", plugin.name());
    printLine("vendor", plugin.vendor());
    printLine("version", plugin.version());
    for (const bool input : {true, false}) {
        for (const ordered_json& port : report["audioPorts"][input ? "inputs" : "outputs"]) {
            // The channel count picks the wording, for example "1 channel" but "2 channels".
            const auto channels = port["channels"].get<std::uint32_t>();
            printLine(input ? "input" : "output", port["name"].get<std::string>() + ", " +
                                                      std::to_string(channels) + " channel" +
                                                      (channels == 1 ? "" : "s") +
                                                      (port["main"].get<bool>() ? ", main" : ""));
        }
    }
    printLine("latency", std::to_string(report["latency"].get<std::uint32_t>()));
    printLine("state", report["state"].get<bool>() ? "yes" : "no");
    printLine("editor", report["editor"].get<bool>() ? "yes" : "no");
    printFacts(facts, "");

    // A parameter text the plug-in could not give shows as "-".
    auto textOf = [](const ordered_json& text) {
        return text.is_null() ? std::string("-") : quoted(text.get<std::string>());
    };
    std::printf("\nparameters\n");
    std::printf("%6s  %-16s %-10s %-10s %-10s %-10s %-12s %-10s %s\n", "index", "name", "unit",
                "min", "max", "default", "text", "value", "text");
    for (const ordered_json& p : report["parameters"]) {
        // Only the default's and the current value's texts are printed; the min and max texts in
        // the report appear in JSON only.
        std::printf(
            "%6u  %-16s %-10s %-10s %-10s %-10s %-12s %-10s %s\n", p["index"].get<unsigned>(),
            quoted(p["name"].get<std::string>()).c_str(),
            quoted(p["unit"].get<std::string>()).c_str(),
            doubleText(p["min"].get<double>()).c_str(), doubleText(p["max"].get<double>()).c_str(),
            doubleText(p["default"].get<double>()).c_str(), textOf(p["texts"]["default"]).c_str(),
            doubleText(p["value"].get<double>()).c_str(), textOf(p["texts"]["value"]).c_str());
    }
    std::printf("\npresets\n");
    std::printf("%6s  %s\n", "index", "name and key");
    // Presets are numbered by their position in the report, from 0.
    std::size_t index = 0;
    for (const ordered_json& preset : report["presets"]) {
        std::printf("%6zu  %s  %s\n", index++, quoted(preset["name"].get<std::string>()).c_str(),
                    printable(preset["id"].get<std::string>()).c_str());
    }
}

} // namespace

// Parses the arguments, works out the plug-in ids, and opens each plug-in in turn to build its
// report. The report is printed at once as text, or collected for JSON. The rule breaks of every
// plug-in are reported after all output, and any break makes the exit status a failure.
int infoCommand(const Arguments& arguments) {
    bool json = false;
    std::string path;
    std::string pluginId;
    if (!parseInfoArguments(arguments, usage, path, pluginId, json)) {
        return exitUsage;
    }
    // Every plug-in at the location unless --id picks one; a location that is one plug-in
    // lists none.
    std::vector<std::string> ids{pluginId};
    if (pluginId.empty()) {
        std::string error;
        ids = pluginhost::pluginIdsAt(path, error);
        if (!error.empty()) {
            reportError(error);
            return exitFailure;
        }
        if (ids.empty()) {
            // One empty id makes openPlugin take the location as a single plug-in.
            ids.emplace_back();
        }
    }
    ordered_json reports = ordered_json::array();
    std::vector<std::string> faults;
    for (const std::string& id : ids) {
        const std::unique_ptr<pluginhost::Instance> plugin = openPlugin(path, id);
        if (plugin == nullptr) {
            // A plug-in that will not open ends the command at once. Text already printed for
            // earlier plug-ins stays, but collected JSON is never printed.
            return exitFailure;
        }
        const std::vector<pluginhost::FormatFact> facts = plugin->formatFacts();
        const ordered_json report = reportOf(*plugin, facts);
        if (json) {
            reports.push_back(report);
        } else {
            // reports is still empty before the first plug-in, so only later plug-ins get a blank
            // line before them.
            std::printf("%s", reports.empty() ? "" : "\n");
            printText(*plugin, report, facts);
            // A null placeholder, so reports' size counts the plug-ins printed, which the
            // blank-line test needs.
            reports.push_back(nullptr);
        }
        for (const std::string& fault : plugin->ruleBreaks()) {
            faults.push_back(fault);
        }
    }
    if (json) {
        // Bytes that are not UTF-8 cannot appear in JSON; they become U+FFFD rather than an
        // error, and the text form shows them exactly. Several plug-ins make a list.
        const ordered_json& shown = reports.size() == 1 ? reports[0] : reports;
        // The dump uses an indent of 2, keeps non-ASCII characters unescaped, and replaces invalid
        // UTF-8 instead of throwing.
        std::cout << shown.dump(2, ' ', false, ordered_json::error_handler_t::replace) << '\n';
    }
    // Flushed so the whole report is written out before the rule breaks are reported.
    std::fflush(stdout);
    for (const std::string& fault : faults) {
        reportError(fault);
    }
    return faults.empty() ? exitSuccess : exitFailure;
}

} // namespace plughost
