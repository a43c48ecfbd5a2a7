// Compiled on its own, not in the library's unity file: it needs JUCE's X11
// declarations, and with them Xlib's headers, whose macros (None, Bool,
// Status, ...) would clash with names in the rest of the library.

#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1

#include "QueuedInputPump.h"

#if JUCE_LINUX || JUCE_BSD
    #include <juce_events/native/juce_linux_EventLoopInternal.h>
#endif

namespace ostrel
{

QueuedInputPump::QueuedInputPump()
{
    startTimer (intervalMs);
}

QueuedInputPump::~QueuedInputPump()
{
    stopTimer();
}

void QueuedInputPump::timerCallback()
{
    dispatchWaitingInput();
}

bool QueuedInputPump::dispatchWaitingInput()
{
#if JUCE_LINUX || JUCE_BSD
    auto* windowSystem = juce::XWindowSystem::getInstanceWithoutCreating();
    auto* display = windowSystem != nullptr ? windowSystem->getDisplay() : nullptr;

    if (display == nullptr)
        return false;

    auto& x11 = *juce::X11Symbols::getInstance();
    int waiting = 0;
    int connection = -1;

    {
        // Only what Xlib has already read: this neither reads the socket nor
        // flushes, so it never waits.
        juce::XWindowSystemUtilities::ScopedXLock xLock;
        waiting = x11.xEventsQueued (display, QueuedAlready);
        connection = x11.xConnectionNumber (display);
    }

    if (waiting <= 0)
        return false;

    // The handler JUCE registered for the connection: it takes every event
    // Xlib holds, as it does when the socket becomes readable.
    juce::LinuxEventLoopInternal::invokeEventLoopCallbackForFd (connection);
    return true;
#else
    return false;
#endif
}

} // namespace ostrel
