#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "DragComponent.h"
#include "DrawnFrames.h"
#include "QueuedInputPump.h"

namespace ostrel
{

/** The library's rotary control: a slider that paints one frame of a film
    strip for its value, can overlay a glowing ring that shows how far a
    modulation amount moves the value, and darkens itself while disabled.
    Until it is given a film strip it paints like any rotary slider, through
    the look-and-feel.

    Presses with the pop-up-menu button (right, or left with Ctrl), and all
    presses while mouseClicksDisabled is set, never move the knob; mouse
    listeners registered on it still receive them.
*/
class Knob : public juce::Slider,
             public juce::Timer,
             public DragComponent,
             public juce::Slider::Listener
{
public:
    /** The colour of the modulation ring. */
    enum ColourIds
    {
        modulationColourId = 34
    };

    Knob();
    ~Knob() override;

    /** Paints frames of this strip from now on (nothing at all when the image
        is null, apart from the ring and the disabled overlay). */
    void setFilmStrip (juce::Image image, int frameCount, bool vertical);

    /** Paints one frame of a film strip drawn by code: frame 0 to frameCount - 1,
        in a frame of the given design size, with the origin at its top left. */
    using FramePainter = PaintedFrames::Painter;

    /** Paints frames with this painter from now on, stretched from the design
        size onto the knob, at the resolution of the Graphics it paints into: a
        drawn strip stays sharp at every scale. The frame shown is kept as a
        picture in the screen's pixels (PaintedFrames). */
    void setFilmStrip (FramePainter painter, int frameCount, int frameWidth, int frameHeight);

    /** Shows these frames from now on, stretched from their design size onto
        the knob. When the value moves, only the part of the knob in which the
        two frames differ is repainted; when every frame is opaque, so is the
        knob. */
    void setFilmStrip (std::unique_ptr<DrawnFrames> frames);

    /** Renders the ring for the current value and modulation amount into
        modulationImage. */
    void drawModulationToImage();

    /** The frame of the film strip that the current value shows. */
    int getFrameIndex();

    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
    void resized() override;
    void timerCallback() override;
    void sliderValueChanged (juce::Slider*) override;
    void sliderDragEnded (juce::Slider*) override;

    //==============================================================================
    float ringInnerProportion = 0.9f;
    float ringInset = 3.0f;
    float arcEndGap = 0.2f;
    int glowRadius = 3;
    int ringOffsetY = 0;
    bool mouseClicksDisabled = false;
    bool modulationIsNormalised = true;
    bool returnToCentre = false;
    int imageInset = 0;
    juce::GlowEffect glow;
    juce::Image modulationImage;
    bool ringDrawn = false;
    const float* modulationSource = nullptr;
    juce::Image filmStrip;
    bool filmStripVertical = false;
    int numFrames = 0;
    bool useSliderPaint = true;
    std::unique_ptr<DrawnFrames> drawnFrames;

private:
    juce::Colour ringColour() const;
    float modulationAmount() const;

    /** Where the frames are drawn: the knob less its image inset. */
    juce::Rectangle<float> frameArea() const;

    /** An area of a drawn frame, in the knob's coordinates. */
    juce::Rectangle<int> frameAreaToLocal (juce::Rectangle<float> area) const;

    class FrameRepaints;

    // Set while a press that the knob ignores is held, so that its drag and
    // release do not act on a drag the slider left behind.
    bool ignoringPress = false;

    // Clicks and releases that Xlib has read but JUCE not yet handled reach
    // the knob at once, not with the next pointer motion.
    juce::SharedResourcePointer<QueuedInputPump> queuedInput;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Knob)
};

} // namespace ostrel
