#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace ostrel
{

/** A click that asks for a pop-up menu: the right button, or the left button
    with Ctrl held, on every platform. (The framework's isPopupMenu counts
    Ctrl only on macOS; elsewhere a Ctrl-drag would move a knob.) */
inline bool isPopupMenuClick (const juce::ModifierKeys& mods) noexcept
{
    return mods.isRightButtonDown() || (mods.isLeftButtonDown() && mods.isCtrlDown());
}

} // namespace ostrel
