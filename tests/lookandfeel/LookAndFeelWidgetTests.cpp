#include "LookAndFeelTesting.h"

// Combo boxes, labels and rotary sliders.

//==============================================================================
TEST (LookAndFeel, ComboBoxShowsOnlyItsCentredLabelInTheAccent)
{
    LookAndFeel lookAndFeel;
    juce::ComboBox box;
    box.setLookAndFeel (&lookAndFeel);
    box.setBounds (0, 0, 160, 30);
    box.addItem ("1/4 bar", 1);
    box.setSelectedId (1, juce::dontSendNotification);

    ASSERT_EQ (box.getNumChildComponents(), 1);
    auto* label = dynamic_cast<juce::Label*> (box.getChildComponent (0));
    ASSERT_NE (label, nullptr);
    EXPECT_EQ (label->getBounds(), juce::Rectangle<int> (0, 0, 160, 30));
    EXPECT_EQ (label->getJustificationType(), juce::Justification::centred);
    EXPECT_FLOAT_EQ (label->getFont().getHeight(), 14.0f);
    EXPECT_EQ (hex (label->findColour (juce::Label::textColourId)), hex (red));
    EXPECT_EQ (label->getText(), "1/4 bar");

    const auto image = renderComponent (box, "combo-box");
    const auto ink = inkBounds (image);
    EXPECT_NEAR (ink.getCentreX(), 80, 2) << "centred";
    EXPECT_NEAR (ink.getCentreY(), 15, 3);
    EXPECT_EQ (countInk (image, { 0, 0, 40, 30 }), 0) << "no box, no arrow, no background";
    EXPECT_EQ (countInk (image, { 120, 0, 40, 30 }), 0);
    EXPECT_TRUE (colourNear (strongestPixel (image, ink), red, 1));

    box.setLookAndFeel (nullptr);

    // The text box it makes starts empty.
    juce::ComboBox other;
    std::unique_ptr<juce::Label> textBox (lookAndFeel.createComboBoxTextBox (other));
    EXPECT_TRUE (textBox->getName().isEmpty());
    EXPECT_TRUE (textBox->getText().isEmpty());
}

//==============================================================================
TEST (LookAndFeel, LabelDrawsOnlyItsTextInItsColour1)
{
    // colour1Id of the label itself, else of the look-and-feel; the label's
    // text, background and outline colours and its enablement play no part.
    struct Case
    {
        juce::uint32 labelColour1;
        bool enabled;
        bool editing;
        juce::uint32 expected;
        const char* name;
    };

    const Case cases[] = {
        { 0, true, false, 0xffff0000, "label-accent" },
        { 0xff00ff00, true, false, 0xff00ff00, "label-own-colour1" },
        { 0, false, false, 0xffff0000, "label-disabled" },
        { 0, true, true, 0xffff0000, "label-editing" },
    };

    for (const auto& c : cases)
    {
        LookAndFeel lookAndFeel;
        juce::Label label ({}, "Dry/Wet");
        label.setLookAndFeel (&lookAndFeel);
        label.setBounds (0, 0, 120, 30);
        label.setColour (juce::Label::textColourId, juce::Colours::blue);
        label.setColour (juce::Label::backgroundColourId, juce::Colours::yellow);
        label.setColour (juce::Label::outlineColourId, juce::Colours::cyan);

        if (c.labelColour1 != 0)
            label.setColour (LookAndFeel::colour1Id, juce::Colour (c.labelColour1));

        label.setEnabled (c.enabled);

        if (c.editing)
        {
            // Off screen the editor cannot take the focus; debug builds log a
            // JUCE assertion about that, and the label is in editing all the same.
            label.setEditable (true);
            label.showEditor();
            ASSERT_TRUE (label.isBeingEdited());
        }

        const auto image = render (120, 30, c.name, [&] (juce::Graphics& g) { lookAndFeel.drawLabel (g, label); });

        EXPECT_EQ (countInk (image, { 0, 0, 120, 2 }), 0) << c.name << ": no outline or background";
        EXPECT_EQ (countInk (image, { 0, 0, 3, 30 }), 0) << c.name;
        EXPECT_GT (countInk (image, { 0, 0, 120, 30 }), 50) << c.name;
        EXPECT_TRUE (colourNear (strongestPixel (image, { 0, 0, 120, 30 }), juce::Colour (c.expected), 1)) << c.name;

        label.setLookAndFeel (nullptr);
    }
}

