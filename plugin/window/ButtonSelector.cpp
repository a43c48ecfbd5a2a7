/*
 * Keeps a row of radio buttons in step with a stepped parameter, both ways, through a hidden
 * slider bound to it. A click sets the slider to the button's index; a change to the slider or the
 * parameter lights the matching button.
 */
#include "ButtonSelector.h"

#include "ostrel/state/NumberText.h"

ButtonSelector::ButtonSelector()
{
    slider.addListener (this);
}

ButtonSelector::~ButtonSelector()
{
    if (parameter != nullptr)
        parameter->listeners.removeAllInstancesOf (this);

    slider.removeListener (this);
    buttons.clear();
}

void ButtonSelector::attach (ostrel::PluginState& registry, const juce::String& parameterID)
{
    state = &registry;
    parameter = registry.getParameter (parameterID);

    // An unknown ID leaves the selector without buttons, so getSelectedIndex returns -1.
    if (parameter == nullptr)
        return;

    choices = parameter->choices;

    for (int i = 0; i < choices.size(); ++i)
    {
        auto* button = buttons.add (new ostrel::ImageToggleButton());
        button->setButtonText ("Off");
        button->setButtonText (choices[i]);
        button->setRadioGroupId (1);
        button->index = i;
        button->addListener (this);
        addAndMakeVisible (button);
    }

    registry.bind (parameterID, &slider, true);
    parameter->listeners.add (this);
    // Lights the button for the value the binding has just given the slider.
    sliderValueChanged (&slider);
}

void ButtonSelector::showIndex (double value)
{
    // Rounds half to even: 2.5 lights index 2, 3.5 index 4, and a value past the last index lights
    // none.
    const auto index = ostrel::roundHalfEven (value);

    for (auto* button : buttons)
        if ((double) button->index == index)
            button->setToggleState (true, juce::dontSendNotification);
}

void ButtonSelector::sliderValueChanged (juce::Slider* changed)
{
    if (changed != nullptr)
        showIndex (changed->getValue());
}

void ButtonSelector::parameterChanged (ostrel::ExoAudioParameter& changed)
{
    showIndex ((double) changed.getRangedValue());
}

void ButtonSelector::buttonClicked (juce::Button* clicked)
{
    // Only the button turned on writes its index; the one a radio click turns off is ignored.
    if (auto* button = dynamic_cast<ostrel::ImageToggleButton*> (clicked); button != nullptr && button->getToggleState())
        slider.setValue ((double) button->index, juce::sendNotificationAsync);
}

int ButtonSelector::getSelectedIndex() const
{
    for (auto* button : buttons)
        if (button->getToggleState())
            return button->index;

    return -1;
}

void ButtonSelector::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colours::transparentWhite);
}

void ButtonSelector::resized() {}
