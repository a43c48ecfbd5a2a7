/*
 * Tests of the processor's audio path, driven mostly through ProcessorRig: a test sets the rig's
 * transport fields (available, playing, tempoKnown, bpm, signature, timeInSamples), changes
 * settings through the processor's *Changed methods, renders audio, and then reads the processor's
 * own members (reverse, mixSmoother, onOffSmoother) to check what happened. The pure static
 * helpers computeSegmentLength and toCurrentPositionInfo are checked on their own with tables of
 * cases. Where a test needs ramps settled, it calls prepareToPlay after the settings change and
 * before rendering.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

#include "PageFaults.h"
#include "support/ProcessorTestRig.h"

// The cases fit length = bars × 60 × denominator / bpm × rate, truncated and capped at the
// capacity; the numerator plays no part. For example, 6/8 at 90 bpm, half a bar at 48 kHz: 0.5 ×
// 60 × 8 / 90 = 2.667 s, which is 128000 samples. A zero, negative or non-finite tempo, rate or
// denominator gives 0, as does a length under one sample.
TEST (ProcessorAudioPath, SegmentLengths)
{
    struct Case
    {
        double bpm;
        int denominator;
        double bars;
        double rate;
        int capacity;
        int expected;
    };
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Columns are bpm, denominator, bars, rate, capacity and the expected length in samples.
    const Case cases[] = {
        { 120.0, 4, 0.25, 44100.0, 882000, 22050 },
        { 120.0, 4, 1.0, 44100.0, 882000, 88200 }, // 3/4: four beats, the denominator counts
        { 90.0, 8, 0.5, 48000.0, 960000, 128000 }, // 6/8
        { 120.0, 4, 0.125, 44100.0, 882000, 11025 },
        { 133.0, 4, 0.25, 44100.0, 882000, 19894 }, // 19894.736... truncated
        { 48.0, 4, 4.0, 44100.0, 882000, 882000 }, // exactly the capacity
        { 40.0, 4, 4.0, 44100.0, 882000, 882000 }, // 24 s, limited to 20 s
        { 120.0, 4096, 4.0, 44100.0, 882000, 882000 },
        { 1e-300, 4, 1.0, 44100.0, 882000, 882000 },
        { 0.0, 4, 0.25, 44100.0, 882000, 0 }, // no tempo from the host
        { -120.0, 4, 0.25, 44100.0, 882000, 0 },
        { nan, 4, 0.25, 44100.0, 882000, 0 },
        { inf, 4, 0.25, 44100.0, 882000, 0 },
        { 120.0, 4, 0.25, 0.0, 882000, 0 }, // not prepared
        { 120.0, 0, 0.25, 44100.0, 882000, 0 },
        { 120.0, -4, 0.25, 44100.0, 882000, 0 },
        { 120.0, 4, 0.25, nan, 882000, 0 },
        { 1e9, 4, 0.125, 44100.0, 882000, 0 }, // below one sample
        { 120.0, 4, 0.25, 44100.0, 0, 0 },
    };

    for (const auto& c : cases)
        EXPECT_EQ (CorvaneLoopAudioProcessor::computeSegmentLength (c.bpm, c.denominator, c.bars, c.rate, c.capacity), c.expected)
            << c.bpm << " bpm, /" << c.denominator << ", " << c.bars << " bars, " << c.rate << " Hz";
}

// An empty PositionInfo must still convert, falling back to 0 bpm, 4/4, time 0 and stopped; any
// field that is set comes through as it is, including a negative sample time.
TEST (ProcessorAudioPath, HostPositionFields)
{
    juce::AudioPlayHead::PositionInfo position;
    auto info = CorvaneLoopAudioProcessor::toCurrentPositionInfo (position);
    EXPECT_EQ (info.bpm, 0.0) << "no tempo from the host reads as 0";
    EXPECT_EQ (info.timeSigDenominator, 4);
    EXPECT_EQ (info.timeSigNumerator, 4);
    EXPECT_EQ (info.timeInSamples, 0);
    EXPECT_FALSE (info.isPlaying);

    position.setBpm (97.5);
    position.setTimeSignature (juce::AudioPlayHead::TimeSignature { 6, 8 });
    position.setTimeInSamples (-1234);
    position.setIsRecording (true);
    info = CorvaneLoopAudioProcessor::toCurrentPositionInfo (position);
    EXPECT_EQ (info.bpm, 97.5);
    EXPECT_EQ (info.timeSigNumerator, 6);
    EXPECT_EQ (info.timeSigDenominator, 8);
    EXPECT_EQ (info.timeInSamples, -1234);
    EXPECT_TRUE (info.isPlaying) << "recording counts as playing";
}

// These are four separate ways the processor can decide there is nothing to play. Each one must
// leave the block bit-identical and must not touch the effect.
TEST (ProcessorAudioPath, BlocksPassUntouchedWithoutAPlayingTransport)
{
    struct Case
    {
        const char* name;
        bool available;
        bool playing;
        bool tempoKnown;
        bool hasPlayHead;
    };
    const Case cases[] = {
        { "stopped", true, false, true, true },
        { "no position", false, true, true, true },
        { "no tempo", true, true, false, true },
        { "no play head", true, true, true, false },
    };

    for (const auto& c : cases)
    {
        // Each case gets a fresh rig, so no capture or ramp state carries over from the one
        // before.
        ProcessorRig rig;
        rig.transport.available = c.available;
        rig.transport.playing = c.playing;
        rig.transport.tempoKnown = c.tempoKnown;
        const auto input = testSignal (50000);
        auto audio = ProcessorRig::stereo (input);
        const auto original = audio;

        if (c.hasPlayHead)
        {
            rig.render (audio);
        }
        else
        {
            juce::MidiBuffer midi;
            // Calling processBlock directly, not through render, is how the case without a play
            // head is reached.
            rig.processor.processBlock (audio, midi);
        }

        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < audio.getNumSamples(); ++i)
                ASSERT_EQ (audio.getSample (ch, i), original.getSample (ch, i)) << c.name << " " << ch << " " << i;

        // wasPlaying still false and writeIndex still 0 together show that the effect never ran.
        EXPECT_FALSE (rig.processor.reverse.wasPlaying) << c.name << ": the effect is not called";
        EXPECT_EQ (rig.processor.reverse.writeIndex, 0) << c.name << ": nothing is captured";
    }
}

TEST (ProcessorAudioPath, PlayingReversesQuarterBarsByDefault)
{
    // With the defaults (a quarter bar at the rig's 120 bpm in 4/4 at 44.1 kHz), a segment is
    // 22050 samples.
    ProcessorRig rig;
    const auto input = testSignal (22050 * 3);
    const auto out = rig.render (input);

    EXPECT_EQ (rig.processor.reverse.segmentLength, 22050);

    // While the first segment is being captured there is nothing reversed to play yet.
    for (int i = 0; i < 22049; ++i)
        ASSERT_EQ (out[(size_t) i], input[(size_t) i]) << "first segment passes through, " << i;

    // The second segment is heard during the third, reversed, at full gain
    // away from the 0.5 % ramps at its ends.
    for (int k = 200; k < 21800; ++k)
        ASSERT_EQ (out[(size_t) (44099 + k)], input[(size_t) (44099 - k)]) << k;
}

TEST (ProcessorAudioPath, BeforeTheFirstCompletionOutputIsTheInput)
{
    // 22000 samples is short of one 22050-sample segment, so for every mix and on/off combination
    // there is no reversed audio yet and the output must match the input.
    for (const float mix : { 0.0f, 0.3f, 1.0f })
        for (const float on : { 0.0f, 1.0f })
        {
            ProcessorRig rig;
            rig.processor.mixChanged (mix);
            rig.processor.reverseChanged (on);
            rig.processor.prepareToPlay (44100.0, 512); // settle the ramps
            const auto input = testSignal (22000);
            const auto out = rig.render (input);

            for (size_t i = 0; i < input.size(); ++i)
                ASSERT_NEAR (out[i], input[i], 1e-6f) << "mix " << mix << ", on " << on << ", " << i;
        }
}

TEST (ProcessorAudioPath, SwitchedOffTheOutputIsTheInputExactly)
{
    ProcessorRig rig;
    rig.processor.reverseChanged (0.0f);
    rig.processor.prepareToPlay (44100.0, 512); // no ramp: off from the first sample
    const auto input = testSignal (100000);
    EXPECT_EQ (rig.render (input), input);
    // Being switched off only moves the crossfade; the effect still captures and reverses behind
    // it, so switching back on has audio ready at once.
    EXPECT_TRUE (rig.processor.reverse.reversedReady) << "the effect keeps running behind the crossfade";
}

namespace
{
/** A rig whose wet signal is silent from sample 22050 on while the input is
    1.0, so the output shows the crossfade and mix gains directly. */
