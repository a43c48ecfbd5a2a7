#pragma once

#include "ButtonSelector.h"
#include "GifButton.h"
#include "ostrel/controls/Knob.h"

class CorvaneLoopAudioProcessor;

/** The plug-in window's content, laid out once at 1252 x 870: the skin's
    background with the Dry/Wet ring knob, the on/off button in its middle,
    the Fade knob and the row of segment-length buttons, each drawn from the
    skin's images and bound to its parameter. */
class MainUI : public juce::Component
{
public:
    explicit MainUI (CorvaneLoopAudioProcessor& processor);
    ~MainUI() override;

    void paint (juce::Graphics&) override;
    void resized() override;

    /** Gives the segment-length buttons their pictures from the skin, and
        with them their sizes and places in the row. */
    void addButtonImages (juce::File skinFolder);

    /** The skin folder: the data folder, the plug-in's folder, "Skin". */
    static juce::File getSkinFolder (const ostrel::PluginState& state);

    /** Sub-folders of "bars buttons", one per segment length, in button order. */
    static const juce::StringArray barButtonFolders;

    ostrel::PluginState* state;
    std::unique_ptr<GifButton> bigButton;
    std::unique_ptr<ostrel::Knob> bigKnob;
    std::unique_ptr<ostrel::Knob> fadeKnob;
    std::unique_ptr<ButtonSelector> buttonSelector;
    juce::Image background;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MainUI)
};
