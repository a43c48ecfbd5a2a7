/*
 * Draws the library's flat, outline-only controls on top of LookAndFeel_V4. Nearly every drawing
 * takes its colour from getAccent, which reads colour1Id from this look-and-feel rather than from
 * the component being drawn. Fonts come from EmbeddedFonts at fixed sizes and are shrunk only
 * where a drawing caps them. Dimmed colours go through withOpacity rather than
 * Colour::withAlpha(float), and indents go through roundHalfEven, so results with exact halves do
 * not depend on how a rounding helper breaks ties.
 */
#include "OstrelDefaultLookAndFeel.h"

#include <cmath>

namespace ostrel
{

namespace lookAndFeelMaths
{
/** Nearest integer, halves to the even neighbour (the default rounding mode). */
static int roundHalfEven (double value)
{
    // nearbyint follows the current floating-point rounding mode, so 2.5 gives 2 and 3.5 gives 4
    // only while that mode is round-to-nearest.
    return (int) std::nearbyint (value);
}

/** Replaces the alpha by a × 255.996, truncated, 255 from a = 1 up.
        Colour::withAlpha (float) rounds to nearest instead, which makes
        0.5 come out as 128 rather than 127, so opacities go through here. */
static juce::Colour withOpacity (juce::Colour colour, float opacity)
{
    // Clamping first keeps the uint8 cast in range. Worked values: 0.5 × 255.996 = 127.998 gives
    // 127, 0.3 gives 76.7988 and so 76, and 0.8 gives 204.7968 and so 204. The alpha is replaced,
    // not multiplied.
    const auto alpha = opacity >= 1.0f ? 255
        : opacity <= 0.0f              ? 0
                                       : (int) (opacity * 255.996f);
    return colour.withAlpha ((juce::uint8) alpha);
}
} // namespace lookAndFeelMaths

//==============================================================================
OstrelDefaultLookAndFeel::OstrelDefaultLookAndFeel()
{
    const juce::Colour red (0xffff0000);
    const auto contrastingBlack = juce::Colours::black.contrasting (0.2f);

    // colour1Id is what getAccent returns, so changing it recolours every accented drawing below;
    // these alpha variants are raw bytes and do not go through withOpacity.
    setColour (colour1Id, red);
    setColour (colour2Id, red);
    setColour (juce::Slider::rotarySliderFillColourId, red.withAlpha ((juce::uint8) 0x7f));
    setColour (juce::PopupMenu::highlightedBackgroundColourId, red);
    setColour (juce::Label::textColourId, red.withAlpha ((juce::uint8) 0xcc));
    setColour (juce::AlertWindow::backgroundColourId, contrastingBlack);
    setColour (juce::AlertWindow::outlineColourId, juce::Colours::black);
    setColour (juce::TooltipWindow::backgroundColourId, contrastingBlack);
    setColour (juce::TooltipWindow::textColourId, juce::Colours::white);
    setColour (juce::TextButton::textColourOnId, red);
    setColour (juce::TextButton::buttonOnColourId, red);
    setColour (juce::ScrollBar::thumbColourId, red);
    setColour (juce::ScrollBar::backgroundColourId, red.withAlpha ((juce::uint8) 0x66));
}

OstrelDefaultLookAndFeel::~OstrelDefaultLookAndFeel() = default;

juce::Colour OstrelDefaultLookAndFeel::getAccent() const
{
    // A colour set with setColour on a single component does not change the accent; only this
    // look-and-feel's table does.
    return isColourSpecified (colour1Id) ? findColour (colour1Id) : juce::Colours::black;
}

//==============================================================================
void OstrelDefaultLookAndFeel::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour&,
                                                     bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown)
{
    // The background colour JUCE passes in is ignored. Nothing is filled; only a one-pixel outline
    // in the accent is drawn, darker while pressed and brighter while hovered.
    auto colour = getAccent();

    if (shouldDrawButtonAsDown)
        colour = colour.darker (0.4f);
    else if (shouldDrawButtonAsHighlighted)
        colour = colour.brighter (0.4f);

    g.setColour (colour);
    g.drawRect (juce::Rectangle<float> (0.0f, 0.0f, (float) button.getWidth(), (float) button.getHeight()), 1.0f);
}

juce::Font OstrelDefaultLookAndFeel::getTextButtonFont (juce::TextButton&, int buttonHeight)
{
    // The font is 60% of the button height, capped at 15: a 20 px button gets 12, and a 30 px
    // button gets 15 instead of 18.
    return EmbeddedFonts::fontOf (EmbeddedFonts::sans(), juce::jmin (15.0f, (float) buttonHeight * 0.6f));
}

