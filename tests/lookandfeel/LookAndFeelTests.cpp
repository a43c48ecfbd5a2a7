/*
 * Tests the default look-and-feel, partly through its colour table and font choices and partly by
 * drawing into images and reading pixels back. Each test builds its own look-and-feel, so a colour
 * set in one case cannot leak into the next. Components given the look-and-feel through
 * setLookAndFeel are reset to nullptr before the test ends, so none still points at it when it is
 * destroyed. The brighter and darker values used in the drawing tests come from the exact integer
 * rules that the truncation test checks. The drawing tests therefore compare most pixels with zero
 * or one step of tolerance.
 */
#include "LookAndFeelTesting.h"

// Colours, fonts, the resize corner, buttons and the value bubble.

//==============================================================================
TEST (LookAndFeel, ColourTableHoldsTheRedAccentAndStandardColours)
{
    // The two custom IDs are pinned to these numbers, so renumbering them fails here.
    EXPECT_EQ (LookAndFeel::colour1Id, 0xD56D);
    EXPECT_EQ (LookAndFeel::colour2Id, 0xD56E);

    struct Case
    {
        int id;
        juce::uint32 argb;
        const char* name;
    };

    // The alphas are fractions of the accent: 0x7f is about half, 0xcc is 204 (0.8 of 255) and
    // 0x66 is 102 (0.4 of 255).
    const Case cases[] = {
        { LookAndFeel::colour1Id, 0xffff0000, "colour1Id" },
        { LookAndFeel::colour2Id, 0xffff0000, "colour2Id" },
        { juce::Slider::rotarySliderFillColourId, 0x7fff0000, "rotary fill" },
        { juce::PopupMenu::highlightedBackgroundColourId, 0xffff0000, "menu highlight" },
        { juce::Label::textColourId, 0xccff0000, "label text" },
        { juce::AlertWindow::backgroundColourId, 0xff333333, "alert background" },
        { juce::AlertWindow::outlineColourId, 0xff000000, "alert outline" },
        { juce::TooltipWindow::backgroundColourId, 0xff333333, "tooltip background" },
        { juce::TooltipWindow::textColourId, 0xffffffff, "tooltip text" },
        { juce::TextButton::textColourOnId, 0xffff0000, "button text on" },
        { juce::TextButton::buttonOnColourId, 0xffff0000, "button on" },
        { juce::ScrollBar::thumbColourId, 0xffff0000, "scroll bar thumb" },
        { juce::ScrollBar::backgroundColourId, 0x66ff0000, "scroll bar background" },
    };

    LookAndFeel lookAndFeel;

    for (const auto& c : cases)
    {
        // findColour returns some colour even for an ID that nobody set, so this check keeps an
        // accidental match from passing.
        EXPECT_TRUE (lookAndFeel.isColourSpecified (c.id)) << c.name;
        EXPECT_EQ (hex (lookAndFeel.findColour (c.id)), hex (juce::Colour (c.argb))) << c.name;
    }

    // The rest is the framework's dark scheme.
    const auto dark = juce::LookAndFeel_V4::getDarkColourScheme();
    // The look-and-feel is built on the framework's dark scheme, so its window background is the
    // same colour.
    EXPECT_EQ (lookAndFeel.getCurrentColourScheme().getUIColour (juce::LookAndFeel_V4::ColourScheme::windowBackground),
               dark.getUIColour (juce::LookAndFeel_V4::ColourScheme::windowBackground));
    // A colour the table does not override matches what a plain LookAndFeel_V4 with the dark
    // scheme would give.
    EXPECT_EQ (lookAndFeel.findColour (juce::PopupMenu::backgroundColourId),
               juce::LookAndFeel_V4 (dark).findColour (juce::PopupMenu::backgroundColourId));
}

