#include "SkinDrawing.h"

#include "plugin/effect/VectorClones.h"

#include "ostrel/lookandfeel/EmbeddedFonts.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <limits>
#include <vector>

namespace skin::drawing
{

juce::Font boldFont (float height, float extraKerning)
{
    auto font = ostrel::EmbeddedFonts::fontOf (ostrel::EmbeddedFonts::sansBold(), height);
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
/** The average of a window's sum, rounded to nearest so that repeated passes
    do not drift darker: a table, since a division per pixel costs more than
    the rest of the blur. */
class WindowAverage
{
public:
    explicit WindowAverage (int window) : table ((size_t) (255 * window + 1))
    {
        for (size_t sum = 0; sum < table.size(); ++sum)
            table[sum] = (juce::uint8) (((int) sum + window / 2) / window);
    }

    juce::uint8 operator() (int sum) const noexcept { return table[(size_t) sum]; }

private:
    std::vector<juce::uint8> table;
};

/** One box-blur pass along a row. Pixels beyond the ends count as zero. */
void blurRow (juce::uint8* data, int count, int radius, const WindowAverage& average, std::vector<juce::uint8>& scratch)
{
    scratch.assign (data, data + count);
    int sum = 0;

    for (int i = 0; i <= radius && i < count; ++i)
        sum += scratch[(size_t) i];

    for (int i = 0; i < count; ++i)
    {
        data[i] = average (sum);

        if (i + radius + 1 < count)
            sum += scratch[(size_t) (i + radius + 1)];

        if (i - radius >= 0)
            sum -= scratch[(size_t) (i - radius)];
    }
}

// The loops over whole rows, built a second time for AVX2 (the same
// integer operations on more pixels at once).
CORVANE_VECTOR_CLONES void addRow (int* sums, const juce::uint8* row, size_t count)
{
    for (size_t x = 0; x < count; ++x)
        sums[x] += row[x];
}

CORVANE_VECTOR_CLONES void subtractRow (int* sums, const juce::uint8* row, size_t count)
{
    for (size_t x = 0; x < count; ++x)
        sums[x] -= row[x];
}

/** One box-blur pass down every column at once, a row at a time: the same
    sums as a pass along each column, in the order the memory lies in. */
void blurColumns (const juce::Image::BitmapData& pixels, int radius, const WindowAverage& average,
                  std::vector<juce::uint8>& scratch, std::vector<int>& sums)
{
    const auto width = (size_t) pixels.width;
    const int height = pixels.height;
    scratch.resize (width * (size_t) height);

    for (int y = 0; y < height; ++y)
        std::copy_n (pixels.getLinePointer (y), width, scratch.data() + (size_t) y * width);

    const auto row = [&] (int y) { return scratch.data() + (size_t) y * width; };
    sums.assign (width, 0);

    for (int y = 0; y <= radius && y < height; ++y)
        addRow (sums.data(), row (y), width);

    for (int y = 0; y < height; ++y)
    {
        auto* out = pixels.getLinePointer (y);

        for (size_t x = 0; x < width; ++x)
            out[x] = average (sums[x]);

        if (y + radius + 1 < height)
            addRow (sums.data(), row (y + radius + 1), width);

        if (y - radius >= 0)
            subtractRow (sums.data(), row (y - radius), width);
    }
}
} // namespace

void blur (juce::Image& mask, int radius)
{
    jassert (mask.getFormat() == juce::Image::SingleChannel);

    // Three box passes each way come close to a Gaussian, and being integer
    // sums they give the same bytes on every run.
    const juce::Image::BitmapData pixels (mask, juce::Image::BitmapData::readWrite);
    jassert (pixels.pixelStride == 1);

    const WindowAverage average (2 * radius + 1);
    std::vector<juce::uint8> scratch;
    std::vector<int> sums;

    for (int pass = 0; pass < 3; ++pass)
    {
        for (int y = 0; y < pixels.height; ++y)
            blurRow (pixels.getLinePointer (y), pixels.width, radius, average, scratch);

        blurColumns (pixels, radius, average, scratch, sums);
    }
}

//==============================================================================
namespace
{
/** Where each pixel of a row or column stretched to `count` pixels samples
    the `sourceCount` pixels of the original: between two of them, linearly. */
struct Tap
{
    int first, second;
    int weight; // of the second, in 1/256
};

std::vector<Tap> stretchTaps (int count, int sourceCount, float scale)
{
    std::vector<Tap> taps ((size_t) count);

    for (int i = 0; i < count; ++i)
    {
        const auto at = juce::jlimit (0.0f, (float) (sourceCount - 1), ((float) i + 0.5f) / scale - 0.5f);
        const auto first = (int) at;
        taps[(size_t) i] = { first, juce::jmin (first + 1, sourceCount - 1), juce::roundToInt ((at - (float) first) * 256.0f) };
    }

    return taps;
}

int stretchedSide (int side, float scale)
{
    return juce::jmax (1, (int) std::ceil ((float) side * scale));
}

/** A row between two stretched rows, weight in 1/256 of the lower: back
    to 8 bits, rounded. */
CORVANE_VECTOR_CLONES void weighRows (const int* upper, const int* lower, int weight, juce::uint8* out, size_t count)
{
    for (size_t i = 0; i < count; ++i)
        out[i] = (juce::uint8) ((upper[i] * 256 + (lower[i] - upper[i]) * weight + 32768) >> 16);
}

/** Stretches a picture by the scale, one channel of 8 bits at a time (1 for
    a mask, 3 for RGB), each result pixel interpolated linearly between the
    four nearest of the source. `writeRow` gets each row of the result as
    its y and its channel values, 0 to 255, in the order the source's bytes
    lie in.

    Each source row is stretched along once, into whole numbers that keep
    every bit, and each result row weighs the two it lies between: the same
    sums, and so the same bytes, as interpolating down the columns first. */
template <int channels, typename WriteRow>
void stretch (const juce::Image& source, int width, int height, float scale, WriteRow&& writeRow,
              juce::Range<int> wanted = { 0, std::numeric_limits<int>::max() })
{
    const juce::Image::BitmapData in (source, juce::Image::BitmapData::readOnly);
    jassert (in.pixelStride == channels);

    const auto columns = stretchTaps (width, in.width, scale);
    const auto rows = stretchTaps (height, in.height, scale);
    const auto rowLength = (size_t) (width * channels);

    // Where each result pixel's two source pixels start in a source row.
    std::vector<int> firsts ((size_t) width), seconds ((size_t) width), weights ((size_t) width);

    for (size_t x = 0; x < (size_t) width; ++x)
    {
        firsts[x] = columns[x].first * channels;
        seconds[x] = columns[x].second * channels;
        weights[x] = columns[x].weight;
    }

    // Two source rows stretched along, in 1/256: the last two asked for.
    std::vector<int> stretchedRows[2] = { std::vector<int> (rowLength), std::vector<int> (rowLength) };
    int rowIn[2] = { -1, -1 };

    const auto stretchedRow = [&] (int sourceRow) -> const int* {
        for (int k = 0; k < 2; ++k)
            if (rowIn[k] == sourceRow)
                return stretchedRows[k].data();

        const int k = rowIn[0] < rowIn[1] ? 0 : 1; // the older of the two
        rowIn[k] = sourceRow;
        const auto* pixels = in.getLinePointer (sourceRow);
        auto* out = stretchedRows[k].data();

        for (size_t x = 0; x < (size_t) width; ++x)
        {
            const auto* first = pixels + firsts[x];
            const auto* second = pixels + seconds[x];
            const int w = weights[x];

            for (int c = 0; c < channels; ++c)
                *out++ = first[c] * 256 + (second[c] - first[c]) * w;
        }

        return stretchedRows[k].data();
    };

    std::vector<juce::uint8> row (rowLength);

    for (int y = juce::jmax (0, wanted.getStart()); y < juce::jmin (height, wanted.getEnd()); ++y)
    {
        const auto& tap = rows[(size_t) y];
        const int* upper = stretchedRow (tap.first);
        const int* lower = stretchedRow (tap.second);
        weighRows (upper, lower, tap.weight, row.data(), rowLength);
        writeRow (y, row.data());
    }
}

} // namespace

juce::Image stretched (const juce::Image& picture, float scale)
{
    jassert (picture.getFormat() == juce::Image::RGB);

    const auto width = stretchedSide (picture.getWidth(), scale), height = stretchedSide (picture.getHeight(), scale);
    juce::Image result (juce::Image::RGB, width, height, false, juce::SoftwareImageType());
    const juce::Image::BitmapData out (result, juce::Image::BitmapData::writeOnly);

    stretch<3> (picture, width, height, scale, [&] (int y, const juce::uint8* values) {
        std::copy_n (values, (size_t) width * 3, out.getLinePointer (y));
    });

    return result;
}

namespace
{
/** The smooth picture of the area at a quarter of its size. */
juce::Image reducedPicture (juce::Rectangle<int> area, const std::function<void (juce::Graphics&)>& paint)
{
    const auto width = juce::jmax (1, (area.getWidth() + smoothReduction - 1) / smoothReduction);
    const auto height = juce::jmax (1, (area.getHeight() + smoothReduction - 1) / smoothReduction);
    juce::Image reduced (juce::Image::RGB, width, height, false, juce::SoftwareImageType());

    juce::Graphics reducedGraphics (reduced);
    reducedGraphics.addTransform (juce::AffineTransform::translation (-area.getPosition().toFloat())
                                      .scaled (1.0f / (float) smoothReduction));
    paint (reducedGraphics);
    return reduced;
}
} // namespace

juce::Image smoothPicture (juce::Rectangle<int> area, float scale, const std::function<void (juce::Graphics&)>& paint)
{
    return stretched (reducedPicture (area, paint), scale * (float) smoothReduction);
}

void drawSmooth (juce::Graphics& g, juce::Rectangle<int> area, const std::function<void (juce::Graphics&)>& paint)
{
    auto scale = g.getInternalContext().getPhysicalPixelScaleFactor();

    if (! (scale > 0.0f))
        scale = 1.0f;

    // Stretched a band of rows at a time, straight onto the screen, and only
    // the rows that are to be painted: the whole picture at a HiDPI scale is
    // megabytes of fresh memory.
    const auto clip = g.getClipBounds().getIntersection (area);

    if (clip.isEmpty())
        return;

    const auto reduced = reducedPicture (area, paint);
    const auto factor = scale * (float) smoothReduction;
    const auto width = stretchedSide (reduced.getWidth(), factor), height = stretchedSide (reduced.getHeight(), factor);
    const juce::Range<int> rows ((int) std::floor ((float) (clip.getY() - area.getY()) * scale) - 1,
                                 (int) std::ceil ((float) (clip.getBottom() - area.getY()) * scale) + 1);
    constexpr int bandRows = 32;
    juce::Image band (juce::Image::RGB, width, juce::jmin (bandRows, height), false, juce::SoftwareImageType());
    const juce::Image::BitmapData out (band, juce::Image::BitmapData::writeOnly);
    int bandTop = juce::jmax (0, rows.getStart());
    const auto lastRow = juce::jmin (height, rows.getEnd()) - 1;

    const juce::Graphics::ScopedSaveState state (g);
    g.setImageResamplingQuality (juce::Graphics::lowResamplingQuality);

    stretch<3> (
        reduced, width, height, factor, [&] (int y, const juce::uint8* values) {
            const auto row = y - bandTop;
            std::copy_n (values, (size_t) width * 3, out.getLinePointer (row));

            if (row == band.getHeight() - 1 || y == lastRow)
            {
                g.drawImageTransformed (band.getClippedImage ({ 0, 0, width, row + 1 }),
                                        juce::AffineTransform::translation (0.0f, (float) bandTop)
                                            .scaled (1.0f / scale)
                                            .translated ((float) area.getX(), (float) area.getY()));
                bandTop = y + 1;
            }
        },
        rows);
}

namespace
{
/** The shape's mask in an area round it, white on black. */
juce::Image maskOf (const juce::Path& shape, juce::Rectangle<int> area)
{
    juce::Image mask (juce::Image::SingleChannel, area.getWidth(), area.getHeight(), true, juce::SoftwareImageType());
    juce::Graphics maskGraphics (mask);
    maskGraphics.setColour (juce::Colours::white);
    maskGraphics.fillPath (shape, juce::AffineTransform::translation ((float) -area.getX(), (float) -area.getY()));
    return mask;
}

/** Draws the colour through a mask of the area, stretched for the screen. */
void drawThroughMask (juce::Graphics& g, const juce::Image& mask, juce::Rectangle<int> area, juce::Colour colour)
{
    // Drawn as a coloured picture, pixel for pixel onto the screen's: a mask
    // that the renderer uses as a clip, or stretches itself, costs several
    // times as much per pixel, more so on a HiDPI screen. There the mask is
    // stretched by the scale first: a halo has no detail a finer blur would
    // add. Its place is rounded to whole pixels, which a halo this soft does
    // not show.
    auto scale = g.getInternalContext().getPhysicalPixelScaleFactor();

    if (! (scale > 0.0f) || std::abs (scale - 1.0f) < 1.0e-4f)
        scale = 1.0f;

    const auto width = stretchedSide (area.getWidth(), scale), height = stretchedSide (area.getHeight(), scale);

    // A band of rows at a time: a halo round the whole Dry/Wet ring on a
    // HiDPI screen is megabytes of picture, fresh memory each time, and
    // nearly all of it transparent.
    constexpr int bandRows = 32;
    juce::Image band (juce::Image::ARGB, width, juce::jmin (bandRows, height), false, juce::SoftwareImageType());
    const juce::Image::BitmapData out (band, juce::Image::BitmapData::writeOnly);
    const auto solid = colour.getPixelARGB();
    int bandTop = 0;

    const juce::Graphics::ScopedSaveState state (g);
    g.setImageResamplingQuality (juce::Graphics::lowResamplingQuality);
    g.setOpacity (1.0f);

    stretch<1> (mask, width, height, scale, [&] (int y, const juce::uint8* coverage) {
        const auto row = y - bandTop;
        auto* pixels = reinterpret_cast<juce::PixelARGB*> (out.getLinePointer (row));

        for (int x = 0; x < width; ++x)
        {
            auto pixel = solid;
            pixel.multiplyAlpha (coverage[x]);
            pixels[x] = pixel;
        }

        if (row == band.getHeight() - 1 || y == height - 1)
        {
            g.drawImageTransformed (band.getClippedImage ({ 0, 0, width, row + 1 }),
                                    juce::AffineTransform::translation (0.0f, (float) bandTop)
                                        .scaled (1.0f / scale)
                                        .translated ((float) area.getX(), (float) area.getY()));
            bandTop = y + 1;
        }
    });
}
} // namespace

namespace
{
/** Where a halo reaching this far round the shape is to be painted: the
    shape and its halo, or only as much of them as the clip needs (a blurred
    pixel depends on the mask 3 radii round it). Empty when none is. */
juce::Rectangle<int> haloArea (const juce::Graphics& g, const juce::Path& shape, int radius)
{
    const auto reach = 3 * radius + 2;
    return shape.getBounds().getSmallestIntegerContainer().expanded (reach).getIntersection (g.getClipBounds().expanded (reach));
}
} // namespace

void drawGlow (juce::Graphics& g, const juce::Path& shape, int radius, juce::Colour colour)
{
    // The mask covers only the shape and its halo: the glows of the big
    // knob's frames would otherwise each blur a whole frame.
    const auto area = haloArea (g, shape, radius);

    if (area.isEmpty())
        return;

    auto mask = maskOf (shape, area);
    blur (mask, radius);
    drawThroughMask (g, mask, area, colour);
}

void drawGlows (juce::Graphics& g, const juce::Path& shape, juce::Colour colour, std::initializer_list<Halo> halos)
{
    int widest = 0;

    for (const auto& halo : halos)
        widest = juce::jmax (widest, halo.radius);

    const auto area = haloArea (g, shape, widest);

    if (area.isEmpty())
        return;

    const auto mask = maskOf (shape, area);

    // Each halo over the ones before lets through what they let through
    // times what it does, kept in the first halo's mask: 255 - the product
    // of what each lets through, in 1/255.
    juce::Image combined;

    for (const auto& halo : halos)
    {
        auto blurred = mask.createCopy();
        blur (blurred, halo.radius);
        const auto opacity = juce::roundToInt (juce::jlimit (0.0f, 1.0f, halo.opacity) * 255.0f);
        const juce::Image::BitmapData pixels (blurred, juce::Image::BitmapData::readWrite);

        for (int y = 0; y < area.getHeight(); ++y)
        {
            auto* coverage = pixels.getLinePointer (y);

            for (int x = 0; x < area.getWidth(); ++x)
                coverage[x] = (juce::uint8) ((coverage[x] * opacity + 127) / 255);
        }

        if (! combined.isValid())
        {
            combined = blurred;
            continue;
        }

        const juce::Image::BitmapData sum (combined, juce::Image::BitmapData::readWrite);

        for (int y = 0; y < area.getHeight(); ++y)
        {
            auto* first = sum.getLinePointer (y);
            const auto* next = pixels.getLinePointer (y);

            for (int x = 0; x < area.getWidth(); ++x)
                first[x] = (juce::uint8) (255 - ((255 - first[x]) * (255 - next[x]) + 127) / 255);
        }
    }

    if (! combined.isValid())
        return;

    drawThroughMask (g, combined, area, colour.withAlpha (1.0f));
}

void drawShadow (juce::Graphics& g, const juce::Path& shape, float drop, int radius, float opacity)
{
    juce::Path moved (shape);
    moved.applyTransform (juce::AffineTransform::translation (0.0f, drop));
    drawGlow (g, moved, radius, juce::Colours::black.withAlpha (opacity));
}

} // namespace skin::drawing
