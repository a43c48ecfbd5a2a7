/*
 * Runs JUCE's message loop from the host's main thread instead of the plug-in's own thread. The
 * constructor attaches only when the host offers both timer and posix-fd support: it registers a
 * timer, stops the shared message thread if this is the first attached instance, makes the host's
 * thread JUCE's message thread, and copies JUCE's descriptors into the host. From then on the
 * host's timer calls drain pending messages, and its fd calls run JUCE's callback for that
 * descriptor. The destructor undoes all of this and restarts the thread when the last attached
 * loop goes.
 */
#include "ClapHostEventLoop.h"

namespace corvaneclap
{
namespace
{
// How many instances' loops are attached: the plug-in's own message thread
// runs only while none is. Changed on the host's main thread only.
int attachedLoops = 0;

template <typename Extension>
const Extension* extensionOf (const clap_host_t* host, const char* id)
{
    return host != nullptr && host->get_extension != nullptr ? static_cast<const Extension*> (host->get_extension (host, id)) : nullptr;
}
} // namespace

ClapHostEventLoop::ClapHostEventLoop (const clap_host_t* h) : host (h)
{
#if ! (JUCE_LINUX || JUCE_BSD)
    // Outside Linux and BSD nothing is registered, and timerId stays invalid, so attached() is
    // false and the destructor returns at once.
    return;
#endif

    timers = extensionOf<clap_host_timer_support_t> (host, CLAP_EXT_TIMER_SUPPORT);
    fds = extensionOf<clap_host_posix_fd_support_t> (host, CLAP_EXT_POSIX_FD_SUPPORT);

    if (timers == nullptr || timers->register_timer == nullptr || timers->unregister_timer == nullptr || fds == nullptr
        || fds->register_fd == nullptr || fds->unregister_fd == nullptr)
        return;

    clap_id id = CLAP_INVALID_ID;

    // timerId is set only after the host accepts the timer, so a refusal leaves the loop
    // unattached and the count untouched.
    if (! timers->register_timer (host, timerMilliseconds, &id) || id == CLAP_INVALID_ID)
        return;

    timerId = id;

    // Post-increment: only the change from 0 to 1 stops the thread. A second instance just raises
    // the count to 2.
    if (attachedLoops++ == 0)
        messageThread->stop();

    juce::MessageManager::getInstance()->setCurrentThreadAsMessageThread();
#if JUCE_LINUX || JUCE_BSD
    juce::LinuxEventLoopInternal::registerLinuxEventLoopListener (*this);
#endif
    // Called once here so that the host watches JUCE's descriptors from the start, not only after
    // JUCE's next change.
    fdCallbacksChanged();
}

ClapHostEventLoop::~ClapHostEventLoop()
{
    if (! attached())
        return;

#if JUCE_LINUX || JUCE_BSD
    juce::LinuxEventLoopInternal::deregisterLinuxEventLoopListener (*this);
#endif

    for (const int fd : registeredFds)
        fds->unregister_fd (host, fd);

    timers->unregister_timer (host, timerId);

    // Pre-decrement: the thread restarts only when the count drops from 1 to 0.
    if (--attachedLoops == 0)
        messageThread->start();
}

void ClapHostEventLoop::fdCallbacksChanged()
{
#if JUCE_LINUX || JUCE_BSD
    // JUCE added or removed a descriptor: the host watches exactly JUCE's set.
    const auto current = juce::LinuxEventLoopInternal::getRegisteredFds();
    const std::set<int> wanted (current.begin(), current.end());

    for (auto it = registeredFds.begin(); it != registeredFds.end();)
    {
        if (wanted.count (*it) == 0)
        {
            fds->unregister_fd (host, *it);
            it = registeredFds.erase (it);
        }
        else
        {
            ++it;
        }
    }

    // A descriptor the host refuses is not recorded, so the next change retries it and onFd
    // ignores it meanwhile.
    for (const int fd : wanted)
        if (registeredFds.count (fd) == 0 && fds->register_fd (host, fd, CLAP_POSIX_FD_READ | CLAP_POSIX_FD_ERROR))
            registeredFds.insert (fd);
#endif
}

void ClapHostEventLoop::dispatchPending()
{
    // Runs on the host's thread, which may not be the thread JUCE last took as its message thread,
    // so it is claimed again before dispatching.
    juce::MessageManager::getInstance()->setCurrentThreadAsMessageThread();

    // Bounded, so that a flood of messages cannot keep the host's thread.
    for (int i = 0; i < 1000 && juce::dispatchNextMessageOnSystemQueue (true); ++i)
    {
    }
}

void ClapHostEventLoop::onTimer (clap_id id)
{
    if (attached() && id == timerId)
        dispatchPending();
}

void ClapHostEventLoop::onFd (int fd)
{
    if (! attached() || registeredFds.count (fd) == 0)
        return;

#if JUCE_LINUX || JUCE_BSD
    juce::MessageManager::getInstance()->setCurrentThreadAsMessageThread();
    juce::LinuxEventLoopInternal::invokeEventLoopCallbackForFd (fd);
#endif
}
} // namespace corvaneclap
