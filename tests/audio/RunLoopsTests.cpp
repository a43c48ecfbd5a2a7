// The effect's sample loops on their own: what each writes into the block,
// into the capture buffer and where it moves samples, against the formulas,
// bit for bit, for input that may be anything a host hands in.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <vector>

#include "support/ReferenceReverseEffect.h"
#include "plugin/effect/RunLoops.h"

namespace
{
constexpr float inf = std::numeric_limits<float>::infinity();

// Every output form a run can have.
std::vector<runloops::Output> outputs()
{
    using Kind = runloops::Output::Kind;
    return { { Kind::none, {} },
             { Kind::effect, {} },
             { Kind::mixed, SettledMix {} },
             { Kind::mixed, { 0.3f, 1.0f } },
             { Kind::mixed, { 1.0f, 0.0f } },
             { Kind::mixed, { 0.7f, 0.25f } } };
}

// What a run writes for one sample: the effect's sample (wet) and the input.
float expectedOutput (const runloops::Output& output, float wet, float dry)
{
    switch (output.kind)
    {
        case runloops::Output::Kind::none:
            return dry;
        case runloops::Output::Kind::effect:
            return wet;
        case runloops::Output::Kind::mixed:
            return output.mix (wet, dry);
    }

    return dry;
}

juce::String describe (const runloops::Output& output)
{
    return "output " + juce::String ((int) output.kind) + " (mix " + juce::String (output.mix.mix) + ", on " + juce::String (output.mix.on) + ")";
}

/** A run's arrays, two channels each: the block (input, then output), the
    capture buffer (filled with a marker first), where samples move to. The
    right channel's input is the left one's, negated, so both meet every
    special value. */
struct RunArrays
{
    RunArrays (const std::vector<float>& input, bool move)
        : block { input, negated (input) },
          capture { std::vector<float> (input.size(), 7.0f), std::vector<float> (input.size(), -7.0f) },
          moved { std::vector<float> (input.size(), 99.0f), std::vector<float> (input.size(), 99.0f) },
          captureBefore { capture[0], capture[1] },
          withMoves (move)
    {
    }

    static std::vector<float> negated (std::vector<float> v)
    {
        for (auto& x : v)
            x = -x;

        return v;
    }

    runloops::Run run()
    {
        runloops::Run r { { block[0].data(), block[1].data() }, { capture[0].data(), capture[1].data() } };

        if (withMoves)
        {
            r.moved[0] = moved[0].data();
            r.moved[1] = moved[1].data();
        }

        return r;
    }

    /** "" when the capture holds the input as the capture keeps it, and the
        moved samples (or their untouched marker) are right. */
    juce::String checkCapture (const std::vector<float> (&input)[2]) const
    {
        for (int c = 0; c < 2; ++c)
            for (size_t t = 0; t < input[c].size(); ++t)
            {
                if (! sameBits (capture[(size_t) c][t], runloops::capturedValue (input[c][t])))
                    return "captured " + juce::String (capture[(size_t) c][t]) + " for " + juce::String (input[c][t]) + " at " + juce::String ((int) t);

                const float expectedMoved = withMoves ? captureBefore[(size_t) c][t] : 99.0f;

                if (! sameBits (moved[(size_t) c][t], expectedMoved))
                    return "moved " + juce::String (moved[(size_t) c][t]) + " at " + juce::String ((int) t);
            }

        return {};
    }

    std::vector<float> block[2], capture[2], moved[2], captureBefore[2];
    bool withMoves;
};

/** Input for a run: noise with every special value now and then. */
std::vector<float> hostileInput (int count, juce::Random& random)
{
    const float specials[] = { -0.0f, 0.0f, 1.0e-40f, -1.0e-45f, inf, -inf, std::numeric_limits<float>::quiet_NaN(),
                               -std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::max() };
    std::vector<float> input ((size_t) count);

    for (size_t i = 0; i < input.size(); ++i)
        input[i] = i % 97 < std::size (specials) ? specials[i % 97] : random.nextFloat() * 2.0f - 1.0f;

    return input;
}
} // namespace

