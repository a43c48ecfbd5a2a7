// Compiled on its own (not in a unity batch): it reaches JUCE's X11
// connection through JUCE's X11 declarations, which bring Xlib's macros.

#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1

#include <juce_gui_basics/juce_gui_basics.h>

#include "XlibQueue.h"

int pullInputIntoXlibsQueue()
{
    auto* windowSystem = juce::XWindowSystem::getInstanceWithoutCreating();
    auto* display = windowSystem != nullptr ? windowSystem->getDisplay() : nullptr;

    if (display == nullptr)
        return 0;

    auto& x11 = *juce::X11Symbols::getInstance();
    juce::XWindowSystemUtilities::ScopedXLock xLock;
    x11.xSync (display, False);
    return x11.xEventsQueued (display, QueuedAlready);
}
