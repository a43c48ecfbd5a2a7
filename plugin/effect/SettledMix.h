#pragma once

/** The processor's wet/dry mix and on/off crossfade with both gains at rest.

    The output is (wet x mix + dry x (1 - mix)) x on + dry x (1 - on), with
    the single-precision operations in exactly this order: the same sum the
    processor makes while the gains still move, so a block sounds the same
    whichever path it takes. A small helper of ReverseEffect's mixed
    processing and of the processor.
*/
struct SettledMix
{
    float mix = 1.0f;
    float on = 1.0f;

    float operator() (float wet, float dry) const noexcept
    {
        const float mixed = wet * mix + dry * (1.0f - mix);
        return mixed * on + dry * (1.0f - on);
    }

    /** Fully wet and on, as the plug-in starts and mostly plays. */
    bool isFullyWet() const noexcept { return mix == 1.0f && on == 1.0f; }
};

/** SettledMix at mix 1 and on 1 in two operations instead of six, to the
    bit: wet x 1 is wet (a NaN stays the same NaN, made quiet either way),
    and adding dry x 0 (a zero with dry's sign, or a NaN) a second time
    changes nothing that adding it once gave. The loops that mix a block take
    this form whenever SettledMix::isFullyWet holds. */
struct FullyWetMix
{
    float operator() (float wet, float dry) const noexcept { return wet + dry * 0.0f; }
};
