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

void PaintedFrames::paintFrame (juce::Graphics& g, const PixelGrid& grid, int frame)
{
    if (painter == nullptr)
        return;

    if (! grid.isValid())
    {
        painter (g, frame);
        return;
    }

    if (frame != pictureFrame || ! picture.holds (grid, getBounds()))
    {
        pictureFrame = frame;
        picture.paint (grid, getBounds(), false, [this, frame] (juce::Graphics& pictureGraphics) {
            pictureGraphics.reduceClipRegion (getBounds().getSmallestIntegerContainer());
            painter (pictureGraphics, frame);
        });
    }

    picture.draw (g, grid);
}

} // namespace ostrel
