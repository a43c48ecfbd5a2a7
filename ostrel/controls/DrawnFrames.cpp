/*
 * Stores a frame set's design size and count, and repaints the whole frame by default.
 * PaintedFrames keeps the last frame it painted as a picture in screen pixels, which it paints
 * again only when the frame changes or the picture no longer holds for the grid; otherwise it
 * copies the picture.
 */
#include "DrawnFrames.h"

namespace ostrel
{

DrawnFrames::DrawnFrames (int frames, int frameWidth, int frameHeight)
    : numFrames (frames), width (frameWidth), height (frameHeight)
{
}

juce::Rectangle<float> DrawnFrames::changedArea (int, int) const
{
    return getBounds();
}

//==============================================================================
PaintedFrames::PaintedFrames (Painter p, int frames, int frameWidth, int frameHeight)
    : DrawnFrames (frames, frameWidth, frameHeight), painter (std::move (p))
{
}

PaintedFrames::PaintedFrames (Painter p, int frames, int frameWidth, int frameHeight, UnderPainter under, juce::Path outline)
    : DrawnFrames (frames, frameWidth, frameHeight), painter (std::move (p)), paintUnder (std::move (under)), shape (std::move (outline))
{
}

void PaintedFrames::paintFrame (juce::Graphics& g, const PixelGrid& grid, int frame)
{
    if (painter == nullptr)
        return;

    const juce::Graphics::ScopedSaveState state (g);

    // With an under painter the picture is opaque across its rectangle, so only the shape may
    // reach the screen; the saved state lifts the clip on return.
    if (paintUnder != nullptr)
        g.reduceClipRegion (shape);

    if (! grid.isValid())
    {
        if (paintUnder != nullptr)
            paintUnder (g, grid);

        painter (g, frame);
        return;
    }

    // A picture left over from another frame, grid or bounds is repainted before the copy.
    if (frame != pictureFrame || ! picture.holds (grid, getBounds()))
    {
        pictureFrame = frame;
        picture.paint (grid, getBounds(), paintUnder != nullptr, [this, frame, &grid] (juce::Graphics& pictureGraphics) {
            if (paintUnder != nullptr)
                paintUnder (pictureGraphics, grid);

            pictureGraphics.reduceClipRegion (getBounds().getSmallestIntegerContainer());
            painter (pictureGraphics, frame);
        });
    }

    picture.draw (g, grid);
}

} // namespace ostrel
