#pragma once

#include <juce_graphics/juce_graphics.h>

#include <array>

namespace ostrel
{

/** Counts the clicks of a multiple click the way the framework does, but
    counting only presses that are clicks.

    JUCE counts an earlier press as a click of the present one when it came
    within the double-click time (twice that for presses two back and
    beyond), a few pixels away at most, with the same buttons and in the
    same window. It counts every press so, including one that began a drag,
    and then the count of a double-click after a drag depends on how long
    ago the drag's press was. Here a press that turned into a drag leaves
    the chain when it is released, and a press the owner acted on as a
    double-click ends the chain, so the next press counts as a first click
    again. */
class ClickCounter
{
public:
    struct Press
    {
        juce::int64 timeMs = 0;
        juce::Point<float> screenPosition;
        int buttons = 0; ///< the mouse buttons' modifier flags
        const void* window = nullptr; ///< the peer it happened in
    };

    /** The press's place in its multiple click: 1 for a single click, 2 for
        the second click of a double-click, and so on. */
    int pressed (const Press& press) noexcept;

    /** The last press was released; if it was dragged, it was no click. */
    void released (bool dragged) noexcept;

    /** Ends the chain: the next press is a first click. */
    void restart() noexcept { numRecent = 0; }

    /** JUCE's limit on the distance between the clicks of a multiple click. */
    static constexpr float positionTolerance = 8.0f;

private:
    std::array<Press, 4> recent {}; // the newest first
    int numRecent = 0;
};

} // namespace ostrel