void OstrelDefaultLookAndFeel::drawButtonText (juce::Graphics& g, juce::TextButton& button,
                                               bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown)
{
    using lookAndFeelMaths::roundHalfEven;

    const auto font = getTextButtonFont (button, button.getHeight());
    g.setFont (font);

    auto colour = getAccent();

    // The text brightens both when pressed and when hovered, and more when hovered, whereas the
    // outline darkens when pressed.
    if (shouldDrawButtonAsDown)
        colour = colour.brighter (0.6f);
    else if (shouldDrawButtonAsHighlighted)
        colour = colour.brighter (0.8f);

    g.setColour (colour);

    const auto width = button.getWidth();
    const auto height = button.getHeight();

    // Scaled by whole tenths so that halves stay exact before rounding.
    const auto yIndent = juce::jmin (4, roundHalfEven ((double) height * 3.0 / 10.0));
    // Example for a 100 × 24 button with its 14.4 px font: yIndent = min(4, round(7.2)) = 4,
    // cornerSize = 12, fontHeight = round(10.08) = 10, and leftIndent = min(10, 2 + 6) = 8, or 5
    // when connected on the left. The text box is then 84 × 16.
    const auto cornerSize = juce::jmin (height, width) / 2;
    const auto fontHeight = roundHalfEven ((double) font.getHeight() * 7.0 / 10.0);
    const auto leftIndent = juce::jmin (fontHeight, 2 + cornerSize / (button.isConnectedOnLeft() ? 4 : 2));
    const auto rightIndent = juce::jmin (fontHeight, 2 + cornerSize / (button.isConnectedOnRight() ? 4 : 2));

    g.drawFittedText (button.getButtonText(),
                      leftIndent, yIndent, width - leftIndent - rightIndent, height - 2 * yIndent,
                      juce::Justification::centred, 2);
}

void OstrelDefaultLookAndFeel::drawToggleButton (juce::Graphics& g, juce::ToggleButton& button,
                                                 bool, bool shouldDrawButtonAsDown)
{
    // The size is 75% of the height, capped at 15, and is used as the font height.
    const auto size = juce::jmin ((float) button.getHeight() * 0.75f, 15.0f);

    // On gives the accent brightened, off gives a fixed colour, and pressed overrides both with
    // the plain accent. These colours reach only the outline; the text uses the button's own
    // textColourId.
    auto colour = button.getToggleState() ? getAccent().brighter (0.5f) : juce::Colour (0xff808080);

    if (shouldDrawButtonAsDown)
        colour = getAccent();

    g.setFont (EmbeddedFonts::fontOf (EmbeddedFonts::sans(), size));

    // isEnabled is false also when a parent is disabled.
    if (! button.isEnabled())
        colour = lookAndFeelMaths::withOpacity (colour, 0.5f);

    g.setColour (colour);
    g.drawRect (button.getLocalBounds().toFloat(), 1.0f);

    g.setColour (button.findColour (juce::ToggleButton::textColourId));
    g.drawFittedText (button.getButtonText(), button.getLocalBounds(), juce::Justification::centred, 2);
}

//==============================================================================
void OstrelDefaultLookAndFeel::drawBubble (juce::Graphics& g, juce::BubbleComponent& bubble,
                                           const juce::Point<float>& tip, const juce::Rectangle<float>& body)
{
    juce::Path outline;
    // The body is shrunk by half a pixel so the one-pixel stroke stays inside it, and the outer
    // area is widened to include the tip so the arrow can reach it. The arrow base is min(20, 20%
    // of width, 20% of height): for a 60 × 30 body that is 6.
    outline.addBubble (body.reduced (0.5f),
                       body.getUnion (juce::Rectangle<float> (tip.x, tip.y, 1.0f, 1.0f)),
                       tip, 5.0f,
                       juce::jmin (20.0f, body.getWidth() * 0.2f, body.getHeight() * 0.2f));

    g.setColour (bubble.findColour (juce::BubbleComponent::backgroundColourId));
    g.fillPath (outline);

    g.setColour (bubble.findColour (juce::BubbleComponent::outlineColourId));
    g.strokePath (outline, juce::PathStrokeType (1.0f));
}

