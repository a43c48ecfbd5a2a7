#pragma once

#include "EnvelopeCurve.h"
#include "SettledMix.h"

/** The sample loops of ReverseEffect: each takes one run of a block (samples
    with no segment boundary and no completion among them) through capture,
    playback and the output in one pass over both channels, and gives
    exactly what the whole formula gives for each sample, to the bit.

    The capture stores the input as it came and only notes whether an
    infinity or a NaN went by; in the rare run that had one, what the run
    captured is cleaned afterwards (those samples become 0). That costs far
    less than testing every sample on its way in. */
namespace runloops
{
/** What a run writes into its block besides capturing. */
struct Output
{
    enum class Kind
    {
        none, ///< nothing: the block stays as it came
        effect, ///< the effect's own output, replacing the input
        mixed ///< mix (effect, input), replacing the input
    };

    Kind kind = Kind::effect;
    SettledMix mix;
};

/** One run's samples, from its first on: the block's (the input, replaced by
    the output unless that is none) and the capture buffer's. Where moved is
    set, each sample the capture overwrites is first copied there, to the
    same index. */
struct Run
{
    float* block[2];
    float* capture[2];
    float* moved[2] = { nullptr, nullptr };

    /** The same run from its sample t on, for a run that moves nothing. */
    Run from (int t) const noexcept { return { { block[0] + t, block[1] + t }, { capture[0] + t, capture[1] + t } }; }
};

/** The input passes: as it came, or mixed with itself. No moves. */
void captureAndPass (const Run& run, int numSamples, const Output& output) noexcept;

/** The run plays samples of played[0] and played[1] (indexed like the
    segment) through the envelope, from index lowest + numSamples - 1 down
    to lowest. None of them may lie where the run captures or moves to. */
void captureAndPlay (const Run& run, int numSamples, const float* const played[2], int lowest, const EnvelopeCurve& envelope,
                     const Output& output) noexcept;

/** The same for a run that plays one piece of the envelope: sample t of
    the run plays top[c][-t] with the gain of the index kTop - t into the
    piece. */
void captureAndPlayPiece (const Run& run, int numSamples, const float* const top[2], const EnvelopeCurve::Piece& piece, int kTop,
                          const Output& output) noexcept;

/** The run plays one value per channel: playback holding at index 0. No moves. */
void captureAndHold (const Run& run, int numSamples, const float held[2], const Output& output) noexcept;

/** What the capture keeps of an input sample: the sample itself, or 0 for an
    infinity or a NaN, which would otherwise be played back a segment later
    and, multiplied by a gain of 0 in the mix, still come out as a NaN. (x - x
    is 0 exactly for every finite x and a NaN otherwise.) */
inline float capturedValue (float sample) noexcept
{
    return sample - sample == 0.0f ? sample : 0.0f;
}

/** The mix of the input with itself, where it passes. */
void mixWithItself (float* samples, int numSamples, const SettledMix& mix) noexcept;
} // namespace runloops
