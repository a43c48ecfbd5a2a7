#pragma once

#include <juce_events/juce_events.h>

/** Lets the message thread handle what is pending: asynchronous updates,
    repaints, timers due. */
inline void runMessageLoop()
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil (30);
}