//==============================================================================
void OstrelDefaultLookAndFeel::drawPopupMenuItem (juce::Graphics& g, const juce::Rectangle<int>& area,
                                                  bool isSeparator, bool isActive, bool isHighlighted,
                                                  bool isTicked, bool hasSubMenu,
                                                  const juce::String& text, const juce::String& shortcutKeyText,
                                                  const juce::Drawable* icon, const juce::Colour* textColour)
{
    if (isSeparator)
    {
        // A separator is two one-pixel lines of different colours at the vertical middle, inset 5
        // px on each side. With a 10 px area, 4 rows are dropped, so the lines fall at rows 4 and
        // 5.
        auto r = area.reduced (5, 0);
        r.removeFromTop (r.getHeight() / 2 - 1);

        g.setColour (juce::Colour (0x33000000));
        g.fillRect (r.removeFromTop (1));
        g.setColour (juce::Colour (0x66ffffff));
        g.fillRect (r.removeFromTop (1));
        return;
    }

    auto r = area.reduced (1);
    juce::Colour colour;

    if (isHighlighted)
    {
        const auto accent = getAccent();
        g.setColour (accent);
        g.fillRect (r);
        // contrasting with an amount of 1 gives the extreme that stands out most against the
        // accent fill.
        colour = accent.contrasting (1.0f);
    }
    else
    {
        // The item's own colour, if given, wins over PopupMenu::textColourId from this
        // look-and-feel.
        colour = textColour != nullptr ? *textColour : findColour (juce::PopupMenu::textColourId);
    }

    if (! isActive)
        colour = lookAndFeelMaths::withOpacity (colour, 0.3f);

    g.setColour (colour);

    auto font = getPopupMenuFont();
    // The 40 px menu font is capped at the item height / 1.3. At the ideal item height of 48 this
    // gives about 36.9.
    const auto maxFontHeight = (float) area.getHeight() / 1.3f;

    if (font.getHeight() > maxFontHeight)
        font.setHeight (maxFontHeight);

    g.setFont (font);

    // The icon column is taken out of every item, even one without an icon or tick, so labels line
    // up. It is min(width, 5/4 of the height) wide, then inset by 3.
    const auto iconArea = r.removeFromLeft (juce::jmin (r.getWidth(), (r.getHeight() * 5) / 4)).reduced (3).toFloat();

    if (icon != nullptr)
    {
        icon->drawWithin (g, iconArea,
                          juce::RectanglePlacement::centred | juce::RectanglePlacement::onlyReduceInSize, 1.0f);
    }
    else if (isTicked)
    {
        const auto tick = getTickShape (1.0f);
        // Passing true keeps the tick's proportions while it is fitted into the icon area.
        g.fillPath (tick, tick.getTransformToScaleToFit (iconArea, true));
    }

    if (hasSubMenu)
    {
        // The arrow size comes from getPopupMenuFont, not from the capped font above. The
        // arrowSize pixels are reserved at the right, and the triangle points right, spanning half
        // that width.
        const auto arrowSize = 0.5f * getPopupMenuFont().getAscent();
        const auto x = (float) r.removeFromRight ((int) arrowSize).getX();
        const auto y = (float) r.getY() + (float) r.getHeight() * 0.5f;

        juce::Path arrow;
        arrow.addTriangle (x, y - arrowSize * 0.5f,
                           x, y + arrowSize * 0.5f,
                           x + arrowSize * 0.5f, y);
        g.fillPath (arrow);
    }

    r.removeFromRight (3);
    g.drawFittedText (text, r, juce::Justification::centredLeft, 1);

    if (shortcutKeyText.isNotEmpty())
    {
        auto shortcutFont = font;
        // The shortcut is drawn right-justified in the same area as the label, at 75% of the
        // height and 95% of the width.
        shortcutFont.setHeight (font.getHeight() * 0.75f);
        shortcutFont.setHorizontalScale (0.95f);
        g.setFont (shortcutFont);
        g.drawText (shortcutKeyText, r, juce::Justification::centredRight, true);
    }
}

void OstrelDefaultLookAndFeel::drawPopupMenuSectionHeader (juce::Graphics& g, const juce::Rectangle<int>& area,
                                                           const juce::String& sectionName)
{
    // The header uses the bold face at the menu font's height. It is fitted into the top 80% of
    // the area, 12 px in from the left, and aligned to the bottom-left.
    g.setFont (EmbeddedFonts::fontOf (EmbeddedFonts::sansBold(), getPopupMenuFont().getHeight()));
    g.setColour (findColour (juce::PopupMenu::headerTextColourId));
    g.drawFittedText (sectionName,
                      area.getX() + 12, area.getY(), area.getWidth() - 16, (int) ((float) area.getHeight() * 0.8f),
                      juce::Justification::bottomLeft, 1);
}

