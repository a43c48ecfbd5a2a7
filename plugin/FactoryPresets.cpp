#include "FactoryPresets.h"

const std::vector<FactoryPreset>& factoryPresets()
{
    // Values on the parameters' own steps (Dry/Wet moves in hundredths), so a
    // host that loads a preset lands on exactly these numbers.
    static const std::vector<FactoryPreset> presets {
        { "eighth-stutter", "Eighth Stutter", true, 0.02f, 1.0f, 0 },
        { "quarter-flip", "Quarter Flip", true, 0.1f, 1.0f, 1 },
        { "half-bar-swell", "Half-Bar Swell", true, 0.6f, 0.85f, 2 },
        { "gated-reverse", "Gated Reverse", true, 1.0f, 1.0f, 1 },
        { "subtle-blend", "Subtle Blend", true, 0.3f, 0.25f, 3 },
        { "bar-rewind", "Bar Rewind", true, 0.12f, 1.0f, 3 },
        { "tape-backwards", "Tape Backwards", true, 0.4f, 0.7f, 4 },
        { "four-bar-drift", "Four-Bar Drift", true, 0.8f, 0.5f, 5 },
    };

    return presets;
}
