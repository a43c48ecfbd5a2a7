// The effect against the straightforward reference, sample for sample: the
// envelope's pieces against the running sum they stand for, then whole
// sequences of blocks with the situations that move the segment around.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <iterator>
#include <limits>
#include <vector>

#include "support/ReferenceReverseEffect.h"
#include "plugin/effect/EnvelopeCurve.h"
#include "plugin/effect/ReverseEffect.h"

namespace
{
// The first index where the curve differs from the running sum, or -1.
int firstDifference (const EnvelopeCurve& curve, const std::vector<float>& gains)
{
    for (int j = 0; j < (int) gains.size(); ++j)
        if (! sameBits (curve.gainAt (j), gains[(size_t) j]))
            return j;

    return -1;
}
} // namespace

TEST (EnvelopeCurve, EveryGainIsTheRunningSumsGain)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const int lengths[] = { 1, 2, 3, 5, 8, 9, 100, 1000, 4095, 22050, 48000, 96001, 960000, 15360000 };
    const float fades[] = { 0.0f, 0.005f, 0.01f, 0.1f, 0.25f, 0.3333333f, 0.4999f, 0.5f, 1.0f, 7.0f, -1.0f, nan };

    for (const int length : lengths)
    {
        for (const float fade : fades)
        {
            EnvelopeCurve curve;
            curve.build (length, fade);
            EXPECT_EQ (firstDifference (curve, referenceEnvelopeGains (length, fade)), -1) << "length " << length << ", fade " << fade;
            EXPECT_LT (curve.getNumPieces(), EnvelopeCurve::maxPieces / 4) << "length " << length << ", fade " << fade;
        }
    }
}

TEST (EnvelopeCurve, RandomLengthsAndFades)
{
    juce::Random random (20261212);

    for (int trial = 0; trial < 300; ++trial)
    {
        // Now and then one of the longest segments.
        const int length = 1 + random.nextInt (trial % 50 == 0 ? 15360000 : (trial % 5 == 0 ? 1000000 : 100000));
        const float fade = 0.005f + 0.495f * random.nextFloat();
        EnvelopeCurve curve;
        curve.build (length, fade);
        ASSERT_EQ (firstDifference (curve, referenceEnvelopeGains (length, fade)), -1) << "length " << length << ", fade " << fade;
    }
}

TEST (SettledMix, FullyWetFormHasTheWholeFormulasBits)
{
    // Every pair the audio path can mix: a played sample (finite) with any
    // input, and any input with itself. Read from memory, so that nothing is
    // worked out while compiling.
    constexpr float inf = std::numeric_limits<float>::infinity();
    const std::vector<float> finite { 0.0f, -0.0f, 1.0e-45f, -1.0e-40f, 0.5f, -0.75f, std::numeric_limits<float>::max(),
                                      -std::numeric_limits<float>::max() };
    std::vector<float> any (finite);
    any.insert (any.end(), { inf, -inf, std::numeric_limits<float>::quiet_NaN(), -std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::signaling_NaN() });

    const SettledMix whole;
    ASSERT_TRUE (whole.isFullyWet());

    for (const float dry : any)
    {
        for (const float wet : finite)
            EXPECT_TRUE (sameBits (FullyWetMix {}(wet, dry), whole (wet, dry))) << wet << " with " << dry;

        EXPECT_TRUE (sameBits (FullyWetMix {}(dry, dry), whole (dry, dry))) << dry << " with itself";
    }
}

