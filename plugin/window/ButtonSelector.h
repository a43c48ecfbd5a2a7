#pragma once

#include "ostrel/state/PluginState.h"
#include "ostrel/controls/ImageToggleButton.h"

/** A row of radio buttons, one per choice of a stepped parameter, through
    which the user picks the parameter's value. A hidden slider, bound to the
    parameter, holds the selected index.

    The lit button follows the parameter however it changes (the buttons, host
    automation, a loaded state): the selector listens to the parameter as well
    as to its slider, whose bound updates arrive without notification. */
class ButtonSelector : public juce::Component,
                       public juce::Slider::Listener,
                       public juce::Button::Listener,
                       private ostrel::ExoAudioParameter::Listener
{
public:
    ButtonSelector();
    ~ButtonSelector() override;

    /** Makes one button per choice of the parameter and binds the slider to it. */
    void attach (ostrel::PluginState& state, const juce::String& parameterID);

    void sliderValueChanged (juce::Slider*) override;
    void buttonClicked (juce::Button*) override;
    void paint (juce::Graphics&) override;
    void resized() override;

    /** The index of the button that is on, or -1. */
    int getSelectedIndex() const;

    juce::Slider slider;
    juce::StringArray choices;
    juce::OwnedArray<ostrel::ImageToggleButton> buttons;
    ostrel::PluginState* state = nullptr;

private:
    void showIndex (double value);
    void parameterChanged (ostrel::ExoAudioParameter&) override;
    void popupMenuResult (ostrel::ExoAudioParameter&, int) override {}

    ostrel::ExoAudioParameter* parameter = nullptr;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ButtonSelector)
};
