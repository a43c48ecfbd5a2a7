/*
 * Tests film strips whose frames are drawn by code rather than loaded. ColumnFrames paints one red
 * column per frame, counts its paints and names the columns between two frames as their
 * difference. KnobRig puts a knob showing it in a parent whose cached image records each repaint
 * asked for, so a change can be checked against the area it should repaint. The other tests count
 * paints of a drawn strip across scales and frames, and compare a PixelPicture copied onto an
 * image with the same shape drawn there directly.
 */
#include <gtest/gtest.h>

#include "support/ImageTestHelpers.h"
#include "support/RepaintRecorder.h"
#include "ostrel/controls/DrawnFrames.h"
#include "ostrel/controls/Knob.h"
#include "ostrel/controls/PixelPicture.h"

// Film strips drawn by code: the pictures kept of them in the screen's
// pixels, and the knob repainting only where two frames differ.

namespace
{
using ostrel::Knob;
using ostrel::PixelGrid;
using ostrel::PixelPicture;

/** Frames of 100 x 100 that differ only in a column 10 pixels wide per frame. */
class ColumnFrames : public ostrel::DrawnFrames
{
public:
    // Ten frames of 100 x 100; frame n is the column from x = 10n to 10n + 10.
    ColumnFrames() : DrawnFrames (10, 100, 100) {}

    // The grid is ignored because the column is the same at every scale; the count tells a fresh
    // paint from a kept picture.
    void paintFrame (juce::Graphics& g, const PixelGrid&, int frame) override
    {
        ++painted;
        g.setColour (juce::Colours::red);
        g.fillRect (juce::Rectangle<float> (10.0f * (float) frame, 0.0f, 10.0f, 100.0f));
    }

    juce::Rectangle<float> changedArea (int from, int to) const override
    {
        // Covers both frames' columns and all between them, in either order: from 5 to 3 gives x
        // 30, width 30.
        return juce::Rectangle<float> (10.0f * (float) juce::jmin (from, to), 0.0f, 10.0f * (float) (std::abs (to - from) + 1), 100.0f);
    }

    int painted = 0;
};

/** A knob of 200 x 200 in a parent that records the repaints it asks for. */
struct KnobRig
{
    KnobRig()
    {
        parent.setBounds (0, 0, 400, 400);
        parent.setVisible (true);
        parent.addAndMakeVisible (knob);
        // At 200 pixels for the frame's 100, each column is 20 pixels wide on the knob, and frame
        // 3 starts at 100 + 60 = 160 in the parent.
        knob.setBounds (100, 50, 200, 200);
        // Ten steps, one per frame, so a value of n shows frame n.
        knob.setRange (0.0, 9.0, 1.0);
        auto frames = std::make_unique<ColumnFrames>();
        // The knob owns the frames after the move; this pointer is kept only to read their paint
        // count.
        columns = frames.get();
        knob.setFilmStrip (std::move (frames));
        // The parent takes ownership of the recorder; the pointer is kept to read the areas it
        // collects.
        parent.setCachedComponentImage (recorder = new RepaintRecorder (parent));
    }

    juce::Rectangle<int> repaintedAfter (const std::function<void()>& change)
    {
        // Cleared first, so the result bounds only the repaints this change asks for, in the
        // parent's coordinates, and is empty if there were none.
        recorder->areas.clear();
        change();
        return recorder->areas.getBounds();
    }

    juce::Component parent;
    Knob knob;
    ColumnFrames* columns = nullptr;
    RepaintRecorder* recorder = nullptr;
};
} // namespace

TEST (DrawnFrames, AKnobRepaintsOnlyWhereTwoFramesDifferWhenNothingElseChanged)
{
    KnobRig rig;
    rig.knob.setValue (3.0, juce::dontSendNotification);
    // The first repaint covers the whole knob; it gives the knob a shown frame to compare later
    // frames with.
    rig.repaintedAfter ([&] { rig.knob.repaint(); }); // what is shown is known from here on

    const juce::Rectangle<int> whole (100, 50, 200, 200);

    struct Case
    {
        const char* name;
        std::function<void()> change;
        juce::Rectangle<int> expected;
    };

    const Case cases[] = {
        // Frames 3 to 5 are the columns 30 to 60 of 100, twice as wide on the knob.
        { "another frame", [&] { rig.knob.setValue (5.0, juce::dontSendNotification); }, { 160, 50, 60, 200 } },
        { "back one frame", [&] { rig.knob.setValue (4.0, juce::dontSendNotification); }, { 180, 50, 40, 200 } },
        { "the same frame again", [&] { rig.knob.repaint(); }, whole },
        { "disabled", [&] { rig.knob.setEnabled (false); }, whole },
        { "another frame while disabled", [&] { rig.knob.setValue (6.0, juce::dontSendNotification); }, { 180, 50, 60, 200 } },
        { "enabled and moved at once", [&] { rig.knob.setEnabled (true); rig.knob.setValue (2.0, juce::dontSendNotification); }, whole },
        { "another size, then another frame", [&] {
             // At 100 x 100 a column is 10 pixels wide, so frames 2 to 3 are x 20 to 40 on the
             // knob, 120 to 140 in the parent.
             rig.knob.setBounds (100, 50, 100, 100);
             rig.knob.setValue (3.0, juce::dontSendNotification);
         },
          { 120, 50, 20, 100 } },
    };

    for (const auto& c : cases)
    {
        const auto repainted = rig.repaintedAfter (c.change);
        EXPECT_TRUE (repainted.contains (c.expected)) << c.name << ": " << repainted.toString();
        // The repaint must cover the expected area, and may reach beyond it only where the whole
        // knob or its present bounds are expected.
        EXPECT_TRUE (c.expected.contains (repainted) || c.expected == whole || c.expected == rig.knob.getBounds())
            << c.name << ": " << repainted.toString();
    }
}

