#include <gtest/gtest.h>

#include <vector>

#include "support/ImageTestHelpers.h"
#include "plugin/window/SkinDrawing.h"

// The soft glows and shadows of the drawn skin.

namespace
{
/** The blur spelled out plainly: three passes of a box of 2 * radius + 1,
    along every row and then down every column, pixels beyond the ends
    counting as zero and each average rounded to nearest. */
void plainBlur (std::vector<int>& pixels, int width, int height, int radius)
{
    const auto pass = [radius] (std::vector<int>& line) {
        const auto source = line;
        const auto count = (int) line.size();
        const auto window = 2 * radius + 1;

        for (int i = 0; i < count; ++i)
        {
            int sum = 0;

            for (int j = i - radius; j <= i + radius; ++j)
                if (j >= 0 && j < count)
                    sum += source[(size_t) j];

            line[(size_t) i] = (sum + window / 2) / window;
        }
    };

    for (int round = 0; round < 3; ++round)
    {
        for (int y = 0; y < height; ++y)
        {
            std::vector<int> row (pixels.begin() + y * width, pixels.begin() + (y + 1) * width);
            pass (row);
            std::copy (row.begin(), row.end(), pixels.begin() + y * width);
        }

        for (int x = 0; x < width; ++x)
        {
            std::vector<int> column ((size_t) height);

            for (int y = 0; y < height; ++y)
                column[(size_t) y] = pixels[(size_t) (y * width + x)];

            pass (column);

            for (int y = 0; y < height; ++y)
                pixels[(size_t) (y * width + x)] = column[(size_t) y];
        }
    }
}
} // namespace

TEST (SkinDrawing, BlurGivesTheBytesOfThreeBoxPassesEachWay)
{
    struct Case
    {
        int width, height, radius;
    };

    // Sizes smaller than the box too, where every sum reaches past both ends.
    for (const auto& c : { Case { 40, 30, 3 }, Case { 7, 50, 12 }, Case { 33, 5, 4 }, Case { 1, 1, 2 }, Case { 64, 64, 1 } })
    {
        juce::Image mask (juce::Image::SingleChannel, c.width, c.height, true, juce::SoftwareImageType());
        std::vector<int> expected ((size_t) (c.width * c.height));
        juce::Random random (c.width * 1000 + c.radius);

        for (int y = 0; y < c.height; ++y)
            for (int x = 0; x < c.width; ++x)
            {
                // Sharp shapes and noise alike.
                const auto value = random.nextInt (4) == 0 ? random.nextInt (256) : (x / 5 + y / 3) % 2 * 255;
                mask.setPixelAt (x, y, juce::Colour::fromRGBA (255, 255, 255, (juce::uint8) value));
                expected[(size_t) (y * c.width + x)] = mask.getPixelAt (x, y).getAlpha();
            }

        plainBlur (expected, c.width, c.height, c.radius);
        skin::drawing::blur (mask, c.radius);

        int differing = 0;

        for (int y = 0; y < c.height; ++y)
            for (int x = 0; x < c.width; ++x)
                differing += mask.getPixelAt (x, y).getAlpha() != expected[(size_t) (y * c.width + x)] ? 1 : 0;

        EXPECT_EQ (differing, 0) << c.width << " x " << c.height << ", radius " << c.radius;
    }
}

TEST (SkinDrawing, AGlowIsDrawnForTheScreensPixels)
{
    // The same halo at scale 1 and 2: at 2 it covers twice the area, with
    // the same colour at corresponding places, and a smooth fall-off.
    juce::Path square;
    square.addRectangle (20.0f, 20.0f, 20.0f, 20.0f);
    const auto colour = juce::Colours::red.withAlpha (0.6f);

    const auto one = render (60, 60, "glow-scale-100", [&] (juce::Graphics& g) { skin::drawing::drawGlow (g, square, 4, colour); });
    const auto two = render (120, 120, "glow-scale-200", [&] (juce::Graphics& g) {
        g.addTransform (juce::AffineTransform::scale (2.0f));
        skin::drawing::drawGlow (g, square, 4, colour);
    });

    for (const auto& [x, y] : { std::pair (30, 30), std::pair (20, 30), std::pair (15, 30), std::pair (45, 45), std::pair (10, 10) })
    {
        const auto a = one.getPixelAt (x, y), b = two.getPixelAt (2 * x, 2 * y);
        EXPECT_NEAR (a.getAlpha(), b.getAlpha(), 12) << x << ", " << y;
    }

    EXPECT_GT (two.getPixelAt (60, 60).getAlpha(), 100) << "strong over the shape";
    EXPECT_EQ (two.getPixelAt (2, 2).getAlpha(), 0) << "nothing far from it";
    EXPECT_EQ (inkBounds (two), inkBounds (one) * 2);
}
