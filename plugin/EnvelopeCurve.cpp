#include "EnvelopeCurve.h"

#include <juce_core/juce_core.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace
{
// The binade [low, 2 x low) that holds a positive normal float.
float binadeBottom (float value) noexcept
{
    int exponent = 0;
    std::frexp (value, &exponent);
    return std::ldexp (1.0f, exponent - 1);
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
    length = juce::jmax (1, newLength);
    numPieces = 0;

    // The ramp length in single precision, truncated, kept inside 0..length
    // so that an out-of-range fade cannot make the ramps misbehave. With no
    // ramp the step is infinite, which still gives gains of 0 then 1.
    const float rampLength = fade * static_cast<float> (length);
    const int ramp = rampLength >= 0.0f ? static_cast<int> (juce::jmin (rampLength, static_cast<float> (length))) : 0;
    const float step = ramp > 0 ? 1.0f / static_cast<float> (ramp) : std::numeric_limits<float>::infinity();

    // The update after index i: rising up to the ramp length, falling from
    // length - ramp on, holding in between; rising wins where they overlap.
    const int fallStart = juce::jmax (ramp + 1, length - ramp);
    const auto next = [=] (int i, float gain) noexcept {
        if (i <= ramp)
            return juce::jmin (gain + step, 1.0f);

        if (i >= length - ramp)
            return juce::jmax (gain - step, 0.0f);

        return gain;
    };

    int index = 0;
    float gain = 0.0f;

    while (index < length - 1)
    {
        const bool rising = index <= ramp;
        const bool falling = ! rising && index >= fallStart;

        // Values that no longer change within their stretch: a hold, a rise
        // capped at 1, a fall floored at 0.
        if ((! rising && ! falling) || (rising && gain == 1.0f) || (falling && gain == 0.0f))
        {
            add (index, gain, 0.0f);

            const int stretchEnd = rising ? ramp + 1 : (falling ? length : fallStart);

            if (stretchEnd >= length - 1)
                return;

            index = stretchEnd;
            continue;
        }

        // The last update of this stretch, and the steps the sum takes next.
        const int lastUpdate = juce::jmin (rising ? ramp : length - 2, length - 2);
        const float first = next (index, gain);

        if (index + 2 <= lastUpdate)
        {
            const float second = next (index + 1, first);
            const float third = next (index + 2, second);
            const bool inside = first > 0.0f && first < 1.0f && third > 0.0f && third < 1.0f;

            if (inside && binadeBottom (first) == binadeBottom (second) && binadeBottom (second) == binadeBottom (third))
            {
                // From the second step on, every step of this binade moves by
                // the same number of grid units, as long as the result stays
                // strictly inside the binade (so that it was rounded on this
                // grid) and the stretch lasts.
                const double bottom = binadeBottom (second);
                const double unit = bottom * std::ldexp (1.0, -(std::numeric_limits<float>::digits - 1));
                const double delta = static_cast<double> (third) - static_cast<double> (second);
                const auto room = static_cast<std::int64_t> ((rising ? 2.0 * bottom - second : second - bottom) / unit);
                const auto units = static_cast<std::int64_t> (std::abs (delta) / unit);

                std::int64_t count = lastUpdate + 1 - (index + 2);

                if (units > 0)
                    count = std::min (count, (room - 1) / units);

                add (index, gain, 0.0f);
                add (index + 1, first, 0.0f);
                add (index + 2, second, static_cast<float> (delta));

                index += 2 + static_cast<int> (count);
                gain = second + static_cast<float> (count) * static_cast<float> (delta);
                continue;
            }
        }

        add (index, gain, 0.0f);
        gain = first;
        ++index;
    }

    add (length - 1, gain, 0.0f);
}

int EnvelopeCurve::pieceIndexFor (int index) const noexcept
{
    const auto* begin = pieces.data();
    const auto* end = begin + numPieces;
    const auto* found = std::upper_bound (begin, end, index, [] (int i, const Piece& p) { return i < p.start; });
    return juce::jmax (0, static_cast<int> (found - begin) - 1);
}

float EnvelopeCurve::gainAt (int index) const noexcept
{
    if (numPieces == 0)
        return 0.0f;

    const auto& piece = pieces[(size_t) pieceIndexFor (index)];
    return piece.base + static_cast<float> (index - piece.start) * piece.delta;
}

void EnvelopeCurve::applyForwards (const float* source, float* destination, int first, int count) const noexcept
{
    if (numPieces == 0 || count <= 0)
        return;

    for (int p = pieceIndexFor (first), done = 0; done < count; ++p)
    {
        const auto& piece = pieces[(size_t) p];
        const int pieceEnd = p + 1 < numPieces ? pieces[(size_t) p + 1].start : length;
        const int n = p + 1 < numPieces ? juce::jmin (count - done, pieceEnd - (first + done)) : count - done;
        const int k0 = first + done - piece.start;
        const float base = piece.base;
        const float delta = piece.delta;
        const float* s = source + done;
        float* d = destination + done;

        for (int k = 0; k < n; ++k)
            d[k] = s[k] * (base + static_cast<float> (k0 + k) * delta);

        done += n;
    }
}

void EnvelopeCurve::applyBackwards (const float* source, float* destination, int first, int count) const noexcept
{
    if (numPieces == 0 || count <= 0)
        return;

    for (int p = pieceIndexFor (first), done = 0; done < count; ++p)
    {
        const auto& piece = pieces[(size_t) p];
        const int pieceEnd = p + 1 < numPieces ? pieces[(size_t) p + 1].start : length;
        const int n = p + 1 < numPieces ? juce::jmin (count - done, pieceEnd - (first + done)) : count - done;
        const int k0 = first + done - piece.start;
        const float base = piece.base;
        const float delta = piece.delta;
        const float* s = source + done;
        float* d = destination - done;

        for (int k = 0; k < n; ++k)
            d[-k] = s[k] * (base + static_cast<float> (k0 + k) * delta);

        done += n;
    }
}
