#include "RingFrames.h"

#include "SkinLayout.h"
#include "SkinPainter.h"

RingFrames::RingFrames (UnderPainter under)
    : ostrel::DrawnFrames (skin::bigKnobFrames, skin::bigKnobSize, skin::bigKnobSize),
      paintUnder (std::move (under))
{
}

float RingFrames::proportionOf (int frame) const noexcept
{
    return (float) juce::jlimit (0, numFrames - 1, frame) / (float) (numFrames - 1);
}

void RingFrames::paintUnlit (juce::Graphics& g)
{
    const juce::Graphics::ScopedSaveState state (g);
    g.reduceClipRegion (skin::bigKnob::frameClip());
    skin::bigKnob::paintTrack (g);
    skin::bigKnob::paintTicks (g, 0.0f, skin::bigKnob::Ticks::noneLit);
}

void RingFrames::paintFrame (juce::Graphics& g, const ostrel::PixelGrid& grid, int frame)
{
    const auto proportion = proportionOf (frame);
    paintUnder (g, grid);

    if (! grid.isValid())
    {
        skin::paintBigKnobFrame (g, proportion);
        return;
    }

    if (proportion > 0.0f)
    {
        if (! lit.holds (grid, getBounds()))
        {
            // A new scale, or a new place on the screen's pixels.
            lit.paint (grid, getBounds(), true, [this, &grid] (juce::Graphics& pictureGraphics) {
                paintUnder (pictureGraphics, grid);
                const juce::Graphics::ScopedSaveState state (pictureGraphics);
                pictureGraphics.reduceClipRegion (skin::bigKnob::frameClip());
                skin::bigKnob::paintValueBand (pictureGraphics, 1.0f);
            });
        }

        const juce::Graphics::ScopedSaveState state (g);
        g.reduceClipRegion (skin::bigKnob::litWedge (proportion));
        lit.draw (g, grid);
    }

    const juce::Graphics::ScopedSaveState state (g);
    g.reduceClipRegion (skin::bigKnob::frameClip());
    skin::bigKnob::paintTicks (g, proportion, skin::bigKnob::Ticks::litOnly);
    skin::bigKnob::paintPointer (g, proportion);
}

juce::Rectangle<float> RingFrames::changedArea (int fromFrame, int toFrame) const
{
    return skin::bigKnob::changedBetween (proportionOf (fromFrame), proportionOf (toFrame));
}
