/*
 * Draws the Dry/Wet ring's frames for the screen's pixels, keeping one picture of the band lit in
 * full. Each frame first has `paintUnder` paint the background under it. If the picture holds the
 * grid and bounds, it is copied through a wedge up to the value. If not, the band is drawn
 * directly and the grid is stored in `litWanted`, so that `idle` can paint the picture later.
 */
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
    // The frame is clamped to the first and last before dividing: with 101 frames, frame 50 gives
    // 0.5 and frame 200 gives 1.0.
    return (float) juce::jlimit (0, numFrames - 1, frame) / (float) (numFrames - 1);
}

void RingFrames::paintUnlit (juce::Graphics& g)
{
    const juce::Graphics::ScopedSaveState state (g);

    // The frame's square first: a path clip in the whole window's picture
    // would make the renderer keep an outline of every row of the window.
    g.reduceClipRegion (juce::Rectangle<int> (skin::bigKnobSize, skin::bigKnobSize));
    g.reduceClipRegion (skin::bigKnob::frameClip());
    skin::bigKnob::paintTrack (g);
    skin::bigKnob::paintTicks (g, 0.0f, skin::bigKnob::Ticks::noneLit);
}

void RingFrames::paintFrame (juce::Graphics& g, const ostrel::PixelGrid& grid, int frame)
{
    const auto proportion = proportionOf (frame);
    paintUnder (g, grid);

    // Without a grid nothing is kept, and the whole frame is drawn in one call.
    if (! grid.isValid())
    {
        skin::paintBigKnobFrame (g, proportion);
        return;
    }

    const juce::Graphics::ScopedSaveState state (g);

    // At zero nothing is lit, so the direct branch is taken, which also stores the grid.
    if (proportion > 0.0f && lit.holds (grid, getBounds()))
    {
        {
            const juce::Graphics::ScopedSaveState wedgeState (g);
            g.reduceClipRegion (skin::bigKnob::litWedge (proportion));
            lit.draw (g, grid);
        }

        // Set after the wedge's state is restored, so the ticks and pointer are clipped to the
        // disc, not the wedge.
        g.reduceClipRegion (skin::bigKnob::frameClip());
    }
    else
    {
        // A new scale, or a new place on the screen's pixels: drawn
        // directly this once.
        g.reduceClipRegion (skin::bigKnob::frameClip());
        skin::bigKnob::paintValueBand (g, proportion);
        litWanted = grid;
    }

    skin::bigKnob::paintTicks (g, proportion, skin::bigKnob::Ticks::litOnly);
    skin::bigKnob::paintPointer (g, proportion);
}

void RingFrames::idle()
{
    // Runs only after a paint has stored a grid the picture does not yet hold.
    if (litWanted.isValid() && ! lit.holds (litWanted, getBounds()))
        paintLitPicture (litWanted);
}

void RingFrames::paintLitPicture (const ostrel::PixelGrid& grid)
{
    lit.paint (grid, getBounds(), true, [this, &grid] (juce::Graphics& g) {
        paintUnder (g, grid);
        const juce::Graphics::ScopedSaveState state (g);
        g.reduceClipRegion (skin::bigKnob::frameClip());
        // Lit in full, so the one picture serves every value through its wedge.
        skin::bigKnob::paintValueBand (g, 1.0f);
    });
}

juce::Rectangle<float> RingFrames::changedArea (int fromFrame, int toFrame) const
{
    return skin::bigKnob::changedBetween (proportionOf (fromFrame), proportionOf (toFrame));
}
