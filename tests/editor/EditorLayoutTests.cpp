/*
 * Tests the plugin editor's main view: where its controls sit and the order they are stacked, how
 * they are bound to and follow the parameters, and how it looks with the built-in skin, an empty
 * skin folder, a user or system skin folder and test images. EditorRig points a processor at a
 * fresh temporary data folder so each test chooses its own skin files. Each test opens an editor
 * through the rig, running the message loop so queued updates land before the checks. Reference
 * images can be rewritten through an environment variable. A stress test opens and closes the
 * editor while another thread changes every parameter.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "support/MessageLoop.h"
#include "support/ImageTestHelpers.h"
#include "support/MouseEvents.h"
#include "plugin/window/PluginEditor.h"
#include "plugin/PluginProcessor.h"
#include "plugin/window/SkinImages.h"
#include "plugin/window/SkinLayout.h"

// The window's content: the controls in their places, bound to their
// parameters, the segment-length row dressed from the skin, and what the
// window looks like with the built-in skin, an empty skin folder and a
// skin of test images.

namespace
{
/** A processor whose data folder is a fresh temporary folder. */
struct EditorRig
{
    // Clearing the system folders means only skins written under this rig's folder can be found,
    // unless a test adds folders of its own.
    EditorRig()
    {
        processor.pluginState.dataFolder = data.getFile();
        processor.pluginState.systemDataFolders.clear();
        pluginFolder().createDirectory();
    }

    // The temporary file is used as a folder, so its contents are removed recursively.
    ~EditorRig() { data.getFile().deleteRecursively(); }

    juce::File pluginFolder() const { return data.getFile().getChildFile ("Reverse"); }
    juce::File skinFolder() const { return pluginFolder().getChildFile ("Skin"); }

    std::unique_ptr<CorvaneLoopAudioProcessorEditor> open()
    {
        // The message loop runs after construction so that updates the editor queues while opening
        // have landed before the caller checks anything.
        auto editor = std::make_unique<CorvaneLoopAudioProcessorEditor> (processor);
        runMessageLoop();
        return editor;
    }

    ostrel::ExoAudioParameter& parameter (const char* id) { return *processor.pluginState.getParameter (id); }

    juce::TemporaryFile data;
    CorvaneLoopAudioProcessor processor;
};

void writeImage (const juce::File& file, int width, int height, juce::Colour colour)
{
    juce::Image image (juce::Image::ARGB, width, height, true, juce::SoftwareImageType());
    image.clear (image.getBounds(), colour);
    file.getParentDirectory().createDirectory();
    // JUCE's FileOutputStream appends to an existing file, so the old image is deleted first to
    // avoid a corrupt PNG.
    file.deleteFile();
    juce::FileOutputStream out (file);
    ASSERT_TRUE (juce::PNGImageFormat().writeImageToStream (image, out));
}

/** The segment-length images alone: "off.png" of the given widths (0: no sub-folder). */
void writeBarButtons (const juce::File& skin, std::initializer_list<int> widths)
{
    std::size_t i = 0;

    for (const int width : widths)
    {
        // The widths are matched to skin::barButtonFolders in order; a width of 0 leaves that
        // folder without images.
        const auto folder = skin.getChildFile ("bars buttons").getChildFile (skin::barButtonFolders[i++]);

        if (width > 0)
        {
            // The three states get different colours so a render shows which one was used; all are
            // 61 pixels high.
            writeImage (folder.getChildFile ("off.png"), width, 61, juce::Colours::darkgrey);
            writeImage (folder.getChildFile ("hover.png"), width, 61, juce::Colours::grey);
            writeImage (folder.getChildFile ("on.png"), width, 61, juce::Colours::red);
        }
    }
}

// The x positions of the segment buttons, in button order.
std::vector<int> buttonPositions (MainUI& ui)
{
    std::vector<int> xs;

    for (auto* button : ui.buttonSelector->buttons)
        xs.push_back (button->getX());

    return xs;
}
} // namespace

