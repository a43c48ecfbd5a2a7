#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "DragComponent.h"
#include "PixelPicture.h"

namespace ostrel
{

/** A toggle button drawn from three pictures once it has them: on, off and
    mouse-over. Until then it draws a soft glow under the mouse (in
    colour2Id when the component property "Colour2" is true, else colour1Id)
    over the look-and-feel's toggle button. */
class ImageToggleButton : public juce::ToggleButton,
                          public DragComponent,
                          public juce::Button::Listener
{
public:
    ImageToggleButton();
    ~ImageToggleButton() override;

    /** Draws these pictures from now on; null ones draw nothing. The size of
        the button is left as it is. */
    void setImages (juce::Image onImage, juce::Image offImage, juce::Image hoverImage);

    /** Paints one of the three pictures by code, in a design size. */
    using Painter = std::function<void (juce::Graphics&)>;

    /** Draws these pictures, painted by code, from now on instead of images:
        each is stretched from its design size onto the button, at the
        resolution of the Graphics it paints into. A null painter draws
        nothing. The size of the button is left as it is. The look shown is
        kept as a picture in the screen's pixels, so that painting it again
        is a copy. */
    void setPainters (Painter onPainter, Painter offPainter, Painter hoverPainter, int designWidth, int designHeight);

    enum class Look
    {
        on,
        hover,
        off
    };

    /** Which of the three pictures paint draws now. */
    Look getCurrentLook() const;

    /** The picture that paint draws now (possibly a null one). */
    juce::Image getCurrentImage() const;

    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
    void buttonClicked (juce::Button*) override;

    //==============================================================================
    bool textFollowsState = false;
    bool pressed = false;
    int index = 0;
    bool useDefaultLook = true;
    juce::Image onImage, offImage, hoverImage;
    Painter onPainter, offPainter, hoverPainter;
    int designWidth = 0, designHeight = 0;
    bool usePainters = false;

private:
    // Set while a press that asks for a menu is held: it neither presses
    // nor clicks the button.
    bool ignoringPress = false;

    // The painted look last shown, in the screen's pixels.
    PixelPicture picture;
    Look pictureLook = Look::off;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ImageToggleButton)
};

} // namespace ostrel