struct SilentWetRig : ProcessorRig
{
    // 22050 zeros fill exactly one segment, so from here on the wet signal is reversed silence,
    // and with 1.0 fed in the output equals the dry gain.
    SilentWetRig()
    {
        render (constant (22050, 0.0f));
        EXPECT_TRUE (processor.reverse.reversedReady);
    }
};
} // namespace

TEST (ProcessorAudioPath, SwitchingOffRampsOverFourMilliseconds)
{
    SilentWetRig rig;
    // Sample 100 of that block already plays the silent first segment at full wet, so the output
    // is 0.
    EXPECT_EQ (rig.render (constant (512, 1.0f))[100], 0.0f) << "fully wet and silent";

    rig.processor.reverseChanged (0.0f);
    // At 44.1 kHz, 4 ms is 176.4 samples, truncated to 176. The gain steps before each sample is
    // used, so the output at i = 87 is 88 / 176 = 0.5.
    const auto out = rig.render (constant (1000, 1.0f));

    // Output = 1 - g while g falls from 1 to 0 over 176 samples.
    for (int i = 0; i < 176; ++i)
        ASSERT_NEAR (out[(size_t) i], (float) (i + 1) / 176.0f, 1e-5f) << i;

    for (size_t i = 176; i < out.size(); ++i)
        ASSERT_EQ (out[i], 1.0f) << i;
}