juce::Font OstrelDefaultLookAndFeel::getPopupMenuFont()
{
    // Every popup font starts at 40 px; any capping to the item size happens in drawPopupMenuItem.
    return EmbeddedFonts::fontOf (EmbeddedFonts::sans(), 40.0f);
}

void OstrelDefaultLookAndFeel::getIdealPopupMenuItemSize (const juce::String& text, bool, int,
                                                          int& idealWidth, int& idealHeight)
{
    // Separators get the full item height too.
    const auto font = getPopupMenuFont();
    // With the 40 px font: 40 × 1.2 = 48, which lies within 12–50, so items are 48 high and as
    // wide as the text, rounded up, plus 96.
    idealHeight = juce::jlimit (12, 50, lookAndFeelMaths::roundHalfEven ((double) font.getHeight() * 1.2));
    idealWidth = (int) std::ceil (font.getStringWidthFloat (text)) + 2 * idealHeight;
}

bool OstrelDefaultLookAndFeel::shouldPopupMenuScaleWithTargetComponent (const juce::PopupMenu::Options&)
{
    // Returning false keeps menus from scaling with the component they open from, so the editor's
    // scaling transform does not change their size.
    return false;
}

//==============================================================================
void OstrelDefaultLookAndFeel::drawComboBox (juce::Graphics&, int, int, bool, int, int, int, int, juce::ComboBox&)
{
    // Only the text label shows.
}

juce::Font OstrelDefaultLookAndFeel::getComboBoxFont (juce::ComboBox&)
{
    return EmbeddedFonts::fontOf (EmbeddedFonts::sans(), 14.0f);
}

juce::Label* OstrelDefaultLookAndFeel::createComboBoxTextBox (juce::ComboBox&)
{
    // The box fills in the label's text; positionComboBoxText then gives it the whole box.
    return new juce::Label (juce::String(), juce::String());
}

void OstrelDefaultLookAndFeel::positionComboBoxText (juce::ComboBox& box, juce::Label& label)
{
    // The accent is copied into the label each time the box positions it, so a later accent change
    // shows only after the next positioning.
    label.setColour (juce::Label::textColourId, getAccent());
    label.setJustificationType (juce::Justification::centred);
    label.setBounds (0, 0, box.getWidth(), box.getHeight());
    label.setFont (getComboBoxFont (box));
}

//==============================================================================
void OstrelDefaultLookAndFeel::drawLabel (juce::Graphics& g, juce::Label& label)
{
    // Text only: no background, no outline, no dimming, and also while editing.
    const auto font = label.getFont();
    const auto textArea = label.getBorderSize().subtractedFrom (label.getLocalBounds());

    // The colour is colour1Id looked up through the label, which falls back to its look-and-feel,
    // not Label::textColourId.
    g.setColour (label.findColour (colour1Id));
    g.setFont (font);
    // The line count is the area height / font height, at least 1: a 30 px area with a 14 px font
    // allows 2 lines.
    g.drawFittedText (label.getText(), textArea, label.getJustificationType(),
                      juce::jmax (1, (int) ((float) textArea.getHeight() / font.getHeight())),
                      label.getMinimumHorizontalScale());
}

juce::Font OstrelDefaultLookAndFeel::getSliderPopupFont (juce::Slider&)
{
    // JUCE's size and weight for the value bubble, in the embedded typeface.
    return EmbeddedFonts::fontOf (EmbeddedFonts::sansBold(), 15.0f);
}

juce::Typeface::Ptr OstrelDefaultLookAndFeel::getTypefaceForFont (const juce::Font& font)
{
    // This is the same lookup the installed default look-and-feel uses, so components with this
    // look-and-feel get the embedded faces even where DefaultEmbeddedFonts installed nothing.
    if (auto typeface = EmbeddedFonts::forFont (font))
        return typeface;

    return juce::LookAndFeel_V4::getTypefaceForFont (font);
}

juce::Font OstrelDefaultLookAndFeel::getLabelFont (juce::Label&)
{
    return EmbeddedFonts::fontOf (EmbeddedFonts::sans(), 14.0f);
}

