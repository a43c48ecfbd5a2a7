/*
 * Tests for ReverseEffect. Most tests build an EffectRig, which prepares the effect at 1000 Hz,
 * sets the segment length and fade, and points the effect at a position record that reports
 * playing. Each test then feeds ramps or constant blocks at chosen host positions. The checks
 * cover the output block, the reversed copy read back through getPlayedSample, and fields such as
 * writeIndex, readIndex and reversedReady. For non-negative positions the capture index is the
 * host position modulo the segment length, as the alignment tests show. Later tests check
 * stopping, empty blocks, negative positions and length changes in the middle of a segment.
 */
#include <gtest/gtest.h>

#include <vector>

#include "PageFaults.h"
#include "plugin/effect/ReverseEffect.h"

namespace
{
/** An effect prepared at a low rate, driven block by block at chosen host positions. */
struct EffectRig
{
    // The 1000 Hz default keeps the capacity small (20 s, so 20000 samples) and cheap to fill.
    // Segment length and fade are set only after prepare. From then on the effect reads the host
    // position through a pointer to this rig's own record, so a test moves the host by changing
    // position before each block.
    explicit EffectRig (int length, float fade = 0.0f, double rate = 1000.0)
    {
        effect.prepare (rate, 512, 2);
        effect.segmentLength = length;
        effect.fade = fade;
        position.isPlaying = true;
        // The effect holds the address of the member position, so a copy of the rig would still
        // read the original rig's record.
        effect.positionInfo = &position;
    }

    /** Processes a copy of left (right is left negated) starting at host position start. */
    std::vector<float> run (std::vector<float> left, juce::int64 start)
    {
        // The right channel is the left one negated, so treating one channel differently from the
        // other shows up as a broken symmetry after processing.
        std::vector<float> right (left.size());

        for (size_t i = 0; i < left.size(); ++i)
            right[i] = -left[i];

        // The position is set just before process, which reads it through positionInfo.
        position.timeInSamples = start;
        effect.process (left.data(), right.data(), (int) left.size());

        // The symmetry is checked exactly, for every sample of every block run through the rig.
        for (size_t i = 0; i < left.size(); ++i)
            EXPECT_EQ (right[i], -left[i]) << "the channels went apart at " << i;

        // Only the left channel is returned, since the right is known from it.
        return left;
    }

    /** Runs the input in blocks of the given size from host position start. */
    std::vector<float> runInBlocks (const std::vector<float>& input, juce::int64 start, size_t blockSize)
    {
        std::vector<float> out;

        // Each block is run at start + offset, so the host position advances by exactly the
        // samples already played, as a host would. The last block may be shorter: 300 samples in
        // blocks of 64 end with a block of 44.
        for (size_t offset = 0; offset < input.size(); offset += blockSize)
        {
            const auto end = std::min (input.size(), offset + blockSize);
            const auto block = run (std::vector<float> (input.begin() + (long) offset, input.begin() + (long) end),
                                    start + (juce::int64) offset);
            out.insert (out.end(), block.begin(), block.end());
        }

        return out;
    }

    /** The enveloped copy of the playing segment, in capture order. */
    std::vector<float> reversedCopy (int length) const
    {
        // Reads channel 0 of the copy in index order, so copy[length - 1] is the last captured
        // sample and the first one heard after a completion.
        std::vector<float> copy;

        for (int i = 0; i < length; ++i)
            copy.push_back (effect.getPlayedSample (0, i));

        return copy;
    }

    ReverseEffect effect;
    juce::AudioPlayHead::CurrentPositionInfo position;
};

// Gives consecutive values from first, so ramp (4, 100) is 100, 101, 102, 103. Distinct values
// show which input sample was heard at each output.
std::vector<float> ramp (size_t count, float first = 1.0f)
{
    std::vector<float> v (count);

    for (size_t i = 0; i < count; ++i)
        v[i] = first + (float) i;

    return v;
}
} // namespace

