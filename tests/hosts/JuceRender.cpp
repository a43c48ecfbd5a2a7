// The render command: a raw sample file through the plug-in, block by block,
// as a host plays it.

#include "JucePlugin.h"

#include "AllocationCounter.h"
#include "HostRender.h"
#include "SampleFiles.h"

#include <unistd.h>

#include <limits>
#include <string>
#include <thread>
#include <vector>

namespace jucehost
{
namespace
{
// Blanks around numbers are ignored, each option but --set-param and
// --automate is given once, --start is a whole frame, and a refusal says what
// is wrong. A state to load must be there when the option is read.
hostoptions::RenderOptionRules renderOptionRules()
{
    hostoptions::RenderOptionRules rules;
    rules.numbers = hostoptions::NumberReading::trimmed;
    rules.switches = hostoptions::RenderOptionRules::Switches::text;
    rules.wording = hostoptions::RenderOptionRules::Wording::explained;
    rules.singleUse = true;
    rules.wholeFrameStart = true;
    rules.lastParameterIndex = 1000000;
    rules.lastAutomationFrame = std::numeric_limits<long long>::max();
    rules.checkStateToLoad = [] (const std::string& path) {
        const auto file = fileFromArgument (path);
        return file.existsAsFile() ? std::string() : ("cannot read " + file.getFullPathName()).toStdString();
    };
    return rules;
}

std::vector<float> readInterleavedStereo (const juce::File& file)
{
    if (! file.existsAsFile())
        fail (exitBadArguments, "cannot read " + file.getFullPathName());

    std::vector<float> samples;
    const auto result = samplefiles::readStereo (file.getFullPathName().toStdString(), samples);

    // A file that reads as other than its listed size (a pipe, say) is refused too.
    if ((! result.ok() && result.problem != samplefiles::Result::Problem::notWholeFrames) || ! result.sizeAsListed)
        fail (exitBadArguments, "cannot read " + file.getFullPathName());

    if (! result.ok())
        fail (exitBadArguments, file.getFullPathName() + " is not whole float32 stereo frames (" + juce::String ((juce::int64) result.bytes) + " bytes)");

    return samples;
}

// Through .NAME.tmp-PID beside it, which then takes the file's place: what
// had the name (an empty folder too) is removed first.
void writeInterleavedStereo (const juce::File& file, const std::vector<float>& samples)
{
    const auto dir = file.getParentDirectory();

    if (! dir.isDirectory())
        fail (exitBadArguments, "cannot write " + file.getFullPathName() + ": no such folder");

    samplefiles::Replacement how;
    how.temporary = dir.getChildFile ("." + file.getFileName() + ".tmp-" + juce::String ((int) ::getpid())).getFullPathName().toStdString();
    how.permissions = 0644;
    how.syncFirst = false;
    how.removeOldFirst = true;

    if (! samplefiles::writeStereo (file.getFullPathName().toStdString(), samples, how).ok())
        fail (exitBadArguments, "cannot write " + file.getFullPathName());
}
} // namespace

using hostoptions::RenderOptions;

RenderOptions parseRenderOptions (const juce::StringArray& args, int first)
{
    std::vector<std::string> words;

    for (const auto& arg : args)
        words.push_back (arg.toStdString());

    RenderOptions options;

    if (const auto error = hostoptions::parseRenderOptions (words, (std::size_t) first, renderOptionRules(), options); ! error.empty())
        fail (exitBadArguments, juce::String::fromUTF8 (error.data(), (int) error.size()));

    return options;
}

int render (Format format, const juce::String& pluginArg, RenderOptions o)
{
    const auto in = fileFromArgument (o.input);
    const auto out = fileFromArgument (o.output);
    auto interleaved = readInterleavedStereo (in);

    if (! out.getParentDirectory().isDirectory())
        fail (exitBadArguments, "cannot write " + out.getFullPathName() + ": no such folder");

    const auto numFrames = (juce::int64) (interleaved.size() / 2);

    Host host (format, pluginArg, o.sampleRate, o.blockSize);
    auto& p = *host.instance;

    const auto& params = p.getParameters();

    for (const auto& change : o.settings)
        if (change.frame >= 0 && change.index >= params.size())
            fail (exitBadArguments, "--automate: the plug-in has no parameter " + juce::String (change.index));

    for (const auto& change : o.settings)
        if (change.frame < 0 && change.index >= params.size())
            fail (exitBadArguments, "--set-param: the plug-in has no parameter " + juce::String (change.index) + " (it has " + juce::String (params.size()) + ")");

    juce::MemoryBlock loadedState;

    if (o.loadsState && ! fileFromArgument (o.loadState).loadFileAsData (loadedState))
        fail (exitBadArguments, "cannot read " + fileFromArgument (o.loadState).getFullPathName());

    const auto applyParameters = [&] {
        if (loadedState.getSize() > 0)
            p.setStateInformation (loadedState.getData(), (int) loadedState.getSize());

        for (const auto& change : o.settings)
            if (change.frame < 0)
                params[change.index]->setValue (change.value);
    };

    applyParameters();

    RenderPlayHead playHead;
    playHead.sampleRate = o.sampleRate;
    playHead.bpm = o.bpm;
    playHead.numerator = o.numerator;
    playHead.denominator = o.denominator;
    playHead.playing = o.playing;
    playHead.position = o.startFrame;
    p.setPlayHead (&playHead);

    p.prepareToPlay (o.sampleRate, o.blockSize);

    // JUCE's LV2 host rebuilds the plug-in instance in prepareToPlay from a
    // snapshot of its control ports, which do not yet hold values set since the
    // last block, and then reloads its parameters from those ports: the values
    // set above are lost. Setting them again reaches the plug-in with the first
    // block. For VST3 this only repeats the same values. The same holds for a
    // loaded state.
    applyParameters();

    const int numChannels = juce::jmax (2, p.getTotalNumInputChannels(), p.getTotalNumOutputChannels());
    juce::AudioBuffer<float> buffer (numChannels, o.blockSize);
    juce::MidiBuffer midi;

    // With --count-allocations the blocks are processed on a thread of their
    // own, as a host's audio thread, while this thread runs the message loop;
    // what the host does on that thread from the second block on (setting
    // automated parameters, processing) is counted.
    const auto processAll = [&] {
        for (juce::int64 done = 0; done < numFrames;)
        {
            const auto n = (int) juce::jmin ((juce::int64) o.blockSize, numFrames - done);
            buffer.setSize (numChannels, n, false, false, true);
            buffer.clear();

            auto* left = buffer.getWritePointer (0);
            auto* right = buffer.getWritePointer (1);
            const auto* src = interleaved.data() + 2 * done;

            for (int i = 0; i < n; ++i)
            {
                left[i] = src[2 * i];
                right[i] = src[2 * i + 1];
            }

            if (o.countAllocations && done > 0)
                allocationcounter::startCountingThisThread();

            // Automation lands between blocks, as hosts send it.
            for (auto& change : o.settings)
                if (change.frame >= 0 && change.frame <= done)
                {
                    params[change.index]->setValue (change.value);
                    change.frame = std::numeric_limits<juce::int64>::max();
                }

            playHead.position = o.startFrame + done;
            midi.clear();
            p.processBlock (buffer, midi);
            allocationcounter::stopCountingThisThread();

            auto* dst = interleaved.data() + 2 * done;

            for (int i = 0; i < n; ++i)
            {
                dst[2 * i] = left[i];
                dst[2 * i + 1] = right[i];
            }

            done += n;
        }
    };

    if (o.countAllocations)
    {
        std::thread audioThread ([&] {
            processAll();
            juce::MessageManager::getInstance()->stopDispatchLoop();
        });

        juce::MessageManager::getInstance()->runDispatchLoop();
        audioThread.join();
        printLine ("audioThreadAllocations", juce::String (allocationcounter::allocations()));
        printLine ("audioThreadFrees", juce::String (allocationcounter::frees()));
    }
    else
    {
        hostrender::runBlocks (false, processAll);
    }

    // Saved after playing, as a host saves a project.
    if (o.savesState)
    {
        const auto saveState = fileFromArgument (o.saveState);
        juce::MemoryBlock chunk;
        p.getStateInformation (chunk);

        if (chunk.isEmpty() || ! saveState.replaceWithData (chunk.getData(), chunk.getSize()))
            fail (exitFailure, "cannot save the plug-in's state to " + saveState.getFullPathName());
    }

    p.releaseResources();
    p.setPlayHead (nullptr);

    writeInterleavedStereo (out, interleaved);
    return 0;
}
} // namespace jucehost