//==============================================================================
void OstrelDefaultLookAndFeel::drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height,
                                                 float sliderPos, float rotaryStartAngle, float rotaryEndAngle,
                                                 juce::Slider& slider)
{
    // A slider without the "uni" property draws from the start angle.
    const bool uni = (bool) slider.getProperties().getWithDefault ("uni", false);

    // The radius is 5 px inside half the smaller side: a 60 × 50 area gives 20.
    const auto radius = (float) (juce::jmin (width / 2, height / 2) - 5);
    const auto centreX = (float) x + (float) width * 0.5f;
    const auto centreY = (float) y + (float) height * 0.5f;
    const auto rw = radius * 2.0f;

    // With "uni" the filled arc grows from the middle; the pointer angle is the same.
    const auto fillStart = uni ? rotaryStartAngle + 0.5f * (rotaryEndAngle - rotaryStartAngle) : rotaryStartAngle;
    const auto proportion = uni ? sliderPos - 0.5f : sliderPos;
    // With start −2.5, end 2.5 and position 0.25, uni gives 0 + 5 × (−0.25) = −1.25, and the plain
    // case gives −2.5 + 1.25 = −1.25, the same angle.
    const auto angle = fillStart + (rotaryEndAngle - rotaryStartAngle) * proportion;

    const bool enabled = slider.isEnabled();
    const bool over = slider.isMouseOverOrDragging() && enabled;
    const juce::Colour disabledGrey (0x80808080);

    // Above 10 px of radius a ring of arcs is drawn; smaller knobs get a ring with a pointer line
    // instead.
    if (radius > 10.0f)
    {
        const auto arcColour = lookAndFeelMaths::withOpacity (
            slider.findColour (juce::Slider::rotarySliderFillColourId).brighter (0.2f), over ? 1.0f : 0.8f);

        g.setColour (enabled ? arcColour : disabledGrey);

        juce::Path filledArc;
        // 0.7 is the inner radius as a proportion, so the ring spans from 70% to 100% of the
        // radius.
        filledArc.addPieSegment (centreX - radius, centreY - radius, rw, rw, fillStart, angle, 0.7f);
        g.fillPath (filledArc);

        juce::Path wholeArc;
        wholeArc.addPieSegment (centreX - radius, centreY - radius, rw, rw, rotaryStartAngle, rotaryEndAngle, 0.7f);
        wholeArc.closeSubPath();

        g.setColour (arcColour.withAlpha ((juce::uint8) 0x19));
        g.fillPath (wholeArc);

        g.setColour (enabled ? slider.findColour (juce::Slider::rotarySliderOutlineColourId) : disabledGrey);
        // The outline is 2 px while hovered or dragged, 1.2 px otherwise, and 0.3 px when
        // disabled.
        g.strokePath (wholeArc, juce::PathStrokeType (enabled ? (over ? 2.0f : 1.2f) : 0.3f));
    }
    else
    {
        const auto pointerColour = lookAndFeelMaths::withOpacity (
            slider.findColour (juce::Slider::rotarySliderFillColourId), over ? 1.0f : 0.8f);

        g.setColour (enabled ? pointerColour : disabledGrey);

        juce::Path pointer;
        // The ring has a diameter of 0.8 × rw and a width of 0.05 × rw. The line runs up from the
        // centre to 0.2r − r = −0.8r, so radius 8 gives a 12.8 px ring and a line to −6.4, 1.6 px
        // thick. Rotating it by angle then turns it from straight up.
        pointer.addEllipse (-0.4f * rw, -0.4f * rw, 0.8f * rw, 0.8f * rw);
        juce::PathStrokeType (0.05f * rw).createStrokedPath (pointer, pointer);
        pointer.addLineSegment (juce::Line<float> (0.0f, 0.0f, 0.0f, 0.1f * rw - radius), 0.1f * rw);

        g.fillPath (pointer, juce::AffineTransform::rotation (angle).translated (centreX, centreY));
    }
}

//==============================================================================
void OstrelDefaultLookAndFeel::drawCornerResizer (juce::Graphics& g, int w, int h,
                                                  bool isMouseOver, bool isMouseDragging)
{
    // Hover or drag shows the accent; otherwise a fixed colour is used.
    g.setColour (isMouseOver || isMouseDragging ? getAccent() : juce::Colour (0xff555555));

    // Lines are 10% of the smaller side thick and run from the bottom edge to the right edge, one
    // pixel past the bounds. A 20 × 20 corner gets 2 px lines, the first from (0, 21) to (21, 0).
    const auto thickness = (float) juce::jmin (w, h) * 0.1f;

    // Four lines, at 0, 0.3, 0.6 and 0.9 of the way along the edges.
    for (float f = 0.0f; f < 1.0f; f += 0.3f)
        g.drawLine ((float) w * f, (float) h + 1.0f, (float) w + 1.0f, (float) h * f, thickness);
}

} // namespace ostrel