TEST (ReverseEffect, StartsUnalignedWithTwentySecondsAt44100)
{
    // Before any prepare the buffers are already sized for 20 s at 44100 Hz (882000 samples, two
    // channels) and silent, with no segment length and no position pointer.
    ReverseEffect effect;
    EXPECT_EQ (effect.captureBuffer.getNumChannels(), 2);
    EXPECT_EQ (effect.captureBuffer.getNumSamples(), 882000);
    EXPECT_EQ (effect.reversedBuffer.getNumSamples(), 882000);
    EXPECT_FALSE (effect.wasPlaying);
    EXPECT_FALSE (effect.reversedReady);
    EXPECT_EQ (effect.segmentLength, 0);
    EXPECT_EQ (effect.positionInfo, nullptr);
    EXPECT_EQ (effect.captureBuffer.getMagnitude (0, 882000), 0.0f);
}

TEST (ReverseEffect, PrepareSizesSilencesAndRestartsTheSegment)
{
    EffectRig rig (8);
    rig.run (ramp (20), 0);
    ASSERT_TRUE (rig.effect.reversedReady);

    rig.effect.segmentLength = 6;
    // The fraction of the rate adds no samples: the buffers hold 48000 * 20 = 960000 samples,
    // where 48000.7 * 20 would give 960014.
    rig.effect.prepare (48000.7, 99, 2);

    EXPECT_EQ (rig.effect.captureBuffer.getNumSamples(), 48000 * 20);
    EXPECT_EQ (rig.effect.reversedBuffer.getNumSamples(), 48000 * 20);
    EXPECT_EQ (rig.effect.captureBuffer.getMagnitude (0, 48000 * 20), 0.0f);
    EXPECT_EQ (rig.effect.reversedBuffer.getMagnitude (0, 48000 * 20), 0.0f);
    // readIndex is set to the segment length and writeIndex to 0, the same state an alignment
    // leaves.
    EXPECT_EQ (rig.effect.readIndex, 6);
    EXPECT_EQ (rig.effect.writeIndex, 0);
    EXPECT_FALSE (rig.effect.reversedReady);
    EXPECT_TRUE (rig.effect.wasPlaying) << "prepare leaves the playing flag alone";
    EXPECT_EQ (rig.effect.sampleRate, 48000.7);
    EXPECT_EQ (rig.effect.blockSize, 0) << "the effect's prepare does not record the block size";
}

#if defined(__linux__)
TEST (ReverseEffect, PreparedBuffersAreMappedBeforeTheAudioThreadTouchesThem)
{
    // A fresh allocation of the buffers may not be mapped yet: the thread
    // that first writes to a page takes a fault and waits for the kernel to
    // zero it. prepare must do that, not the audio thread, which would
    // otherwise take thousands over the first segments at 48 kHz.
    EffectRig rig (1, 0.25f, 48000.0);
    // The rig was built with length 1. The length is then raised to the whole capacity (960000 at
    // 48 kHz), so two segments write and read every part of both buffers.
    const int length = rig.effect.getCapacity();
    rig.effect.segmentLength = length;
    std::vector<float> left (4096, 0.5f), right (4096, -0.5f);

    const auto before = threadPageFaults();

    for (juce::int64 position = 0; position < 2 * (juce::int64) length; position += 4096)
    {
        rig.position.timeInSamples = position;
        rig.effect.process (left.data(), right.data(), 4096);
    }

    EXPECT_LT (threadPageFaults() - before, 64) << "two 20-second segments touch about 3700 pages of each buffer's memory";
}
#endif

