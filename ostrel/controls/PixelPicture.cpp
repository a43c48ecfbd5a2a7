#include "PixelPicture.h"

#include <cmath>

namespace ostrel
{

PixelGrid PixelGrid::of (const juce::Component& component, juce::Graphics& g)
{
    const auto scale = g.getInternalContext().getPhysicalPixelScaleFactor();
    const auto* top = component.getTopLevelComponent();
    const auto origin = top->getLocalPoint (&component, juce::Point<float>());

    // How many of the top-level component's units one of the component's
    // spans: the content of a resizable editor is shown scaled.
    const auto unit = top->getLocalPoint (&component, juce::Point<float> (1.0f, 0.0f)).getDistanceFrom (origin);

    if (! (unit > 0.0f))
        return {};

    return { scale, origin * (scale / unit) };
}

juce::Rectangle<int> PixelGrid::pixelsCovering (juce::Rectangle<float> area) const noexcept
{
    const auto left = std::floor (origin.x + area.getX() * scale);
    const auto top = std::floor (origin.y + area.getY() * scale);
    const auto right = std::ceil (origin.x + area.getRight() * scale);
    const auto bottom = std::ceil (origin.y + area.getBottom() * scale);

    // Far beyond any screen: nothing is kept of such an area.
    constexpr float limit = 1 << 20;

    if (! (std::abs (left) < limit && std::abs (top) < limit && std::abs (right) < limit && std::abs (bottom) < limit))
        return {};

    return juce::Rectangle<int>::leftTopRightBottom ((int) left, (int) top, (int) right, (int) bottom);
}

bool PixelPicture::holds (const PixelGrid& grid, juce::Rectangle<float> area) const noexcept
{
    return image.isValid() && grid == paintedGrid && area == paintedArea;
}

void PixelPicture::paint (const PixelGrid& grid, juce::Rectangle<float> area, bool opaque,
                          const std::function<void (juce::Graphics&)>& paintArea)
{
    paintedGrid = grid;
    paintedArea = area;
    pixels = grid.isValid() ? grid.pixelsCovering (area) : juce::Rectangle<int>();

    if (pixels.isEmpty())
    {
        release();
        return;
    }

    // A picture painted again and again (a knob's frame as it turns) keeps
    // its memory, where fresh memory each time costs more than painting.
    const auto format = opaque ? juce::Image::RGB : juce::Image::ARGB;
    const bool reusable = image.isValid() && image.getFormat() == format && image.getReferenceCount() == 1
        && image.getWidth() == pixels.getWidth() && image.getHeight() == pixels.getHeight();

    if (! reusable)
        image = juce::Image (format, pixels.getWidth(), pixels.getHeight(), ! opaque, juce::SoftwareImageType());
    else if (! opaque)
        image.clear (image.getBounds());

    juce::Graphics g (image);
    g.addTransform (juce::AffineTransform::scale (grid.scale)
                        .translated (grid.origin - pixels.getPosition().toFloat()));
    paintArea (g);
}

void PixelPicture::paintOver (const PixelPicture& base, const PixelGrid& grid, juce::Rectangle<float> area, bool opaque,
                              const std::function<void (juce::Graphics&)>& paintArea)
{
    const auto format = opaque ? juce::Image::RGB : juce::Image::ARGB;

    if (! base.holds (grid, area) || base.image.getFormat() != format)
    {
        paint (grid, area, opaque, paintArea);
        return;
    }

    paintedGrid = grid;
    paintedArea = area;
    pixels = base.pixels;
    image = base.image.createCopy();

    juce::Graphics g (image);
    g.addTransform (juce::AffineTransform::scale (grid.scale)
                        .translated (grid.origin - pixels.getPosition().toFloat()));
    paintArea (g);
}

void PixelPicture::adopt (const PixelGrid& grid, juce::Rectangle<float> area, juce::Image picture)
{
    paintedGrid = grid;
    paintedArea = area;
    pixels = grid.isValid() ? grid.pixelsCovering (area).withSize (picture.getWidth(), picture.getHeight()) : juce::Rectangle<int>();
    image = pixels.isEmpty() ? juce::Image() : std::move (picture);
}

void PixelPicture::draw (juce::Graphics& g, const PixelGrid& grid) const
{
    if (! image.isValid() || ! grid.isValid())
        return;

    // Each pixel of the picture lands on one of the screen's: the renderer
    // copies rows, and rounds away what float arithmetic leaves of the
    // translation.
    const juce::Graphics::ScopedSaveState state (g);
    g.setImageResamplingQuality (juce::Graphics::lowResamplingQuality);
    g.drawImageTransformed (image, juce::AffineTransform::translation (pixels.getPosition().toFloat() - grid.origin).scaled (1.0f / grid.scale));
}

} // namespace ostrel
