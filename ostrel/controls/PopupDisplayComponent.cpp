/*
 * A value bubble for a slider that borrows the slider's look-and-feel for its font, placement and
 * drawing, and sizes itself to the text its owner sets.
 */
#include "PopupDisplayComponent.h"

namespace ostrel
{

PopupDisplayComponent::PopupDisplayComponent (juce::Slider& ownerSlider)
    : owner (ownerSlider),
      font (ownerSlider.getLookAndFeel().getSliderPopupFont (ownerSlider))
{
    setAlwaysOnTop (true);
    setAllowedPlacement (owner.getLookAndFeel().getSliderPopupPlacement (owner));
    setLookAndFeel (&owner.getLookAndFeel());
}

PopupDisplayComponent::~PopupDisplayComponent()
{
    // Drops the borrowed look-and-feel so the bubble keeps no pointer to it once gone.
    setLookAndFeel (nullptr);
}

void PopupDisplayComponent::getContentSize (int& width, int& height)
{
    // 6 pixels of margin on each side of the text, and a height of one and a half lines.
    width = (int) std::ceil (font.getStringWidthFloat (text)) + 12;
    height = (int) (font.getHeight() * 1.5f);
}

void PopupDisplayComponent::paintContent (juce::Graphics& g, int width, int height)
{
    g.setFont (font);
    g.setColour (owner.findColour (juce::TooltipWindow::textColourId, true));
    g.drawFittedText (text, juce::Rectangle<int> (width, height), juce::Justification::centred, 1);
}

} // namespace ostrel
