#pragma once

// The part of the CLAP plug-in interface (version 1.2.2; its ABI has not
// changed since 1.0) that this project uses, declared here from the published
// C interface so that the build needs no CLAP package. Both the plug-in glue
// (plugin/clap/) and the test host (tests/hosts/) include it.
//
// Everything here crosses the boundary between two separately compiled
// binaries: the field order, the types and the constants must stay exactly as
// the published interface has them. The static_asserts at the end pin the
// layouts on the 64-bit Linux targets we build for.

#include <cstddef>
#include <cstdint>

extern "C"
{
    //==============================================================================
    // Basics

    struct clap_version
    {
        uint32_t major, minor, revision;
    };
    using clap_version_t = clap_version;

    inline constexpr clap_version_t corvaneClapVersion { 1, 2, 2 };

    using clap_id = uint32_t;
    inline constexpr clap_id CLAP_INVALID_ID = UINT32_MAX;

    // Capacities of the fixed string fields inside parameter and port records.
    inline constexpr std::size_t CLAP_NAME_SIZE = 256;
    inline constexpr std::size_t CLAP_PATH_SIZE = 1024;

    // Beat and second positions are 64-bit fixed point with 31 fractional bits.
    using clap_beattime = int64_t;
    using clap_sectime = int64_t;
    inline constexpr int64_t CLAP_BEATTIME_FACTOR = int64_t { 1 } << 31;
    inline constexpr int64_t CLAP_SECTIME_FACTOR = int64_t { 1 } << 31;

    using clap_timestamp = uint64_t; // seconds since 1970; 0 when unknown

    struct clap_host;
    struct clap_plugin;

    //==============================================================================
    // Events

    struct clap_event_header
    {
        uint32_t size; // of the whole event, header included
        uint32_t time; // frame within the block
        uint16_t space_id; // 0: the core events below
        uint16_t type;
        uint32_t flags;
    };
    using clap_event_header_t = clap_event_header;

    inline constexpr uint16_t CLAP_CORE_EVENT_SPACE_ID = 0;

    enum : uint32_t
    {
        CLAP_EVENT_IS_LIVE = 1u << 0,
        CLAP_EVENT_DONT_RECORD = 1u << 1,
    };

    enum : uint16_t
    {
        CLAP_EVENT_NOTE_ON = 0,
        CLAP_EVENT_NOTE_OFF = 1,
        CLAP_EVENT_NOTE_CHOKE = 2,
        CLAP_EVENT_NOTE_END = 3,
        CLAP_EVENT_NOTE_EXPRESSION = 4,
        CLAP_EVENT_PARAM_VALUE = 5,
        CLAP_EVENT_PARAM_MOD = 6,
        CLAP_EVENT_PARAM_GESTURE_BEGIN = 7,
        CLAP_EVENT_PARAM_GESTURE_END = 8,
        CLAP_EVENT_TRANSPORT = 9,
        CLAP_EVENT_MIDI = 10,
        CLAP_EVENT_MIDI_SYSEX = 11,
        CLAP_EVENT_MIDI2 = 12,
    };

    struct clap_event_param_value
    {
        clap_event_header_t header;
        clap_id param_id;
        void* cookie;
        int32_t note_id; // -1: any
        int16_t port_index, channel, key; // -1: any
        double value; // in the parameter's own range
    };
    using clap_event_param_value_t = clap_event_param_value;

    struct clap_event_param_gesture
    {
        clap_event_header_t header;
        clap_id param_id;
    };
    using clap_event_param_gesture_t = clap_event_param_gesture;

    enum : uint32_t
    {
        CLAP_TRANSPORT_HAS_TEMPO = 1u << 0,
        CLAP_TRANSPORT_HAS_BEATS_TIMELINE = 1u << 1,
        CLAP_TRANSPORT_HAS_SECONDS_TIMELINE = 1u << 2,
        CLAP_TRANSPORT_HAS_TIME_SIGNATURE = 1u << 3,
        CLAP_TRANSPORT_IS_PLAYING = 1u << 4,
        CLAP_TRANSPORT_IS_RECORDING = 1u << 5,
        CLAP_TRANSPORT_IS_LOOP_ACTIVE = 1u << 6,
        CLAP_TRANSPORT_IS_WITHIN_PRE_ROLL = 1u << 7,
    };

    struct clap_event_transport
    {
        clap_event_header_t header;
        uint32_t flags;
        clap_beattime song_pos_beats;
        clap_sectime song_pos_seconds;
        double tempo; // beats per minute
        double tempo_inc; // per frame, until the next transport event
        clap_beattime loop_start_beats, loop_end_beats;
        clap_sectime loop_start_seconds, loop_end_seconds;
        clap_beattime bar_start;
        int32_t bar_number;
        uint16_t tsig_num, tsig_denom;
    };
    using clap_event_transport_t = clap_event_transport;

    struct clap_input_events
    {
        void* ctx;
        uint32_t (*size) (const clap_input_events* list);
        const clap_event_header_t* (*get) (const clap_input_events* list, uint32_t index);
    };
    using clap_input_events_t = clap_input_events;

    struct clap_output_events
    {
        void* ctx;
        bool (*try_push) (const clap_output_events* list, const clap_event_header_t* event);
    };
    using clap_output_events_t = clap_output_events;

    //==============================================================================
    // Processing

    struct clap_audio_buffer
    {
        float** data32;
        double** data64;
        uint32_t channel_count;
        uint32_t latency;
        uint64_t constant_mask;
    };
    using clap_audio_buffer_t = clap_audio_buffer;

    using clap_process_status = int32_t;

    enum : int32_t
    {
        CLAP_PROCESS_ERROR = 0,
        CLAP_PROCESS_CONTINUE = 1,
        CLAP_PROCESS_CONTINUE_IF_NOT_QUIET = 2,
        CLAP_PROCESS_TAIL = 3,
        CLAP_PROCESS_SLEEP = 4,
    };

    struct clap_process
    {
        int64_t steady_time; // -1 when the host keeps none
        uint32_t frames_count;
        const clap_event_transport_t* transport; // null: no timeline at all
        const clap_audio_buffer_t* audio_inputs;
        clap_audio_buffer_t* audio_outputs;
        uint32_t audio_inputs_count;
        uint32_t audio_outputs_count;
        const clap_input_events_t* in_events;
        const clap_output_events_t* out_events;
    };
    using clap_process_t = clap_process;

    //==============================================================================
    // Host, plug-in, factory and entry

    struct clap_host
    {
        clap_version_t clap_version;
        void* host_data;
        const char* name;
        const char* vendor;
        const char* url;
        const char* version;
        const void* (*get_extension) (const clap_host* host, const char* extension_id);
        void (*request_restart) (const clap_host* host);
        void (*request_process) (const clap_host* host);
        void (*request_callback) (const clap_host* host);
    };
    using clap_host_t = clap_host;

    struct clap_plugin_descriptor
    {
        clap_version_t clap_version;
        const char* id;
        const char* name;
        const char* vendor;
        const char* url;
        const char* manual_url;
        const char* support_url;
        const char* version;
        const char* description;
        const char* const* features; // ends with a null pointer
    };
    using clap_plugin_descriptor_t = clap_plugin_descriptor;

    struct clap_plugin
    {
        const clap_plugin_descriptor_t* desc;
        void* plugin_data;
        bool (*init) (const clap_plugin* plugin);
        void (*destroy) (const clap_plugin* plugin);
        bool (*activate) (const clap_plugin* plugin, double sample_rate, uint32_t min_frames_count, uint32_t max_frames_count);
        void (*deactivate) (const clap_plugin* plugin);
        bool (*start_processing) (const clap_plugin* plugin);
        void (*stop_processing) (const clap_plugin* plugin);
        void (*reset) (const clap_plugin* plugin);
        clap_process_status (*process) (const clap_plugin* plugin, const clap_process_t* process);
        const void* (*get_extension) (const clap_plugin* plugin, const char* id);
        void (*on_main_thread) (const clap_plugin* plugin);
    };
    using clap_plugin_t = clap_plugin;

    inline constexpr char CLAP_PLUGIN_FACTORY_ID[] = "clap.plugin-factory";

    struct clap_plugin_factory
    {
        uint32_t (*get_plugin_count) (const clap_plugin_factory* factory);
        const clap_plugin_descriptor_t* (*get_plugin_descriptor) (const clap_plugin_factory* factory, uint32_t index);
        const clap_plugin_t* (*create_plugin) (const clap_plugin_factory* factory, const clap_host_t* host, const char* plugin_id);
    };
    using clap_plugin_factory_t = clap_plugin_factory;

    struct clap_plugin_entry
    {
        clap_version_t clap_version;
        bool (*init) (const char* plugin_path);
        void (*deinit)();
        const void* (*get_factory) (const char* factory_id);
    };
    using clap_plugin_entry_t = clap_plugin_entry;

} // extern "C"

#include "ClapAbiExtensions.h"
