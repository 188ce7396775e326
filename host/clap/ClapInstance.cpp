/*
 * Wraps one CLAP plug-in made by a library's factory. create checks its function table, runs init
 * and asks once for the extensions the host uses; the destructor undoes processing, activation and
 * the instance, in that order. The query methods read parameters and ports into plain structs and
 * add a line to the caller's faults list for each malformed answer instead of failing.
 * runOnAudioThread runs work on a fresh thread that the ClapHost marks as the audio thread, while
 * the calling thread keeps calling serviceMainThread to deliver request_callback and due timers.
 * State is saved and loaded through stream records whose context is a local OutputStream or
 * InputStream.
 */
#include "host/clap/ClapInstance.h"

#include "host/GuardedText.h"

#include <algorithm>
#include <cstring>
#include <future>
#include <thread>

namespace claphost {

namespace {

// A fixed text field as a string, up to its terminator; a field without one is reported.
std::string fieldText(const char* field, std::size_t size, const std::string& what,
                      std::vector<std::string>& faults) {
    // length is the index of the first zero byte, or size when there is none; for example, a
    // 256-byte name with no terminator yields all 256 bytes plus a fault line.
    const auto length = static_cast<std::size_t>(std::find(field, field + size, '\0') - field);
    if (length == size) {
        faults.push_back(what + " is not terminated within its " + std::to_string(size) + " bytes");
    }
    return std::string(field, length);
}

template <typename Extension>
const Extension* extensionOf(const clap_plugin* plugin, const char* id) {
    // A plug-in without get_extension has no extensions, so every lookup answers null.
    if (plugin->get_extension == nullptr) {
        return nullptr;
    }
    return static_cast<const Extension*>(plugin->get_extension(plugin, id));
}

// Context of the save stream. failed stays set after any refused write, because the plug-in's save
// may still return true after a write returned -1.
struct OutputStream {
    std::vector<std::uint8_t>* bytes;
    bool failed = false;
};

// Context of the load stream: position is how far reads have consumed bytes, and readLimit, when
// not 0, caps each single read.
struct InputStream {
    std::span<const std::uint8_t> bytes;
    std::size_t position = 0;
    std::size_t readLimit = 0;
};

} // namespace

std::unique_ptr<ClapInstance> ClapInstance::create(std::shared_ptr<ClapLibrary> library,
                                                   const std::string& pluginId,
                                                   std::string& error) {
    // Plain new is used because the constructor is private. The host record is created first,
    // since the factory must be given it at creation.
    std::unique_ptr<ClapInstance> instance(new ClapInstance());
    instance->owner = std::move(library);
    instance->hostRecord = std::make_unique<ClapHost>();
    ClapLibrary& lib = *instance->owner;

    std::string id = pluginId;
    // With no id the library must hold exactly one plug-in, so zero or several descriptors are
    // errors rather than a guess.
    if (id.empty()) {
        const auto descriptors = lib.descriptors();
        if (descriptors.empty()) {
            error = lib.path() + " holds no plug-in (its factory counts 0)";
            return nullptr;
        }
        if (descriptors.size() > 1) {
            error = lib.path() + " holds " + std::to_string(descriptors.size()) +
                    " plug-ins; choose one with --id";
            return nullptr;
        }
        if (descriptors[0] == nullptr || descriptors[0]->id == nullptr) {
            error = "the factory of " + lib.path() + " gives no descriptor or no id for plug-in 0";
            return nullptr;
        }
        id = descriptors[0]->id;
    }

    const clap_plugin_factory& factory = lib.factory();
    const clap_plugin* plugin =
        factory.create_plugin(&factory, instance->hostRecord->record(), id.c_str());
    if (plugin == nullptr) {
        error = "the factory of " + lib.path() + " created no plug-in of id " + id;
        return nullptr;
    }
    // Every function that the instance calls without a check is tested here, so later calls
    // through pluginRecord need no null test; on_main_thread and get_extension stay optional.
    if (plugin->init == nullptr || plugin->destroy == nullptr || plugin->activate == nullptr ||
        plugin->deactivate == nullptr || plugin->start_processing == nullptr ||
        plugin->stop_processing == nullptr || plugin->process == nullptr ||
        plugin->desc == nullptr) {
        error = "the plug-in record of " + id + " lacks a descriptor or a function";
        // Without a destroy function there is nothing to give it back with.
        if (plugin->destroy != nullptr) {
            plugin->destroy(plugin);
        }
        return nullptr;
    }
    if (!plugin->init(plugin)) {
        error = "the plug-in " + id + " refused to initialise (init returned false)";
        plugin->destroy(plugin);
        return nullptr;
    }
    // pluginRecord is set only after init succeeds. On every earlier return the destructor sees
    // null and does not destroy the plug-in a second time.
    instance->pluginRecord = plugin;
    // Extensions are asked for once here, after init, and the pointers are kept for the instance's
    // life.
    instance->paramsExtension = extensionOf<clap_plugin_params>(plugin, CLAP_EXT_PARAMS);
    instance->portsExtension = extensionOf<clap_plugin_audio_ports>(plugin, CLAP_EXT_AUDIO_PORTS);
    instance->stateExtension = extensionOf<clap_plugin_state>(plugin, CLAP_EXT_STATE);
    instance->latencyExtension = extensionOf<clap_plugin_latency>(plugin, CLAP_EXT_LATENCY);
    instance->guiExtension = extensionOf<clap_plugin_gui>(plugin, CLAP_EXT_GUI);
    instance->timerExtension =
        extensionOf<clap_plugin_timer_support>(plugin, CLAP_EXT_TIMER_SUPPORT);
    instance->presetExtension = extensionOf<clap_plugin_preset_load>(plugin, CLAP_EXT_PRESET_LOAD);
    // Falls back to the compatibility id, so a plug-in that offers only that one can still load
    // presets.
    if (instance->presetExtension == nullptr) {
        instance->presetExtension =
            extensionOf<clap_plugin_preset_load>(plugin, CLAP_EXT_PRESET_LOAD_COMPAT);
    }
    return instance;
}

ClapInstance::~ClapInstance() {
    if (pluginRecord == nullptr) {
        return;
    }
    // Teardown order: stop_processing runs on an audio thread, then deactivate and destroy run on
    // this thread. The error text from runOnAudioThread is discarded.
    if (isProcessing) {
        std::string ignored;
        runOnAudioThread([this] { stopProcessing(); }, ignored);
    }
    if (isActive) {
        deactivate();
    }
    pluginRecord->destroy(pluginRecord);
}

std::vector<ParameterInfo> ClapInstance::parameters(std::vector<std::string>& faults) const {
    std::vector<ParameterInfo> result;
    if (paramsExtension == nullptr || paramsExtension->count == nullptr ||
        paramsExtension->get_info == nullptr) {
        return result;
    }
    // count is taken once. Entries beyond 65536 are not read, so an oversized count cannot make
    // the loop run on.
    const std::uint32_t count = paramsExtension->count(pluginRecord);
    constexpr std::uint32_t listLimit = 65536;
    for (std::uint32_t i = 0; i < count && i < listLimit; ++i) {
        clap_param_info info{};
        // A failed entry is reported and skipped, so the result can have gaps while index keeps
        // the plug-in's numbering.
        if (!paramsExtension->get_info(pluginRecord, i, &info)) {
            faults.push_back("params.get_info(" + std::to_string(i) + ") failed");
            continue;
        }
        ParameterInfo parameter;
        parameter.index = i;
        parameter.id = info.id;
        parameter.flags = info.flags;
        parameter.cookie = info.cookie;
        const std::string label = "parameter " + std::to_string(i);
        parameter.name = fieldText(info.name, sizeof info.name, label + "'s name", faults);
        parameter.module = fieldText(info.module, sizeof info.module, label + "'s module", faults);
        parameter.minimum = info.min_value;
        parameter.maximum = info.max_value;
        parameter.defaultValue = info.default_value;
        // Written as a negated range test, so a NaN in the minimum, maximum or default also counts
        // as outside.
        if (!(info.min_value <= info.default_value && info.default_value <= info.max_value)) {
            faults.push_back(label + "'s default lies outside its range");
        }
        // Each parameter is compared with all earlier ones. For example, parameter 5 sharing
        // parameter 2's id gives "parameter 5 has the id of parameter 2", and both entries are
        // kept.
        for (const ParameterInfo& earlier : result) {
            if (earlier.id == info.id) {
                faults.push_back(label + " has the id of parameter " +
                                 std::to_string(earlier.index));
            }
        }
        result.push_back(parameter);
    }
    return result;
}

std::vector<PortInfo> ClapInstance::ports(bool input, std::vector<std::string>& faults) const {
    std::vector<PortInfo> result;
    if (portsExtension == nullptr || portsExtension->count == nullptr ||
        portsExtension->get == nullptr) {
        return result;
    }
    // input chooses which side to list; at most 256 ports are read per side.
    const std::uint32_t count = portsExtension->count(pluginRecord, input);
    constexpr std::uint32_t listLimit = 256;
    for (std::uint32_t i = 0; i < count && i < listLimit; ++i) {
        clap_audio_port_info info{};
        const std::string label =
            std::string(input ? "input" : "output") + " port " + std::to_string(i);
        if (!portsExtension->get(pluginRecord, i, input, &info)) {
            faults.push_back("audio_ports.get of " + label + " failed");
            continue;
        }
        PortInfo port;
        port.index = i;
        port.id = info.id;
        port.name = fieldText(info.name, sizeof info.name, label + "'s name", faults);
        port.flags = info.flags;
        port.channels = info.channel_count;
        // A null port_type becomes an empty string, which PortInfo treats as none given.
        port.type = info.port_type != nullptr ? info.port_type : "";
        port.inPlacePair = info.in_place_pair;
        result.push_back(port);
    }
    return result;
}

bool ClapInstance::value(clap_id id, double& result) const {
    // False when there is no params extension, no get_value, or the plug-in declines the id.
    return paramsExtension != nullptr && paramsExtension->get_value != nullptr &&
           paramsExtension->get_value(pluginRecord, id, &result);
}

std::string ClapInstance::valueText(clap_id id, double value,
                                    std::vector<std::string>& faults) const {
    if (paramsExtension == nullptr || paramsExtension->value_to_text == nullptr) {
        return "";
    }
    // Hosts commonly hand over a small buffer; a plug-in must stay inside whatever it gets.
    constexpr std::uint32_t capacity = 64;
    vsthost::GuardedText text(capacity);
    // A false from the plug-in wins: the text is dropped and no fault is checked.
    if (!paramsExtension->value_to_text(pluginRecord, id, value, text.prepare(), capacity)) {
        return "";
    }
    // At most one fault line is added per call, and an overrun takes precedence over a missing
    // terminator.
    if (text.overrun() > 0) {
        faults.push_back("value_to_text of id " + std::to_string(id) + " wrote " +
                         std::to_string(text.overrun()) + " bytes past its buffer");
    } else if (!text.terminated()) {
        faults.push_back("value_to_text of id " + std::to_string(id) +
                         " left its text unterminated");
    }
    return text.text();
}

bool ClapInstance::flush(std::span<const ParameterChange> changes, std::string& error) {
    // With nothing to send this returns true at once, even for a plug-in without params.flush.
    if (changes.empty()) {
        return true;
    }
    if (paramsExtension == nullptr || paramsExtension->flush == nullptr) {
        error = "the plug-in has no params.flush to take parameter values";
        return false;
    }
    InputEvents in(changes.size());
    for (const ParameterChange& change : changes) {
        in.addValue(0, change.id, change.cookie, change.value);
    }
    OutputEvents out;
    // The plug-in's output events are not read, and flush returns nothing to check, so success
    // only means the call was made.
    paramsExtension->flush(pluginRecord, in.list(), out.list());
    return true;
}

bool ClapInstance::loadPreset(const std::string& loadKey, std::string& error) const {
    if (presetExtension == nullptr || presetExtension->from_location == nullptr) {
        error = "the plug-in has no preset-load extension";
        return false;
    }
    // The location is null for the PLUGIN kind; loadKey alone names the preset inside the library.
    if (!presetExtension->from_location(pluginRecord, CLAP_PRESET_DISCOVERY_LOCATION_PLUGIN,
                                        nullptr, loadKey.c_str())) {
        error = "the plug-in could not load its preset " + loadKey +
                " (preset_load.from_location returned false)";
        return false;
    }
    return true;
}

bool ClapInstance::activate(double sampleRate, std::uint32_t minFrames, std::uint32_t maxFrames,
                            std::string& error) {
    if (!pluginRecord->activate(pluginRecord, sampleRate, minFrames, maxFrames)) {
        error = "the plug-in refused to activate at " + std::to_string(sampleRate) +
                " Hz with blocks of " + std::to_string(minFrames) + " to " +
                std::to_string(maxFrames) + " frames";
        return false;
    }
    // isActive changes only on success, so a refused activate leaves deactivate and the destructor
    // with nothing to undo.
    isActive = true;
    return true;
}

void ClapInstance::deactivate() {
    // Calling deactivate twice, or on an inactive instance, does nothing.
    if (isActive) {
        pluginRecord->deactivate(pluginRecord);
        isActive = false;
    }
}

bool ClapInstance::startProcessing() {
    // The flag follows the plug-in's answer, so stopProcessing calls stop_processing only after a
    // start that succeeded.
    isProcessing = pluginRecord->start_processing(pluginRecord);
    return isProcessing;
}

void ClapInstance::stopProcessing() {
    if (isProcessing) {
        pluginRecord->stop_processing(pluginRecord);
        isProcessing = false;
    }
}

bool ClapInstance::runOnAudioThread(const std::function<void()>& work, std::string& error) {
    std::promise<void> finished;
    std::future<void> done = finished.get_future();
    std::thread audio;
    try {
        // The lambda refers to finished and work by reference, which is why the function joins the
        // thread before returning. The audio thread is set before work and cleared after it, so
        // isAudioThread holds while work runs.
        audio = std::thread([&] {
            hostRecord->setAudioThread(std::this_thread::get_id());
            work();
            hostRecord->clearAudioThread();
            finished.set_value();
        });
    } catch (const std::exception& failure) {
        error = std::string("cannot start an audio thread: ") + failure.what();
        return false;
    }
    // Polling every 5 ms keeps request_callback and timers served while the audio work runs.
    while (done.wait_for(std::chrono::milliseconds(5)) != std::future_status::ready) {
        serviceMainThread();
    }
    audio.join();
    // One more pass after join delivers requests that the work made just before it finished.
    serviceMainThread();
    return true;
}

void ClapInstance::serviceMainThread() {
    // exchange clears the flag, so any number of request_callback calls since the last pass become
    // one on_main_thread call. A plug-in without on_main_thread still has its request cleared.
    if (hostRecord->takeCallbackRequest() && pluginRecord->on_main_thread != nullptr) {
        pluginRecord->on_main_thread(pluginRecord);
    }
    if (timerExtension == nullptr || timerExtension->on_timer == nullptr) {
        return;
    }
    // now is fixed before the loop, so a timer registered inside on_timer falls due at least one
    // period later and is not called in this pass.
    const auto now = std::chrono::steady_clock::now();
    // By index: a timer may be registered or unregistered from inside on_timer.
    for (std::size_t i = 0; i < hostRecord->timers().size(); ++i) {
        ClapHost::Timer& timer = hostRecord->timers()[i];
        if (timer.due <= now) {
            // The next due time counts from now, not from the old due time, so a late pass gives
            // one call rather than a burst. For example, with a period of 10 ms, due at 100 and
            // served at 117, the next call is due at 127.
            timer.due = now + std::chrono::milliseconds(timer.periodMs);
            // The id is copied first because on_timer may change the vector and leave timer
            // dangling.
            const clap_id id = timer.id;
            ++timerCalls;
            timerExtension->on_timer(pluginRecord, id);
        }
    }
}

bool ClapInstance::saveState(std::vector<std::uint8_t>& bytes, std::string& error) const {
    if (stateExtension == nullptr || stateExtension->save == nullptr) {
        error = "the plug-in has no state extension";
        return false;
    }
    // bytes is emptied first, so the result holds exactly what this save wrote.
    bytes.clear();
    OutputStream target{&bytes};
    clap_ostream stream{};
    stream.ctx = &target;
    stream.write = [](const clap_ostream* self, const void* buffer,
                      std::uint64_t size) -> std::int64_t {
        auto* out = static_cast<OutputStream*>(self->ctx);
        // A null buffer with a non-zero size is refused; a zero-size write appends nothing and
        // succeeds.
        if (buffer == nullptr && size > 0) {
            out->failed = true;
            return -1;
        }
        try {
            const auto* begin = static_cast<const std::uint8_t*>(buffer);
            out->bytes->insert(out->bytes->end(), begin, begin + size);
        } catch (...) {
            out->failed = true;
            return -1;
        }
        return static_cast<std::int64_t>(size);
    };
    if (!stateExtension->save(pluginRecord, &stream)) {
        error = "the plug-in could not save its state (state.save returned false)";
        return false;
    }
    // Checked after save's own result, because a plug-in may ignore a failed write and still
    // return true.
    if (target.failed) {
        error = "the plug-in's state could not be kept";
        return false;
    }
    return true;
}

bool ClapInstance::loadState(std::span<const std::uint8_t> bytes, std::size_t readLimit,
                             std::string& error) const {
    if (stateExtension == nullptr || stateExtension->load == nullptr) {
        error = "the plug-in has no state extension";
        return false;
    }
    InputStream source{bytes, 0, readLimit};
    clap_istream stream{};
    stream.ctx = &source;
    stream.read = [](const clap_istream* self, void* buffer, std::uint64_t size) -> std::int64_t {
        auto* in = static_cast<InputStream*>(self->ctx);
        if (buffer == nullptr && size > 0) {
            return -1;
        }
        // count is the smaller of the request and what remains, then the cap. For example, 100
        // bytes at position 90, a request of 64 and readLimit 4 give min(64, 10) = 10, capped to
        // 4.
        std::uint64_t count = std::min<std::uint64_t>(size, in->bytes.size() - in->position);
        if (in->readLimit > 0) {
            count = std::min<std::uint64_t>(count, in->readLimit);
        }
        // At the end of the bytes the read returns 0, the end-of-data answer of clap_istream, and
        // memcpy is never called with nothing to copy.
        if (count == 0) {
            return 0;
        }
        std::memcpy(buffer, in->bytes.data() + in->position, static_cast<std::size_t>(count));
        in->position += static_cast<std::size_t>(count);
        return static_cast<std::int64_t>(count);
    };
    if (!stateExtension->load(pluginRecord, &stream)) {
        error = "the plug-in refused the state (state.load returned false)";
        return false;
    }
    return true;
}

} // namespace claphost