TEST (LookAndFeel, LabelFitsAsManyLinesAsItsTextAreaHoldsFontHeights)
{
    // A border of 2 on every side and a 14-pixel font: a 32-pixel label has
    // room for 2 lines, a 46-pixel one for 3, a 20-pixel one for 1.
    struct Case
    {
        int height, lines;
    };

    for (const auto c : { Case { 32, 2 }, Case { 46, 3 }, Case { 20, 1 }, Case { 10, 1 } })
    {
        LookAndFeel lookAndFeel;
        juce::Label label ({}, "MIX FADE HALF BAR LOOP");
        label.setLookAndFeel (&lookAndFeel);
        label.setBorderSize (juce::BorderSize<int> (2));
        label.setFont (juce::Font (14.0f));
        label.setMinimumHorizontalScale (1.0f);
        label.setBounds (0, 0, 70, c.height);

        const auto name = "label-lines-" + juce::String (c.height);
        const auto image = render (70, c.height, name, [&] (juce::Graphics& g) { lookAndFeel.drawLabel (g, label); });

        EXPECT_EQ (countInkBands (image), c.lines) << name;
        label.setLookAndFeel (nullptr);
    }
}

//==============================================================================
namespace
{
// From 7:30 through 12 o'clock to 4:30; the middle of the arc points up.
constexpr float startAngle = 1.25f * pi;
constexpr float endAngle = 2.75f * pi;

struct RotaryRig
{
    RotaryRig (int size, double value, bool uni = false, bool enabled = true)
    {
        slider.setLookAndFeel (&lookAndFeel);
        slider.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
        slider.setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
        slider.setRotaryParameters (startAngle, endAngle, true);
        slider.setRange (0.0, 1.0);
        slider.setValue (value, juce::dontSendNotification);
        slider.setBounds (0, 0, size, size);
        slider.setEnabled (enabled);

        if (uni)
            slider.getProperties().set ("uni", true);
    }

    ~RotaryRig() { slider.setLookAndFeel (nullptr); }

    juce::Image paint (const juce::String& name) { return image = renderComponent (slider, name); }

    /** The pixel at the given angle (clockwise from 12 o'clock) and distance from the centre. */
    juce::Colour at (float angle, float distance) const
    {
        const auto centre = (float) slider.getWidth() * 0.5f;
        return image.getPixelAt ((int) std::floor (centre + distance * std::sin (angle)),
                                 (int) std::floor (centre - distance * std::cos (angle)));
    }

    LookAndFeel lookAndFeel;
    juce::Slider slider;
    juce::Image image;
};
} // namespace