TEST (EditorLayout, ControlsSitInTheirPlacesBoundToTheirParameters)
{
    EditorRig rig;
    auto editor = rig.open();
    auto& ui = editor->getMainUI();

    EXPECT_EQ (ui.bigKnob->getBounds(), juce::Rectangle<int> (315, 124, 622, 622));
    EXPECT_EQ (ui.fadeKnob->getBounds(), juce::Rectangle<int> (1047, 614, 131, 131));
    EXPECT_EQ (ui.bigButton->getBounds(), juce::Rectangle<int> (466, 275, 321, 321));
    EXPECT_EQ (ui.buttonSelector->getBounds(), juce::Rectangle<int> (222, 39, 830, 61));
    EXPECT_EQ (ui.getIndexOfChildComponent (ui.bigKnob.get()), 0);
    EXPECT_EQ (ui.getIndexOfChildComponent (ui.fadeKnob.get()), 1);
    EXPECT_EQ (ui.getIndexOfChildComponent (ui.bigButton.get()), 2);
    EXPECT_EQ (ui.getIndexOfChildComponent (ui.buttonSelector.get()), 3);
    // The main view is the editor's first child, below the resize corner.
    EXPECT_EQ (editor->getIndexOfChildComponent (&ui), 0) << "below the resize corner";

    EXPECT_EQ (rig.parameter (MIX).slider, ui.bigKnob.get());
    EXPECT_EQ (rig.parameter (FADE).slider, ui.fadeKnob.get());
    EXPECT_EQ (rig.parameter (REVERSE).button, ui.bigButton.get());
    EXPECT_EQ (rig.parameter (LOOP).slider, &ui.buttonSelector->slider);
    EXPECT_EQ (ui.fadeKnob->getTooltip(),
               "Fades the reverse in and out, acts like an attack and decay time. A high Fade can create a gating effect.");
    EXPECT_TRUE (ui.bigKnob->getTooltip().isEmpty());
    EXPECT_EQ (&editor->getLookAndFeel(), rig.processor.pluginState.lookAndFeel.get());

    EXPECT_EQ (ui.buttonSelector->choices, rig.parameter (LOOP).choices);
    EXPECT_EQ (ui.buttonSelector->buttons.size(), 6);
    EXPECT_EQ (ui.buttonSelector->buttons[5]->getButtonText(), "4 Bars");
    EXPECT_EQ (ui.buttonSelector->buttons[5]->getRadioGroupId(), 1);
    EXPECT_EQ (ui.buttonSelector->getSelectedIndex(), 1) << "1/4 Bar, the default";

    // Closing unbinds every parameter before the controls go.
    editor.reset();

    for (auto* p : rig.processor.pluginState.parameters)
        EXPECT_TRUE (p->slider == nullptr && p->button == nullptr) << p->parameterID;

    rig.parameter (MIX).setValue (0.5f);
    // Running the loop after a value change checks that no queued update still targets the closed
    // editor.
    runMessageLoop(); // reaches no deleted control
}

TEST (EditorLayout, ControlsAndParametersFollowEachOther)
{
    EditorRig rig;
    auto editor = rig.open();
    auto& ui = editor->getMainUI();

    // The host moves things while the window is open.
    rig.parameter (MIX).setValue (0.25f);
    // With six choices the normalised 0.6 is 0.6 * 5 = 3, the fourth button.
    rig.parameter (LOOP).setValue (0.6f); // 3: "1 Bar"
    rig.parameter (REVERSE).setValue (0.0f);
    runMessageLoop();
    EXPECT_NEAR (ui.bigKnob->getValue(), 0.25, 1e-6);
    EXPECT_EQ (ui.buttonSelector->getSelectedIndex(), 3) << "the lit button follows the host";
    EXPECT_FALSE (ui.bigButton->getToggleState());

    // The user clicks "2 Bars".
    auto& twoBars = *ui.buttonSelector->buttons[4];
    // Setting the toggle state with a synchronous notification stands in for a click.
    twoBars.setToggleState (true, juce::sendNotificationSync); // what a click does
    EXPECT_EQ (ui.buttonSelector->getSelectedIndex(), 4) << "lit at once";
    // The parameter still reads 0.6 right after the click; it only moves once the message loop has
    // run.
    EXPECT_NEAR (rig.parameter (LOOP).getValue(), 0.6f, 1e-6f) << "the parameter follows the slider's notification";
    runMessageLoop();
    // In ranged units the fifth choice is 4.
    EXPECT_NEAR (rig.parameter (LOOP).getRangedValue(), 4.0f, 1e-6f);

    // A loaded state moves them too.
    CorvaneLoopAudioProcessor other;
    // Going by the checks below, parameter 3 is the segment length and parameter 2 the big knob's.
    other.getParameters()[3]->setValue (0.0f);
    other.getParameters()[2]->setValue (0.75f);
    juce::MemoryBlock chunk;
    other.getStateInformation (chunk);
    rig.processor.setStateInformation (chunk.getData(), (int) chunk.getSize());
    runMessageLoop();
    EXPECT_EQ (ui.buttonSelector->getSelectedIndex(), 0);
    EXPECT_NEAR (ui.bigKnob->getValue(), 0.75, 1e-6);

    // Reopening starts from the current values.
    editor.reset();
    rig.parameter (FADE).setValue (1.0f);
    editor = rig.open();
    // A value changed while the window was closed is picked up when it opens again.
    EXPECT_EQ (editor->getMainUI().fadeKnob->getValue(), 1.0);
    EXPECT_EQ (editor->getMainUI().buttonSelector->getSelectedIndex(), 0);
    EXPECT_NEAR (editor->getMainUI().bigKnob->getValue(), 0.75, 1e-6);
}

