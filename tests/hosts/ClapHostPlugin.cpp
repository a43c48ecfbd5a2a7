/*
 * Loads a CLAP library, creates its first plug-in and plays the host side for it, counting what
 * the plug-in asks of the host. open runs load (library, clap_entry, entry init, plug-in factory)
 * and then create (first descriptor, create_plugin, plug-in init, params extension). The
 * destructor undoes whichever of these steps happened, in reverse order. Each host callback
 * reaches the shared HostSide through host_data, and noteThread counts calls made from a thread
 * the callback does not allow, without refusing them. Parameter changes reach the plug-in as value
 * events through params->flush, with InputEvents and OutputEvents as the event lists.
 */
#include "ClapHostPlugin.h"

#if defined(_WIN32)
    #include <windows.h>
#else
    #include <dlfcn.h>
#endif

#include <cstdio>
#include <cstring>

namespace claphost
{
namespace
{
// host_data is set to the HostSide in its constructor, so every callback the plug-in makes with
// this host record lands on that same object.
HostSide& hostOf (const clap_host_t* h) { return *static_cast<HostSide*> (h->host_data); }

bool onMain (const clap_host_t* h) { return std::this_thread::get_id() == hostOf (h).mainThread; }

// Only counts a call from a disallowed thread; the callback still goes on to do its work.
void noteThread (const clap_host_t* h, bool allowed)
{
    if (! allowed)
        ++hostOf (h).wrongThreadCalls;
}

const clap_host_thread_check_t threadCheck {
    [] (const clap_host_t* h) { return onMain (h); },
    [] (const clap_host_t* h) { return std::this_thread::get_id() == hostOf (h).audioThread.load(); },
};

// In order: rescan (counted), clear, and request_flush.
const clap_host_params_t hostParams {
    [] (const clap_host_t* h, uint32_t) {
        noteThread (h, onMain (h));
        ++hostOf (h).rescans;
    },
    [] (const clap_host_t* h, clap_id, uint32_t) { noteThread (h, onMain (h)); },
    [] (const clap_host_t* h) {
        // Never from the audio thread: the plug-in is inside process() there.
        noteThread (h, std::this_thread::get_id() != hostOf (h).audioThread.load() || onMain (h));
        // A flush request is only counted; nothing here performs the flush.
        ++hostOf (h).flushRequests;
    },
};

const clap_host_state_t hostState {
    [] (const clap_host_t* h) {
        noteThread (h, onMain (h));
        ++hostOf (h).dirtyMarks;
    },
};

const clap_host_latency_t hostLatency { [] (const clap_host_t* h) { noteThread (h, onMain (h)); } };

// on_error keeps only the last message, so the presets command clears it before each load and
// reads it straight after.
const clap_host_preset_load_t hostPresetLoad {
    [] (const clap_host_t* h, uint32_t, const char*, const char*, int32_t, const char* message) {
        noteThread (h, onMain (h));
        ++hostOf (h).presetErrors;
        // A null message is stored as "(null)", which keeps it apart from the empty string left by
        // a load that reported no error.
        hostOf (h).lastPresetError = message != nullptr ? message : "(null)";
    },
    [] (const clap_host_t* h, uint32_t, const char*, const char*) {
        noteThread (h, onMain (h));
        ++hostOf (h).presetsLoaded;
    },
};

// In order: resize_hints_changed and closed are ignored, request_resize records the size and
// accepts it, and request_show and request_hide are refused.
const clap_host_gui_t hostGui {
    [] (const clap_host_t*) {},
    [] (const clap_host_t* h, uint32_t width, uint32_t height) {
        ++hostOf (h).resizeRequests;
        hostOf (h).requestedWidth = (int) width;
        hostOf (h).requestedHeight = (int) height;
        return true;
    },
    [] (const clap_host_t*) { return false; },
    [] (const clap_host_t*) { return false; },
    [] (const clap_host_t*, bool) {},
};

// The host's event loop for the plug-in (main thread only): the gui command
// polls the registered descriptors and calls the timers.
const clap_host_timer_support_t hostTimers {
    [] (const clap_host_t* h, uint32_t period, clap_id* id) {
        // Ids come from nextTimer, so each registration gets a fresh id even after earlier timers
        // were unregistered; a null id pointer is refused without using one up.
        noteThread (h, onMain (h));
        auto& self = hostOf (h);

        if (id == nullptr)
            return false;

        *id = self.nextTimer++;
        self.timers[*id] = period;
        ++self.timersEverRegistered;
        return true;
    },
    [] (const clap_host_t* h, clap_id id) {
        noteThread (h, onMain (h));
        // Unregistering an unknown or already removed id answers false.
        return hostOf (h).timers.erase (id) == 1;
    },
};

const clap_host_posix_fd_support_t hostFds {
    [] (const clap_host_t* h, int fd, uint32_t flags) {
        noteThread (h, onMain (h));
        // Counted before the insert, so a duplicate fd still adds to fdsEverRegistered although
        // emplace refuses it and the call answers false.
        ++hostOf (h).fdsEverRegistered;
        return hostOf (h).fds.emplace (fd, flags).second;
    },
    [] (const clap_host_t* h, int fd, uint32_t flags) {
        noteThread (h, onMain (h));
        auto& fds = hostOf (h).fds;
        // Only an fd already registered can change its flags; an unknown fd answers false and is
        // not added.
        return fds.count (fd) == 1 && (fds[fd] = flags, true);
    },
    [] (const clap_host_t* h, int fd) {
        noteThread (h, onMain (h));
        return hostOf (h).fds.erase (fd) == 1;
    },
};

const void* hostExtension (const clap_host_t* h, const char* id)
{
    // Timer and fd support are offered only when offersEventLoop is set; otherwise those ids fall
    // through the table below and get nullptr.
    if (id != nullptr && hostOf (h).offersEventLoop)
    {
        if (std::strcmp (id, CLAP_EXT_TIMER_SUPPORT) == 0)
            return &hostTimers;

        if (std::strcmp (id, CLAP_EXT_POSIX_FD_SUPPORT) == 0)
            return &hostFds;
    }

    // Any other id, including a null one, that matches nothing here gets nullptr.
    const std::pair<const char*, const void*> extensions[] = {
        { CLAP_EXT_THREAD_CHECK, &threadCheck },
        { CLAP_EXT_PARAMS, &hostParams },
        { CLAP_EXT_STATE, &hostState },
        { CLAP_EXT_LATENCY, &hostLatency },
        { CLAP_EXT_PRESET_LOAD, &hostPresetLoad },
        { CLAP_EXT_GUI, &hostGui },
    };

    for (const auto& [name, record] : extensions)
        if (id != nullptr && std::strcmp (id, name) == 0)
            return record;

    return nullptr;
}
} // namespace

void failure (const std::string& message) { std::fprintf (stderr, "corvane-clap-host: %s\n", message.c_str()); }

// One line per entry whatever the plug-in returns.
void printString (const std::string& key, const std::string& value)
{
    // Carriage returns and newlines become spaces, so a plug-in's multi-line text cannot break the
    // key=value format.
    std::string clean = value;

    for (auto& c : clean)
        if (c == '\n' || c == '\r')
            c = ' ';

    std::printf ("%s=%s\n", key.c_str(), clean.c_str());
}

void printInt (const std::string& key, long long value) { std::printf ("%s=%lld\n", key.c_str(), value); }
// Seventeen significant digits print enough to read the same double back.
void printReal (const std::string& key, double value) { std::printf ("%s=%.17g\n", key.c_str(), value); }

HostSide::HostSide()
{
    record.clap_version = corvaneClapVersion;
    record.host_data = this;
    record.name = "Corvane CLAP Test Host";
    record.vendor = "Corvane Audio";
    record.url = "https://corvane.audio";
    record.version = "1.0";
    record.get_extension = hostExtension;
    // Restart and process requests are ignored.
    record.request_restart = [] (const clap_host_t*) {};
    record.request_process = [] (const clap_host_t*) {};
    // Only raises the flag; runRequestedCallback later calls on_main_thread on the main thread.
    record.request_callback = [] (const clap_host_t* h) { hostOf (h).callbackRequested = true; };
}

void LoadedClap::runRequestedCallback()
{
    // exchange clears the flag before on_main_thread runs, so a request made during that call
    // stays pending for the next one.
    if (plugin != nullptr && host.callbackRequested.exchange (false))
        plugin->on_main_thread (plugin);
}

LoadedClap::~LoadedClap()
{
    // The plug-in is destroyed before deinit and before the library is unloaded, because its code
    // lives in that library.
    if (plugin != nullptr)
        plugin->destroy (plugin);

    // deinit runs only when init succeeded, which is why load sets entryInitialised after it and
    // not before.
    if (entryInitialised)
        entry->deinit();

    if (handle != nullptr)
    {
#if defined(_WIN32)
        FreeLibrary (static_cast<HMODULE> (handle));
#else
        dlclose (handle);
#endif
    }
}

std::string LoadedClap::load (const std::string& path)
{
#if defined(_WIN32)
    // The path as UTF-16, so that any name loads.
    std::wstring widePath (path.size() + 1, L'\0');
    // A UTF-8 string never needs more UTF-16 units than it has bytes, so size() + 1 is room
    // enough. The count returned includes the terminator; a failed conversion returns 0 and leaves
    // the path empty.
    widePath.resize ((size_t) MultiByteToWideChar (CP_UTF8, 0, path.c_str(), -1, widePath.data(), (int) widePath.size()));
    handle = LoadLibraryW (widePath.c_str());

    if (handle == nullptr)
        return std::string ("cannot load ") + path + ": error " + std::to_string (GetLastError());

    entry = reinterpret_cast<const clap_plugin_entry_t*> (GetProcAddress (static_cast<HMODULE> (handle), "clap_entry"));
#else
    handle = dlopen (path.c_str(), RTLD_NOW | RTLD_LOCAL);

    if (handle == nullptr)
        return std::string ("cannot load ") + path + ": " + dlerror();

    entry = static_cast<const clap_plugin_entry_t*> (dlsym (handle, "clap_entry"));
#endif

    if (entry == nullptr)
        return path + " exports no clap_entry";

    // The entry's functions are checked before any is called, so a malformed export is reported
    // rather than crashing.
    if (entry->clap_version.major < 1 || entry->init == nullptr || entry->deinit == nullptr || entry->get_factory == nullptr)
        return path + ": clap_entry is not a CLAP 1.x entry";

    if (! entry->init (path.c_str()))
        return path + ": clap_entry.init failed";

    entryInitialised = true;
    plugins = static_cast<const clap_plugin_factory_t*> (entry->get_factory (CLAP_PLUGIN_FACTORY_ID));

    if (plugins == nullptr)
        return path + " has no plug-in factory";

    return {};
}

// Any factory id can be asked for, such as the preset-discovery factory; nullptr when nothing is
// loaded.
const void* LoadedClap::factory (const char* id) const { return entry != nullptr ? entry->get_factory (id) : nullptr; }

std::string LoadedClap::create()
{
    // Only the factory's first plug-in is ever created.
    if (plugins->get_plugin_count (plugins) < 1)
        return "the factory offers no plug-in";

    const auto* descriptor = plugins->get_plugin_descriptor (plugins, 0);

    if (descriptor == nullptr || descriptor->id == nullptr)
        return "the factory's first plug-in has no descriptor";

    plugin = plugins->create_plugin (plugins, &host.record, descriptor->id);

    if (plugin == nullptr)
        return std::string ("the factory could not create ") + descriptor->id;

    if (! plugin->init (plugin))
        return "the plug-in's init failed";

    // May be nullptr; open turns that into an error.
    params = extension<clap_plugin_params_t> (CLAP_EXT_PARAMS);
    return {};
}

// Stops at the first failing step and returns its message, or an empty string on success. A partly
// opened plug-in is still cleaned up by the destructor.
std::string LoadedClap::open (const std::string& path)
{
    auto error = load (path);

    if (error.empty())
        error = create();

    if (error.empty() && params == nullptr)
        error = "the plug-in offers no parameters";

    return error;
}

// Without params, or when get_info fails for this index, the range is 0..1, so plainFromNormalised
// returns the normalised value unchanged.
std::pair<double, double> LoadedClap::range (uint32_t index) const
{
    clap_param_info_t info {};

    if (params == nullptr || ! params->get_info (plugin, index, &info))
        return { 0.0, 1.0 };

    return { info.min_value, info.max_value };
}

double LoadedClap::plainFromNormalised (uint32_t index, double normalised) const
{
    const auto [low, high] = range (index);
    // For example, with a range of -24..24, 0.25 gives -24 + 0.25 * 48 = -12.
    return low + normalised * (high - low);
}

// Sends every pair as one flush, all at time 0, from the calling thread; anything the plug-in
// outputs is dropped with out.
void LoadedClap::setValues (const std::vector<std::pair<clap_id, double>>& values)
{
    if (params == nullptr || values.empty())
        return;

    std::vector<clap_event_param_value_t> events;

    for (const auto& [id, value] : values)
    {
        clap_event_param_value_t event {};
        event.header = { sizeof (event), 0, CLAP_CORE_EVENT_SPACE_ID, CLAP_EVENT_PARAM_VALUE, 0 };
        event.param_id = id;
        event.note_id = -1;
        // -1 in note_id, port, channel and key addresses the parameter as a whole, not one note or
        // channel.
        event.port_index = event.channel = event.key = -1;
        event.value = value;
        events.push_back (event);
    }

    InputEvents in;
    // first points into the local events vector, so the list is valid only for the duration of
    // this flush.
    in.first = events.data();
    in.count = (uint32_t) events.size();
    OutputEvents out;
    params->flush (plugin, &in.record, &out.record);
}

InputEvents::InputEvents()
{
    record.ctx = this;
    record.size = [] (const clap_input_events_t* list) { return static_cast<const InputEvents*> (list->ctx)->count; };
    record.get = [] (const clap_input_events_t* list, uint32_t index) -> const clap_event_header_t* {
        const auto* self = static_cast<const InputEvents*> (list->ctx);
        // An index past count answers nullptr instead of reading beyond the array.
        return index < self->count ? &self->first[index].header : nullptr;
    };
}

OutputEvents::OutputEvents (std::size_t capacity) : storage (capacity)
{
    record.ctx = this;
    record.try_push = [] (const clap_output_events_t* list, const clap_event_header_t* event) {
        auto* self = static_cast<OutputEvents*> (list->ctx);

        // An event is refused when it is null, smaller than a header, larger than a
        // parameter-value event, or arrives once every slot is used; each refusal is counted.
        if (event == nullptr || event->size < sizeof (clap_event_header_t) || event->size > sizeof (clap_event_param_value_t)
            || self->used == self->storage.size())
        {
            ++self->refused;
            return false;
        }

        // Copies only event->size bytes into the next free slot and advances used.
        std::memcpy (&self->storage[self->used++], event, event->size);
        return true;
    };
}
} // namespace claphost
