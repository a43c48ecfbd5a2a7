/*
 * Loads the plug-in at the given path, opens it and prints each fact a host could read from it as
 * one key=value line on stdout, in a fixed order, reading AEffect fields directly and asking the
 * rest through the dispatcher. Four effSetSpeakerArrangement requests are sent along the way, and
 * the input and output counts are printed again after them so any change they cause shows up. Each
 * arrangement is built in a SpeakerArrangement, a heap buffer holding the header plus as many
 * speaker entries as asked for. The plug-in is switched off with effMainsChanged and closed before
 * the function returns.
 */
#include "Vst2Plugin.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace vst2host
{
namespace
{
// A speaker arrangement sized for exactly `numChannels` entries: fst declares
// the speaker list as a flexible array, so sizeof (VstSpeakerArrangement)
// covers only the header.
class SpeakerArrangement
{
public:
    // Sizes the buffer as the offset of the speaker list plus one VstSpeakerProperties per entry,
    // rounded up to whole max_align_t elements so the storage is aligned for any type; with a
    // 16-byte max_align_t, for instance, 33 bytes take 3 elements, 48 bytes.
    SpeakerArrangement (int type, const std::vector<int>& speakerTypes)
    {
        const auto bytes = offsetof (VstSpeakerArrangement, speakers)
            + speakerTypes.size() * sizeof (VstSpeakerProperties);
        storage.assign ((bytes + sizeof (std::max_align_t) - 1) / sizeof (std::max_align_t), std::max_align_t {});
        // Zeroes every byte, padding and unfilled speaker fields included, before only type,
        // numChannels and each speaker's type and name are set.
        std::memset (storage.data(), 0, storage.size() * sizeof (std::max_align_t));

        auto* arrangement = get();
        arrangement->type = type;
        arrangement->numChannels = static_cast<int> (speakerTypes.size());

        for (std::size_t i = 0; i < speakerTypes.size(); ++i)
        {
            arrangement->speakers[i].type = speakerTypes[i];
            // Names speakers by 1-based position, "1" to "6" for the 5.1 list; snprintf cuts a
            // name to fit the field and always terminates it.
            std::snprintf (arrangement->speakers[i].name, sizeof (arrangement->speakers[i].name), "%zu", i + 1);
        }
    }

    // Valid only while this object lives and its vector is not resized.
    VstSpeakerArrangement* get() { return reinterpret_cast<VstSpeakerArrangement*> (storage.data()); }

private:
    std::vector<std::max_align_t> storage;
};

SpeakerArrangement monoArrangement() { return { kSpeakerArrMono, { kSpeakerM } }; }
SpeakerArrangement stereoArrangement() { return { kSpeakerArrStereo, { kSpeakerL, kSpeakerR } }; }

SpeakerArrangement surroundArrangement()
{
    return { kSpeakerArr51, { kSpeakerL, kSpeakerR, kSpeakerC, kSpeakerLfe, kSpeakerLs, kSpeakerRs } };
}

// Both arrangements are taken by value, so their buffers live until the dispatcher returns; the
// input travels in the pointer-sized value argument, the output in the pointer argument, and the
// plug-in's return value is passed back unchanged.
VstIntPtr setSpeakers (LoadedPlugin& plugin, SpeakerArrangement in, SpeakerArrangement out)
{
    return plugin.dispatch (effSetSpeakerArrangement, 0, reinterpret_cast<VstIntPtr> (in.get()), out.get());
}
} // namespace

/** Prints what a host learns of the plug-in, as key=value lines: its names,
    numbers and flags, its answers to canDo questions and speaker
    arrangements, and each parameter. */
int describe (const char* path)
{
    LoadedPlugin plugin;

    if (auto error = loadPlugin (path, plugin); ! error.empty())
    {
        failure (error);
        return exitLoadFailure;
    }

    openAt (plugin, 44100.0, 512);

    AEffect* effect = plugin.effect;

    printInt ("export.main", plugin.exportsMain ? 1 : 0);
    printInt ("magic", effect->magic == kEffectMagic ? 1 : 0);
    printString ("name", queryString (plugin, effGetEffectName).text);
    printString ("vendor", queryString (plugin, effGetVendorString).text);
    printString ("product", queryString (plugin, effGetProductString).text);
    printInt ("vendorVersion", static_cast<long long> (plugin.dispatch (effGetVendorVersion)));
    printInt ("version", effect->version);
    printInt ("uniqueID", static_cast<std::int32_t> (effect->uniqueID));

    // Takes the four bytes most significant first, keeping printable ASCII and writing '?' for
    // anything else: 0x41420A43 gives "AB?C". The fifth byte of idText stays zero as the
    // terminator.
    const auto id = static_cast<std::uint32_t> (effect->uniqueID);
    char idText[5] = {};

    for (int i = 0; i < 4; ++i)
    {
        const auto c = static_cast<unsigned char> ((id >> (24 - 8 * i)) & 0xffu);
        idText[i] = (c >= 0x20 && c < 0x7f) ? static_cast<char> (c) : '?';
    }

    printString ("uniqueIDText", idText);
    printInt ("category", static_cast<long long> (plugin.dispatch (effGetPlugCategory)));
    printInt ("vstVersion", static_cast<long long> (plugin.dispatch (effGetVstVersion)));
    printInt ("numInputs", effect->numInputs);
    printInt ("numOutputs", effect->numOutputs);
    printInt ("numPrograms", effect->numPrograms);
    printInt ("numParams", effect->numParams);
    printInt ("initialDelay", effect->initialDelay);

    // Printed whole, then one 0 or 1 per known flag bit.
    const auto flags = static_cast<long long> (effect->flags);
    printInt ("flags", flags);
    printInt ("flag.hasEditor", (flags & effFlagsHasEditor) != 0);
    printInt ("flag.canReplacing", (flags & effFlagsCanReplacing) != 0);
    printInt ("flag.programChunks", (flags & effFlagsProgramChunks) != 0);
    printInt ("flag.noSoundInStop", (flags & effFlagsNoSoundInStop) != 0);
    printInt ("flag.canDoubleReplacing", (flags & effFlagsCanDoubleReplacing) != 0);
    printInt ("flag.isSynth", (flags & effFlagsIsSynth) != 0);

    printString ("programName", queryString (plugin, effGetProgramName).text);

    // The indexed query also reports the dispatcher's return value, which the plain program name
    // query does not.
    const auto indexed = queryString (plugin, effGetProgramNameIndexed, 0);
    printString ("programNameIndexed0", indexed.text);
    printInt ("programNameIndexed0.result", static_cast<long long> (indexed.result));

    printInt ("tailSize", static_cast<long long> (plugin.dispatch (effGetTailSize)));

    const char* const canDos[] = { "receiveVstEvents", "receiveVstMidiEvent", "receiveVstMidiEvents",
                                   "sendVstEvents", "sendVstMidiEvent", "sendVstMidiEvents",
                                   "receiveVstTimeInfo", "bypass", "conformsToWindowRules",
                                   "supportsViewDpiScaling" };

    for (const char* canDo : canDos)
    {
        // The plug-in gets its own writable copy of the question.
        char question[64] = {};
        std::snprintf (question, sizeof (question), "%s", canDo);
        const auto key = std::string ("canDo.") + canDo;
        printInt (key.c_str(), static_cast<long long> (plugin.dispatch (effCanDo, 0, 0, question)));
    }

    // Each request's return value is printed; stereo in and out is sent last.
    printInt ("speaker.monoMono", static_cast<long long> (setSpeakers (plugin, monoArrangement(), monoArrangement())));
    printInt ("speaker.monoStereo", static_cast<long long> (setSpeakers (plugin, monoArrangement(), stereoArrangement())));
    printInt ("speaker.surround", static_cast<long long> (setSpeakers (plugin, surroundArrangement(), surroundArrangement())));
    printInt ("speaker.stereoStereo", static_cast<long long> (setSpeakers (plugin, stereoArrangement(), stereoArrangement())));

    // Read again after the requests, so a change the plug-in made to its channel counts shows
    // against numInputs and numOutputs.
    printInt ("numInputsAfter", effect->numInputs);
    printInt ("numOutputsAfter", effect->numOutputs);

    for (int i = 0; i < effect->numParams; ++i)
    {
        const auto prefix = "param." + std::to_string (i) + ".";
        printString ((prefix + "name").c_str(), queryString (plugin, effGetParamName, i).text);
        printString ((prefix + "display").c_str(), queryString (plugin, effGetParamDisplay, i).text);
        printString ((prefix + "label").c_str(), queryString (plugin, effGetParamLabel, i).text);

        // Without a getParameter function the value prints as 0; %.9g keeps enough digits to tell
        // any two floats apart.
        const double value = effect->getParameter != nullptr ? static_cast<double> (effect->getParameter (effect, i)) : 0.0;
        std::printf ("%svalue=%.9g\n", prefix.c_str(), value);
    }

    std::fflush (stdout);

    // Processing is switched off before closing; once loading succeeded, exitOk is returned
    // whatever the queries answered.
    plugin.dispatch (effMainsChanged, 0, 0);
    plugin.close();
    return exitOk;
}
} // namespace vst2host
