#include <gtest/gtest.h>

#include <vector>

#include "EditorPictures.h"
#include "support/RepaintRecorder.h"
#include "support/MessageLoop.h"
#include "ostrel/lookandfeel/EmbeddedFonts.h"
#include "plugin/window/SkinDrawing.h"
#include "plugin/window/RingFrames.h"
#include "plugin/window/SkinLayout.h"

// What the window paints when a control moves: the pictures it keeps for the
// scale it is shown at, and the part of the window a moving Dry/Wet ring
// asks to repaint, against the painter's own drawing of the whole window.

namespace
{
/** The Dry/Wet amount the ring's frame shows for a value: 129 frames. */
float shownProportion (float value)
{
    const auto frames = skin::bigKnobFrames;
    return (float) (int) ((float) (frames - 1) * value) / (float) (frames - 1);
}

skin::WindowSettings settingsWithMix (float mix)
{
    auto settings = rigSettings();
    settings.mix = shownProportion (mix);
    settings.fade = (float) (int) (128.0f * settings.fade) / 128.0f;
    return settings;
}

void setMix (ScaleRig& rig, float value)
{
    rig.processor.getParameters()[2]->setValue (value);
    runMessageLoop(); // the knob follows its parameter on the message thread
}

/** Lets an open window idle, as on a screen: it paints the pictures it keeps. */
void idle()
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil (300);
}

/** Paints only these areas of the window into its picture. */
void repaintAreas (CorvaneLoopAudioProcessorEditor& editor, juce::Image& pixels, const juce::RectangleList<int>& areas)
{
    for (const auto& area : areas)
    {
        juce::Graphics g (pixels);
        g.addTransform (editor.getTransform());
        g.reduceClipRegion (area);
        editor.paintEntireComponent (g, false);
    }
}
} // namespace

TEST (EditorRepaint, TheWindowLooksAsThePainterDrawsItAtEveryScaleAndValue)
{
    // The kept pictures put together give the painter's drawing but for
    // the glow round the moving end of the ring's band, which the lit
    // picture shows cut straight: a few hundred pixels at most. Under the
    // sanitizers, whose JUCE is unoptimised, the scales that put controls
    // between the screen's pixels and not, without the costliest.
    const auto scales = CORVANE_SANITIZED ? std::vector<float> { 1.0f, 1.5f } : std::vector<float> { 1.0f, 1.5f, 2.0f, 3.0f };

    for (const auto scale : scales)
        for (const auto mix : { 0.0f, 0.37f, 1.0f })
        {
            const auto name = "scale-" + juce::String (juce::roundToInt (scale * 100.0f)) + "-mix-" + juce::String (mix);
            SCOPED_TRACE (name);
            ScaleRig rig;
            setMix (rig, mix);
            auto editor = rig.open (scale);
            const auto painter = painterPicture (*editor, scale, settingsWithMix (mix), "painter-" + name);

            // Its first paint at a scale, drawn directly, and the next, from
            // the pictures it has kept since.
            for (const auto* paint : { "first", "kept" })
            {
                const auto share = shareOfPixelsDiffering (windowPixels (*editor, "editor-" + name + "-" + paint), painter, 0.12f);
                EXPECT_LE (share, 0.005) << paint << ": pixels differing by more than 12 %";
                RecordProperty ((name + "-" + paint + "-share-differing").toStdString(), juce::String (share, 6).toStdString());
                idle();
            }
        }
}

TEST (EditorRepaint, ARingThatMovesRepaintsLittleAndLeavesThePixelsOfAWholePaint)
{
    // Steps as automation makes them, jumps, both ends, and back.
    const float values[] = { 0.37f, 0.38f, 0.39f, 0.41f, 0.6f, 0.59f, 0.0f, 0.01f, 1.0f, 0.99f, 0.0f, 1.0f, 0.5f };

    for (const auto scale : { 1.0f, 1.5f })
    {
        SCOPED_TRACE (scale);
        ScaleRig rig;
        setMix (rig, values[0]);
        auto editor = rig.open (scale);
        windowPixels (*editor, "repainted-first");
        idle();
        auto pixels = windowPixels (*editor, "repainted-start");

        editor->setVisible (true); // a hidden component asks for no repaints
        auto* recorder = new RepaintRecorder (*editor);
        editor->setCachedComponentImage (recorder);

        const auto ringArea = editor->getMainUI().bigKnob->getBounds();
        float previous = values[0];

        for (const auto value : values)
        {
            SCOPED_TRACE (value);
            recorder->areas.clear();
            setMix (rig, value);

            if (shownProportion (value) != shownProportion (previous))
            {
                EXPECT_FALSE (recorder->areas.isEmpty());
            }

            if (std::abs (value - previous) <= 0.011f && value > 0.0f && previous > 0.0f)
            {
                // The content is shown 1:1 in the editor at these sizes.
                const auto bounds = recorder->areas.getBounds();
                EXPECT_LT (bounds.getWidth() * bounds.getHeight(), ringArea.getWidth() * ringArea.getHeight() / 10)
                    << "a step repaints " << bounds.toString();
            }

            repaintAreas (*editor, pixels, recorder->areas);
            previous = value;
        }

        keepImage (pixels, "repainted-end-" + juce::String (scale));
        const auto whole = windowPixels (*editor, "repainted-whole-" + juce::String (scale));
        EXPECT_EQ (shareOfPixelsDiffering (pixels, whole, 0.0f), 0.0) << "what the repaints left differs from a whole paint";
    }
}

