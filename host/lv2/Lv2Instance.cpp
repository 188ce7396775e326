/*
 * Loads one LV2 plug-in through lilv and runs it. World::load picks exactly one plug-in, from a
 * bundle folder or by URI. describe turns its ports into PortInfo records and Parameters, and
 * instantiate makes the lilv instance with the URID map, options and bounded-block features.
 * Lv2Instance::open calls these in order, checks required features in between, and starts at 44100
 * Hz; activate makes a new instance when another rate is asked for. Control inputs move from
 * requested/pending (set through setControl) into portValues at the start of each process call,
 * and control outputs go from portValues to published after the block. The optional editor found
 * by findEditor writes back through EditorHost, and idleEditor sends it each value that differs
 * from what it last showed.
 */
#include "host/lv2/Lv2Instance.h"

#include "host/lv2/Lv2Loader.h"

#include <lv2/buf-size/buf-size.h>
#include <lv2/core/lv2.h>
#include <lv2/parameters/parameters.h>
#include <lv2/port-groups/port-groups.h>
#include <lv2/port-props/port-props.h>
#include <lv2/presets/presets.h>
#include <lv2/state/state.h>
#include <lv2/ui/ui.h>
#include <lv2/units/units.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <filesystem>
#include <string_view>
#include <system_error>

