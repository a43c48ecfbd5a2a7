#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** Mouse events for calling a component's mouse methods directly, as its
    peer would deliver them: at a position in the component, with modifiers
    and a click count. */
inline juce::MouseEvent mouseEventFor (juce::Component& component, juce::Point<float> position,
                                       juce::ModifierKeys modifiers = juce::ModifierKeys::leftButtonModifier,
                                       int clicks = 1, juce::Point<float> downPosition = {},
                                       juce::Component* originator = nullptr, bool wasDragged = false,
                                       juce::Time now = juce::Time::getCurrentTime())
{
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), position, modifiers,
                             juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                             juce::MouseInputSource::defaultRotation, juce::MouseInputSource::defaultTiltX,
                             juce::MouseInputSource::defaultTiltY, &component,
                             originator != nullptr ? originator : &component, now, downPosition, now, clicks, wasDragged);
}

inline const juce::ModifierKeys rightButton { juce::ModifierKeys::rightButtonModifier };
inline const juce::ModifierKeys ctrlLeftButton { juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::ctrlModifier };

/** A press, a vertical drag by dy pixels (up is negative) and a release. */
inline void dragVertically (juce::Component& component, float dy, juce::ModifierKeys modifiers = juce::ModifierKeys::leftButtonModifier)
{
    const juce::Point<float> start (component.getWidth() * 0.5f, component.getHeight() * 0.5f);
    component.mouseDown (mouseEventFor (component, start, modifiers, 1, start));

    for (int step = 1; step <= 4; ++step)
        component.mouseDrag (mouseEventFor (component, start + juce::Point<float> (0.0f, dy * (float) step / 4.0f), modifiers, 1, start));

    component.mouseUp (mouseEventFor (component, start + juce::Point<float> (0.0f, dy), modifiers, 1, start));
}
