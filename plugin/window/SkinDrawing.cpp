#include "SkinDrawing.h"

#include <vector>

namespace skin::drawing
{

juce::Font boldFont (float height, float extraKerning)
{
    juce::Font font (juce::Font::getDefaultSansSerifFontName(), height, juce::Font::bold);
    font.setExtraKerningFactor (extraKerning);
    return font;
}

void drawLabel (juce::Graphics& g, const juce::String& text, const juce::Font& font,
                juce::Rectangle<float> area, juce::Justification justification, juce::Colour colour)
{
    g.setFont (font);
    g.setColour (juce::Colours::black.withAlpha (0.7f));
    g.drawText (text, area.translated (0.0f, 2.0f), justification, false);
    g.setColour (colour);
    g.drawText (text, area, justification, false);
}

juce::Path textOutline (const juce::String& text, const juce::Font& font,
                        juce::Rectangle<float> area, juce::Justification justification)
{
    juce::GlyphArrangement glyphs;
    glyphs.addFittedText (font, text, area.getX(), area.getY(), area.getWidth(), area.getHeight(),
                          justification, 1, 1.0f);
    juce::Path outline;
    glyphs.createPath (outline);
    return outline;
}

juce::Path annularSector (juce::Point<float> centre, float innerRadius, float outerRadius,
                          float fromAngle, float toAngle)
{
    juce::Path sector;
    sector.addPieSegment (centre.x - outerRadius, centre.y - outerRadius, 2.0f * outerRadius, 2.0f * outerRadius,
                          fromAngle, toAngle, innerRadius / outerRadius);
    return sector;
}

juce::Path disc (juce::Point<float> centre, float radius)
{
    juce::Path circle;
    circle.addEllipse (centre.x - radius, centre.y - radius, 2.0f * radius, 2.0f * radius);
    return circle;
}

juce::ColourGradient verticalGradient (juce::Colour top, juce::Colour bottom, juce::Rectangle<float> area)
{
    return juce::ColourGradient (top, area.getX(), area.getY(), bottom, area.getX(), area.getBottom(), false);
}

//==============================================================================
namespace
{
/** One box-blur pass along a row or column of an 8-bit channel. Pixels
    beyond the ends count as zero, and sums are rounded to nearest so that
    repeated passes do not drift darker. */
void boxBlurLine (juce::uint8* data, int count, int step, int radius, std::vector<juce::uint8>& scratch)
{
    scratch.resize ((size_t) count);

    for (int i = 0; i < count; ++i)
        scratch[(size_t) i] = data[i * step];

    const auto window = 2 * radius + 1;
    int sum = 0;

    for (int i = 0; i <= radius && i < count; ++i)
        sum += scratch[(size_t) i];

    for (int i = 0; i < count; ++i)
    {
        data[i * step] = (juce::uint8) ((sum + window / 2) / window);

        if (i + radius + 1 < count)
            sum += scratch[(size_t) (i + radius + 1)];

        if (i - radius >= 0)
            sum -= scratch[(size_t) (i - radius)];
    }
}
} // namespace

void blur (juce::Image& mask, int radius)
{
    jassert (mask.getFormat() == juce::Image::SingleChannel);

    // Three box passes each way come close to a Gaussian, and being integer
    // sums they give the same bytes on every run.
    const juce::Image::BitmapData pixels (mask, juce::Image::BitmapData::readWrite);
    std::vector<juce::uint8> scratch;

    for (int pass = 0; pass < 3; ++pass)
    {
        for (int y = 0; y < pixels.height; ++y)
            boxBlurLine (pixels.getLinePointer (y), pixels.width, pixels.pixelStride, radius, scratch);

        for (int x = 0; x < pixels.width; ++x)
            boxBlurLine (pixels.getPixelPointer (x, 0), pixels.height, pixels.lineStride, radius, scratch);
    }
}

void drawGlow (juce::Graphics& g, const juce::Path& shape, int radius, juce::Colour colour)
{
    // The mask covers only the shape and its halo: the glows of the big
    // knob's 129 frames would otherwise each blur a whole frame.
    const auto area = shape.getBounds().getSmallestIntegerContainer().expanded (3 * radius + 2);

    juce::Image mask (juce::Image::SingleChannel, area.getWidth(), area.getHeight(), true, juce::SoftwareImageType());

    {
        juce::Graphics maskGraphics (mask);
        maskGraphics.setColour (juce::Colours::white);
        maskGraphics.fillPath (shape, juce::AffineTransform::translation ((float) -area.getX(), (float) -area.getY()));
    }

    blur (mask, radius);

    g.setColour (colour);
    g.drawImageAt (mask, area.getX(), area.getY(), true);
}

void drawShadow (juce::Graphics& g, const juce::Path& shape, float drop, int radius, float opacity)
{
    juce::Path moved (shape);
    moved.applyTransform (juce::AffineTransform::translation (0.0f, drop));
    drawGlow (g, moved, radius, juce::Colours::black.withAlpha (opacity));
}

} // namespace skin::drawing
