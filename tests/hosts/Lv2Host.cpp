// corvane-lv2-host: instantiates an LV2 plug-in through lilv with the
// instantiation options a host chooses, the way lenient hosts pass them
// (Audacity's block lengths are atom:Int of 8 bytes), then runs it.
//
//   corvane-lv2-host PLUGIN-URI [--option KEY:TYPE:SIZE:VALUE]... [--no-options]
//       [--no-bounded] [--sample-rate R] [--block N] [--seconds S]
//       [--position none|speed-frame|tempo] [--bpm X] [--out OUT.f32]
//
// KEY is min, max, nominal or sequence (bufsz:minBlockLength,
// maxBlockLength, nominalBlockLength, sequenceSize) or sampleRate
// (param:sampleRate); TYPE is int, long, float, double or string (atom:Int,
// ...); SIZE is the size in bytes the host claims (0 to 8), the value being
// written in the type's own width and read from there. The options go in the
// order given; --no-options leaves out the options feature, --no-bounded the
// bounded-block-length feature.
//
// The plug-in gets the urid:map feature always. It runs S seconds (default 2)
// of a stereo test signal in blocks of N frames (default 512) at rate R
// (default 48000). --position says what each block's control input carries:
// nothing, a time:Position with a speed of 1 and the frame (as Audacity
// gives it), or with the tempo (--bpm, default 120) and 4/4 as well.
//
// Prints instantiated=1|0 and, when it instantiated, outputFinite=1|0,
// changedSamples=N (output samples that differ from the input sample) and
// outputEqualsInput=1|0; --out writes the output as raw float32, the
// channels interleaved.
//
// Exit codes: 0 success (also when the plug-in refused to instantiate),
// 1 the plug-in is not found, 2 bad arguments.

#include <lilv/lilv.h>
#include <lv2/atom/forge.h>
#include <lv2/buf-size/buf-size.h>
#include <lv2/options/options.h>
#include <lv2/parameters/parameters.h>
#include <lv2/time/time.h>
#include <lv2/urid/urid.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "support/Lv2UridMap.h"

namespace
{
/** One option as given on the command line, its value kept in 8 bytes. */
struct Option
{
    LV2_URID key = 0, type = 0;
    uint32_t size = 0;
    alignas (8) unsigned char value[8] {};
};

bool parseOption (const std::string& text, Lv2UridMap& urids, Option& option)
{
    const auto a = text.find (':'), b = text.find (':', a + 1), c = text.find (':', b + 1);

    if (a == std::string::npos || b == std::string::npos || c == std::string::npos)
        return false;

    const auto key = text.substr (0, a), type = text.substr (a + 1, b - a - 1);
    const std::pair<const char*, const char*> keys[] = {
        { "min", LV2_BUF_SIZE__minBlockLength },
        { "max", LV2_BUF_SIZE__maxBlockLength },
        { "nominal", LV2_BUF_SIZE__nominalBlockLength },
        { "sequence", LV2_BUF_SIZE__sequenceSize },
        { "sampleRate", LV2_PARAMETERS__sampleRate },
    };
    const std::pair<const char*, const char*> types[] = {
        { "int", LV2_ATOM__Int },
        { "long", LV2_ATOM__Long },
        { "float", LV2_ATOM__Float },
        { "double", LV2_ATOM__Double },
        { "string", LV2_ATOM__String },
    };

    for (const auto& [name, uri] : keys)
        if (key == name)
            option.key = urids (uri);

    for (const auto& [name, uri] : types)
        if (type == name)
            option.type = urids (uri);

    char* end = nullptr;
    const auto size = std::strtoul (text.c_str() + b + 1, &end, 10);
    const double number = std::strtod (text.c_str() + c + 1, nullptr);

    if (option.key == 0 || option.type == 0 || end != text.c_str() + c || size > 8)
        return false;

    option.size = (uint32_t) size;

    // Integers are written as 8 bytes (a size_t, as Audacity's), of which a
    // claimed size of 4 reads the low half on the little-endian machines this
    // runs on; floating-point numbers in the width the size claims.
    const auto write = [&option] (auto v) { std::memcpy (option.value, &v, sizeof (v)); };

    if (type == "float" || type == "double")
        size == 4 ? write ((float) number) : write (number);
    else
        write ((int64_t) number);

    return true;
}
} // namespace

