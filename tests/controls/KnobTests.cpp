/*
 * Tests the film-strip knob and its value bubble by rendering them and reading back pixels. Each
 * strip row or column is painted with its own index as a colour, so one rendered pixel names the
 * strip row it came from. Other tests check the default settings, the disabled darkening, the
 * modulation ring cached in `modulationImage` and drawn by `timerCallback` or
 * `drawModulationToImage`, and how the knob handles mouse clicks and drag ends. The bubble tests
 * check its size rule and its text colour under the default look-and-feel.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "support/ImageTestHelpers.h"
#include "support/MouseEvents.h"
#include "ostrel/lookandfeel/OstrelDefaultLookAndFeel.h"
#include "ostrel/controls/Knob.h"
#include "ostrel/controls/PopupDisplayComponent.h"

// The knob is checked by what it paints: film strips whose every row (or
// column) carries its own index as a colour show exactly which part of the
// strip a frame came from.

namespace
{
using ostrel::Knob;

constexpr float pi = juce::MathConstants<float>::pi;

juce::Colour colourForIndex (int index)
{
    return juce::Colour ((juce::uint8) (index & 0xff), (juce::uint8) (index >> 8), (juce::uint8) 0x80, (juce::uint8) 0xff);
}

// Inverse of colourForIndex, so red 16 and green 5 give 16 + 256 * 5 = 1296; blue and alpha are
// ignored.
int indexOfColour (juce::Colour c)
{
    return c.getRed() + 256 * c.getGreen();
}

/** A strip whose rows (vertical) or columns (horizontal) are numbered by colour. */
juce::Image numberedStrip (int length, int thickness, bool vertical)
{
    // The image starts cleared, and `length` always runs along the strip's axis: height when
    // vertical, width when horizontal.
    juce::Image strip (juce::Image::ARGB, vertical ? thickness : length, vertical ? length : thickness, true, juce::SoftwareImageType());

    for (int i = 0; i < length; ++i)
        for (int j = 0; j < thickness; ++j)
            strip.setPixelAt (vertical ? j : i, vertical ? i : j, colourForIndex (i));

    return strip;
}

/** The strip rows (or columns) that a painted knob shows, first and last. */
std::pair<int, int> shownRange (Knob& knob, bool vertical, const juce::String& name)
{
    // Only the pixels at the two ends of the strip axis are read, along column 0 or row 0, so the
    // knob must be exactly one frame long for these to be the frame's first and last rows.
    const auto image = renderComponent (knob, name);
    const int last = vertical ? image.getHeight() - 1 : image.getWidth() - 1;
    return { indexOfColour (image.getPixelAt (0, 0)),
             indexOfColour (vertical ? image.getPixelAt (0, last) : image.getPixelAt (last, 0)) };
}

juce::Point<int> pointOnRing (float angle, float radius, juce::Point<float> centre)
{
    // Angles run clockwise from straight up because screen y grows downwards: angle 0 is above the
    // centre and pi/2 is to its right.
    return { juce::roundToInt (centre.x + radius * std::sin (angle)), juce::roundToInt (centre.y - radius * std::cos (angle)) };
}
} // namespace

