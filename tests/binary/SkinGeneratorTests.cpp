// The skin folder the skin generator writes, as a user would copy it into
// place: every file loads, and the window drawn from the files is the window
// the painter draws without them.

#include <gtest/gtest.h>

#include "support/ChildRun.h"
#include "support/ImageTestHelpers.h"
#include "support/MessageLoop.h"
#include "plugin/PluginProcessor.h"
#include "plugin/window/PluginEditor.h"

namespace
{
/** An editor on a processor whose data folder is a fresh temporary folder,
    set as the test's pictures show it. */
struct GeneratedSkinRig
{
    GeneratedSkinRig()
    {
        processor.pluginState.dataFolder = data.getFile();
        processor.pluginState.systemDataFolders.clear();
        processor.pluginState.getParameter (MIX)->setValue (0.7f);
        processor.pluginState.getParameter (FADE)->setValue (0.3f);
        processor.pluginState.getParameter (LOOP)->setValue (0.4f);
    }

    ~GeneratedSkinRig() { data.getFile().deleteRecursively(); }

    juce::File skinFolder() const { return data.getFile().getChildFile ("Reverse/Skin"); }

    std::unique_ptr<CorvaneLoopAudioProcessorEditor> open()
    {
        auto editor = std::make_unique<CorvaneLoopAudioProcessorEditor> (processor);
        runMessageLoop();
        juce::MessageManager::getInstance()->runDispatchLoopUntil (300); // the on/off animation ends
        return editor;
    }

    juce::TemporaryFile data;
    CorvaneLoopAudioProcessor processor;
};
} // namespace

TEST (SkinGenerator, TheFolderItWritesLooksLikeTheDrawnSkin)
{
    GeneratedSkinRig drawn;
    const auto expected = renderComponent (*drawn.open(), "editor-drawn");

    GeneratedSkinRig fromFiles;
    const auto written = runChild ({ CORVANE_SKIN_GENERATOR, fromFiles.skinFolder().getFullPathName() });
    ASSERT_EQ (written.exitCode, 0) << written.output;

    auto editor = fromFiles.open();
    auto& ui = editor->getMainUI();
    ASSERT_FALSE (ui.drawsDefaultSkin());

    for (auto* knob : { ui.bigKnob.get(), ui.fadeKnob.get(), &ui.bigButton->knob })
        EXPECT_TRUE (knob->filmStrip.isValid()) << knob->getName() << ": every film strip loads";

    EXPECT_TRUE (picturesMatch (renderComponent (*editor, "editor-from-generated-skin"), expected));
}

/** The icon the generator draws for the standalone's desktop entry, at every
    size the build installs into the hicolor theme. */
TEST (SkinGenerator, DrawsTheIconSharpAtEverySizeOfTheIconTheme)
{
    juce::TemporaryFile scratch;
    const auto folder = scratch.getFile();
    const auto written = runChild ({ CORVANE_SKIN_GENERATOR, "--icons", folder.getFullPathName() });
    ASSERT_EQ (written.exitCode, 0) << written.output;

    for (const auto size : { 16, 22, 24, 32, 48, 64, 128, 256 })
    {
        SCOPED_TRACE (size);
        const auto file = folder.getChildFile (juce::String (size) + "x" + juce::String (size) + "/apps/corvane-reverse.png");
        const auto icon = juce::ImageFileFormat::loadFrom (file);
        ASSERT_TRUE (icon.isValid()) << file.getFullPathName() << " is missing or no picture";
        ASSERT_EQ (icon.getWidth(), size);
        ASSERT_EQ (icon.getHeight(), size);

        // The rounded square leaves the corners to whatever the icon sits on,
        // and covers its middle.
        for (const auto& [x, y] : { std::pair (0, 0), std::pair (size - 1, 0), std::pair (0, size - 1), std::pair (size - 1, size - 1) })
            EXPECT_EQ (icon.getPixelAt (x, y).getAlpha(), 0) << "corner " << x << "," << y;

        EXPECT_EQ (icon.getPixelAt (size / 2, size / 2).getAlpha(), 255);

        // Drawn at its size rather than shrunk from a large picture: the
        // square's sides fall on pixel boundaries, fully covered on one side
        // and not at all on the other.
        const auto margin = size / 16;
        EXPECT_EQ (icon.getPixelAt (margin, size / 2).getAlpha(), 255);
        EXPECT_EQ (icon.getPixelAt (size - 1 - margin, size / 2).getAlpha(), 255);

        if (margin > 0)
        {
            EXPECT_EQ (icon.getPixelAt (margin - 1, size / 2).getAlpha(), 0);
            EXPECT_EQ (icon.getPixelAt (size - margin, size / 2).getAlpha(), 0);
        }

        // The ring's lit arc and the lit button: plainly red pixels, a
        // sixteenth of the icon or more (the drawing has about a tenth).
        int red = 0;

        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x)
                if (const auto pixel = icon.getPixelAt (x, y);
                    pixel.getAlpha() == 255 && pixel.getRed() > 150 && pixel.getRed() > 3 * pixel.getGreen() && pixel.getRed() > 3 * pixel.getBlue())
                    ++red;

        EXPECT_GE (red, size * size / 16) << "the ring's red arc is missing";
    }

    folder.deleteRecursively();
}
