#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace ostrel
{

/** The value bubble shown beside a bound slider while the mouse is over it.
    Its owner parameter fills in the text and positions it; the bubble sizes
    itself to the text. */
class PopupDisplayComponent : public juce::BubbleComponent
{
public:
    explicit PopupDisplayComponent (juce::Slider& owner);
    ~PopupDisplayComponent() override;

    void getContentSize (int& width, int& height) override;
    void paintContent (juce::Graphics& g, int width, int height) override;

    juce::Slider& owner;
    juce::Font font;
    juce::String text;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PopupDisplayComponent)
};

} // namespace ostrel