// Pins the defaults a plain knob starts with, including the 33 ms ring timer and a ring image that
// matches the component bounds.
TEST (Knob, StartsAsTheLibrarySetsItUp)
{
    Knob knob;
    EXPECT_EQ (knob.getWidth(), 60);
    EXPECT_EQ (knob.getHeight(), 60);
    EXPECT_EQ (knob.getMinimum(), 0.0);
    EXPECT_EQ (knob.getMaximum(), 1.0);
    EXPECT_EQ (knob.getInterval(), 0.01);
    EXPECT_EQ (knob.getSliderStyle(), juce::Slider::RotaryVerticalDrag);
    EXPECT_EQ (knob.getTextBoxPosition(), juce::Slider::NoTextBox);
    EXPECT_TRUE (knob.isTimerRunning());
    EXPECT_EQ (knob.getTimerInterval(), 33);
    EXPECT_TRUE (knob.useSliderPaint);
    EXPECT_EQ (knob.component, &knob);
    EXPECT_TRUE (knob.isKnobControl);
    EXPECT_FALSE (knob.isButtonControl);
    EXPECT_FLOAT_EQ (knob.ringInnerProportion, 0.9f);
    EXPECT_FLOAT_EQ (knob.ringInset, 3.0f);
    EXPECT_FLOAT_EQ (knob.arcEndGap, 0.2f);
    EXPECT_EQ (knob.glowRadius, 3);
    EXPECT_TRUE (knob.modulationImage.isValid());
    // The ring image must cover the same bounds as the component, because the ring tests read its
    // pixels in component coordinates.
    EXPECT_EQ (knob.modulationImage.getBounds(), knob.getLocalBounds());

    knob.setSize (90, 40);
    EXPECT_EQ (knob.modulationImage.getBounds(), knob.getLocalBounds()) << "the ring image follows the size";
}

// Checks which strip frame is shown for a value, along both strip orientations.
TEST (Knob, PaintsTheFrameOfItsValue)
{
    // 129 frames over 1297 rows: 10 rows a frame and 7 left over, so frame f
    // starts at row f * 1297 / 129 in integer arithmetic.
    constexpr int frames = 129, length = 1297, frameSize = length / frames;

    struct Case
    {
        double proportion;
        int frame;
    };
    // The frame is not rounded to the nearest: 0.999 * 128 = 127.87 still shows frame 127, and
    // only a value of exactly 1.0 reaches the last frame, 128.
    const Case cases[] = { { 0.0, 0 }, { 0.5, 64 }, { 0.995, 127 }, { 0.999, 127 }, { 1.0, 128 } };

    for (const bool vertical : { true, false })
    {
        Knob knob;
        // An interval of 0 stops the default 0.01 step from snapping 0.995 and 0.999 to other
        // values.
        knob.setRange (0.0, 1.0, 0.0);
        knob.setFilmStrip (numberedStrip (length, 4, vertical), frames, vertical);
        EXPECT_FALSE (knob.useSliderPaint);
        // One frame in size, 10 rows for frame 64 starting at 64 * 1297 / 129 = 643, so the first
        // and last rendered pixels are rows 643 and 652.
        knob.setSize (vertical ? 4 : frameSize, vertical ? frameSize : 4);

        for (const auto& c : cases)
        {
            knob.setValue (c.proportion, juce::dontSendNotification);
            const auto [first, last] = shownRange (knob, vertical, juce::String ("knob-frame-") + (vertical ? "v-" : "h-") + juce::String (c.frame));
            const int start = c.frame * length / frames;
            EXPECT_EQ (first, start) << c.proportion << (vertical ? " vertical" : " horizontal");
            EXPECT_EQ (last, start + frameSize - 1) << c.proportion;
        }

        // The last frame ends at row 1295: the strip's last row is never shown.
        EXPECT_EQ (128 * length / frames + frameSize - 1, length - 2);
    }
}

// 4 frames over 40 rows make 10x10 frames; a 16x16 knob with an inset of 3 leaves exactly 3 pixels
// on each side, so the ink must start at (3, 3).
TEST (Knob, VerticalFramesKeepTheirInset)
{
    Knob knob;
    knob.setFilmStrip (numberedStrip (40, 10, true), 4, true);
    knob.imageInset = 3;
    knob.setSize (16, 16);
    knob.setValue (0.0, juce::dontSendNotification);
    const auto image = renderComponent (knob, "knob-inset");
    EXPECT_EQ (inkBounds (image), juce::Rectangle<int> (3, 3, 10, 10));
}

