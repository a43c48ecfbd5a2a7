#pragma once

#include "MainUI.h"
#include "ostrel/editor/ExoAudioProcessorEditor.h"

/** The plug-in's window: the skin content of MainUI, laid out at 1252 x 870
    and scaled with the window between a third of that and the full size.
    A double-click on the resize corner sets half size. */
class CorvaneLoopAudioProcessorEditor : public ostrel::ExoAudioProcessorEditor
{
public:
    explicit CorvaneLoopAudioProcessorEditor (CorvaneLoopAudioProcessor& processor);
    ~CorvaneLoopAudioProcessorEditor() override;

    void paint (juce::Graphics&) override;
    void resized() override;

    /** The content, owned by the base. */
    MainUI& getMainUI() const { return *mainUI; }

    CorvaneLoopAudioProcessor& reverseProcessor;

private:
    MainUI* mainUI = nullptr;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CorvaneLoopAudioProcessorEditor)
};
