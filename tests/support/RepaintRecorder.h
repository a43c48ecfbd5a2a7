#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** Records the areas a component and its children ask to repaint, as a
    window would collect them: install it on the top one with
    setCachedComponentImage (which takes ownership), and make that component
    visible, since a hidden one asks for nothing. */
class RepaintRecorder : public juce::CachedComponentImage
{
public:
    explicit RepaintRecorder (juce::Component& c) : component (c) {}

    void paint (juce::Graphics& g) override { component.paintEntireComponent (g, false); }

    bool invalidateAll() override
    {
        areas.add (component.getLocalBounds());
        return true;
    }

    bool invalidate (const juce::Rectangle<int>& area) override
    {
        areas.add (area);
        return true;
    }

    void releaseResources() override {}

    juce::Component& component;
    juce::RectangleList<int> areas;
};
