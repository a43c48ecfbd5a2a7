/*
 * On Windows, listens for vertical blanks and, while none arrive, pushes the window's pending
 * repaints itself every 16 ms; each tick switches between that and a 500 ms watch according to
 * whether a blank came since the last one.
 */
#include "RepaintsWithoutVBlank.h"

#include <utility>

namespace ostrel
{
RepaintsWithoutVBlank::RepaintsWithoutVBlank (juce::Component& componentInWindow)
    : component (componentInWindow)
{
#if JUCE_WINDOWS
    blanks = juce::VBlankAttachment (&component, [this] { blankCame = true; });
    startTimer (handOverMilliseconds);
#endif
}

RepaintsWithoutVBlank::~RepaintsWithoutVBlank()
{
    stopTimer();
}

void RepaintsWithoutVBlank::timerCallback()
{
    if (std::exchange (blankCame, false))
    {
        // The window repaints at the display's blanks by itself.
        if (getTimerInterval() != watchMilliseconds)
            startTimer (watchMilliseconds);

        return;
    }

    // Restarted only when the interval must change, since startTimer restarts the countdown.
    if (getTimerInterval() != handOverMilliseconds)
        startTimer (handOverMilliseconds);

    if (auto* peer = component.getPeer(); peer != nullptr && peer->getComponent().isOpaque())
        peer->performAnyPendingRepaintsNow();
}
} // namespace ostrel