//==============================================================================
namespace
{
/** One block of a sequence: what the owner sets before it, then the block. */
struct Block
{
    int numSamples;
    juce::int64 position;
    int length;
    float fade;
    bool playing = true;
    bool nonFinite = false; ///< put an infinity and a NaN into the input
};

constexpr double rate = 1000.0; // a capacity of 20000 samples keeps the sequences quick

/** The gains of the mixed effect in a sequence: a few of every kind. */
SettledMix mixFor (juce::uint32 sequence)
{
    const SettledMix mixes[] = { { 1.0f, 1.0f }, { 0.3f, 1.0f }, { 0.0f, 1.0f }, { 0.7f, 0.0f }, { 1.0f, 0.0f } };
    return mixes[sequence % 5];
}

/** The output of the mixed effect as the processor would make it from the
    reference's: (wet m + dry (1 - m)) g + dry (1 - g), in this order. NaNs
    may carry either operand's payload (which one an addition of two NaNs
    keeps is the compiler's choice), so any NaN matches any NaN here. */
bool mixesTo (float output, float wet, float dry, SettledMix mix)
{
    const float m = mix.mix, g = mix.on;
    const float expected = (wet * m + dry * (1.0f - m)) * g + dry * (1.0f - g);
    return (std::isnan (output) && std::isnan (expected)) || sameBits (output, expected);
}

/** Runs the blocks through the effect and the reference; "" when every
    output sample has the same bits, else where they first differ. */
juce::String compare (const std::vector<Block>& blocks, juce::uint32 sequence)
{
    // One effect in place, one writing to arrays of their own, and one that
    // mixes its output with the input in place.
    ReverseEffect effect, outOfPlace, mixed;
    effect.prepare (rate, 512, 2);
    outOfPlace.prepare (rate, 512, 2);
    mixed.prepare (rate, 512, 2);
    const auto mix = mixFor (sequence);
    ReferenceReverseEffect reference (effect.getCapacity());
    juce::AudioPlayHead::CurrentPositionInfo position;
    juce::Random random ((juce::int64) sequence);

    for (size_t b = 0; b < blocks.size(); ++b)
    {
        const auto& block = blocks[b];
        std::vector<float> left ((size_t) block.numSamples), right ((size_t) block.numSamples);

        for (size_t i = 0; i < left.size(); ++i)
        {
            left[i] = random.nextFloat() * 2.0f - 1.0f;
            right[i] = random.nextFloat() * 2.0f - 1.0f;
        }

        if (block.nonFinite && block.numSamples > 1)
        {
            left[(size_t) random.nextInt (block.numSamples)] = std::numeric_limits<float>::infinity();
            right[(size_t) random.nextInt (block.numSamples)] = std::numeric_limits<float>::quiet_NaN();
        }

        const auto dryLeft = left, dryRight = right;
        auto expectedLeft = left, expectedRight = right, mixedLeft = left, mixedRight = right;
        std::vector<float> otherLeft ((size_t) block.numSamples, 99.0f), otherRight ((size_t) block.numSamples, 99.0f);

        position.isPlaying = block.playing;
        position.timeInSamples = block.position;
        effect.positionInfo = &position;
        effect.segmentLength = block.length;
        effect.fade = block.fade;
        outOfPlace.positionInfo = &position;
        outOfPlace.segmentLength = block.length;
        outOfPlace.fade = block.fade;
        mixed.positionInfo = &position;
        mixed.segmentLength = block.length;
        mixed.fade = block.fade;
        outOfPlace.process (left.data(), right.data(), otherLeft.data(), otherRight.data(), block.numSamples);
        mixed.process (mixedLeft.data(), mixedRight.data(), block.numSamples, mix);
        effect.process (left.data(), right.data(), block.numSamples);

        reference.segmentLength = block.length;
        reference.fade = block.fade;
        reference.process (expectedLeft.data(), expectedRight.data(), block.numSamples, block.position, block.playing);

        for (size_t i = 0; i < left.size(); ++i)
            if (! sameBits (otherLeft[i], expectedLeft[i]) || ! sameBits (otherRight[i], expectedRight[i]))
                return "out of place, block " + juce::String ((int) b) + " sample " + juce::String ((int) i);

        for (size_t i = 0; i < left.size(); ++i)
            if (! mixesTo (mixedLeft[i], expectedLeft[i], dryLeft[i], mix) || ! mixesTo (mixedRight[i], expectedRight[i], dryRight[i], mix))
                return "mixed, block " + juce::String ((int) b) + " sample " + juce::String ((int) i);

        for (size_t i = 0; i < left.size(); ++i)
            if (! sameBits (left[i], expectedLeft[i]) || ! sameBits (right[i], expectedRight[i]))
                return "block " + juce::String ((int) b) + " sample " + juce::String ((int) i) + ": "
                    + juce::String (left[i], 9) + " / " + juce::String (right[i], 9) + " instead of "
                    + juce::String (expectedLeft[i], 9) + " / " + juce::String (expectedRight[i], 9);
    }

    return {};
}

/** Steady play from a position in blocks of a size, with one length and fade. */
std::vector<Block> steady (juce::int64 start, int blockSize, int numBlocks, int length, float fade)
{
    std::vector<Block> blocks;

    for (int b = 0; b < numBlocks; ++b)
        blocks.push_back ({ blockSize, start + (juce::int64) b * blockSize, length, fade });

    return blocks;
}

std::vector<Block> operator+ (std::vector<Block> a, const std::vector<Block>& b)
{
    a.insert (a.end(), b.begin(), b.end());
    return a;
}
} // namespace