TEST (LookAndFeel, FrameworkBrighterAndDarkerTruncateExactly)
{
    // The drawings use Colour::brighter and darker as they are: for every
    // channel value and every amount used they give 255 - (255 - c) / (1 + a)
    // and c / (1 + a), truncated, with a in tenths so the check is exact.
    for (const int tenths : { 2, 4, 5, 6, 8 })
    {
        const auto amount = (float) tenths / 10.0f;

        for (int c = 0; c < 256; ++c)
        {
            // Red runs 0 to 255 while green runs 255 down to 0, so each pass covers every channel
            // value twice; alpha 0x7f shows that alpha is left alone.
            const juce::Colour colour ((juce::uint8) c, (juce::uint8) (255 - c), (juce::uint8) c, (juce::uint8) 0x7f);
            // Adding 9 + tenths before dividing by 10 + tenths rounds up, so this is 255 minus the
            // ceiling. For a = 0.4 and v = 0 it gives 2563 / 14 = 183, and 255 - 183 = 72, which
            // is the 0x48 in the hover outline 0xFFFF4848.
            const auto brighter = [tenths] (int v) { return 255 - ((255 - v) * 10 + 9 + tenths) / (10 + tenths); };
            // For a = 0.4 and v = 255 it gives 2550 / 14 = 182, which is 0xB6, the pressed outline
            // 0xFFB60000.
            const auto darker = [tenths] (int v) { return v * 10 / (10 + tenths); };

            ASSERT_EQ (colour.brighter (amount).getRed(), brighter (c)) << amount << " " << c;
            ASSERT_EQ (colour.brighter (amount).getGreen(), brighter (255 - c)) << amount << " " << c;
            ASSERT_EQ (colour.brighter (amount).getAlpha(), 0x7f);
            ASSERT_EQ (colour.darker (amount).getRed(), darker (c)) << amount << " " << c;
            ASSERT_EQ (colour.darker (amount).getGreen(), darker (255 - c)) << amount << " " << c;
            ASSERT_EQ (colour.darker (amount).getAlpha(), 0x7f);
        }
    }
}

TEST (LookAndFeel, FontsArePlainBuiltInDejaVuSansOfFixedHeights)
{
    LookAndFeel lookAndFeel;
    juce::TextButton button;
    juce::ComboBox box;
    juce::Label label;

    struct Case
    {
        juce::Font font;
        float height;
        const char* name;
    };

    // Text button fonts are 0.6 of the button height, capped at 15: heights 10, 20 and 25 give 6,
    // 12 and 15, and 60 is also held at 15.
    const Case cases[] = {
        { lookAndFeel.getTextButtonFont (button, 10), 6.0f, "text button 10 high" },
        { lookAndFeel.getTextButtonFont (button, 20), 12.0f, "text button 20 high" },
        { lookAndFeel.getTextButtonFont (button, 25), 15.0f, "text button 25 high" },
        { lookAndFeel.getTextButtonFont (button, 60), 15.0f, "text button 60 high" },
        { lookAndFeel.getPopupMenuFont(), 40.0f, "popup menu" },
        { lookAndFeel.getComboBoxFont (box), 14.0f, "combo box" },
        { lookAndFeel.getLabelFont (label), 14.0f, "label" },
    };

    for (const auto& c : cases)
    {
        EXPECT_FLOAT_EQ (c.font.getHeight(), c.height) << c.name;
        EXPECT_EQ (c.font.getStyleFlags(), juce::Font::plain) << c.name;
        EXPECT_EQ (c.font.getTypefaceName(), "DejaVu Sans") << c.name;
        // The typeface pointers are compared, so a system font with the same name would fail.
        EXPECT_EQ (c.font.getTypefacePtr(), ostrel::EmbeddedFonts::sans()) << c.name << ": the one built in, not the machine's";
    }

    juce::Slider slider;
    const auto bubble = lookAndFeel.getSliderPopupFont (slider);
    EXPECT_FLOAT_EQ (bubble.getHeight(), 15.0f);
    // The slider's value bubble is the one font here that is expected to be bold.
    EXPECT_EQ (bubble.getTypefacePtr(), ostrel::EmbeddedFonts::sansBold()) << "the value bubble";
}

