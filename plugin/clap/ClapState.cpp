// The state extension (the same chunk the VST2 plug-in stores, byte for byte)
// and loading a factory preset through the preset-load extension.

#include "ClapPlugin.h"

#include "ostrel/state/ExoAudioProcessor.h"
#include "plugin/FactoryPresets.h"
#include "plugin/PluginProcessor.h"

#include <cstring>

namespace corvaneclap
{
namespace
{
// The largest chunk worth reading: the header, the longest document a chunk
// may carry and its zero byte. A longer stream is no state of ours.
constexpr juce::int64 largestChunk = 9 + ostrel::ExoAudioProcessor::maxDocumentBytes;
} // namespace

bool ClapPlugin::saveState (const clap_ostream_t* stream)
{
    CORVANE_CLAP_EXPECT_THREAD (isMainThread());

    if (stream == nullptr || stream->write == nullptr)
        return false;

    juce::MemoryBlock chunk;
    processor->getStateInformation (chunk);

    // A stream may take fewer bytes than offered: write until all are taken.
    const auto* bytes = static_cast<const char*> (chunk.getData());
    uint64_t written = 0;

    while (written < chunk.getSize())
    {
        const auto n = stream->write (stream, bytes + written, chunk.getSize() - written);

        if (n <= 0 || (uint64_t) n > chunk.getSize() - written)
            return false;

        written += (uint64_t) n;
    }

    return true;
}

bool ClapPlugin::loadState (const clap_istream_t* stream)
{
    CORVANE_CLAP_EXPECT_THREAD (isMainThread());

    if (stream == nullptr || stream->read == nullptr)
        return false;

    // Read to the end, which may come in pieces of any size.
    juce::MemoryBlock chunk;
    char buffer[4096];

    for (;;)
    {
        const auto n = stream->read (stream, buffer, sizeof (buffer));

        if (n == 0)
            break;

        if (n < 0 || n > (juce::int64) sizeof (buffer) || (juce::int64) chunk.getSize() + n > largestChunk)
            return false;

        chunk.append (buffer, (size_t) n);
    }

    // A chunk that is damaged or cut short is refused before anything of it
    // is applied, so the plug-in keeps its settings; the processor checks it
    // the same way again when it loads it.
    if (ostrel::ExoAudioProcessor::documentFromChunk (chunk.getData(), (int) chunk.getSize()) == nullptr)
        return false;

    // The host hands back what it saved (a project opening, an undo): the
    // values change, but the project is no more modified than it was, so
    // the host is not told to mark it so.
    processor->setStateInformation (chunk.getData(), (int) chunk.getSize());
    tellHostValuesChanged();
    return true;
}

bool ClapPlugin::presetLoadFailed (uint32_t locationKind, const char* location, const char* loadKey, const juce::String& message)
{
    if (hostPresetLoad != nullptr && hostPresetLoad->on_error != nullptr)
        hostPresetLoad->on_error (host, locationKind, location, loadKey, 0, message.toRawUTF8());

    return false;
}

bool ClapPlugin::loadPreset (uint32_t locationKind, const char* location, const char* loadKey)
{
    CORVANE_CLAP_EXPECT_THREAD (isMainThread());

    // The presets live inside the plug-in (the one location its discovery
    // provider declares); a location there, if a host sends one, names
    // nothing more and is not read.
    if (locationKind != CLAP_PRESET_DISCOVERY_LOCATION_PLUGIN)
        return presetLoadFailed (locationKind, location, loadKey,
                                 juce::String (JucePlugin_Name) + " has its presets inside the plug-in (location kind "
                                     + juce::String (CLAP_PRESET_DISCOVERY_LOCATION_PLUGIN) + "), not in location kind "
                                     + juce::String (locationKind));

    if (loadKey == nullptr || *loadKey == 0)
        return presetLoadFailed (locationKind, location, loadKey, "no load key: each factory preset is loaded by its key");

    const auto& presets = factoryPresets();
    const auto preset = std::find_if (presets.begin(), presets.end(), [loadKey] (const FactoryPreset& p) {
        return std::strcmp (p.symbol, loadKey) == 0;
    });

    if (preset == presets.end())
        return presetLoadFailed (locationKind, location, loadKey,
                                 "no factory preset of " + juce::String (JucePlugin_Name) + " has the load key '"
                                     + juce::String::fromUTF8 (loadKey) + "'");

    // Each parameter takes the preset's value in its own units, as the LV2
    // host applies the same preset from the bundle.
    const std::pair<const char*, double> values[] = {
        { REVERSE, preset->reverse ? 1.0 : 0.0 },
        { FADE, preset->fade },
        { MIX, preset->mix },
        { LOOP, preset->loop },
    };

    auto& exo = dynamic_cast<ostrel::ExoAudioProcessor&> (*processor);

    for (const auto& [id, value] : values)
        if (auto* p = exo.pluginState.getParameter (id))
            p->setValue (p->range.convertTo0to1 ((float) value));

    // A preset chosen is the user's change to the project.
    tellHostValuesChanged();
    markDirty();
    return true;
}
} // namespace corvaneclap