// The knob needs a parent so that disabling the parent can reach it.
TEST (Knob, WithoutAnImageOnlyTheOverlaysPaint)
{
    juce::Component parent;
    Knob knob;
    parent.addAndMakeVisible (knob);
    parent.setSize (60, 60);

    // A knob that was never given a strip paints as a slider.
    EXPECT_GT (countInk (renderComponent (knob, "knob-slider-look"), knob.getLocalBounds()), 0);

    // An empty image with a frame count turns off the slider look, so nothing paints until an
    // overlay does.
    knob.setFilmStrip ({}, 129, true);
    EXPECT_EQ (countInk (renderComponent (knob, "knob-null-strip"), knob.getLocalBounds()), 0) << "no slider fallback";

    float amount = 0.4f;
    knob.modulationSource = &amount;
    // Calling the timer by hand reads the modulation source at once instead of waiting 33 ms.
    knob.timerCallback();
    EXPECT_GT (countInk (renderComponent (knob, "knob-null-strip-ring"), knob.getLocalBounds()), 0) << "the ring still paints";

    knob.modulationSource = nullptr;
    parent.setEnabled (false);
    const auto disabled = renderComponent (knob, "knob-null-strip-disabled");
    // The centre pixel carries alpha 0x7f even though the knob paints no strip.
    EXPECT_EQ (disabled.getPixelAt (30, 30).getAlpha(), 0x7f) << "the overlay still paints";
}

TEST (Knob, DisabledKnobsAreDarkened)
{
    juce::Component parent;
    Knob knob;
    parent.addAndMakeVisible (knob);
    // Three white 60x60 frames, so frame 0 fills the knob's default 60x60 bounds.
    juce::Image white (juce::Image::ARGB, 60, 60 * 3, true, juce::SoftwareImageType());
    white.clear (white.getBounds(), juce::Colours::white);
    knob.setFilmStrip (white, 3, true);

    EXPECT_EQ (renderComponent (knob, "knob-enabled").getPixelAt (30, 30), juce::Colours::white);

    parent.setEnabled (false);
    const auto image = renderComponent (knob, "knob-disabled");
    EXPECT_TRUE (colourNear (image.getPixelAt (30, 30), juce::Colour (0xff808080), 1)) << "half black over white";
    // The corner pixel lies outside the circle inscribed in the 60x60 bounds and keeps the strip's
    // white.
    EXPECT_EQ (image.getPixelAt (0, 0), juce::Colours::white) << "outside the ellipse";
}