namespace pluginhost::lv2 {

namespace {

constexpr const char* rdfsLabel = "http://www.w3.org/2000/01/rdf-schema#label";
constexpr const char* doapName = "http://usefulinc.com/ns/doap#name";
// Each atom port's buffer: room for the events of a block.
constexpr std::size_t atomCapacity = 8192;
// The largest block activate takes.
constexpr std::uint32_t largestBlock = 1u << 20;
// The ports a plug-in may have, past which its data is taken for a broken one.
constexpr std::uint32_t portLimit = 4096;

// Text of a node lilv gave (and the caller frees); empty for null.
std::string takeText(LilvNode* node) {
    if (node == nullptr) {
        return {};
    }
    const char* text = lilv_node_as_string(node);
    std::string result = text != nullptr ? text : "";
    lilv_node_free(node);
    return result;
}

std::string nodePath(const LilvNode* node) {
    if (node == nullptr) {
        return {};
    }
    // lilv returns a newly allocated path, which lilv_free releases. A null result gives an empty
    // string.
    char* path = lilv_node_get_path(node, nullptr);
    if (path == nullptr) {
        return {};
    }
    std::string result = path;
    lilv_free(path);
    return result;
}

// Orders texts with their runs of digits compared as numbers: "Init 2" before "Init 10".
bool naturalLess(const std::string& a, const std::string& b) {
    std::size_t i = 0;
    std::size_t j = 0;
    // The texts are walked in step, comparing single characters, except where both sides are at a
    // digit.
    while (i < a.size() && j < b.size()) {
        const bool da = std::isdigit(static_cast<unsigned char>(a[i])) != 0;
        const bool db = std::isdigit(static_cast<unsigned char>(b[j])) != 0;
        if (da && db) {
            std::size_t ei = i;
            std::size_t ej = j;
            while (ei < a.size() && std::isdigit(static_cast<unsigned char>(a[ei])) != 0) {
                ++ei;
            }
            while (ej < b.size() && std::isdigit(static_cast<unsigned char>(b[ej])) != 0) {
                ++ej;
            }
            std::string na = a.substr(i, ei - i);
            std::string nb = b.substr(j, ej - j);
            // Leading zeros are stripped, so 007 and 7 compare as equal numbers. An all-zero run
            // becomes empty.
            na.erase(0, std::min(na.find_first_not_of('0'), na.size()));
            nb.erase(0, std::min(nb.find_first_not_of('0'), nb.size()));
            // A shorter run of digits is a smaller number: 9 comes before 10.
            if (na.size() != nb.size()) {
                return na.size() < nb.size();
            }
            if (na != nb) {
                return na < nb;
            }
            // The numbers are equal, so the walk continues after both runs.
            i = ei;
            j = ej;
        } else {
            if (a[i] != b[j]) {
                return a[i] < b[j];
            }
            ++i;
            ++j;
        }
    }
    // One text is used up. The one with less left over comes first, so Init sorts before Init 2,
    // and equal texts are not less.
    return a.size() - i < b.size() - j;
}

// lilv calls these through C function pointers: no exception may leave them.
const void* getPortValue(const char* symbol, void* user, std::uint32_t* size, std::uint32_t* type) {
    try {
        // user is the Lv2Instance that saveState passed to lilv_state_new_from_instance.
        return static_cast<Lv2Instance*>(user)->portValueForState(symbol, size, type);
    } catch (...) {
        return nullptr;
    }
}

void setPortValue(const char* symbol, void* user, const void* value, std::uint32_t size,
                  std::uint32_t type) {
    try {
        // user is the Lv2Instance that restore passed to lilv_state_restore.
        static_cast<Lv2Instance*>(user)->setPortFromState(symbol, value, size, type);
    } catch (...) {
    }
}

} // namespace

const std::vector<std::string>& pluginFeatures() {
    // missingFeatures checks the plug-in's required features against this list.
    static const std::vector<std::string> features{
        LV2_URID__map,           LV2_URID__unmap,
        LV2_OPTIONS__options,    LV2_BUF_SIZE__boundedBlockLength,
        LV2_CORE__hardRTCapable, LV2_CORE__isLive,
    };
    return features;
}

// ---- World

std::unique_ptr<World> World::load(const std::string& location, const std::string& pluginId,
                                   std::string& error) {
    // The World is made first, so that its destructor frees the lilv world on every failed return
    // below.
    std::unique_ptr<World> result(new World);
    result->lilv = lilv_world_new();
    if (result->lilv == nullptr) {
        error = "lilv could not make a world";
        return nullptr;
    }
    LilvWorld* lilv = result->lilv;
    std::error_code failure;
    // A folder is treated as a bundle; anything else is taken as a plug-in URI, searched in all
    // installed bundles. The error_code overload does not throw, and a missing path is simply not
    // a directory.
    const bool bundle = std::filesystem::is_directory(location, failure);
    std::string bundleUri;
    if (bundle) {
        std::filesystem::path path = std::filesystem::absolute(location, failure);
        if (failure) {
            error = "cannot resolve " + location + ": " + failure.message();
            return nullptr;
        }
        std::string text = path.lexically_normal().string();
        // Bundle URIs end in a slash, and the match below compares strings, so /x/amp.lv2 becomes
        // /x/amp.lv2/ before it is made a URI.
        if (text.empty() || text.back() != '/') {
            text += '/';
        }
        LilvNode* node = lilv_new_file_uri(lilv, nullptr, text.c_str());
        if (node == nullptr) {
            error = "cannot make a URI of " + text;
            return nullptr;
        }
        bundleUri = lilv_node_as_uri(node);
        lilv_world_load_bundle(lilv, node);
        lilv_node_free(node);
    } else {
        lilv_world_load_all(lilv);
    }
    const LilvPlugins* all = lilv_world_get_all_plugins(lilv);
    std::vector<const LilvPlugin*> candidates;
    LILV_FOREACH(plugins, i, all) {
        const LilvPlugin* plugin = lilv_plugins_get(all, i);
        const LilvNode* uri = lilv_plugin_get_uri(plugin);
        const std::string id = uri != nullptr ? lilv_node_as_uri(uri) : "";
        // Within a bundle, plug-ins from other bundles are skipped, and a non-empty pluginId
        // narrows the choice to one URI.
        if (bundle) {
            const LilvNode* its = lilv_plugin_get_bundle_uri(plugin);
            if (its == nullptr || bundleUri != lilv_node_as_uri(its)) {
                continue;
            }
            if (!pluginId.empty() && id != pluginId) {
                continue;
            }
        } else if (id != location) {
            continue;
        }
        candidates.push_back(plugin);
    }
    if (candidates.empty()) {
        if (!bundle) {
            const char* path = std::getenv("LV2_PATH");
            error = "no LV2 plug-in " + location + " in " +
                    (path != nullptr ? "LV2_PATH (" + std::string(path) + ")"
                                     : std::string("the default LV2 folders (LV2_PATH unset)"));
        } else if (pluginId.empty()) {
            error = location + " holds no LV2 plug-in";
        } else {
            error = location + " holds no LV2 plug-in " + pluginId;
        }
        return nullptr;
    }
    // Several matches are an error rather than a silent choice. Passing one URI as pluginId
    // resolves it.
    if (candidates.size() > 1) {
        error = location + " holds " + std::to_string(candidates.size()) +
                " LV2 plug-ins: pick one by its URI";
        return nullptr;
    }
    result->chosen = candidates.front();
    return result;
}

World::~World() {
    // Nodes cached by node() belong to this World and are freed before the lilv world they came
    // from.
    for (auto& [uri, node] : nodes) {
        lilv_node_free(node);
    }
    if (lilv != nullptr) {
        lilv_world_free(lilv);
    }
}

// A lookup in the cache, so each URI's node is made once. The returned pointer stays valid for the
// World's life.
const LilvNode* World::node(const char* uri) {
    for (const auto& [known, node] : nodes) {
        if (known == uri) {
            return node;
        }
    }
    LilvNode* made = lilv_new_uri(lilv, uri);
    if (made == nullptr) {
        return nullptr;
    }
    nodes.emplace_back(uri, made);
    return made;
}

std::vector<std::string> World::texts(const LilvNode* subject, const char* property) {
    std::vector<std::string> result;
    const LilvNode* predicate = node(property);
    if (subject == nullptr || predicate == nullptr) {
        return result;
    }
    // A null object matches anything, so every object of this subject and property is returned.
    LilvNodes* found = lilv_world_find_nodes(lilv, subject, predicate, nullptr);
    LILV_FOREACH(nodes, i, found) {
        // Every value is taken as text, whatever its type.
        const char* text = lilv_node_as_string(lilv_nodes_get(found, i));
        if (text != nullptr) {
            result.emplace_back(text);
        }
    }
    lilv_nodes_free(found);
    return result;
}

// ---- Lv2Instance

Lv2Instance::Lv2Instance(std::unique_ptr<World> loaded, std::string location)
    : world(std::move(loaded)), where(std::move(location)) {
    // The feature structs are members, so the features array can point at them for the instance's
    // whole life. optionsFeature points at the options array, which instantiate fills before each
    // instantiation.
    mapFeature = LV2_Feature{LV2_URID__map, urids.mapFeature()};
    unmapFeature = LV2_Feature{LV2_URID__unmap, urids.unmapFeature()};
    boundedFeature = LV2_Feature{LV2_BUF_SIZE__boundedBlockLength, nullptr};
    optionsFeature = LV2_Feature{LV2_OPTIONS__options, options.data()};
    // The null entry ends the list, as lilv_plugin_instantiate expects.
    features = {&mapFeature, &unmapFeature, &optionsFeature, &boundedFeature, nullptr};
}

Lv2Instance::~Lv2Instance() {
    // The editor goes first, since its callbacks write into this instance.
    editor.reset();
    if (lv2 != nullptr) {
        // An active instance is deactivated before it is freed. deactivate returns early when the
        // instance is not active.
        deactivate();
        lilv_instance_free(lv2);
    }
}

std::unique_ptr<Lv2Instance> Lv2Instance::open(const std::string& location,
                                               const std::string& pluginId, std::string& error) {
    auto loaded = World::load(location, pluginId, error);
    if (loaded == nullptr) {
        return nullptr;
    }
    std::unique_ptr<Lv2Instance> instance(new Lv2Instance(std::move(loaded), location));
    if (!instance->describe(error)) {
        return nullptr;
    }
    // Only the first missing feature is named in the error.
    const std::vector<std::string> missing = instance->missingFeatures();
    if (!missing.empty()) {
        error = "the plug-in requires " + missing.front() + ", which plughost does not give";
        return nullptr;
    }
    // 44100 Hz is only a starting rate: activate makes a new instance when the setup's rate
    // differs.
    if (!instance->instantiate(44100.0, error)) {
        return nullptr;
    }
    return instance;
}

bool Lv2Instance::describe(std::string& error) {
    const LilvPlugin* plugin = world->plugin();
    // The plug-in's data is verified before any of its ports is read.
    if (!lilv_plugin_verify(plugin)) {
        error = "the plug-in's data is incomplete (lilv cannot verify it: a port, its name or "
                "its binary is missing)";
        return false;
    }
    const std::uint32_t count = lilv_plugin_get_num_ports(plugin);
    // Past this count, the data is refused before any per-port storage is sized.
    if (count > portLimit) {
        error = "the plug-in claims " + std::to_string(count) + " ports";
        return false;
    }
    const LilvNode* inputClass = world->node(LV2_CORE__InputPort);
    const LilvNode* outputClass = world->node(LV2_CORE__OutputPort);
    const LilvNode* audioClass = world->node(LV2_CORE__AudioPort);
    const LilvNode* controlClass = world->node(LV2_CORE__ControlPort);
    const LilvNode* cvClass = world->node(LV2_CORE__CVPort);
    const LilvNode* atomClass = world->node(LV2_ATOM__AtomPort);
    // has gives false when the property's node cannot be made, so the flag stays false.
    auto has = [&](const LilvPort* port, const char* property) {
        const LilvNode* node = world->node(property);
        return node != nullptr && lilv_port_has_property(plugin, port, node);
    };
    std::vector<float> minimums(count);
    std::vector<float> maximums(count);
    std::vector<float> defaults(count);
    // lilv gives NaN for each range value the data leaves out. These are replaced further down.
    lilv_plugin_get_port_ranges_float(plugin, minimums.data(), maximums.data(), defaults.data());
    for (std::uint32_t p = 0; p < count; ++p) {
        const LilvPort* port = lilv_plugin_get_port_by_index(plugin, p);
        if (port == nullptr) {
            error = "the plug-in's data has no port " + std::to_string(p);
            return false;
        }
        PortInfo info;
        info.index = p;
        const LilvNode* symbol = lilv_port_get_symbol(plugin, port);
        info.symbol = symbol != nullptr ? lilv_node_as_string(symbol) : "";
        info.name = takeText(lilv_port_get_name(plugin, port));
        const bool isInput = lilv_port_is_a(plugin, port, inputClass);
        const bool isOutput = lilv_port_is_a(plugin, port, outputClass);
        info.input = isInput;
        // The first matching class decides the kind, in the order audio, control, CV, atom. A port
        // matching none keeps PortInfo's starting kind.
        if (lilv_port_is_a(plugin, port, audioClass)) {
            info.kind = PortInfo::Kind::audio;
        } else if (lilv_port_is_a(plugin, port, controlClass)) {
            info.kind = PortInfo::Kind::control;
        } else if (lilv_port_is_a(plugin, port, cvClass)) {
            info.kind = PortInfo::Kind::cv;
        } else if (lilv_port_is_a(plugin, port, atomClass)) {
            info.kind = PortInfo::Kind::atom;
        }
        info.minimum = minimums[p];
        info.maximum = maximums[p];
        info.defaultValue = defaults[p];
        info.optional = has(port, LV2_CORE__connectionOptional);
        info.integer = has(port, LV2_CORE__integer);
        info.toggled = has(port, LV2_CORE__toggled);
        info.enumeration = has(port, LV2_CORE__enumeration);
        info.notAutomatic = has(port, LV2_PORT_PROPS__notAutomatic);
        info.sideChain = has(port, LV2_CORE_PREFIX "isSideChain");
        if (LilvScalePoints* points = lilv_port_get_scale_points(plugin, port)) {
            LILV_FOREACH(scale_points, i, points) {
                const LilvScalePoint* point = lilv_scale_points_get(points, i);
                const LilvNode* value = lilv_scale_point_get_value(point);
                const LilvNode* label = lilv_scale_point_get_label(point);
                // Scale points with a value that is not a number are skipped, since valueText and
                // textValue match numbers.
                if (value != nullptr && label != nullptr &&
                    (lilv_node_is_float(value) || lilv_node_is_int(value))) {
                    info.scalePoints.emplace_back(lilv_node_as_float(value),
                                                  lilv_node_as_string(label));
                }
            }
            lilv_scale_points_free(points);
        }
        const LilvNode* unitProperty = world->node(LV2_UNITS__unit);
        if (LilvNodes* units = lilv_port_get_value(plugin, port, unitProperty)) {
            const LilvNode* unit = lilv_nodes_get_first(units);
            // A unit given as a URI is shown by its units:symbol, if it has one. A unit given as a
            // literal is shown as its text.
            if (unit != nullptr && lilv_node_is_uri(unit)) {
                const std::vector<std::string> symbols = world->texts(unit, LV2_UNITS__symbol);
                info.unit = symbols.empty() ? "" : symbols.front();
            } else if (unit != nullptr) {
                info.unit = lilv_node_as_string(unit);
            }
            lilv_nodes_free(units);
        }
        if (LilvNodes* groups =
                lilv_port_get_value(plugin, port, world->node(LV2_PORT_GROUPS__group))) {
            const LilvNode* group = lilv_nodes_get_first(groups);
            if (group != nullptr) {
                // The group is named by its rdfs:label, else its lv2:name, else the group node
                // itself as text.
                std::vector<std::string> labels = world->texts(group, rdfsLabel);
                if (labels.empty()) {
                    labels = world->texts(group, LV2_CORE__name);
                }
                info.group = labels.empty() ? lilv_node_as_string(group) : labels.front();
            }
            lilv_nodes_free(groups);
        }
        // A port that is neither input nor output, or of no known kind, is accepted only if its
        // connection is optional. It is then marked other, and connectControls connects it to
        // null.
        if (info.kind == PortInfo::Kind::other || (!isInput && !isOutput)) {
            if (!info.optional) {
                error = "port " + std::to_string(p) + " (" + info.symbol +
                        ") is of a kind plughost does not connect";
                return false;
            }
            info.kind = PortInfo::Kind::other;
        }
        portList.push_back(std::move(info));
    }

    const std::uint32_t latencyIndex = lilv_plugin_get_latency_port_index(plugin);
    // The latency port is kept only if its index lies within the port count.
    if (lilv_plugin_has_latency(plugin) && latencyIndex < count) {
        latencyPort = latencyIndex;
    }
    // Control inputs first, then outputs: the host sets the former and reads the latter.
    for (const bool inputs : {true, false}) {
        for (const PortInfo& port : portList) {
            if (port.kind != PortInfo::Kind::control || port.input != inputs ||
                (!inputs && latencyPort && port.index == *latencyPort)) {
                continue;
            }
            Parameter parameter;
            parameter.id = port.symbol;
            parameter.name = port.name;
            parameter.unit = port.unit;
            parameter.group = port.group;
            // Missing range values become minimum 0, maximum 1 and default the minimum. A port
            // with no range at all therefore becomes 0..1, starting at 0.
            parameter.minimum = std::isnan(port.minimum) ? 0.0 : port.minimum;
            parameter.maximum = std::isnan(port.maximum) ? 1.0 : port.maximum;
            parameter.defaultValue =
                std::isnan(port.defaultValue) ? parameter.minimum : port.defaultValue;
            parameter.stepped = port.integer || port.toggled || port.enumeration;
            parameter.automatable = !port.notAutomatic && inputs;
            parameter.readOnly = !inputs;
            parameterList.push_back(std::move(parameter));
            // parameterPorts maps a parameter index to its port index, with inputs first. With
            // control inputs at ports 2 and 5 and an output at port 3, parameters 0, 1 and 2 are
            // ports 2, 5 and 3.
            parameterPorts.push_back(port.index);
        }
    }
    for (const PortInfo& port : portList) {
        if (port.kind == PortInfo::Kind::audio) {
            (port.input ? audioIns : audioOuts).push_back(port.index);
        }
    }

    // All of these are indexed by port: portValues is what the plug-in reads and writes; requested
    // and pending carry host writes into process; published carries outputs out of it. shown is
    // what the editor was last sent, with NaN meaning nothing.
    portValues.assign(count, 0.0f);
    requested = std::make_unique<std::atomic<float>[]>(count);
    pending = std::make_unique<std::atomic<bool>[]>(count);
    published = std::make_unique<std::atomic<float>[]>(count);
    shown.assign(count, NAN);
    for (std::uint32_t p = 0; p < count; ++p) {
        const PortInfo& port = portList[p];
        // A port starts at its default, else its minimum, else 0.
        float start = std::isnan(port.defaultValue) ? 0.0f : port.defaultValue;
        if (std::isnan(port.defaultValue) && !std::isnan(port.minimum)) {
            start = port.minimum;
        }
        portValues[p] = start;
        requested[p].store(start);
        pending[p].store(false);
        published[p].store(start);
    }
    // The buffers stay empty until activate sizes the ones for atom ports.
    atomBuffers.assign(count, {});

    // A plug-in without a usable editor still describes successfully.
    findEditor();
    return true;
}

// The X11 user interface, where there is one whose required features the host gives.
void Lv2Instance::findEditor() {
    const LilvPlugin* plugin = world->plugin();
    LilvUIs* uis = lilv_plugin_get_uis(plugin);
    const LilvNode* x11Class = world->node(LV2_UI__X11UI);
    LILV_FOREACH(uis, i, uis) {
        const LilvUI* ui = lilv_uis_get(uis, i);
        // Only X11 UIs can be embedded by Lv2Editor.
        if (!lilv_ui_is_a(ui, x11Class)) {
            continue;
        }
        const LilvNode* uri = lilv_ui_get_uri(ui);
        EditorDescription description;
        description.pluginUri = pluginId();
        description.uri = lilv_node_as_uri(uri);
        description.binary = nodePath(lilv_ui_get_binary_uri(ui));
        description.bundle = nodePath(lilv_ui_get_bundle_uri(ui));
        if (!description.bundle.empty() && description.bundle.back() != '/') {
            description.bundle += '/';
        }
        // Loading the UI's own resource makes its data, such as supported options and required
        // features, visible to the queries below.
        lilv_world_load_resource(world->world(), uri);
        const LilvNode* scaleFactor = world->node(LV2_UI__scaleFactor);
        const LilvNode* supported = world->node(LV2_OPTIONS__supportedOption);
        description.takesScale = scaleFactor != nullptr && supported != nullptr &&
                                 lilv_world_ask(world->world(), uri, supported, scaleFactor);
        // Cleared for each UI, so after the loop it holds what the last UI examined lacks. When an
        // editor is chosen, it is empty.
        editorMissing.clear();
        for (const std::string& feature : world->texts(uri, LV2_CORE__requiredFeature)) {
            const auto& given = editorFeatures();
            if (std::find(given.begin(), given.end(), feature) == given.end()) {
                editorMissing.push_back(feature);
            }
        }
        // The first X11 UI with every required feature given and a library path is used; later
        // ones are not examined.
        if (editorMissing.empty() && !description.binary.empty()) {
            editor = std::make_unique<Lv2Editor>(std::move(description), urids,
                                                 static_cast<EditorHost&>(*this));
            break;
        }
    }
    lilv_uis_free(uis);
}

std::vector<std::string> Lv2Instance::missingFeatures() const {
    std::vector<std::string> missing;
    LilvNodes* required = lilv_plugin_get_required_features(world->plugin());
    LILV_FOREACH(nodes, i, required) {
        const char* uri = lilv_node_as_uri(lilv_nodes_get(required, i));
        const auto& given = pluginFeatures();
        // Null URIs are skipped rather than reported.
        if (uri != nullptr && std::find(given.begin(), given.end(), uri) == given.end()) {
            missing.emplace_back(uri);
        }
    }
    lilv_nodes_free(required);
    return missing;
}

bool Lv2Instance::instantiate(double sampleRate, std::string& error) {
    // The options point at members, so their values must be in place before
    // lilv_plugin_instantiate reads them.
    rateOption = static_cast<float>(sampleRate);
    const LV2_URID intType = urids.map(LV2_ATOM__Int);
    const LV2_URID floatType = urids.map(LV2_ATOM__Float);
    // Three options and an all-zero entry that ends the list. optionsFeature already points at
    // this array.
    options = {{
        {LV2_OPTIONS_INSTANCE, 0, urids.map(LV2_BUF_SIZE__maxBlockLength), sizeof(std::int32_t),
         intType, &blockLimit},
        {LV2_OPTIONS_INSTANCE, 0, urids.map(LV2_BUF_SIZE__minBlockLength), sizeof(std::int32_t),
         intType, &blockMinimum},
        {LV2_OPTIONS_INSTANCE, 0, urids.map(LV2_PARAMETERS__sampleRate), sizeof(float), floatType,
         &rateOption},
        {LV2_OPTIONS_INSTANCE, 0, 0, 0, 0, nullptr},
    }};
    LilvInstance* made = lilv_plugin_instantiate(world->plugin(), sampleRate, features.data());
    if (made == nullptr) {
        error = "the plug-in did not instantiate at " + std::to_string(sampleRate) +
                " Hz (its library did not load or instantiate returned null)";
        return false;
    }
    // Control ports are connected at once, and portValues is reused as is, so control values carry
    // over into a new instance.
    lv2 = made;
    rate = sampleRate;
    connectControls();
    return true;
}

void Lv2Instance::connectControls() {
    for (const PortInfo& port : portList) {
        if (port.kind == PortInfo::Kind::control) {
            // Every control port, input or output, reads and writes its portValues slot directly.
            lilv_instance_connect_port(lv2, port.index, &portValues[port.index]);
        } else if (port.kind == PortInfo::Kind::other) {
            // Ports marked other are connected to null, which is only allowed because they are
            // optional.
            lilv_instance_connect_port(lv2, port.index, nullptr);
        }
    }
}

std::string Lv2Instance::pluginId() const {
    const LilvNode* uri = lilv_plugin_get_uri(world->plugin());
    return uri != nullptr ? lilv_node_as_uri(uri) : "";
}

std::string Lv2Instance::name() const {
    return takeText(lilv_plugin_get_name(world->plugin()));
}

std::string Lv2Instance::vendor() const {
    std::string author = takeText(lilv_plugin_get_author_name(world->plugin()));
    if (!author.empty()) {
        return author;
    }
    // The project's name where the plug-in names no author.
    LilvNode* project = lilv_plugin_get_project(world->plugin());
    if (project == nullptr) {
        return {};
    }
    const std::vector<std::string> names = world->texts(project, doapName);
    lilv_node_free(project);
    return names.empty() ? "" : names.front();
}

std::string Lv2Instance::version() const {
    const std::vector<std::string> minor =
        world->texts(lilv_plugin_get_uri(world->plugin()), LV2_CORE__minorVersion);
    const std::vector<std::string> micro =
        world->texts(lilv_plugin_get_uri(world->plugin()), LV2_CORE__microVersion);
    if (minor.empty() && micro.empty()) {
        return {};
    }
    // The version is built as 0.minor.micro, with 0 for a missing part. Minor 2 and micro 5 give
    // 0.2.5; micro 3 alone gives 0.0.3.
    return "0." + (minor.empty() ? "0" : minor.front()) + "." +
           (micro.empty() ? "0" : micro.front());
}

std::vector<AudioPort> Lv2Instance::inputs() const {
    std::vector<AudioPort> list;
    for (const std::uint32_t p : audioIns) {
        // Each LV2 audio port is one channel. The third field is false for a side-chain port.
        list.push_back(AudioPort{portList[p].name, 1, !portList[p].sideChain});
    }
    return list;
}

std::vector<AudioPort> Lv2Instance::outputs() const {
    std::vector<AudioPort> list;
    for (const std::uint32_t p : audioOuts) {
        list.push_back(AudioPort{portList[p].name, 1, !portList[p].sideChain});
    }
    return list;
}

std::vector<Preset> Lv2Instance::presets() const {
    // The list is built once and kept; later calls return the cached copy.
    if (presetCache) {
        return *presetCache;
    }
    std::vector<Preset> list;
    const LilvNode* presetClass = world->node(LV2_PRESETS__Preset);
    const LilvNode* label = world->node(rdfsLabel);
    if (presetClass == nullptr || label == nullptr) {
        return list;
    }
    LilvNodes* related = lilv_plugin_get_related(world->plugin(), presetClass);
    LILV_FOREACH(nodes, i, related) {
        const LilvNode* preset = lilv_nodes_get(related, i);
        // Each preset's own resource is loaded so that its label can be found.
        lilv_world_load_resource(world->world(), preset);
        Preset entry;
        entry.id = lilv_node_as_uri(preset);
        entry.name = takeText(lilv_world_get(world->world(), preset, label, nullptr));
        if (entry.name.empty()) {
            // A preset without a label is named by its URI.
            entry.name = entry.id;
        }
        list.push_back(std::move(entry));
    }
    lilv_nodes_free(related);
    // Presets are sorted by URI, not by name, with runs of digits compared as numbers.
    std::sort(list.begin(), list.end(),
              [](const Preset& a, const Preset& b) { return naturalLess(a.id, b.id); });
    presetCache = list;
    return list;
}

std::vector<std::pair<Preset, std::vector<std::string>>> Lv2Instance::presetPorts() {
    std::vector<std::pair<Preset, std::vector<std::string>>> result;
    for (const Preset& preset : presets()) {
        std::vector<std::string> unknown;
        LilvNode* uri = lilv_new_uri(world->world(), preset.id.c_str());
        const LilvNode* portProperty = world->node(LV2_CORE__port);
        const LilvNode* symbolProperty = world->node(LV2_CORE__symbol);
        if (uri != nullptr && portProperty != nullptr && symbolProperty != nullptr) {
            LilvNodes* ports = lilv_world_find_nodes(world->world(), uri, portProperty, nullptr);
            LILV_FOREACH(nodes, i, ports) {
                // Each lv2:port of the preset names a symbol. Symbols that are not control inputs
                // of this plug-in are collected as unknown.
                for (const std::string& symbol :
                     world->texts(lilv_nodes_get(ports, i), LV2_CORE__symbol)) {
                    const bool known =
                        std::any_of(portList.begin(), portList.end(), [&](const PortInfo& port) {
                            return port.symbol == symbol && port.kind == PortInfo::Kind::control &&
                                   port.input;
                        });
                    if (!known) {
                        unknown.push_back(symbol);
                    }
                }
            }
            lilv_nodes_free(ports);
        }
        lilv_node_free(uri);
        // Every preset gets one entry. The list is empty when all of its symbols are known.
        result.emplace_back(preset, std::move(unknown));
    }
    return result;
}

std::uint32_t Lv2Instance::latency() const {
    if (!latencyPort) {
        return 0;
    }
    // The value comes from the last published output. 64.7 gives 64, while NaN, zero, negative
    // values or 1e9 and above give 0.
    const float frames = published[*latencyPort].load();
    return std::isfinite(frames) && frames > 0.0f && frames < 1.0e9f
               ? static_cast<std::uint32_t>(frames)
               : 0;
}

std::vector<FormatFact> Lv2Instance::formatFacts() const {
    const LilvPlugin* plugin = world->plugin();
    // The lambda takes the node list lilv allocated, copies its texts and frees it.
    auto uris = [](LilvNodes* nodes) {
        std::vector<std::string> list;
        LILV_FOREACH(nodes, i, nodes) {
            list.emplace_back(lilv_node_as_string(lilv_nodes_get(nodes, i)));
        }
        lilv_nodes_free(nodes);
        return list;
    };
    std::vector<FormatFact> facts{
        FormatFact{"bundle", nodePath(lilv_plugin_get_bundle_uri(plugin))},
        FormatFact{"binary", nodePath(lilv_plugin_get_library_uri(plugin))},
        FormatFact{"requiredFeatures", uris(lilv_plugin_get_required_features(plugin))},
        FormatFact{"optionalFeatures", uris(lilv_plugin_get_optional_features(plugin))},
        FormatFact{"extensionData", uris(lilv_plugin_get_extension_data(plugin))},
    };
    std::vector<std::string> ports;
    for (const PortInfo& port : portList) {
        ports.push_back(port.symbol);
    }
    facts.push_back(FormatFact{"ports", ports});
    return facts;
}

// ---- Values

void Lv2Instance::setControl(std::uint32_t port, float value) {
    // The value is stored before pending is raised, so process never sees the flag ahead of the
    // value. It is moved into portValues at the start of the next block.
    requested[port].store(value);
    pending[port].store(true);
}

double Lv2Instance::value(std::uint32_t index) {
    if (index >= parameterPorts.size()) {
        return 0.0;
    }
    const std::uint32_t port = parameterPorts[index];
    // An input reports the value last asked for, which may not be applied yet. An output reports
    // what the last block produced.
    return portList[port].input ? requested[port].load() : published[port].load();
}

bool Lv2Instance::setValue(std::uint32_t index, double value, std::string& error) {
    if (index >= parameterPorts.size()) {
        error = "no parameter " + std::to_string(index);
        return false;
    }
    if (parameterList[index].readOnly) {
        error = "parameter " + parameterList[index].id + " is an output of the plug-in";
        return false;
    }
    // The value reaches the plug-in at the next block, through the pending flag.
    setControl(parameterPorts[index], static_cast<float>(value));
    return true;
}

bool Lv2Instance::valueText(std::uint32_t index, double value, std::string& text) {
    if (index >= parameterPorts.size()) {
        return false;
    }
    // Only the texts the data gives: the labels of the port's scale points.
    for (const auto& [point, label] : portList[parameterPorts[index]].scalePoints) {
        // Values are matched exactly after narrowing to float: 2.0 matches a point of 2, and 2.5
        // matches only a point of 2.5.
        if (point == static_cast<float>(value)) {
            text = label;
            return true;
        }
    }
    return false;
}

bool Lv2Instance::textValue(std::uint32_t index, const std::string& text, double& value) {
    if (index >= parameterPorts.size()) {
        return false;
    }
    for (const auto& [point, label] : portList[parameterPorts[index]].scalePoints) {
        // The first point whose label equals the text is used.
        if (label == text) {
            value = point;
            return true;
        }
    }
    return false;
}

// ---- State and presets

const void* Lv2Instance::portValueForState(const char* symbol, std::uint32_t* size,
                                           std::uint32_t* type) {
    for (const PortInfo& port : portList) {
        if (port.kind == PortInfo::Kind::control && port.input && port.symbol == symbol) {
            // The value is copied into a member, so the pointer given to lilv stays valid after
            // this returns.
            stateValue = requested[port.index].load();
            *size = sizeof stateValue;
            *type = urids.map(LV2_ATOM__Float);
            return &stateValue;
        }
    }
    *size = 0;
    *type = 0;
    // Symbols that are not control inputs are left out of the state.
    return nullptr;
}

void Lv2Instance::setPortFromState(const char* symbol, const void* value, std::uint32_t size,
                                   std::uint32_t type) {
    if (symbol == nullptr || value == nullptr) {
        return;
    }
    float number = 0.0f;
    // Float, Double, Int and Bool values become floats, with Bool giving 1 or 0. Any other type or
    // size is ignored.
    if (type == urids.map(LV2_ATOM__Float) && size == sizeof(float)) {
        std::memcpy(&number, value, sizeof number);
    } else if (type == urids.map(LV2_ATOM__Double) && size == sizeof(double)) {
        double wide = 0.0;
        std::memcpy(&wide, value, sizeof wide);
        number = static_cast<float>(wide);
    } else if (type == urids.map(LV2_ATOM__Int) && size == sizeof(std::int32_t)) {
        std::int32_t whole = 0;
        std::memcpy(&whole, value, sizeof whole);
        number = static_cast<float>(whole);
    } else if (type == urids.map(LV2_ATOM__Bool) && size == sizeof(std::int32_t)) {
        std::int32_t flag = 0;
        std::memcpy(&flag, value, sizeof flag);
        number = flag != 0 ? 1.0f : 0.0f;
    } else {
        return;
    }
    for (const PortInfo& port : portList) {
        if (port.kind == PortInfo::Kind::control && port.input && port.symbol == symbol) {
            // This goes through setControl, so the value reaches the plug-in at the next processed
            // block.
            setControl(port.index, number);
            return;
        }
    }
}

bool Lv2Instance::restore(LilvState* state, const std::string& what, std::string& error) {
    // restore owns the state: from here on it is freed on every path.
    if (state == nullptr) {
        error = "lilv could not read " + what;
        return false;
    }
    const LilvNode* plugin = lilv_state_get_plugin_uri(state);
    // A state saved for another plug-in is refused before anything is applied.
    if (plugin == nullptr || !lilv_node_equals(plugin, lilv_plugin_get_uri(world->plugin()))) {
        error = what + " is for " +
                (plugin != nullptr ? std::string(lilv_node_as_uri(plugin)) : "no plug-in") +
                ", not " + pluginId();
        lilv_state_free(state);
        return false;
    }
    // Port values come back through setPortValue. Flags 0 and the instance's own features are
    // passed.
    lilv_state_restore(state, lv2, &setPortValue, this, 0, features.data());
    lilv_state_free(state);
    return true;
}

bool Lv2Instance::loadPreset(const Preset& preset, std::string& error) {
    // Only presets listed in the plug-in's data can be loaded.
    const std::vector<Preset> known = presets();
    if (std::none_of(known.begin(), known.end(),
                     [&](const Preset& p) { return p.id == preset.id; })) {
        error = "no preset " + preset.id + " of " + pluginId();
        return false;
    }
    LilvNode* uri = lilv_new_uri(world->world(), preset.id.c_str());
    if (uri == nullptr) {
        error = "cannot make a URI of " + preset.id;
        return false;
    }
    // The state is built from the preset's data, which presets() has already loaded into the
    // world.
    LilvState* state = lilv_state_new_from_world(world->world(), urids.mapFeature(), uri);
    lilv_node_free(uri);
    return restore(state, "the preset " + preset.id, error);
}

bool Lv2Instance::hasState() const {
    const LilvNode* stateInterface = world->node(LV2_STATE__interface);
    // It is enough that either the plug-in's data or the live instance offers the state interface.
    return (stateInterface != nullptr &&
            lilv_plugin_has_extension_data(world->plugin(), stateInterface)) ||
           (lv2 != nullptr &&
            lilv_instance_get_extension_data(lv2, LV2_STATE__interface) != nullptr);
}

bool Lv2Instance::saveState(std::vector<std::uint8_t>& bytes, std::string& error) {
    if (!hasState()) {
        error = "the plug-in keeps no state (no state interface)";
        return false;
    }
    // Control input values are gathered through getPortValue, and no directories are given for
    // files.
    LilvState* state = lilv_state_new_from_instance(
        world->plugin(), lv2, urids.mapFeature(), nullptr, nullptr, nullptr, nullptr, &getPortValue,
        this, LV2_STATE_IS_POD | LV2_STATE_IS_PORTABLE, features.data());
    if (state == nullptr) {
        error = "lilv could not save the plug-in's state";
        return false;
    }
    // urn:plughost:state is the subject the written document names the state by.
    char* text = lilv_state_to_string(world->world(), urids.mapFeature(), urids.unmapFeature(),
                                      state, "urn:plughost:state", nullptr);
    lilv_state_free(state);
    if (text == nullptr) {
        error = "lilv could not write the plug-in's state";
        return false;
    }
    // lilv writes the names it abbreviates without declaring them: declared here, the bytes
    // are a Turtle document any reader takes.
    static constexpr std::string_view prefixes =
        "@prefix atom: <http://lv2plug.in/ns/ext/atom#> .\n"
        "@prefix lv2: <http://lv2plug.in/ns/lv2core#> .\n"
        "@prefix pset: <http://lv2plug.in/ns/ext/presets#> .\n"
        "@prefix rdf: <http://www.w3.org/1999/02/22-rdf-syntax-ns#> .\n"
        "@prefix rdfs: <http://www.w3.org/2000/01/rdf-schema#> .\n"
        "@prefix state: <http://lv2plug.in/ns/ext/state#> .\n"
        "@prefix xsd: <http://www.w3.org/2001/XMLSchema#> .\n\n";
    const std::size_t length = std::strlen(text);
    // The prefixes come first, followed by lilv's text without its terminating zero.
    bytes.assign(prefixes.begin(), prefixes.end());
    bytes.insert(bytes.end(), text, text + length);
    lilv_free(text);
    return true;
}

bool Lv2Instance::loadState(std::span<const std::uint8_t> bytes, std::string& error) {
    if (!hasState()) {
        error = "the plug-in keeps no state (no state interface)";
        return false;
    }
    // lilv reads a text that ends at its first zero.
    std::string text(bytes.begin(), bytes.end());
    if (text.find('\0') != std::string::npos) {
        error = "the state holds a zero byte: it is not a saved LV2 state";
        return false;
    }
    // restore takes whatever lilv returns, null included, and reports the failure.
    LilvState* state = lilv_state_new_from_string(world->world(), urids.mapFeature(), text.c_str());
    return restore(state, "the state", error);
}

// ---- Processing

bool Lv2Instance::activate(const ProcessSetup& setup, std::string& error) {
    if (isActive) {
        error = "the plug-in is active already";
        return false;
    }
    // Blocks of 1 to 2^20 frames and rates above 0 up to 1e7 Hz are accepted. A NaN rate fails the
    // negated comparison.
    if (setup.maxFrames == 0 || setup.maxFrames > largestBlock) {
        error = "a block size of " + std::to_string(setup.maxFrames) + " frames";
        return false;
    }
    if (!(setup.sampleRate > 0.0) || setup.sampleRate > 1.0e7) {
        error = "a sample rate of " + std::to_string(setup.sampleRate) + " Hz";
        return false;
    }
    // Set before any new instance is made, so the maxBlockLength option it reads carries this
    // block size.
    blockLimit = static_cast<std::int32_t>(setup.maxFrames);
    if (setup.sampleRate != rate) {
        // The rate is given at instantiation only: a new instance, with the old one's state.
        std::vector<std::uint8_t> saved;
        // State carries over only when there is a state interface. Control inputs carry over
        // regardless, since the new instance is connected to the same portValues.
        const bool keep = hasState() && saveState(saved, error);
        LilvInstance* old = lv2;
        // lv2 is cleared before the free, so it never points at a freed instance if instantiate
        // then fails.
        lv2 = nullptr;
        lilv_instance_free(old);
        if (!instantiate(setup.sampleRate, error)) {
            return false;
        }
        if (keep && !loadState(saved, error)) {
            return false;
        }
    }
    maxFrames = setup.maxFrames;
    // silence feeds inputs without a buffer and scraps takes outputs without one. Both hold a
    // whole block.
    silence.assign(maxFrames, 0.0f);
    scraps.assign(maxFrames, 0.0f);
    const LV2_URID sequence = urids.map(LV2_ATOM__Sequence);
    // Mapped here: mapping takes a lock, which processing may not.
    chunkType = urids.map(LV2_ATOM__Chunk);
    for (const PortInfo& port : portList) {
        if (port.kind == PortInfo::Kind::atom) {
            // Each atom port starts as an empty sequence, whose size counts only the sequence
            // body.
            std::vector<std::uint8_t>& buffer = atomBuffers[port.index];
            buffer.assign(atomCapacity, 0);
            auto* atom = reinterpret_cast<LV2_Atom_Sequence*>(buffer.data());
            atom->atom.size = sizeof(LV2_Atom_Sequence_Body);
            atom->atom.type = sequence;
            lilv_instance_connect_port(lv2, port.index, buffer.data());
        } else if (port.kind == PortInfo::Kind::cv) {
            // CV ports share the silent input buffer and the scrap output buffer with audio.
            lilv_instance_connect_port(lv2, port.index,
                                       port.input ? silence.data() : scraps.data());
        } else if (port.kind == PortInfo::Kind::audio) {
            lilv_instance_connect_port(lv2, port.index,
                                       port.input ? silence.data() : scraps.data());
        }
    }
    connectControls();
    lilv_instance_activate(lv2);
    isActive = true;
    return true;
}

void Lv2Instance::deactivate() {
    // A call while inactive does nothing.
    if (!isActive) {
        return;
    }
    lilv_instance_deactivate(lv2);
    isActive = false;
}

void Lv2Instance::runSpan(const Block& block, std::uint32_t start, std::uint32_t frames) {
    if (frames == 0) {
        return;
    }
    // Audio buffers are reconnected for each span at the span's offset: a span starting at frame
    // 100 reads block.inputs[k] + 100. A missing channel reads silence.
    for (std::size_t k = 0; k < audioIns.size(); ++k) {
        float* data = k < block.inputs.size() && block.inputs[k] != nullptr
                          ? block.inputs[k] + start
                          : silence.data();
        lilv_instance_connect_port(lv2, audioIns[k], data);
    }
    // A missing output channel writes into scraps, which is never read.
    for (std::size_t k = 0; k < audioOuts.size(); ++k) {
        float* data = k < block.outputs.size() && block.outputs[k] != nullptr
                          ? block.outputs[k] + start
                          : scraps.data();
        lilv_instance_connect_port(lv2, audioOuts[k], data);
    }
    for (const PortInfo& port : portList) {
        if (port.kind == PortInfo::Kind::atom) {
            auto* atom = reinterpret_cast<LV2_Atom*>(atomBuffers[port.index].data());
            if (port.input) {
                // Each span gets an empty input sequence again, so no events are passed in.
                atom->size = sizeof(LV2_Atom_Sequence_Body);
            } else {
                // An output's buffer says how much room it has.
                atom->size = static_cast<std::uint32_t>(atomCapacity - sizeof(LV2_Atom));
                // chunkType was mapped in activate, so no mapping happens while processing.
                atom->type = chunkType;
            }
        }
    }
    lilv_instance_run(lv2, frames);
}

bool Lv2Instance::process(const Block& block) {
    // A block larger than the silence and scrap buffers made in activate is refused.
    if (!isActive || block.frames > maxFrames) {
        return false;
    }
    const std::size_t count = portList.size();
    for (std::size_t p = 0; p < count; ++p) {
        // The exchange clears the flag and says whether a host write is waiting, in one step.
        if (pending[p].exchange(false)) {
            portValues[p] = requested[p].load();
        }
    }
    // Changes take effect at their frames: the block is split there.
    std::uint32_t done = 0;
    for (const ParameterChange& change : block.changes) {
        // A frame past the block is clamped to its end. With 256 frames and changes at 100 and
        // 300, frames 0-99 run and the first change applies. Then frames 100-255 run, the second
        // change applies at the end, and the final span is empty.
        const std::uint32_t frame = std::min(change.frame, block.frames);
        // A change at or before frames already run applies without running a span. So a change out
        // of frame order takes effect at the current position.
        if (frame > done) {
            runSpan(block, done, frame - done);
            done = frame;
        }
        // Unknown indices and read-only outputs are skipped. requested is updated too, so value()
        // and the editor see the change.
        if (change.index < parameterPorts.size() && !parameterList[change.index].readOnly) {
            const std::uint32_t port = parameterPorts[change.index];
            const auto value = static_cast<float>(change.value);
            portValues[port] = value;
            requested[port].store(value);
        }
    }
    runSpan(block, done, block.frames - done);
    for (const PortInfo& port : portList) {
        if (port.kind == PortInfo::Kind::control && !port.input) {
            // Outputs are published once per block, after the whole block has run.
            published[port.index].store(portValues[port.index]);
        }
    }
    return true;
}

// ---- Editor

bool Lv2Instance::setEditorScale(double scale) {
    // False when there is no editor or when the editor refuses the factor.
    return editor != nullptr && editor->setScale(scale);
}

bool Lv2Instance::editorSize(EditorSize& size, std::string& error) {
    if (editor == nullptr) {
        error = "the plug-in has no X11 editor plughost can embed";
        return false;
    }
    return editor->size(size, error);
}

bool Lv2Instance::openEditor(NativeWindow parent, std::string& error) {
    if (editor == nullptr) {
        error = "the plug-in has no X11 editor plughost can embed";
        return false;
    }
    if (!editor->open(parent, error)) {
        return false;
    }
    // The editor starts from the values the host holds.
    std::fill(shown.begin(), shown.end(), NAN);
    // One idle pass runs at once, so the newly opened editor gets every value right away.
    idleEditor();
    return true;
}

void Lv2Instance::idleEditor() {
    if (editor == nullptr || !editor->isOpen()) {
        return;
    }
    for (const PortInfo& port : portList) {
        if (port.kind != PortInfo::Kind::control) {
            continue;
        }
        // Inputs show what was last requested; outputs show what the last block published.
        const float now = port.input ? requested[port.index].load() : published[port.index].load();
        float& last = shown[port.index];
        // Values are compared bit for bit. Since shown starts as NaN, the first pass sends every
        // port, and later passes send only changed values.
        if (std::memcmp(&now, &last, sizeof now) != 0) {
            last = now;
            editor->portEvent(port.index, now);
        }
    }
    // The editor's own idle function runs after the values are sent, on every call.
    editor->idle();
}

void Lv2Instance::closeEditor() {
    if (editor != nullptr) {
        editor->close();
    }
}

void Lv2Instance::writeFromEditor(std::uint32_t port, float value) {
    // Only control inputs may be written. Anything else is recorded as a broken rule.
    if (port >= portList.size() || portList[port].kind != PortInfo::Kind::control ||
        !portList[port].input) {
        editorBrokeRule("the editor wrote a control value to port " + std::to_string(port) +
                        ", which is no control input");
        return;
    }
    // The editor shows what it wrote: no need to tell it back.
    shown[port] = value;
    setControl(port, value);
}

std::vector<std::string> Lv2Instance::ruleBreaks() const {
    std::vector<std::string> list;
    for (const std::string& what : breaks) {
        list.push_back("UI rule: " + what);
    }
    return list;
}

void Lv2Instance::editorBrokeRule(std::string what) {
    // The first ones are enough to tell what an editor does.
    if (breaks.size() < 64) {
        breaks.push_back(std::move(what));
    }
}

void Lv2Instance::touchFromEditor(std::uint32_t port, bool grabbed) {
    if (port >= portList.size() || portList[port].kind != PortInfo::Kind::control ||
        !portList[port].input) {
        editorBrokeRule("the editor touched port " + std::to_string(port) +
                        ", which is no control input");
        return;
    }
    // The first ones are enough to tell what an editor does.
    if (touches.size() < 4096) {
        // At most 4096 touches are recorded; later ones are dropped.
        touches.emplace_back(port, grabbed);
    }
}

// ---- The loader

std::unique_ptr<Instance> open(const std::string& location, const std::string& pluginId,
                               std::string& error) {
    // The format's entry point: the same as Lv2Instance::open, returned as the generic Instance.
    return Lv2Instance::open(location, pluginId, error);
}

} // namespace pluginhost::lv2
