#include <gtest/gtest.h>

#include "support/ImageTestHelpers.h"
#include "plugin/PluginProcessor.h"
#include "plugin/window/PluginEditor.h"
#include "plugin/window/SkinPainter.h"

// The window at the scale a host asks for (HiDPI screens): the default skin
// is drawn for the screen's pixels, not enlarged from a smaller picture.

namespace
{
/** A processor whose folders hold no skin and no size file. */
struct ScaleRig
{
    ScaleRig()
    {
        processor.pluginState.dataFolder = data.getFile();
        processor.pluginState.settingsFolder = data.getFile();
        processor.pluginState.systemDataFolders.clear();
        processor.getParameters()[2]->setValue (0.7f); // Dry/Wet
        processor.getParameters()[1]->setValue (0.3f); // Fade
        processor.getParameters()[3]->setValue (0.4f); // "1/2 Bar"
    }

    std::unique_ptr<CorvaneLoopAudioProcessorEditor> open (float scale)
    {
        auto editor = std::make_unique<CorvaneLoopAudioProcessorEditor> (processor);
        editor->setScaleFactor (scale);
        // Lets the on/off animation finish.
        juce::MessageManager::getInstance()->runDispatchLoopUntil (300);
        return editor;
    }

    juce::TemporaryFile data;
    CorvaneLoopAudioProcessor processor;
};

juce::Image blackImage (int width, int height)
{
    juce::Image image (juce::Image::ARGB, width, height, true, juce::SoftwareImageType());
    image.clear (image.getBounds(), juce::Colours::black);
    return image;
}

/** The window's pixels, as the host's window shows the editor with the
    transform its scale gives it. */
juce::Image windowPixels (CorvaneLoopAudioProcessorEditor& editor, const juce::String& name)
{
    const auto area = editor.getBounds().transformedBy (editor.getTransform());
    auto image = blackImage (area.getWidth(), area.getHeight());

    {
        juce::Graphics g (image);
        g.addTransform (editor.getTransform());
        editor.paintEntireComponent (g, false);
    }

    keepImage (image, name);
    return image;
}

/** The painter's own picture of the window with the rig's settings, drawn
    directly at the scale. The resize corner is drawn over it as the editor
    draws it. */
juce::Image painterPicture (CorvaneLoopAudioProcessorEditor& editor, float scale, const juce::String& name)
{
    const auto area = editor.getBounds().transformedBy (editor.getTransform());
    auto image = blackImage (area.getWidth(), area.getHeight());

    {
        juce::Graphics g (image);
        g.addTransform (juce::AffineTransform::scale (scale));
        skin::paintWindow (g, { 0.7f, 1.0f, 0.3f, 2, -1 });
        g.setOrigin (editor.resizer->getPosition());
        editor.resizer->paintEntireComponent (g, false);
    }

    keepImage (image, name);
    return image;
}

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
                                    painterPicture (*editor, scale, "painter-scale-" + percent)));
    }
}

TEST (EditorScale, AnEnlargedPictureIsNoMatchAtScaleTwo)
{
    // The comparison above tells a window drawn at scale 2 from one drawn at
    // scale 1 and enlarged, as a film strip of scale-1 frames would be.
    ScaleRig rig;
    auto atOne = rig.open (1.0f);
    auto atTwo = rig.open (2.0f);
    const auto reference = painterPicture (*atTwo, 2.0f, "painter-scale-200");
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
