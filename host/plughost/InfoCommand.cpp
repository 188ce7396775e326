// plughost info over the instance interface: what a host learns when it scans a plug-in of
// any format, in one schema, with a section for what only its format has.
#include "host/plughost/CommandLine.h"
#include "host/plughost/Commands.h"
#include "host/plughost/InstanceSupport.h"

#include <nlohmann/json.hpp>

#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

namespace plughost {

namespace {

using nlohmann::ordered_json;

const char* usage = "usage: plughost info PLUGIN [--id ID] [--json]";

ordered_json factValue(const pluginhost::FormatFact& fact) {
    return std::visit([](const auto& value) { return ordered_json(value); }, fact.value);
}

std::string factText(const pluginhost::FormatFact& fact) {
    struct Text {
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
    };
    return std::visit(Text{}, fact.value);
}

ordered_json portsOf(const std::vector<pluginhost::AudioPort>& ports) {
    ordered_json list = ordered_json::array();
    for (const pluginhost::AudioPort& port : ports) {
        list.push_back({{"name", port.name}, {"channels", port.channels}, {"main", port.main}});
    }
    return list;
}

ordered_json reportOf(pluginhost::Instance& plugin) {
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
        entry["value"] = plugin.value(index);
        entry["stepped"] = p.stepped;
        entry["automatable"] = p.automatable;
        entry["readOnly"] = p.readOnly;
        // The texts of the range's ends and of the default.
        ordered_json texts = ordered_json::object();
        for (const auto& [key, value] :
             {std::pair{"min", p.minimum}, {"default", p.defaultValue}, {"max", p.maximum}}) {
            std::string text;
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
    ordered_json section = ordered_json::object();
    for (const pluginhost::FormatFact& fact : plugin.formatFacts()) {
        section[fact.key] = factValue(fact);
    }
    report[pluginhost::formatKey(plugin.format())] = section;
    report["faults"] = plugin.ruleBreaks();
    return report;
}

void printText(pluginhost::Instance& plugin, const ordered_json& report) {
    auto line = [](const char* key, const std::string& value) {
        std::printf("%-14s %s\n", key, value.c_str());
    };
    line("plug-in", plugin.location() + " (" + pluginhost::formatName(plugin.format()) + ")");
    line("id", plugin.pluginId());
    line("name", plugin.name());
    line("vendor", plugin.vendor());
    line("version", plugin.version());
    for (const bool input : {true, false}) {
        for (const pluginhost::AudioPort& port : input ? plugin.inputs() : plugin.outputs()) {
            line(input ? "input" : "output", port.name + ", " + std::to_string(port.channels) +
                                                 " channel" + (port.channels == 1 ? "" : "s") +
                                                 (port.main ? ", main" : ""));
        }
    }
    line("latency", std::to_string(plugin.latency()));
    line("state", plugin.hasState() ? "yes" : "no");
    line("editor", plugin.hasEditor() ? "yes" : "no");
    for (const pluginhost::FormatFact& fact : plugin.formatFacts()) {
        line(fact.key.c_str(), factText(fact));
    }

    std::printf("\nparameters\n");
    std::printf("%6s  %-16s %-8s %-10s %-10s %-10s %s\n", "index", "name", "unit", "min", "max",
                "default", "text");
    for (const ordered_json& p : report["parameters"]) {
        const ordered_json& text = p["texts"]["default"];
        std::printf("%6u  %-16s %-8s %-10s %-10s %-10s %s\n", p["index"].get<unsigned>(),
                    quoted(p["name"].get<std::string>()).c_str(),
                    quoted(p["unit"].get<std::string>()).c_str(),
                    doubleText(p["min"].get<double>()).c_str(),
                    doubleText(p["max"].get<double>()).c_str(),
                    doubleText(p["default"].get<double>()).c_str(),
                    text.is_null() ? "-" : quoted(text.get<std::string>()).c_str());
    }
    std::printf("\npresets\n");
    for (const ordered_json& preset : report["presets"]) {
        std::printf("  %s  %s\n", quoted(preset["name"].get<std::string>()).c_str(),
                    preset["id"].get<std::string>().c_str());
    }
}

} // namespace

int infoCommand(const Arguments& arguments) {
    bool json = false;
    std::string path;
    std::string pluginId;
    if (!parseInfoArguments(arguments, usage, path, pluginId, json)) {
        return exitUsage;
    }
    const std::unique_ptr<pluginhost::Instance> plugin = openPlugin(path, pluginId);
    if (plugin == nullptr) {
        return exitFailure;
    }
    const ordered_json report = reportOf(*plugin);
    if (json) {
        std::cout << report.dump(2, ' ', false, ordered_json::error_handler_t::replace) << '\n';
    } else {
        printText(*plugin, report);
    }
    const std::vector<std::string> faults = plugin->ruleBreaks();
    for (const std::string& fault : faults) {
        reportError(fault);
    }
    return faults.empty() ? exitSuccess : exitFailure;
}

} // namespace plughost