TEST (LookAndFeel, FontsOfTheDefaultFamiliesAreTheBuiltInOnes)
{
    LookAndFeel lookAndFeel;
    using ostrel::EmbeddedFonts;
    // The platform's default sans-serif and monospaced names are used, so both the default name
    // and "DejaVu Sans" must resolve to the embedded typefaces.
    const auto sans = juce::Font::getDefaultSansSerifFontName(), mono = juce::Font::getDefaultMonospacedFontName();

    struct Case
    {
        juce::Font font;
        juce::Typeface::Ptr expected;
    };

    const Case cases[] = {
        { juce::Font (sans, 12.0f, juce::Font::plain), EmbeddedFonts::sans() },
        { juce::Font (sans, 30.0f, juce::Font::bold), EmbeddedFonts::sansBold() },
        { juce::Font ("DejaVu Sans", 12.0f, juce::Font::bold), EmbeddedFonts::sansBold() },
        { juce::Font (mono, 18.0f, juce::Font::bold), EmbeddedFonts::monospacedBold() },
    };

    for (const auto& c : cases)
        EXPECT_EQ (lookAndFeel.getTypefaceForFont (c.font), c.expected) << c.font.toString();

    // Other families, and a weight not built in, are the machine's.
    for (const auto& font : { juce::Font (mono, 12.0f, juce::Font::plain), juce::Font ("DejaVu Serif", 12.0f, juce::Font::plain) })
    {
        // Plain monospaced has only a bold embedded face and serif has none, so both must come
        // from the system.
        const auto typeface = lookAndFeel.getTypefaceForFont (font);
        EXPECT_NE (typeface, EmbeddedFonts::sans());
        EXPECT_NE (typeface, EmbeddedFonts::sansBold());
        EXPECT_NE (typeface, EmbeddedFonts::monospacedBold());
    }
}

//==============================================================================
TEST (LookAndFeel, ResizeCornerDrawsFourDiagonalLinesGreyOrAccentWhenHovered)
{
    // In a 40 × 40 corner the lines are 4 pixels thick and cross the diagonal
    // from the top left at pixels 20, 26, 32 and 38.
    struct Case
    {
        bool over, dragging;
        juce::uint32 accent, expected;
        const char* name;
    };

    // The green-accent cases show that the hovered colour follows colour1Id, while the idle grey
    // 0xff555555 ignores the accent.
    const Case cases[] = {
        { false, false, 0xffff0000, 0xff555555, "corner-idle" },
        { true, false, 0xffff0000, 0xffff0000, "corner-hovered" },
        { false, true, 0xffff0000, 0xffff0000, "corner-dragging" },
        { true, true, 0xffff0000, 0xffff0000, "corner-hovered-dragging" },
        { true, false, 0xff00ff00, 0xff00ff00, "corner-hovered-green-accent" },
        { false, false, 0xff00ff00, 0xff555555, "corner-idle-green-accent" },
    };

    for (const auto& c : cases)
    {
        LookAndFeel lookAndFeel;
        // The accent is set on the look-and-feel itself, which the corner drawing reads.
        lookAndFeel.setColour (LookAndFeel::colour1Id, juce::Colour (c.accent));

        const auto image = render (40, 40, c.name, [&] (juce::Graphics& g) { lookAndFeel.drawCornerResizer (g, 40, 40, c.over, c.dragging); });

        std::vector<int> lineStarts;

        // A line start is an inked pixel on the main diagonal whose upper-left neighbour is empty.
        // The gaps between the lines leave empty diagonal pixels, so each line adds exactly one
        // start.
        for (int i = 0; i < 40; ++i)
            if (image.getPixelAt (i, i).getAlpha() > 0 && (i == 0 || image.getPixelAt (i - 1, i - 1).getAlpha() == 0))
                lineStarts.push_back (i);

        EXPECT_EQ (lineStarts.size(), 4u) << c.name;

        // Zero tolerance holds because the line centres are fully covered, so edge antialiasing
        // does not reach them.
        for (const int centre : { 20, 26, 32, 38 })
            EXPECT_TRUE (colourNear (image.getPixelAt (centre, centre), juce::Colour (c.expected), 0))
                << c.name << " at " << centre;

        EXPECT_EQ (countInk (image, { 0, 0, 15, 15 }), 0) << c.name << ": the top left stays empty";
    }
}

TEST (LookAndFeel, ResizableCornerComponentPaintsThroughTheLookAndFeel)
{
    LookAndFeel lookAndFeel;
    juce::Component owner;
    owner.setSize (200, 200);
    // The component is given no constrainer; it only needs an owner to resize.
    juce::ResizableCornerComponent corner (&owner, nullptr);
    corner.setLookAndFeel (&lookAndFeel);
    corner.setSize (20, 20);

    const auto image = renderComponent (corner, "corner-component");
    // The component is neither hovered nor dragged, so it shows the idle grey.
    EXPECT_TRUE (colourNear (image.getPixelAt (10, 10), juce::Colour (0xff555555), 0));
    // Even the strongest pixel is grey, so no accent is drawn anywhere.
    EXPECT_TRUE (colourNear (strongestPixel (image, { 0, 0, 20, 20 }), juce::Colour (0xff555555), 0));

    corner.setLookAndFeel (nullptr);
}