TEST (Knob, RingStopsAtTheEndsOfTheArc)
{
    ostrel::OstrelDefaultLookAndFeel lookAndFeel;
    juce::Component parent;
    Knob knob;
    parent.addAndMakeVisible (knob);
    knob.setLookAndFeel (&lookAndFeel);
    knob.setSize (100, 100);
    knob.setValue (0.5, juce::dontSendNotification);

    const auto rotary = knob.getRotaryParameters();
    // The ring spans the rotary arc shortened by arcEndGap at each end; a0 and a1 are those
    // shortened ends.
    const float a0 = rotary.startAngleRadians + knob.arcEndGap;
    const float a1 = rotary.endAngleRadians - knob.arcEndGap;
    const float middle = (a0 + a1) * 0.5f;
    const juce::Point<float> centre (50.0f, 50.0f);
    // Outer radius 50 - ringInset 3 = 47, inner 47 * ringInnerProportion 0.9 = 42.3, so 45 lies
    // inside the ring band.
    const float radius = 45.0f; // between the inner (42.3) and outer (47) radius

    float amount = 0.0f;
    knob.modulationSource = &amount;

    struct Case
    {
        float amount;
        float inside;
        float outside;
    };
    // With the value at 0.5 the ring starts from the middle of the arc; a normalised amount is a
    // fraction of the range, so 0.25 covers a quarter of a1 - a0, and amounts past either end are
    // clamped to a0 or a1.
    const Case cases[] = {
        { 10.0f, a1 - 0.05f, a1 + 0.1f }, // far past the end: stops at a1
        { -10.0f, a0 + 0.05f, a0 - 0.1f }, // far before the start: stops at a0
        { 0.25f, middle + 0.1f, middle - 0.1f }, // a quarter of the arc, clockwise from the value
    };

    for (const auto& c : cases)
    {
        amount = c.amount;
        // Redraws the cached ring directly, without going through the timer.
        knob.drawModulationToImage();
        keepImage (knob.modulationImage, "knob-ring-" + juce::String (c.amount));
        const auto in = pointOnRing (c.inside, radius, centre);
        const auto out = pointOnRing (c.outside, radius, centre);
        EXPECT_TRUE (colourNear (knob.modulationImage.getPixelAt (in.x, in.y), juce::Colour (0xffff0000))) << c.amount;
        EXPECT_EQ (knob.modulationImage.getPixelAt (out.x, out.y).getAlpha(), 0) << c.amount;
    }

    // In the value's units: an amount of 0.5 on a range of 0..2 is a quarter.
    knob.setRange (0.0, 2.0, 0.0);
    knob.setValue (1.0, juce::dontSendNotification);
    // With a non-normalised amount in value units, 0.5 out of a 0..2 range is 0.25 of the arc. The
    // value 1.0 is that range's centre, so the ring again starts at the middle.
    knob.modulationIsNormalised = false;
    amount = 0.5f;
    knob.drawModulationToImage();
    const auto quarter = pointOnRing (middle + (a1 - a0) * 0.25f - 0.05f, radius, centre);
    const auto beyond = pointOnRing (middle + (a1 - a0) * 0.25f + 0.05f, radius, centre);
    EXPECT_GT (knob.modulationImage.getPixelAt (quarter.x, quarter.y).getAlpha(), 0);
    EXPECT_EQ (knob.modulationImage.getPixelAt (beyond.x, beyond.y).getAlpha(), 0);

    // Disabling a parent greys the ring.
    parent.setEnabled (false);
    knob.drawModulationToImage();
    EXPECT_TRUE (colourNear (knob.modulationImage.getPixelAt (quarter.x, quarter.y), juce::Colour (0x80808080)));

    // The painted ring is the cached image, glowing.
    parent.setEnabled (true);
    knob.drawModulationToImage();
    EXPECT_GT (renderComponent (knob, "knob-ring-painted").getPixelAt (quarter.x, quarter.y).getAlpha(), 0);
    // Detaches the look-and-feel before the test's locals are destroyed.
    knob.setLookAndFeel (nullptr);
}

// Marks a pixel of the cached ring to detect whether the timer drew the ring again.
TEST (Knob, RingIsRenderedOnlyWhileTheAmountMoves)
{
    Knob knob;
    knob.setSize (60, 60);
    const auto marked = [&knob] { return knob.modulationImage.getPixelAt (0, 0) == juce::Colours::blue; };
    const auto mark = [&knob] { knob.modulationImage.setPixelAt (0, 0, juce::Colours::blue); };

    float amount = 0.0f;
    knob.modulationSource = &amount;
    mark();
    knob.timerCallback();
    // The ring is never rendered while the amount has been 0 from the start.
    EXPECT_TRUE (marked()) << "an amount of 0 from the start is never rendered";
    EXPECT_FALSE (knob.ringDrawn);

    amount = 0.3f;
    knob.timerCallback();
    EXPECT_TRUE (knob.ringDrawn);
    EXPECT_GT (countInk (knob.modulationImage, knob.getLocalBounds()), 0);

    amount = 0.0f;
    // Going back to 0 draws the ring one last time, cleared, so no stale arc stays on screen.
    knob.timerCallback();
    EXPECT_FALSE (knob.ringDrawn);
    EXPECT_EQ (countInk (knob.modulationImage, knob.getLocalBounds()), 0) << "rendered once more, clear";

    mark();
    knob.timerCallback();
    knob.timerCallback();
    EXPECT_TRUE (marked()) << "then no more work";

    // Without a source the timer leaves the image alone even though the float it used to point at
    // is now non-zero.
    knob.modulationSource = nullptr;
    amount = 0.5f;
    knob.timerCallback();
    EXPECT_TRUE (marked()) << "no source, no ring";
}

