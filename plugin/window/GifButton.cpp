#include "GifButton.h"

#include "ostrel/controls/PopupMenuClick.h"

GifButton::GifButton()
{
    addAndMakeVisible (knob);
    addListener (this);
    knob.mouseClicksDisabled = true;
    knob.addMouseListener (this, false);

    // The knob is not marked opaque: its film strip may leave pixels
    // transparent (round buttons do), or be missing, and an opaque component
    // that leaves pixels unpainted shows whatever was there before.
}

GifButton::~GifButton()
{
    stopTimer();
    knob.removeMouseListener (this);
    removeListener (this);
}

void GifButton::mouseDown (const juce::MouseEvent& event)
{
    // The knob covers the whole button, so every press arrives here as the
    // knob's mouse listener; the button switches at once, not at release.
    // A press that asks for a menu switches nothing.
    if (event.originalComponent == &knob && ! ostrel::isPopupMenuClick (event.mods))
        setToggleState (! getToggleState(), juce::sendNotification);
}

void GifButton::mouseDrag (const juce::MouseEvent&) {}
void GifButton::mouseUp (const juce::MouseEvent&) {}

void GifButton::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colours::transparentWhite);
}

void GifButton::resized()
{
    knob.setBounds (0, 0, getWidth(), getHeight());
}

void GifButton::buttonClicked (juce::Button*)
{
    const double target = getToggleState() ? 1.0 : 0.0;

    if (target != targetValue)
    {
        targetValue = target;
        stepsLeft = stepsToTarget;

        if (stepsLeft <= 0)
            currentValue = targetValue;
        else
            stepSize = (targetValue - currentValue) / stepsLeft;
    }

    startTimer (66);
}

void GifButton::buttonStateChanged (juce::Button*) {}

void GifButton::timerCallback()
{
    double next = targetValue;

    if (stepsLeft > 0)
    {
        --stepsLeft;
        currentValue += stepSize;
        next = currentValue;
    }

    knob.setValue (next, juce::sendNotificationAsync);

    if (next == 0.0)
        stopTimer();
}
