#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace ostrel
{

/** Hands the input that already waits in Xlib's queue to JUCE's event
    handler.

    JUCE handles X events when the connection's socket becomes readable.
    Xlib, though, reads whatever the server has sent each time it waits for
    a reply (a repaint, a pointer query), and keeps those events in a queue
    of its own; nothing then wakes the handler for them until the next event
    comes, on a desktop the next pointer motion. A click, the second click of
    a double-click or a release would wait there. A timer on the message
    thread looks at that queue and, when it holds events, runs the handler
    that the socket would have run.

    Every control and window of the library holds one through a
    juce::SharedResourcePointer: one timer per process, while any lives.
    Elsewhere than on X11 it does nothing. */
class QueuedInputPump : private juce::Timer
{
public:
    QueuedInputPump();
    ~QueuedInputPump() override;

    /** Hands what waits in Xlib's queue to JUCE now; whether anything did.
        Call on the message thread. */
    static bool dispatchWaitingInput();

    static constexpr int intervalMs = 10;

private:
    void timerCallback() override;

    JUCE_DECLARE_NON_COPYABLE (QueuedInputPump)
};

} // namespace ostrel