TEST (RunLoops, PlayTheEnvelopeBackwardsIntoEveryOutput)
{
    // A fade that leaves a long hold at gain 1 between the ramps, and one
    // that has none; runs at the ends (pieces of a sample or two), across
    // pieces and in the hold, with and without moving what is captured over.
    for (const float fade : { 0.37f, 0.5f })
    {
        const int length = 48000;
        EnvelopeCurve curve;
        curve.build (length, fade);
        const auto gains = referenceEnvelopeGains (length, fade);

        // Played samples are captured ones: finite, -0 and denormals too.
        juce::Random random (3);
        std::vector<float> played[2] = { std::vector<float> ((size_t) length), std::vector<float> ((size_t) length) };

        for (int j = 0; j < length; ++j)
        {
            played[0][(size_t) j] = random.nextFloat() * 2.0f - 1.0f;
            played[1][(size_t) j] = j % 101 == 0 ? -0.0f : (j % 103 == 0 ? 1.0e-40f : random.nextFloat() - 0.5f);
        }

        const float* const playedPointers[2] = { played[0].data(), played[1].data() };

        for (const auto& [lowest, count] : { std::pair { 0, length }, { 0, 1 }, { 17, 9000 }, { length - 5, 5 }, { 23999, 2 }, { 29000, 2000 }, { 30000, 512 } })
        {
            const auto input = hostileInput (count, random);

            for (const auto& output : outputs())
            {
                for (const bool move : { false, true })
                {
                    RunArrays arrays (input, move);
                    const std::vector<float> dry[2] = { arrays.block[0], arrays.block[1] };
                    runloops::captureAndPlay (arrays.run(), count, playedPointers, lowest, curve, output);

                    for (int c = 0; c < 2; ++c)
                        for (int t = 0; t < count; ++t)
                        {
                            const auto j = (size_t) (lowest + count - 1 - t);
                            const float expected = expectedOutput (output, played[c][j] * gains[j], dry[c][(size_t) t]);
                            ASSERT_TRUE (sameBits (arrays.block[c][(size_t) t], expected))
                                << "fade " << fade << ", " << describe (output) << ": index " << j << " of channel " << c
                                << " gave " << arrays.block[c][(size_t) t] << " instead of " << expected;
                        }

                    ASSERT_EQ (arrays.checkCapture (dry), juce::String()) << "fade " << fade << ", run from " << lowest;
                }
            }
        }
    }
}

TEST (RunLoops, OnePieceAsTheWholeEnvelopeDoes)
{
    // The loop for a run in one piece gives what the loop over the pieces
    // gives: in the hold and in a ramp.
    const int length = 48000;
    EnvelopeCurve curve;
    curve.build (length, 0.3f);
    juce::Random random (11);
    std::vector<float> played ((size_t) length);

    for (auto& p : played)
        p = random.nextFloat() - 0.5f;

    const float* const playedPointers[2] = { played.data(), played.data() };

    for (const int lowest : { 20000, 2000, 40000 })
    {
        const int count = 300;
        const int p = curve.pieceIndexFor (lowest);
        const auto* piece = curve.pieceHolding (lowest, count);
        ASSERT_NE (piece, nullptr) << lowest;
        ASSERT_EQ (piece, &curve.getPiece (p));
        const auto input = hostileInput (count, random);
        const float* const top[2] = { played.data() + lowest + count - 1, played.data() + lowest + count - 1 };

        for (const auto& output : outputs())
        {
            RunArrays whole (input, true), onePiece (input, true);
            runloops::captureAndPlay (whole.run(), count, playedPointers, lowest, curve, output);
            runloops::captureAndPlayPiece (onePiece.run(), count, top, *piece, lowest + count - 1 - piece->start, output);

            for (int c = 0; c < 2; ++c)
                for (int t = 0; t < count; ++t)
                {
                    ASSERT_TRUE (sameBits (whole.block[c][(size_t) t], onePiece.block[c][(size_t) t])) << describe (output) << " at " << t;
                    ASSERT_TRUE (sameBits (whole.capture[c][(size_t) t], onePiece.capture[c][(size_t) t]));
                    ASSERT_TRUE (sameBits (whole.moved[c][(size_t) t], onePiece.moved[c][(size_t) t]));
                }
        }
    }

    EXPECT_EQ (curve.pieceHolding (0, 2), nullptr) << "the first steps of the ramp are pieces of their own";
}

