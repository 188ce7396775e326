// plughost info for a CLAP plug-in: what a host learns when it scans the library, for each
// of its plug-ins (or the one --id names).
#include "host/clap/ClapPresets.h"
#include "host/plughost/ClapCommands.h"
#include "host/plughost/CommandLine.h"

#include <nlohmann/json.hpp>

#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

namespace plughost {

namespace {

using nlohmann::ordered_json;

const char* usage = "usage: plughost info PLUGIN.clap [--id ID] [--json]";

// A null C string from the descriptor becomes an empty string, so the report's fields are always
// strings.
std::string textOrEmpty(const char* text) {
    return text != nullptr ? text : "";
}

// Returns the names of the known flag bits in table order, separated by spaces, and ignores any
// other bits. For example, main plus 64-bit gives "main 64-bit"; no known bits gives "".
std::string portFlagsText(std::uint32_t flags) {
    std::string text;
    const struct {
        std::uint32_t bit;
        const char* name;
    } names[] = {{CLAP_AUDIO_PORT_IS_MAIN, "main"},
                 {CLAP_AUDIO_PORT_SUPPORTS_64BITS, "64-bit"},
                 {CLAP_AUDIO_PORT_PREFERS_64BITS, "prefers-64-bit"},
                 {CLAP_AUDIO_PORT_REQUIRES_COMMON_SAMPLE_SIZE, "common-sample-size"}};
    for (const auto& name : names) {
        if ((flags & name.bit) != 0) {
            text += text.empty() ? "" : " ";
            text += name.name;
        }
    }
    return text;
}

// Gives the same kind of mapping as portFlagsText, but as a list, so the report can store it as a
// JSON array.
std::vector<std::string> parameterFlags(std::uint32_t flags) {
    std::vector<std::string> result;
    const struct {
        std::uint32_t bit;
        const char* name;
    } names[] = {{CLAP_PARAM_IS_STEPPED, "stepped"},
                 {CLAP_PARAM_IS_PERIODIC, "periodic"},
                 {CLAP_PARAM_IS_HIDDEN, "hidden"},
                 {CLAP_PARAM_IS_READONLY, "readonly"},
                 {CLAP_PARAM_IS_BYPASS, "bypass"},
                 {CLAP_PARAM_IS_AUTOMATABLE, "automatable"},
                 {CLAP_PARAM_IS_MODULATABLE, "modulatable"},
                 {CLAP_PARAM_REQUIRES_PROCESS, "requires-process"},
                 {CLAP_PARAM_IS_ENUM, "enum"}};
    for (const auto& name : names) {
        if ((flags & name.bit) != 0) {
            result.emplace_back(name.name);
        }
    }
    return result;
}

// Joins with single spaces; an empty list gives "".
std::string joined(const std::vector<std::string>& words) {
    std::string text;
    for (const std::string& word : words) {
        text += text.empty() ? "" : " ";
        text += word;
    }
    return text;
}

// Everything about one plug-in of the library.
ordered_json pluginReport(ClapSession& session) {
    // faults gathers the problems reported by every query of this plug-in. It ends up in
    // report["faults"] together with the host's thread faults.
    claphost::ClapInstance& plugin = *session.instance;
    std::vector<std::string> faults;
    const clap_plugin_descriptor& d = plugin.descriptor();
    ordered_json report;
    report["id"] = textOrEmpty(d.id);
    report["name"] = textOrEmpty(d.name);
    report["vendor"] = textOrEmpty(d.vendor);
    report["url"] = textOrEmpty(d.url);
    report["manualUrl"] = textOrEmpty(d.manual_url);
    report["supportUrl"] = textOrEmpty(d.support_url);
    report["version"] = textOrEmpty(d.version);
    report["description"] = textOrEmpty(d.description);
    ordered_json features = ordered_json::array();
    constexpr int featureLimit = 256;
    // The null-terminated feature list is read only when present, and at most 256 entries are
    // taken.
    for (int i = 0; d.features != nullptr && d.features[i] != nullptr && i < featureLimit; ++i) {
        features.push_back(d.features[i]);
    }
    report["features"] = features;
    report["clapVersion"] = claphost::versionText(d.clap_version);

    ordered_json ports;
    // The input ports are filed under "inputs" and the output ports under "outputs".
    for (const bool input : {true, false}) {
        ordered_json list = ordered_json::array();
        for (const claphost::PortInfo& port : plugin.ports(input, faults)) {
            ordered_json entry;
            entry["index"] = port.index;
            entry["id"] = port.id;
            entry["name"] = port.name;
            entry["channels"] = port.channels;
            entry["type"] = port.type;
            entry["flags"] = portFlagsText(port.flags);
            // CLAP_INVALID_ID means the port has no in-place partner, which is stored as null.
            entry["inPlacePair"] = port.inPlacePair == CLAP_INVALID_ID
                                       ? ordered_json()
                                       : ordered_json(port.inPlacePair);
            list.push_back(entry);
        }
        ports[input ? "inputs" : "outputs"] = list;
    }
    report["audioPorts"] = ports;

    ordered_json parameters = ordered_json::array();
    for (const claphost::ParameterInfo& parameter : plugin.parameters(faults)) {
        ordered_json entry;
        entry["index"] = parameter.index;
        entry["id"] = parameter.id;
        entry["name"] = parameter.name;
        entry["module"] = parameter.module;
        entry["min"] = parameter.minimum;
        entry["max"] = parameter.maximum;
        entry["default"] = parameter.defaultValue;
        double value = 0.0;
        // The current value is null when plugin.value reports that it could not read one.
        entry["value"] = plugin.value(parameter.id, value) ? ordered_json(value) : ordered_json();
        entry["flags"] = parameterFlags(parameter.flags);
        // The texts of the ends and the default, as a host shows them.
        ordered_json texts;
        // Texts for the minimum, the default and the maximum; each lookup may add to faults.
        for (const auto& [label, at] :
             {std::pair{"min", parameter.minimum}, std::pair{"default", parameter.defaultValue},
              std::pair{"max", parameter.maximum}}) {
            texts[label] = plugin.valueText(parameter.id, at, faults);
        }
        entry["texts"] = texts;
        parameters.push_back(entry);
    }
    report["parameters"] = parameters;

    // Only the presence of the state and preset-load extensions is recorded.
    report["state"] = plugin.state() != nullptr;
    report["presetLoad"] = plugin.presetLoad() != nullptr;

    // The latency is the plug-in's to tell once it is active.
    ordered_json latency;
    // Latency is asked only while active. The plug-in is activated at 44100 Hz with the frame
    // counts 1 and 512, then deactivated again. A failed activation goes to faults and leaves
    // latency null.
    if (plugin.latency() != nullptr && plugin.latency()->get != nullptr) {
        std::string error;
        if (plugin.activate(44100.0, 1, 512, error)) {
            latency = plugin.latency()->get(&plugin.plugin());
            plugin.deactivate();
        } else {
            faults.push_back(error);
        }
    }
    report["latency"] = latency;

    ordered_json gui;
    // gui stays null without the extension. Otherwise it records, for X11 and Win32, whether
    // embedded and floating windows are supported; a missing is_api_supported reads as false.
    if (const clap_plugin_gui* extension = plugin.gui()) {
        for (const char* api : {CLAP_WINDOW_API_X11, CLAP_WINDOW_API_WIN32}) {
            ordered_json modes;
            for (const bool floating : {false, true}) {
                modes[floating ? "floating" : "embedded"] =
                    extension->is_api_supported != nullptr &&
                    extension->is_api_supported(&plugin.plugin(), api, floating);
            }
            gui[api] = modes;
        }
        const char* preferred = nullptr;
        bool floating = false;
        if (extension->get_preferred_api != nullptr &&
            extension->get_preferred_api(&plugin.plugin(), &preferred, &floating) &&
            preferred != nullptr) {
            // For example, "x11 floating". The value is null when the plug-in gives no preferred
            // API.
            gui["preferred"] = std::string(preferred) + (floating ? " floating" : " embedded");
        } else {
            gui["preferred"] = ordered_json();
        }
    }
    report["gui"] = gui;

    // Called before the host's counters and faults are read, so anything it triggers is counted
    // too.
    plugin.serviceMainThread();
    claphost::ClapHost& host = plugin.host();
    report["hostExtensionsAsked"] = host.extensionsAsked();
    ordered_json requests;
    requests["restart"] = host.restartRequests.load();
    requests["process"] = host.processRequests.load();
    requests["callback"] = host.callbackRequests.load();
    requests["flush"] = host.flushRequests.load();
    requests["timers"] = host.timersEverRegistered();
    report["requests"] = requests;
    for (const std::string& fault : host.threadFaults()) {
        faults.push_back(fault);
    }
    report["faults"] = faults;
    return report;
}

// Renders the report as text, reading only keys that pluginReport and clapInfoCommand write. get<>
// would throw if a type did not match.
void printText(const ordered_json& json) {
    auto line = [](const std::string& label, const std::string& text) {
        std::printf("%-15s %s\n", label.c_str(), text.c_str());
    };
    // Every plug-in-supplied text is printed through quoted.
    auto string = [](const ordered_json& value) { return quoted(value.get<std::string>()); };
    line("file", json["path"].get<std::string>());
    line("CLAP version", json["clapVersion"].get<std::string>());
    line("plug-ins", std::to_string(json["pluginCount"].get<std::size_t>()));
    for (const ordered_json& p : json["plugins"]) {
        std::printf("\n");
        line("id", string(p["id"]));
        for (const auto& [key, label] :
             {std::pair{"name", "name"}, std::pair{"vendor", "vendor"}, std::pair{"url", "url"},
              std::pair{"manualUrl", "manual url"}, std::pair{"supportUrl", "support url"},
              std::pair{"version", "version"}, std::pair{"description", "description"}}) {
            line(label, string(p[key]));
        }
        std::string features;
        for (const auto& feature : p["features"]) {
            features += (features.empty() ? "" : " ") + string(feature);
        }
        line("features", features);
        line("CLAP version", p["clapVersion"].get<std::string>());
        for (const auto* direction : {"inputs", "outputs"}) {
            const ordered_json& list = p["audioPorts"][direction];
            line(std::string("audio ") + direction, std::to_string(list.size()));
            for (const ordered_json& port : list) {
                const auto channels = port["channels"].get<std::uint32_t>();
                // A port with one channel prints "1 channel", otherwise the plural. Type, flags
                // and in-place partner are appended with ", " only when present. The temporaries
                // behind each c_str() live until the end of the full expression, so printf sees
                // valid strings.
                std::printf("  %u: id %u %s, %u channel%s%s%s%s\n",
                            port["index"].get<std::uint32_t>(), port["id"].get<std::uint32_t>(),
                            string(port["name"]).c_str(), channels, channels == 1 ? "" : "s",
                            port["type"].get<std::string>().empty()
                                ? ""
                                : (", " + port["type"].get<std::string>()).c_str(),
                            port["flags"].get<std::string>().empty()
                                ? ""
                                : (", " + port["flags"].get<std::string>()).c_str(),
                            port["inPlacePair"].is_null()
                                ? ""
                                : (", in place with " +
                                   std::to_string(port["inPlacePair"].get<std::uint32_t>()))
                                      .c_str());
            }
        }
        line("parameters", std::to_string(p["parameters"].size()));
        for (const ordered_json& parameter : p["parameters"]) {
            const ordered_json& texts = parameter["texts"];
            // One line per parameter. " in MODULE" appears only for a nonempty module, "unknown"
            // stands for a null value, and the flags follow "; " only when there are any.
            std::printf("  %u: id %u %s%s, %s to %s, default %s, value %s; texts %s %s %s%s%s\n",
                        parameter["index"].get<std::uint32_t>(),
                        parameter["id"].get<std::uint32_t>(), string(parameter["name"]).c_str(),
                        parameter["module"].get<std::string>().empty()
                            ? ""
                            : (" in " + string(parameter["module"])).c_str(),
                        doubleText(parameter["min"].get<double>()).c_str(),
                        doubleText(parameter["max"].get<double>()).c_str(),
                        doubleText(parameter["default"].get<double>()).c_str(),
                        parameter["value"].is_null()
                            ? "unknown"
                            : doubleText(parameter["value"].get<double>()).c_str(),
                        string(texts["min"]).c_str(), string(texts["default"]).c_str(),
                        string(texts["max"]).c_str(), parameter["flags"].empty() ? "" : "; ",
                        joined(parameter["flags"].get<std::vector<std::string>>()).c_str());
        }
        line("state", p["state"].get<bool>() ? "yes" : "no");
        line("preset load", p["presetLoad"].get<bool>() ? "yes" : "no");
        // Null latency means the plug-in has no latency extension or could not be activated.
        line("latency", p["latency"].is_null()
                            ? "not told"
                            : std::to_string(p["latency"].get<std::uint32_t>()) + " frames");
        // "none" means no gui extension. A present extension that supports none of the pairs
        // prints "no known window system".
        if (p["gui"].is_null()) {
            line("gui", "none");
        } else {
            std::string apis;
            for (const auto* api : {CLAP_WINDOW_API_X11, CLAP_WINDOW_API_WIN32}) {
                for (const auto* mode : {"embedded", "floating"}) {
                    if (p["gui"][api][mode].get<bool>()) {
                        apis += (apis.empty() ? "" : ", ") + std::string(api) + " " + mode;
                    }
                }
            }
            line("gui", (apis.empty() ? std::string("no known window system") : apis) +
                            (p["gui"]["preferred"].is_null()
                                 ? ""
                                 : "; prefers " + p["gui"]["preferred"].get<std::string>()));
        }
        line("host asked", joined(p["hostExtensionsAsked"].get<std::vector<std::string>>()));
        const ordered_json& r = p["requests"];
        std::printf("%-15s restart %d, process %d, callback %d, flush %d, timers %zu\n", "requests",
                    r["restart"].get<int>(), r["process"].get<int>(), r["callback"].get<int>(),
                    r["flush"].get<int>(), r["timers"].get<std::size_t>());
        const auto faults = p["faults"].get<std::vector<std::string>>();
        line("faults", faults.empty() ? "none" : std::to_string(faults.size()));
        for (const std::string& fault : faults) {
            std::printf("  %s\n", fault.c_str());
        }
    }
    // Without preset discovery the report carries no presetFaults, so the text ends here before
    // that key would be read.
    if (json["presetProviders"].is_null()) {
        return;
    }
    std::printf("\n");
    line("preset providers", std::to_string(json["presetProviders"].size()));
    for (const ordered_json& provider : json["presetProviders"]) {
        std::printf("  %s %s\n", string(provider["id"]).c_str(), string(provider["name"]).c_str());
        for (const ordered_json& location : provider["locations"]) {
            std::printf("    location %s: %s\n", string(location["name"]).c_str(),
                        location["location"].is_null() ? "inside the library"
                                                       : string(location["location"]).c_str());
        }
        for (const ordered_json& preset : provider["presets"]) {
            std::printf("    preset %s: %s for %s\n", string(preset["loadKey"]).c_str(),
                        string(preset["name"]).c_str(),
                        joined(preset["pluginIds"].get<std::vector<std::string>>()).c_str());
        }
    }
    const auto faults = json["presetFaults"].get<std::vector<std::string>>();
    line("preset faults", faults.empty() ? "none" : std::to_string(faults.size()));
    for (const std::string& fault : faults) {
        std::printf("  %s\n", fault.c_str());
    }
}

} // namespace

// Returns exitUsage on bad arguments. It returns exitFailure when the library does not load, a
// descriptor or its id is null, the --id is absent from the file, or a plug-in cannot be opened.
int clapInfoCommand(const Arguments& arguments) {
    bool json = false;
    std::string path;
    std::string pluginId;
    if (!parseInfoArguments(arguments, usage, path, pluginId, json)) {
        return exitUsage;
    }
    std::string error;
    auto library = claphost::ClapLibrary::load(path, error);
    if (library == nullptr) {
        reportError(error);
        return exitFailure;
    }

    ordered_json report;
    report["path"] = path;
    report["clapVersion"] = claphost::versionText(library->entry().clap_version);
    const auto descriptors = library->descriptors();
    report["pluginCount"] = descriptors.size();
    report["plugins"] = ordered_json::array();
    // found starts true when no --id was given, so a library with zero plug-ins still succeeds
    // with an empty list.
    bool found = pluginId.empty();
    for (std::size_t i = 0; i < descriptors.size(); ++i) {
        const clap_plugin_descriptor* descriptor = descriptors[i];
        // A null descriptor or id ends the whole report. It is checked before the id filter, so
        // this happens even when --id names another plug-in.
        if (descriptor == nullptr || descriptor->id == nullptr) {
            reportError("the factory gives no descriptor or no id for plug-in " +
                        std::to_string(i));
            return exitFailure;
        }
        if (!pluginId.empty() && pluginId != descriptor->id) {
            continue;
        }
        found = true;
        ClapSession session;
        // Passing library lets every session share the already loaded library instead of loading
        // the file again.
        if (!openClapSession(path, descriptor->id, session, library)) {
            return exitFailure;
        }
        report["plugins"].push_back(pluginReport(session));
    }
    if (!found) {
        reportError("no plug-in of id " + pluginId + " in " + path);
        return exitFailure;
    }
    // The presets the library announces to a host's preset browser.
    if (claphost::hasPresetDiscovery(*library)) {
        // Preset discovery faults are kept separately from the plug-ins' faults and reported as
        // presetFaults.
        std::vector<std::string> faults;
        ordered_json providers = ordered_json::array();
        for (const claphost::PresetProvider& provider :
             claphost::discoverPresets(*library, faults)) {
            ordered_json entry;
            entry["id"] = provider.id;
            entry["name"] = provider.name;
            entry["vendor"] = provider.vendor;
            entry["fileTypes"] = provider.fileTypes;
            entry["locations"] = ordered_json::array();
            for (const claphost::PresetLocation& location : provider.locations) {
                ordered_json place;
                place["name"] = location.name;
                // Locations inside the plug-in have no path and are stored as null, which the text
                // prints as "inside the library".
                place["location"] = location.kind == CLAP_PRESET_DISCOVERY_LOCATION_PLUGIN
                                        ? ordered_json()
                                        : ordered_json(location.location);
                place["flags"] = location.flags;
                entry["locations"].push_back(place);
            }
            entry["presets"] = ordered_json::array();
            for (const claphost::Preset& preset : provider.presets) {
                ordered_json item;
                item["name"] = preset.name;
                item["loadKey"] = preset.loadKey;
                item["pluginIds"] = preset.pluginIds;
                entry["presets"].push_back(item);
            }
            providers.push_back(entry);
        }
        report["presetProviders"] = providers;
        report["presetFaults"] = faults;
    } else {
        // Null tells printText to skip the preset section, and presetFaults is not written at all.
        report["presetProviders"] = ordered_json();
    }
    if (json) {
        // The JSON output is indented by 2; otherwise printText renders the same report as text.
        std::cout << report.dump(2) << '\n';
    } else {
        printText(report);
    }
    return exitSuccess;
}

} // namespace plughost