TEST (ProcessorAudioPath, DryWetRampsOverFortyMillisecondsFromTheNextBlock)
{
    SilentWetRig rig;
    rig.processor.mixChanged (0.0f);
    // At 44.1 kHz, 40 ms is 1764 samples. A single 2048-sample block holds the whole ramp and its
    // flat end.
    const auto out = rig.render (constant (2048, 1.0f), 2048);

    for (int i = 0; i < 1764; ++i)
        ASSERT_NEAR (out[(size_t) i], (float) (i + 1) / 1764.0f, 1e-4f) << i;

    for (size_t i = 1764; i < out.size(); ++i)
        ASSERT_EQ (out[i], 1.0f) << i;
}

TEST (ProcessorAudioPath, RampLengthsFollowTheSampleRate)
{
    struct Case
    {
        double rate;
        int mixRamp;
        int onOffRamp;
    };

    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // The lengths are 40 ms and 4 ms of the rate, truncated: 48000 gives 1920 and 192. Above 768
    // kHz the lengths stay capped at that rate's values, and invalid rates give 0.
    const Case cases[] = {
        { 44100.0, 1764, 176 },
        { 48000.0, 1920, 192 },
        { 96000.0, 3840, 384 },
        { 768000.0, 30720, 3072 },
        // Above the highest supported rate, the lengths at that rate.
        { 1.0e6, 30720, 3072 },
        { 5.0e9, 30720, 3072 },
        { 0.0, 0, 0 },
        { -44100.0, 0, 0 },
        { nan, 0, 0 },
        { inf, 0, 0 },
    };

    for (const auto& c : cases)
    {
        ProcessorRig rig (c.rate);
        EXPECT_EQ (rig.processor.mixSmoother.rampSamples, c.mixRamp) << c.rate;
        EXPECT_EQ (rig.processor.onOffSmoother.rampSamples, c.onOffRamp) << c.rate;
    }
}

