// Replays the audio path fuzzer's starting inputs (tests/fuzz/audio-corpus)
// as host call scripts, so that every build checks the rules the fuzzer
// checks, and shows that those rules catch a processor that breaks them.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "support/CorpusFiles.h"
#include "fuzz/HostCallScript.h"

namespace
{
const juce::File audioCorpus { CORVANE_AUDIO_CORPUS };

template <typename Processor = CorvaneLoopAudioProcessor>
juce::String runScriptOn (const juce::File& file)
{
    juce::MemoryBlock bytes;
    EXPECT_TRUE (file.loadFileAsData (bytes)) << file.getFullPathName();
    hostcalls::HostCallScript script;
    return script.run<Processor> (static_cast<const uint8_t*> (bytes.getData()), bytes.getSize());
}

/** Sets one output sample, in the second block it processes, to what the
    test asks for: a processor that breaks a rule. */
struct BrokenProcessor : CorvaneLoopAudioProcessor
{
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override
    {
        for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
            largestInput = juce::jmax (largestInput, buffer.getMagnitude (channel, 0, buffer.getNumSamples()));

        CorvaneLoopAudioProcessor::processBlock (buffer, midi);

        if (++blocks == 2 && buffer.getNumSamples() > 10)
            buffer.setSample (1, 10, breakSample());
    }

    virtual float breakSample() = 0;
    float largestInput = 0.0f;
    int blocks = 0;
};

// Louder than every input so far by a step just past what rounding may add.
struct LouderProcessor : BrokenProcessor
{
    float breakSample() override
    {
        const auto allowed = (float) ((double) largestInput * hostcalls::HostCallScript::roundingAllowance);
        return std::nextafter (allowed, std::numeric_limits<float>::infinity());
    }
};

struct NaNProcessor : BrokenProcessor
{
    float breakSample() override { return std::numeric_limits<float>::quiet_NaN(); }
};
} // namespace

TEST (AudioPathCorpus, HoldsTheStartingInputs)
{
    ASSERT_TRUE (audioCorpus.isDirectory()) << audioCorpus.getFullPathName();
    const auto files = sortedFilesIn (audioCorpus);
    EXPECT_GE (files.size(), 10);

    for (const auto& file : files)
    {
        EXPECT_GT (file.getSize(), 0) << file.getFileName();
        EXPECT_LT (file.getSize(), 4096) << file.getFileName();
    }
}

TEST (AudioPathCorpus, EveryScriptKeepsTheOutputRules)
{
    for (const auto& file : sortedFilesIn (audioCorpus))
        EXPECT_EQ (runScriptOn (file), juce::String()) << file.getFileName();
}

TEST (AudioPathCorpus, RulesCatchAProcessorThatBreaksThem)
{
    struct Case
    {
        const char* script;
        juce::String (*run) (const juce::File&);
        const char* expected;
    };
    const Case cases[] = {
        { "playing-segments.script", runScriptOn<LouderProcessor>, "is louder than rounding allows" },
        { "full-scale-square.script", runScriptOn<LouderProcessor>, "is louder than rounding allows" },
        { "playing-segments.script", runScriptOn<NaNProcessor>, "is not finite though the input in its place was" },
        { "switched-off.script", runScriptOn<NaNProcessor>, "switched off, the output is not the input" },
    };

    for (const auto& c : cases)
    {
        const auto broken = c.run (audioCorpus.getChildFile (c.script));
        EXPECT_TRUE (broken.contains (c.expected)) << c.script << ": \"" << broken << "\"";
    }
}