//==============================================================================
TEST (LookAndFeel, TextButtonIsOutlinedInTheAccentAndPressWinsOverHover)
{
    // The accent is 0xFFFF0000: brighter (0.4) is 0xFFFF4848, darker (0.4)
    // 0xFFB60000; the text goes brighter (0.8) 0xFFFF7171 on hover and
    // brighter (0.6) 0xFFFF5F5F when pressed.
    struct Case
    {
        juce::Button::ButtonState state;
        juce::uint32 outline, text;
        const char* name;
    };

    const Case cases[] = {
        { juce::Button::buttonNormal, 0xffff0000, 0xffff0000, "text-button-normal" },
        { juce::Button::buttonOver, 0xffff4848, 0xffff7171, "text-button-hover" },
        { juce::Button::buttonDown, 0xffb60000, 0xffff5f5f, "text-button-hover-down" },
    };

    for (const auto& c : cases)
    {
        LookAndFeel lookAndFeel;
        juce::TextButton button ("Half");
        button.setLookAndFeel (&lookAndFeel);
        // The blue button colour is set only to show that it is ignored: the interior check below
        // finds no fill.
        button.setColour (juce::TextButton::buttonColourId, juce::Colours::blue);
        button.setBounds (0, 0, 100, 30);
        button.setState (c.state);

        const auto image = renderComponent (button, c.name);

        // These are the midpoints of the four edges, where the one-pixel outline lies.
        for (const auto& edge : { juce::Point<int> (0, 15), { 99, 15 }, { 50, 0 }, { 50, 29 } })
            EXPECT_TRUE (colourNear (image.getPixelAt (edge.x, edge.y), juce::Colour (c.outline), 0))
                << c.name << " at " << edge.toString();

        EXPECT_EQ (countInk (image, { 1, 1, 20, 28 }), 0) << c.name << ": nothing is filled";
        EXPECT_GT (countInk (image, { 30, 4, 40, 22 }), 20) << c.name << ": the text is drawn";
        // The text is antialiased, so one step of tolerance is allowed on its strongest pixel.
        EXPECT_TRUE (colourNear (strongestPixel (image, { 1, 1, 98, 28 }), juce::Colour (c.text), 1)) << c.name;

        button.setLookAndFeel (nullptr);
    }
}

// A button in buttonDown also counts as hovered, so the drawing calls are made directly to reach
// pressed-without-hover.
TEST (LookAndFeel, TextButtonPressedWithoutHoverIsDarkerToo)
{
    LookAndFeel lookAndFeel;
    juce::TextButton button ("Half");
    button.setBounds (0, 0, 100, 30);

    const auto image = render (100, 30, "text-button-down", [&] (juce::Graphics& g) {
        lookAndFeel.drawButtonBackground (g, button, juce::Colours::blue, false, true);
        lookAndFeel.drawButtonText (g, button, false, true);
    });

    // Pressing alone gives the same darker outline and brighter text as pressing while hovered.
    EXPECT_TRUE (colourNear (image.getPixelAt (0, 15), juce::Colour (0xffb60000), 0));
    EXPECT_TRUE (colourNear (strongestPixel (image, { 1, 1, 98, 28 }), juce::Colour (0xffff5f5f), 1));
}

