#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "DragComponent.h"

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

    /** The picture that paint draws now (possibly a null one). */
    juce::Image getCurrentImage() const;

    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
    void buttonClicked (juce::Button*) override;

    //==============================================================================
    bool textFollowsState = false;
    bool pressed = false;
    int index = 0;
    bool useDefaultLook = true;
    juce::Image onImage, offImage, hoverImage;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ImageToggleButton)
};

} // namespace ostrel
