/*
 * Tests where the editor's size comes from, how the resize corner limits it, and how it is kept.
 * Each test points a SizeRig's processor at fresh temporary settings and old-data folders, opens
 * an editor, and drives sizes through setBoundsForComponent or a double-click on the resizer. It
 * then checks the editor's bounds, the content's transform, the processor's remembered size and
 * the exact bytes of the size file. Order matters: a drag writes nothing until resizeEnd, and a
 * later open takes the processor's remembered size before any file.
 */
#include <gtest/gtest.h>

#include "support/MouseEvents.h"
#include "plugin/window/PluginEditor.h"
#include "plugin/PluginProcessor.h"

// The editor's size: where it comes from when the editor opens, how the
// resize corner limits it, and what is written to the size file.

namespace
{
/** A processor whose settings folder is a fresh temporary folder, with the
    plug-in's own folder in it unless asked otherwise, and whose old data
    folder is another. */
struct SizeRig
{
    // The temporary path does not exist yet, so createDirectory makes it. Passing false leaves out
    // the "Reverse" folder, so tests can check that it gets created or that a file in its place is
    // handled.
    explicit SizeRig (bool withPluginFolder = true)
    {
        processor.pluginState.settingsFolder = data.getFile();
        processor.pluginState.legacyDataFolder = legacy.getFile();
        data.getFile().createDirectory();

        if (withPluginFolder)
            pluginFolder().createDirectory();
    }

    // Removes both folder trees and whatever the editor wrote into them, so each loop case starts
    // from nothing.
    ~SizeRig()
    {
        data.getFile().deleteRecursively();
        legacy.getFile().deleteRecursively();
    }

    // The editor's files live in a "Reverse" subfolder of the settings folder; the old file sits
    // at the same relative path under the old data folder.
    juce::File pluginFolder() const { return data.getFile().getChildFile ("Reverse"); }
    juce::File sizeFile() const { return pluginFolder().getChildFile ("GUISize.txt"); }
    juce::File legacySizeFile() const { return legacy.getFile().getChildFile ("Reverse/GUISize.txt"); }

    // A fatal assertion in a helper returns only from the helper, so the calling test carries on
    // after a failed write.
    void writeSizeFile (const juce::String& text) const { ASSERT_TRUE (sizeFile().replaceWithText (text)); }

    // Each call builds a fresh editor, which reads the processor's remembered size and the files
    // as they stand at that moment.
    std::unique_ptr<CorvaneLoopAudioProcessorEditor> open()
    {
        return std::make_unique<CorvaneLoopAudioProcessorEditor> (processor);
    }

    juce::TemporaryFile data, legacy;
    CorvaneLoopAudioProcessor processor;
};

// The bytes expected byte for byte: an XML declaration, CRLF, a blank line, then a self-closing
// GUISize element, e.g. width="806" height="560".
juce::String sizeFileText (int width, int height)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n<GUISize width=\"" + juce::String (width)
        + "\" height=\"" + juce::String (height) + "\"/>\r\n";
}

// The content's x scale against its fixed 1252×870 layout; a 626-wide editor gives 0.5.
float contentScale (CorvaneLoopAudioProcessorEditor& editor)
{
    return editor.getMainUI().getTransform().mat00;
}
} // namespace