// Each step of a ramp rounds; over millions of steps the rounding adds up
// until the gain ends far past its target (at 5 GHz the crossfade would end
// at -0.11, making the output louder than both its signals) or never moves.
TEST (ProcessorAudioPath, RampsEndNearTheirTargetsAtAnyRate)
{
    for (const double rate : { 44100.0, 768000.0, 5.0e9, 1.0e12 })
    {
        ProcessorRig rig (rate);
        rig.processor.reverseChanged (0.0f);
        rig.processor.mixChanged (0.0f);

        for (auto* smoother : { &rig.processor.onOffSmoother, &rig.processor.mixSmoother })
        {
            // last starts at 1.0, so a smoother whose countdown is already 0 fails the check; the
            // ramp has to actually run down to the target.
            float last = 1.0f;

            while (smoother->countdown > 0)
                last = smoother->getNextValue();

            EXPECT_NEAR (last, 0.0f, 1.0e-3f) << rate << " Hz";
        }
    }
}

TEST (ProcessorAudioPath, PrepareEndsRampsDifferentlyForMixAndOnOff)
{
    ProcessorRig rig;
    rig.processor.mixChanged (0.0f);
    rig.processor.reverseChanged (0.0f);
    // 88 samples is half of the 176-sample on/off ramp, so the crossfade stands part way, near
    // 0.5, when prepareToPlay interrupts it.
    rig.render (constant (88, 0.0f));
    const float onOffWhereItStood = rig.processor.onOffSmoother.current;
    ASSERT_GT (onOffWhereItStood, 0.0f);

    rig.processor.prepareToPlay (44100.0, 512);
    EXPECT_EQ (rig.processor.mixSmoother.current, 0.0f) << "the mix jumps to its target";
    EXPECT_EQ (rig.processor.mixSmoother.countdown, 0);
    EXPECT_EQ (rig.processor.onOffSmoother.current, onOffWhereItStood) << "the crossfade keeps where it stood";
    EXPECT_EQ (rig.processor.onOffSmoother.countdown, 0);

    // Switching on again ramps from where the interrupted ramp stood.
    rig.processor.reverseChanged (1.0f);
    // The new ramp covers only what remains. With the gain standing at 0.5, the step is 0.5 / 176,
    // about 0.00284 per sample.
    EXPECT_FLOAT_EQ (rig.processor.onOffSmoother.step, (1.0f - onOffWhereItStood) / 176.0f);
}

TEST (ProcessorAudioPath, SettingsMapToTheAudioMembers)
{
    struct LoopCase
    {
        float value;
        double bars;
    };
    // Whole values select 0.125, 0.25, 0.5, 1, 2 or 4 bars; fractions go to the nearest choice as
    // listed, with 0.5 going to 0.125 and both 1.5 and 2.5 going to 0.5.
    const LoopCase loops[] = { { 0.0f, 0.125 }, { 0.5f, 0.125 }, { 1.0f, 0.25 }, { 1.5f, 0.5 }, { 2.5f, 0.5 }, { 3.0f, 1.0 }, { 4.0f, 2.0 }, { 5.0f, 4.0 }, { 4.6f, 4.0 } };

    for (const auto c : loops)
    {
        CorvaneLoopAudioProcessor processor;
        processor.loopChanged (c.value);
        EXPECT_EQ (processor.loopBars, c.bars) << c.value;
    }

    // Values below 0, from 5.6 up, and NaN are all ignored, so the previous setting (1 bar) stays.
    for (const float outside : { -1.0f, 5.6f, 6.0f, std::numeric_limits<float>::quiet_NaN() })
    {
        CorvaneLoopAudioProcessor processor;
        processor.loopChanged (3.0f);
        processor.loopChanged (outside);
        EXPECT_EQ (processor.loopBars, 1.0) << "keeps its value for " << outside;
    }

    struct OnCase
    {
        float value;
        float target;
    };

    // The threshold is strict: only values above 0.5 switch the effect on, and 0.5 itself counts
    // as off.
    for (const auto c : { OnCase { 0.5f, 0.0f }, OnCase { 0.51f, 1.0f }, OnCase { 0.0f, 0.0f }, OnCase { 1.0f, 1.0f } })
    {
        CorvaneLoopAudioProcessor processor;
        processor.reverseChanged (c.value);
        EXPECT_EQ (processor.onOffSmoother.target, c.target) << c.value;
    }

    CorvaneLoopAudioProcessor processor;
    // The stored fade is half the parameter value, so 1.0 gives 0.5 and 0.01 gives 0.005.
    processor.fadeChanged (1.0f);
    EXPECT_EQ (processor.reverse.fade.load(), 0.5f);
    processor.fadeChanged (0.01f);
    EXPECT_EQ (processor.reverse.fade.load(), 0.005f);
}