TEST (EditorLayout, SegmentButtonsArePlacedByTheirImages)
{
    struct Case
    {
        const char* name;
        std::initializer_list<int> widths;
        std::vector<int> xs;
        std::vector<int> sizes;
    };
    // The positions come from the images: a missing image gives a zero-width button that takes no
    // room, so the buttons after it move left by 140 (413 to 273, 550 to 410, 685 to 545).
    const Case cases[] = {
        { "six of 140", { 140, 140, 140, 140, 140, 140 }, { 0, 136, 274, 413, 550, 685 }, { 140, 140, 140, 140, 140, 140 } },
        { "1/2 Bar missing", { 140, 140, 0, 140, 140, 140 }, { 0, 136, 274, 273, 410, 545 }, { 140, 140, 0, 140, 140, 140 } },
    };

    for (const auto& c : cases)
    {
        EditorRig rig;
        writeBarButtons (rig.skinFolder(), c.widths);
        auto editor = rig.open();
        auto& ui = editor->getMainUI();
        EXPECT_EQ (buttonPositions (ui), c.xs) << c.name;

        for (int i = 0; i < 6; ++i)
        {
            EXPECT_EQ (ui.buttonSelector->buttons[i]->getWidth(), c.sizes[(size_t) i]) << c.name << " " << i;
            EXPECT_FALSE (ui.buttonSelector->buttons[i]->useDefaultLook) << c.name;
        }

        // With a skin folder but no background.png in it, the background image stays null.
        EXPECT_TRUE (ui.background.isNull()) << "a skin folder is used file by file";
    }
}

TEST (EditorLayout, AnEmptySkinFolderIsBlackButTheControlsWork)
{
    EditorRig rig;
    rig.skinFolder().createDirectory();
    auto editor = rig.open();
    auto& ui = editor->getMainUI();

    const auto image = renderComponent (*editor, "editor-empty-skin");
    // The resize corner in the bottom-right 20x20 of the 1252x870 window is the only part allowed
    // to be non-black.
    const auto corner = juce::Rectangle<int> (1252 - 20, 870 - 20, 20, 20);
    int notBlack = 0;

    // Sampling every third pixel keeps the scan quick.
    for (int y = 0; y < image.getHeight(); y += 3)
        for (int x = 0; x < image.getWidth(); x += 3)
            if (! corner.contains (x, y) && image.getPixelAt (x, y) != juce::Colours::black)
                ++notBlack;

    EXPECT_EQ (notBlack, 0);

    for (auto* button : ui.buttonSelector->buttons)
        EXPECT_TRUE (button->getBounds().isEmpty()) << "no off.png, no button to reach";

    dragVertically (*ui.bigKnob, 100.0f);
    EXPECT_NEAR (rig.parameter (MIX).getValue(), 0.6f, 1e-6f) << "the invisible knob still turns";

    const juce::Point<float> centre (160.0f, 160.0f);
    // The press is at (160, 160) in the knob's own coordinates, roughly the middle of the
    // 321-pixel button.
    ui.bigButton->mouseDown (mouseEventFor (ui.bigButton->knob, centre, juce::ModifierKeys::leftButtonModifier, 1, centre, &ui.bigButton->knob));
    EXPECT_EQ (rig.parameter (REVERSE).getValue(), 0.0f);
}

TEST (EditorLayout, WithoutASkinFolderTheDefaultSkinIsDrawn)
{
    EditorRig rig;
    auto editor = rig.open();
    auto& ui = editor->getMainUI();

    // No skin folder means the default skin is drawn, with frames generated through drawnFrames
    // instead of decoded strips.
    EXPECT_FALSE (SkinImages (rig.skinFolder()).usesFolder());
    EXPECT_TRUE (ui.drawsDefaultSkin());
    EXPECT_TRUE (ui.background.isNull()) << "nothing is decoded";

    for (auto* knob : { ui.bigKnob.get(), ui.fadeKnob.get(), &ui.bigButton->knob })
    {
        EXPECT_TRUE (knob->filmStrip.isNull());
        EXPECT_NE (knob->drawnFrames, nullptr);
    }

    EXPECT_EQ (ui.bigKnob->numFrames, 129);
    EXPECT_EQ (ui.fadeKnob->numFrames, 129);
    EXPECT_EQ (ui.bigButton->knob.numFrames, 5);
    // The drawn segment buttons sit where six 140-wide images would put them.
    EXPECT_EQ (buttonPositions (ui), (std::vector<int> { 0, 136, 274, 413, 550, 685 }));

    for (auto* button : ui.buttonSelector->buttons)
    {
        EXPECT_EQ (button->getBounds().getWidth(), 140);
        EXPECT_EQ (button->getBounds().getHeight(), 61);
        EXPECT_TRUE (button->usePainters);
    }
}

