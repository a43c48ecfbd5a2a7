// The describe and text commands: what a host reads of the plug-in and its
// parameters, and what the plug-in makes of texts typed into a host.

#include "JucePlugin.h"

#include <cstdio>

namespace jucehost
{
int describe (Format format, const juce::String& pluginArg)
{
    constexpr double sampleRate = 44100.0;
    constexpr int blockSize = 512;

    Host host (format, pluginArg, sampleRate, blockSize);
    auto& d = host.description;
    auto& p = *host.instance;

    // JUCE's VST3 host only asks the plug-in about a layout while the plug-in
    // is inactive; once it is active it accepts any non-discrete layout
    // without asking. So the layout is checked before prepareToPlay.
    bool monoSupported = false;
    {
        // A copy of the layout: changing it and asking checkBusesLayoutSupported leaves the
        // plug-in's own layout as it was.
        auto layout = p.getBusesLayout();

        // A plug-in without an input or an output bus reports monoSupported=0 without being asked.
        if (layout.inputBuses.size() > 0 && layout.outputBuses.size() > 0)
        {
            layout.inputBuses.getReference (0) = juce::AudioChannelSet::mono();
            layout.outputBuses.getReference (0) = juce::AudioChannelSet::mono();
            monoSupported = p.checkBusesLayoutSupported (layout);
        }
    }

    // The layout, channel and latency lines below are read after this, so they show what the
    // prepared plug-in runs with.
    p.prepareToPlay (sampleRate, blockSize);

    printLine ("name", d.name);
    printLine ("descriptiveName", d.descriptiveName);
    printLine ("vendor", d.manufacturerName);
    printLine ("version", d.version);
    printLine ("uniqueId", juce::String (d.uniqueId));
    printLine ("category", d.category);
    printLine ("isInstrument", d.isInstrument ? "1" : "0");
    printLine ("numInputChannels", juce::String (d.numInputChannels));
    printLine ("mainInputLayout", p.getBusesLayout().getMainInputChannelSet().getDescription());
    printLine ("mainOutputLayout", p.getBusesLayout().getMainOutputChannelSet().getDescription());
    printLine ("numOutputChannels", juce::String (d.numOutputChannels));
    printLine ("instance.name", p.getName());
    printLine ("instance.totalIn", juce::String (p.getTotalNumInputChannels()));
    printLine ("instance.totalOut", juce::String (p.getTotalNumOutputChannels()));
    printLine ("acceptsMidi", p.acceptsMidi() ? "1" : "0");
    printLine ("producesMidi", p.producesMidi() ? "1" : "0");
    printLine ("latency", juce::String (p.getLatencySamples()));
    printLine ("tail", formatDouble ("%g", p.getTailLengthSeconds()));
    printLine ("numPrograms", juce::String (p.getNumPrograms()));
    // With no programs the line is printed empty rather than asking for program 0.
    printLine ("programName0", p.getNumPrograms() > 0 ? p.getProgramName (0) : juce::String());
    printLine ("monoSupported", monoSupported ? "1" : "0");

    const auto& params = p.getParameters();
    printLine ("numParams", juce::String (params.size()));

    for (int i = 0; i < params.size(); ++i)
    {
        const auto* param = params[i];
        const auto prefix = "param." + juce::String (i) + ".";
        // Names are asked for at most 100 characters.
        printLine (prefix + "name", param->getName (100));
        printLine (prefix + "text", param->getCurrentValueAsText());
        // Nine significant digits are enough to print any float so it reads back to the same
        // value.
        printLine (prefix + "value", formatDouble ("%.9g", (double) param->getValue()));
        printLine (prefix + "discrete", param->isDiscrete() ? "1" : "0");
        printLine (prefix + "boolean", param->isBoolean() ? "1" : "0");
        printLine (prefix + "steps", juce::String (param->getNumSteps()));

        // The text of every step, as a host builds a list from them.
        const auto steps = param->getNumSteps();

        // steps >= 2 keeps steps - 1 from being zero; with 3 steps the texts are read at 0, 0.5
        // and 1.
        if (param->isDiscrete() && steps >= 2 && steps <= 64)
        {
            juce::StringArray texts;

            for (int step = 0; step < steps; ++step)
                texts.add (param->getText ((float) step / (float) (steps - 1), 1024));

            // The step texts go on one line, separated by "|".
            printLine (prefix + "stepTexts", texts.joinIntoString ("|"));
        }
    }

    std::fflush (stdout);
    // Pairs the prepareToPlay above before the Host goes out of scope.
    p.releaseResources();
    return 0;
}

//==============================================================================
int textToValue (Format format, const juce::String& pluginArg, const juce::StringArray& args)
{
    // No prepareToPlay here: only the parameters' text conversions are used.
    Host host (format, pluginArg, 44100.0, 512);
    const auto& params = host.instance->getParameters();

    for (const auto& arg : args)
    {
        // Text before the first colon is read as the index, so "x:1" reads 0; an argument with no
        // colon is refused by the check below even when its index is in range.
        const auto index = arg.upToFirstOccurrenceOf (":", false, false).getIntValue();

        if (! arg.containsChar (':') || ! juce::isPositiveAndBelow (index, params.size()))
            fail (exitBadArguments, "expected INDEX:TEXT with a parameter index, got '" + arg + "'");

        // Only the first colon splits, so "2:a:b" reads the text "a:b" for parameter 2.
        const auto text = arg.fromFirstOccurrenceOf (":", false, false);
        const auto value = params[index]->getValueForText (text);
        // The key is the argument as given, and the plug-in's own text for the value it read shows
        // how the text round-trips.
        printLine (arg, formatDouble ("%.9g", (double) value) + " " + params[index]->getText (value, 1024));
    }

    std::fflush (stdout);
    return 0;
}
} // namespace jucehost
