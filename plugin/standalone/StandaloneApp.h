#pragma once

#include "StandaloneWindow.h"

/** The plug-in as an application of its own: one StandaloneWindow, with the
    audio settings and the plug-in's state kept in ~/.config/Corvane Reverse.settings
    as JUCE's own standalone wrapper keeps them.

    SIGTERM and SIGINT (a session manager closing it, Ctrl+C in a terminal)
    quit it as its close button does, saving its settings and state. */
class StandaloneApp : public juce::JUCEApplication,
                      private juce::Timer
{
public:
    StandaloneApp();

    const juce::String getApplicationName() override { return juce::CharPointer_UTF8 (JucePlugin_Name); }
    const juce::String getApplicationVersion() override { return JucePlugin_VersionString; }
    bool moreThanOneInstanceAllowed() override { return true; }
    void anotherInstanceStarted (const juce::String&) override {}

    void initialise (const juce::String& commandLine) override;
    void shutdown() override;
    void systemRequestedQuit() override;

private:
    void timerCallback() override;

    juce::ApplicationProperties properties;
    std::unique_ptr<StandaloneWindow> window;
};
