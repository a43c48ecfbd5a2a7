/*
 * Declares, as plain C records of function pointers, flag bits and id strings, the CLAP extensions
 * and preset-discovery factory that cross the plug-in/host boundary. Each clap_plugin_* table is
 * filled by the plug-in and handed out from its get_extension when the host asks for the matching
 * id string; each clap_host_* table is obtained by the plug-in from the host's get_extension in
 * the same way. Flag enums are bit masks ORed into uint32_t fields. Nothing is included here, so
 * it compiles only after ClapAbi.h has declared clap_id, clap_version_t, CLAP_NAME_SIZE,
 * CLAP_PATH_SIZE and the plug-in and host types. The static_asserts at the end pin offsets and
 * sizes that both binaries read directly.
 */
#pragma once

// The CLAP extensions and the preset-discovery factory this project uses,
// continuing ClapAbi.h (which includes this file at its end). Extension ids
// are strings the two sides compare; where an extension was published under
// an earlier draft id that hosts still ask for, both are listed.

extern "C"
{
    //==============================================================================
    // Audio ports

    inline constexpr char CLAP_EXT_AUDIO_PORTS[] = "clap.audio-ports";
    // A value for clap_audio_port_info::port_type; a port that declares it should report a
    // channel_count of 2.
    inline constexpr char CLAP_PORT_STEREO[] = "stereo";

    // Bits for clap_audio_port_info::flags, combined with OR; for example, a main port that also
    // accepts doubles sets 1 | 2 = 3.
    enum : uint32_t
    {
        CLAP_AUDIO_PORT_IS_MAIN = 1u << 0,
        CLAP_AUDIO_PORT_SUPPORTS_64BITS = 1u << 1,
        CLAP_AUDIO_PORT_PREFERS_64BITS = 1u << 2,
        // Asks that all ports use the same sample size, so one process call never mixes data32 and
        // data64 buffers across ports.
        CLAP_AUDIO_PORT_REQUIRES_COMMON_SAMPLE_SIZE = 1u << 3,
    };

    // Filled in by the plug-in from clap_plugin_audio_ports::get. name is a fixed array of
    // CLAP_NAME_SIZE bytes, so a longer name must be cut short and NUL-terminated to fit.
    struct clap_audio_port_info
    {
        clap_id id;
        char name[CLAP_NAME_SIZE];
        uint32_t flags;
        uint32_t channel_count;
        const char* port_type;
        // Naming a port id of the opposite direction lets the host pass one buffer as both input
        // and output, so processing must tolerate the two aliasing.
        clap_id in_place_pair; // CLAP_INVALID_ID: none
    };
    using clap_audio_port_info_t = clap_audio_port_info;

    struct clap_plugin_audio_ports
    {
        // Inputs and outputs are counted separately; get is then asked for each index from 0 to
        // that count - 1 in the same direction.
        uint32_t (*count) (const clap_plugin_t* plugin, bool is_input);
        bool (*get) (const clap_plugin_t* plugin, uint32_t index, bool is_input, clap_audio_port_info_t* info);
    };
    using clap_plugin_audio_ports_t = clap_plugin_audio_ports;

    //==============================================================================
    // Parameters

    inline constexpr char CLAP_EXT_PARAMS[] = "clap.params";

    // The values skip bit positions; each one must keep its published bit, so they cannot be
    // renumbered into a dense sequence.
    enum : uint32_t
    {
        CLAP_PARAM_IS_STEPPED = 1u << 0,
        CLAP_PARAM_IS_PERIODIC = 1u << 1,
        CLAP_PARAM_IS_HIDDEN = 1u << 2,
        CLAP_PARAM_IS_READONLY = 1u << 3,
        CLAP_PARAM_IS_BYPASS = 1u << 4,
        CLAP_PARAM_IS_AUTOMATABLE = 1u << 5,
        CLAP_PARAM_IS_MODULATABLE = 1u << 10,
        CLAP_PARAM_REQUIRES_PROCESS = 1u << 15,
        // Used together with CLAP_PARAM_IS_STEPPED, so that each integer step has its own text
        // from value_to_text.
        CLAP_PARAM_IS_ENUM = 1u << 16,
    };

    // The cookie set here comes back in clap_event_param_value::cookie, so the plug-in can reach
    // the parameter without looking up its id.
    struct clap_param_info
    {
        clap_id id;
        uint32_t flags;
        void* cookie;
        char name[CLAP_NAME_SIZE];
        // A slash-separated group path, such as "Filter/Envelope", held in CLAP_PATH_SIZE bytes;
        // an empty string puts the parameter at the top level.
        char module[CLAP_PATH_SIZE];
        double min_value, max_value, default_value; // in the parameter's own units
    };
    using clap_param_info_t = clap_param_info;

    struct clap_plugin_params
    {
        uint32_t (*count) (const clap_plugin_t* plugin);
        // Only get_info is addressed by index (0 to count - 1); the remaining entries are
        // addressed by the parameter id that get_info reported.
        bool (*get_info) (const clap_plugin_t* plugin, uint32_t param_index, clap_param_info_t* param_info);
        bool (*get_value) (const clap_plugin_t* plugin, clap_id param_id, double* out_value);
        // out_buffer_capacity counts the terminating NUL, so at most capacity - 1 characters of
        // text fit.
        bool (*value_to_text) (const clap_plugin_t* plugin, clap_id param_id, double value, char* out_buffer, uint32_t out_buffer_capacity);
        bool (*text_to_value) (const clap_plugin_t* plugin, clap_id param_id, const char* param_value_text, double* out_value);
        // Delivers parameter events while process is not being called; the plug-in applies the
        // events in in and may push its own events to out.
        void (*flush) (const clap_plugin_t* plugin, const clap_input_events_t* in, const clap_output_events_t* out);
    };
    using clap_plugin_params_t = clap_plugin_params;

    enum : uint32_t
    {
        CLAP_PARAM_RESCAN_VALUES = 1u << 0,
        CLAP_PARAM_RESCAN_TEXT = 1u << 1,
        CLAP_PARAM_RESCAN_INFO = 1u << 2,
        // Asks the host to rebuild its whole parameter list; the standard allows this only while
        // the plug-in is deactivated.
        CLAP_PARAM_RESCAN_ALL = 1u << 3,
    };

    struct clap_host_params
    {
        void (*rescan) (const clap_host_t* host, uint32_t flags);
        void (*clear) (const clap_host_t* host, clap_id param_id, uint32_t flags);
        // Asks the host to call clap_plugin_params::flush soon, for changes made while no process
        // call is running.
        void (*request_flush) (const clap_host_t* host);
    };
    using clap_host_params_t = clap_host_params;

    //==============================================================================
    // State

    inline constexpr char CLAP_EXT_STATE[] = "clap.state";

    struct clap_istream
    {
        void* ctx;
        // A read may return fewer bytes than requested without reaching the end, so a loader must
        // loop until it has the count it needs or gets 0 or -1.
        int64_t (*read) (const clap_istream* stream, void* buffer, uint64_t size); // 0: end, -1: error
    };
    using clap_istream_t = clap_istream;

    struct clap_ostream
    {
        void* ctx;
        // A write may also take fewer bytes than offered; the caller loops on the remainder until
        // everything is written or -1 is returned.
        int64_t (*write) (const clap_ostream* stream, const void* buffer, uint64_t size); // -1: error
    };
    using clap_ostream_t = clap_ostream;

    struct clap_plugin_state
    {
        bool (*save) (const clap_plugin_t* plugin, const clap_ostream_t* stream);
        bool (*load) (const clap_plugin_t* plugin, const clap_istream_t* stream);
    };
    using clap_plugin_state_t = clap_plugin_state;

    struct clap_host_state
    {
        // Tells the host that the state save would now write has changed, so the project counts as
        // modified.
        void (*mark_dirty) (const clap_host_t* host);
    };
    using clap_host_state_t = clap_host_state;

    //==============================================================================
    // Latency, tail and render mode

    inline constexpr char CLAP_EXT_LATENCY[] = "clap.latency";
    inline constexpr char CLAP_EXT_TAIL[] = "clap.tail";
    inline constexpr char CLAP_EXT_RENDER[] = "clap.render";

    struct clap_plugin_latency
    {
        // The latency in samples; a change is reported through clap_host_latency::changed, and the
        // host then reads it again.
        uint32_t (*get) (const clap_plugin_t* plugin);
    };
    using clap_plugin_latency_t = clap_plugin_latency;

    struct clap_host_latency
    {
        void (*changed) (const clap_host_t* host);
    };
    using clap_host_latency_t = clap_host_latency;

    struct clap_plugin_tail
    {
        // Samples of output that may follow once the input falls silent.
        uint32_t (*get) (const clap_plugin_t* plugin);
    };
    using clap_plugin_tail_t = clap_plugin_tail;

    enum : int32_t
    {
        CLAP_RENDER_REALTIME = 0,
        CLAP_RENDER_OFFLINE = 1,
    };

    struct clap_plugin_render
    {
        // A true result tells the host that the plug-in cannot render offline faster or slower
        // than real time.
        bool (*has_hard_realtime_requirement) (const clap_plugin_t* plugin);
        bool (*set) (const clap_plugin_t* plugin, int32_t mode);
    };
    using clap_plugin_render_t = clap_plugin_render;

    //==============================================================================
    // Threads, timers and file descriptors

    inline constexpr char CLAP_EXT_THREAD_CHECK[] = "clap.thread-check";
    inline constexpr char CLAP_EXT_TIMER_SUPPORT[] = "clap.timer-support";
    inline constexpr char CLAP_EXT_POSIX_FD_SUPPORT[] = "clap.posix-fd-support";

    // Lets the plug-in check which thread a callback runs on before it touches thread-bound state.
    struct clap_host_thread_check
    {
        bool (*is_main_thread) (const clap_host_t* host);
        bool (*is_audio_thread) (const clap_host_t* host);
    };
    using clap_host_thread_check_t = clap_host_thread_check;

    struct clap_plugin_timer_support
    {
        void (*on_timer) (const clap_plugin_t* plugin, clap_id timer_id);
    };
    using clap_plugin_timer_support_t = clap_plugin_timer_support;

    struct clap_host_timer_support
    {
        // The host writes the new timer's id through timer_id; that same id is later passed to
        // clap_plugin_timer_support::on_timer and to unregister_timer.
        bool (*register_timer) (const clap_host_t* host, uint32_t period_ms, clap_id* timer_id);
        bool (*unregister_timer) (const clap_host_t* host, clap_id timer_id);
    };
    using clap_host_timer_support_t = clap_host_timer_support;

    enum : uint32_t
    {
        CLAP_POSIX_FD_READ = 1u << 0,
        CLAP_POSIX_FD_WRITE = 1u << 1,
        CLAP_POSIX_FD_ERROR = 1u << 2,
    };

    struct clap_plugin_posix_fd_support
    {
        // flags holds the CLAP_POSIX_FD_* bits that became ready for fd, which was registered
        // through clap_host_posix_fd_support.
        void (*on_fd) (const clap_plugin_t* plugin, int fd, uint32_t flags);
    };
    using clap_plugin_posix_fd_support_t = clap_plugin_posix_fd_support;

    struct clap_host_posix_fd_support
    {
        bool (*register_fd) (const clap_host_t* host, int fd, uint32_t flags);
        bool (*modify_fd) (const clap_host_t* host, int fd, uint32_t flags);
        bool (*unregister_fd) (const clap_host_t* host, int fd);
    };
    using clap_host_posix_fd_support_t = clap_host_posix_fd_support;

    //==============================================================================
    // Window

    inline constexpr char CLAP_EXT_GUI[] = "clap.gui";
    inline constexpr char CLAP_WINDOW_API_X11[] = "x11";
    inline constexpr char CLAP_WINDOW_API_WIN32[] = "win32";

    // Only the union member that matches api is meaningful: x11 holds a window id, while win32 and
    // cocoa hold native handles.
    struct clap_window
    {
        const char* api;
        union
        {
            void* cocoa;
            unsigned long x11;
            void* win32;
            void* ptr;
        };
    };
    using clap_window_t = clap_window;

    struct clap_gui_resize_hints
    {
        bool can_resize_horizontally;
        bool can_resize_vertically;
        bool preserve_aspect_ratio;
        // The two aspect-ratio fields apply only when preserve_aspect_ratio is true.
        uint32_t aspect_ratio_width;
        uint32_t aspect_ratio_height;
    };
    using clap_gui_resize_hints_t = clap_gui_resize_hints;

    // The standard call order is create, then set_scale and get_size, then set_parent or
    // set_transient, then show and hide as needed, with destroy last; create's api and is_floating
    // must have passed is_api_supported.
    struct clap_plugin_gui
    {
        bool (*is_api_supported) (const clap_plugin_t* plugin, const char* api, bool is_floating);
        bool (*get_preferred_api) (const clap_plugin_t* plugin, const char** api, bool* is_floating);
        bool (*create) (const clap_plugin_t* plugin, const char* api, bool is_floating);
        void (*destroy) (const clap_plugin_t* plugin);
        bool (*set_scale) (const clap_plugin_t* plugin, double scale);
        bool (*get_size) (const clap_plugin_t* plugin, uint32_t* width, uint32_t* height);
        bool (*can_resize) (const clap_plugin_t* plugin);
        bool (*get_resize_hints) (const clap_plugin_t* plugin, clap_gui_resize_hints_t* hints);
        // The plug-in overwrites width and height with the nearest size it accepts, so the host
        // can then pass them to set_size.
        bool (*adjust_size) (const clap_plugin_t* plugin, uint32_t* width, uint32_t* height);
        bool (*set_size) (const clap_plugin_t* plugin, uint32_t width, uint32_t height);
        bool (*set_parent) (const clap_plugin_t* plugin, const clap_window_t* window);
        bool (*set_transient) (const clap_plugin_t* plugin, const clap_window_t* window);
        void (*suggest_title) (const clap_plugin_t* plugin, const char* title);
        bool (*show) (const clap_plugin_t* plugin);
        bool (*hide) (const clap_plugin_t* plugin);
    };
    using clap_plugin_gui_t = clap_plugin_gui;

    struct clap_host_gui
    {
        void (*resize_hints_changed) (const clap_host_t* host);
        bool (*request_resize) (const clap_host_t* host, uint32_t width, uint32_t height);
        bool (*request_show) (const clap_host_t* host);
        bool (*request_hide) (const clap_host_t* host);
        // was_destroyed tells the plug-in whether its window is already gone or only hidden.
        void (*closed) (const clap_host_t* host, bool was_destroyed);
    };
    using clap_host_gui_t = clap_host_gui;

    //==============================================================================
    // Presets: listing them (a factory of providers) and loading one (an extension)

    inline constexpr char CLAP_EXT_PRESET_LOAD[] = "clap.preset-load/2";
    // The same table answered under a draft id that some hosts still ask for.
    inline constexpr char CLAP_EXT_PRESET_LOAD_COMPAT[] = "clap.preset-load.draft/2";

    struct clap_plugin_preset_load
    {
        // location_kind is a CLAP_PRESET_DISCOVERY_LOCATION_* value, and load_key picks one preset
        // when a location holds several.
        bool (*from_location) (const clap_plugin_t* plugin, uint32_t location_kind, const char* location, const char* load_key);
    };
    using clap_plugin_preset_load_t = clap_plugin_preset_load;

    struct clap_host_preset_load
    {
        void (*on_error) (const clap_host_t* host, uint32_t location_kind, const char* location, const char* load_key,
                          int32_t os_error, const char* msg);
        void (*loaded) (const clap_host_t* host, uint32_t location_kind, const char* location, const char* load_key);
    };
    using clap_host_preset_load_t = clap_host_preset_load;

    inline constexpr char CLAP_PRESET_DISCOVERY_FACTORY_ID[] = "clap.preset-discovery-factory/2";
    // A factory id that returns the same factory as CLAP_PRESET_DISCOVERY_FACTORY_ID.
    inline constexpr char CLAP_PRESET_DISCOVERY_FACTORY_ID_COMPAT[] = "clap.preset-discovery-factory/draft-2";

    enum : uint32_t
    {
        CLAP_PRESET_DISCOVERY_LOCATION_FILE = 0,
        CLAP_PRESET_DISCOVERY_LOCATION_PLUGIN = 1, // inside the plug-in; the location is null
    };

    enum : uint32_t
    {
        CLAP_PRESET_DISCOVERY_IS_FACTORY_CONTENT = 1u << 0,
        CLAP_PRESET_DISCOVERY_IS_USER_CONTENT = 1u << 1,
        CLAP_PRESET_DISCOVERY_IS_DEMO_CONTENT = 1u << 2,
        CLAP_PRESET_DISCOVERY_IS_FAVORITE = 1u << 3,
    };

    struct clap_universal_plugin_id
    {
        const char* abi; // "clap", ...
        const char* id;
    };
    using clap_universal_plugin_id_t = clap_universal_plugin_id;

    struct clap_preset_discovery_metadata_receiver
    {
        void* receiver_data;
        void (*on_error) (const clap_preset_discovery_metadata_receiver* receiver, int32_t os_error, const char* error_message);
        // Returning false stops the listing. Until the next begin_preset, each later add_ or set_
        // call applies to the preset begun most recently.
        bool (*begin_preset) (const clap_preset_discovery_metadata_receiver* receiver, const char* name, const char* load_key);
        void (*add_plugin_id) (const clap_preset_discovery_metadata_receiver* receiver, const clap_universal_plugin_id_t* plugin_id);
        void (*set_soundpack_id) (const clap_preset_discovery_metadata_receiver* receiver, const char* soundpack_id);
        void (*set_flags) (const clap_preset_discovery_metadata_receiver* receiver, uint32_t flags);
        void (*add_creator) (const clap_preset_discovery_metadata_receiver* receiver, const char* creator);
        void (*set_description) (const clap_preset_discovery_metadata_receiver* receiver, const char* description);
        void (*set_timestamps) (const clap_preset_discovery_metadata_receiver* receiver, clap_timestamp creation_time,
                                clap_timestamp modification_time);
        void (*add_feature) (const clap_preset_discovery_metadata_receiver* receiver, const char* feature);
        void (*add_extra_info) (const clap_preset_discovery_metadata_receiver* receiver, const char* key, const char* value);
    };
    using clap_preset_discovery_metadata_receiver_t = clap_preset_discovery_metadata_receiver;

    struct clap_preset_discovery_filetype
    {
        const char* name;
        const char* description;
        const char* file_extension;
    };
    using clap_preset_discovery_filetype_t = clap_preset_discovery_filetype;

    struct clap_preset_discovery_location
    {
        uint32_t flags;
        const char* name;
        uint32_t kind;
        const char* location;
    };
    using clap_preset_discovery_location_t = clap_preset_discovery_location;

    // Only pointers to it appear below, so an incomplete type is enough.
    struct clap_preset_discovery_soundpack; // declared by nobody here: we ship none

    struct clap_preset_discovery_provider_descriptor
    {
        clap_version_t clap_version;
        const char* id;
        const char* name;
        const char* vendor;
    };
    using clap_preset_discovery_provider_descriptor_t = clap_preset_discovery_provider_descriptor;

    struct clap_preset_discovery_provider
    {
        const clap_preset_discovery_provider_descriptor_t* desc;
        void* provider_data;
        // Called once after create; it reports its file types and locations through the indexer's
        // declare_filetype and declare_location calls before get_metadata is used.
        bool (*init) (const clap_preset_discovery_provider* provider);
        void (*destroy) (const clap_preset_discovery_provider* provider);
        bool (*get_metadata) (const clap_preset_discovery_provider* provider, uint32_t location_kind, const char* location,
                              const clap_preset_discovery_metadata_receiver_t* metadata_receiver);
        const void* (*get_extension) (const clap_preset_discovery_provider* provider, const char* extension_id);
    };
    using clap_preset_discovery_provider_t = clap_preset_discovery_provider;

    struct clap_preset_discovery_indexer
    {
        clap_version_t clap_version;
        const char* name;
        const char* vendor;
        const char* url;
        const char* version;
        void* indexer_data;
        // The indexer copies what it needs, so the pointed-to records only have to live until the
        // call returns.
        bool (*declare_filetype) (const clap_preset_discovery_indexer* indexer, const clap_preset_discovery_filetype_t* filetype);
        bool (*declare_location) (const clap_preset_discovery_indexer* indexer, const clap_preset_discovery_location_t* location);
        bool (*declare_soundpack) (const clap_preset_discovery_indexer* indexer, const clap_preset_discovery_soundpack* soundpack);
        const void* (*get_extension) (const clap_preset_discovery_indexer* indexer, const char* extension_id);
    };
    using clap_preset_discovery_indexer_t = clap_preset_discovery_indexer;

    struct clap_preset_discovery_factory
    {
        uint32_t (*count) (const clap_preset_discovery_factory* factory);
        const clap_preset_discovery_provider_descriptor_t* (*get_descriptor) (const clap_preset_discovery_factory* factory, uint32_t index);
        // provider_id must match the id of one of the descriptors that get_descriptor returns.
        const clap_preset_discovery_provider_t* (*create) (const clap_preset_discovery_factory* factory,
                                                           const clap_preset_discovery_indexer_t* indexer, const char* provider_id);
    };
    using clap_preset_discovery_factory_t = clap_preset_discovery_factory;

} // extern "C"

