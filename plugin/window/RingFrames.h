#pragma once

#include "ostrel/controls/DrawnFrames.h"

/** The Dry/Wet ring's frames, drawn for the screen's pixels. What never
    moves (the track and its ticks, unlit) is part of the window's background
    picture (paintUnlit, which the window draws there); the band lit in full
    is kept as a picture for the scale the ring is shown at. A frame is the
    background with the lit picture over it as far as the value, the lit
    ticks and the pointer drawn over both: copies and a few short lines,
    where drawing the band's glows afresh costs milliseconds. The first
    frame at a scale is drawn directly, which costs less than painting the
    picture; the picture is painted when the window next idles.

    The frames hold the background under the ring (`paintUnder` paints it,
    with the unlit ring in it), so they are opaque and the knob showing them
    paints nothing under it.
*/
class RingFrames : public ostrel::DrawnFrames
{
public:
    explicit RingFrames (UnderPainter paintUnder);

    /** The ring as no value lights it, in the frame's coordinates: the track
        and its ticks, clipped to the frame's disc. */
    static void paintUnlit (juce::Graphics&);

    void paintFrame (juce::Graphics&, const ostrel::PixelGrid&, int frame) override;

    /** Paints the lit picture for the grid last painted on, if it lacks. */
    void idle() override;
    juce::Rectangle<float> changedArea (int fromFrame, int toFrame) const override;
    bool isOpaque() const override { return true; }

    /** True once the lit picture is kept. */
    bool keepsLitPicture() const noexcept { return lit.image.isValid(); }

    /** The Dry/Wet amount a frame shows. */
    float proportionOf (int frame) const noexcept;

private:
    void paintLitPicture (const ostrel::PixelGrid&);

    UnderPainter paintUnder;
    ostrel::PixelPicture lit;
    ostrel::PixelGrid litWanted;
};