TEST (ReverseEffectReference, Situations)
{
    const auto wrap = (juce::int64) std::numeric_limits<int32_t>::max();
    const float nan = std::numeric_limits<float>::quiet_NaN();

    struct Situation
    {
        const char* name;
        std::vector<Block> blocks;
    };
    const Situation situations[] = {
        { "steady play", steady (0, 64, 200, 1000, 0.25f) },
        { "aligned in mid-segment", steady (2500, 100, 60, 1000, 0.1f) },
        { "blocks of one sample", steady (7, 1, 3000, 333, 0.5f) },
        { "blocks longer than the segment", steady (0, 4096, 8, 1000, 0.3f) },
        { "several completions in a block", steady (5, 997, 10, 10, 0.5f) },
        { "segments of one and two samples", steady (0, 50, 10, 1, 0.5f) + steady (500, 50, 10, 2, 0.5f) },
        { "the longest segment", steady (19990, 512, 100, 20000, 0.5f) },
        { "position jumps forwards", steady (0, 256, 10, 1000, 0.2f) + steady (50000, 256, 10, 1000, 0.2f) },
        { "position jumps backwards", steady (9000, 256, 10, 1000, 0.2f) + steady (300, 256, 10, 1000, 0.2f) },
        { "negative positions", steady (-3000, 256, 30, 1000, 0.2f) },
        { "across 2^31 and on past 2^32", steady (wrap - 3000, 256, 30, 1000, 0.2f) + steady ((juce::int64) 1 << 32, 256, 5, 1000, 0.2f) },
        { "a shorter segment in mid-capture", steady (0, 200, 8, 1000, 0.2f) + steady (1600, 200, 10, 300, 0.2f) },
        { "shorter onto a boundary", steady (0, 250, 3, 1000, 0.2f) + steady (750, 250, 8, 250, 0.2f) },
        { "a longer segment after a completion", steady (0, 128, 10, 500, 0.2f) + steady (1280, 128, 30, 1500, 0.2f) },
        { "playback runs out and holds", steady (0, 300, 5, 1000, 0.3f) + steady (1500, 300, 20, 9000, 0.3f) },
        { "fade changes just before completions", steady (0, 100, 9, 1000, 0.1f) + steady (900, 99, 1, 1000, 0.5f) + steady (999, 100, 10, 1000, 0.005f) },
        { "fade out of range", steady (0, 300, 10, 1000, 2.0f) + steady (3000, 300, 10, 1000, -0.5f) + steady (6000, 300, 10, 1000, nan) },
        { "stopping and starting again", steady (0, 256, 10, 1000, 0.2f) + std::vector<Block> { { 256, 2560, 1000, 0.2f, false } } + steady (4321, 256, 10, 1000, 0.2f) },
        { "unusable lengths in between", steady (0, 256, 5, 1000, 0.2f) + steady (1280, 256, 2, 0, 0.2f) + steady (1792, 256, 2, 20001, 0.2f) + steady (2304, 256, 10, 1000, 0.2f) },
        { "empty blocks", steady (0, 0, 3, 1000, 0.2f) + steady (0, 333, 10, 1000, 0.2f) + steady (3330, 0, 3, 1000, 0.2f) },
    };

    for (const auto& situation : situations)
        EXPECT_EQ (compare (situation.blocks, 1), juce::String()) << situation.name;

    // Non-finite input anywhere: the same non-finite output in the same places.
    auto withNonFinite = steady (0, 128, 100, 700, 0.3f);

    for (size_t b = 0; b < withNonFinite.size(); b += 7)
        withNonFinite[b].nonFinite = true;

    EXPECT_EQ (compare (withNonFinite, 2), juce::String()) << "non-finite input";
}

TEST (ReverseEffectReference, LongRandomSequences)
{
    // Mostly steady play with every kind of disturbance mixed in at random.
    for (juce::uint32 sequence = 1; sequence <= 40; ++sequence)
    {
        juce::Random random ((juce::int64) sequence);
        std::vector<Block> blocks;
        juce::int64 position = random.nextInt (40000) - 10000;
        int length = 1 + random.nextInt (20000);
        float fade = 0.005f + 0.495f * random.nextFloat();

        for (int b = 0; b < 300; ++b)
        {
            const int numSamples = random.nextInt (10) == 0 ? random.nextInt (3) : 1 + random.nextInt (random.nextBool() ? 64 : 3000);
            const int event = random.nextInt (40);

            if (event == 0)
                position = random.nextInt (100000) - 20000;
            else if (event == 1)
                position = std::numeric_limits<int32_t>::max() - random.nextInt (5000);
            else if (event == 2)
                length = 1 + random.nextInt (random.nextBool() ? 50 : 20000);
            else if (event == 3)
                fade = 0.005f + 0.495f * random.nextFloat();
            else if (event == 4)
                length = random.nextBool() ? 0 : 20001;

            Block block { numSamples, position, length, fade };
            block.playing = random.nextInt (50) != 0;
            block.nonFinite = random.nextInt (60) == 0;
            blocks.push_back (block);

            position += numSamples;

            if (event == 4)
                length = 1 + random.nextInt (20000);
        }

        ASSERT_EQ (compare (blocks, sequence), juce::String()) << "sequence " << sequence;
    }
}
