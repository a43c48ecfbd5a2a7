#include "SkinPainter.h"

#include <cmath>
#include <functional>
#include <utility>

#include "SkinDrawing.h"

namespace skin
{

using namespace drawing;

namespace
{
constexpr float pi = juce::MathConstants<float>::pi;

// Both knobs turn from lower left to lower right through the top; angles
// run clockwise from 12 o'clock, as juce::Path's arcs take them.
constexpr float startAngle = 1.2f * pi;
constexpr float endAngle = 2.8f * pi;

float angleFor (float proportion)
{
    return startAngle + (endAngle - startAngle) * proportion;
}

/** The Dry/Wet ring's geometry, in the frame's own coordinates. */
namespace ring
{
const juce::Point<float> centre (bigKnobSize * 0.5f, bigKnobSize * 0.5f);
constexpr float outerRadius = 296.0f;
constexpr float innerRadius = 252.0f;
constexpr float scaleInner = 216.0f, scaleOuter = 238.0f, scaleMinorInner = 224.0f;
constexpr int scaleSteps = 40;
constexpr float pointerInner = innerRadius - 8.0f, pointerOuter = outerRadius + 6.0f, pointerWidth = 5.0f;
constexpr int pointerGlow = 3;

/** The band's glows reach 38 pixels inwards, and past the frame's edge:
    everything that differs between two values lies in this annulus. */
constexpr float changeInner = innerRadius - 40.0f;
constexpr float wedgeRadius = bigKnobSize * 0.5f;

/** How far before the start and past the end the band's glow reaches, in radians. */
constexpr float beyondEnds = 0.6f;
} // namespace ring

/** Where the segment-length buttons' faces lie in the row: the buttons
    overlap unevenly, so the faces are placed to leave even gaps. */
juce::Rectangle<float> barButtonFace (int index)
{
    constexpr auto rowWidth = (float) (barButtonX (numBarButtons - 1) + barButtonWidth);
    constexpr float margin = 2.0f, gap = 4.0f;
    constexpr float pitch = (rowWidth - 2.0f * margin + gap) / (float) numBarButtons;

    const auto left = std::floor (margin + pitch * (float) index);
    const auto right = index + 1 < numBarButtons ? std::floor (margin + pitch * (float) (index + 1)) - gap
                                                 : rowWidth - margin;

    return { left - (float) barButtonX (index), 3.0f, right - left, (float) barButtonHeight - 6.0f };
}

/** The recess behind the row of segment-length buttons, in window coordinates. */
juce::Rectangle<float> barPlate()
{
    const auto first = barButtonFace (0).translated ((float) (barRowX + barButtonX (0)), (float) barRowY);
    const auto last = barButtonFace (numBarButtons - 1).translated ((float) (barRowX + barButtonX (numBarButtons - 1)), (float) barRowY);
    return first.getUnion (last).expanded (12.0f, 12.0f);
}
} // namespace

//==============================================================================
namespace
{
/** The seats of the two knobs: darker wells, so that the parts of the
    strips left transparent sit on something. */
struct Seat
{
    juce::Point<float> centre;
    float radius;
};

constexpr std::array<Seat, 2> seats {
    Seat { { (float) bigKnobX + bigKnobSize * 0.5f, (float) bigKnobY + bigKnobSize * 0.5f }, bigKnobSize * 0.5f - 1.0f },
    Seat { { (float) fadeKnobX + fadeKnobSize * 0.5f, (float) fadeKnobY + fadeKnobSize * 0.5f }, fadeKnobSize * 0.5f - 1.0f },
};

/** A well's shade is smooth: most of it is painted with the background's
    shades, which drawSmooth paints at a reduced size and stretches, and
    only a band inside its edge is painted for the screen's pixels, sharp at
    the edge and wide enough to cover where the stretching softened the
    smooth part's (by the reduction and a pixel each way). */
constexpr float wellInset = 2.0f * (float) smoothReduction + 2.0f;

void fillWell (juce::Graphics& g, const Seat& seat, const juce::Path& area)
{
    juce::ColourGradient well (juce::Colour (0xff0e0e0e), seat.centre,
                               juce::Colour (0xff161616), seat.centre.translated (seat.radius, 0.0f), true);
    g.setGradientFill (well);
    g.fillPath (area);
}

/** The body's shades, without the wells. */
void paintBodyShades (juce::Graphics& g)
{
    const juce::Rectangle<float> window (0.0f, 0.0f, (float) windowWidth, (float) windowHeight);
    const juce::Point<float> ringCentre ((float) bigKnobX + bigKnobSize * 0.5f, (float) bigKnobY + bigKnobSize * 0.5f);

    // The body: lit a little from above, a pool of light behind the ring,
    // and darker towards the corners.
    g.setGradientFill (verticalGradient (juce::Colour (0xff262626), juce::Colour (0xff171717), window));
    g.fillAll();

    // Each radial gradient is filled only where it is not fully transparent.
    {
        constexpr float poolRadius = 560.0f;
        const juce::Graphics::ScopedSaveState state (g);
        g.reduceClipRegion (juce::Rectangle<float> (2.0f * poolRadius, 2.0f * poolRadius).withCentre (ringCentre).getSmallestIntegerContainer());
        juce::ColourGradient pool (juce::Colour (0x16ffffff), ringCentre,
                                   juce::Colour (0x00ffffff), ringCentre.translated (poolRadius, 0.0f), true);
        g.setGradientFill (pool);
        g.fillAll();
    }

    {
        constexpr float vignetteRadius = 780.0f;
        const juce::Graphics::ScopedSaveState state (g);
        juce::Path outside;
        outside.addRectangle (window);
        outside.addEllipse (juce::Rectangle<float> (vignetteRadius, vignetteRadius).withCentre (ringCentre).reduced (1.0f));
        outside.setUsingNonZeroWinding (false);
        g.reduceClipRegion (outside);

        juce::ColourGradient vignette (juce::Colour (0x00000000), ringCentre,
                                       juce::Colour (0xa0000000), ringCentre.translated (vignetteRadius, 0.0f), true);
        vignette.addColour (0.5, juce::Colour (0x00000000));
        g.setGradientFill (vignette);
        g.fillAll();
    }
}
} // namespace

void paintBackgroundShades (juce::Graphics& g)
{
    paintBodyShades (g);

    for (const auto& seat : seats)
        fillWell (g, seat, disc (seat.centre, seat.radius - wellInset));
}

void paintBackground (juce::Graphics& g)
{
    drawSmooth (g, { 0, 0, windowWidth, windowHeight }, paintBackgroundShades);
    paintBackgroundDetails (g);
}

void paintBackgroundDetails (juce::Graphics& g)
{
    const juce::Rectangle<float> window (0.0f, 0.0f, (float) windowWidth, (float) windowHeight);
    const juce::Point<float> ringCentre ((float) bigKnobX + bigKnobSize * 0.5f, (float) bigKnobY + bigKnobSize * 0.5f);
    const juce::Point<float> fadeCentre ((float) fadeKnobX + fadeKnobSize * 0.5f, (float) fadeKnobY + fadeKnobSize * 0.5f);

    // The wells' edges, sharp, with a faint lip.
    for (const auto& seat : seats)
    {
        fillWell (g, seat, annularSector (seat.centre, seat.radius - 2.0f * wellInset, seat.radius, 0.0f, 2.0f * pi));

        g.setColour (juce::Colour (0x14ffffff));
        g.strokePath (disc (seat.centre, seat.radius + 0.5f), juce::PathStrokeType (1.0f));
        g.setColour (juce::Colour (0x80000000));
        g.strokePath (disc (seat.centre, seat.radius - 1.0f), juce::PathStrokeType (1.5f));
    }

    // The recess the segment-length buttons sit in: a light lip along the
    // bottom edge and a shadow along the top.
    const auto plate = barPlate();
    const auto plateCorner = 12.0f;

    g.setColour (juce::Colour (0x1cffffff));
    g.fillRoundedRectangle (plate.translated (0.0f, 1.0f), plateCorner);
    g.setColour (juce::Colour (0xff0d0d0d));
    g.fillRoundedRectangle (plate, plateCorner);

    {
        juce::Graphics::ScopedSaveState state (g);
        juce::Path recess;
        recess.addRoundedRectangle (plate, plateCorner);
        g.reduceClipRegion (recess);
        g.setGradientFill (verticalGradient (juce::Colour (0xc0000000), juce::Colour (0x00000000),
                                             plate.withHeight (14.0f)));
        g.fillRect (plate.withHeight (14.0f));
    }

    {
        const auto labelRight = plate.getX() - 30.0f;
        drawLabel (g, "SEGMENT", boldFont (24.0f, 0.06f), { 12.0f, plate.getCentreY() - 27.0f, labelRight - 12.0f, 26.0f },
                   juce::Justification::centredRight, palette::text);
        drawLabel (g, "LENGTH", boldFont (24.0f, 0.06f), { 12.0f, plate.getCentreY() + 1.0f, labelRight - 12.0f, 26.0f },
                   juce::Justification::centredRight, palette::text);

        g.setColour (palette::red);
        g.fillRect (juce::Rectangle<float> (labelRight + 10.0f, plate.getCentreY() - 22.0f, 4.0f, 44.0f));
    }

    // The maker's name on the other side of the row, mirroring the label.
    {
        const auto left = plate.getRight() + 30.0f;
        g.setColour (palette::red);
        g.fillRect (juce::Rectangle<float> (left - 14.0f, plate.getCentreY() - 22.0f, 4.0f, 44.0f));

        drawLabel (g, "CORVANE", boldFont (22.0f, 0.12f), { left, plate.getCentreY() - 26.0f, 170.0f, 26.0f },
                   juce::Justification::centredLeft, palette::dimText);
        drawLabel (g, "AUDIO", boldFont (22.0f, 0.12f), { left, plate.getCentreY() + 0.0f, 170.0f, 26.0f },
                   juce::Justification::centredLeft, palette::dimText);
    }

    // Dry/Wet: the name under the ring, and each end of its arc marked.
    {
        const auto font = boldFont (32.0f, 0.1f);
        const juce::String dry ("DRY"), slash (" / "), wet ("WET");
        const auto total = font.getStringWidthFloat (dry + slash + wet);
        auto x = ringCentre.x - total * 0.5f;
        const auto y = (float) (bigKnobY + bigKnobSize) + 14.0f;

        for (auto [text, colour] : { std::pair (dry, palette::text), std::pair (slash, palette::red), std::pair (wet, palette::text) })
        {
            const auto width = font.getStringWidthFloat (text);
            drawLabel (g, text, font, { x, y, width + 4.0f, 40.0f }, juce::Justification::centredLeft, colour);
            x += width;
        }

        const auto markFont = boldFont (17.0f, 0.08f);
        const auto dryEnd = ringCentre.getPointOnCircumference (ring::outerRadius + 30.0f, startAngle - 0.07f);
        const auto wetEnd = ringCentre.getPointOnCircumference (ring::outerRadius + 30.0f, endAngle + 0.07f);
        drawLabel (g, "DRY", markFont, juce::Rectangle<float> (80.0f, 24.0f).withCentre (dryEnd),
                   juce::Justification::centred, palette::dimText);
        drawLabel (g, "WET", markFont, juce::Rectangle<float> (80.0f, 24.0f).withCentre (wetEnd),
                   juce::Justification::centred, palette::dimText);
    }

    // Fade: the name above the knob, its range under the ends of its arc.
    {
        drawLabel (g, "FADE", boldFont (32.0f, 0.1f),
                   juce::Rectangle<float> (200.0f, 40.0f).withCentre ({ fadeCentre.x, (float) fadeKnobY - 30.0f }),
                   juce::Justification::centred, palette::text);

        const auto markFont = boldFont (14.0f, 0.06f);
        const auto lowEnd = fadeCentre.getPointOnCircumference (fadeKnobSize * 0.5f + 10.0f, startAngle - 0.12f);
        const auto highEnd = fadeCentre.getPointOnCircumference (fadeKnobSize * 0.5f + 10.0f, endAngle + 0.12f);
        drawLabel (g, "MIN", markFont, juce::Rectangle<float> (60.0f, 20.0f).withCentre (lowEnd),
                   juce::Justification::centred, palette::faintText);
        drawLabel (g, "MAX", markFont, juce::Rectangle<float> (60.0f, 20.0f).withCentre (highEnd),
                   juce::Justification::centred, palette::faintText);
    }

    // The name, lower left, balancing the Fade knob on the right.
    {
        const auto font = boldFont (50.0f, 0.04f);
        const juce::Rectangle<float> first (44.0f, 626.0f, 280.0f, 56.0f);
        const auto second = first.translated (0.0f, 50.0f);

        drawLabel (g, "CORVANE", font, first, juce::Justification::centredLeft, palette::text);

        const auto reverse = textOutline ("REVERSE", font, second, juce::Justification::centredLeft);
        drawGlow (g, reverse, 6, palette::red.withAlpha (0.35f));
        g.setGradientFill (verticalGradient (palette::brightRed, juce::Colour (0xffd80000), reverse.getBounds()));
        g.fillPath (reverse);

        g.setColour (juce::Colour (0xff3a3a3a));
        g.fillRect (juce::Rectangle<float> (46.0f, second.getBottom() + 8.0f, 236.0f, 2.0f));

        drawLabel (g, "TEMPO-SYNCED REVERSE", boldFont (15.0f, 0.1f),
                   { 46.0f, second.getBottom() + 16.0f, 260.0f, 24.0f },
                   juce::Justification::centredLeft, palette::dimText);
    }

    // A red line along the top edge, and a hairline frame round the window.
    g.setColour (palette::red);
    g.fillRect (juce::Rectangle<float> (0.0f, 0.0f, (float) windowWidth, 3.0f));

    g.setColour (juce::Colour (0x10ffffff));
    g.drawRect (window.reduced (1.0f).withTrimmedTop (2.0f), 1.0f);
    g.setColour (juce::Colours::black);
    g.drawRect (window, 1.0f);
}

//==============================================================================
juce::Path roundFrameClip (int size)
{
    // Nothing may reach past the edge of the frame's disc.
    const auto half = (float) size * 0.5f;
    return disc ({ half, half }, half - 0.5f);
}

//==============================================================================
namespace bigKnob
{
juce::Path frameClip()
{
    return roundFrameClip (bigKnobSize);
}

void paintTrack (juce::Graphics& g)
{
    using namespace ring;

    const auto track = annularSector (centre, innerRadius, outerRadius, startAngle, endAngle);

    juce::ColourGradient trackFill (juce::Colour (0xff0a0a0a), centre,
                                    juce::Colour (0xff262626), centre.translated (outerRadius, 0.0f), true);
    trackFill.addColour (innerRadius / outerRadius, juce::Colour (0xff141414));
    g.setGradientFill (trackFill);
    g.fillPath (track);

    g.setColour (juce::Colour (0xff363636));
    g.strokePath (track, juce::PathStrokeType (1.0f));
}

void paintTicks (juce::Graphics& g, float proportion, Ticks which)
{
    using namespace ring;

    // The scale inside the track: a tick every 2.5 %, longer every quarter,
    // lit up to the value.
    for (int step = 0; step <= scaleSteps; ++step)
    {
        const auto position = (float) step / (float) scaleSteps;
        const auto tickAngle = skin::angleFor (position);
        const bool major = step % 10 == 0;
        const bool lit = which != Ticks::noneLit && position <= proportion + 1.0e-4f;

        if (which == Ticks::litOnly && ! lit)
            break;

        const juce::Line<float> tick (centre.getPointOnCircumference (major ? scaleInner : scaleMinorInner, tickAngle),
                                      centre.getPointOnCircumference (scaleOuter, tickAngle));

        g.setColour (lit ? juce::Colour (0xffe01a1a) : juce::Colour (0xff3a3a3a));
        g.drawLine (tick, major ? 4.0f : 2.5f);
    }
}

void paintValueBand (juce::Graphics& g, float proportion)
{
    using namespace ring;

    const auto angle = skin::angleFor (proportion);

    // The value: red from the start to the value, glowing.
    if (angle > startAngle)
    {
        const auto value = annularSector (centre, innerRadius, outerRadius, startAngle, angle);

        {
            // The glows' pictures are transparent beyond three radii and two
            // pixels from the band, also round its middle: only where they
            // reach are they blended.
            constexpr float reach = 3.0f * 12.0f + 2.0f, reachAngle = reach / (innerRadius - reach);
            const juce::Graphics::ScopedSaveState state (g);
            g.reduceClipRegion (annularSector (centre, innerRadius - reach, outerRadius + reach, startAngle - reachAngle, angle + reachAngle));

            drawGlows (g, value, palette::red, { { 12, 0.35f }, { 4, 0.6f } });
        }

        juce::ColourGradient fill (palette::deepRed, centre, palette::brightRed, centre.translated (outerRadius, 0.0f), true);
        fill.addColour (innerRadius / outerRadius, juce::Colour (0xffd00000));
        g.setGradientFill (fill);
        g.fillPath (value);

        // A lighter line along the outer edge gives the band some roundness.
        juce::Path rim;
        rim.addCentredArc (centre.x, centre.y, outerRadius - 3.0f, outerRadius - 3.0f, 0.0f, startAngle, angle, true);
        g.setColour (juce::Colour (0x70ff9090));
        g.strokePath (rim, juce::PathStrokeType (2.0f));
    }
}

void paintPointer (juce::Graphics& g, float proportion)
{
    using namespace ring;

    const auto angle = skin::angleFor (proportion);

    // The pointer across the track at the value.
    juce::Path pointer;
    pointer.addLineSegment ({ centre.getPointOnCircumference (pointerInner, angle),
                              centre.getPointOnCircumference (pointerOuter, angle) },
                            pointerWidth);
    drawGlow (g, pointer, pointerGlow, juce::Colours::white.withAlpha (0.45f));
    g.setColour (juce::Colour (0xfff6f6f6));
    g.fillPath (pointer);
}

juce::Path litWedge (float proportion)
{
    using namespace ring;

    // The band's glow reaches past its ends: before the start it is there
    // whenever the band is, past the end only when the band is full.
    const auto from = startAngle - beyondEnds;
    const auto to = proportion >= 1.0f ? endAngle + beyondEnds : skin::angleFor (proportion);

    juce::Path wedge;
    wedge.addPieSegment (juce::Rectangle<float> (2.0f * wedgeRadius, 2.0f * wedgeRadius).withCentre (centre), from, to, 0.0f);
    return wedge;
}

juce::Rectangle<float> changedBetween (float fromProportion, float toProportion)
{
    using namespace ring;

    const auto low = juce::jmin (fromProportion, toProportion), high = juce::jmax (fromProportion, toProportion);
    const auto margin = 4.0f / changeInner; // the ticks' half width, and the edges' smoothing

    // The lit band, its glow and the ticks between the two values...
    const auto from = (low <= 0.0f ? startAngle - beyondEnds : skin::angleFor (low)) - margin;
    const auto to = (high >= 1.0f ? endAngle + beyondEnds : skin::angleFor (high)) + margin;
    auto area = annularSector (centre, changeInner, wedgeRadius, from, to).getBounds();

    // ... and the pointer at each, with its glow.
    for (const auto angle : { skin::angleFor (low), skin::angleFor (high) })
    {
        const juce::Line<float> pointer (centre.getPointOnCircumference (pointerInner, angle),
                                         centre.getPointOnCircumference (pointerOuter, angle));
        const auto reach = pointerWidth * 0.5f + (float) (3 * pointerGlow + 2);
        area = area.getUnion (juce::Rectangle<float> (pointer.getStart(), pointer.getEnd()).expanded (reach));
    }

    return area.getIntersection ({ (float) bigKnobSize, (float) bigKnobSize });
}
} // namespace bigKnob

void paintBigKnobFrame (juce::Graphics& g, float proportion)
{
    juce::Graphics::ScopedSaveState state (g);
    g.reduceClipRegion (bigKnob::frameClip());

    bigKnob::paintTrack (g);
    bigKnob::paintTicks (g, proportion, bigKnob::Ticks::asSet);
    bigKnob::paintValueBand (g, proportion);
    bigKnob::paintPointer (g, proportion);
}

//==============================================================================
void paintFadeKnobFrame (juce::Graphics& g, float proportion)
{
    const juce::Point<float> centre (fadeKnobSize * 0.5f, fadeKnobSize * 0.5f);
    const auto angle = angleFor (proportion);
    constexpr float arcRadius = 59.0f, bodyRadius = 47.0f, faceRadius = 40.0f;

    juce::Graphics::ScopedSaveState state (g);
    g.reduceClipRegion (roundFrameClip (fadeKnobSize));

    // The value arc round the body.
    const juce::PathStrokeType arcStroke (4.5f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded);

    juce::Path track;
    track.addCentredArc (centre.x, centre.y, arcRadius, arcRadius, 0.0f, startAngle, endAngle, true);
    g.setColour (juce::Colour (0xff3a3a3a));
    g.strokePath (track, arcStroke);

    if (angle > startAngle)
    {
        juce::Path value;
        value.addCentredArc (centre.x, centre.y, arcRadius, arcRadius, 0.0f, startAngle, angle, true);
        juce::Path valueShape;
        arcStroke.createStrokedPath (valueShape, value);

        drawGlow (g, valueShape, 2, palette::red.withAlpha (0.7f));
        g.setColour (palette::red);
        g.fillPath (valueShape);
    }

    // The body: shadow, a dark disc lit from above with a light edge, and a
    // face set into it.
    const auto body = disc (centre, bodyRadius);
    drawShadow (g, body, 4.0f, 3, 0.8f);

    const auto bodyArea = body.getBounds();
    g.setGradientFill (verticalGradient (juce::Colour (0xff444444), juce::Colour (0xff1c1c1c), bodyArea));
    g.fillPath (body);

    g.setGradientFill (verticalGradient (juce::Colour (0xff8a8a8a), juce::Colour (0xff2a2a2a), bodyArea));
    g.strokePath (disc (centre, bodyRadius - 0.75f), juce::PathStrokeType (1.5f));

    const auto face = disc (centre, faceRadius);
    g.setGradientFill (verticalGradient (juce::Colour (0xff222222), juce::Colour (0xff333333), face.getBounds()));
    g.fillPath (face);
    g.setColour (juce::Colour (0x60000000));
    g.strokePath (face, juce::PathStrokeType (1.0f));

    // The pointer.
    juce::Path pointerLine;
    pointerLine.startNewSubPath (centre.getPointOnCircumference (14.0f, angle));
    pointerLine.lineTo (centre.getPointOnCircumference (faceRadius - 4.0f, angle));

    juce::Path pointer;
    juce::PathStrokeType (5.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded)
        .createStrokedPath (pointer, pointerLine);
    g.setColour (juce::Colour (0xfff2f2f2));
    g.fillPath (pointer);
}

//==============================================================================
void paintBigButtonFrame (juce::Graphics& g, float onness)
{
    const juce::Point<float> centre (bigButtonSize * 0.5f, bigButtonSize * 0.5f);
    constexpr float bezelOuter = 148.0f, bezelInner = 134.0f, faceRadius = 130.0f;
    constexpr float symbolRadius = 46.0f, symbolWidth = 12.0f;

    juce::Graphics::ScopedSaveState state (g);
    g.reduceClipRegion (roundFrameClip (bigButtonSize));

    const auto mix = [onness] (juce::Colour off, juce::Colour on) { return off.interpolatedWith (on, onness); };

    // Shadow, and the red halo of the lit ring.
    drawShadow (g, disc (centre, bezelOuter), 5.0f, 4, 0.85f);

    const auto bezel = annularSector (centre, bezelInner, bezelOuter, 0.0f, 2.0f * pi);

    if (onness > 0.0f)
        drawGlow (g, bezel, 3, palette::red.withAlpha (0.8f * onness));

    // The ring: grey when off, red when on.
    const auto bezelArea = bezel.getBounds();
    g.setGradientFill (verticalGradient (mix (juce::Colour (0xff4a4a4a), juce::Colour (0xffff3a3a)),
                                         mix (juce::Colour (0xff1e1e1e), juce::Colour (0xffb00000)), bezelArea));
    g.fillPath (bezel);
    g.setColour (juce::Colour (0xc0000000));
    g.strokePath (disc (centre, bezelOuter), juce::PathStrokeType (1.0f));

    // The groove between ring and face.
    g.setColour (juce::Colour (0xff080808));
    g.fillPath (disc (centre, bezelInner));

    // The face, with a red warmth in its middle when on.
    const auto face = disc (centre, faceRadius);
    g.setGradientFill (verticalGradient (juce::Colour (0xff353535), juce::Colour (0xff1a1a1a), face.getBounds()));
    g.fillPath (face);

    if (onness > 0.0f)
    {
        juce::ColourGradient warmth (palette::red.withAlpha (0.22f * onness), centre,
                                     palette::red.withAlpha (0.0f), centre.translated (faceRadius, 0.0f), true);
        g.setGradientFill (warmth);
        g.fillPath (face);
    }

    juce::Path sheen;
    sheen.addCentredArc (centre.x, centre.y, faceRadius - 1.5f, faceRadius - 1.5f, 0.0f, -0.35f * pi, 0.35f * pi, true);
    g.setColour (juce::Colour (0x30ffffff));
    g.strokePath (sheen, juce::PathStrokeType (1.5f));

    // The power symbol: an open circle with a bar through its gap.
    juce::Path symbol;
    symbol.addCentredArc (centre.x, centre.y, symbolRadius, symbolRadius, 0.0f, 0.22f * pi, 1.78f * pi, true);
    symbol.startNewSubPath (centre.x, centre.y - symbolRadius - 12.0f);
    symbol.lineTo (centre.x, centre.y - 10.0f);

    juce::Path symbolShape;
    juce::PathStrokeType (symbolWidth, juce::PathStrokeType::curved, juce::PathStrokeType::rounded)
        .createStrokedPath (symbolShape, symbol);

    if (onness > 0.0f)
    {
        drawGlows (g, symbolShape, palette::red, { { 12, 0.45f * onness }, { 4, 0.8f * onness } });
    }

    g.setColour (mix (juce::Colour (0xff5c5c5c), juce::Colour (0xffff1a1a)));
    g.fillPath (symbolShape);

    if (onness > 0.0f)
    {
        juce::Path core;
        juce::PathStrokeType (symbolWidth * 0.35f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded)
            .createStrokedPath (core, symbol);
        // The white core comes in late, so that the stages between stay red.
        g.setColour (juce::Colour (0xffffe8e8).withAlpha (0.9f * onness * onness));
        g.fillPath (core);
    }
}

//==============================================================================
void paintBarButton (juce::Graphics& g, int index, ButtonLook look)
{
    jassert (index >= 0 && index < numBarButtons);

    const auto face = barButtonFace (index);
    constexpr float corner = 7.0f;
    const auto font = boldFont (26.0f, 0.03f);
    const juce::String text (loopChoices[(std::size_t) index].buttonText);

    switch (look)
    {
        case ButtonLook::off:
            g.setGradientFill (verticalGradient (juce::Colour (0xff2c2c2c), juce::Colour (0xff1f1f1f), face));
            g.fillRoundedRectangle (face, corner);
            g.setColour (juce::Colour (0xff3c3c3c));
            g.drawRoundedRectangle (face.reduced (0.5f), corner, 1.0f);
            g.setColour (juce::Colour (0x12ffffff));
            g.fillRect (face.reduced (corner, 0.0f).withY (face.getY() + 1.0f).withHeight (1.0f));
            drawLabel (g, text, font, face, juce::Justification::centred, juce::Colour (0xff8e8e8e));
            break;

        case ButtonLook::hover:
            g.setGradientFill (verticalGradient (juce::Colour (0xff3a3a3a), juce::Colour (0xff282828), face));
            g.fillRoundedRectangle (face, corner);
            g.setColour (palette::red);
            g.drawRoundedRectangle (face.reduced (1.0f), corner - 0.5f, 2.0f);
            drawLabel (g, text, font, face, juce::Justification::centred, juce::Colours::white);
            break;

        case ButtonLook::on:
        {
            g.setGradientFill (verticalGradient (juce::Colour (0xffff2b2b), juce::Colour (0xffc20000), face));
            g.fillRoundedRectangle (face, corner);

            juce::ColourGradient shine (juce::Colour (0x38ffffff), face.getX(), face.getY(),
                                        juce::Colour (0x00ffffff), face.getX(), face.getCentreY(), false);
            g.setGradientFill (shine);
            g.fillRoundedRectangle (face.reduced (1.0f), corner - 1.0f);

            g.setColour (juce::Colour (0xffff7070));
            g.drawRoundedRectangle (face.reduced (0.5f), corner, 1.0f);
            drawLabel (g, text, font, face, juce::Justification::centred, juce::Colours::white);
            break;
        }
    }
}

//==============================================================================
void paintWindow (juce::Graphics& g, const WindowSettings& settings)
{
    paintBackground (g);

    const auto paintAt = [&g] (juce::Rectangle<int> area, const std::function<void (juce::Graphics&)>& paint) {
        const juce::Graphics::ScopedSaveState state (g);
        g.reduceClipRegion (area);
        g.setOrigin (area.getPosition());
        paint (g);
    };

    // In the editor's order, bottom to top: the knobs, the button, the row.
    paintAt ({ bigKnobX, bigKnobY, bigKnobSize, bigKnobSize }, [&] (juce::Graphics& gr) { paintBigKnobFrame (gr, settings.mix); });
    paintAt ({ fadeKnobX, fadeKnobY, fadeKnobSize, fadeKnobSize }, [&] (juce::Graphics& gr) { paintFadeKnobFrame (gr, settings.fade); });
    paintAt ({ bigButtonX, bigButtonY, bigButtonSize, bigButtonSize }, [&] (juce::Graphics& gr) { paintBigButtonFrame (gr, settings.onness); });

    for (int index = 0; index < numBarButtons; ++index)
    {
        auto look = ButtonLook::off;

        if (index == settings.selected)
            look = ButtonLook::on;
        else if (index == settings.hovered)
            look = ButtonLook::hover;

        paintAt ({ barRowX + barButtonX (index), barRowY, barButtonWidth, barButtonHeight },
                 [index, look] (juce::Graphics& gr) { paintBarButton (gr, index, look); });
    }
}

} // namespace skin