// The layouts of the records whose fields both sides read, as the published
// interface lays them out on LP64 Linux.
static_assert (sizeof (void*) == 8, "the layouts below are for 64-bit targets");
// 4 + 4 + 2 + 2 + 4 bytes, with no padding.
static_assert (sizeof (clap_event_header) == 16);
// param_id takes bytes 16 to 19 after the header, and cookie is padded to the next 8-byte
// boundary, 24.
static_assert (offsetof (clap_event_param_value, param_id) == 16 && offsetof (clap_event_param_value, cookie) == 24);
// note_id sits at 32 and the three int16 fields at 36 to 41; the double is padded to 48, ending at
// 56.
static_assert (offsetof (clap_event_param_value, value) == 48 && sizeof (clap_event_param_value) == 56);
// Only 4-byte members, so no trailing padding follows param_id: 16 + 4 = 20.
static_assert (sizeof (clap_event_param_gesture) == 20);
// flags sits at 16 and is padded to 24 for the first int64; eight 8-byte fields then reach
// bar_start at 88.
static_assert (offsetof (clap_event_transport, song_pos_beats) == 24 && offsetof (clap_event_transport, bar_start) == 88);
// bar_number takes 96 to 99 and the two uint16 fields take 100 to 103, which already ends on an
// 8-byte multiple: 104.
static_assert (offsetof (clap_event_transport, tsig_num) == 100 && sizeof (clap_event_transport) == 104);
static_assert (sizeof (clap_audio_buffer) == 32);
// frames_count is padded from 12 to 16 for the transport pointer; 4 pointers, 2 counts and 2 more
// pointers then end at 64.
static_assert (sizeof (clap_process) == 64);
// clap_plugin has 12 pointer-sized members (12 * 8 = 96); clap_host pads its 12-byte version to 16
// and adds 9 pointers: 16 + 72 = 88.
static_assert (sizeof (clap_plugin) == 96 && sizeof (clap_host) == 88);
// The 12-byte version is padded to 16, and 9 pointers follow: 16 + 9 * 8 = 88.
static_assert (sizeof (clap_plugin_descriptor) == 88 && offsetof (clap_plugin_descriptor, id) == 16);
// id, flags and cookie take 4 + 4 + 8 = 16 bytes; name and module end at 1296, a multiple of 8, so
// the doubles follow with no padding.
static_assert (offsetof (clap_param_info, name) == 16 && offsetof (clap_param_info, min_value) == 16 + CLAP_NAME_SIZE + CLAP_PATH_SIZE);
// name ends at 260, flags and channel_count end at 268, and port_type is padded to 272;
// in_place_pair ends at 284, rounded up to 288.
static_assert (sizeof (clap_audio_port_info) == 288 && offsetof (clap_audio_port_info, in_place_pair) == 280);
// The window record is an 8-byte pointer plus an 8-byte union; the three bools are padded to 4,
// and two uint32 fields end at 12.
static_assert (sizeof (clap_window) == 16 && sizeof (clap_gui_resize_hints) == 12);
// flags is padded to 8, name takes 8 to 15 and kind 16 to 19, and location is padded to 24.
static_assert (offsetof (clap_preset_discovery_location, location) == 24);