TEST (EditorLayout, TheUsersSkinFolderComesBeforeTheMachines)
{
    struct Case
    {
        const char* name;
        bool user, system;
        juce::Colour background; // transparent: drawn
    };

    // A transparent background in a case means the default skin is drawn and no background image
    // is decoded.
    const Case cases[] = {
        { "the user's", true, true, juce::Colours::blue },
        { "the machine's", false, true, juce::Colours::green },
        { "none: drawn", false, false, juce::Colours::transparentBlack },
    };

    for (const auto& c : cases)
    {
        EditorRig rig;
        const juce::TemporaryFile system;
        const auto systemSkin = system.getFile().getChildFile ("Reverse/Skin");
        // A missing folder is listed first so the search must skip it and still find the next one.
        rig.processor.pluginState.systemDataFolders = { juce::File ("/nonexistent-corvane-folder"), system.getFile() };

        if (c.user)
            writeImage (rig.skinFolder().getChildFile ("background.png"), 1252, 870, juce::Colours::blue);

        if (c.system)
            writeImage (systemSkin.getChildFile ("background.png"), 1252, 870, juce::Colours::green);

        auto editor = rig.open();
        auto& ui = editor->getMainUI();
        EXPECT_EQ (ui.drawsDefaultSkin(), ! c.user && ! c.system) << c.name;

        if (c.background.isTransparent())
            EXPECT_TRUE (ui.background.isNull()) << c.name;
        else
            EXPECT_EQ (ui.background.getPixelAt (10, 10), c.background) << c.name;

        // The temporary file is used as a folder here too, so its contents are removed for each
        // case.
        system.getFile().deleteRecursively();
    }
}

//==============================================================================
namespace
{
/** Compares a rendered image with the reference kept in the tests. With
    CORVANE_UPDATE_REFERENCE_IMAGES=1 the reference is written instead. */
testing::AssertionResult matchesReference (const juce::Image& image, const juce::String& name)
{
    // References live in the test sources under editor/reference, one PNG per name.
    const auto file = juce::File (CORVANE_TEST_SOURCE_DIR).getChildFile ("editor/reference").getChildFile (name + ".png");

    // With the variable set to "1", the reference is overwritten and the check passes.
    if (juce::SystemStats::getEnvironmentVariable ("CORVANE_UPDATE_REFERENCE_IMAGES", {}) == "1")
    {
        file.getParentDirectory().createDirectory();
        file.deleteFile();
        juce::FileOutputStream out (file);
        juce::PNGImageFormat().writeImageToStream (image, out);
        return testing::AssertionSuccess() << "written";
    }

    const auto reference = juce::ImageFileFormat::loadFrom (file);

    // A missing reference fails with its full path, rather than silently passing.
    if (! reference.isValid())
        return testing::AssertionFailure() << "no reference image " << file.getFullPathName();

    return picturesMatch (image, reference);
}
} // namespace

TEST (EditorLayout, LooksLikeItsReferenceImages)
{
    EditorRig rig;
    rig.parameter (MIX).setValue (0.7f);
    rig.parameter (FADE).setValue (0.3f);
    // Values are set before opening so the editor starts from them; 0.4 on the six choices is the
    // third button.
    rig.parameter (LOOP).setValue (0.4f);
    auto editor = rig.open();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (300); // let the on/off animation finish

    const auto full = renderComponent (*editor, "editor-1252x870");
    EXPECT_TRUE (matchesReference (full, "editor-1252x870"));

    // Renders the window again at half its size, 626x435.
    editor->setBoundsForComponent (editor.get(), { 0, 0, 626, 435 }, false, false, true, true);
    const auto half = renderComponent (*editor, "editor-626x435");
    EXPECT_TRUE (matchesReference (half, "editor-626x435"));
}

TEST (EditorLayout, OpensAndClosesWhileTheHostAutomates)
{
    EditorRig rig;
    std::atomic<bool> stop { false };

    // A fixed seed gives the same value sequence on every run. The thread captures the rig by
    // reference, so it must be joined before the rig is destroyed.
    std::thread automation ([&] {
        juce::Random random (7);

        while (! stop)
            for (auto* p : rig.processor.getParameters())
                p->setValue (random.nextFloat());
    });

    for (int i = 0; i < 25; ++i)
    {
        auto editor = rig.open();
        dragVertically (*editor->getMainUI().fadeKnob, -20.0f);
        // i % 6 cycles the click through all six segment buttons.
        editor->getMainUI().buttonSelector->buttons[i % 6]->setToggleState (true, juce::sendNotificationSync);
        runMessageLoop();
    }

    stop = true;
    automation.join();
    // Runs the loop once more so that updates left by the last editor are handled while the rig
    // still exists.
    runMessageLoop();
}
