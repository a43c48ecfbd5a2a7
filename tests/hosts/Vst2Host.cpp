// corvane-vst2-host: a minimal command-line VST2 host used by the test suite.
//
// It talks to a plug-in through Debian's fst-dev headers only (no JUCE), so it
// exercises the VST2 entry point, the dispatcher and processReplacing exactly
// the way an external host would.
//
//   corvane-vst2-host describe PLUGIN.so
//   corvane-vst2-host render PLUGIN.so --in IN.f32 --out OUT.f32
//       --sample-rate R --block N --bpm X --numerator A --denominator B
//       --start S [--playing 1|0] [--tempo-valid 1|0] [--set-param INDEX:VALUE]...
//       [--automate FRAME:INDEX:VALUE]... [--load-state CHUNK] [--save-state CHUNK]
//       [--count-allocations 1|0]
//   corvane-vst2-host editor PLUGIN.so [--load-state CHUNK] [--scale S] [--idle-interval MS]
//   corvane-vst2-host param PLUGIN.so (INDEX=VALUE | INDEX:TEXT)...
//
// describe prints key=value lines on stdout. render reads and writes raw
// little-endian float32 interleaved stereo; with --count-allocations 1 it
// processes on a thread of its own and prints audioThreadAllocations=N and
// audioThreadFrees=N for that thread from the second block on. param sets each parameter with
// setParameter (INDEX=VALUE) or effString2Parameter (INDEX:TEXT) in turn and
// prints ARG.value= and ARG.display= for each (and ARG.result= for a text).
//
// editor opens the plug-in's editor in a top-level X11 window at the top left
// corner of the screen of $DISPLAY (with --scale, after asking the plug-in to
// draw at that many screen pixels per point, as HiDPI hosts do), keeps it alive with effEditIdle every
// 10 ms (or every MS milliseconds) and answers commands read from stdin, one line each, with one line on
// stdout each:
//
//   params           -> revOn=V fade=V mix=V loop=V   (getParameter of 0 to 3, %.9g;
//                                                     further parameters as pN=V)
//   rect             -> X Y W H HOSTW HOSTH ASKEDW ASKEDH
//                       the plug-in's window on screen (X, Y, W, H; W and H are 0
//                       when it has none), the size of the host's window and the
//                       last size the plug-in asked for with audioMasterSizeWindow
//                       (0 0 before it asked)
//   set INDEX VALUE  -> ok                         (setParameter)
//   gestures         -> begin=N end=N automate=N   (host callbacks counted so far)
//   save-state FILE  -> ok                         (the effGetChunk bytes, for --load-state)
//   shot FILE.ppm    -> shot W H                   (the screen where the host's window is,
//                                                     as a binary PPM)
//   idle MS          -> ok                         (after MS more milliseconds of idling)
//   automate INDEX RATE MS -> automated N of M cpu C
//                       idles MS milliseconds while setting parameter INDEX RATE
//                       times a second, up from 0 to 1 in 60 changes and down
//                       again; N changes were made of the M due (a late one is
//                       not caught up), C is the process's CPU time meanwhile in ms;
//                       at RATE 0 it only measures
//   quit             -> bye                        (after effEditClose and effClose; exit 0)
//
// Anything it cannot do is answered with "error REASON". Once the editor's
// window is mapped and has been idled for a moment it prints
// "ready X Y W H" (the plug-in's window, as rect gives it); commands sent
// earlier wait for that. The end of stdin counts as quit. Only the answers go
// to stdout: whatever the plug-in itself prints there is sent to stderr.
//
// Exit codes: 0 success, 1 the plug-in could not be loaded or used,
// 2 bad arguments or unreadable/unwritable files.
//
// Set CORVANE_VST2_HOST_TRACE=1 to log every host callback on stderr.

// The commands live in files of their own (Vst2Describe.cpp, Vst2Render.cpp,
// Vst2Parameters.cpp, Vst2Editor.cpp), the plug-in's loading and the host
// callback in Vst2Plugin.cpp.

#include "Vst2Plugin.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

using namespace vst2host;

namespace
{
void printUsage()
{
    std::fprintf (stderr,
                  "usage: corvane-vst2-host describe PLUGIN.so\n"
                  "       corvane-vst2-host render PLUGIN.so --in IN.f32 --out OUT.f32 --sample-rate R --block N\n"
                  "                         --bpm X --numerator A --denominator B --start S\n"
                  "                         [--playing 1|0] [--tempo-valid 1|0] [--set-param INDEX:VALUE]... [--automate FRAME:INDEX:VALUE]...\n"
                  "                         [--load-state CHUNK] [--save-state CHUNK] [--count-allocations 1|0]\n"
                  "       corvane-vst2-host editor PLUGIN.so [--load-state CHUNK] [--scale S] [--idle-interval MS]   (commands on stdin)\n"
                  "       corvane-vst2-host param PLUGIN.so (INDEX=VALUE | INDEX:TEXT)...\n");
}

} // namespace

int main (int argc, char** argv)
{
    if (const char* trace = std::getenv ("CORVANE_VST2_HOST_TRACE"); trace != nullptr && std::strcmp (trace, "1") == 0)
        hostState.trace = true;

    if (argc >= 2 && std::strcmp (argv[1], "describe") == 0)
    {
        if (argc != 3)
        {
            failure ("describe takes exactly one plug-in path");
            return exitBadArguments;
        }

        return describe (argv[2]);
    }

    if (argc >= 2 && std::strcmp (argv[1], "render") == 0)
        return render (argc, argv);

    if (argc >= 2 && std::strcmp (argv[1], "param") == 0)
        return parameters (argc, argv);

    if (argc >= 2 && std::strcmp (argv[1], "editor") == 0)
        return editor (argc, argv);

    printUsage();
    return exitBadArguments;
}
