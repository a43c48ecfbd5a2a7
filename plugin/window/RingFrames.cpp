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

void RingFrames::paintPictures (const ostrel::PixelGrid& grid, bool withLit)
{
    if (! unlit.holds (grid, getBounds()))
    {
        // A new scale, or a new place on the screen's pixels.
        lit.release();
        unlit.paint (grid, getBounds(), true, [this, &grid] (juce::Graphics& g) {
            paintUnder (g, grid);

            const juce::Graphics::ScopedSaveState state (g);
            g.reduceClipRegion (skin::bigKnob::frameClip());
            skin::bigKnob::paintTrack (g);
            skin::bigKnob::paintTicks (g, 0.0f, skin::bigKnob::Ticks::noneLit);
        });
    }

    if (withLit && ! lit.holds (grid, getBounds()))
        lit.paintOver (unlit, grid, getBounds(), true, [] (juce::Graphics& g) {
            const juce::Graphics::ScopedSaveState state (g);
            g.reduceClipRegion (skin::bigKnob::frameClip());
            skin::bigKnob::paintValueBand (g, 1.0f);
        });
}

void RingFrames::paintFrame (juce::Graphics& g, const ostrel::PixelGrid& grid, int frame)
{
    const auto proportion = proportionOf (frame);

    if (! grid.isValid())
    {
        paintUnder (g, grid);
        skin::paintBigKnobFrame (g, proportion);
        return;
    }

    paintPictures (grid, proportion > 0.0f);
    unlit.draw (g, grid);

    if (proportion > 0.0f)
    {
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
