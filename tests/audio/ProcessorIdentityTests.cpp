/*
 * Checks what the processor reports to a host about itself: its name, that it takes and makes no
 * MIDI, has no tail or latency, works only in single precision, has no bypass parameter and has an
 * editor. It also checks that it has a single program, which ignores program changes and renames,
 * and a single stereo bus in each direction. Each test builds its own processor, so no test
 * depends on the state another left behind.
 */
#include <gtest/gtest.h>

#include "plugin/PluginProcessor.h"

TEST (ProcessorIdentity, AnswersTheHostsQuestions)
{
    CorvaneLoopAudioProcessor processor;
    EXPECT_EQ (processor.getName(), "Corvane Reverse");
    EXPECT_FALSE (processor.acceptsMidi());
    EXPECT_FALSE (processor.producesMidi());
    EXPECT_FALSE (processor.isMidiEffect());
    EXPECT_EQ (processor.getTailLengthSeconds(), 0.0);
    EXPECT_EQ (processor.getLatencySamples(), 0);
    EXPECT_FALSE (processor.supportsDoublePrecisionProcessing());
    EXPECT_EQ (processor.getBypassParameter(), nullptr);
    EXPECT_TRUE (processor.hasEditor());
}

TEST (ProcessorIdentity, OneProgramWithAnEmptyName)
{
    CorvaneLoopAudioProcessor processor;
    EXPECT_EQ (processor.getNumPrograms(), 1);
    EXPECT_EQ (processor.getCurrentProgram(), 0);

    // Besides 0, the indices include 1, -1 and 1000, which are outside the single program. Both
    // setCurrentProgram and changeProgramName must accept them without failing, and the program
    // must stay 0 with an empty name.
    for (const int index : { 0, 1, -1, 1000 })
    {
        processor.setCurrentProgram (index);
        processor.changeProgramName (index, "Something");
        EXPECT_EQ (processor.getProgramName (index), juce::String()) << index;
        EXPECT_EQ (processor.getCurrentProgram(), 0) << index;
    }
}

TEST (ProcessorIdentity, OneStereoInputAndOutputBus)
{
    CorvaneLoopAudioProcessor processor;
    ASSERT_EQ (processor.getBusCount (true), 1);
    ASSERT_EQ (processor.getBusCount (false), 1);
    EXPECT_EQ (processor.getBus (true, 0)->getName(), "Input");
    EXPECT_EQ (processor.getBus (false, 0)->getName(), "Output");
    EXPECT_EQ (processor.getTotalNumInputChannels(), 2);
    EXPECT_EQ (processor.getTotalNumOutputChannels(), 2);
    EXPECT_TRUE (processor.getBus (true, 0)->isEnabledByDefault());
}

TEST (ProcessorIdentity, OnlyStereoInAndOutIsAccepted)
{
    using Set = juce::AudioChannelSet;
    struct Case
    {
        Set in;
        Set out;
        bool accepted;
    };
    // Stereo in and out is the only accepted pair. Mono, mismatched widths, 5.1 and a disabled
    // input are all rejected.
    const Case cases[] = {
        { Set::stereo(), Set::stereo(), true },
        { Set::mono(), Set::mono(), false },
        { Set::mono(), Set::stereo(), false },
        { Set::stereo(), Set::mono(), false },
        { Set::create5point1(), Set::create5point1(), false },
        { Set::disabled(), Set::stereo(), false },
    };

    for (const auto& c : cases)
    {
        // Each case gets a fresh processor, so a layout accepted in one case cannot be what a
        // later case reads back.
        CorvaneLoopAudioProcessor processor;
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add (c.in);
        layout.outputBuses.add (c.out);
        EXPECT_EQ (processor.checkBusesLayoutSupported (layout), c.accepted)
            << c.in.getDescription() << " -> " << c.out.getDescription();
        EXPECT_EQ (processor.setBusesLayout (layout), c.accepted);
        // The accepted layout is stereo, and a rejected one must leave the current layout as it
        // was, so both counts stay 2 in every case.
        EXPECT_EQ (processor.getTotalNumInputChannels(), 2) << "the layout stays stereo";
        EXPECT_EQ (processor.getTotalNumOutputChannels(), 2);
    }
}