TEST (ProcessorAudioPath, StartsOnFullyWetQuarterBarShortestFade)
{
    // A new processor starts with both smoothers at rest on 1.0, so the first block is fully wet,
    // with no ramp in from silence.
    CorvaneLoopAudioProcessor processor;
    EXPECT_EQ (processor.loopBars, 0.25);
    EXPECT_EQ (processor.onOffSmoother.current, 1.0f);
    EXPECT_EQ (processor.onOffSmoother.target, 1.0f);
    EXPECT_EQ (processor.onOffSmoother.countdown, 0);
    EXPECT_EQ (processor.mixSmoother.current, 1.0f);
    EXPECT_EQ (processor.mixSmoother.target, 1.0f);
    EXPECT_EQ (processor.mixSmoother.countdown, 0);
    EXPECT_EQ (processor.reverse.fade.load(), 0.005f);
    EXPECT_FALSE (processor.reverse.wasPlaying);
}

TEST (ProcessorAudioPath, LongBlocksEqualTheSameAudioInSmallBlocks)
{
    // Blocks beyond the 65536-sample wet arrays are processed in pieces with
    // the host position moved on, so the block size never shows in the output.
    const auto input = testSignal (300000);

    // One start is negative and crosses zero during the signal, and another crosses 2^32, so
    // moving the position on between pieces must hold up at both crossings.
    for (const juce::int64 start : { juce::int64 (0), juce::int64 (12345), juce::int64 (-70000), (juce::int64 (1) << 32) - 100000 })
    {
        ProcessorRig small (44100.0, 512);
        small.transport.timeInSamples = start;
        small.processor.mixChanged (0.6f);
        const auto reference = small.render (input);

        // The sizes are exactly the wet array's length, one sample over it, and sizes that take
        // several pieces to process.
        for (const int blockSize : { 65536, 65537, 200000, 300000 })
        {
            ProcessorRig large (44100.0, blockSize);
            large.transport.timeInSamples = start;
            large.processor.mixChanged (0.6f);
            EXPECT_EQ (large.render (input), reference) << "start " << start << ", blocks of " << blockSize;
        }
    }
}

