/*
 * Prints as key=value lines what a host learns of a CLAP plug-in. That covers the entry's version,
 * the factory's first descriptor, which extensions and the preset-discovery factory exist, and
 * latency and tail while activated at 48 kHz with 512-frame blocks. Then come the render modes,
 * every audio port and every parameter. describe loads the library to read the entry and
 * descriptor before creating the instance. Extensions are asked for only after that instance
 * exists. A port or parameter whose get fails prints its prefix with ok=0, and the listing goes
 * on.
 */
#include "ClapHostPlugin.h"

#include <cstdio>
#include <string>

namespace claphost
{
namespace
{
// A null C string prints as "(null)", so an absent descriptor field still yields a line.
std::string text (const char* s) { return s != nullptr ? s : "(null)"; }

void describePorts (const LoadedClap& clap)
{
    const auto* ports = clap.extension<clap_plugin_audio_ports_t> (CLAP_EXT_AUDIO_PORTS);
    printInt ("ext.audioPorts", ports != nullptr);

    if (ports == nullptr)
        return;

    // Inputs first, then outputs, giving keys such as inputs, input.0.id, outputs and
    // output.1.name.
    for (const bool input : { true, false })
    {
        const std::string side = input ? "input" : "output";
        const auto count = ports->count (clap.plugin, input);
        printInt (side + "s", count);

        for (uint32_t i = 0; i < count; ++i)
        {
            clap_audio_port_info_t info {};
            const auto prefix = side + "." + std::to_string (i) + ".";

            if (! ports->get (clap.plugin, i, input, &info))
            {
                printInt (prefix + "ok", 0);
                continue;
            }

            printInt (prefix + "id", info.id);
            printString (prefix + "name", info.name);
            printInt (prefix + "channels", info.channel_count);
            printString (prefix + "type", text (info.port_type));
            printInt (prefix + "main", (info.flags & CLAP_AUDIO_PORT_IS_MAIN) != 0);
            // 1 when the port either supports or prefers 64-bit samples.
            printInt (prefix + "64bit", (info.flags & (CLAP_AUDIO_PORT_SUPPORTS_64BITS | CLAP_AUDIO_PORT_PREFERS_64BITS)) != 0);
            // CLAP_INVALID_ID prints as -1 rather than its unsigned value.
            printInt (prefix + "inPlacePair", info.in_place_pair == CLAP_INVALID_ID ? -1 : (long long) info.in_place_pair);
        }
    }
}

void describeParameters (const LoadedClap& clap)
{
    printInt ("ext.params", clap.params != nullptr);

    if (clap.params == nullptr)
        return;

    const auto count = clap.params->count (clap.plugin);
    printInt ("numParams", count);

    for (uint32_t i = 0; i < count; ++i)
    {
        clap_param_info_t info {};
        const auto prefix = "param." + std::to_string (i) + ".";

        if (! clap.params->get_info (clap.plugin, i, &info))
        {
            printInt (prefix + "ok", 0);
            continue;
        }

        double value = 0.0;
        char display[256] = {};
        // get_value is asked by id, not index. If it fails, value stays 0.0 and the display text
        // is still made from it.
        const bool hasValue = clap.params->get_value (clap.plugin, info.id, &value);
        // The result is ignored; display starts zeroed, so it prints empty unless the plug-in
        // wrote text.
        clap.params->value_to_text (clap.plugin, info.id, value, display, sizeof (display));

        printInt (prefix + "id", info.id);
        printString (prefix + "name", info.name);
        printString (prefix + "module", info.module);
        printReal (prefix + "min", info.min_value);
        printReal (prefix + "max", info.max_value);
        printReal (prefix + "default", info.default_value);
        printInt (prefix + "stepped", (info.flags & CLAP_PARAM_IS_STEPPED) != 0);
        printInt (prefix + "enum", (info.flags & CLAP_PARAM_IS_ENUM) != 0);
        printInt (prefix + "automatable", (info.flags & CLAP_PARAM_IS_AUTOMATABLE) != 0);
        printInt (prefix + "hasValue", hasValue);
        printReal (prefix + "value", value);
        printString (prefix + "display", display);
    }
}
} // namespace

/** Prints what a host learns of the plug-in: the entry's and the
    descriptor's fields, the extensions offered, the ports and parameters. */
int describe (int argc, char** argv)
{
    if (argc != 3)
    {
        failure ("describe takes exactly one plug-in path");
        return exitBadArguments;
    }

    LoadedClap clap;

    if (auto error = clap.load (argv[2]); ! error.empty())
    {
        failure (error);
        return exitLoadFailure;
    }

    // Joined as major.minor.revision, e.g. 1, 2, 0 prints "1.2.0".
    printString ("entry.version", std::to_string (clap.entry->clap_version.major) + "." + std::to_string (clap.entry->clap_version.minor) + "." + std::to_string (clap.entry->clap_version.revision));
    printInt ("numPlugins", clap.plugins->get_plugin_count (clap.plugins));

    // Only descriptor 0 is described, whatever numPlugins says.
    if (const auto* d = clap.plugins->get_plugin_descriptor (clap.plugins, 0))
    {
        printString ("id", text (d->id));
        printString ("name", text (d->name));
        printString ("vendor", text (d->vendor));
        printString ("url", text (d->url));
        printString ("version", text (d->version));
        printString ("description", text (d->description));
        std::string features;

        // features is a null-terminated array joined with commas, e.g. "audio-effect,stereo"; a
        // null array prints an empty value.
        for (auto* f = d->features; f != nullptr && *f != nullptr; ++f)
            features += (features.empty() ? "" : ",") + std::string (*f);

        printString ("features", features);
    }

    // The instance is created only after the descriptor lines, so those print even when creation
    // fails.
    if (auto error = clap.create(); ! error.empty())
    {
        failure (error);
        return exitLoadFailure;
    }

    // extension<void> is used only for presence, so each line is 1 or 0.
    for (const char* id : { CLAP_EXT_STATE, CLAP_EXT_LATENCY, CLAP_EXT_TAIL, CLAP_EXT_RENDER, CLAP_EXT_PRESET_LOAD, CLAP_EXT_GUI })
        printInt (std::string ("ext.") + id, clap.extension<void> (id) != nullptr);

    printInt ("factory.presetDiscovery", clap.factory (CLAP_PRESET_DISCOVERY_FACTORY_ID) != nullptr);

    // Latency and tail are asked only while activated; if activation is refused, neither line is
    // printed.
    if (clap.plugin->activate (clap.plugin, 48000.0, 1, 512))
    {
        if (const auto* latency = clap.extension<clap_plugin_latency_t> (CLAP_EXT_LATENCY))
            printInt ("latency", latency->get (clap.plugin));

        if (const auto* tail = clap.extension<clap_plugin_tail_t> (CLAP_EXT_TAIL))
            printInt ("tail", tail->get (clap.plugin));

        clap.plugin->deactivate (clap.plugin);
    }

    if (const auto* render = clap.extension<clap_plugin_render_t> (CLAP_EXT_RENDER))
    {
        printInt ("render.hardRealtime", render->has_hard_realtime_requirement (clap.plugin));
        // Each mode line prints whether set was accepted. Realtime is set last, so an accepting
        // plug-in ends up in realtime.
        printInt ("render.offline", render->set (clap.plugin, CLAP_RENDER_OFFLINE));
        printInt ("render.realtime", render->set (clap.plugin, CLAP_RENDER_REALTIME));
    }

    describePorts (clap);
    describeParameters (clap);
    // Host callbacks the plug-in made from the wrong thread during everything above.
    printInt ("wrongThreadCalls", clap.host.wrongThreadCalls.load());
    std::fflush (stdout);
    return exitOk;
}
} // namespace claphost
