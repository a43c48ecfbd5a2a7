/*
 * Keeps the last four presses, newest first: pressed counts how many in a row the new press chains
 * onto and shifts it in, and released shifts a dragged press back out.
 */
#include "ClickCounter.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cmath>

namespace ostrel
{

int ClickCounter::pressed (const Press& press) noexcept
{
    const auto timeout = (juce::int64) juce::MouseEvent::getDoubleClickTimeout();
    int count = 1;

    for (int i = 0; i < numRecent; ++i)
    {
        const auto& earlier = recent[(size_t) i];
        // Measured from the new press each time: with a 400 ms timeout the previous press must lie
        // under 400 ms back, and any older one under 800.
        const bool inTime = press.timeMs - earlier.timeMs < timeout * juce::jmin (i + 1, 2);
        const bool inPlace = std::abs (press.screenPosition.x - earlier.screenPosition.x) < positionTolerance
            && std::abs (press.screenPosition.y - earlier.screenPosition.y) < positionTolerance;

        if (! (inTime && inPlace && press.buttons == earlier.buttons && press.window == earlier.window))
            break;

        ++count;
    }

    for (size_t i = recent.size() - 1; i > 0; --i)
        recent[i] = recent[i - 1];

    recent[0] = press;
    numRecent = juce::jmin (numRecent + 1, (int) recent.size());
    return count;
}

void ClickCounter::released (bool dragged) noexcept
{
    if (! dragged || numRecent == 0)
        return;

    for (size_t i = 0; i + 1 < recent.size(); ++i)
        recent[i] = recent[i + 1];

    --numRecent;
}

} // namespace ostrel
