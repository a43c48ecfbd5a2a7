// corvane-clap-host: a minimal command-line CLAP host used by the test suite.
//
// It loads a plug-in with dlopen and talks to it through clap_entry, the
// plug-in factory and the extensions only (no JUCE), the way an external
// host would. Its render command takes the same options as corvane-vst2-host's.
//
//   corvane-clap-host describe PLUGIN.clap
//   corvane-clap-host render PLUGIN.clap --in IN.f32 --out OUT.f32
//       --sample-rate R --block N --bpm X --numerator A --denominator B
//       --start S [--playing 1|0] [--tempo-valid 1|0] [--set-param INDEX:VALUE]...
//       [--automate FRAME:INDEX:VALUE]... [--load-state CHUNK] [--save-state CHUNK]
//       [--count-allocations 1|0]
//   corvane-clap-host param PLUGIN.clap (INDEX=VALUE | INDEX:TEXT)...
//   corvane-clap-host presets PLUGIN.clap
//   corvane-clap-host state PLUGIN.clap [--set-param INDEX:VALUE | --load-state CHUNK
//       | --save-state CHUNK | --stream-bytes N]...
//   corvane-clap-host abuse PLUGIN.clap
//   corvane-clap-host gui PLUGIN.clap [--scale S] [--host-loop 1|0] [--drag-corner 1|0]
//       [--try-scale S]...
//
// Parameter values on the command line are normalised (0..1), as for the
// other hosts; the host maps them into each parameter's own range. Unlike
// VST2 automation, which lands between blocks, --automate sends a CLAP event
// at exactly FRAME, inside its block. describe prints key=value lines on
// stdout; render reads and writes raw little-endian float32 interleaved
// stereo and with --count-allocations 1 processes on a thread of its own and
// prints audioThreadAllocations=N and audioThreadFrees=N for that thread from
// the second block on. param sets each parameter through the params flush
// (INDEX=VALUE) or first reads TEXT with text_to_value (INDEX:TEXT) and prints
// ARG.value= (in the parameter's units) and ARG.display=, and ARG.result= for
// a text (a text refused sets nothing). presets lists the presets the
// preset-discovery factory gives, loads each with preset-load and prints what
// the parameters became, then tries loads that must fail and prints what the
// host was told (preset_load.on_error). state runs its steps in order
// (--stream-bytes limits how many bytes each stream call moves from then on)
// and prints load.N=1|0 for each load, then the parameters and how often the
// plug-in asked the host to rescan them and to mark the project dirty. abuse makes the calls a careless host could make (null
// pointers, events out of range, broken streams, oversized blocks) and prints
// case.NAME=1 for each the plug-in survived sanely (ClapHostAbuse.cpp). gui
// embeds the plug-in's window in a window of its own on $DISPLAY and prints
// what the plug-in and the X server report of it (ClapHostGui.cpp); with
// --host-loop 1 the host offers timer-support and posix-fd-support and runs
// the plug-in's event loop on its own thread; with --drag-corner 1 it drags
// the window's resize corner with xdotool and prints what the plug-in asked;
// each --try-scale asks for that scale first and prints the answer and the
// size, before --scale is set. On Windows gui embeds it in a Win32 window
// titled "Corvane CLAP host", runs the message loop for --shown-ms
// (3000 by default) and prints what Windows reports of it
// (ClapHostGuiWindows.cpp).
//
// Exit codes: 0 success, 1 the plug-in could not be loaded or used,
// 2 bad arguments or unreadable/unwritable files.

#include "ClapHostPlugin.h"

#include <cstdio>
#include <cstring>

namespace
{
void printUsage()
{
    std::fprintf (stderr,
                  "usage: corvane-clap-host describe PLUGIN.clap\n"
                  "       corvane-clap-host render PLUGIN.clap --in IN.f32 --out OUT.f32 --sample-rate R --block N\n"
                  "                         --bpm X --numerator A --denominator B --start S\n"
                  "                         [--playing 1|0] [--tempo-valid 1|0] [--set-param INDEX:VALUE]... [--automate FRAME:INDEX:VALUE]...\n"
                  "                         [--load-state CHUNK] [--save-state CHUNK] [--count-allocations 1|0]\n"
                  "       corvane-clap-host param PLUGIN.clap (INDEX=VALUE | INDEX:TEXT)...\n"
                  "       corvane-clap-host presets PLUGIN.clap\n"
                  "       corvane-clap-host state PLUGIN.clap [--set-param INDEX:VALUE | --load-state CHUNK | --save-state CHUNK | --stream-bytes N]...\n"
                  "       corvane-clap-host abuse PLUGIN.clap\n"
#if defined(_WIN32)
                  "       corvane-clap-host gui PLUGIN.clap [--scale S] [--shown-ms MILLISECONDS]\n");
#else
                  "       corvane-clap-host gui PLUGIN.clap [--scale S] [--host-loop 1|0] [--drag-corner 1|0] [--try-scale S]...\n");
#endif
}
} // namespace

int main (int argc, char** argv)
{
    using namespace claphost;

    const std::pair<const char*, int (*) (int, char**)> commands[] = {
        { "describe", describe },
        { "render", render },
        { "param", parameters },
        { "presets", presets },
        { "state", state },
        { "abuse", abuse },
        // A window of the host's own: X11, or Win32 on Windows.
        { "gui", gui },
    };

    if (argc >= 3)
        for (const auto& [name, command] : commands)
            if (std::strcmp (argv[1], name) == 0)
                return command (argc, argv);

    printUsage();
    return exitBadArguments;
}
