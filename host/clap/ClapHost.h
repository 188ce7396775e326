// The host record a CLAP plug-in is created with, and the host extensions it may ask for:
// thread-check, params, state, latency, audio-ports, gui, timer-support, posix-fd-support
// and preset-load. Each answer records what the plug-in asked for, so that a command can
// report it; functions that the plug-in may call only on the main thread record a fault
// when called on another.
#pragma once

#include "framework/effect/clapabi/Interface.h"

#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace claphost {

class ClapHost {
public:
    // The calling thread becomes the main thread.
    ClapHost();
    ClapHost(const ClapHost&) = delete;
    ClapHost& operator=(const ClapHost&) = delete;

    const clap_host* record() const { return &hostRecord; }

    // The thread that processes from now on, or none.
    void setAudioThread(std::thread::id id) { audioThread.store(id); }
    void clearAudioThread() { audioThread.store(std::thread::id()); }
    bool isMainThread() const { return std::this_thread::get_id() == mainThread; }
    bool isAudioThread() const { return std::this_thread::get_id() == audioThread.load(); }

    // The extension ids the plug-in asked for, in order, each once.
    std::vector<std::string> extensionsAsked() const;
    // Calls that broke a thread rule, one line each ("register_timer off the main thread").
    std::vector<std::string> threadFaults() const;

    struct Timer {
        clap_id id = 0;
        std::uint32_t periodMs = 0;
        std::chrono::steady_clock::time_point due;
    };
    // The registered timers (main thread).
    const std::vector<Timer>& timers() const { return registeredTimers; }
    std::vector<Timer>& timers() { return registeredTimers; }
    std::size_t timersEverRegistered() const { return timerCount; }
    const std::vector<int>& fileDescriptors() const { return watchedDescriptors; }

    // Takes a pending request_callback, if there is one.
    bool takeCallbackRequest() { return callbackPending.exchange(false); }

    // Requests and notifications, counted.
    std::atomic<int> restartRequests{0};
    std::atomic<int> processRequests{0};
    std::atomic<int> callbackRequests{0};
    std::atomic<int> flushRequests{0};
    std::atomic<int> parameterRescans{0};
    std::atomic<std::uint32_t> parameterRescanFlags{0};
    std::atomic<int> parameterClears{0};
    std::atomic<int> stateMarkedDirty{0};
    std::atomic<int> latencyChanges{0};
    std::atomic<int> audioPortRescans{0};
    std::atomic<int> resizeRequests{0};
    std::atomic<int> showRequests{0};
    std::atomic<int> hideRequests{0};
    std::atomic<int> guiClosed{0};
    std::atomic<int> presetsLoaded{0};

    // What the plug-in reported through preset-load's on_error (main thread), one line each.
    const std::vector<std::string>& presetErrors() const { return presetErrorLines; }

private:
    static ClapHost& of(const clap_host* host);
    static const void* CLAP_CALL getExtension(const clap_host* host, const char* id);
    void noteExtension(const char* id);
    // Records a fault unless the call comes from the main thread.
    void requireMainThread(const char* function);
    void noteFault(const char* text);

    clap_host hostRecord{};
    std::thread::id mainThread;
    std::atomic<std::thread::id> audioThread;
    std::atomic<bool> callbackPending{false};

    mutable std::mutex askedLock;
    std::vector<std::string> asked;

    // Fault texts are static strings, so recording one takes no lock and no allocation.
    static constexpr std::size_t faultSlots = 16;
    std::array<std::atomic<const char*>, faultSlots> faults{};
    std::atomic<std::size_t> faultCount{0};

    std::vector<Timer> registeredTimers;
    clap_id nextTimerId = 1;
    std::size_t timerCount = 0;
    std::vector<int> watchedDescriptors;
    std::vector<std::string> presetErrorLines;

    clap_host_thread_check threadCheck{};
    clap_host_params params{};
    clap_host_state state{};
    clap_host_latency latency{};
    clap_host_audio_ports audioPorts{};
    clap_host_gui gui{};
    clap_host_timer_support timerSupport{};
    clap_host_posix_fd_support fdSupport{};
    clap_host_preset_load presetLoad{};
};

} // namespace claphost