//==============================================================================
TEST (LookAndFeel, ToggleButtonOutlineShowsStateAndHalfOpacityWhenDisabled)
{
    // brighter (0.5) of the accent is 0xFFFF5555; half opacity is alpha 0x7F.
    struct Case
    {
        bool on, down, enabled, parentEnabled;
        juce::uint32 outline;
        const char* name;
    };

    // Off is grey and on is brighter (0.5), which gives 255 - ceil(255 / 1.5) = 85, or 0x55.
    // Pressing shows the plain accent in either toggle state, and disabling the button or its
    // parent halves the alpha.
    const Case cases[] = {
        { false, false, true, true, 0xff808080, "toggle-off" },
        { true, false, true, true, 0xffff5555, "toggle-on" },
        { false, true, true, true, 0xffff0000, "toggle-off-down" },
        { true, true, true, true, 0xffff0000, "toggle-on-down" },
        { false, false, false, true, 0x7f808080, "toggle-off-disabled" },
        { true, false, false, true, 0x7fff5555, "toggle-on-disabled" },
        { true, false, true, false, 0x7fff5555, "toggle-on-parent-disabled" },
    };

    const juce::Colour textColour (0xff00c0ff);

    for (const auto& c : cases)
    {
        LookAndFeel lookAndFeel;
        // The look-and-feel is set on the parent so the button inherits it, and disabling the
        // parent disables the button as well.
        juce::Component parent;
        parent.setLookAndFeel (&lookAndFeel);
        parent.setBounds (0, 0, 120, 24);

        juce::ToggleButton button ("Loop");
        parent.addAndMakeVisible (button);
        button.setBounds (0, 0, 120, 24);
        button.setColour (juce::ToggleButton::textColourId, textColour);
        button.setToggleState (c.on, juce::dontSendNotification);
        button.setState (c.down ? juce::Button::buttonDown : juce::Button::buttonNormal);
        button.setEnabled (c.enabled);
        parent.setEnabled (c.parentEnabled);

        const auto image = renderComponent (button, c.name);

        for (const auto& edge : { juce::Point<int> (0, 12), { 119, 12 }, { 60, 0 }, { 60, 23 } })
            EXPECT_TRUE (colourNear (image.getPixelAt (edge.x, edge.y), juce::Colour (c.outline)))
                << c.name << " at " << edge.toString();

        EXPECT_EQ (countInk (image, { 1, 1, 35, 22 }), 0) << c.name << ": no tick box";
        EXPECT_TRUE (colourNear (strongestPixel (image, { 1, 1, 118, 22 }), textColour, 1))
            << c.name << ": the text keeps the toggle button's text colour";

        parent.setLookAndFeel (nullptr);
    }
}

//==============================================================================
namespace
{
// This minimal bubble has fixed 10 × 10 content and paints nothing, so only drawBubble's fill and
// outline reach the image.
struct TestBubble : juce::BubbleComponent
{
    void getContentSize (int& w, int& h) override { w = h = 10; }
    void paintContent (juce::Graphics&, int, int) override {}
};
} // namespace

TEST (LookAndFeel, BubbleIsFilledAndOutlinedWithTheBubbleColours)
{
    LookAndFeel lookAndFeel;
    TestBubble bubble;
    bubble.setColour (juce::BubbleComponent::backgroundColourId, juce::Colour (0xff202020));
    bubble.setColour (juce::BubbleComponent::outlineColourId, juce::Colour (0xff00ff00));

    // A 200 × 150 body gives the arrow a base width of min (20, 40, 30) = 20,
    // which Path::addBubble spreads on each side of the tip.
    const juce::Rectangle<float> body (10.0f, 10.0f, 200.0f, 150.0f);
    // The tip lies 40 pixels below the body's bottom edge at y = 160, centred under it.
    const juce::Point<float> tip (110.0f, 200.0f);

    const auto image = render (220, 210, "bubble", [&] (juce::Graphics& g) { lookAndFeel.drawBubble (g, bubble, tip, body); });

    EXPECT_TRUE (colourNear (image.getPixelAt (110, 80), juce::Colour (0xff202020), 0)) << "inside the body";
    EXPECT_GT (image.getPixelAt (10, 80).getGreen(), 200) << "left edge outlined";
    EXPECT_EQ (image.getPixelAt (10, 80).getRed(), 0);
    EXPECT_GT (image.getPixelAt (110, 10).getGreen(), 200) << "top edge outlined";
    EXPECT_TRUE (colourNear (image.getPixelAt (110, 170), juce::Colour (0xff202020), 0)) << "inside the arrow";
    // This point is 17 pixels left of the tip and just below the body, inside the arrow's 20-pixel
    // half base.
    EXPECT_TRUE (colourNear (image.getPixelAt (93, 161), juce::Colour (0xff202020), 0)) << "arrow 20 each side of the tip";
    // At 50 pixels left of the tip, this point lies outside the arrow.
    EXPECT_EQ (image.getPixelAt (60, 180).getAlpha(), 0) << "beside the arrow";
    EXPECT_EQ (image.getPixelAt (2, 2).getAlpha(), 0) << "outside the rounded corner";
}
