#include "RunLoops.h"
#include "VectorClones.h"

#include <juce_core/juce_core.h>

#include <cstdint>
#include <algorithm>
#include <cstring>
#include <type_traits>

namespace runloops
{
namespace
{
uint32_t bitsOf (float value) noexcept
{
    uint32_t bits;
    std::memcpy (&bits, &value, sizeof (bits));
    return bits;
}

// The outputs, each with the sum that tells whether an input sample was
// finite. What they are handed as the played sample (wet) is always finite.

// Nothing written; x - x is +0 for a finite x and a NaN otherwise.
struct NoOutput
{
    static constexpr bool writes = false;
    static constexpr bool leavesPassedInput = true;

    forcedinline float operator() (float, float dry, uint32_t& seen) const noexcept
    {
        seen |= bitsOf (dry - dry);
        return dry;
    }
};

struct EffectOutput
{
    static constexpr bool writes = true;
    static constexpr bool leavesPassedInput = true;

    forcedinline float operator() (float wet, float dry, uint32_t& seen) const noexcept
    {
        seen |= bitsOf (dry - dry);
        return wet;
    }
};

struct MixedOutput
{
    static constexpr bool writes = true;
    static constexpr bool leavesPassedInput = false;
    SettledMix mix;

    forcedinline float operator() (float wet, float dry, uint32_t& seen) const noexcept
    {
        seen |= bitsOf (dry - dry);
        return mix (wet, dry);
    }
};

// FullyWetMix (wet + dry x 0), whose product is already the test: a zero of
// dry's sign, or a NaN. (Mixed with itself a finite sample is itself, but
// not where denormals are flushed: the input that passes is mixed too.)
struct FullyWetOutput
{
    static constexpr bool writes = true;
    static constexpr bool leavesPassedInput = false;

