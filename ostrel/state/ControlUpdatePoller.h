#pragma once

#include <juce_events/juce_events.h>

namespace ostrel
{

class ExoAudioParameter;

/** Brings value changes made on other threads to the controls.

    A parameter whose value changes on the message thread updates its
    controls through its AsyncUpdater. Off the message thread (host
    automation, which VST3 and LV2 hosts deliver inside the processing call)
    posting a message would take a lock and a system call on the audio
    thread, so the parameter only raises a flag, and this timer, shared by
    all parameters in the process, looks at the flags on the message thread
    sixty times a second and runs the updates that are due.
*/
class ControlUpdatePoller : private juce::Timer
{
public:
    ControlUpdatePoller();
    ~ControlUpdatePoller() override;

    void add (ExoAudioParameter& parameter);
    void remove (ExoAudioParameter& parameter);

private:
    void timerCallback() override;

    juce::CriticalSection lock;
    juce::Array<ExoAudioParameter*> parameters;

    JUCE_DECLARE_NON_COPYABLE (ControlUpdatePoller)
};

} // namespace ostrel
