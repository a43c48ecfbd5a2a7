#include <gtest/gtest.h>

#include "EditorPictures.h"

// The window at the scale a host asks for (HiDPI screens): the default skin
// is drawn for the screen's pixels, not enlarged from a smaller picture.

namespace
{
/** A picture enlarged by the factor, as an image drawn at a smaller size
    and stretched onto the screen is. */
juce::Image enlarged (const juce::Image& source, float factor)
{
    auto image = blackImage (juce::roundToInt ((float) source.getWidth() * factor), juce::roundToInt ((float) source.getHeight() * factor));
    juce::Graphics g (image);
    g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
    g.drawImageTransformed (source, juce::AffineTransform::scale (factor));
    return image;
}
} // namespace

TEST (EditorScale, TheWindowIsPaintedAtTheScaleTheHostAsksFor)
{
    for (const auto scale : { 1.0f, 1.25f, 1.5f, 2.0f, 3.0f })
    {
        SCOPED_TRACE (scale);
        ScaleRig rig;
        auto editor = rig.open (scale);
        EXPECT_EQ (editor->getBounds(), juce::Rectangle<int> (0, 0, 1252, 870)) << "the editor's own size stays in points";
        EXPECT_FLOAT_EQ (editor->getTransform().mat00, scale);

        const auto percent = juce::String (juce::roundToInt (scale * 100.0f));
        EXPECT_TRUE (picturesMatch (windowPixels (*editor, "editor-scale-" + percent),
                                    painterPicture (*editor, scale, rigSettings(), "painter-scale-" + percent)));
    }
}

TEST (EditorScale, AnEnlargedPictureIsNoMatchAtScaleTwo)
{
    // The comparison above tells a window drawn at scale 2 from one drawn at
    // scale 1 and enlarged, as a film strip of scale-1 frames would be.
    ScaleRig rig;
    auto atOne = rig.open (1.0f);
    auto atTwo = rig.open (2.0f);
    const auto reference = painterPicture (*atTwo, 2.0f, rigSettings(), "painter-scale-200");
    const auto upscaled = enlarged (windowPixels (*atOne, "editor-scale-100"), 2.0f);
    keepImage (upscaled, "editor-scale-100-enlarged");

    EXPECT_FALSE (picturesMatch (upscaled, reference));
    EXPECT_TRUE (picturesMatch (windowPixels (*atTwo, "editor-scale-200"), reference));
}

TEST (EditorScale, AtHalfSizeAndScaleTwoTheWindowShowsTheDesignsPixels)
{
    // Half the design size on a screen of scale 2: the content's own transform
    // and the host's multiply to one screen pixel per design pixel.
    ScaleRig rig;
    auto editor = rig.open (2.0f);
    editor->setBoundsForComponent (editor.get(), { 0, 0, 626, 435 }, false, false, true, true);
    ASSERT_EQ (editor->getWidth(), 626);

    auto design = rig.open (1.0f);
    design->setBoundsForComponent (design.get(), { 0, 0, 1252, 870 }, false, false, true, true);

    const auto pixels = windowPixels (*editor, "editor-half-scale-200");
    ASSERT_EQ (pixels.getBounds(), juce::Rectangle<int> (0, 0, 1252, 870));

    // The resize corner is drawn at its own size in both; the rest is the same.
    const auto full = windowPixels (*design, "editor-full-scale-100");
    const juce::Rectangle<int> content (0, 0, 1252 - 40, 870 - 40);
    EXPECT_TRUE (picturesMatch (pixels.getClippedImage (content), full.getClippedImage (content)));
}
