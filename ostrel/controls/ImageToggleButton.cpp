#include "ImageToggleButton.h"

#include "../lookandfeel/OstrelDefaultLookAndFeel.h"

namespace ostrel
{

ImageToggleButton::ImageToggleButton()
{
    component = this;
    isButtonControl = true;
    setRepaintsOnMouseActivity (true);
    addListener (this);
}

ImageToggleButton::~ImageToggleButton()
{
    removeListener (this);
}

void ImageToggleButton::setImages (juce::Image on, juce::Image off, juce::Image hover)
{
    onImage = on;
    offImage = off;
    hoverImage = hover;
    useDefaultLook = false;
}

juce::Image ImageToggleButton::getCurrentImage() const
{
    if (getToggleState())
        return onImage;

    // The button's own over state: the mouse over the button itself, as
    // its mouse callbacks saw it.
    if (isOver() && ! pressed)
        return hoverImage;

    return offImage;
}

void ImageToggleButton::mouseEnter (const juce::MouseEvent& e)
{
    juce::ToggleButton::mouseEnter (e);
    repaint();
}

void ImageToggleButton::mouseExit (const juce::MouseEvent& e)
{
    juce::ToggleButton::mouseExit (e);
    repaint();
}

void ImageToggleButton::mouseDown (const juce::MouseEvent& e)
{
    juce::ToggleButton::mouseDown (e);
    pressed = true;
    repaint();
}

void ImageToggleButton::mouseUp (const juce::MouseEvent& e)
{
    juce::ToggleButton::mouseUp (e);
    pressed = false;
}

void ImageToggleButton::paint (juce::Graphics& g)
{
    if (! useDefaultLook)
    {
        const auto image = getCurrentImage();

        if (image.isValid())
            g.drawImage (image, 0, 0, getWidth(), getHeight(), 0, 0, image.getWidth(), image.getHeight());

        return;
    }

    if (isOver())
    {
        const bool second = (bool) getProperties().getWithDefault ("Colour2", false);
        const auto colour = findColour (second ? OstrelDefaultLookAndFeel::colour2Id : OstrelDefaultLookAndFeel::colour1Id)
                                .withAlpha ((juce::uint8) 0x66);
        g.setGradientFill (juce::ColourGradient (colour, (float) (getWidth() / 2), (float) (getHeight() / 2),
                                                 juce::Colours::transparentWhite, 0.9f * (float) getWidth(), 0.8f * (float) getHeight(),
                                                 true));
        g.fillRect (g.getClipBounds());
    }

    getLookAndFeel().drawToggleButton (g, *this, isOver(), isDown());
}

void ImageToggleButton::buttonClicked (juce::Button* clicked)
{
    if (textFollowsState && clicked != nullptr)
        clicked->setButtonText (clicked->getToggleState() ? "On" : "Off");
}

} // namespace ostrel
