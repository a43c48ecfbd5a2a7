#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace ostrel
{

/** Where a component's drawing lands on the screen's pixels: how many
    physical pixels one unit of its coordinates spans, and where its origin
    lies, in physical pixels from the origin of its top-level component
    (which a window always puts on a pixel).

    A Graphics only tells its scale; the origin follows from the component's
    place in its top-level component and the scale between the two.
*/
struct PixelGrid
{
    float scale = 0.0f;
    juce::Point<float> origin;

    /** The grid a component is being painted on through g; invalid() when
        the scale is not a usable number. */
    static PixelGrid of (const juce::Component&, juce::Graphics& g);

    bool isValid() const noexcept { return scale > 0.0f && std::isfinite (scale) && std::isfinite (origin.x) && std::isfinite (origin.y); }

    /** The grid of the area's own coordinates: units `factor` times larger,
        the origin moved by `offset` units of this grid. */
    PixelGrid within (juce::Point<float> offset, float factor) const noexcept
    {
        return { scale * factor, origin + offset * scale };
    }

    /** The whole physical pixels that cover the area (in the grid's units),
        counted from the top-level component's origin. */
    juce::Rectangle<int> pixelsCovering (juce::Rectangle<float> area) const noexcept;

    bool operator== (const PixelGrid& other) const noexcept { return scale == other.scale && origin == other.origin; }
    bool operator!= (const PixelGrid& other) const noexcept { return ! operator== (other); }
};

/** A picture of an area of a component in the screen's own pixels: painted
    once for a grid, then copied pixel for pixel, clipped to what needs
    painting, whenever the component paints on that grid again. What costs
    milliseconds to draw (gradients, blurred glows, text) costs a copy.

    The picture is opaque (RGB) when what is painted into it covers the area
    fully, else transparent (ARGB). Painting into it and then copying it onto
    the screen gives the pixels that painting directly would, but for
    rounding in the last bit of translucent ones.
*/
class PixelPicture
{
public:
    /** True when it holds a picture of this area on this grid. */
    bool holds (const PixelGrid&, juce::Rectangle<float> area) const noexcept;

    /** Paints the picture afresh: `paint` draws in the grid's units, exactly
        as it would draw onto the screen. */
    void paint (const PixelGrid&, juce::Rectangle<float> area, bool opaque, const std::function<void (juce::Graphics&)>& paint);

    /** Copies the picture onto g, which draws on `grid` in its units (the
        grid it was painted for, or one whose pixels lie on its pixels). */
    void draw (juce::Graphics& g, const PixelGrid& grid) const;

    /** Paints the picture afresh as a copy of another of the same area on
        the same grid with `paint` drawn over it (or from nothing, as paint()
        does, when that holds no such picture). */
    void paintOver (const PixelPicture& base, const PixelGrid&, juce::Rectangle<float> area, bool opaque,
                    const std::function<void (juce::Graphics&)>& paint);

    /** Takes a picture painted elsewhere for this area on this grid, whose
        top-left pixel is the first that covers the area. */
    void adopt (const PixelGrid&, juce::Rectangle<float> area, juce::Image picture);

    void release() { image = {}; }

    /** Its pixels: the top-left one is `pixels.getPosition()` of the grid. */
    juce::Image image;
    juce::Rectangle<int> pixels;

private:
    PixelGrid paintedGrid;
    juce::Rectangle<float> paintedArea;
};

} // namespace ostrel
