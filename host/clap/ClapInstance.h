// One CLAP plug-in instance created through a library's factory with a host record of
// ours, and the calls a host makes on it: its extensions, activation, processing on an
// audio thread of ours while the main thread keeps serving the plug-in's requests, the
// parameters' values, and its state.
#pragma once

#include "host/clap/ClapEvents.h"
#include "host/clap/ClapHost.h"
#include "host/clap/ClapLibrary.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace claphost {

struct ParameterInfo {
    std::uint32_t index = 0;
    clap_id id = 0;
    std::uint32_t flags = 0;
    void* cookie = nullptr;
    std::string name;
    std::string module;
    double minimum = 0.0;
    double maximum = 0.0;
    double defaultValue = 0.0;
};

struct PortInfo {
    std::uint32_t index = 0;
    clap_id id = 0;
    std::string name;
    std::uint32_t flags = 0;
    std::uint32_t channels = 0;
    std::string type; // empty when the plug-in gives none
    clap_id inPlacePair = CLAP_INVALID_ID;
};

// A parameter change for a flush or a process call.
struct ParameterChange {
    clap_id id = 0;
    void* cookie = nullptr;
    double value = 0.0;
};

class ClapInstance {
public:
    // Creates the plug-in with the given id, or, with an empty id, the library's only
    // plug-in; calls its init. Returns null and sets error to one line on failure.
    static std::unique_ptr<ClapInstance> create(std::shared_ptr<ClapLibrary> library,
                                                const std::string& pluginId, std::string& error);

    // Stops processing and deactivates where needed, then destroys the plug-in.
    ~ClapInstance();
    ClapInstance(const ClapInstance&) = delete;
    ClapInstance& operator=(const ClapInstance&) = delete;

    const clap_plugin& plugin() const { return *pluginRecord; }
    const clap_plugin_descriptor& descriptor() const { return *pluginRecord->desc; }
    ClapHost& host() { return *hostRecord; }
    ClapLibrary& library() { return *owner; }

    // The plug-in's extensions, null where it has none (asked once, after init).
    const clap_plugin_params* params() const { return paramsExtension; }
    const clap_plugin_audio_ports* audioPorts() const { return portsExtension; }
    const clap_plugin_state* state() const { return stateExtension; }
    const clap_plugin_latency* latency() const { return latencyExtension; }
    const clap_plugin_gui* gui() const { return guiExtension; }
    const clap_plugin_timer_support* timerSupport() const { return timerExtension; }
    // Under its final id or, from plug-ins of an older ABI version, its draft id.
    const clap_plugin_preset_load* presetLoad() const { return presetExtension; }

    // Main thread, inactive: loads the preset of the given key that the library holds
    // itself (location kind PLUGIN).
    bool loadPreset(const std::string& loadKey, std::string& error) const;

    // The parameters in the extension's order; a malformed entry adds a line to faults.
    std::vector<ParameterInfo> parameters(std::vector<std::string>& faults) const;
    std::vector<PortInfo> ports(bool input, std::vector<std::string>& faults) const;
    bool value(clap_id id, double& result) const;
    // The plug-in's text for a value; a text that ran past the buffer or was not
    // terminated adds a line to faults. Empty when the plug-in has none.
    std::string valueText(clap_id id, double value, std::vector<std::string>& faults) const;

    // Main thread, inactive: the changes through params.flush.
    bool flush(std::span<const ParameterChange> changes, std::string& error);

    bool activate(double sampleRate, std::uint32_t minFrames, std::uint32_t maxFrames,
                  std::string& error);
    void deactivate();
    bool active() const { return isActive; }

    // Runs work on a new thread that the host reports as the audio thread, and meanwhile
    // serves the plug-in on this (the main) thread: request_callback and timers. Returns
    // false (and sets error) when no thread could be started.
    bool runOnAudioThread(const std::function<void()>& work, std::string& error);
    // Audio thread, active.
    bool startProcessing();
    void stopProcessing();
    clap_process_status process(const clap_process& call) const {
        return pluginRecord->process(pluginRecord, &call);
    }
    bool processing() const { return isProcessing; }

    // Main thread: the plug-in's state, whole. readLimit caps the bytes one read of the
    // stream hands over (0: no cap), as hosts that read files in pieces do.
    bool saveState(std::vector<std::uint8_t>& bytes, std::string& error) const;
    bool loadState(std::span<const std::uint8_t> bytes, std::size_t readLimit,
                   std::string& error) const;

    // Calls on_main_thread if the plug-in asked for it, and every timer that is due.
    void serviceMainThread();
    // How many on_timer calls serviceMainThread has made.
    std::size_t timerCallsServed() const { return timerCalls; }

private:
    ClapInstance() = default;

    std::shared_ptr<ClapLibrary> owner;
    std::unique_ptr<ClapHost> hostRecord;
    const clap_plugin* pluginRecord = nullptr;
    bool isActive = false;
    bool isProcessing = false;
    std::size_t timerCalls = 0;
    const clap_plugin_params* paramsExtension = nullptr;
    const clap_plugin_audio_ports* portsExtension = nullptr;
    const clap_plugin_state* stateExtension = nullptr;
    const clap_plugin_latency* latencyExtension = nullptr;
    const clap_plugin_gui* guiExtension = nullptr;
    const clap_plugin_timer_support* timerExtension = nullptr;
    const clap_plugin_preset_load* presetExtension = nullptr;
};

} // namespace claphost
