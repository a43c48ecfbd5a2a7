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