TEST (EditorSize, OpeningSizeComesFromTheProcessorTheFileOrTheDesign)
{
    struct Case
    {
        const char* name;
        const char* file; // nullptr: no file
        int rememberedWidth, rememberedHeight;
        int width, height;
    };

    // A remembered width of 0 means nothing is remembered. " 700px" reads as 700 and "486.9" as
    // 486. A missing height keeps 870, and sizes outside the corner's limits are applied unchanged
    // on open.
    const Case cases[] = {
        { "no file", nullptr, 0, 0, 1252, 870 },
        { "half size in the file", "<GUISize width=\"626\" height=\"435\"/>", 0, 0, 626, 435 },
        { "outside the limits, applied as it is", "<GUISize width=\"2000\" height=\"300\"/>", 0, 0, 2000, 300 },
        { "another root tag", "<Size height=\"625\" width=\"900\"/>", 0, 0, 900, 625 },
        { "width without height", "<GUISize width=\"900\"/>", 0, 0, 900, 870 },
        { "numbers read as atoi does", "<GUISize width=\" 700px\" height=\"486.9\"/>", 0, 0, 700, 486 },
        { "the processor's size first", "<GUISize width=\"626\" height=\"435\"/>", 900, 625, 900, 625 },
        { "a file cut short", "<GUISize width=\"626\" height=\"43", 0, 0, 1252, 870 },
        { "not XML", "626 x 435", 0, 0, 1252, 870 },
        { "sizes no window can have", "<GUISize width=\"-5\" height=\"99999999\"/>", 0, 0, 1252, 870 },
    };

    for (const auto& c : cases)
    {
        SizeRig rig;

        if (c.file != nullptr)
            rig.writeSizeFile (juce::String ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n") + c.file);

        // Set before opening, because the constructor reads them.
        rig.processor.lastEditorWidth = c.rememberedWidth;
        rig.processor.lastEditorHeight = c.rememberedHeight;
        auto editor = rig.open();

        EXPECT_EQ (editor->getWidth(), c.width) << c.name;
        EXPECT_EQ (editor->getHeight(), c.height) << c.name;
        EXPECT_EQ (editor->getMainUI().getBounds(), juce::Rectangle<int> (0, 0, 1252, 870)) << c.name << ": laid out at the design size";

        // With no file and nothing remembered, the content stays untransformed and the editor's
        // scale keeps its starting value of 0.5.
        if (c.file == nullptr && c.rememberedWidth == 0)
        {
            EXPECT_TRUE (editor->getMainUI().getTransform().isIdentity()) << c.name;
            EXPECT_EQ (editor->scale, 0.5) << c.name << ": left as it was";
        }
        else if (c.width != 1252 || c.height != 870)
        {
            // The scale follows the width even when the height breaks the aspect, e.g. 2000×300
            // gives 2000/1252 ≈ 1.597.
            EXPECT_EQ (editor->scale, (double) ((float) c.width / 1252.0f)) << c.name << ": from the width alone";
            EXPECT_FLOAT_EQ (contentScale (*editor), (float) c.width / 1252.0f) << c.name;
        }
    }
}

TEST (EditorSize, TheCornerKeepsTheLimitsAndTheAspect)
{
    SizeRig rig;
    auto editor = rig.open();
    EXPECT_EQ (editor->getMinimumWidth(), 417);
    EXPECT_EQ (editor->getMinimumHeight(), 290);
    EXPECT_EQ (editor->getMaximumWidth(), 1252);
    EXPECT_EQ (editor->getMaximumHeight(), 870);
    // 1252/870 held as a float and widened to double, hence the digits past float precision.
    EXPECT_EQ (editor->getFixedAspectRatio(), 1.4390804767608643);

    // Dragging the corner asks for sizes; the framework's constrainer keeps
    // them inside the limits and the aspect, here by the height asked for.
    struct Case
    {
        juce::Rectangle<int> asked;
        int width, height;
    };
    // 3000×3000 clamps to the maximum and 100×100 to the minimum. For 800×560 the height wins: 560
    // × 1.43908 ≈ 805.9, which rounds to 806.
    const Case cases[] = {
        { { 0, 0, 3000, 3000 }, 1252, 870 },
        { { 0, 0, 100, 100 }, 417, 290 },
        { { 0, 0, 800, 560 }, 806, 560 },
    };

    for (const auto& c : cases)
    {
        // The four flags mark a stretch at the bottom and right edges, as the corner drags.
        editor->setBoundsForComponent (editor.get(), c.asked, false, false, true, true);
        EXPECT_EQ (editor->getWidth(), c.width) << c.asked.toString();
        EXPECT_EQ (editor->getHeight(), c.height) << c.asked.toString();
        EXPECT_NEAR (editor->getWidth() * 870.0 / 1252.0, editor->getHeight(), 1.0) << c.asked.toString();
        EXPECT_FLOAT_EQ (contentScale (*editor), (float) c.width / 1252.0f);
        EXPECT_EQ (editor->getMainUI().getBounds(), juce::Rectangle<int> (0, 0, 1252, 870)) << "never laid out again";
        // The resizer stays a 20×20 square in the editor's own bottom-right corner.
        EXPECT_EQ (editor->resizer->getBounds(), juce::Rectangle<int> (editor->getWidth() - 20, editor->getHeight() - 20, 20, 20));
    }

    EXPECT_FALSE (rig.sizeFile().exists()) << "nothing is written during a drag";
    // Only here does the size reach the processor and the file.
    editor->resizeEnd();
    EXPECT_EQ (rig.processor.lastEditorWidth.load(), 806);
    EXPECT_EQ (rig.processor.lastEditorHeight.load(), 560);
    EXPECT_EQ (rig.sizeFile().loadFileAsString(), sizeFileText (806, 560)) << "byte for byte";

    // The processor's size wins over the file from now on.
    rig.writeSizeFile (sizeFileText (626, 435));
    // The file now says 626, but the reopened editor takes the 806 the processor remembered.
    editor = rig.open();
    EXPECT_EQ (editor->getWidth(), 806);
}

TEST (EditorSize, DoubleClickOnTheCornerSetsHalfSize)
{
    SizeRig rig;
    auto editor = rig.open();
    const juce::Point<float> at (5.0f, 5.0f);

    // Elsewhere: nothing.
    editor->mouseDoubleClick (mouseEventFor (*editor, at, juce::ModifierKeys::leftButtonModifier, 2));
    // Double-clicks on the editor itself or on the content, not on the resizer, leave the size and
    // the file alone.
    editor->mouseDoubleClick (mouseEventFor (editor->getMainUI(), at, juce::ModifierKeys::leftButtonModifier, 2));
    EXPECT_EQ (editor->getWidth(), 1252);
    EXPECT_FALSE (rig.sizeFile().exists());

    // Naming the resizer in the event halves the design size to 626×435 and stores it at once,
    // with no resizeEnd.
    editor->mouseDoubleClick (mouseEventFor (*editor, at, juce::ModifierKeys::leftButtonModifier, 2, {}, editor->resizer.get()));
    EXPECT_EQ (editor->getBounds(), juce::Rectangle<int> (0, 0, 626, 435));
    EXPECT_EQ (editor->scale, 0.5);
    EXPECT_FLOAT_EQ (contentScale (*editor), 0.5f);
    EXPECT_EQ (rig.processor.lastEditorWidth.load(), 626);
    EXPECT_EQ (rig.processor.lastEditorHeight.load(), 435);
    EXPECT_EQ (rig.sizeFile().loadFileAsString(), sizeFileText (626, 435));
}

TEST (EditorSize, AMissingFolderIsCreatedForTheFile)
{
    // The plug-in folder is missing, so resizeEnd must create it before writing.
    SizeRig rig (false);
    auto editor = rig.open();
    editor->setBoundsForComponent (editor.get(), { 0, 0, 900, 625 }, false, false, true, true);
    editor->resizeEnd();
    EXPECT_EQ (editor->getWidth(), 900);
    EXPECT_EQ (rig.processor.lastEditorWidth.load(), 900);
    EXPECT_EQ (rig.sizeFile().loadFileAsString(), sizeFileText (900, 625)) << "the folder is made when it is missing";

    // A new instance takes the size from the file.
    CorvaneLoopAudioProcessor other;
    // A second processor shares only the settings folder and remembers nothing, so its editor's
    // 900 can only come from the file.
    other.pluginState.settingsFolder = rig.processor.pluginState.settingsFolder;
    CorvaneLoopAudioProcessorEditor second (other);
    EXPECT_EQ (second.getWidth(), 900);
}

TEST (EditorSize, AFolderThatCannotBeMadeOnlyLosesTheFile)
{
    // A plain file where the folder should be makes creating the folder fail.
    SizeRig rig (false);
    // A file where the folder would have to be.
    ASSERT_TRUE (rig.pluginFolder().replaceWithText ("not a folder"));
    auto editor = rig.open();
    editor->setBoundsForComponent (editor.get(), { 0, 0, 900, 625 }, false, false, true, true);
    editor->resizeEnd();
    EXPECT_EQ (editor->getWidth(), 900);
    EXPECT_EQ (rig.processor.lastEditorWidth.load(), 900);
    EXPECT_TRUE (rig.pluginFolder().existsAsFile());

    // The state chunk carries the remembered size to the next editor.
    editor = rig.open();
    EXPECT_EQ (editor->getWidth(), 900);
}

TEST (EditorSize, AFileInTheOldFolderIsReadOnceAndMovesToTheNewOne)
{
    // Only the old file exists at the start.
    SizeRig rig (false);
    rig.legacySizeFile().getParentDirectory().createDirectory();
    ASSERT_TRUE (rig.legacySizeFile().replaceWithText (sizeFileText (835, 580)));

    EXPECT_EQ (rig.open()->getWidth(), 835) << "read from the old folder while there is no new file";
    EXPECT_EQ (rig.sizeFile().loadFileAsString(), sizeFileText (835, 580)) << "and kept in the new one";

    // A different old value shows whether the old file is read again; the width stays 835.
    ASSERT_TRUE (rig.legacySizeFile().replaceWithText (sizeFileText (700, 486)));
    EXPECT_EQ (rig.open()->getWidth(), 835) << "never read again";

    {
        // Scoped so that this editor is gone before the files are checked.
        auto editor = rig.open();
        editor->setBoundsForComponent (editor.get(), { 0, 0, 626, 435 }, false, false, true, true);
        editor->resizeEnd();
    }

    EXPECT_EQ (rig.sizeFile().loadFileAsString(), sizeFileText (626, 435));
    EXPECT_EQ (rig.legacySizeFile().loadFileAsString(), sizeFileText (700, 486)) << "the old file is never written";

    // A damaged old file moves nowhere.
    SizeRig damaged (false);
    damaged.legacySizeFile().getParentDirectory().createDirectory();
    ASSERT_TRUE (damaged.legacySizeFile().replaceWithText ("<GUISize width=\"835\""));
    EXPECT_EQ (damaged.open()->getWidth(), 1252);
    EXPECT_FALSE (damaged.sizeFile().exists());
}