TEST (LookAndFeel, RotarySliderUsesThePointerUpToRadiusTenAndTheArcFromEleven)
{
    // At 0.5 the pointer points straight up. Size 30 gives radius 10: a ring
    // at 8 and a pointer line from the centre; size 32 gives radius 11: a
    // filled arc between 7.7 and 11 around an empty middle.
    {
        RotaryRig pointer (30, 0.5);
        pointer.paint ("rotary-radius-10");

        // The fill colour 0x7FFF0000 at alpha 0.8, not brightened.
        EXPECT_TRUE (colourNear (pointer.at (0.0f, 4.0f), juce::Colour (0xccff0000), 2)) << "pointer line";
        EXPECT_GT (pointer.at (1.5f * pi, 8.0f).getAlpha(), 0) << "ring";
        EXPECT_EQ (pointer.at (1.5f * pi, 9.5f).getAlpha(), 0) << "no arc outside the ring";
        EXPECT_EQ (pointer.at (pi, 4.0f).getAlpha(), 0) << "pointer only on one side";
    }

    {
        RotaryRig arc (32, 0.5);
        arc.paint ("rotary-radius-11");

        EXPECT_EQ (arc.at (0.0f, 4.0f).getAlpha(), 0) << "the middle is empty";
        EXPECT_GT (arc.at (1.5f * pi, 9.5f).getAlpha(), 200) << "filled arc on the left";
        EXPECT_LT (arc.at (0.5f * pi, 9.5f).getAlpha(), 40) << "only the faint track on the right";
        EXPECT_GT (arc.at (0.5f * pi, 9.5f).getAlpha(), 10);
        EXPECT_EQ (arc.at (pi, 9.5f).getAlpha(), 0) << "nothing in the gap at the bottom";
    }
}

TEST (LookAndFeel, RotaryArcFillsFromTheStartOrWithUniFromTheMiddle)
{
    // Size 64: radius 27, the arc between 18.9 and 27; probes at 23 in the
    // lower left (0.4 of the way), upper left (0.4 to 0.5) and upper right
    // (0.5 to 0.6) of the arc.
    const float lowerLeft = 1.45f * pi, upperLeft = 1.85f * pi, upperRight = 2.15f * pi;

    struct Case
    {
        double value;
        bool uni;
        bool lowerLeftFilled, upperLeftFilled, upperRightFilled;
        const char* name;
    };

    const Case cases[] = {
        { 0.25, false, true, false, false, "rotary-quarter" },
        { 0.5, false, true, true, false, "rotary-half" },
        { 0.5, true, false, false, false, "rotary-uni-half" },
        { 0.25, true, false, true, false, "rotary-uni-quarter" },
        { 0.75, true, false, false, true, "rotary-uni-three-quarters" },
    };

    // The fill colour brightened by 0.2 is 0x7FFF2A2A; the arc is drawn at
    // alpha 0.8 and the whole track over it at alpha 0x19.
    const juce::Colour filled (0xd1ff2a2a);
    const juce::Colour track (0x19ff2a2a);

    for (const auto& c : cases)
    {
        RotaryRig rig (64, c.value, c.uni);
        rig.paint (c.name);

        EXPECT_TRUE (colourNear (rig.at (lowerLeft, 23.0f), c.lowerLeftFilled ? filled : track, 3)) << c.name;
        EXPECT_TRUE (colourNear (rig.at (upperLeft, 23.0f), c.upperLeftFilled ? filled : track, 3)) << c.name;
        EXPECT_TRUE (colourNear (rig.at (upperRight, 23.0f), c.upperRightFilled ? filled : track, 3)) << c.name;
        EXPECT_EQ (rig.at (pi, 23.0f).getAlpha(), 0) << c.name << ": the gap at the bottom";
        EXPECT_EQ (rig.at (0.0f, 12.0f).getAlpha(), 0) << c.name << ": the middle";
    }
}

TEST (LookAndFeel, DisabledRotarySliderIsGrey)
{
    {
        RotaryRig pointer (30, 0.5, false, false);
        pointer.paint ("rotary-radius-10-disabled");
        EXPECT_TRUE (colourNear (pointer.at (0.0f, 4.0f), juce::Colour (0x80808080), 2));
    }

    {
        RotaryRig arc (64, 0.5, false, false);
        arc.paint ("rotary-disabled");

        const auto filledPart = arc.at (1.45f * pi, 23.0f);
        EXPECT_GT (filledPart.getAlpha(), 120) << hex (filledPart);
        EXPECT_GT (filledPart.getGreen(), 90) << hex (filledPart) << ": grey under the faint red track";
        EXPECT_TRUE (colourNear (arc.at (2.15f * pi, 23.0f), juce::Colour (0x19ff2a2a), 3)) << "the track stays";
    }
}