TEST (RunLoops, PassAndHoldIntoEveryOutput)
{
    juce::Random random (5);

    for (const int count : { 1, 7, 64, 515 })
    {
        const auto input = hostileInput (count, random);
        const float held[2] = { 0.25f, -0.0f };

        for (const auto& output : outputs())
        {
            RunArrays passing (input, false), holding (input, false);
            const std::vector<float> dry[2] = { passing.block[0], passing.block[1] };
            runloops::captureAndPass (passing.run(), count, output);
            runloops::captureAndHold (holding.run(), count, held, output);

            for (int c = 0; c < 2; ++c)
                for (int t = 0; t < count; ++t)
                {
                    const float x = dry[c][(size_t) t];
                    ASSERT_TRUE (sameBits (passing.block[c][(size_t) t], expectedOutput (output, x, x))) << describe (output) << ": " << x;
                    ASSERT_TRUE (sameBits (holding.block[c][(size_t) t], expectedOutput (output, held[c], x))) << describe (output) << ": " << x;
                }

            ASSERT_EQ (passing.checkCapture (dry), juce::String());
            ASSERT_EQ (holding.checkCapture (dry), juce::String());
        }
    }
}

TEST (RunLoops, TheSameWhereDenormalsAreFlushed)
{
    // Hosts may run the audio thread with denormals flushed to zero: then a
    // denormal input mixed fully wet with itself is no longer itself, and
    // the loops must still give what the whole formula gives.
    const juce::ScopedNoDenormals flushed;
    juce::Random random (9);
    const int count = 200;
    auto input = hostileInput (count, random);

    for (size_t i = 0; i < input.size(); i += 3)
        input[i] = (i % 2 == 0 ? 1.0f : -1.0f) * 1.0e-39f;

    EnvelopeCurve curve;
    curve.build (1000, 0.25f);
    std::vector<float> played (1000, 3.0e-39f);
    const float* const playedPointers[2] = { played.data(), played.data() };
    const auto gains = referenceEnvelopeGains (1000, 0.25f);
    const float held[2] = { 1.0e-39f, -1.0e-39f };

    for (const auto& output : outputs())
    {
        RunArrays passing (input, false), holding (input, false), playing (input, false);
        const std::vector<float> dry[2] = { passing.block[0], passing.block[1] };
        runloops::captureAndPass (passing.run(), count, output);
        runloops::captureAndHold (holding.run(), count, held, output);
        runloops::captureAndPlay (playing.run(), count, playedPointers, 400, curve, output);

        for (int c = 0; c < 2; ++c)
            for (int t = 0; t < count; ++t)
            {
                const float x = dry[c][(size_t) t];
                const auto j = (size_t) (400 + count - 1 - t);
                ASSERT_TRUE (sameBits (passing.block[c][(size_t) t], expectedOutput (output, x, x))) << describe (output) << ": " << x;
                ASSERT_TRUE (sameBits (holding.block[c][(size_t) t], expectedOutput (output, held[c], x))) << describe (output);
                ASSERT_TRUE (sameBits (playing.block[c][(size_t) t], expectedOutput (output, played[j] * gains[j], x))) << describe (output);
            }

        ASSERT_EQ (passing.checkCapture (dry), juce::String());
    }
}
