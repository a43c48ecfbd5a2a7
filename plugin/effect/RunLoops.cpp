#include "RunLoops.h"
#include "VectorClones.h"

#include <juce_core/juce_core.h>

#include <cstdint>
#include <cstring>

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
// envelope: sample t of the block plays top[-t]; its gain is that of the
// index k = kTop - t into the piece.
template <Played played, typename Out>
forcedinline uint32_t runLoop (float* __restrict left, float* __restrict right, float* __restrict captureLeft,
                               float* __restrict captureRight, const float* __restrict topLeft,
                               const float* __restrict topRight, int numSamples, float base, float delta, int kTop, Out out) noexcept
{
    uint32_t seen = 0;

    for (int t = 0; t < numSamples; ++t)
    {
        const float dryLeft = left[t];
        const float dryRight = right[t];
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

bool sawNonFinite (uint32_t seen) noexcept
{
    // Sums of finite samples are zeros, of either sign.
    return (seen & 0x7fffffffu) != 0;
}

void cleanCapture (const Run& run, int numSamples) noexcept
{
    for (auto* captured : run.capture)
        for (int t = 0; t < numSamples; ++t)
            captured[t] = capturedValue (captured[t]);
}

template <typename Out>
forcedinline void pass (const Run& run, int numSamples, Out out) noexcept
{
    const uint32_t seen = runLoop<Played::input> (run.block[0], run.block[1], run.capture[0], run.capture[1], nullptr, nullptr,
                                                  numSamples, 0.0f, 0.0f, 0, out);

    if (sawNonFinite (seen))
        cleanCapture (run, numSamples);
}

template <typename Out>
forcedinline void play (const Run& run, int numSamples, const float* const played[2], int lowest, const EnvelopeCurve& envelope, Out out) noexcept
{
    uint32_t seen = 0;

    // Piece by piece; sample t of the run plays index lowest + numSamples - 1 - t.
    envelope.forEachPiece (lowest, numSamples, [&] (int done, int n, int k0, const EnvelopeCurve::Piece& piece) {
        const int first = numSamples - done - n;
        const int top = lowest + done + n - 1;
        float* left = run.block[0] + first;
        float* right = run.block[1] + first;
        float* captureLeft = run.capture[0] + first;
        float* captureRight = run.capture[1] + first;
        const float* topLeft = played[0] + top;
        const float* topRight = played[1] + top;
        const int kTop = k0 + n - 1;

        if (piece.delta != 0.0f)
            seen |= runLoop<Played::rampGain> (left, right, captureLeft, captureRight, topLeft, topRight, n, piece.base, piece.delta, kTop, out);
        else if (piece.base == 1.0f && ! std::is_same_v<Out, EffectOutput>)
            seen |= runLoop<Played::unitGain> (left, right, captureLeft, captureRight, topLeft, topRight, n, 1.0f, 0.0f, 0, out);
        else
            seen |= runLoop<Played::flatGain> (left, right, captureLeft, captureRight, topLeft, topRight, n, piece.base, 0.0f, 0, out);
    });

    if (sawNonFinite (seen))
        cleanCapture (run, numSamples);
}

template <typename Out>
forcedinline void hold (const Run& run, int numSamples, const float held[2], Out out) noexcept
{
    const uint32_t seen = runLoop<Played::held> (run.block[0], run.block[1], run.capture[0], run.capture[1], nullptr, nullptr,
                                                 numSamples, held[0], held[1], 0, out);

    if (sawNonFinite (seen))
        cleanCapture (run, numSamples);
}

// Calls the loop for the output, in its fully wet form where it is.
template <typename Loop>
forcedinline void withOutput (const Output& output, Loop&& loop) noexcept
{
    switch (output.kind)
    {
        case Output::Kind::none:
            loop (NoOutput {});
            break;
        case Output::Kind::effect:
            loop (EffectOutput {});
            break;
        case Output::Kind::mixed:
            if (output.mix.isFullyWet())
                loop (FullyWetOutput {});
            else
                loop (MixedOutput { output.mix });
            break;
    }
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
    withOutput (output, [&] (auto out) { pass (run, numSamples, out); });
}

CORVANE_VECTOR_CLONES void captureAndPlay (const Run& run, int numSamples, const float* const played[2], int lowest,
                                           const EnvelopeCurve& envelope, const Output& output) noexcept
{
    withOutput (output, [&] (auto out) { play (run, numSamples, played, lowest, envelope, out); });
}

CORVANE_VECTOR_CLONES void captureAndHold (const Run& run, int numSamples, const float held[2], const Output& output) noexcept
{
    withOutput (output, [&] (auto out) { hold (run, numSamples, held, out); });
}

CORVANE_VECTOR_CLONES void mixWithItself (float* samples, int numSamples, const SettledMix& mix) noexcept
{
    if (mix.isFullyWet())
        mixWithItselfLoop (samples, numSamples, FullyWetMix {});
    else
        mixWithItselfLoop (samples, numSamples, mix);
}
} // namespace runloops
