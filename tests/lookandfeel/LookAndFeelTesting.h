#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include "support/ImageTestHelpers.h"
#include "ostrel/lookandfeel/OstrelDefaultLookAndFeel.h"

// The look-and-feel is checked by what it draws: every case is rendered with
// the software renderer into an ARGB image and the pixels that show the
// behaviour are read back (see ImageTestHelpers.h).

namespace lookandfeeltests
{
using LookAndFeel = ostrel::OstrelDefaultLookAndFeel;

constexpr float pi = juce::MathConstants<float>::pi;

inline const juce::Colour red (0xffff0000);

/** Runs of consecutive rows that hold ink: one per line of text. */
inline int countInkBands (const juce::Image& image)
{
    int bands = 0;
    bool inBand = false;

    for (int y = 0; y < image.getHeight(); ++y)
    {
        const bool ink = countInk (image, { 0, y, image.getWidth(), 1 }) > 0;
        bands += ink && ! inBand ? 1 : 0;
        inBand = ink;
    }

    return bands;
}
} // namespace lookandfeeltests

using namespace lookandfeeltests;