TEST (ReverseEffect, FirstPlayingBlockAlignsToTheTimeline)
{
    // L = 1000 at host position 2500: capture starts at index 500 and the
    // 500th sample completes the segment.
    EffectRig rig (1000);
    const auto input = ramp (600);
    const auto out = rig.run (input, 2500);

    // Positions 2500 to 2998 fill indices 500 to 998 and pass through unchanged, since no copy
    // exists yet.
    for (int i = 0; i < 499; ++i)
        ASSERT_EQ (out[(size_t) i], input[(size_t) i]) << i;

    // Indices 0 to 499 were never written in this segment and still hold the silence prepare left.
    // Indices 500 to 999 hold inputs 0 to 499 in order.
    const auto copy = rig.reversedCopy (1000);
    EXPECT_EQ (out[499], copy[999]);
    EXPECT_EQ (copy[999], input[499]) << "without a fade only index 0 is attenuated";

    for (int j = 0; j < 500; ++j)
        ASSERT_EQ (copy[(size_t) j], 0.0f) << "indices before the aligned start hold the silent buffer, " << j;

    for (int j = 500; j < 1000; ++j)
        ASSERT_EQ (copy[(size_t) j], input[(size_t) (j - 500)]) << j;

    // The rest of the block plays the copy backwards.
    for (int i = 500; i < 600; ++i)
        ASSERT_EQ (out[(size_t) i], copy[(size_t) (999 - (i - 499))]) << i;
}

TEST (ReverseEffect, AlignmentOfNegativeStartsCapturesFromZero)
{
    EffectRig rig (8);
    // Position -5 aligns capture to index 0 rather than to a negative remainder. readIndex equal
    // to the length means no copy is playing.
    rig.run ({}, -5);
    EXPECT_TRUE (rig.effect.wasPlaying);
    EXPECT_EQ (rig.effect.writeIndex, 0);
    EXPECT_EQ (rig.effect.readIndex, 8);
}

TEST (ReverseEffect, EnvelopeGainsOfTheReversedCopy)
{
    struct Case
    {
        int length;
        float fade;
        std::vector<float> gains;
    };
    // The tables fix the gains. Index 0 is 0 in every case. In both faded cases of length 8 the
    // last index stays at 0.5 rather than reaching 0. A fade of 0.1 of 8 samples leaves no ramp at
    // all.
    const Case cases[] = {
        { 8, 0.25f, { 0.0f, 0.5f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 0.5f } },
        { 8, 0.5f, { 0.0f, 0.25f, 0.5f, 0.75f, 1.0f, 1.0f, 0.75f, 0.5f } },
        { 8, 0.1f, { 0.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f } }, // E = 0
        { 5, 0.0f, { 0.0f, 1.0f, 1.0f, 1.0f, 1.0f } },
        { 1, 0.5f, { 0.0f } },
    };

    for (const auto& c : cases)
    {
        EffectRig rig (c.length, c.fade);
        // One segment of constant 1.0 at position 0 completes in this block, so the copy holds the
        // gains themselves.
        rig.run (std::vector<float> ((size_t) c.length, 1.0f), 0);
        ASSERT_TRUE (rig.effect.reversedReady);
        EXPECT_EQ (rig.reversedCopy (c.length), c.gains) << "L " << c.length << ", fade " << c.fade;
    }
}

TEST (ReverseEffect, SteadyPlayHearsEverySegmentOnceReversed)
{
    // The segment ending at sample 8k+7 is heard from that sample through 8k+14.
    EffectRig rig (8, 0.25f);
    const auto out = rig.run (std::vector<float> (40, 1.0f), 0);

    for (int i = 0; i < 7; ++i)
        EXPECT_EQ (out[(size_t) i], 1.0f) << "the first segment passes through, " << i;

    // These are the gains of the 8, 0.25 case read backwards from index 7: 0.5, five 1.0s, 0.5 at
    // index 1 and 0 at index 0.
    const std::vector<float> heard { 0.5f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 0.5f, 0.0f };

    for (int segment = 0; segment < 4; ++segment)
        for (int k = 0; k < 8; ++k)
            ASSERT_EQ (out[(size_t) (7 + 8 * segment + k)], heard[(size_t) k]) << segment << ", " << k;
}

