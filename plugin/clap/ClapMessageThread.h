#pragma once

#include <juce_events/juce_events.h>

namespace corvaneclap
{
/** JUCE's message loop for the plug-in, on a thread of its own. A CLAP host
    owns its main thread and runs its own loop there, so unless the host
    offers to run JUCE's loop for us (ClapHostEventLoop), JUCE's timers, async
    updates and window events are dispatched here, as JUCE's VST2 client does
    on Linux. Shared by all instances in the process (one
    SharedResourcePointer each): the first starts it, the last stops it.

    On Windows the host's main thread is JUCE's message thread, as in JUCE's
    own plug-in clients there: the host's window-message loop dispatches
    JUCE's messages (they are window messages), so no thread is started. */
class ClapMessageThread : private juce::Thread
{
public:
    ClapMessageThread();
    ~ClapMessageThread() override;

    /** Starts the loop (again) and makes this thread JUCE's message thread. */
    void start();

    /** Ends the loop; whoever calls this dispatches JUCE's messages from now on. */
    void stop();

    bool isRunning() const { return isThreadRunning(); }

private:
    void run() override;

    juce::WaitableEvent started;
};
} // namespace corvaneclap
