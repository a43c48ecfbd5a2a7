#pragma once

#include "StandaloneContent.h"

/** The standalone application's window: the plug-in with the transport bar
    below it, and an Options button in the title bar for the audio settings
    and the plug-in's saved state. It owns the plug-in holder, so the
    processor and the audio device live as long as the window does. */
class StandaloneWindow : public juce::DocumentWindow,
                         private juce::ChangeListener
{
public:
    StandaloneWindow (const juce::String& title, juce::PropertySet* settings);
    ~StandaloneWindow() override;

    void closeButtonPressed() override;
    void resized() override;

    TransportPluginHolder& getHolder() noexcept { return *holder; }
    StandaloneContent& getContent() noexcept { return *content; }

private:
    void showOptions();

    /** A new device rate: the loop is converted again, from its file. */
    void changeListenerCallback (juce::ChangeBroadcaster*) override;

    std::unique_ptr<TransportPluginHolder> holder;
    StandaloneContent* content = nullptr; ///< owned as the window's content
    juce::TextButton optionsButton { "Options" };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (StandaloneWindow)
};