TEST (ReverseEffect, CompletionReversesTheCapturedOrder)
{
    EffectRig rig (8);
    const auto input = ramp (24);
    // Ramp values are position + 1, so out[15 + k] = input[15 - k] reads the segment from its last
    // sample back to index 1 at k = 6.
    const auto out = rig.run (input, 0);

    // Segment 1 (samples 8..15) is heard from sample 15 to 22, last sample first.
    for (int k = 0; k < 7; ++k)
        EXPECT_EQ (out[(size_t) (15 + k)], input[(size_t) (15 - k)]) << k;

    EXPECT_EQ (out[22], 0.0f) << "the segment's first sample has gain 0";
}

TEST (ReverseEffect, OutputDoesNotDependOnTheBlockSize)
{
    // Several completions in one block use the capture as it stood at each one.
    const auto input = ramp (300, -40.0f);

    // Start 1000003 aligns like 3 (1000003 = 16 * 62500 + 3). Start -20 starts from index 0 and
    // never completes while negative. The 300-sample reference block holds many completions.
    // Blocks of 1, 5, 16, 17 and 64 are shorter than, equal to and longer than the segment.
    for (const juce::int64 start : { 0, 3, -20, 1000003 })
    {
        EffectRig whole (16, 0.3f);
        const auto reference = whole.run (input, start);

        for (const size_t blockSize : { 1, 5, 16, 17, 64 })
        {
            EffectRig pieces (16, 0.3f);
            EXPECT_EQ (pieces.runInBlocks (input, start, blockSize), reference) << "start " << start << ", blocks of " << blockSize;
        }
    }
}

TEST (ReverseEffect, ShorteningBelowTheWriteIndexCompletesOnTheNextSample)
{
    EffectRig rig (100);
    const auto input = ramp (51);
    rig.run ({ input.begin(), input.begin() + 50 }, 0);
    ASSERT_EQ (rig.effect.writeIndex, 50);

    // The length drops to 20 while writeIndex is 50. The next sample is still stored at index 50,
    // then the segment completes at once. readIndex becomes 19, the new length minus 1, and
    // without a fade that index plays input 19 as is.
    rig.effect.segmentLength = 20;
    const auto out = rig.run ({ input[50] }, 50);

    EXPECT_TRUE (rig.effect.reversedReady);
    EXPECT_EQ (rig.effect.writeIndex, 0);
    EXPECT_EQ (rig.effect.readIndex, 19);
    EXPECT_EQ (rig.effect.captureBuffer.getSample (0, 50), input[50]) << "captured at the old index";
    EXPECT_EQ (out[0], input[19]) << "the copy covers the first 20 captured samples";
}

TEST (ReverseEffect, ShorteningOntoABoundaryRestartsTheCapture)
{
    EffectRig rig (100);
    rig.run (ramp (60), 0);
    // The next position, 60, is a multiple of the new length 20. The capture restarts at index 0
    // and takes one sample (writeIndex 1), with no completion, and the input 7 passes.
    rig.effect.segmentLength = 20;
    const auto out = rig.run ({ 7.0f }, 60);

    EXPECT_FALSE (rig.effect.reversedReady);
    EXPECT_EQ (rig.effect.writeIndex, 1);
    EXPECT_EQ (out[0], 7.0f);
}

TEST (ReverseEffect, LengtheningHoldsSilenceOnceTheCopyIsUsedUp)
{
    EffectRig rig (8);
    rig.run (ramp (16), 0); // completions at 7 and 15
    rig.effect.segmentLength = 32;
    const auto out = rig.run (ramp (48, 100.0f), 16);

    // Ramp values are position + 1, so out[0] = 15 is position 14 of the old copy and k = 5
    // reaches position 9. Index 0 follows with gain 0.
    for (int k = 0; k < 6; ++k)
        EXPECT_EQ (out[(size_t) k], (float) (15 - k)) << "still playing the last copy, " << k;

    for (int k = 6; k < 47; ++k)
        ASSERT_EQ (out[(size_t) k], 0.0f) << "exact silence while waiting, " << k;

    EXPECT_TRUE (rig.effect.reversedReady);
    // Position 63 is 16 + 47, and its input is 100 + 47. Without a fade the last captured index
    // has gain 1, so it is heard unchanged.
    EXPECT_EQ (out[47], 147.0f) << "position 63 completes the first 32-sample segment";
}

