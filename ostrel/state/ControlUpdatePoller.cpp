#include "ControlUpdatePoller.h"

#include "ExoAudioParameter.h"

namespace ostrel
{

ControlUpdatePoller::ControlUpdatePoller()
{
    startTimerHz (60);
}

ControlUpdatePoller::~ControlUpdatePoller()
{
    stopTimer();
}

void ControlUpdatePoller::add (ExoAudioParameter& parameter)
{
    const juce::ScopedLock sl (lock);
    parameters.addIfNotAlreadyThere (&parameter);
}

void ControlUpdatePoller::remove (ExoAudioParameter& parameter)
{
    const juce::ScopedLock sl (lock);
    parameters.removeFirstMatchingValue (&parameter);
}

void ControlUpdatePoller::timerCallback()
{
    // A control update may add or remove parameters (an editor closing, say):
    // the list is read afresh at every step.
    const juce::ScopedLock sl (lock);

    for (int i = 0; i < parameters.size(); ++i)
        if (auto* parameter = parameters[i]; parameter->controlUpdatePending.exchange (false, std::memory_order_relaxed))
            parameter->handleAsyncUpdate();
}

} // namespace ostrel
