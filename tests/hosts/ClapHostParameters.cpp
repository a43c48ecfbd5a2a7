// The param, presets and state commands: a plug-in's parameters set and read
// back through the params extension, its presets listed and loaded, and its
// state saved and loaded through streams.

#include "ClapHostPlugin.h"
#include "ClapHostStreams.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace claphost
{
namespace
{
// Shows the current value in the plug-in's own words; "(none)" when either the value or its text
// cannot be read.
std::string display (const LoadedClap& clap, clap_id id)
{
    double value = 0.0;
    char text[256] = {};

    if (! clap.params->get_value (clap.plugin, id, &value) || ! clap.params->value_to_text (clap.plugin, id, value, text, sizeof (text)))
        return "(none)";

    return text;
}

// For each parameter this prints prefix + name followed by the plain value and then its display
// text. A parameter whose info or value cannot be read is skipped silently.
void printParameters (const LoadedClap& clap, const std::string& prefix)
{
    for (uint32_t i = 0; i < clap.params->count (clap.plugin); ++i)
    {
        clap_param_info_t info {};
        double value = 0.0;

        if (clap.params->get_info (clap.plugin, i, &info) && clap.params->get_value (clap.plugin, info.id, &value))
            printString (prefix + info.name, [&] {
                char number[64];
                // %.9g prints the number compactly, and the trailing space separates it from the
                // display text that is appended next.
                std::snprintf (number, sizeof (number), "%.9g ", value);
                return number + display (clap, info.id);
            }());
    }
}

// INDEX:VALUE with a parameter index; false for anything else.
bool readSetting (const LoadedClap& clap, const std::string& arg, clap_id& id, double& normalised)
{
    // The digits must run right up to the first colon, and the index must be below count. For
    // "2:0.75", index is 2 and normalised is 0.75; "2:0.75x" fails because end stops at the x.
    const auto colon = arg.find (':');
    char* end = nullptr;
    const long index = std::strtol (arg.c_str(), &end, 10);

    if (colon == std::string::npos || end != arg.c_str() + colon || index < 0 || (uint32_t) index >= clap.params->count (clap.plugin))
        return false;

    // The index itself is used as the clap_id.
    id = (clap_id) index;
    normalised = std::strtod (arg.c_str() + colon + 1, &end);
    return *end == 0;
}
} // namespace

// Arguments are applied one at a time in order, so the values read back for a later argument
// already include every earlier change.
int parameters (int argc, char** argv)
{
    LoadedClap clap;

    if (auto error = clap.open (argv[2]); ! error.empty())
    {
        failure (error);
        return exitLoadFailure;
    }

    for (int a = 3; a < argc; ++a)
    {
        const std::string arg (argv[a]);
        // The first '=' or ':' chooses the form. "3=0.5" gives a normalised value, while "3:-6 dB"
        // passes the text after the colon to the plug-in.
        const auto split = arg.find_first_of ("=:");
        char* end = nullptr;
        const long index = std::strtol (arg.c_str(), &end, 10);

        // strtol has to stop exactly at the separator, which rejects an empty index, signs
        // followed by nothing and trailing junk before it.
        if (split == std::string::npos || end != arg.c_str() + split || index < 0 || (uint32_t) index >= clap.params->count (clap.plugin))
        {
            failure ("expected INDEX=VALUE or INDEX:TEXT with a parameter index, got '" + arg + "'");
            return exitBadArguments;
        }

        const auto id = (clap_id) index;
        double plain = 0.0;

        if (arg[split] == '=')
        {
            // The value after '=' is normalised and mapped onto the parameter's range, for example
            // 0.5 on 20..20000 gives 10010.
            plain = clap.plainFromNormalised (id, std::strtod (arg.c_str() + split + 1, nullptr));
        }
        else
        {
            // A text refused sets nothing: the value and its display below
            // are then the ones from before.
            plain = std::nan ("");
            // Because plain starts as NaN, the printed parsed value shows nan when the plug-in
            // writes nothing.
            const bool read = clap.params->text_to_value (clap.plugin, id, arg.c_str() + split + 1, &plain);
            printInt (arg + ".result", read);
            printReal (arg + ".parsed", plain);

            if (! read)
                plain = std::nan ("");
        }

        // A NaN, whether refused or reported as read without a value written, sets nothing.
        if (! std::isnan (plain))
            clap.setValues ({ { id, plain } });

        double value = 0.0;
        // The return of get_value is ignored, so a failed read prints 0.
        clap.params->get_value (clap.plugin, id, &value);
        printReal (arg + ".value", value);
        printString (arg + ".display", display (clap, id));
    }

    // Flushed so that every line is out before the process returns.
    std::fflush (stdout);
    return exitOk;
}

int presets (int argc, char** argv)
{
    LoadedClap clap;

    if (argc != 3)
    {
        failure ("presets takes exactly one plug-in path");
        return exitBadArguments;
    }

    if (auto error = clap.open (argv[2]); ! error.empty())
    {
        failure (error);
        return exitLoadFailure;
    }

    // Shared through indexer_data and receiver_data, so the capture-free callbacks below can fill
    // it.
    struct Found
    {
        std::vector<std::pair<std::string, std::string>> presets; // name, load key
        std::vector<uint32_t> kinds;
        std::string pluginIds;
    } found;

    // Without a preset-discovery factory this prints 0 providers and the loop below does nothing.
    const auto* factory = static_cast<const clap_preset_discovery_factory_t*> (clap.factory (CLAP_PRESET_DISCOVERY_FACTORY_ID));
    printInt ("providers", factory != nullptr ? factory->count (factory) : 0);

    clap_preset_discovery_indexer_t indexer {};
    indexer.clap_version = corvaneClapVersion;
    indexer.name = "Corvane CLAP Test Host";
    indexer.indexer_data = &found;
    indexer.declare_filetype = [] (const clap_preset_discovery_indexer_t*, const clap_preset_discovery_filetype_t*) { return true; };
    // Each declared location's kind is recorded, and providers are later asked for metadata once
    // per recorded kind, with a null location.
    indexer.declare_location = [] (const clap_preset_discovery_indexer_t* i, const clap_preset_discovery_location_t* l) {
        static_cast<Found*> (i->indexer_data)->kinds.push_back (l->kind);
        return true;
    };
    indexer.declare_soundpack = [] (const clap_preset_discovery_indexer_t*, const clap_preset_discovery_soundpack*) { return true; };
    indexer.get_extension = [] (const clap_preset_discovery_indexer_t*, const char*) -> const void* { return nullptr; };

    clap_preset_discovery_metadata_receiver_t receiver {};
    receiver.receiver_data = &found;
    receiver.on_error = [] (const clap_preset_discovery_metadata_receiver_t*, int32_t, const char*) {};
    // Null names or keys are kept as empty strings, so every preset found gets an entry.
    receiver.begin_preset = [] (const clap_preset_discovery_metadata_receiver_t* r, const char* name, const char* key) {
        static_cast<Found*> (r->receiver_data)->presets.emplace_back (name != nullptr ? name : "", key != nullptr ? key : "");
        return true;
    };
    receiver.add_plugin_id = [] (const clap_preset_discovery_metadata_receiver_t* r, const clap_universal_plugin_id_t* id) {
        // Each plug-in id is added as abi:id followed by a space.
        static_cast<Found*> (r->receiver_data)->pluginIds += std::string (id->abi) + ":" + id->id + " ";
    };
    receiver.set_soundpack_id = [] (const clap_preset_discovery_metadata_receiver_t*, const char*) {};
    receiver.set_flags = [] (const clap_preset_discovery_metadata_receiver_t*, uint32_t) {};
    receiver.add_creator = [] (const clap_preset_discovery_metadata_receiver_t*, const char*) {};
    receiver.set_description = [] (const clap_preset_discovery_metadata_receiver_t*, const char*) {};
    receiver.set_timestamps = [] (const clap_preset_discovery_metadata_receiver_t*, clap_timestamp, clap_timestamp) {};
    receiver.add_feature = [] (const clap_preset_discovery_metadata_receiver_t*, const char*) {};
    receiver.add_extra_info = [] (const clap_preset_discovery_metadata_receiver_t*, const char*, const char*) {};

    for (uint32_t p = 0; factory != nullptr && p < factory->count (factory); ++p)
    {
        const auto* descriptor = factory->get_descriptor (factory, p);
        const auto* provider = descriptor != nullptr ? factory->create (factory, &indexer, descriptor->id) : nullptr;

        if (provider == nullptr)
            continue;

        // Metadata is requested only after init succeeds, while destroy runs for every provider
        // that was created. kinds is never cleared, so a later provider is also asked about kinds
        // declared by earlier ones.
        if (provider->init (provider))
            for (const auto kind : found.kinds)
                provider->get_metadata (provider, kind, nullptr, &receiver);

        provider->destroy (provider);
    }

    printString ("pluginIds", found.pluginIds);
    printInt ("numPresets", (long long) found.presets.size());
    const auto* loader = clap.extension<clap_plugin_preset_load_t> (CLAP_EXT_PRESET_LOAD);

    for (std::size_t i = 0; i < found.presets.size(); ++i)
    {
        const auto prefix = "preset." + std::to_string (i) + ".";
        printString (prefix + "name", found.presets[i].first);
        printString (prefix + "key", found.presets[i].second);
        // Each discovered key is loaded as a plug-in location with no path, and the parameters
        // printed next show what the load changed.
        printInt (prefix + "loaded", loader != nullptr && loader->from_location (clap.plugin, CLAP_PRESET_DISCOVERY_LOCATION_PLUGIN, nullptr, found.presets[i].second.c_str()));
        printParameters (clap, prefix);
    }

    printInt ("rescans", clap.host.rescans.load());
    printInt ("dirtyMarks", clap.host.dirtyMarks.load());

    // Loads that cannot succeed: each answers false and tells the host why.
    struct Failing
    {
        const char* name;
        uint32_t kind;
        const char* location;
        const char* key;
    };
    const Failing failing[] = {
        { "unknownKey", CLAP_PRESET_DISCOVERY_LOCATION_PLUGIN, nullptr, "no-such-preset" },
        { "emptyKey", CLAP_PRESET_DISCOVERY_LOCATION_PLUGIN, nullptr, "" },
        { "noKey", CLAP_PRESET_DISCOVERY_LOCATION_PLUGIN, nullptr, nullptr },
        { "fileKind", CLAP_PRESET_DISCOVERY_LOCATION_FILE, "/tmp/quarter-flip.preset", "quarter-flip" },
        { "unknownKind", 7, nullptr, "quarter-flip" },
    };

    for (const auto& f : failing)
    {
        const auto prefix = std::string ("failing.") + f.name + ".";
        // Counters are read before each load so that the printed numbers belong to that load
        // alone, and the message is cleared so that it stays empty when no error is reported.
        const int errorsBefore = clap.host.presetErrors.load(), dirtyBefore = clap.host.dirtyMarks.load();
        clap.host.lastPresetError.clear();
        printInt (prefix + "loaded", loader != nullptr && loader->from_location (clap.plugin, f.kind, f.location, f.key));
        printInt (prefix + "errors", clap.host.presetErrors.load() - errorsBefore);
        printString (prefix + "message", clap.host.lastPresetError);
        printInt (prefix + "dirtyMarks", clap.host.dirtyMarks.load() - dirtyBefore);
    }

    printInt ("wrongThreadCalls", clap.host.wrongThreadCalls.load());
    std::fflush (stdout);
    return exitOk;
}

// Options run left to right, so --set-param, --load-state and --save-state steps happen in the
// order given. --stream-bytes applies only to streams made after it; until then streamBytes is
// UINT64_MAX.
int state (int argc, char** argv)
{
    LoadedClap clap;

    if (auto error = clap.open (argv[2]); ! error.empty())
    {
        failure (error);
        return exitLoadFailure;
    }

    const auto* stateExtension = clap.extension<clap_plugin_state_t> (CLAP_EXT_STATE);

    if (stateExtension == nullptr)
    {
        failure ("the plug-in offers no state extension");
        return exitLoadFailure;
    }

    uint64_t streamBytes = UINT64_MAX;
    int loads = 0;

    // This is a < argc; a last option without a value gets an empty value, which each branch
    // rejects as a bad argument.
    for (int a = 3; a + 1 < argc + 1; a += 2)
    {
        const std::string option = argv[a];
        const std::string value = a + 1 < argc ? argv[a + 1] : "";
        clap_id id = 0;
        double normalised = 0.0;

        if (option == "--set-param" && readSetting (clap, value, id, normalised))
        {
            clap.setValues ({ { id, clap.plainFromNormalised (id, normalised) } });
        }
        else if (option == "--stream-bytes" && ! value.empty())
        {
            streamBytes = std::strtoull (value.c_str(), nullptr, 10);
        }
        else if (option == "--load-state" && ! value.empty())
        {
            std::vector<char> bytes;

            if (! readFile (value, bytes))
            {
                failure ("cannot read " + value);
                return exitBadArguments;
            }

            ReadStream stream (std::move (bytes), streamBytes);
            // Load results are numbered in the order they happen: load.0, load.1 and so on.
            printInt ("load." + std::to_string (loads++), stateExtension->load (clap.plugin, &stream.record));
        }
        else if (option == "--save-state" && ! value.empty())
        {
            WriteStream stream (streamBytes);

            // A refused save and a file that cannot be written both end the command.
            if (! stateExtension->save (clap.plugin, &stream.record) || ! writeFile (value, stream.data))
            {
                failure ("cannot save the plug-in's state to " + value);
                return exitLoadFailure;
            }
        }
        else
        {
            failure ("state takes --set-param INDEX:VALUE, --load-state FILE, --save-state FILE and --stream-bytes N, got '" + option + "'");
            return exitBadArguments;
        }
    }

    printParameters (clap, "param.");
    // Runs any main-thread callback the plug-in requested during the loads, so the counters
    // printed after it include that work.
    clap.runRequestedCallback();
    printInt ("rescans", clap.host.rescans.load());
    printInt ("dirtyMarks", clap.host.dirtyMarks.load());
    printInt ("wrongThreadCalls", clap.host.wrongThreadCalls.load());
    std::fflush (stdout);
    return exitOk;
}
} // namespace claphost
