#include <gtest/gtest.h>

#include <vector>

#include <juce_gui_basics/juce_gui_basics.h>

#include "ostrel/controls/ClickCounter.h"

// The counting of a double-click's clicks, as the parameter uses it: a press
// that counts 2 resets the knob and starts the count anew. The double-click
// time is JUCE's 400 ms; the press two back may be up to twice that ago.

namespace
{
struct Press
{
    juce::int64 timeMs;
    bool dragged = false;
    float x = 100.0f;
    int window = 0;
};

/** The indices of the presses that reset. */
std::vector<int> resetsOf (const std::vector<Press>& presses)
{
    static const int windows[2] {};
    ostrel::ClickCounter counter;
    std::vector<int> resets;

    for (size_t i = 0; i < presses.size(); ++i)
    {
        const auto& press = presses[i];

        if (counter.pressed ({ press.timeMs, { press.x, 50.0f }, juce::ModifierKeys::leftButtonModifier, &windows[press.window] }) == 2)
        {
            resets.push_back ((int) i);
            counter.restart();
        }

        counter.released (press.dragged);
    }

    return resets;
}

std::vector<Press> dragThenDoubleClick (juce::int64 pause)
{
    // The drag is held for 300 ms; the double-click's clicks are 80 ms apart.
    return { { 0, true }, { 300 + pause }, { 300 + pause + 80 } };
}
} // namespace

TEST (ClickCounter, ADoubleClickAfterADragResetsOnceAtItsSecondClickAfterAnyPause)
{
    // 0 to 2 s between the drag's release and the double-click; from 100 to
    // 500 ms the double-click's first press falls 0.4 to 0.8 s after the
    // drag's, where the framework's own count gives 1 and then 3.
    for (const juce::int64 pause : { 0, 50, 100, 200, 300, 400, 450, 500, 700, 1000, 1500, 2000 })
        EXPECT_EQ (resetsOf (dragThenDoubleClick (pause)), std::vector<int> { 2 }) << pause << " ms";
}

TEST (ClickCounter, CountsAsTheFrameworkDoesOtherwise)
{
    struct Case
    {
        const char* name;
        std::vector<Press> presses;
        std::vector<int> resets;
    };

    const Case cases[] = {
        { "a double-click", { { 0 }, { 120 } }, { 1 } },
        { "two clicks too far apart in time", { { 0 }, { 400 } }, {} },
        { "two clicks 8 pixels apart", { { 0, false, 100.0f }, { 120, false, 108.0f } }, {} },
        { "two clicks 7 pixels apart", { { 0, false, 100.0f }, { 120, false, 107.0f } }, { 1 } },
        { "two clicks in different windows", { { 0, false, 100.0f, 0 }, { 120, false, 100.0f, 1 } }, {} },
        { "a triple click resets once", { { 0 }, { 100 }, { 200 } }, { 1 } },
        { "a fourth click is the second of a new pair", { { 0 }, { 100 }, { 200 }, { 300 } }, { 1, 3 } },
        { "a double-click after another one", { { 0 }, { 100 }, { 700 }, { 800 } }, { 1, 3 } },
        { "a double-click a second after a click", { { 0 }, { 1000 }, { 1080 } }, { 2 } },
        { "a click, then a double-click that starts with the click's second", { { 0 }, { 300 }, { 380 } }, { 1 } },
        { "a drag, then a single click", { { 0, true }, { 100 } }, {} },
        { "two drags", { { 0, true }, { 100, true } }, {} },
        { "a click, a drag, a click", { { 0 }, { 500, true }, { 600 } }, {} },
    };

    for (const auto& c : cases)
        EXPECT_EQ (resetsOf (c.presses), c.resets) << c.name;
}
