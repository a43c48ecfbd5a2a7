#pragma once

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdlib>
#include <functional>

// Helpers for tests that check drawing by rendering into ARGB images with
// the software renderer and reading pixels back. With CORVANE_TEST_IMAGES
// naming a folder, every rendered image is also written there as a PNG file
// to look at.

inline void keepImage (const juce::Image& image, const juce::String& name)
{
    const auto folder = juce::SystemStats::getEnvironmentVariable ("CORVANE_TEST_IMAGES", {});

    if (folder.isEmpty())
        return;

    const auto directory = juce::File::getCurrentWorkingDirectory().getChildFile (folder);
    directory.createDirectory();

    const auto file = directory.getChildFile (name + ".png");
    file.deleteFile();

    juce::FileOutputStream out (file);
    juce::PNGImageFormat().writeImageToStream (image, out);
}

inline juce::Image blankImage (int width, int height)
{
    return juce::Image (juce::Image::ARGB, width, height, true, juce::SoftwareImageType());
}

/** Draws into a transparent image of the given size. */
inline juce::Image render (int width, int height, const juce::String& name, const std::function<void (juce::Graphics&)>& draw)
{
    auto image = blankImage (width, height);

    {
        juce::Graphics g (image);
        draw (g);
    }

    keepImage (image, name);
    return image;
}

/** Paints a component and its children as it would appear on screen. */
inline juce::Image renderComponent (juce::Component& component, const juce::String& name)
{
    return render (component.getWidth(), component.getHeight(), name,
                   [&] (juce::Graphics& g) { component.paintEntireComponent (g, false); });
}

/** Whether two pictures of the same thing match, allowing for text and edges
    anti-aliased a little differently by another build of the fonts: a few
    pixels may differ by a few levels. */
inline testing::AssertionResult picturesMatch (const juce::Image& image, const juce::Image& reference)
{
    if (reference.getBounds() != image.getBounds())
        return testing::AssertionFailure() << "size " << image.getBounds().toString() << " where the reference has "
                                           << reference.getBounds().toString();

    const juce::Image::BitmapData a (image, juce::Image::BitmapData::readOnly);
    const juce::Image::BitmapData b (reference, juce::Image::BitmapData::readOnly);
    int differing = 0;
    double totalDifference = 0.0;

    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
        {
            const auto p = a.getPixelColour (x, y), q = b.getPixelColour (x, y);
            const int difference = std::abs (p.getRed() - q.getRed()) + std::abs (p.getGreen() - q.getGreen())
                + std::abs (p.getBlue() - q.getBlue()) + std::abs (p.getAlpha() - q.getAlpha());
            totalDifference += difference;
            differing += difference > 24 ? 1 : 0;
        }

    const auto pixels = image.getWidth() * image.getHeight();
    const auto mean = totalDifference / pixels;

    if (differing > pixels / 500 || mean > 1.0)
        return testing::AssertionFailure() << differing << " of " << pixels << " pixels differ, mean difference " << mean
                                           << " (keep the pictures with CORVANE_TEST_IMAGES to look at them)";

    return testing::AssertionSuccess() << differing << " of " << pixels << " pixels differ, mean difference " << mean;
}

/** The share of pixels in which a colour channel differs by more than the
    fraction of its range (by anything at 0). */
inline double shareOfPixelsDiffering (const juce::Image& a, const juce::Image& b, float fraction = 0.0f)
{
    EXPECT_EQ (a.getBounds(), b.getBounds());
    const juce::Image::BitmapData first (a, juce::Image::BitmapData::readOnly);
    const juce::Image::BitmapData second (b, juce::Image::BitmapData::readOnly);
    const auto limit = fraction * 255.0f;
    int differing = 0;

    for (int y = 0; y < juce::jmin (a.getHeight(), b.getHeight()); ++y)
        for (int x = 0; x < juce::jmin (a.getWidth(), b.getWidth()); ++x)
        {
            const auto p = first.getPixelColour (x, y), q = second.getPixelColour (x, y);
            const auto most = juce::jmax (std::abs (p.getRed() - q.getRed()), std::abs (p.getGreen() - q.getGreen()),
                                          std::abs (p.getBlue() - q.getBlue()));
            differing += (float) most > limit ? 1 : 0;
        }

    return (double) differing / (double) (a.getWidth() * a.getHeight());
}

/** The largest difference in any channel, alpha too, between two pictures of one size. */
inline int largestChannelDifference (const juce::Image& a, const juce::Image& b)
{
    EXPECT_EQ (a.getBounds(), b.getBounds());
    int largest = 0;

    for (int y = 0; y < juce::jmin (a.getHeight(), b.getHeight()); ++y)
        for (int x = 0; x < juce::jmin (a.getWidth(), b.getWidth()); ++x)
        {
            const auto p = a.getPixelAt (x, y), q = b.getPixelAt (x, y);
            largest = juce::jmax (largest, std::abs (p.getRed() - q.getRed()), std::abs (p.getGreen() - q.getGreen()),
                                  juce::jmax (std::abs (p.getBlue() - q.getBlue()), std::abs (p.getAlpha() - q.getAlpha())));
        }

    return largest;
}

inline juce::String hex (juce::Colour c)
{
    return "0x" + juce::String::toHexString ((int) c.getARGB()).paddedLeft ('0', 8).toUpperCase();
}

/** Pixels are stored premultiplied; reading them back can be off by one in
    the colour channels of translucent pixels, never in alpha. */
inline testing::AssertionResult colourNear (juce::Colour actual, juce::Colour expected, int tolerance = 2)
{
    const auto near = [tolerance] (int a, int b) { return std::abs (a - b) <= tolerance; };

    if (actual.getAlpha() == expected.getAlpha()
        && near (actual.getRed(), expected.getRed())
        && near (actual.getGreen(), expected.getGreen())
        && near (actual.getBlue(), expected.getBlue()))
        return testing::AssertionSuccess();

    return testing::AssertionFailure() << hex (actual) << " where " << hex (expected) << " was expected";
}

/** The most opaque pixel in the area: for text, a pixel the glyphs cover fully. */
inline juce::Colour strongestPixel (const juce::Image& image, juce::Rectangle<int> area)
{
    juce::Colour strongest (0x00000000);

    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            if (image.getPixelAt (x, y).getAlpha() > strongest.getAlpha())
                strongest = image.getPixelAt (x, y);

    return strongest;
}

inline int countInk (const juce::Image& image, juce::Rectangle<int> area)
{
    int count = 0;

    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            count += image.getPixelAt (x, y).getAlpha() > 0 ? 1 : 0;

    return count;
}

/** The smallest rectangle holding every pixel that is not fully transparent. */
inline juce::Rectangle<int> inkBounds (const juce::Image& image)
{
    juce::Rectangle<int> bounds;

    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (image.getPixelAt (x, y).getAlpha() > 0)
                bounds = bounds.isEmpty() ? juce::Rectangle<int> (x, y, 1, 1)
                                          : bounds.getUnion ({ x, y, 1, 1 });

    return bounds;
}
