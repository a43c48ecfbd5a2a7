// The presets command: each preset the host offers, loaded in turn.

#include "JucePlugin.h"

#include <cstdio>
#include <utility>
#include <vector>

namespace jucehost
{
namespace
{
// Reads the number with surrounding blanks allowed; text that is not a number fails as a bad
// argument naming the option.
double parseNumber (const juce::String& option, const juce::String& text)
{
    double value = 0.0;

    if (! hostoptions::readReal (text.toStdString(), hostoptions::NumberReading::trimmed, value))
        fail (exitBadArguments, option + ": not a number: '" + text + "'");

    return value;
}
} // namespace

// Creates the plug-in at 44100 Hz with 64-frame blocks, then loads each program in turn and prints
// its name and every parameter's normalised value and text.
int presets (Format format, const juce::String& pluginArg, const juce::StringArray& args)
{
    constexpr double sampleRate = 44100.0;
    constexpr int blockSize = 64;

    Host host (format, pluginArg, sampleRate, blockSize);
    auto& p = *host.instance;
    const auto& params = p.getParameters();

    std::vector<std::pair<int, float>> before;

    // The arguments must come in pairs, for example "--set-param 3:0.5" sets parameter 3 to 0.5. i
    // is advanced past the value at the end of each pair.
    for (int i = 0; i < args.size(); ++i)
    {
        const auto& setting = args[i + 1];
        const auto index = setting.upToFirstOccurrenceOf (":", false, false).getIntValue();

        if (args[i] != "--set-param" || i + 1 >= args.size() || ! setting.containsChar (':')
            || ! juce::isPositiveAndBelow (index, params.size()))
            fail (exitBadArguments, "presets takes --set-param INDEX:VALUE only, with a parameter index");

        before.emplace_back (index, (float) parseNumber ("--set-param", setting.fromFirstOccurrenceOf (":", false, false)));
        ++i;
    }

    // A stopped transport: the presets are read, not played.
    RenderPlayHead playHead;
    playHead.sampleRate = sampleRate;
    playHead.playing = false;
    p.setPlayHead (&playHead);
    p.prepareToPlay (sampleRate, blockSize);

    // The buffer holds at least two channels, and more if either bus is wider.
    juce::AudioBuffer<float> buffer (juce::jmax (2, p.getTotalNumInputChannels(), p.getTotalNumOutputChannels()), blockSize);
    juce::MidiBuffer midi;
    const auto processOneBlock = [&] {
        buffer.clear();
        midi.clear();
        p.processBlock (buffer, midi);
    };

    printLine ("numPrograms", juce::String (p.getNumPrograms()));

    for (int program = 0; program < p.getNumPrograms(); ++program)
    {
        // The same settings are restored before every program, so each program starts from the
        // same values.
        for (const auto& [index, value] : before)
            params[index]->setValue (value);

        // One block before the program change lets the restored values reach the plug-in, and one
        // after lets the program's values show in the parameters before they are read.
        processOneBlock();
        p.setCurrentProgram (program);
        processOneBlock();

        // Keys take the form "program.2.name".
        const auto prefix = "program." + juce::String (program) + ".";
        printLine (prefix + "name", p.getProgramName (program));

        // By name: an LV2 host orders the parameters itself.
        for (auto* param : params)
            printLine (prefix + param->getName (100), formatDouble ("%.9g", (double) param->getValue()) + " " + param->getCurrentValueAsText());
    }

    // Output is flushed before teardown. The play head is a local, so it is detached before it
    // goes out of scope.
    std::fflush (stdout);
    p.releaseResources();
    p.setPlayHead (nullptr);
    return 0;
}
} // namespace jucehost
