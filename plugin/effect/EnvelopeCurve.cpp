#include "EnvelopeCurve.h"

#include <juce_core/juce_core.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

namespace
{
// The binade [bottom, 2 x bottom) that holds a positive normal float: the
// float with its exponent and no mantissa bits.
float binadeBottom (float value) noexcept
{
    std::uint32_t bits = 0;
    std::memcpy (&bits, &value, sizeof (bits));
    bits &= 0x7f800000u;
    float bottom = 0.0f;
    std::memcpy (&bottom, &bits, sizeof (bottom));
    return bottom;
}
} // namespace

void EnvelopeCurve::add (int start, float base, float delta) noexcept
{
    // Cannot happen for any length and fade (see maxPieces); if it ever did,
    // the last piece would run on, which is still a bounded gain.
    jassert (numPieces < maxPieces);

    if (numPieces < maxPieces)
        pieces[(size_t) numPieces++] = { start, base, delta };
}

void EnvelopeCurve::build (int newLength, float fade) noexcept
{
    startBuilding (newLength, fade);
    continueBuilding (std::numeric_limits<int>::max());
}

bool EnvelopeCurve::isFor (int otherLength, float fade) const noexcept
{
    return length == juce::jmax (1, otherLength) && std::memcmp (&fadeBuilt, &fade, sizeof (float)) == 0;
}

void EnvelopeCurve::startBuilding (int newLength, float fade) noexcept
{
    length = juce::jmax (1, newLength);
    fadeBuilt = fade;
    numPieces = 0;
    buildIndex = 0;
    buildGain = 0.0f;
    complete = false;

    // The ramp length in single precision, truncated, kept inside 0..length
    // so that an out-of-range fade cannot make the ramps misbehave. With no
    // ramp the step is infinite, which still gives gains of 0 then 1.
    const float rampLength = fade * static_cast<float> (length);
    ramp = rampLength >= 0.0f ? static_cast<int> (juce::jmin (rampLength, static_cast<float> (length))) : 0;
    step = ramp > 0 ? 1.0f / static_cast<float> (ramp) : std::numeric_limits<float>::infinity();
}

void EnvelopeCurve::continueBuilding (int maxSteps) noexcept
{
    // The update after index i: rising up to the ramp length, falling from
    // length - ramp on, holding in between; rising wins where they overlap.
    const int fallStart = juce::jmax (ramp + 1, length - ramp);
    const auto next = [this] (int i, float g) noexcept {
        if (i <= ramp)
            return juce::jmin (g + step, 1.0f);

        if (i >= length - ramp)
            return juce::jmax (g - step, 0.0f);

        return g;
    };

    for (int steps = 0; ! complete && steps < maxSteps; ++steps)
    {
        if (buildIndex >= length - 1)
        {
            add (length - 1, buildGain, 0.0f);
            complete = true;
            return;
        }

        const bool rising = buildIndex <= ramp;
        const bool falling = ! rising && buildIndex >= fallStart;

        // Values that no longer change within their stretch: a hold, a rise
        // capped at 1, a fall floored at 0.
        if ((! rising && ! falling) || (rising && buildGain == 1.0f) || (falling && buildGain == 0.0f))
        {
            add (buildIndex, buildGain, 0.0f);
            const int stretchEnd = rising ? ramp + 1 : (falling ? length : fallStart);

            if (stretchEnd >= length - 1)
            {
                complete = true;
                return;
            }

            buildIndex = stretchEnd;
            continue;
        }

        // The last update of this stretch, and the steps the sum takes next.
        const int lastUpdate = juce::jmin (rising ? ramp : length - 2, length - 2);
        const float first = next (buildIndex, buildGain);

        if (buildIndex + 2 <= lastUpdate)
        {
            const float second = next (buildIndex + 1, first);
            const float third = next (buildIndex + 2, second);
            const bool inside = first > 0.0f && first < 1.0f && third > 0.0f && third < 1.0f;
            const float bottom = inside ? binadeBottom (second) : 0.0f;

            if (inside && bottom >= std::numeric_limits<float>::min() && binadeBottom (first) == bottom && binadeBottom (third) == bottom)
            {
                // From the second step on, every step of this binade moves by
                // the same number of grid units, as long as the result stays
                // strictly inside the binade (so that it was rounded on this
                // grid) and the stretch lasts.
                const double unit = static_cast<double> (bottom) * std::ldexp (1.0, -(std::numeric_limits<float>::digits - 1));
                const double delta = static_cast<double> (third) - static_cast<double> (second);
                const auto room = static_cast<std::int64_t> ((rising ? 2.0 * bottom - second : second - (double) bottom) / unit);
                const auto units = static_cast<std::int64_t> (std::abs (delta) / unit);

                std::int64_t count = lastUpdate + 1 - (buildIndex + 2);

                if (units > 0)
                    count = std::min (count, (room - 1) / units);

                add (buildIndex, buildGain, 0.0f);
                add (buildIndex + 1, first, 0.0f);
                add (buildIndex + 2, second, static_cast<float> (delta));

                buildIndex += 2 + static_cast<int> (count);
                buildGain = second + static_cast<float> (count) * static_cast<float> (delta);
                continue;
            }
        }

        add (buildIndex, buildGain, 0.0f);
        buildGain = first;
        ++buildIndex;
    }
}

int EnvelopeCurve::findPieceIndex (int index) const noexcept
{
    // Playback starts at the last index and the capture at the first, right
    // at a completion, when the pieces may not be in the cache yet: those two
    // take one look each.
    if (numPieces <= 1 || index < pieces[1].start)
        return 0;

    if (index >= pieces[(size_t) numPieces - 1].start)
        return numPieces - 1;

    const auto* begin = pieces.data();
    const auto* end = begin + numPieces;
    const auto* found = std::upper_bound (begin, end, index, [] (int i, const Piece& p) { return i < p.start; });
    lastPiece = juce::jmax (0, static_cast<int> (found - begin) - 1);
    return lastPiece;
}

float EnvelopeCurve::gainAt (int index) const noexcept
{
    if (numPieces == 0)
        return 0.0f;

    const auto& piece = pieces[(size_t) pieceIndexFor (index)];
    return piece.base + static_cast<float> (index - piece.start) * piece.delta;
}
