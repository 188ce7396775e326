// The CLAP plug-in ABI, version 1.x, as far as our plug-ins and our host use it: the
// library's entry, the plug-in factory, the plug-in and host records, the process call with
// its buffers and event lists, the events we send and receive, and the extensions we offer or
// answer. Written from the ABI's published documentation. Every record is a plain struct of
// C layout with natural alignment; every function is called with the C calling convention
// (cdecl on 32-bit Windows). Strings are UTF-8 and null-terminated.
#pragma once

#include <cstddef>
#include <cstdint>

#if defined(_WIN32) && !defined(_WIN64) && (defined(__GNUC__) || defined(_MSC_VER))
#define CLAP_CALL __cdecl
#else
#define CLAP_CALL
#endif

extern "C" {

// ---------------------------------------------------------------------------------------
// Versions, ids, sizes

struct clap_version_t {
    std::uint32_t major;
    std::uint32_t minor;
    std::uint32_t revision;
};

// The version our records are written to. A host or a plug-in accepts any version whose
// major number is 1 or more: the records only grow at their ends within a major version.
constexpr clap_version_t clapVersionOfOurs{1, 2, 0};
static constexpr bool clapVersionIsCompatible(const clap_version_t& version) {
    return version.major >= 1;
}

using clap_id = std::uint32_t;
constexpr clap_id CLAP_INVALID_ID = 0xFFFFFFFFu;

// Sizes of the fixed text fields (names and module paths), terminator included.
constexpr std::uint32_t CLAP_NAME_SIZE = 256;
constexpr std::uint32_t CLAP_PATH_SIZE = 1024;

// ---------------------------------------------------------------------------------------
// Streams (state)

// read returns the number of bytes read, 0 at the end of the stream, -1 on an error; it may
// return fewer bytes than asked for, so a reader loops.
struct clap_istream {
    void* ctx;
    std::int64_t(CLAP_CALL* read)(const clap_istream* stream, void* buffer, std::uint64_t size);
};

// write returns the number of bytes written (possibly fewer than given), -1 on an error.
struct clap_ostream {
    void* ctx;
    std::int64_t(CLAP_CALL* write)(const clap_ostream* stream, const void* buffer,
                                   std::uint64_t size);
};

// ---------------------------------------------------------------------------------------
// Events

// Every event starts with this header; size counts the whole event, header included, and
// time is the frame within the current process block at which the event takes effect.
struct clap_event_header {
    std::uint32_t size;
    std::uint32_t time;
    std::uint16_t space_id;
    std::uint16_t type;
    std::uint32_t flags;
};

constexpr std::uint16_t CLAP_CORE_EVENT_SPACE_ID = 0;

// Header flags.
enum : std::uint32_t {
    CLAP_EVENT_IS_LIVE = 1u << 0,     // a change a person makes right now
    CLAP_EVENT_DONT_RECORD = 1u << 1, // not to be recorded as automation
};

// Event types of the core space (the ones we handle; notes, MIDI and transport are 0 to 4
// and 9 to 12 and pass us by).
enum : std::uint16_t {
    CLAP_EVENT_PARAM_VALUE = 5,
    CLAP_EVENT_PARAM_MOD = 6,
    CLAP_EVENT_PARAM_GESTURE_BEGIN = 7,
    CLAP_EVENT_PARAM_GESTURE_END = 8,
    CLAP_EVENT_TRANSPORT = 9,
};

// A parameter's new plain value (in the parameter's own range). cookie is what the plug-in
// put in the parameter's info, or null. The note address (-1 for any) matters only to
// per-note parameters.
struct clap_event_param_value {
    clap_event_header header;
    clap_id param_id;
    void* cookie;
    std::int32_t note_id;
    std::int16_t port_index;
    std::int16_t channel;
    std::int16_t key;
    double value;
};

// The start or the end of a person's adjustment of a parameter.
struct clap_event_param_gesture {
    clap_event_header header;
    clap_id param_id;
};

// Only passed by pointer in the process call.
struct clap_event_transport;

// The events for one call, in time order; both belong to the host.
struct clap_input_events {
    void* ctx;
    std::uint32_t(CLAP_CALL* size)(const clap_input_events* list);
    const clap_event_header*(CLAP_CALL* get)(const clap_input_events* list, std::uint32_t index);
};

// try_push copies the event; it returns false when the host could not take it.
struct clap_output_events {
    void* ctx;
    bool(CLAP_CALL* try_push)(const clap_output_events* list, const clap_event_header* event);
};

// ---------------------------------------------------------------------------------------
// Processing

// One port's channels. Exactly one of data32 and data64 is set (32-bit audio always works);
// bit k of constant_mask says that channel k holds one value throughout the block (a hint,
// the samples are there all the same).
struct clap_audio_buffer {
    float** data32;
    double** data64;
    std::uint32_t channel_count;
    std::uint32_t latency;
    std::uint64_t constant_mask;
};

using clap_process_status = std::int32_t;
enum : clap_process_status {
    CLAP_PROCESS_ERROR = 0, // the outputs are garbage
    CLAP_PROCESS_CONTINUE = 1,
    CLAP_PROCESS_CONTINUE_IF_NOT_QUIET = 2,
    CLAP_PROCESS_TAIL = 3,
    CLAP_PROCESS_SLEEP = 4,
};

// steady_time counts frames since some start, -1 when the host has no such count. The
// buffers come in the audio-ports extension's order and counts; transport may be null.
struct clap_process {
    std::int64_t steady_time;
    std::uint32_t frames_count;
    const clap_event_transport* transport;
    const clap_audio_buffer* audio_inputs;
    clap_audio_buffer* audio_outputs;
    std::uint32_t audio_inputs_count;
    std::uint32_t audio_outputs_count;
    const clap_input_events* in_events;
    const clap_output_events* out_events;
};

// ---------------------------------------------------------------------------------------
// The host

// What the host hands to every plug-in it creates. host_data is the host's own; the
// strings are its name, vendor, web address and version. The plug-in asks for the host's
// extensions by id; the three requests ask for a deactivate/activate cycle, for process
// calls, and for a call of on_main_thread on the main thread. The requests may be made from
// any thread.
struct clap_host {
    clap_version_t clap_version;
    void* host_data;
    const char* name;
    const char* vendor;
    const char* url;
    const char* version;
    const void*(CLAP_CALL* get_extension)(const clap_host* host, const char* extension_id);
    void(CLAP_CALL* request_restart)(const clap_host* host);
    void(CLAP_CALL* request_process)(const clap_host* host);
    void(CLAP_CALL* request_callback)(const clap_host* host);
};

// ---------------------------------------------------------------------------------------
// The plug-in

// id is a reverse-domain name that never changes; name is mandatory, the other strings may
// be null; features is a null-terminated list of tags ("audio-effect", "delay", ...).
struct clap_plugin_descriptor {
    clap_version_t clap_version;
    const char* id;
    const char* name;
    const char* vendor;
    const char* url;
    const char* manual_url;
    const char* support_url;
    const char* version;
    const char* description;
    const char* const* features;
};

// One instance. The calling order: init once (main thread), then any number of
// activate ... deactivate periods (main thread); while active, start_processing, process
// and stop_processing on the audio thread; destroy last (main thread). reset clears the
// audio state (audio thread, active). get_extension may be called from any thread;
// on_main_thread answers request_callback.
struct clap_plugin {
    const clap_plugin_descriptor* desc;
    void* plugin_data;
    bool(CLAP_CALL* init)(const clap_plugin* plugin);
    void(CLAP_CALL* destroy)(const clap_plugin* plugin);
    bool(CLAP_CALL* activate)(const clap_plugin* plugin, double sample_rate,
                              std::uint32_t min_frames_count, std::uint32_t max_frames_count);
    void(CLAP_CALL* deactivate)(const clap_plugin* plugin);
    bool(CLAP_CALL* start_processing)(const clap_plugin* plugin);
    void(CLAP_CALL* stop_processing)(const clap_plugin* plugin);
    void(CLAP_CALL* reset)(const clap_plugin* plugin);
    clap_process_status(CLAP_CALL* process)(const clap_plugin* plugin, const clap_process* process);
    const void*(CLAP_CALL* get_extension)(const clap_plugin* plugin, const char* id);
    void(CLAP_CALL* on_main_thread)(const clap_plugin* plugin);
};

// ---------------------------------------------------------------------------------------
// The library's entry and its factories

// The one symbol a CLAP library exports, named clap_entry: a constant record. init gets the
// library's own path and is called once before anything else (a host calling it again
// must get true without a second initialisation); deinit is called once at the end.
// get_factory answers a factory id with the factory or null. All on the main thread.
struct clap_plugin_entry {
    clap_version_t clap_version;
    bool(CLAP_CALL* init)(const char* plugin_path);
    void(CLAP_CALL* deinit)();
    const void*(CLAP_CALL* get_factory)(const char* factory_id);
};

constexpr char clapEntrySymbol[] = "clap_entry";

constexpr char CLAP_PLUGIN_FACTORY_ID[] = "clap.plugin-factory";

// The plug-ins of the library: a count, their descriptors by index, and an instance by
// plug-in id (null on failure). Callable from any thread.
struct clap_plugin_factory {
    std::uint32_t(CLAP_CALL* get_plugin_count)(const clap_plugin_factory* factory);
    const clap_plugin_descriptor*(CLAP_CALL* get_plugin_descriptor)(
        const clap_plugin_factory* factory, std::uint32_t index);
    const clap_plugin*(CLAP_CALL* create_plugin)(const clap_plugin_factory* factory,
                                                 const clap_host* host, const char* plugin_id);
};

// ---------------------------------------------------------------------------------------
// Extension: audio ports. Scanned while the plug-in is inactive, on the main thread.

constexpr char CLAP_EXT_AUDIO_PORTS[] = "clap.audio-ports";
constexpr char CLAP_PORT_MONO[] = "mono";
constexpr char CLAP_PORT_STEREO[] = "stereo";

enum : std::uint32_t {
    CLAP_AUDIO_PORT_IS_MAIN = 1u << 0,
    CLAP_AUDIO_PORT_SUPPORTS_64BITS = 1u << 1,
    CLAP_AUDIO_PORT_PREFERS_64BITS = 1u << 2,
    CLAP_AUDIO_PORT_REQUIRES_COMMON_SAMPLE_SIZE = 1u << 3,
};

// port_type is CLAP_PORT_MONO, CLAP_PORT_STEREO, another type's name, or null; in_place_pair
// is the id of the port of the other direction that may share this one's buffers, or
// CLAP_INVALID_ID.
struct clap_audio_port_info {
    clap_id id;
    char name[CLAP_NAME_SIZE];
    std::uint32_t flags;
    std::uint32_t channel_count;
    const char* port_type;
    clap_id in_place_pair;
};

struct clap_plugin_audio_ports {
    std::uint32_t(CLAP_CALL* count)(const clap_plugin* plugin, bool is_input);
    bool(CLAP_CALL* get)(const clap_plugin* plugin, std::uint32_t index, bool is_input,
                         clap_audio_port_info* info);
};

struct clap_host_audio_ports {
    bool(CLAP_CALL* is_rescan_flag_supported)(const clap_host* host, std::uint32_t flag);
    void(CLAP_CALL* rescan)(const clap_host* host, std::uint32_t flags);
};

// ---------------------------------------------------------------------------------------
// Extension: parameters. Values are plain values in [min_value, max_value]; a parameter is
// addressed by its id, which never changes; the index only orders the list.

constexpr char CLAP_EXT_PARAMS[] = "clap.params";

enum : std::uint32_t {
    CLAP_PARAM_IS_STEPPED = 1u << 0,
    CLAP_PARAM_IS_PERIODIC = 1u << 1,
    CLAP_PARAM_IS_HIDDEN = 1u << 2,
    CLAP_PARAM_IS_READONLY = 1u << 3,
    CLAP_PARAM_IS_BYPASS = 1u << 4,
    CLAP_PARAM_IS_AUTOMATABLE = 1u << 5,
    CLAP_PARAM_IS_MODULATABLE = 1u << 10,
    CLAP_PARAM_REQUIRES_PROCESS = 1u << 15,
    CLAP_PARAM_IS_ENUM = 1u << 16,
};

// cookie is the plug-in's own pointer, handed back in events (or null). module is a
// '/'-separated group path, possibly empty.
struct clap_param_info {
    clap_id id;
    std::uint32_t flags;
    void* cookie;
    char name[CLAP_NAME_SIZE];
    char module[CLAP_PATH_SIZE];
    double min_value;
    double max_value;
    double default_value;
};

// All on the main thread except flush, which runs on the audio thread while the plug-in is
// active and on the main thread otherwise, never concurrently with process. flush applies
// the input events (their times are ignored) and may push the plug-in's own changes.
struct clap_plugin_params {
    std::uint32_t(CLAP_CALL* count)(const clap_plugin* plugin);
    bool(CLAP_CALL* get_info)(const clap_plugin* plugin, std::uint32_t param_index,
                              clap_param_info* param_info);
    bool(CLAP_CALL* get_value)(const clap_plugin* plugin, clap_id param_id, double* out_value);
    bool(CLAP_CALL* value_to_text)(const clap_plugin* plugin, clap_id param_id, double value,
                                   char* out_buffer, std::uint32_t out_buffer_capacity);
    bool(CLAP_CALL* text_to_value)(const clap_plugin* plugin, clap_id param_id,
                                   const char* param_value_text, double* out_value);
    void(CLAP_CALL* flush)(const clap_plugin* plugin, const clap_input_events* in,
                           const clap_output_events* out);
};

enum : std::uint32_t {
    CLAP_PARAM_RESCAN_VALUES = 1u << 0,
    CLAP_PARAM_RESCAN_TEXT = 1u << 1,
    CLAP_PARAM_RESCAN_INFO = 1u << 2,
    CLAP_PARAM_RESCAN_ALL = 1u << 3,
};

enum : std::uint32_t {
    CLAP_PARAM_CLEAR_ALL = 1u << 0,
    CLAP_PARAM_CLEAR_AUTOMATIONS = 1u << 1,
    CLAP_PARAM_CLEAR_MODULATIONS = 1u << 2,
};

// rescan and clear on the main thread; request_flush from any thread but the audio thread,
// asking for a process or a flush call soon, in which the plug-in reports its changes.
struct clap_host_params {
    void(CLAP_CALL* rescan)(const clap_host* host, std::uint32_t flags);
    void(CLAP_CALL* clear)(const clap_host* host, clap_id param_id, std::uint32_t flags);
    void(CLAP_CALL* request_flush)(const clap_host* host);
};

// ---------------------------------------------------------------------------------------
// Extension: state. Main thread; true when the whole state was saved or restored.

constexpr char CLAP_EXT_STATE[] = "clap.state";

struct clap_plugin_state {
    bool(CLAP_CALL* save)(const clap_plugin* plugin, const clap_ostream* stream);
    bool(CLAP_CALL* load)(const clap_plugin* plugin, const clap_istream* stream);
};

struct clap_host_state {
    void(CLAP_CALL* mark_dirty)(const clap_host* host);
};

// ---------------------------------------------------------------------------------------
// Extension: latency, in frames; asked on the main thread during or after activate.

constexpr char CLAP_EXT_LATENCY[] = "clap.latency";

struct clap_plugin_latency {
    std::uint32_t(CLAP_CALL* get)(const clap_plugin* plugin);
};

struct clap_host_latency {
    void(CLAP_CALL* changed)(const clap_host* host);
};

// ---------------------------------------------------------------------------------------
// Extension: thread check. Lets a plug-in ask which of the two symbolic threads the calling
// thread is: the main thread (one thread for the plug-in's life; on Linux also the thread of
// the GUI and the timers) or the audio thread (whichever thread the host processes on now).
// Callable from any thread.

constexpr char CLAP_EXT_THREAD_CHECK[] = "clap.thread-check";

struct clap_host_thread_check {
    bool(CLAP_CALL* is_main_thread)(const clap_host* host);
    bool(CLAP_CALL* is_audio_thread)(const clap_host* host);
};

// ---------------------------------------------------------------------------------------
// Extension: timers on the main thread. On Linux this is how an embedded editor gets its
// idle time: the plug-in registers a periodic timer with the host (which may stretch short
// periods; 30 Hz is always accepted) and the host calls on_timer from its event loop.

constexpr char CLAP_EXT_TIMER_SUPPORT[] = "clap.timer-support";

struct clap_plugin_timer_support {
    void(CLAP_CALL* on_timer)(const clap_plugin* plugin, clap_id timer_id);
};

struct clap_host_timer_support {
    bool(CLAP_CALL* register_timer)(const clap_host* host, std::uint32_t period_ms,
                                    clap_id* timer_id);
    bool(CLAP_CALL* unregister_timer)(const clap_host* host, clap_id timer_id);
};

// ---------------------------------------------------------------------------------------
// Extension: file descriptors watched by the host's main loop (Linux and other POSIX
// systems); on_fd is called on the main thread when one is ready. An X11 editor may hand its
// display connection's descriptor to the host this way.

constexpr char CLAP_EXT_POSIX_FD_SUPPORT[] = "clap.posix-fd-support";

enum : std::uint32_t {
    CLAP_POSIX_FD_READ = 1u << 0,
    CLAP_POSIX_FD_WRITE = 1u << 1,
    CLAP_POSIX_FD_ERROR = 1u << 2,
};

struct clap_plugin_posix_fd_support {
    void(CLAP_CALL* on_fd)(const clap_plugin* plugin, int fd, std::uint32_t flags);
};

struct clap_host_posix_fd_support {
    bool(CLAP_CALL* register_fd)(const clap_host* host, int fd, std::uint32_t flags);
    bool(CLAP_CALL* modify_fd)(const clap_host* host, int fd, std::uint32_t flags);
    bool(CLAP_CALL* unregister_fd)(const clap_host* host, int fd);
};

// ---------------------------------------------------------------------------------------
// Extension: the editor. All on the main thread. An embedded editor goes: is_api_supported,
// create, set_scale, can_resize, get_size (or set_size), set_parent, show; then hide/show
// any number of times; destroy. X11 and Win32 sizes are physical pixels, and the host tells
// the scale with set_scale.

constexpr char CLAP_EXT_GUI[] = "clap.gui";
constexpr char CLAP_WINDOW_API_X11[] = "x11";
constexpr char CLAP_WINDOW_API_WIN32[] = "win32";
constexpr char CLAP_WINDOW_API_COCOA[] = "cocoa";
constexpr char CLAP_WINDOW_API_WAYLAND[] = "wayland";

// A window of one of the APIs above: an X11 window id, a Win32 window handle, or a pointer.
struct clap_window {
    const char* api;
    union {
        unsigned long x11;
        void* win32;
        void* cocoa;
        void* ptr;
    };
};

struct clap_gui_resize_hints {
    bool can_resize_horizontally;
    bool can_resize_vertically;
    bool preserve_aspect_ratio;
    std::uint32_t aspect_ratio_width;
    std::uint32_t aspect_ratio_height;
};

struct clap_plugin_gui {
    bool(CLAP_CALL* is_api_supported)(const clap_plugin* plugin, const char* api, bool is_floating);
    // api is set to one of the constants above (not copied).
    bool(CLAP_CALL* get_preferred_api)(const clap_plugin* plugin, const char** api,
                                       bool* is_floating);
    bool(CLAP_CALL* create)(const clap_plugin* plugin, const char* api, bool is_floating);
    void(CLAP_CALL* destroy)(const clap_plugin* plugin);
    // false when the plug-in ignores the host's scale (it then works it out itself).
    bool(CLAP_CALL* set_scale)(const clap_plugin* plugin, double scale);
    bool(CLAP_CALL* get_size)(const clap_plugin* plugin, std::uint32_t* width,
                              std::uint32_t* height);
    bool(CLAP_CALL* can_resize)(const clap_plugin* plugin);
    bool(CLAP_CALL* get_resize_hints)(const clap_plugin* plugin, clap_gui_resize_hints* hints);
    bool(CLAP_CALL* adjust_size)(const clap_plugin* plugin, std::uint32_t* width,
                                 std::uint32_t* height);
    bool(CLAP_CALL* set_size)(const clap_plugin* plugin, std::uint32_t width, std::uint32_t height);
    bool(CLAP_CALL* set_parent)(const clap_plugin* plugin, const clap_window* window);
    bool(CLAP_CALL* set_transient)(const clap_plugin* plugin, const clap_window* window);
    void(CLAP_CALL* suggest_title)(const clap_plugin* plugin, const char* title);
    bool(CLAP_CALL* show)(const clap_plugin* plugin);
    bool(CLAP_CALL* hide)(const clap_plugin* plugin);
};

// Callable from any thread.
struct clap_host_gui {
    void(CLAP_CALL* resize_hints_changed)(const clap_host* host);
    bool(CLAP_CALL* request_resize)(const clap_host* host, std::uint32_t width,
                                    std::uint32_t height);
    bool(CLAP_CALL* request_show)(const clap_host* host);
    bool(CLAP_CALL* request_hide)(const clap_host* host);
    void(CLAP_CALL* closed)(const clap_host* host, bool was_destroyed);
};

// ---------------------------------------------------------------------------------------
// Presets: a preset-discovery factory lists presets (files, or presets held inside the
// library itself: location kind PLUGIN with a null location and a load key of the plug-in's
// choosing), and the preset-load extension loads one by location and key.

constexpr char CLAP_EXT_PRESET_LOAD[] = "clap.preset-load/2";
// The id of the same extension before it was final; hosts of that time ask for it.
constexpr char CLAP_EXT_PRESET_LOAD_COMPAT[] = "clap.preset-load.draft/2";

enum : std::uint32_t {
    CLAP_PRESET_DISCOVERY_LOCATION_FILE = 0,
    CLAP_PRESET_DISCOVERY_LOCATION_PLUGIN = 1,
};

struct clap_plugin_preset_load {
    bool(CLAP_CALL* from_location)(const clap_plugin* plugin, std::uint32_t location_kind,
                                   const char* location, const char* load_key);
};

struct clap_host_preset_load {
    void(CLAP_CALL* on_error)(const clap_host* host, std::uint32_t location_kind,
                              const char* location, const char* load_key, std::int32_t os_error,
                              const char* message);
    void(CLAP_CALL* loaded)(const clap_host* host, std::uint32_t location_kind,
                            const char* location, const char* load_key);
};

constexpr char CLAP_PRESET_DISCOVERY_FACTORY_ID[] = "clap.preset-discovery-factory/2";
constexpr char CLAP_PRESET_DISCOVERY_FACTORY_ID_COMPAT[] = "clap.preset-discovery-factory/draft-2";

enum : std::uint32_t {
    CLAP_PRESET_DISCOVERY_IS_FACTORY_CONTENT = 1u << 0,
    CLAP_PRESET_DISCOVERY_IS_USER_CONTENT = 1u << 1,
    CLAP_PRESET_DISCOVERY_IS_DEMO_CONTENT = 1u << 2,
    CLAP_PRESET_DISCOVERY_IS_FAVORITE = 1u << 3,
};

// A plug-in named by format and id ("clap" and the descriptor's id).
struct clap_universal_plugin_id {
    const char* abi;
    const char* id;
};

// Seconds since 1970; 0 when unknown.
using clap_timestamp = std::uint64_t;

// The host's receiver of one location's presets: begin_preset opens each (name and load
// key), the calls after it describe the open one.
struct clap_preset_discovery_metadata_receiver {
    void* receiver_data;
    void(CLAP_CALL* on_error)(const clap_preset_discovery_metadata_receiver* receiver,
                              std::int32_t os_error, const char* error_message);
    bool(CLAP_CALL* begin_preset)(const clap_preset_discovery_metadata_receiver* receiver,
                                  const char* name, const char* load_key);
    void(CLAP_CALL* add_plugin_id)(const clap_preset_discovery_metadata_receiver* receiver,
                                   const clap_universal_plugin_id* plugin_id);
    void(CLAP_CALL* set_soundpack_id)(const clap_preset_discovery_metadata_receiver* receiver,
                                      const char* soundpack_id);
    void(CLAP_CALL* set_flags)(const clap_preset_discovery_metadata_receiver* receiver,
                               std::uint32_t flags);
    void(CLAP_CALL* add_creator)(const clap_preset_discovery_metadata_receiver* receiver,
                                 const char* creator);
    void(CLAP_CALL* set_description)(const clap_preset_discovery_metadata_receiver* receiver,
                                     const char* description);
    void(CLAP_CALL* set_timestamps)(const clap_preset_discovery_metadata_receiver* receiver,
                                    clap_timestamp creation_time, clap_timestamp modification_time);
    void(CLAP_CALL* add_feature)(const clap_preset_discovery_metadata_receiver* receiver,
                                 const char* feature);
    void(CLAP_CALL* add_extra_info)(const clap_preset_discovery_metadata_receiver* receiver,
                                    const char* key, const char* value);
};

struct clap_preset_discovery_filetype {
    const char* name;
    const char* description;
    const char* file_extension;
};

struct clap_preset_discovery_location {
    std::uint32_t flags;
    const char* name;
    std::uint32_t kind;
    const char* location;
};

// Only passed by pointer: we declare no sound packs.
struct clap_preset_discovery_soundpack;

struct clap_preset_discovery_provider_descriptor {
    clap_version_t clap_version;
    const char* id;
    const char* name;
    const char* vendor;
};

struct clap_preset_discovery_provider {
    const clap_preset_discovery_provider_descriptor* desc;
    void* provider_data;
    bool(CLAP_CALL* init)(const clap_preset_discovery_provider* provider);
    void(CLAP_CALL* destroy)(const clap_preset_discovery_provider* provider);
    bool(CLAP_CALL* get_metadata)(const clap_preset_discovery_provider* provider,
                                  std::uint32_t location_kind, const char* location,
                                  const clap_preset_discovery_metadata_receiver* receiver);
    const void*(CLAP_CALL* get_extension)(const clap_preset_discovery_provider* provider,
                                          const char* extension_id);
};

// The host's side while a provider runs: the provider declares its file types and
// locations in init.
struct clap_preset_discovery_indexer {
    clap_version_t clap_version;
    const char* name;
    const char* vendor;
    const char* url;
    const char* version;
    void* indexer_data;
    bool(CLAP_CALL* declare_filetype)(const clap_preset_discovery_indexer* indexer,
                                      const clap_preset_discovery_filetype* filetype);
    bool(CLAP_CALL* declare_location)(const clap_preset_discovery_indexer* indexer,
                                      const clap_preset_discovery_location* location);
    bool(CLAP_CALL* declare_soundpack)(const clap_preset_discovery_indexer* indexer,
                                       const clap_preset_discovery_soundpack* soundpack);
    const void*(CLAP_CALL* get_extension)(const clap_preset_discovery_indexer* indexer,
                                          const char* extension_id);
};

// Callable from any thread.
struct clap_preset_discovery_factory {
    std::uint32_t(CLAP_CALL* count)(const clap_preset_discovery_factory* factory);
    const clap_preset_discovery_provider_descriptor*(CLAP_CALL* get_descriptor)(
        const clap_preset_discovery_factory* factory, std::uint32_t index);
    const clap_preset_discovery_provider*(CLAP_CALL* create)(
        const clap_preset_discovery_factory* factory, const clap_preset_discovery_indexer* indexer,
        const char* provider_id);
};

} // extern "C"