#if defined(__linux__)
TEST (ProcessorAudioPath, ProcessingTakesNoPageFaultsAfterPrepare)
{
    // Everything the audio thread writes to is mapped by prepareToPlay: the
    // effect's buffers and the processor's wet buffers, which the largest
    // blocks fill whole while a ramp runs.
    constexpr int blockSize = 65536;
    // The rig lives on the heap, keeping its buffers off this thread's stack, so the stack cannot
    // count towards the measured faults.
    auto rig = std::make_unique<ProcessorRig> (48000.0, blockSize);
    rig->processor.setPlayHead (&rig->transport);
    rig->processor.loopChanged (5.0f); // 4 bars: at 48 bpm, 20 seconds
    rig->transport.bpm = 48.0;
    const auto audio = ProcessorRig::stereo (testSignal (blockSize));
    auto block = audio;
    juce::MidiBuffer midi;

    const auto before = threadPageFaults();

    // 2 × 960000 / 65536 + 1 gives 30 blocks, 1966080 samples in all, which is more than two full
    // 20-second segments at 48 kHz. Every buffer is therefore written end to end at least once.
    for (int b = 0; b < 2 * 960000 / blockSize + 1; ++b)
    {
        // Every third block the mix alternates between 0.5 and 1.0 (blocks 0, 6, 12 get 0.5;
        // blocks 3, 9, 15 get 1.0), so ramps run inside whole maximum-size blocks.
        if (b % 3 == 0)
            rig->processor.mixChanged (b % 2 == 0 ? 0.5f : 1.0f);

        // Each block is refilled from the untouched copy, because processBlock overwrites it in
        // place.
        block.copyFrom (0, 0, audio, 0, 0, blockSize);
        block.copyFrom (1, 0, audio, 1, 0, blockSize);
        rig->processor.processBlock (block, midi);
        rig->transport.advance (blockSize);
    }

    // A small allowance stays for faults that are not in the processor's buffers; anything near a
    // page per block would exceed it.
    EXPECT_LT (threadPageFaults() - before, 64);
    rig->processor.setPlayHead (nullptr);
}
#endif

TEST (ProcessorAudioPath, EmptyAndOddBuffersAreSafe)
{
    ProcessorRig rig;
    juce::MidiBuffer midi;
    rig.processor.setPlayHead (&rig.transport);
    rig.transport.timeInSamples = 13;

    juce::AudioBuffer<float> empty (2, 0);
    // Even a zero-length block with a playing transport moves the effect's write position to the
    // host's sample time, 13 here.
    rig.processor.processBlock (empty, midi);
    EXPECT_TRUE (rig.processor.reverse.wasPlaying) << "an empty playing block aligns the effect";
    EXPECT_EQ (rig.processor.reverse.writeIndex, 13);

    juce::AudioBuffer<float> mono (1, 64);
    mono.clear();
    mono.setSample (0, 3, 0.5f);
    // One channel instead of two makes the processor return early, leaving the marked sample as it
    // was.
    rig.processor.processBlock (mono, midi);
    EXPECT_EQ (mono.getSample (0, 3), 0.5f) << "a buffer without two channels is left alone";

    rig.processor.setPlayHead (nullptr);
}

TEST (ProcessorAudioPath, ExtremeTemposAndRatesNeverLeaveTheBuffers)
{
    struct Case
    {
        double bpm;
        int numerator;
        int denominator;
        double rate;
    };
    // For example, 999 bpm in 1/1 at 8 kHz with an eighth of a bar gives 0.125 × 60 × 1 / 999 ×
    // 8000, about 60 samples. At 1 bpm in 4/64, four bars run far past the capacity.
    const Case cases[] = {
        { 1.0, 4, 64, 44100.0 },
        { 999.0, 1, 1, 8000.0 },
        { 300.0, 7, 32, 192000.0 },
        { 30.0, 4, 4, 22050.0 },
    };

    for (const auto& c : cases)
    {
        ProcessorRig rig (c.rate, 1024);
        rig.transport.bpm = c.bpm;
        rig.transport.numerator = c.numerator;
        rig.transport.denominator = c.denominator;

        for (const int loop : { 0, 5 })
        {
            // Loop value 0 is the shortest setting (0.125 bars) and 5 the longest (4 bars), so
            // both ends of the range are tested at each tempo and rate.
            rig.processor.loopChanged ((float) loop);
            const auto out = rig.render (testSignal (30000));

            for (auto v : out)
                ASSERT_TRUE (std::isfinite (v));

            EXPECT_GE (rig.processor.reverse.segmentLength, 1);
            EXPECT_LE (rig.processor.reverse.segmentLength, rig.processor.reverse.getCapacity());
        }
    }
}