TEST (EditorRepaint, TheFirstPaintAtAScaleKeepsNoPicturesTheWindowPaintsThemWhileItIdles)
{
    // An uncommon scale, so that no other window's background waits in
    // JUCE's image cache.
    constexpr float scale = 1.75f;
    juce::ImageCache::releaseUnusedImages();
    ScaleRig rig;
    auto editor = rig.open (scale);
    auto& ui = editor->getMainUI();
    const auto* ring = dynamic_cast<const RingFrames*> (ui.bigKnob->drawnFrames.get());
    ASSERT_NE (ring, nullptr);

    const auto first = windowPixels (*editor, "first-paint");
    EXPECT_FALSE (ui.keepsBackgroundPicture()) << "the first paint draws directly";
    EXPECT_FALSE (ring->keepsLitPicture());

    idle();
    EXPECT_TRUE (ui.keepsBackgroundPicture());
    EXPECT_TRUE (ring->keepsLitPicture());

    const auto kept = windowPixels (*editor, "kept-pictures");
    EXPECT_LE (shareOfPixelsDiffering (first, kept, 0.12f), 0.005);

    // A second window at that scale takes the first's background.
    CorvaneLoopAudioProcessorEditor second (rig.processor);
    second.setScaleFactor (scale);
    windowPixels (second, "second-window");
    EXPECT_TRUE (second.getMainUI().keepsBackgroundPicture());
}

TEST (EditorRepaint, TheRingKnobPaintsTheBackgroundUnderItAndIsOpaque)
{
    ScaleRig rig;
    auto editor = rig.open (1.0f);
    auto& ui = editor->getMainUI();

    EXPECT_TRUE (ui.bigKnob->isOpaque()) << "nothing under it is painted";
    EXPECT_FALSE (ui.fadeKnob->isOpaque());
    EXPECT_FALSE (ui.bigButton->knob.isOpaque());
}

//==============================================================================
TEST (EditorFonts, WhileAWindowIsOpenFontsOfTheDefaultFamiliesAreTheBuiltInOnes)
{
    using ostrel::EmbeddedFonts;
    const auto defaultSansBold = [] { return juce::Font (juce::Font::getDefaultSansSerifFontName(), 20.0f, juce::Font::bold).getTypefacePtr(); };
    const auto defaultMonoBold = [] { return juce::Font (juce::Font::getDefaultMonospacedFontName(), 18.0f, juce::Font::bold).getTypefacePtr(); };

    EXPECT_NE (defaultSansBold(), EmbeddedFonts::sansBold()) << "the machine's, with no window open";

    {
        ScaleRig rig;
        auto first = rig.open (1.0f);
        auto second = rig.open (1.0f);
        EXPECT_EQ (defaultSansBold(), EmbeddedFonts::sansBold());
        EXPECT_EQ (defaultMonoBold(), EmbeddedFonts::monospacedBold());

        first.reset();
        EXPECT_EQ (defaultSansBold(), EmbeddedFonts::sansBold()) << "while one window is still open";
    }

    EXPECT_NE (defaultSansBold(), EmbeddedFonts::sansBold()) << "the machine's again once every window is closed";
}

TEST (EditorFonts, WhereLiberationSansIsInstalledItIsTheMachinesDefaultButNotTheWindows)
{
    // JUCE on Linux takes the first of Verdana, Bitstream Vera Sans, Luxi
    // Sans, Liberation Sans and DejaVu Sans that a machine has: with
    // fonts-liberation (which office suites and Wine bring, and CI installs)
    // the machine's default is not the window's typeface. The reference
    // images (EditorLayout.LooksLikeItsReferenceImages) were drawn with
    // DejaVu Sans.
    if (! juce::Font::findAllTypefaceNames().contains ("Liberation Sans"))
        GTEST_SKIP() << "fonts-liberation is not installed";

    const juce::Font bold (juce::Font::getDefaultSansSerifFontName(), 24.0f, juce::Font::bold);
    EXPECT_EQ (juce::Font::getDefaultTypefaceForFont (bold)->getName(), "Liberation Sans");

    ScaleRig rig;
    auto editor = rig.open (1.0f);
    EXPECT_EQ (skin::drawing::boldFont (24.0f).getTypefacePtr(), ostrel::EmbeddedFonts::sansBold());
    EXPECT_LE (shareOfPixelsDiffering (windowPixels (*editor, "editor-with-liberation"),
                                       painterPicture (*editor, 1.0f, settingsWithMix (0.7f), "painter-with-liberation"), 0.12f),
               0.005);
}