    forcedinline float operator() (float wet, float dry, uint32_t& seen) const noexcept
    {
        const float drySilenced = dry * 0.0f;
        seen |= bitsOf (drySilenced);
        return wet + drySilenced;
    }
};

// Where a run's played samples come from.
enum class Played
{
    input, // the input passes
    held, // one value per channel
    unitGain, // the envelope's hold at gain 1, with a mixed output only
    flatGain, // base
    rampGain // base + k x delta for the k-th index of the piece
};

// The loop of one run, or of the part of it that plays one piece of the
// envelope: sample t of the block plays top[-t] (held: base on the left,
// delta on the right); its gain is that of the index k = kTop - t into the
// piece. With move, what the capture overwrites is first copied to moved.
template <Played played, bool move, typename Out>
forcedinline uint32_t runLoop (float* __restrict left, float* __restrict right, float* __restrict captureLeft,
                               float* __restrict captureRight, float* __restrict movedLeft, float* __restrict movedRight,
                               const float* __restrict topLeft, const float* __restrict topRight, int numSamples, float base,
                               float delta, int kTop, Out out) noexcept
{
    uint32_t seen = 0;

#if defined(__GNUC__) && ! defined(__clang__)
    #pragma GCC unroll 2
#endif
    for (int t = 0; t < numSamples; ++t)
    {
        const float dryLeft = left[t];
        const float dryRight = right[t];

        if constexpr (move)
        {
            movedLeft[t] = captureLeft[t];
            movedRight[t] = captureRight[t];
        }

        captureLeft[t] = dryLeft;
        captureRight[t] = dryRight;

        float wetLeft = dryLeft, wetRight = dryRight;

        if constexpr (played == Played::held)
        {
            wetLeft = base;
            wetRight = delta;
        }
        else if constexpr (played == Played::unitGain)
        {
            // A finite sample times 1 is the sample itself, and the mix's
            // arithmetic treats it as the product, also where denormals are
            // flushed: the multiplication is left out.
            wetLeft = topLeft[-t];
            wetRight = topRight[-t];
        }
        else if constexpr (played == Played::flatGain)
        {
            wetLeft = topLeft[-t] * base;
            wetRight = topRight[-t] * base;
        }
        else if constexpr (played == Played::rampGain)
        {
            const float gain = base + static_cast<float> (kTop - t) * delta;
            wetLeft = topLeft[-t] * gain;
            wetRight = topRight[-t] * gain;
        }

        const float outLeft = out (wetLeft, dryLeft, seen);
        const float outRight = out (wetRight, dryRight, seen);

        if constexpr (Out::writes && ! (played == Played::input && Out::leavesPassedInput))
        {
            left[t] = outLeft;
            right[t] = outRight;
        }
    }

    return seen;
}

// After a loop: what the run captured, as the capture keeps it.
void finishCapture (const Run& run, int numSamples, uint32_t seen) noexcept
{
    // The sums of finite samples are zeros, of either sign.
    if ((seen & 0x7fffffffu) == 0)
        return;

    for (auto* captured : run.capture)
        for (int t = 0; t < numSamples; ++t)
            captured[t] = capturedValue (captured[t]);
}

template <Played played, bool move, typename Out>
forcedinline void loopAndFinish (const Run& run, int numSamples, const float* const top[2], float base, float delta, int kTop, Out out) noexcept
{
    const uint32_t seen = runLoop<played, move> (run.block[0], run.block[1], run.capture[0], run.capture[1], run.moved[0], run.moved[1],
                                                 top[0], top[1], numSamples, base, delta, kTop, out);
    finishCapture (run, numSamples, seen);
}

template <bool move, typename Out>
forcedinline void playPiece (const Run& run, int numSamples, const float* const top[2], const EnvelopeCurve::Piece& piece, int kTop,
                             Out out) noexcept
{
    uint32_t seen;

    if (piece.delta != 0.0f)
        seen = runLoop<Played::rampGain, move> (run.block[0], run.block[1], run.capture[0], run.capture[1], run.moved[0], run.moved[1],
                                                top[0], top[1], numSamples, piece.base, piece.delta, kTop, out);
    else if (piece.base == 1.0f && ! std::is_same_v<Out, EffectOutput>)
        seen = runLoop<Played::unitGain, move> (run.block[0], run.block[1], run.capture[0], run.capture[1], run.moved[0], run.moved[1],
                                                top[0], top[1], numSamples, 1.0f, 0.0f, 0, out);
    else
        seen = runLoop<Played::flatGain, move> (run.block[0], run.block[1], run.capture[0], run.capture[1], run.moved[0], run.moved[1],
                                                top[0], top[1], numSamples, piece.base, 0.0f, 0, out);

    finishCapture (run, numSamples, seen);
}

// The run plays indices lowest + numSamples - 1 down to lowest, piece by
// piece of the envelope, the highest first. (A loop of its own, not
// EnvelopeCurve::forEachPiece with a lambda: see CORVANE_FOR_EACH_OUTPUT.)
template <bool move, typename Out>
forcedinline void playPieces (const Run& run, int numSamples, const float* const played[2], int lowest, const EnvelopeCurve& envelope,
                              Out out) noexcept
{
    // Once a segment plays, its envelope has a piece at every index.
    const int numPieces = envelope.getNumPieces();
    jassert (numPieces > 0);
    uint32_t seen = 0;

    for (int p = envelope.pieceIndexFor (lowest), done = 0; done < numSamples && p < numPieces; ++p)
    {
        const auto& piece = envelope.getPiece (p);
        const int from = lowest + done;
        const int n = p + 1 < numPieces ? std::min (numSamples - done, envelope.getPiece (p + 1).start - from) : numSamples - done;
        const int highest = from + n - 1;
        const int t = numSamples - done - n; // the run's first sample that plays this piece
        float* const left = run.block[0] + t;
        float* const right = run.block[1] + t;
        float* const captureLeft = run.capture[0] + t;
        float* const captureRight = run.capture[1] + t;
        float* const movedLeft = move ? run.moved[0] + t : nullptr;
        float* const movedRight = move ? run.moved[1] + t : nullptr;
        const float* const topLeft = played[0] + highest;
        const float* const topRight = played[1] + highest;

        if (piece.delta != 0.0f)
            seen |= runLoop<Played::rampGain, move> (left, right, captureLeft, captureRight, movedLeft, movedRight, topLeft, topRight, n,
                                                     piece.base, piece.delta, highest - piece.start, out);
        else if (piece.base == 1.0f && ! std::is_same_v<Out, EffectOutput>)
            seen |= runLoop<Played::unitGain, move> (left, right, captureLeft, captureRight, movedLeft, movedRight, topLeft, topRight, n,
                                                     1.0f, 0.0f, 0, out);
        else
            seen |= runLoop<Played::flatGain, move> (left, right, captureLeft, captureRight, movedLeft, movedRight, topLeft, topRight, n,
                                                     piece.base, 0.0f, 0, out);

        done += n;
    }

    finishCapture (run, numSamples, seen);
}

// The loops for each output, in its fully wet form where it is. (Written
// out, not as lambdas: a lambda would be built for the baseline processor
// only, not along with each wider build of the function it is in.)
#define CORVANE_FOR_EACH_OUTPUT(output, call) \
    switch ((output).kind) \
    { \
        case Output::Kind::none: \
            call (NoOutput {}); \
            break; \
        case Output::Kind::effect: \
            call (EffectOutput {}); \
            break; \
        case Output::Kind::mixed: \
            if ((output).mix.isFullyWet()) \
                call (FullyWetOutput {}); \
            else \
                call (MixedOutput { (output).mix }); \
            break; \
    }
template <typename Mix>
forcedinline void mixWithItselfLoop (float* __restrict samples, int count, Mix mix) noexcept
{
    for (int t = 0; t < count; ++t)
        samples[t] = mix (samples[t], samples[t]);
}
} // namespace

CORVANE_VECTOR_CLONES void captureAndPass (const Run& run, int numSamples, const Output& output) noexcept
{
    jassert (run.moved[0] == nullptr);
    const float* const none[2] = { nullptr, nullptr };
#define CORVANE_PASS(out) loopAndFinish<Played::input, false> (run, numSamples, none, 0.0f, 0.0f, 0, out)
    CORVANE_FOR_EACH_OUTPUT (output, CORVANE_PASS)
#undef CORVANE_PASS
}

CORVANE_VECTOR_CLONES void captureAndPlay (const Run& run, int numSamples, const float* const played[2], int lowest,
                                           const EnvelopeCurve& envelope, const Output& output) noexcept
{
    if (run.moved[0] != nullptr)
    {
#define CORVANE_PLAY_MOVING(out) playPieces<true> (run, numSamples, played, lowest, envelope, out)
        CORVANE_FOR_EACH_OUTPUT (output, CORVANE_PLAY_MOVING)
#undef CORVANE_PLAY_MOVING
    }
    else
    {
#define CORVANE_PLAY(out) playPieces<false> (run, numSamples, played, lowest, envelope, out)
        CORVANE_FOR_EACH_OUTPUT (output, CORVANE_PLAY)
#undef CORVANE_PLAY
    }
}

CORVANE_VECTOR_CLONES void captureAndPlayPiece (const Run& run, int numSamples, const float* const top[2],
                                                const EnvelopeCurve::Piece& piece, int kTop, const Output& output) noexcept
{
    if (run.moved[0] != nullptr)
    {
#define CORVANE_PLAY_MOVING(out) playPiece<true> (run, numSamples, top, piece, kTop, out)
        CORVANE_FOR_EACH_OUTPUT (output, CORVANE_PLAY_MOVING)
#undef CORVANE_PLAY_MOVING
    }
    else
    {
#define CORVANE_PLAY(out) playPiece<false> (run, numSamples, top, piece, kTop, out)
        CORVANE_FOR_EACH_OUTPUT (output, CORVANE_PLAY)
#undef CORVANE_PLAY
    }
}

CORVANE_VECTOR_CLONES void captureAndHold (const Run& run, int numSamples, const float held[2], const Output& output) noexcept
{
    jassert (run.moved[0] == nullptr);
    const float* const none[2] = { nullptr, nullptr };
#define CORVANE_HOLD(out) loopAndFinish<Played::held, false> (run, numSamples, none, held[0], held[1], 0, out)
    CORVANE_FOR_EACH_OUTPUT (output, CORVANE_HOLD)
#undef CORVANE_HOLD
}

CORVANE_VECTOR_CLONES void mixWithItself (float* samples, int numSamples, const SettledMix& mix) noexcept
{
    if (mix.isFullyWet())
        mixWithItselfLoop (samples, numSamples, FullyWetMix {});
    else
        mixWithItselfLoop (samples, numSamples, mix);
}
} // namespace runloops
