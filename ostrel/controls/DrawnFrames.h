#pragma once

#include "PixelPicture.h"

namespace ostrel
{

/** A film strip whose frames are drawn by code instead of read from an
    image: drawn for the screen's pixels, they stay sharp at every scale.

    A knob shows one frame at a time, stretched from the frames' design size
    onto its area (see Knob::setFilmStrip).
*/
class DrawnFrames
{
public:
    DrawnFrames (int numFrames, int frameWidth, int frameHeight);
    virtual ~DrawnFrames() = default;

    /** Paints a frame. The origin of g is the frame's top-left corner and its
        units are the frame's design pixels; `grid` tells where those land on
        the screen's pixels. */
    virtual void paintFrame (juce::Graphics& g, const PixelGrid& grid, int frame) = 0;

    /** The part of the frame, in design pixels, in which two frames differ:
        a knob that moves from one to the other repaints only that. The whole
        frame unless a subclass knows better. */
    virtual juce::Rectangle<float> changedArea (int fromFrame, int toFrame) const;

    /** Called now and then on the message thread while the knob showing the
        frames lives (its timer): frames that put off painting a picture
        until the window idles paint it here. */
    virtual void idle() {}

    /** True when every frame covers its whole rectangle with opaque pixels:
        a knob showing them is opaque, and what lies under it is not painted. */
    virtual bool isOpaque() const { return false; }

    juce::Rectangle<float> getBounds() const noexcept { return { (float) width, (float) height }; }

    /** Paints what lies under a frame, in the frame's coordinates on the grid
        given: frames kept as pictures with it are opaque, and copying them
        onto the screen is a copy of rows rather than a blend per pixel. */
    using UnderPainter = std::function<void (juce::Graphics&, const PixelGrid&)>;

    const int numFrames, width, height;

    JUCE_DECLARE_NON_COPYABLE (DrawnFrames)
};

/** Frames painted by a function. The frame shown last is kept as a picture
    in the screen's pixels, so that painting it again, for the control above
    it or for a neighbour's repaint, is a copy. */
class PaintedFrames : public DrawnFrames
{
public:
    /** Paints frame 0 to numFrames - 1 with the origin at its top-left. */
    using Painter = std::function<void (juce::Graphics&, int frame)>;

    PaintedFrames (Painter, int numFrames, int frameWidth, int frameHeight);

    /** Frames that draw nothing outside `shape`, kept as opaque pictures of
        themselves over what lies under them (`paintUnder`), and copied only
        within the shape: what lies outside it is left as it was. */
    PaintedFrames (Painter, int numFrames, int frameWidth, int frameHeight, UnderPainter paintUnder, juce::Path shape);

    void paintFrame (juce::Graphics&, const PixelGrid&, int frame) override;

private:
    Painter painter;
    UnderPainter paintUnder;
    juce::Path shape;
    PixelPicture picture;
    int pictureFrame = -1;
};

} // namespace ostrel