// ---------------------------------------------------------------------------------------
// Layout. Hosts and plug-ins are compiled separately, so these must hold on every target.

static_assert(sizeof(bool) == 1);
static_assert(sizeof(void*) == 4 || sizeof(void*) == 8);
static_assert(sizeof(clap_version_t) == 12);
static_assert(sizeof(clap_event_header) == 16);
static_assert(offsetof(clap_event_header, space_id) == 8);
static_assert(offsetof(clap_event_header, flags) == 12);
static_assert(sizeof(clap_event_param_gesture) == 20);
static_assert(offsetof(clap_event_param_value, param_id) == 16);
static_assert(offsetof(clap_event_param_value, cookie) == 16 + sizeof(void*));
static_assert(sizeof(clap_gui_resize_hints) == 12);
static_assert(offsetof(clap_plugin_entry, init) == 12 + (sizeof(void*) == 8 ? 4 : 0));
static_assert(offsetof(clap_plugin_descriptor, id) == offsetof(clap_plugin_entry, init));
static_assert(offsetof(clap_host, host_data) == offsetof(clap_plugin_entry, init));
static_assert(sizeof(clap_plugin) == 12 * sizeof(void*));
static_assert(sizeof(clap_plugin_factory) == 3 * sizeof(void*));
static_assert(sizeof(clap_plugin_params) == 6 * sizeof(void*));
static_assert(sizeof(clap_plugin_gui) == 15 * sizeof(void*));
static_assert(sizeof(clap_host_gui) == 5 * sizeof(void*));
static_assert(sizeof(clap_input_events) == 3 * sizeof(void*));
static_assert(sizeof(clap_output_events) == 2 * sizeof(void*));
static_assert(sizeof(clap_istream) == 2 * sizeof(void*));
static_assert(sizeof(clap_window) == 2 * sizeof(void*));
static_assert(offsetof(clap_process, frames_count) == 8);
static_assert(offsetof(clap_audio_port_info, name) == 4);
static_assert(offsetof(clap_audio_port_info, flags) == 4 + CLAP_NAME_SIZE);
static_assert(offsetof(clap_param_info, cookie) == 8);
static_assert(offsetof(clap_param_info, name) == 8 + sizeof(void*));

