/*
 * Loads a VST2 plug-in from a shared object with dlopen, finds its entry point and answers the
 * plug-in's calls back to the host through one callback that reads and writes the shared
 * hostState. loadPlugin fills a LoadedPlugin's handle and effect, and callers then use openAt to
 * send effOpen, the sample rate and the block size. queryString, printString and printInt turn
 * dispatcher answers into key=value lines on stdout. The callback counts automation gestures,
 * passes window-size requests to the editor's window thread or marks them pending, and hands out
 * transport info only while timeInfoAvailable is set.
 */
#include "Vst2Plugin.h"

#include <dlfcn.h>
#include <link.h>

#include <cstdint>
#include <cstdio>
#include <cstring>

namespace vst2host
{
const char* const hostProductString = "Corvane VST2 Test Host";

HostState hostState;

namespace
{
const char* const hostVendorString = "Corvane Audio";

VstIntPtr VSTCALLBACK hostCallback (AEffect* effect, int opcode, int index, VstIntPtr value, void* ptr, float opt)
{
    // With tracing on, every call is printed before it is answered, including opcodes that fall to
    // the default and get 0.
    if (hostState.trace.load (std::memory_order_relaxed))
        std::fprintf (stderr, "host callback: effect=%p opcode=%d index=%d value=%ld ptr=%p opt=%g\n",
                      static_cast<void*> (effect), opcode, index, static_cast<long> (value), ptr,
                      static_cast<double> (opt));

    switch (opcode)
    {
        case audioMasterVersion:
            return 2400;

        case audioMasterAutomate:
            ++hostState.automateCalls;
            return 0;

        case audioMasterBeginEdit:
            ++hostState.beginEditCalls;
            return 0;

        case audioMasterEndEdit:
            ++hostState.endEditCalls;
            return 0;

        case audioMasterCanDo:
            // Only the editor mode can follow a plug-in's size requests.
            return (ptr != nullptr && std::strcmp (static_cast<const char*> (ptr), "sizeWindow") == 0
                    && hostState.editorWindowOpen.load())
                ? 1
                : 0;

        case audioMasterSizeWindow:
            // A refused resize returns 0: there must be an open editor window, and both sizes must
            // lie in 1..32767.
            if (! hostState.editorWindowOpen.load() || index <= 0 || value <= 0 || value > 32767 || index > 32767)
                return 0;

            // The asked size is stored first, so a pending resize can be picked up from askedWidth
            // and askedHeight by the window thread later.
            hostState.askedWidth = index;
            hostState.askedHeight = static_cast<int> (value);

            // Only the thread that owns the window resizes it directly; from any other thread
            // resizePending leaves it for that thread.
            if (std::this_thread::get_id() == hostState.windowThread && hostState.resizeWindow != nullptr)
                hostState.resizeWindow (index, static_cast<int> (value));
            else
                hostState.resizePending = true;

            return 1;

        case audioMasterCurrentId:
            // This host never loads shell plug-ins, so no sub-plug-in ID is pending.
            return 0;

        case audioMasterIdle:
        case audioMasterUpdateDisplay:
        case audioMasterIOChanged:
            return 0;

        case audioMasterGetTime:
            // The acquire load pairs with the release store in render, so a non-null pointer means
            // timeInfo was fully written; 0 tells the plug-in there is no transport.
            if (hostState.timeInfoAvailable.load (std::memory_order_acquire))
                return reinterpret_cast<VstIntPtr> (&hostState.timeInfo);
            return 0;

        case audioMasterGetSampleRate:
            // The rate is truncated to an integer, so 44100.0 gives 44100 and 48000.5 gives 48000.
            return static_cast<VstIntPtr> (hostState.sampleRate.load());

        case audioMasterGetBlockSize:
            return static_cast<VstIntPtr> (hostState.blockSize.load());

        case audioMasterGetVendorString:
        case audioMasterGetProductString:
            if (ptr != nullptr)
            {
                // The plug-in's buffer is meant to hold 64 characters; both
                // strings are well under that, so copy them with their
                // terminator and nothing more.
                const char* text = opcode == audioMasterGetVendorString ? hostVendorString : hostProductString;
                // Exactly strlen plus one bytes are written, the terminator included.
                std::memcpy (ptr, text, std::strlen (text) + 1);
                return 1;
            }
            return 0;

        default:
            return 0;
    }
}

using EntryPoint = AEffect* (*) (audioMasterCallback);

// True when `symbol` was found inside the object behind `handle` itself, not
// in one of the libraries it depends on.
bool symbolBelongsTo (void* handle, void* symbol)
{
    link_map* map = nullptr;

    // A null symbol (dlsym found nothing) counts as not belonging; dlinfo gives the link map of
    // the handle's own object and dladdr the file the symbol lives in, and the two file names are
    // compared.
    if (symbol == nullptr || dlinfo (handle, RTLD_DI_LINKMAP, &map) != 0 || map == nullptr)
        return false;

    Dl_info info {};

    if (dladdr (symbol, &info) == 0 || info.dli_fname == nullptr || map->l_name == nullptr)
        return false;

    return std::strcmp (info.dli_fname, map->l_name) == 0;
}
} // namespace

//==============================================================================
void failure (const std::string& message)
{
    std::fprintf (stderr, "corvane-vst2-host: %s\n", message.c_str());
}

std::string sanitise (const char* text)
{
    std::string result;

    // Each newline or carriage return becomes a space, so "a\nb" prints as "a b"; text must not be
    // null.
    for (const char* c = text; *c != '\0'; ++c)
        result += (*c == '\n' || *c == '\r') ? ' ' : *c;

    return result;
}

LoadedPlugin::~LoadedPlugin()
{
    // effClose must reach the plug-in while its library is still mapped, so close comes before
    // dlclose.
    close();

    if (handle != nullptr)
        dlclose (handle);
}

std::string loadPlugin (const char* path, LoadedPlugin& plugin)
{
    // Without a slash dlopen would search the library path instead of the
    // file the caller named.
    const std::string fileName = std::strchr (path, '/') != nullptr ? std::string (path) : "./" + std::string (path);

    // Clears any earlier error so the dlerror call after a failed dlopen reports this load.
    dlerror();
    // RTLD_NOW makes unresolved symbols fail here rather than mid-run; RTLD_LOCAL keeps the
    // plug-in's symbols out of later lookups by other objects.
    plugin.handle = dlopen (fileName.c_str(), RTLD_NOW | RTLD_LOCAL);

    if (plugin.handle == nullptr)
    {
        const char* error = dlerror();
        return std::string ("cannot load ") + path + ": " + (error != nullptr ? error : "unknown error");
    }

    void* pluginMain = dlsym (plugin.handle, "VSTPluginMain");
    void* legacyMain = dlsym (plugin.handle, "main");
    // Records whether the object itself exports main, whichever entry point ends up being used.
    plugin.exportsMain = symbolBelongsTo (plugin.handle, legacyMain);

    // VSTPluginMain is preferred; main is used only when VSTPluginMain is absent from the object
    // itself.
    if (! symbolBelongsTo (plugin.handle, pluginMain))
    {
        if (! plugin.exportsMain)
            return std::string (path) + " exports neither VSTPluginMain nor main";

        pluginMain = legacyMain;
    }

    auto entry = reinterpret_cast<EntryPoint> (pluginMain);
    plugin.effect = entry (hostCallback);

    if (plugin.effect == nullptr)
        return std::string (path) + ": the entry point returned no effect";

    if (plugin.effect->magic != kEffectMagic)
    {
        char hex[32];
        std::snprintf (hex, sizeof (hex), "0x%08x", static_cast<unsigned> (plugin.effect->magic));
        // The effect pointer is cleared on each rejection, so the destructor dispatches nothing to
        // a record that failed the checks.
        plugin.effect = nullptr;
        return std::string (path) + ": bad effect magic " + hex;
    }

    if (plugin.effect->dispatcher == nullptr)
    {
        plugin.effect = nullptr;
        return std::string (path) + ": the effect has no dispatcher";
    }

    return {};
}

StringQuery queryString (LoadedPlugin& plugin, int opcode, int index)
{
    StringQuery query {};
    // Zeroing the buffer and forcing its last byte to zero leaves the text terminated even if the
    // plug-in writes nothing or overruns 511 characters.
    std::memset (query.text, 0, sizeof (query.text));
    query.result = plugin.dispatch (opcode, index, 0, query.text);
    query.text[sizeof (query.text) - 1] = '\0';
    return query;
}

void printString (const char* key, const char* value)
{
    std::printf ("%s=%s\n", key, sanitise (value).c_str());
}

void printInt (const char* key, long long value)
{
    std::printf ("%s=%lld\n", key, value);
}

void openAt (LoadedPlugin& plugin, double sampleRate, int blockSize)
{
    // The values are stored before effOpen, so callbacks made while opening already report the new
    // rate and block size.
    hostState.sampleRate = sampleRate;
    hostState.blockSize = blockSize;

    plugin.open();
    // The sample rate travels in the float argument and the block size in the integer value
    // argument.
    plugin.dispatch (effSetSampleRate, 0, 0, nullptr, static_cast<float> (sampleRate));
    plugin.dispatch (effSetBlockSize, 0, blockSize);
}

} // namespace vst2host