TEST (ReverseEffect, NegativePositionsNeverComplete)
{
    EffectRig filling (8);
    const auto input = ramp (30);
    EXPECT_EQ (filling.run (input, -40), input) << "while filling the input passes";
    EXPECT_FALSE (filling.effect.reversedReady);

    EffectRig reversing (8);
    reversing.run (ramp (8), 0);
    ASSERT_TRUE (reversing.effect.reversedReady);
    const auto out = reversing.run (ramp (12), -100);

    // The copy completed at position 7 keeps playing at negative positions: ramp values 7 down to
    // 2 are indices 6 to 1. Index 0 has gain 0, and no new completion follows.
    for (int k = 0; k < 6; ++k)
        EXPECT_EQ (out[(size_t) k], (float) (7 - k)) << "the rest of the copy, " << k;

    for (int k = 6; k < 12; ++k)
        EXPECT_EQ (out[(size_t) k], 0.0f) << "then silence, " << k;
}

TEST (ReverseEffect, StoppedTransportLeavesTheBlockAndDropsTheAlignment)
{
    EffectRig rig (8);
    rig.run (ramp (5), 0);
    // Stopping leaves the block untouched and clears wasPlaying, so the next playing block aligns
    // again, while writeIndex keeps its 5. With no position pointer at all, the block also passes
    // unchanged.
    rig.position.isPlaying = false;
    const auto input = ramp (10);
    EXPECT_EQ (rig.run (input, 5), input);
    EXPECT_FALSE (rig.effect.wasPlaying);
    EXPECT_EQ (rig.effect.writeIndex, 5) << "nothing else changes";

    rig.effect.positionInfo = nullptr;
    std::vector<float> left (input), right (input);
    rig.effect.process (left.data(), right.data(), 10);
    EXPECT_EQ (left, input);
}

TEST (ReverseEffect, EmptyBlockOnlyAligns)
{
    EffectRig rig (8);
    // Even an empty playing block aligns: 13 mod 8 = 5. A second empty block while already playing
    // leaves the forced writeIndex 2 alone.
    rig.run ({}, 13);
    EXPECT_TRUE (rig.effect.wasPlaying);
    EXPECT_EQ (rig.effect.writeIndex, 5);

    rig.effect.writeIndex = 2;
    rig.run ({}, 13);
    EXPECT_EQ (rig.effect.writeIndex, 2) << "no new alignment while playing";
}

TEST (ReverseEffect, SegmentLengthOutsideTheCapacityIsIgnored)
{
    // A length of 0, a negative length or capacity + 1 (20001 at 1000 Hz) makes process pass the
    // input without setting wasPlaying or moving writeIndex.
    for (const int length : { 0, -8, 20 * 1000 + 1 })
    {
        EffectRig rig (length);
        const auto input = ramp (50);
        EXPECT_EQ (rig.run (input, 0), input) << length;
        EXPECT_FALSE (rig.effect.wasPlaying) << length;
        EXPECT_EQ (rig.effect.writeIndex, 0) << length;
    }

    EffectRig full (20 * 1000);
    // Starting at 19995 aligns to index 19995, and five samples reach index 19999 and complete.
    full.run (ramp (10), 20 * 1000 - 5);
    EXPECT_TRUE (full.effect.reversedReady) << "the whole capacity is usable";
}

TEST (ReverseEffect, UnusableSampleRatesLeaveNoCapacity)
{
    // A rate of zero, a negative rate, NaN or infinity leaves a capacity of 0.
    for (const double rate : { 0.0, -44100.0, std::nan (""), std::numeric_limits<double>::infinity() })
    {
        ReverseEffect effect;
        effect.prepare (rate, 512, 2);
        EXPECT_EQ (effect.getCapacity(), 0) << rate;
    }
}
