/*
 * Builds the clap_host record and the host extension tables that a plug-in is created with, then
 * answers each call by counting it or by keeping a small record that the rest of the host reads
 * back. Each function pointer is a captureless lambda that finds this object again through
 * host_data by way of of, so the object must not move while a plug-in holds the record, and
 * copying it is deleted. Calls that CLAP allows only on the main thread go through
 * requireMainThread, which stores a fault text in a fixed table without taking a lock.
 * get_extension also logs every id it is asked for, whether it answers or not.
 */
#include "host/clap/ClapHost.h"

#include <algorithm>
#include <cstring>

namespace claphost {

// The constructing thread becomes the main thread for every later thread check, so the object must
// be built on the thread that will serve the plug-in.
ClapHost::ClapHost() : mainThread(std::this_thread::get_id()) {
    hostRecord.clap_version = clapVersionOfOurs;
    // Every callback below recovers this object from host_data, so this pointer is what ties the
    // plug-in's calls to these counters.
    hostRecord.host_data = this;
    hostRecord.name = "plughost";
    hostRecord.vendor = "qmt-effects";
    hostRecord.url = "";
    hostRecord.version = "1";
    hostRecord.get_extension = getExtension;
    hostRecord.request_restart = [](const clap_host* host) { ++of(host).restartRequests; };
    hostRecord.request_process = [](const clap_host* host) { ++of(host).processRequests; };
    // A callback request only raises a flag, which the owner takes later on the main thread;
    // several requests made before then lead to one on_main_thread call, while callbackRequests
    // still counts each of them.
    hostRecord.request_callback = [](const clap_host* host) {
        ClapHost& self = of(host);
        ++self.callbackRequests;
        self.callbackPending.store(true);
    };

    threadCheck.is_main_thread = [](const clap_host* host) { return of(host).isMainThread(); };
    threadCheck.is_audio_thread = [](const clap_host* host) { return of(host).isAudioThread(); };

    params.rescan = [](const clap_host* host, std::uint32_t flags) {
        ClapHost& self = of(host);
        self.requireMainThread("params.rescan");
        ++self.parameterRescans;
        // Flags from successive rescans accumulate by bitwise or, so the record shows every kind
        // of rescan asked for since construction.
        self.parameterRescanFlags.fetch_or(flags);
    };
    params.clear = [](const clap_host* host, clap_id, std::uint32_t) {
        ClapHost& self = of(host);
        self.requireMainThread("params.clear");
        ++self.parameterClears;
    };
    // request_flush is checked against the audio thread rather than the main thread; its fault
    // text already contains " on the ", so threadFaults reports it unchanged.
    params.request_flush = [](const clap_host* host) {
        ClapHost& self = of(host);
        if (self.isAudioThread()) {
            self.noteFault("params.request_flush on the audio thread");
        }
        ++self.flushRequests;
    };

    state.mark_dirty = [](const clap_host* host) {
        ClapHost& self = of(host);
        self.requireMainThread("state.mark_dirty");
        ++self.stateMarkedDirty;
    };

    latency.changed = [](const clap_host* host) {
        ClapHost& self = of(host);
        self.requireMainThread("latency.changed");
        ++self.latencyChanges;
    };

    // Answers false for every flag, telling the plug-in that no rescan flag is supported.
    audioPorts.is_rescan_flag_supported = [](const clap_host* host, std::uint32_t) {
        of(host).requireMainThread("audio_ports.is_rescan_flag_supported");
        return false;
    };
    audioPorts.rescan = [](const clap_host* host, std::uint32_t) {
        ClapHost& self = of(host);
        self.requireMainThread("audio_ports.rescan");
        ++self.audioPortRescans;
    };

    gui.resize_hints_changed = [](const clap_host*) {};
    // The gui requests are counted and refused: returning false tells the plug-in that the host
    // did not resize, show or hide anything.
    gui.request_resize = [](const clap_host* host, std::uint32_t, std::uint32_t) {
        ++of(host).resizeRequests;
        return false;
    };
    gui.request_show = [](const clap_host* host) {
        ++of(host).showRequests;
        return false;
    };
    gui.request_hide = [](const clap_host* host) {
        ++of(host).hideRequests;
        return false;
    };
    gui.closed = [](const clap_host* host, bool) { ++of(host).guiClosed; };

    timerSupport.register_timer = [](const clap_host* host, std::uint32_t periodMs,
                                     clap_id* timerId) {
        ClapHost& self = of(host);
        self.requireMainThread("timer_support.register_timer");
        // A null out-pointer fails before anything is stored, so no id is used up.
        if (timerId == nullptr) {
            return false;
        }
        // Faster than this is no use to an editor; a host may stretch the period.
        const std::uint32_t period = std::max<std::uint32_t>(periodMs, 10);
        Timer timer;
        // Ids count up from 1 and are not reused after a timer is unregistered.
        timer.id = self.nextTimerId++;
        timer.periodMs = period;
        // Worked example: periodMs 3 becomes 10 and the first call falls due 10 ms from now;
        // periodMs 50 stays 50.
        timer.due = std::chrono::steady_clock::now() + std::chrono::milliseconds(period);
        try {
            self.registeredTimers.push_back(timer);
        } catch (...) {
            return false;
        }
        // Only successful registrations are counted, and unregister_timer never lowers the count,
        // so it reports the timers ever registered.
        ++self.timerCount;
        *timerId = timer.id;
        return true;
    };
    timerSupport.unregister_timer = [](const clap_host* host, clap_id timerId) {
        ClapHost& self = of(host);
        self.requireMainThread("timer_support.unregister_timer");
        auto& timers = self.registeredTimers;
        const auto found = std::find_if(timers.begin(), timers.end(),
                                        [timerId](const Timer& t) { return t.id == timerId; });
        // An unknown id, including one already removed, returns false and changes nothing.
        if (found == timers.end()) {
            return false;
        }
        timers.erase(found);
        return true;
    };

    fdSupport.register_fd = [](const clap_host* host, int fd, std::uint32_t) {
        ClapHost& self = of(host);
        self.requireMainThread("posix_fd_support.register_fd");
        auto& fds = self.watchedDescriptors;
        // Negative descriptors and ones already watched are refused, so each descriptor appears at
        // most once and unregister_fd removes it completely.
        if (fd < 0 || std::find(fds.begin(), fds.end(), fd) != fds.end()) {
            return false;
        }
        try {
            fds.push_back(fd);
        } catch (...) {
            return false;
        }
        return true;
    };
    fdSupport.modify_fd = [](const clap_host* host, int fd, std::uint32_t) {
        ClapHost& self = of(host);
        self.requireMainThread("posix_fd_support.modify_fd");
        const auto& fds = self.watchedDescriptors;
        // The new flags are not stored; the call only confirms that the descriptor is watched.
        return std::find(fds.begin(), fds.end(), fd) != fds.end();
    };
    fdSupport.unregister_fd = [](const clap_host* host, int fd) {
        ClapHost& self = of(host);
        self.requireMainThread("posix_fd_support.unregister_fd");
        auto& fds = self.watchedDescriptors;
        const auto found = std::find(fds.begin(), fds.end(), fd);
        if (found == fds.end()) {
            return false;
        }
        fds.erase(found);
        return true;
    };

    presetLoad.on_error = [](const clap_host* host, std::uint32_t, const char*, const char* loadKey,
                             std::int32_t osError, const char* message) {
        ClapHost& self = of(host);
        self.requireMainThread("preset_load.on_error");
        try {
            // Worked example: key "a", message "bad" and osError 2 give "preset a: bad (system
            // error 2)"; null texts become placeholders, and osError 0 adds nothing.
            self.presetErrorLines.push_back(
                "preset " + std::string(loadKey != nullptr ? loadKey : "(no key)") + ": " +
                (message != nullptr ? message : "no message") +
                (osError != 0 ? " (system error " + std::to_string(osError) + ")" : ""));
        } catch (...) {
            // Only the text is lost; the load itself reports its failure.
        }
    };
    presetLoad.loaded = [](const clap_host* host, std::uint32_t, const char*, const char*) {
        ClapHost& self = of(host);
        self.requireMainThread("preset_load.loaded");
        ++self.presetsLoaded;
    };
}

ClapHost& ClapHost::of(const clap_host* host) {
    // Relies on the constructor having set host_data to this; host must not be null.
    return *static_cast<ClapHost*>(host->host_data);
}

const void* CLAP_CALL ClapHost::getExtension(const clap_host* host, const char* id) {
    // Null arguments answer null without recording anything.
    if (host == nullptr || id == nullptr) {
        return nullptr;
    }
    ClapHost& self = of(host);
    // Recorded before the lookup, so ids that the host does not answer also appear in
    // extensionsAsked.
    self.noteExtension(id);
    const struct {
        const char* id;
        const void* extension;
    } answers[] = {
        {CLAP_EXT_THREAD_CHECK, &self.threadCheck},
        {CLAP_EXT_PARAMS, &self.params},
        {CLAP_EXT_STATE, &self.state},
        {CLAP_EXT_LATENCY, &self.latency},
        {CLAP_EXT_AUDIO_PORTS, &self.audioPorts},
        {CLAP_EXT_GUI, &self.gui},
        {CLAP_EXT_TIMER_SUPPORT, &self.timerSupport},
#ifndef _WIN32
        {CLAP_EXT_POSIX_FD_SUPPORT, &self.fdSupport},
#endif
        {CLAP_EXT_PRESET_LOAD, &self.presetLoad},
        {CLAP_EXT_PRESET_LOAD_COMPAT, &self.presetLoad},
    };
    // A linear search by string content. Both preset-load ids map to the same table, and the posix
    // fd table is offered only off Windows.
    for (const auto& answer : answers) {
        if (std::strcmp(id, answer.id) == 0) {
            return answer.extension;
        }
    }
    return nullptr;
}

void ClapHost::noteExtension(const char* id) {
    try {
        // get_extension checks no thread, so the list is guarded by a mutex; the linear search
        // keeps the order of first asking and one entry per id.
        const std::lock_guard<std::mutex> guard(askedLock);
        if (std::find(asked.begin(), asked.end(), id) == asked.end()) {
            asked.emplace_back(id);
        }
    } catch (...) {
        // Only the record of the question is lost.
    }
}

void ClapHost::requireMainThread(const char* function) {
    if (!isMainThread()) {
        noteFault(function);
    }
}

void ClapHost::noteFault(const char* text) {
    // fetch_add reserves a slot without a lock, so concurrent faults from several threads each get
    // their own index; past faultSlots only the count grows.
    const std::size_t slot = faultCount.fetch_add(1);
    if (slot < faultSlots) {
        faults[slot].store(text);
    }
}

std::vector<std::string> ClapHost::extensionsAsked() const {
    const std::lock_guard<std::mutex> guard(askedLock);
    return asked;
}

std::vector<std::string> ClapHost::threadFaults() const {
    std::vector<std::string> result;
    // A slot whose index has been counted but whose text is not yet stored reads as null and is
    // skipped.
    const std::size_t count = std::min(faultCount.load(), faultSlots);
    for (std::size_t i = 0; i < count; ++i) {
        const char* text = faults[i].load();
        if (text == nullptr) {
            continue;
        }
        std::string line = text;
        // Worked example: "params.rescan" becomes "params.rescan called off the main thread",
        // while "params.request_flush on the audio thread" is kept as it is.
        if (line.find(" on the ") == std::string::npos) {
            line += " called off the main thread";
        }
        result.push_back(line);
    }
    // With 20 faults, the first 16 are listed and one last line reads "4 more".
    if (faultCount.load() > faultSlots) {
        result.push_back(std::to_string(faultCount.load() - faultSlots) + " more");
    }
    return result;
}

} // namespace claphost
