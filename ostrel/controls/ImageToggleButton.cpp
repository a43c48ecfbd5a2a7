/*
 * Picks one of three looks from the toggle state and the mouse, and draws it by one of three
 * routes. Painters are stretched from a design size and kept as a screen-pixel picture, images are
 * stretched over the bounds, and until either is set a glow is drawn over the look-and-feel's
 * toggle button. Menu presses are kept from the toggle button, and the pressed flag hides the
 * hover look while the button is held.
 */
#include "ImageToggleButton.h"

#include "../lookandfeel/OstrelDefaultLookAndFeel.h"
#include "PopupMenuClick.h"

#include <utility>

namespace ostrel
{

ImageToggleButton::ImageToggleButton()
{
    // Fills the mix-in, so that code finding the control by its component sees a button.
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
    usePainters = false;
}

void ImageToggleButton::setPainters (Painter on, Painter off, Painter hover, int width, int height)
{
    onPainter = std::move (on);
    offPainter = std::move (off);
    hoverPainter = std::move (hover);
    designWidth = width;
    designHeight = height;
    useDefaultLook = false;
    usePainters = true;
    // pictureLook cannot tell old painters from new ones, so the picture painted by the old ones
    // is let go.
    picture.release();
}

ImageToggleButton::Look ImageToggleButton::getCurrentLook() const
{
    // On wins over hover: a button that is on keeps its on look under the mouse.
    if (getToggleState())
        return Look::on;

    // The button's own over state: the mouse over the button itself, as
    // its mouse callbacks saw it.
    if (isOver() && ! pressed)
        return Look::hover;

    return Look::off;
}

juce::Image ImageToggleButton::getCurrentImage() const
{
    switch (getCurrentLook())
    {
        case Look::on: return onImage;
        case Look::hover: return hoverImage;
        case Look::off: break;
    }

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
    ignoringPress = isPopupMenuClick (e.mods);

    if (ignoringPress)
        return;

    juce::ToggleButton::mouseDown (e);
    pressed = true;
    repaint();
}

void ImageToggleButton::mouseUp (const juce::MouseEvent& e)
{
    // A menu press's release is swallowed and the flag cleared, so the next press is judged
    // afresh.
    if (std::exchange (ignoringPress, false))
        return;

    juce::ToggleButton::mouseUp (e);
    pressed = false;
}

void ImageToggleButton::mouseDrag (const juce::MouseEvent& e)
{
    if (! ignoringPress)
        juce::ToggleButton::mouseDrag (e);
}

void ImageToggleButton::paint (juce::Graphics& g)
{
    if (usePainters)
    {
        const auto& painter = getCurrentLook() == Look::on ? onPainter
            : getCurrentLook() == Look::hover              ? hoverPainter
                                                           : offPainter;

        if (painter != nullptr && designWidth > 0 && designHeight > 0)
        {
            // The grid's scale follows the width only, and the height is stretched apart: a 40x20
            // button on a 20x20 design scales by 2 across and 1 down.
            const auto factor = (float) getWidth() / (float) designWidth;
            const auto grid = PixelGrid::of (*this, g).within ({}, factor);
            const juce::Rectangle<float> design ((float) designWidth, (float) designHeight);

            g.addTransform (juce::AffineTransform::scale (factor, (float) getHeight() / (float) designHeight));

            if (! grid.isValid())
            {
                painter (g);
                return;
            }

            // Moving over an off button turns off into hover: the picture is repainted once, then
            // copied on later paints.
            if (getCurrentLook() != pictureLook || ! picture.holds (grid, design))
            {
                pictureLook = getCurrentLook();
                picture.paint (grid, design, false, [&] (juce::Graphics& pictureGraphics) {
                    pictureGraphics.reduceClipRegion (design.getSmallestIntegerContainer());
                    painter (pictureGraphics);
                });
            }

            picture.draw (g, grid);
        }

        return;
    }

    if (! useDefaultLook)
    {
        const auto image = getCurrentImage();

        if (image.isValid())
            g.drawImage (image, 0, 0, getWidth(), getHeight(), 0, 0, image.getWidth(), image.getHeight());

        return;
    }

    if (isOver())
    {
        // Without the property set, the glow takes colour1Id.
        const bool second = (bool) getProperties().getWithDefault ("Colour2", false);
        const auto colour = findColour (second ? OstrelDefaultLookAndFeel::colour2Id : OstrelDefaultLookAndFeel::colour1Id)
                                .withAlpha ((juce::uint8) 0x66);
        // The glow fades from alpha 0x66 at the centre to transparent at 90% of the width and 80%
        // of the height.
        g.setGradientFill (juce::ColourGradient (colour, (float) (getWidth() / 2), (float) (getHeight() / 2),
                                                 juce::Colours::transparentWhite, 0.9f * (float) getWidth(), 0.8f * (float) getHeight(),
                                                 true));
        g.fillRect (g.getClipBounds());
    }

    getLookAndFeel().drawToggleButton (g, *this, isOver(), isDown());
}

// Called for this button's own clicks, since the constructor adds the button as its own listener.
void ImageToggleButton::buttonClicked (juce::Button* clicked)
{
    if (textFollowsState && clicked != nullptr)
        clicked->setButtonText (clicked->getToggleState() ? "On" : "Off");
}

} // namespace ostrel
