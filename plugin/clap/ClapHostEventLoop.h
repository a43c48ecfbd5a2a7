#pragma once

#include <juce_events/juce_events.h>

#if JUCE_LINUX || JUCE_BSD
    #include <juce_events/native/juce_linux_EventLoopInternal.h>
#endif

#include <set>

#include "ClapAbi.h"
#include "ClapMessageThread.h"

namespace corvaneclap
{
/** JUCE's message loop run by the host, on its main thread, while a window
    is open: the host watches JUCE's file descriptors (the X connection, the
    message queue) through posix-fd-support and calls a timer through
    timer-support, and JUCE's messages are dispatched from those calls, as
    JUCE's VST3 client does with a host's run loop. The plug-in's own
    message thread stops while any instance's loop is attached and starts
    again when the last one goes. Made and destroyed on the host's main
    thread.

    JUCE's loop is watched through file descriptors only where it has them
    (Linux): elsewhere the loop never attaches, and the plug-in's own message
    thread runs it. */
class ClapHostEventLoop
#if JUCE_LINUX || JUCE_BSD
    : private juce::LinuxEventLoopInternal::Listener
#endif
{
public:
    /** Attaches when the host offers both extensions; attached() says whether it did. */
    explicit ClapHostEventLoop (const clap_host_t* host);
    ~ClapHostEventLoop();

    bool attached() const noexcept { return timerId != CLAP_INVALID_ID; }

    /** The host's calls back (timer-support's on_timer, posix-fd-support's on_fd). */
    void onTimer (clap_id id);
    void onFd (int fd);

    /** How often the host is asked to call the timer, which dispatches whatever is pending. */
    static constexpr uint32_t timerMilliseconds = 10;

private:
    void fdCallbacksChanged()
#if JUCE_LINUX || JUCE_BSD
        override
#endif
        ;
    void dispatchPending();

    const clap_host_t* host;
    const clap_host_timer_support_t* timers = nullptr;
    const clap_host_posix_fd_support_t* fds = nullptr;
    juce::SharedResourcePointer<ClapMessageThread> messageThread;
    clap_id timerId = CLAP_INVALID_ID;
    std::set<int> registeredFds;
};
} // namespace corvaneclap
