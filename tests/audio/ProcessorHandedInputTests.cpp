// What a host hands the audio path beyond ordinary music: samples that are
// not finite, and timeline positions far along a long session.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

#include "support/ProcessorTestRig.h"

namespace handedinput
{
uint32_t bitsOf (float value)
{
    uint32_t bits = 0;
    std::memcpy (&bits, &value, sizeof (float));
    return bits;
}

// 48 kHz, 120 bpm, 4/4 and quarter-bar segments: 24000 samples each.
constexpr double rate = 48000.0;
constexpr int segment = 24000;
} // namespace handedinput

TEST (ProcessorHandedInput, NonFiniteSamplesNeverComeBackLater)
{
    const struct
    {
        const char* name;
        float value;
    } samples[] = {
        { "NaN", std::numeric_limits<float>::quiet_NaN() },
        { "signalling NaN", std::numeric_limits<float>::signaling_NaN() },
        { "+inf", std::numeric_limits<float>::infinity() },
        { "-inf", -std::numeric_limits<float>::infinity() },
    };
    const int at = 1000;

    for (const auto& sample : samples)
    {
        for (const bool on : { true, false })
        {
            SCOPED_TRACE (juce::String (sample.name) + (on ? ", on" : ", off"));
            ProcessorRig rig (handedinput::rate, 512);

            if (! on)
            {
                rig.processor.reverseChanged (0.0f);
                rig.processor.prepareToPlay (handedinput::rate, 512); // off from the first sample, no ramp
            }

            auto input = ProcessorRig::stereo (testSignal (4 * handedinput::segment));
            input.setSample (0, at, sample.value);
            input.setSample (1, at + 1, sample.value);
            auto output = input;
            rig.render (output);

            for (int ch = 0; ch < 2; ++ch)
            {
                for (int i = 0; i < output.getNumSamples(); ++i)
                {
                    const float out = output.getSample (ch, i);

                    if (on)
                    {
                        // Only where it came in, through the dry side of the mix.
                        if (i != at + ch)
                        {
                            ASSERT_TRUE (std::isfinite (out)) << "channel " << ch << ", sample " << i;
                        }
                    }
                    else
                    {
                        ASSERT_EQ (handedinput::bitsOf (out), handedinput::bitsOf (input.getSample (ch, i))) << "channel " << ch << ", sample " << i;
                    }
                }
            }

            // The captured sample plays back as silence, its neighbours as they were.
            if (on)
            {
                const int played = 2 * handedinput::segment - 2 - at;
                EXPECT_EQ (output.getSample (0, played), 0.0f);
                EXPECT_NE (output.getSample (0, played + 1), 0.0f);
            }
        }
    }
}

TEST (ProcessorHandedInput, ReversesAsFarAlongTheTimelineAsNearItsStart)
{
    constexpr juce::int64 twoTo31 = juce::int64 { 1 } << 31;
    constexpr juce::int64 twoTo32 = juce::int64 { 1 } << 32;
    const juce::int64 starts[] = {
        twoTo31 - 5000, // across 2^31 within the first block
        twoTo31,
        twoTo31 + 12345,
        twoTo32 - 1,
        twoTo32 + 777,
        3 * twoTo32 + 5,
        (juce::int64 { 1 } << 40) + 99,
    };
    const auto input = testSignal (3 * handedinput::segment + 333);

    for (const auto start : starts)
    {
        SCOPED_TRACE (start);
        ProcessorRig far (handedinput::rate, 512), near (handedinput::rate, 512);
        far.transport.timeInSamples = start;
        near.transport.timeInSamples = start % handedinput::segment;

        const auto output = far.render (input);
        EXPECT_EQ (output, near.render (input));
        EXPECT_NE (output, input) << "reversed, not passed through";
    }
}
