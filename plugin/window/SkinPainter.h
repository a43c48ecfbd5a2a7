#pragma once

#include <juce_graphics/juce_graphics.h>

#include "SkinLayout.h"

/** Draws the pictures of the plug-in's default skin. Every function paints one
    picture, or one frame of a film strip, with its top-left corner at the
    origin of the Graphics it is given, and touches nothing outside its size.

    The sizes and places are those the editor lays its controls out with
    (SkinLayout.h); the background leaves the controls' areas plain, as they
    are drawn on top.
*/
namespace skin
{
/** The whole background: its smooth shades, then the details over them. */
void paintBackground (juce::Graphics&);

/** The background's smooth shades alone, the whole window opaque: painted
    at the design size and stretched, they look as painted at any scale. */
void paintBackgroundShades (juce::Graphics&);

/** Everything of the background over its shades: wells, labels, lines. */
void paintBackgroundDetails (juce::Graphics&);

/** The disc a round frame of this size (the knobs', the on/off button's)
    draws within: nothing of it reaches past. */
juce::Path roundFrameClip (int size);

/** @param proportion  the Dry/Wet amount, 0 (dry) to 1 (wet) */
void paintBigKnobFrame (juce::Graphics&, float proportion);

/** The Dry/Wet ring's frame in the layers the editor keeps it in: what
    never moves, the band lit all the way, and per value the lit ticks and
    the pointer over them. paintBigKnobFrame paints them in one go, each
    clipped to frameClip(). */
namespace bigKnob
{
juce::Path frameClip();

/** The track, without the scale of ticks inside it. */
void paintTrack (juce::Graphics&);

enum class Ticks
{
    asSet, ///< lit up to the value, the rest unlit
    noneLit,
    litOnly ///< only those up to the value, lit
};

void paintTicks (juce::Graphics&, float proportion, Ticks);

/** The red band from the start of the track to the value, with its glow;
    nothing at 0. */
void paintValueBand (juce::Graphics&, float proportion);

void paintPointer (juce::Graphics&, float proportion);

/** The part of the frame that shows the band lit as far as the value: a
    picture of the band lit in full, clipped to it, shows the band and its
    glow as far as the value (but for the glow round the band's moving end). */
juce::Path litWedge (float proportion);

/** The part of the frame in which the layers differ between two values. */
juce::Rectangle<float> changedBetween (float fromProportion, float toProportion);
} // namespace bigKnob

/** @param proportion  the knob's position, 0 to 1 */
void paintFadeKnobFrame (juce::Graphics&, float proportion);

/** @param onness  0 for off, 1 for on, and the stages of the change between */
void paintBigButtonFrame (juce::Graphics&, float onness);

void paintBarButton (juce::Graphics&, int index, ButtonLook);

/** Every control's setting in a picture of the whole window. */
struct WindowSettings
{
    float mix = 1.0f; ///< the Dry/Wet ring, 0 to 1
    float onness = 1.0f; ///< the on/off button, 0 to 1
    float fade = 0.0f; ///< the Fade knob, 0 to 1
    int selected = 1; ///< the segment-length button that is on, or -1
    int hovered = -1; ///< the one under the mouse, or -1
};

/** The whole window as the editor puts it together, at its design size. */
void paintWindow (juce::Graphics&, const WindowSettings&);
} // namespace skin