int main (int argc, char** argv)
{
    if (argc < 2)
    {
        std::fprintf (stderr, "usage: corvane-lv2-host PLUGIN-URI [--option KEY:TYPE:SIZE:VALUE]... [--no-options] [--no-bounded]\n"
                              "       [--sample-rate R] [--block N] [--seconds S] [--position none|speed-frame|tempo] [--bpm X]\n"
                              "       [--out OUT.f32]\n");
        return 2;
    }

    Lv2UridMap urids;
    std::vector<Option> options;
    bool withOptions = true, withBounded = true;
    double sampleRate = 48000.0, seconds = 2.0, bpm = 120.0;
    int block = 512;
    std::string position = "speed-frame";
    std::string outPath;

    for (int a = 2; a < argc; ++a)
    {
        const std::string arg = argv[a];
        const bool hasValue = a + 1 < argc;

        if (arg == "--no-options")
            withOptions = false;
        else if (arg == "--no-bounded")
            withBounded = false;
        else if (arg == "--option" && hasValue && parseOption (argv[a + 1], urids, options.emplace_back()))
            ++a;
        else if (arg == "--sample-rate" && hasValue)
            sampleRate = std::strtod (argv[++a], nullptr);
        else if (arg == "--block" && hasValue)
            block = std::atoi (argv[++a]);
        else if (arg == "--seconds" && hasValue)
            seconds = std::strtod (argv[++a], nullptr);
        else if (arg == "--bpm" && hasValue)
            bpm = std::strtod (argv[++a], nullptr);
        else if (arg == "--position" && hasValue)
            position = argv[++a];
        else if (arg == "--out" && hasValue)
            outPath = argv[++a];
        else
        {
            std::fprintf (stderr, "corvane-lv2-host: cannot use '%s'\n", arg.c_str());
            return 2;
        }
    }

    if (block < 1 || block > 65536 || ! (seconds > 0.0 && seconds <= 60.0) || (position != "none" && position != "speed-frame" && position != "tempo"))
    {
        std::fprintf (stderr, "corvane-lv2-host: bad block, length or position\n");
        return 2;
    }

    LilvWorld* world = lilv_world_new();
    lilv_world_load_all (world);
    LilvNode* uri = lilv_new_uri (world, argv[1]);
    const LilvPlugin* plugin = lilv_plugins_get_by_uri (lilv_world_get_all_plugins (world), uri);

    if (plugin == nullptr)
    {
        std::fprintf (stderr, "corvane-lv2-host: no plug-in %s\n", argv[1]);
        lilv_node_free (uri);
        lilv_world_free (world);
        return 1;
    }

    // The features, as a host lists them: the options, then the rest.
    LV2_URID_Map map { &urids, Lv2UridMap::map };
    std::vector<LV2_Options_Option> optionList;

    for (const auto& o : options)
        optionList.push_back ({ LV2_OPTIONS_INSTANCE, 0, o.key, o.size, o.type, o.value });

    optionList.push_back ({ LV2_OPTIONS_INSTANCE, 0, 0, 0, 0, nullptr });
    const LV2_Feature mapFeature { LV2_URID__map, &map };
    const LV2_Feature optionsFeature { LV2_OPTIONS__options, optionList.data() };
    const LV2_Feature boundedFeature { LV2_BUF_SIZE__boundedBlockLength, nullptr };
    std::vector<const LV2_Feature*> features { &mapFeature };

    if (withOptions)
        features.push_back (&optionsFeature);

    if (withBounded)
        features.push_back (&boundedFeature);

    features.push_back (nullptr);

    LilvInstance* instance = lilv_plugin_instantiate (plugin, sampleRate, features.data());
    std::printf ("instantiated=%d\n", instance != nullptr);

    if (instance == nullptr)
    {
        lilv_node_free (uri);
        lilv_world_free (world);
        std::fflush (stdout);
        return 0;
    }

    // Every port connected: audio in and out, the atom ports with room for
    // a block's events, the control ports to values of their own.
    LilvNode* audioPort = lilv_new_uri (world, LV2_CORE__AudioPort);
    LilvNode* atomPort = lilv_new_uri (world, LV2_ATOM__AtomPort);
    LilvNode* inputPort = lilv_new_uri (world, LV2_CORE__InputPort);
    const auto ports = lilv_plugin_get_num_ports (plugin);
    std::vector<std::vector<float>> audio (ports, std::vector<float> ((std::size_t) block));
    std::vector<std::vector<uint64_t>> atoms (ports, std::vector<uint64_t> (8192)); // 64 KiB each, 8-byte aligned
    std::vector<float> controls (ports);
    std::vector<uint32_t> audioIns, audioOuts, atomIns, atomOuts;

    for (uint32_t p = 0; p < ports; ++p)
    {
        const LilvPort* port = lilv_plugin_get_port_by_index (plugin, p);
        const bool isInput = lilv_port_is_a (plugin, port, inputPort);

        if (lilv_port_is_a (plugin, port, audioPort))
        {
            (isInput ? audioIns : audioOuts).push_back (p);
            lilv_instance_connect_port (instance, p, audio[p].data());
        }
        else if (lilv_port_is_a (plugin, port, atomPort))
        {
            (isInput ? atomIns : atomOuts).push_back (p);
            lilv_instance_connect_port (instance, p, atoms[p].data());
        }
        else
        {
            LilvNode* defaultValue = nullptr;
            lilv_port_get_range (plugin, port, &defaultValue, nullptr, nullptr);
            controls[p] = defaultValue != nullptr ? lilv_node_as_float (defaultValue) : 0.0f;
            lilv_node_free (defaultValue);
            lilv_instance_connect_port (instance, p, &controls[p]);
        }
    }

    LV2_Atom_Forge forge;
    lv2_atom_forge_init (&forge, &map);
    const auto timePosition = urids (LV2_TIME__Position), timeFrame = urids (LV2_TIME__frame), timeSpeed = urids (LV2_TIME__speed);
    const auto timeBpm = urids (LV2_TIME__beatsPerMinute), timeBeatsPerBar = urids (LV2_TIME__beatsPerBar);
    const auto timeBeatUnit = urids (LV2_TIME__beatUnit), timeBarBeat = urids (LV2_TIME__barBeat), timeBar = urids (LV2_TIME__bar);
    const auto timeBeat = urids (LV2_TIME__beat);

    lilv_instance_activate (instance);
    const double rate = sampleRate >= 8000.0 && sampleRate <= 384000.0 ? sampleRate : 48000.0; // the signal's, whatever the plug-in was told
    const auto total = (int64_t) (seconds * rate);
    bool finite = true;
    long long changed = 0;
    std::vector<float> written;

    for (int64_t frame = 0; frame < total; frame += block)
    {
        const auto frames = (uint32_t) std::min<int64_t> (block, total - frame);

        for (std::size_t c = 0; c < audioIns.size(); ++c)
            for (uint32_t i = 0; i < frames; ++i)
            {
                // A rising tone per channel: any reordering shows.
                const double t = (double) (frame + i) / rate;
                audio[audioIns[c]][i] = (float) (0.5 * std::sin (2.0 * 3.141592653589793 * (220.0 + 110.0 * (double) c) * t * (1.0 + t)));
            }

        for (const auto p : atomIns)
        {
            lv2_atom_forge_set_buffer (&forge, reinterpret_cast<uint8_t*> (atoms[p].data()), atoms[p].size() * sizeof (uint64_t));
            LV2_Atom_Forge_Frame sequence;
            lv2_atom_forge_sequence_head (&forge, &sequence, 0);

            if (position != "none")
            {
                LV2_Atom_Forge_Frame object;
                lv2_atom_forge_frame_time (&forge, 0);
                lv2_atom_forge_object (&forge, &object, 0, timePosition);
                lv2_atom_forge_key (&forge, timeSpeed);
                lv2_atom_forge_float (&forge, 1.0f);
                lv2_atom_forge_key (&forge, timeFrame);
                lv2_atom_forge_long (&forge, frame);

                if (position == "tempo")
                {
                    const double beats = (double) frame / rate * bpm / 60.0;
                    lv2_atom_forge_key (&forge, timeBpm);
                    lv2_atom_forge_float (&forge, (float) bpm);
                    lv2_atom_forge_key (&forge, timeBeatsPerBar);
                    lv2_atom_forge_float (&forge, 4.0f);
                    lv2_atom_forge_key (&forge, timeBeatUnit);
                    lv2_atom_forge_int (&forge, 4);
                    lv2_atom_forge_key (&forge, timeBar);
                    lv2_atom_forge_long (&forge, (int64_t) (beats / 4.0));
                    lv2_atom_forge_key (&forge, timeBarBeat);
                    lv2_atom_forge_float (&forge, (float) std::fmod (beats, 4.0));
                    lv2_atom_forge_key (&forge, timeBeat);
                    lv2_atom_forge_double (&forge, beats);
                }

                lv2_atom_forge_pop (&forge, &object);
            }

            lv2_atom_forge_pop (&forge, &sequence);
        }

        // An output sequence's size is its room, until the plug-in writes.
        for (const auto p : atomOuts)
        {
            auto* atom = reinterpret_cast<LV2_Atom*> (atoms[p].data());
            atom->size = (uint32_t) (atoms[p].size() * sizeof (uint64_t) - sizeof (LV2_Atom));
            atom->type = urids (LV2_ATOM__Chunk);
        }

        lilv_instance_run (instance, frames);

        for (std::size_t c = 0; c < audioOuts.size() && c < audioIns.size(); ++c)
            for (uint32_t i = 0; i < frames; ++i)
            {
                const float out = audio[audioOuts[c]][i];
                finite = finite && std::isfinite (out);
                changed += out != audio[audioIns[c]][i];
            }

        for (uint32_t i = 0; i < frames && ! outPath.empty(); ++i)
            for (const auto p : audioOuts)
                written.push_back (audio[p][i]);
    }

    lilv_instance_deactivate (instance);
    lilv_instance_free (instance);

    if (! outPath.empty())
    {
        std::FILE* out = std::fopen (outPath.c_str(), "wb");

        if (out == nullptr || std::fwrite (written.data(), sizeof (float), written.size(), out) != written.size() || std::fclose (out) != 0)
        {
            std::fprintf (stderr, "corvane-lv2-host: cannot write %s\n", outPath.c_str());
            return 2;
        }
    }

    std::printf ("outputFinite=%d\nchangedSamples=%lld\noutputEqualsInput=%d\n", finite, changed, finite && changed == 0);

    for (LilvNode* node : { audioPort, atomPort, inputPort, uri })
        lilv_node_free (node);

    lilv_world_free (world);
    std::fflush (stdout);
    return 0;
}
