#pragma once

#include <juce_graphics/juce_graphics.h>

#include <functional>

/** The few things every picture of the skin is drawn with: its colours, its
    font, labels, round shapes, and soft glows and shadows. */
namespace skin::drawing
{
namespace palette
{
const juce::Colour red (0xffff0000);
const juce::Colour brightRed (0xffff2a2a);
const juce::Colour deepRed (0xffb40000);
const juce::Colour text (0xffe8e8e8);
const juce::Colour dimText (0xff9a9a9a);
const juce::Colour faintText (0xff6e6e6e);
} // namespace palette

/** DejaVu Sans Bold, built into the binary, with the letters spaced out by
    the given share of the height. */
juce::Font boldFont (float height, float extraKerning = 0.0f);

/** Text with a soft dark shadow under it, so that it stands off the background. */
void drawLabel (juce::Graphics&, const juce::String& text, const juce::Font&,
                juce::Rectangle<float> area, juce::Justification, juce::Colour);

/** The outline of a one-line text, to glow or to fill with a gradient. */
juce::Path textOutline (const juce::String& text, const juce::Font&,
                        juce::Rectangle<float> area, juce::Justification);

/** A ring, or the part of it between two angles (clockwise from 12 o'clock). */
juce::Path annularSector (juce::Point<float> centre, float innerRadius, float outerRadius,
                          float fromAngle, float toAngle);

juce::Path disc (juce::Point<float> centre, float radius);

juce::ColourGradient verticalGradient (juce::Colour top, juce::Colour bottom, juce::Rectangle<float> area);

/** Blurs an 8-bit image in place, about as a Gaussian with a sigma of the radius. */
void blur (juce::Image& singleChannelImage, int radius);

/** A soft halo of the shape in the colour, reaching about three radii
    beyond its edges. */
void drawGlow (juce::Graphics&, const juce::Path& shape, int radius, juce::Colour);

/** How much smaller than its design size drawSmooth paints a picture
    before stretching it for the screen's pixels. */
constexpr int smoothReduction = 4;

/** One halo of drawGlows: its radius, and how opaque it is at its fullest. */
struct Halo
{
    int radius;
    float opacity;
};

/** Halos of one colour round the shape, one over another, as drawGlow draws
    each: one picture drawn once, where each glow's would be drawn in turn. */
void drawGlows (juce::Graphics&, const juce::Path& shape, juce::Colour colour, std::initializer_list<Halo> halos);

/** Paints an opaque, smooth picture of the area (gradients, no edges) at a
    quarter of its design size and stretches it for the screen's pixels:
    shades that change over hundreds of pixels lose nothing by it, and the
    renderer's gradients over a large area cost many times as much as
    stretching. The picture is the area at the scale, its top-left pixel at
    the area's top-left corner. */
juce::Image smoothPicture (juce::Rectangle<int> area, float scale, const std::function<void (juce::Graphics&)>& paint);

/** Draws smoothPicture of the area at the scale of the Graphics. */
void drawSmooth (juce::Graphics&, juce::Rectangle<int> area, const std::function<void (juce::Graphics&)>& paint);

/** An RGB picture stretched by the scale, each pixel interpolated linearly
    between the four nearest of the original, as drawSmooth stretches it. */
juce::Image stretched (const juce::Image& rgbPicture, float scale);

/** A soft shadow cast straight down by the shape. */
void drawShadow (juce::Graphics&, const juce::Path& shape, float drop, int radius, float opacity);
} // namespace skin::drawing
