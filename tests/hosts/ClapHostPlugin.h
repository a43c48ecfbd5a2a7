#pragma once

// What every command of corvane-clap-host shares: the library loaded through
// clap_entry, the one plug-in instance made by its factory, the host record
// with the extensions the plug-in may ask for, and the key=value output.

#include "plugin/clap/ClapAbi.h"

#include <atomic>
#include <map>
#include <string>
#include <thread>
#include <vector>

namespace claphost
{
constexpr int exitOk = 0;
constexpr int exitLoadFailure = 1;
constexpr int exitBadArguments = 2;

/** One line on stderr, after the program's name. */
void failure (const std::string& message);

void printString (const std::string& key, const std::string& value);
void printInt (const std::string& key, long long value);
void printReal (const std::string& key, double value);

//==============================================================================
/** The host's side of the instance: the record the plug-in calls back through,
    and what it asked for. The main thread is the one that loaded the plug-in;
    the audio thread is whichever processes, announced before it starts. */
struct HostSide
{
    HostSide();

    clap_host_t record {};
    std::thread::id mainThread = std::this_thread::get_id();
    std::atomic<std::thread::id> audioThread { std::this_thread::get_id() };
    std::atomic<int> flushRequests { 0 }, rescans { 0 }, dirtyMarks { 0 }, presetErrors { 0 }, presetsLoaded { 0 };
    /** The message of the last preset_load.on_error (main thread only). */
    std::string lastPresetError;
    /** The plug-in asked for on_main_thread (request_callback, any thread). */
    std::atomic<bool> callbackRequested { false };
    std::atomic<int> resizeRequests { 0 }, requestedWidth { 0 }, requestedHeight { 0 };
    /** Whether the host offers to run the plug-in's event loop (timer-support,
        posix-fd-support), and what the plug-in registered there: the
        descriptors with their flags, the timers with their periods. */
    bool offersEventLoop = false;
    std::map<int, uint32_t> fds;
    std::map<clap_id, uint32_t> timers;
    clap_id nextTimer = 1;
    int fdsEverRegistered = 0, timersEverRegistered = 0;

    /** Calls the plug-in made from a thread CLAP does not allow for them. */
    std::atomic<int> wrongThreadCalls { 0 };
};

/** The plug-in library and its instance. */
class LoadedClap
{
public:
    LoadedClap() = default;
    LoadedClap (const LoadedClap&) = delete;
    LoadedClap& operator= (const LoadedClap&) = delete;
    ~LoadedClap();

    /** dlopen, clap_entry's init and its plug-in factory. An empty string on
        success, otherwise a one-line reason. */
    std::string load (const std::string& path);

    /** Creates and initialises the factory's first plug-in. */
    std::string create();

    /** load, then create, and a plug-in with parameters. */
    std::string open (const std::string& path);

    template <typename Extension>
    const Extension* extension (const char* id) const
    {
        return plugin != nullptr ? static_cast<const Extension*> (plugin->get_extension (plugin, id)) : nullptr;
    }

    const void* factory (const char* id) const;

    /** Sets parameters on the main thread while nothing processes, through
        the params extension's flush; values in the parameters' own units. */
    void setValues (const std::vector<std::pair<clap_id, double>>& values);

    /** A parameter's range, from its info; {0, 1} when it has none. */
    std::pair<double, double> range (uint32_t index) const;

    /** A value from 0..1 (as the other hosts take them) in the parameter's own units. */
    double plainFromNormalised (uint32_t index, double normalised) const;

    /** What a host's main loop does when the plug-in asked for a callback:
        calls its on_main_thread, on the main thread. */
    void runRequestedCallback();

    HostSide host;
    const clap_plugin_entry_t* entry = nullptr;
    const clap_plugin_factory_t* plugins = nullptr;
    const clap_plugin_t* plugin = nullptr;
    const clap_plugin_params_t* params = nullptr;

private:
    void* handle = nullptr;
    bool entryInitialised = false;
};

//==============================================================================
/** A host's event lists for one call: input events taken from a span of
    prepared events without copying, and output events copied into room
    reserved beforehand, so neither allocates while the plug-in processes. */
struct InputEvents
{
    InputEvents();
    clap_input_events_t record {};
    const clap_event_param_value_t* first = nullptr;
    uint32_t count = 0;
};

struct OutputEvents
{
    explicit OutputEvents (std::size_t capacity = 4096);
    clap_output_events_t record {};
    std::vector<clap_event_param_value_t> storage; ///< each event copied into one slot (the largest kind we take)
    std::size_t used = 0;
    long long refused = 0;

    const clap_event_header_t& at (std::size_t i) const { return storage[i].header; }
};

//==============================================================================
// The commands, one file each.
int describe (int argc, char** argv);
int render (int argc, char** argv);
int parameters (int argc, char** argv);
int presets (int argc, char** argv);
int state (int argc, char** argv);
int abuse (int argc, char** argv);
int gui (int argc, char** argv);
} // namespace claphost
