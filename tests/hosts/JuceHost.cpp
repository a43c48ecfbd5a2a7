// corvane-juce-host: loads a built VST3 or LV2 plug-in through JUCE's hosting
// classes (AudioPluginFormatManager, VST3PluginFormat, LV2PluginFormat) and
// either describes it or renders a raw float file through it.
//
//   corvane-juce-host describe vst3|lv2 PLUGIN
//   corvane-juce-host text vst3|lv2 PLUGIN INDEX:TEXT...
//   corvane-juce-host presets vst3|lv2 PLUGIN [--set-param INDEX:VALUE]...
//   corvane-juce-host editor vst3|lv2 PLUGIN --scale S --shot FILE.ppm [--pointer X Y]
//   corvane-juce-host render vst3|lv2 PLUGIN --in IN.f32 --out OUT.f32
//       --sample-rate R --block N --bpm X --numerator A --denominator B
//       --start S [--playing 1|0] [--set-param INDEX:VALUE]...
//
// PLUGIN is the .vst3 bundle for VST3. For LV2 it is the .lv2 bundle folder
// (a file inside the bundle is accepted too), or a plug-in URI, which is then
// looked up in the folders named by LV2_PATH and in the usual LV2 folders.
//
// text prints, for each INDEX:TEXT, "INDEX:TEXT=VALUE DISPLAY": the value the
// plug-in reads from the text and the plug-in's text for that value.
//
// presets lists the presets the host offers for the plug-in (its programs)
// and loads each in turn, as a host's preset menu does: "numPrograms=N", then
// for each preset I "program.I.name=NAME" and, once it is loaded and a block
// has been processed (JUCE's LV2 host learns the plug-in's parameter values
// from what the plug-in sends while it processes), "program.I.NAME=VALUE
// TEXT" for every parameter, VALUE normalised. With --set-param the
// parameters are first moved to those values before each preset is loaded,
// so a preset is seen to set every parameter it should.
//
// editor opens the plug-in's editor in a window of its own at the top left of
// the screen of $DISPLAY, tells it the scale S as a HiDPI host does (VST3's
// content scale, LV2's ui:scaleFactor, through JUCE's setScaleFactor), lets it
// settle, writes what the screen shows there as a binary PPM and prints the
// window's size on screen as "window=W H"; it exits 3 when the window stays
// blank for ten seconds. With --pointer, the mouse pointer
// is put at that point of the screen first, where the window's picture does
// not depend on it.
//
// describe prints key=value lines and exits 0, or prints one line on stderr
// and exits 1 when the plug-in cannot be found or created.
//
// render reads raw little-endian float32 interleaved stereo frames and writes
// the same number of frames in the same format. With --count-allocations 1 it
// processes on a thread of its own and also prints audioThreadAllocations=N
// and audioThreadFrees=N: what that thread allocated and freed from the second
// block on, automation included. The output is written under a
// temporary name beside OUT and renamed only once everything has succeeded.
// Bad arguments and unreadable or unwritable files: one line on stderr, exit 2.
// A plug-in that cannot be found or created: one line on stderr, exit 1.

// The commands live in files of their own (JuceDescribe.cpp, JucePresets.cpp,
// JuceRender.cpp, JuceEditor.cpp), finding and creating the plug-in in
// JucePlugin.cpp.

#include "JucePlugin.h"

#include <cstdio>

using namespace jucehost;

namespace
{
const char* const usage =
    "usage: corvane-juce-host describe vst3|lv2 PLUGIN\n"
    "       corvane-juce-host text vst3|lv2 PLUGIN INDEX:TEXT...\n"
    "       corvane-juce-host presets vst3|lv2 PLUGIN [--set-param INDEX:VALUE]...\n"
    "       corvane-juce-host render vst3|lv2 PLUGIN --in IN.f32 --out OUT.f32 --sample-rate R"
    " --block N --bpm X --numerator A --denominator B --start S [--playing 1|0]"
    " [--set-param INDEX:VALUE]... [--automate FRAME:INDEX:VALUE]...\n"
    "        [--load-state CHUNK] [--save-state CHUNK] [--count-allocations 1|0]\n";

int run (const juce::StringArray& args)
{
    if (args.size() < 3)
        fail (exitBadArguments, "expected a command, a format and a plug-in (try --help)");

    const auto& command = args[0];

    if (command == "describe")
    {
        const auto format = parseFormat (args[1]);

        if (args.size() != 3)
            fail (exitBadArguments, "describe takes a format and a plug-in only");

        return describe (format, args[2]);
    }

    if (command == "text")
    {
        const auto format = parseFormat (args[1]);
        juce::StringArray texts (args);
        texts.removeRange (0, 3);
        return textToValue (format, args[2], texts);
    }

    if (command == "presets")
    {
        const auto format = parseFormat (args[1]);
        juce::StringArray settings (args);
        settings.removeRange (0, 3);
        return presets (format, args[2], settings);
    }

#if ! JUCE_WINDOWS
    // The editor's picture is taken from the X server (ScreenCapture).
    if (command == "editor")
    {
        juce::StringArray options (args);
        options.removeRange (0, 3);
        return showEditor (parseFormat (args[1]), args[2], options);
    }
#endif

    if (command == "render")
    {
        const auto format = parseFormat (args[1]);
        const auto options = parseRenderOptions (args, 3);
        return render (format, args[2], options);
    }

    fail (exitBadArguments, "unknown command '" + command + "' (expected describe, text, presets, editor or render)");
}
} // namespace

int main (int argc, char* argv[])
{
    juce::StringArray args;

    for (int i = 1; i < argc; ++i)
        args.add (juce::String::fromUTF8 (argv[i]));

    if (args.size() == 1 && (args[0] == "--help" || args[0] == "-h"))
    {
        std::fputs (usage, stdout);
        return 0;
    }

    const juce::ScopedJuceInitialiser_GUI juce;

    try
    {
        return run (args);
    }
    catch (const HostError& e)
    {
        std::fflush (stdout);
        std::fprintf (stderr, "corvane-juce-host: %s\n", oneLine (e.message).toRawUTF8());
        return e.code;
    }
}
