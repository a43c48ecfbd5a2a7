#pragma once

#include "ostrel/controls/DrawnFrames.h"

/** The Dry/Wet ring's frames, drawn for the screen's pixels from two
    pictures kept for the scale it is shown at: the ring unlit, and the ring
    with its band lit in full. A frame is the unlit picture with the lit one
    over it as far as the value, the lit ticks and the pointer drawn over
    both: a copy and a few short lines, where drawing the band's glows
    afresh costs milliseconds.

    The pictures hold what lies under the ring too (the window's background,
    painted by `paintUnder`), so that the frames are opaque and the knob
    showing them paints nothing under it.
*/
class RingFrames : public ostrel::DrawnFrames
{
public:
    explicit RingFrames (UnderPainter paintUnder);

    void paintFrame (juce::Graphics&, const ostrel::PixelGrid&, int frame) override;
    juce::Rectangle<float> changedArea (int fromFrame, int toFrame) const override;
    bool isOpaque() const override { return true; }

    /** The Dry/Wet amount a frame shows. */
    float proportionOf (int frame) const noexcept;

private:
    /** Paints the pictures that the grid needs and lacks: the unlit one, and
        the lit one (a copy of it with the band over it) when asked. */
    void paintPictures (const ostrel::PixelGrid&, bool withLit);

    UnderPainter paintUnder;
    ostrel::PixelPicture unlit, lit;
};
