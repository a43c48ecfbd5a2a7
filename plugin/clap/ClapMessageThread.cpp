#include "ClapMessageThread.h"

namespace juce
{
// JUCE's Linux message queue (juce_events/native): dispatches one message,
// or returns false at once when there is none and the flag asks so.
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce

namespace corvaneclap
{
ClapMessageThread::ClapMessageThread() : juce::Thread ("Corvane CLAP messages")
{
    start();
}

ClapMessageThread::~ClapMessageThread()
{
    stop();
}

#if JUCE_WINDOWS
void ClapMessageThread::start()
{
    juce::MessageManager::getInstance()->setCurrentThreadAsMessageThread();
}

void ClapMessageThread::stop() {}

void ClapMessageThread::run() {}
#else
void ClapMessageThread::start()
{
    if (isThreadRunning())
        return;

    started.reset();
    startThread (juce::Thread::Priority::normal);

    // The instance that asked for the loop goes on to create JUCE objects
    // that must see this thread as the message thread.
    started.wait (10000);
}

void ClapMessageThread::stop()
{
    signalThreadShouldExit();
    stopThread (-1);
}

void ClapMessageThread::run()
{
    juce::MessageManager::getInstance()->setCurrentThreadAsMessageThread();
    started.signal();

    // Nothing to do wakes it every millisecond, as JUCE's own plug-in
    // message threads do: the queue has no way to wait with a timeout.
    while (! threadShouldExit())
        if (! juce::dispatchNextMessageOnSystemQueue (true))
            juce::Thread::sleep (1);
}
#endif
} // namespace corvaneclap