#if defined(__x86_64__) || defined(_M_X64) || defined(__aarch64__) || defined(_M_ARM64)
// The sizes on 64-bit targets, where every pointer and double is 8-aligned.
static_assert(sizeof(clap_plugin_entry) == 40);
static_assert(sizeof(clap_plugin_descriptor) == 88);
static_assert(sizeof(clap_host) == 88);
static_assert(sizeof(clap_process) == 64);
static_assert(offsetof(clap_process, audio_inputs) == 24);
static_assert(offsetof(clap_process, audio_inputs_count) == 40);
static_assert(offsetof(clap_process, in_events) == 48);
static_assert(sizeof(clap_audio_buffer) == 32);
static_assert(offsetof(clap_audio_buffer, constant_mask) == 24);
static_assert(sizeof(clap_event_param_value) == 56);
static_assert(offsetof(clap_event_param_value, note_id) == 32);
static_assert(offsetof(clap_event_param_value, key) == 40);
static_assert(offsetof(clap_event_param_value, value) == 48);
static_assert(sizeof(clap_audio_port_info) == 288);
static_assert(offsetof(clap_audio_port_info, port_type) == 272);
static_assert(sizeof(clap_param_info) == 1320);
static_assert(offsetof(clap_param_info, min_value) == 1296);
static_assert(sizeof(clap_preset_discovery_location) == 32);
#elif defined(__i386__) || defined(_M_IX86)
// 32-bit x86: 4-byte pointers; 64-bit integers and doubles inside records are 8-aligned on
// Windows and 4-aligned on Linux.
static_assert(sizeof(clap_plugin_entry) == 24);
static_assert(sizeof(clap_plugin_descriptor) == 48);
static_assert(sizeof(clap_host) == 48);
static_assert(sizeof(clap_process) == 40);
static_assert(offsetof(clap_process, audio_inputs) == 16);
static_assert(offsetof(clap_process, in_events) == 32);
static_assert(sizeof(clap_audio_buffer) == 24);
static_assert(offsetof(clap_event_param_value, note_id) == 24);
static_assert(sizeof(clap_audio_port_info) == 276);
static_assert(offsetof(clap_param_info, module) == 268);
#ifdef _WIN32
static_assert(offsetof(clap_event_param_value, value) == 40);
static_assert(offsetof(clap_param_info, min_value) == 1296);
#else
static_assert(offsetof(clap_event_param_value, value) == 36);
static_assert(offsetof(clap_param_info, min_value) == 1292);
#endif
#endif
