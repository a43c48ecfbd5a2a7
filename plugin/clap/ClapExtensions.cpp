// The plug-in's extension records. Each entry point finds its instance
// through ClapPlugin::from and answers safely for a record that is not one.

#include "ClapExtensions.h"
#include "ClapPlugin.h"

#include <cstring>

namespace corvaneclap
{
namespace
{
// Every entry point below tests this for nullptr before using the instance, so a foreign record
// gets false, 0 or no action.
ClapPlugin* instanceOf (const clap_plugin_t* p) { return ClapPlugin::from (p); }

//==============================================================================
// One stereo main input and one stereo main output, processed in place,
// 32-bit only.
uint32_t portCount (const clap_plugin_t* p, bool) { return instanceOf (p) != nullptr ? 1 : 0; }

// Both directions share this one description; only index 0 exists, matching the count of 1.
bool portInfo (const clap_plugin_t* p, uint32_t index, bool isInput, clap_audio_port_info_t* info)
{
    if (instanceOf (p) == nullptr || index != 0 || info == nullptr)
        return false;

    // Zeroed first, so strncpy's size minus one leaves the last name byte at zero and the name
    // always ends.
    std::memset (info, 0, sizeof (*info));
    info->id = 0;
    std::strncpy (info->name, isInput ? "Input" : "Output", sizeof (info->name) - 1);
    info->flags = CLAP_AUDIO_PORT_IS_MAIN;
    info->channel_count = 2;
    info->port_type = CLAP_PORT_STEREO;
    // Pairs each port with the other side's port of id 0, which is the main port there, so input
    // and output share buffers.
    info->in_place_pair = 0;
    return true;
}

// Aggregate order follows the CLAP record's fields: count, then get.
const clap_plugin_audio_ports_t audioPorts { portCount, portInfo };

//==============================================================================
const clap_plugin_params_t params {
    [] (const clap_plugin_t* p) { return instanceOf (p) != nullptr ? instanceOf (p)->parameterCount() : 0u; },
    [] (const clap_plugin_t* p, uint32_t index, clap_param_info_t* info) { return instanceOf (p) != nullptr && instanceOf (p)->parameterInfo (index, info); },
    [] (const clap_plugin_t* p, clap_id id, double* value) { return instanceOf (p) != nullptr && instanceOf (p)->parameterValue (id, value); },
    [] (const clap_plugin_t* p, clap_id id, double value, char* text, uint32_t capacity) {
        return instanceOf (p) != nullptr && instanceOf (p)->valueToText (id, value, text, capacity);
    },
    [] (const clap_plugin_t* p, clap_id id, const char* text, double* value) { return instanceOf (p) != nullptr && instanceOf (p)->textToValue (id, text, value); },
    [] (const clap_plugin_t* p, const clap_input_events_t* in, const clap_output_events_t* out) {
        // flush returns nothing, so an unknown instance is simply skipped.
        if (auto* s = instanceOf (p))
            s->flush (in, out);
    },
};

//==============================================================================
const clap_plugin_state_t state {
    [] (const clap_plugin_t* p, const clap_ostream_t* stream) { return instanceOf (p) != nullptr && instanceOf (p)->saveState (stream); },
    [] (const clap_plugin_t* p, const clap_istream_t* stream) { return instanceOf (p) != nullptr && instanceOf (p)->loadState (stream); },
};

// Registered under both the current and the compat id in findExtension, so a host asking by either
// name gets this record.
const clap_plugin_preset_load_t presetLoad {
    [] (const clap_plugin_t* p, uint32_t kind, const char* location, const char* key) {
        return instanceOf (p) != nullptr && instanceOf (p)->loadPreset (kind, location, key);
    },
};

//==============================================================================
// No latency and no tail; rendering offline changes nothing in the sound,
// so either mode is accepted.
const clap_plugin_latency_t latency { [] (const clap_plugin_t*) { return 0u; } };
const clap_plugin_tail_t tail { [] (const clap_plugin_t*) { return 0u; } };

// The first member says there is no hard realtime requirement. The second accepts only the two
// known modes; any other value returns false and leaves the processor's mode as it was.
const clap_plugin_render_t render {
    [] (const clap_plugin_t*) { return false; },
    [] (const clap_plugin_t* p, int32_t mode) {
        if (instanceOf (p) == nullptr || (mode != CLAP_RENDER_REALTIME && mode != CLAP_RENDER_OFFLINE))
            return false;

        // Offline sets the processor's non-realtime flag, and realtime clears it.
        instanceOf (p)->getProcessor().setNonRealtime (mode == CLAP_RENDER_OFFLINE);
        return true;
    },
};
//==============================================================================
// The window: embedded in the host's window (ClapEditor::windowApi), never floating.
ClapEditor* windowOf (const clap_plugin_t* p)
{
    // nullptr when the record is not an instance or editorWindow gives none; each gui call below
    // tests it first and answers false then.
    auto* s = instanceOf (p);
    return s != nullptr ? s->editorWindow() : nullptr;
}

// Field order follows CLAP's gui record: is_api_supported, get_preferred_api, create, destroy,
// set_scale, get_size, can_resize, get_resize_hints, adjust_size, set_size, set_parent,
// set_transient, suggest_title, show, hide. set_transient always answers false because the window
// never floats, and suggest_title is ignored.
const clap_plugin_gui_t gui {
    [] (const clap_plugin_t* p, const char* api, bool floating) { return instanceOf (p) != nullptr && ClapEditor::isEmbeddable (api, floating); },
    [] (const clap_plugin_t* p, const char** api, bool* floating) {
        // Both out-pointers are required; the answer is always the embedded window of
        // ClapEditor::windowApi.
        if (instanceOf (p) == nullptr || api == nullptr || floating == nullptr)
            return false;

        *api = ClapEditor::windowApi;
        *floating = false;
        return true;
    },
    [] (const clap_plugin_t* p, const char* api, bool floating) { return instanceOf (p) != nullptr && instanceOf (p)->createEditor (api, floating); },
    [] (const clap_plugin_t* p) {
        if (auto* s = instanceOf (p))
            s->destroyEditor();
    },
    [] (const clap_plugin_t* p, double scale) { return windowOf (p) != nullptr && windowOf (p)->setScale (scale); },
    [] (const clap_plugin_t* p, uint32_t* w, uint32_t* h) { return windowOf (p) != nullptr && windowOf (p)->getSize (w, h); },
    [] (const clap_plugin_t* p) { return windowOf (p) != nullptr && windowOf (p)->canResize(); },
    [] (const clap_plugin_t* p, clap_gui_resize_hints_t* hints) { return windowOf (p) != nullptr && windowOf (p)->getResizeHints (hints); },
    [] (const clap_plugin_t* p, uint32_t* w, uint32_t* h) { return windowOf (p) != nullptr && windowOf (p)->adjustSize (w, h); },
    [] (const clap_plugin_t* p, uint32_t w, uint32_t h) { return windowOf (p) != nullptr && windowOf (p)->setSize (w, h); },
    [] (const clap_plugin_t* p, const clap_window_t* window) { return windowOf (p) != nullptr && windowOf (p)->setParent (window); },
    [] (const clap_plugin_t*, const clap_window_t*) { return false; },
    [] (const clap_plugin_t*, const char*) {},
    [] (const clap_plugin_t* p) { return windowOf (p) != nullptr && windowOf (p)->show(); },
    [] (const clap_plugin_t* p) { return windowOf (p) != nullptr && windowOf (p)->hide(); },
};
// The host's calls that run JUCE's messages while a window is open.
const clap_plugin_timer_support_t timerSupport {
    [] (const clap_plugin_t* p, clap_id id) {
        // The instance may have no loop (hostEventLoop nullptr); onTimer itself also ignores any
        // id other than its own timer.
        if (auto* s = instanceOf (p); s != nullptr && s->hostEventLoop() != nullptr)
            s->hostEventLoop()->onTimer (id);
    },
};

const clap_plugin_posix_fd_support_t fdSupport {
    [] (const clap_plugin_t* p, int fd, uint32_t) {
        // The event flags are not read: any event on a registered descriptor runs JUCE's callback
        // for it, and onFd drops descriptors it never registered.
        if (auto* s = instanceOf (p); s != nullptr && s->hostEventLoop() != nullptr)
            s->hostEventLoop()->onFd (fd);
    },
};
} // namespace

// A linear scan with strcmp where the first match wins; ids not in the table give nullptr, which
// tells the host that the extension is absent.
const void* findExtension (const char* id) noexcept
{
    // The records are static and only their addresses are listed; preset-load appears twice so
    // that both id spellings resolve to the same record.
    const std::pair<const char*, const void*> extensions[] = {
        { CLAP_EXT_AUDIO_PORTS, &audioPorts },
        { CLAP_EXT_PARAMS, &params },
        { CLAP_EXT_STATE, &state },
        { CLAP_EXT_LATENCY, &latency },
        { CLAP_EXT_TAIL, &tail },
        { CLAP_EXT_RENDER, &render },
        { CLAP_EXT_GUI, &gui },
        { CLAP_EXT_TIMER_SUPPORT, &timerSupport },
        { CLAP_EXT_POSIX_FD_SUPPORT, &fdSupport },
        { CLAP_EXT_PRESET_LOAD, &presetLoad },
        { CLAP_EXT_PRESET_LOAD_COMPAT, &presetLoad },
    };

    for (const auto& [name, record] : extensions)
        if (std::strcmp (id, name) == 0)
            return record;

    return nullptr;
}
} // namespace corvaneclap
