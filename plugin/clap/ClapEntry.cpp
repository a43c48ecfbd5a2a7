// The library's entry point: the plug-in factory with its one plug-in, and
// the factory that lists the factory presets.

#include "ClapIdentity.h"
#include "ClapPlugin.h"

#include <cstring>

namespace corvaneclap
{
namespace
{
const char* const features[] = { "audio-effect", "delay", "stereo", nullptr };

uint32_t pluginCount (const clap_plugin_factory_t*) { return 1; }

const clap_plugin_descriptor_t* pluginDescriptor (const clap_plugin_factory_t*, uint32_t index)
{
    return index == 0 ? &descriptor() : nullptr;
}

const clap_plugin_t* createPlugin (const clap_plugin_factory_t*, const clap_host_t* host, const char* id)
{
    if (host == nullptr || id == nullptr || std::strcmp (id, descriptor().id) != 0)
        return nullptr;

    return (new ClapPlugin (host))->clapPlugin();
}

const clap_plugin_factory_t pluginFactory { pluginCount, pluginDescriptor, createPlugin };

bool entryInit (const char*) { return true; }
void entryDeinit() {}

const void* entryFactory (const char* id)
{
    if (id == nullptr)
        return nullptr;

    if (std::strcmp (id, CLAP_PLUGIN_FACTORY_ID) == 0)
        return &pluginFactory;

    if (std::strcmp (id, CLAP_PRESET_DISCOVERY_FACTORY_ID) == 0 || std::strcmp (id, CLAP_PRESET_DISCOVERY_FACTORY_ID_COMPAT) == 0)
        return &presetDiscoveryFactory();

    return nullptr;
}
} // namespace

const clap_plugin_descriptor_t& descriptor() noexcept
{
    // The id is the bundle id every other format carries, the version the
    // project's version.
    static const clap_plugin_descriptor_t d {
        corvaneClapVersion,
        JUCE_STRINGIFY (JucePlugin_CFBundleIdentifier),
        JucePlugin_Name,
        JucePlugin_Manufacturer,
        JucePlugin_ManufacturerWebsite,
        JucePlugin_ManufacturerWebsite,
        JucePlugin_ManufacturerWebsite,
        JucePlugin_VersionString,
        JucePlugin_Desc,
        features,
    };
    return d;
}
} // namespace corvaneclap

// The only symbol the library exports (the rest is hidden, see plugin/CMakeLists.txt).
extern "C" __attribute__ ((visibility ("default"))) const clap_plugin_entry_t clap_entry {
    corvaneClapVersion,
    corvaneclap::entryInit,
    corvaneclap::entryDeinit,
    corvaneclap::entryFactory,
};

#if JUCE_WINDOWS
// JUCE registers its window classes and finds its resources through the
// module it lives in: this library, not the host's program (as JUCE's own
// plug-in clients tell it on Windows).
extern "C" int __stdcall DllMain (void* instance, unsigned long reason, void*)
{
    constexpr unsigned long processAttach = 1; // DLL_PROCESS_ATTACH

    if (reason == processAttach)
        juce::Process::setCurrentModuleInstanceHandle (instance);

    return 1;
}
#endif
