#pragma once

#include "ostrel/controls/Knob.h"

/** The large on/off button: a toggle button whose picture is an inner knob
    showing a short film strip. It switches as soon as the inner knob is
    pressed, and animates the knob towards the new state in two steps, one
    every 66 ms. */
class GifButton : public juce::ToggleButton,
                  public juce::Timer,
                  public juce::Button::Listener
{
public:
    GifButton();
    ~GifButton() override;

    void mouseDown (const juce::MouseEvent&) override;

    /** Do nothing: as the knob's mouse listener the button would otherwise
        take a drag for a press of its own and click again at the release. */
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;

    void paint (juce::Graphics&) override;
    void resized() override;
    void buttonClicked (juce::Button*) override;
    void buttonStateChanged (juce::Button*) override;
    using juce::ToggleButton::buttonStateChanged;
    void timerCallback() override;

    // The animation's position, 0 (off picture) to 1 (on picture), moving
    // linearly to its target in stepsToTarget ticks.
    double currentValue = 0.0;
    double targetValue = 0.0;
    double stepSize = 0.0;
    int stepsLeft = 0;
    int stepsToTarget = 2;

    ostrel::Knob knob;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (GifButton)
};
