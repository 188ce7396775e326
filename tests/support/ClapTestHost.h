// The host side of the tests that load our CLAP libraries as a host loads them: the host
// record with its extensions (thread check, timers, parameters, editor), the library opened
// through its entry, and a plug-in's state written to and read from memory.
#pragma once

#include <dlfcn.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "framework/effect/clapabi/Interface.h"

// The host record a plug-in is made with. Its main thread is the one that made it; any other
// thread counts as the audio thread. The extensions answer as a quiet host does; a test sets
// the calls it watches on the members after construction and finds its own host again with
// ClapTestHost::of<T>.
class ClapTestHost {
public:
    explicit ClapTestHost(const char* name) {
        host.clap_version = clapVersionOfOurs;
        host.host_data = this;
        host.name = name;
        host.vendor = "";
        host.url = "";
        host.version = "1";
        host.get_extension = [](const clap_host* h, const char* id) -> const void* {
            ClapTestHost& self = of<ClapTestHost>(h);
            if (std::strcmp(id, CLAP_EXT_THREAD_CHECK) == 0) {
                return &self.threadCheck;
            }
            if (std::strcmp(id, CLAP_EXT_TIMER_SUPPORT) == 0) {
                return &self.timerSupport;
            }
            if (std::strcmp(id, CLAP_EXT_PARAMS) == 0) {
                return &self.params;
            }
            if (std::strcmp(id, CLAP_EXT_GUI) == 0) {
                return &self.gui;
            }
            return nullptr;
        };
        host.request_restart = [](const clap_host*) {};
        host.request_process = [](const clap_host*) {};
        host.request_callback = [](const clap_host*) {};
        threadCheck.is_main_thread = [](const clap_host* h) {
            return of<ClapTestHost>(h).onMain();
        };
        threadCheck.is_audio_thread = [](const clap_host* h) {
            return !of<ClapTestHost>(h).onMain();
        };
        timerSupport.register_timer = [](const clap_host*, std::uint32_t, clap_id*) {
            return false;
        };
        timerSupport.unregister_timer = [](const clap_host*, clap_id) { return false; };
        params.rescan = [](const clap_host*, std::uint32_t) {};
        params.clear = [](const clap_host*, clap_id, std::uint32_t) {};
        params.request_flush = [](const clap_host*) {};
        gui.resize_hints_changed = [](const clap_host*) {};
        gui.request_resize = [](const clap_host*, std::uint32_t, std::uint32_t) { return true; };
        gui.request_show = [](const clap_host*) { return true; };
        gui.request_hide = [](const clap_host*) { return true; };
        gui.closed = [](const clap_host*, bool) {};
    }
    // The plug-in keeps the record's address.
    ClapTestHost(const ClapTestHost&) = delete;
    ClapTestHost& operator=(const ClapTestHost&) = delete;

    // The host (of a class made from this one) a call came to.
    template <class T> static T& of(const clap_host* h) {
        return static_cast<T&>(*static_cast<ClapTestHost*>(h->host_data));
    }

    bool onMain() const { return std::this_thread::get_id() == mainThread; }

    // Takes a registered timer off the list; false when there is no such timer.
    bool forget(clap_id timer) {
        const auto found = std::find(timers.begin(), timers.end(), timer);
        if (found == timers.end()) {
            return false;
        }
        timers.erase(found);
        return true;
    }

    clap_host host{};
    std::thread::id mainThread = std::this_thread::get_id();
    std::vector<clap_id> timers;
    clap_host_thread_check threadCheck{};
    clap_host_timer_support timerSupport{};
    clap_host_params params{};
    clap_host_gui gui{};
};

// A CLAP library, opened and its entry initialised for as long as the object lives; on failure
// the factory is null and error says why.
class ClapLibrary {
public:
    explicit ClapLibrary(const std::string& path) {
        handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
        if (handle == nullptr) {
            error = dlerror();
            return;
        }
        entry = static_cast<const clap_plugin_entry*>(dlsym(handle, clapEntrySymbol));
        if (entry == nullptr || !entry->init(path.c_str())) {
            error = "no entry, or its init failed";
            entry = nullptr;
            return;
        }
        factory =
            static_cast<const clap_plugin_factory*>(entry->get_factory(CLAP_PLUGIN_FACTORY_ID));
    }
    ~ClapLibrary() {
        if (entry != nullptr) {
            entry->deinit();
        }
        if (handle != nullptr) {
            dlclose(handle);
        }
    }
    ClapLibrary(const ClapLibrary&) = delete;
    ClapLibrary& operator=(const ClapLibrary&) = delete;

    const clap_plugin_factory* factory = nullptr;
    std::string error;

private:
    void* handle = nullptr;
    const clap_plugin_entry* entry = nullptr;
};

// The input events of one block, handed out in the order they were added. Event is an event
// record with its header first.
template <class Event> struct ClapInputEvents {
    std::vector<Event> events;
    clap_input_events list{
        this,
        [](const clap_input_events* l) {
            return static_cast<std::uint32_t>(
                static_cast<const ClapInputEvents*>(l->ctx)->events.size());
        },
        [](const clap_input_events* l, std::uint32_t i) {
            return &static_cast<const ClapInputEvents*>(l->ctx)->events[i].header;
        }};
};

// One block through one input port and one output port, without events (the caller adds
// them) and without a steady time.
inline clap_process clapBlock(const clap_audio_buffer& in, clap_audio_buffer& out,
                              std::uint32_t frames) {
    clap_process process{};
    process.steady_time = -1;
    process.frames_count = frames;
    process.audio_inputs = &in;
    process.audio_outputs = &out;
    process.audio_inputs_count = 1;
    process.audio_outputs_count = 1;
    return process;
}

// A stream a plug-in saves its state into: every write is appended to bytes.
struct ClapStateWriter {
    explicit ClapStateWriter(std::vector<unsigned char>& into) : bytes(&into) {}
    ClapStateWriter(const ClapStateWriter&) = delete;
    ClapStateWriter& operator=(const ClapStateWriter&) = delete;

    std::vector<unsigned char>* bytes;
    clap_ostream stream{this, [](const clap_ostream* s, const void* data, std::uint64_t size) {
                            auto& b = *static_cast<const ClapStateWriter*>(s->ctx)->bytes;
                            const auto* p = static_cast<const unsigned char*>(data);
                            b.insert(b.end(), p, p + size);
                            return static_cast<std::int64_t>(size);
                        }};
};

// A stream a plug-in loads its state from, handing out at most mostAtOnce bytes a read, as
// streams may.
struct ClapStateReader {
    ClapStateReader(const std::vector<unsigned char>& from, std::size_t most)
        : bytes(&from), mostAtOnce(most) {}
    ClapStateReader(const ClapStateReader&) = delete;
    ClapStateReader& operator=(const ClapStateReader&) = delete;

    const std::vector<unsigned char>* bytes;
    std::size_t mostAtOnce;
    std::size_t at = 0;
    clap_istream stream{this, [](const clap_istream* s, void* data, std::uint64_t size) {
                            auto& r = *static_cast<ClapStateReader*>(s->ctx);
                            const std::size_t n =
                                std::min<std::size_t>({static_cast<std::size_t>(size), r.mostAtOnce,
                                                       r.bytes->size() - r.at});
                            if (n > 0) {
                                std::memcpy(data, r.bytes->data() + r.at, n);
                            }
                            r.at += n;
                            return static_cast<std::int64_t>(n);
                        }};
};
