// The processor against the straightforward audio path it replaced: the
// reference effect, and both gains stepped for every sample, whether or not
// they move. Settings change between blocks at random.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>

#include "support/ProcessorTestRig.h"
#include "support/ReferenceReverseEffect.h"
#include "ostrel/state/NumberText.h"

namespace
{
struct ReferencePath
{
    explicit ReferencePath (double newRate)
        : effect ((int) newRate * 20),
          sampleRate (newRate)
    {
        mix.current = mix.target = 1.0f;
        onOff.current = onOff.target = 1.0f;
        mix.prepare (newRate, 0.04);
        onOff.prepare (newRate, 0.004);
        effect.fade = 0.005f;
    }

    void process (float* left, float* right, int numSamples, const HostTransport& transport)
    {
        const int length = CorvaneLoopAudioProcessor::computeSegmentLength (transport.bpm, transport.denominator, bars, sampleRate, (int) sampleRate * 20);

        if (! transport.playing || length < 1)
            return;

        effect.segmentLength = length;
        std::vector<float> wetLeft (left, left + numSamples), wetRight (right, right + numSamples);
        effect.process (wetLeft.data(), wetRight.data(), numSamples, transport.timeInSamples, true);

        for (int i = 0; i < numSamples; ++i)
        {
            const float g = onOff.getNextValue();
            const float m = mix.getNextValue();
            const float wetL = wetLeft[(size_t) i] * m + left[i] * (1.0f - m);
            const float wetR = wetRight[(size_t) i] * m + right[i] * (1.0f - m);
            // Off, the input passes as it came.
            if (g == 0.0f)
                continue;

            left[i] = wetL * g + left[i] * (1.0f - g);
            right[i] = g * wetR + (1.0f - g) * right[i];
        }
    }

    ReferenceReverseEffect effect;
    LinearSmoother mix, onOff;
    double bars = 0.25;
    double sampleRate;
};

float unusualSample (int which)
{
    const uint32_t bits[] = { 0x7f800000u, 0xff800000u, 0x7fc00000u, 0xffc12345u, 0x7fa00001u, 0x80000000u, 0x00000001u };
    float value = 0.0f;
    std::memcpy (&value, &bits[which], sizeof (float));
    return value;
}

uint32_t bitsOf (float value)
{
    uint32_t bits = 0;
    std::memcpy (&bits, &value, sizeof (float));
    return bits;
}

// The same bits, except that any NaN equals any NaN. When both operands of
// an addition are NaNs, which of their payloads comes out is the compiler's
// choice (it may swap the operands of a commutative operation), so payloads
// can differ between two builds of the same sum; every other value,
// infinities and signed zeros included, is exact.
bool sameSample (float a, float b)
{
    return (std::isnan (a) && std::isnan (b)) || bitsOf (a) == bitsOf (b);
}
} // namespace

TEST (ProcessorReference, RandomSettingsBetweenBlocks)
{
    const double barChoices[] = { 0.125, 0.25, 0.5, 1.0, 2.0, 4.0 };

    for (juce::int64 sequence = 1; sequence <= 6; ++sequence)
    {
        juce::Random random (sequence);
        const double rate = sequence % 2 == 0 ? 8000.0 : 11025.0; // short segments, so that many complete
        ProcessorRig rig (rate, 4096);
        rig.transport.bpm = 200.0 + random.nextInt (200);
        ReferencePath reference (rate);

        for (int block = 0; block < 400; ++block)
        {
            const int numSamples = random.nextInt (8) == 0 ? random.nextInt (3) : 1 + random.nextInt (random.nextBool() ? 64 : 4096);

            switch (random.nextInt (12))
            {
                case 0:
                {
                    const float v = random.nextFloat();
                    rig.processor.getParameters()[0]->setValue (v);
                    reference.onOff.setTargetValue ((float) ostrel::roundHalfEven (v));
                    break;
                }
                case 1:
                {
                    const float v = random.nextFloat();
                    rig.processor.getParameters()[1]->setValue (v);
                    reference.effect.fade = (0.01f + 0.99f * v) * 0.5f;
                    break;
                }
                case 2:
                {
                    // The ends too, where one side of the mix is multiplied by 0.
                    const float v = random.nextInt (3) == 0 ? (float) random.nextInt (2) : random.nextFloat();
                    rig.processor.getParameters()[2]->setValue (v);
                    reference.mix.setTargetValue (v);
                    break;
                }
                case 3:
                {
                    const int choice = random.nextInt (6);
                    rig.processor.getParameters()[3]->setValue ((float) choice / 5.0f);
                    reference.bars = barChoices[choice];
                    break;
                }
                case 4: rig.transport.timeInSamples = random.nextInt (200000) - 50000; break;
                default: break;
            }

            juce::AudioBuffer<float> audio (2, numSamples);

            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < numSamples; ++i)
                    audio.setSample (ch, i, random.nextFloat() * 2.0f - 1.0f);

            // Now and then a block with many samples whose mix is decided by
            // the order of the operations: infinities, NaNs with different
            // payloads (one of them signalling), zeros of both signs and a
            // subnormal. Played back later they meet others in the mix.
            if (random.nextInt (8) == 0)
                for (int ch = 0; ch < 2; ++ch)
                    for (int i = 0; i < numSamples; ++i)
                        if (random.nextInt (3) == 0)
                            audio.setSample (ch, i, unusualSample (random.nextInt (7)));

            auto expected = audio;
            reference.process (expected.getWritePointer (0), expected.getWritePointer (1), numSamples, rig.transport);
            rig.render (audio, juce::jmax (1, numSamples));

            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < numSamples; ++i)
                    ASSERT_TRUE (sameSample (audio.getSample (ch, i), expected.getSample (ch, i)))
                        << "sequence " << sequence << ", block " << block << ", channel " << ch << ", sample " << i
                        << ": " << std::hex << bitsOf (audio.getSample (ch, i)) << " instead of " << bitsOf (expected.getSample (ch, i));
        }
    }
}