TEST (Knob, PopUpMenuClicksNeverMoveIt)
{
    Knob knob;
    knob.setValue (0.5, juce::dontSendNotification);

    // A 50-pixel drag up moves 50 / 250 of the 0..1 range, so 0.5 becomes 0.7.
    dragVertically (knob, -50.0f);
    EXPECT_NEAR (knob.getValue(), 0.7, 1e-9) << "a plain drag up moves it by 50 of 250 pixels";

    // Right-button and Ctrl-left-button drags, which open the pop-up menu, leave the value
    // unchanged.
    for (const auto modifiers : { rightButton, ctrlLeftButton })
    {
        dragVertically (knob, -50.0f, modifiers);
        EXPECT_NEAR (knob.getValue(), 0.7, 1e-9) << "right or Ctrl-click, even after a real drag";
    }

    knob.mouseClicksDisabled = true;
    dragVertically (knob, 50.0f);
    EXPECT_NEAR (knob.getValue(), 0.7, 1e-9) << "clicks disabled";
}

TEST (Knob, ReturnsToTheCentreOnlyWhenAsked)
{
    Knob knob;
    knob.setValue (0.9, juce::dontSendNotification);
    // Ending a drag is simulated by calling the slider listener method with the knob itself.
    knob.sliderDragEnded (&knob);
    EXPECT_EQ (knob.getValue(), 0.9);

    knob.returnToCentre = true;
    knob.sliderDragEnded (&knob);
    // 0.5 is the middle of the default 0..1 range.
    EXPECT_EQ (knob.getValue(), 0.5);
}

TEST (ValueBubble, SizeFollowsItsText)
{
    juce::Slider slider;
    ostrel::PopupDisplayComponent bubble (slider);
    const auto font = slider.getLookAndFeel().getSliderPopupFont (slider);

    int width = 0, height = 0;

    for (const juce::String text : { "Dry/Wet: 0/100", "Fade: 12.3%", "" })
    {
        bubble.text = text;
        bubble.getContentSize (width, height);
        // The width is the text's width rounded up plus 12, so the empty string gives 12. The
        // height is 1.5 font heights rounded down, whatever the text.
        EXPECT_EQ (width, (int) std::ceil (font.getStringWidthFloat (text)) + 12) << text;
        EXPECT_EQ (height, (int) (font.getHeight() * 1.5f)) << text;
    }

    bubble.text = "Dry/Wet: 0/100";
    int shortWidth = 0;
    bubble.getContentSize (shortWidth, height);
    bubble.text = "Dry/Wet: 0/100 and a longer text";
    bubble.getContentSize (width, height);
    EXPECT_GT (width, shortWidth);
}

TEST (ValueBubble, PaintsItsTextInTheTooltipColour)
{
    ostrel::OstrelDefaultLookAndFeel lookAndFeel;
    juce::Slider slider;
    slider.setLookAndFeel (&lookAndFeel);
    {
        // The bubble is scoped so it is destroyed before its slider's look-and-feel is detached.
        ostrel::PopupDisplayComponent bubble (slider);
        bubble.text = "Dry/Wet: 0/100";
        int width = 0, height = 0;
        bubble.getContentSize (width, height);
        const auto image = render (width, height, "bubble-content", [&] (juce::Graphics& g) { bubble.paintContent (g, width, height); });
        // The strongest pixel stands for the text colour, and more than 20 inked pixels show that
        // real glyphs were drawn.
        EXPECT_TRUE (colourNear (strongestPixel (image, image.getBounds()), juce::Colours::white, 8));
        EXPECT_GT (countInk (image, image.getBounds()), 20);
    }
    slider.setLookAndFeel (nullptr);
}
