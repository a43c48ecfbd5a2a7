#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace ostrel
{

/** A mix-in of the library's controls: which component carries it, and two
    flags that say what kind of control it is (a button sets the first, a
    knob the second). Nothing reads them yet; they let code that finds a
    control by component tell the kinds apart without a cast. */
struct DragComponent
{
    juce::Component* component = nullptr;
    bool isButtonControl = false;
    bool isKnobControl = false;
};

} // namespace ostrel