TEST (DrawnFrames, TheFrameShownIsPaintedOnceForEachScale)
{
    int painted = 0;
    Knob knob;
    knob.setBounds (0, 0, 60, 60);
    // Ten frames drawn at 120 x 120 for a knob of 60 x 60; each frame gets its own hue.
    knob.setFilmStrip ([&painted] (juce::Graphics& g, int frame) {
        ++painted;
        g.setColour (juce::Colour::fromHSV ((float) frame / 10.0f, 1.0f, 1.0f, 1.0f));
        g.fillEllipse (5.0f, 5.0f, 50.0f, 50.0f);
    },
                       10, 120, 120);

    // Paints into a fresh image under a scale, so the knob chooses between its kept picture and a
    // new paint for that scale.
    const auto paintAt = [&knob] (float scale) {
        juce::Image image (juce::Image::ARGB, 200, 200, true, juce::SoftwareImageType());
        juce::Graphics g (image);
        g.addTransform (juce::AffineTransform::scale (scale));
        knob.paintEntireComponent (g, false);
        return image;
    };

    const auto first = paintAt (2.0f);
    EXPECT_EQ (painted, 1);
    // Same scale and frame: the kept picture is drawn again without a paint and gives the same
    // pixels.
    EXPECT_EQ (shareOfPixelsDiffering (paintAt (2.0f), first), 0.0) << "the kept picture, copied";
    EXPECT_EQ (painted, 1);

    paintAt (1.5f);
    EXPECT_EQ (painted, 2) << "another scale";

    // A value that shows another frame forces a paint even at a scale already seen.
    knob.setValue (0.5, juce::dontSendNotification);
    paintAt (1.5f);
    EXPECT_EQ (painted, 3) << "another frame";
}

TEST (PixelPicture, CopiedOntoTheScreenItGivesThePixelsOfDrawingDirectly)
{
    // A shape with smooth edges, drawn at scales and places that put a
    // component's origin between the screen's pixels.
    const auto shape = [] (juce::Graphics& g) {
        g.setColour (juce::Colour (0xc0ff4020));
        g.fillEllipse (3.3f, 2.7f, 40.0f, 31.5f);
        g.setColour (juce::Colours::white.withAlpha (0.6f));
        g.drawLine (0.0f, 40.0f, 50.0f, 3.0f, 2.5f);
    };

    for (const auto scale : { 1.0f, 1.25f, 1.5f, 2.0f, 3.0f })
        for (const auto position : { juce::Point<float> (0.0f, 0.0f), juce::Point<float> (315.0f, 124.0f), juce::Point<float> (47.3f, 9.9f) })
        {
            SCOPED_TRACE (juce::String (scale) + " at " + position.toString());
            const auto size = juce::roundToInt (400.0f * scale);
            const auto transform = juce::AffineTransform::translation (position).scaled (scale);

            juce::Image direct (juce::Image::ARGB, size, size, true, juce::SoftwareImageType());
            direct.clear (direct.getBounds(), juce::Colour (0xff203040));
            auto copied = direct.createCopy();

            {
                juce::Graphics g (direct);
                g.addTransform (transform);
                shape (g);
            }

            // The origin in screen pixels is the position times the scale, as translating and then
            // scaling puts it.
            const PixelGrid grid { scale, position * scale };
            PixelPicture picture;
            // A little wider than the ellipse and line, so the picture holds every pixel the shape
            // touches.
            const juce::Rectangle<float> area (-5.0f, -5.0f, 60.0f, 55.0f); // all of the shape
            picture.paint (grid, area, false, shape);
            EXPECT_TRUE (picture.holds (grid, area));
            // A grid only 1 % larger in scale is not held, so the picture would be painted again.
            EXPECT_FALSE (picture.holds ({ scale * 1.01f, grid.origin }, area));

            {
                juce::Graphics g (copied);
                g.addTransform (transform);
                picture.draw (g, grid);
            }

            EXPECT_LE (largestChannelDifference (direct, copied), 2) << "but for rounding in translucent pixels";
        }
}
