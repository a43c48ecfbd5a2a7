/*
 * Tests two image buttons. ImageToggleButton shows a picture for on, off and hover, or its
 * look-and-feel's glow when it has none. GifButton holds a knob showing a film strip and animates
 * that knob with its own timer. The mouse and timer methods are called directly, so each step's
 * state can be checked in order without a message loop. Helpers make solid pictures and read the
 * centre pixel of a rendered component.
 */
#include <gtest/gtest.h>

#include "support/ImageTestHelpers.h"
#include "support/MouseEvents.h"
#include "ostrel/lookandfeel/OstrelDefaultLookAndFeel.h"
#include "ostrel/controls/ImageToggleButton.h"
#include "plugin/window/GifButton.h"

namespace
{
juce::Image solid (juce::Colour colour)
{
    // A solid 4 x 4 picture, so whatever size a button stretches it to, its centre pixel is that
    // colour.
    juce::Image image (juce::Image::ARGB, 4, 4, true, juce::SoftwareImageType());
    image.clear (image.getBounds(), colour);
    return image;
}

juce::Colour centreOf (juce::Component& component, const juce::String& name)
{
    // The centre is sampled so that only the picture's colour is read, never an edge blended with
    // the background.
    return renderComponent (component, name).getPixelAt (component.getWidth() / 2, component.getHeight() / 2);
}
} // namespace

TEST (ImageToggleButton, ShowsThePictureOfItsState)
{
    const auto on = juce::Colours::green, off = juce::Colours::red, hover = juce::Colours::blue;
    const auto none = juce::Colour (0x00000000);

    ostrel::ImageToggleButton button;
    // Until it gets pictures, a new button draws with its look-and-feel, is its own component and
    // counts as a button control.
    EXPECT_TRUE (button.useDefaultLook);
    EXPECT_EQ (button.component, &button);
    EXPECT_TRUE (button.isButtonControl);
    button.setSize (20, 10);
    button.setVisible (true);
    button.setImages (solid (on), solid (off), solid (hover));
    EXPECT_FALSE (button.useDefaultLook);
    EXPECT_EQ (button.getWidth(), 20) << "setImages leaves the size alone";

    const juce::Point<float> inside (5.0f, 5.0f);
    const auto event = mouseEventFor (button, inside, juce::ModifierKeys::leftButtonModifier, 1, inside);

    struct Step
    {
        const char* what;
        std::function<void()> action;
        juce::Colour shows;
        bool toggled;
    };
    // The steps run in order on one button. A press never switches it; the release does. The hover
    // picture shows only while it is off, and on stays on under the mouse.
    const Step steps[] = {
        { "off, mouse elsewhere", [] {}, off, false },
        { "off, mouse over", [&] { button.mouseEnter (event); }, hover, false },
        { "off, pressed", [&] { button.mouseDown (event); }, off, false },
        { "released: on", [&] { button.mouseUp (event); button.mouseEnter (event); }, on, true },
        { "on, pressed", [&] { button.mouseDown (event); }, on, true },
        { "released: off, mouse over", [&] { button.mouseUp (event); button.mouseEnter (event); }, hover, false },
        { "off, mouse gone", [&] { button.mouseExit (event); }, off, false },
        { "on, mouse elsewhere", [&] { button.setToggleState (true, juce::dontSendNotification); }, on, true },
    };

    for (const auto& step : steps)
    {
        // The action runs first, then both the state and the shown picture are checked.
        step.action();
        EXPECT_EQ (button.getToggleState(), step.toggled) << step.what;
        EXPECT_EQ (centreOf (button, juce::String ("image-button-") + step.what), step.shows) << step.what;
    }

    // Without a hover picture the button vanishes under the mouse while off.
    button.setToggleState (false, juce::dontSendNotification);
    // An empty image in the hover place draws nothing, so the centre reads fully transparent.
    button.setImages (solid (on), solid (off), {});
    button.mouseEnter (event);
    EXPECT_EQ (centreOf (button, "image-button-no-hover"), none);
    button.mouseExit (event);
    EXPECT_EQ (centreOf (button, "image-button-no-hover-gone"), off);
}

TEST (ImageToggleButton, DefaultLookGlowsInTheChosenColour)
{
    ostrel::OstrelDefaultLookAndFeel lookAndFeel;
    ostrel::ImageToggleButton button;
    button.setLookAndFeel (&lookAndFeel);
    button.setSize (40, 40);
    button.setVisible (true);
    button.setColour (ostrel::OstrelDefaultLookAndFeel::colour1Id, juce::Colours::lime);
    button.setColour (ostrel::OstrelDefaultLookAndFeel::colour2Id, juce::Colours::blue);
    const auto event = mouseEventFor (button, { 20.0f, 20.0f });

    // Without the mouse over it, the default look leaves the centre transparent.
    EXPECT_EQ (centreOf (button, "default-look").getAlpha(), 0) << "no glow without the mouse";

    // At the centre the gradient starts: the colour at alpha 0x66, a little
    // less a pixel's width away from the exact centre.
    const auto glowsIn = [] (juce::Colour actual, juce::Colour expected) {
        // The colour is compared at full alpha; its alpha may fall up to 0x0a below 0x66, since
        // the sampled pixel lies off the exact centre.
        return actual.withAlpha ((juce::uint8) 0xff) == expected && actual.getAlpha() <= 0x66 && actual.getAlpha() >= 0x5c;
    };

    button.mouseEnter (event);
    const auto first = centreOf (button, "default-look-colour1");
    EXPECT_TRUE (glowsIn (first, juce::Colours::lime)) << hex (first);

    // Setting the "Colour2" property makes the glow use colour2Id in place of colour1Id.
    button.getProperties().set ("Colour2", true);
    const auto second = centreOf (button, "default-look-colour2");
    EXPECT_TRUE (glowsIn (second, juce::Colours::blue)) << hex (second);
    button.setLookAndFeel (nullptr);
}

TEST (ImageToggleButton, TextFollowsTheStateOnlyWhenAsked)
{
    ostrel::ImageToggleButton button;
    button.setButtonText ("Loop");
    // With textFollowsState left unset, a change of state keeps the text as set.
    button.setToggleState (true, juce::sendNotificationSync);
    EXPECT_EQ (button.getButtonText(), "Loop");

    // From here, each change of state sets the text to "On" or "Off".
    button.textFollowsState = true;
    button.setToggleState (false, juce::sendNotificationSync);
    EXPECT_EQ (button.getButtonText(), "Off");
    button.setToggleState (true, juce::sendNotificationSync);
    EXPECT_EQ (button.getButtonText(), "On");
}

//==============================================================================
namespace
{
/** A press on the animated button as it arrives: through its inner knob. */
void pressKnob (GifButton& button)
{
    const juce::Point<float> centre (50.0f, 50.0f);
    // Built with the knob as the event's component, in the knob's coordinates, as a press arriving
    // through the knob would be.
    button.mouseDown (mouseEventFor (button.knob, centre, juce::ModifierKeys::leftButtonModifier, 1, centre, &button.knob));
}
} // namespace

TEST (GifButton, SwitchesAtThePressAndAnimatesInTwoSteps)
{
    GifButton button;
    button.setSize (100, 100);
    EXPECT_EQ (button.knob.getBounds(), button.getLocalBounds());
    // The knob handles no clicks itself, and is not opaque, so the button behind it can show.
    EXPECT_TRUE (button.knob.mouseClicksDisabled);
    EXPECT_FALSE (button.knob.isOpaque()) << "its picture may be round, or missing";
    // A strip of five frames, 4 x 20, so frame n of 0 to 4 shows at value n / 4.
    button.knob.setFilmStrip (solid (juce::Colours::red).rescaled (4, 20), 5, true);

    pressKnob (button);
    EXPECT_TRUE (button.getToggleState()) << "on at the press, before any animation";
    EXPECT_EQ (button.knob.getValue(), 0.0);
    EXPECT_TRUE (button.isTimerRunning());
    // The animation steps every 66 ms.
    EXPECT_EQ (button.getTimerInterval(), 66);

    struct Tick
    {
        double value;
        int frame;
        bool running;
    };

    const auto expectTicks = [&button] (std::initializer_list<Tick> ticks, const char* what) {
        for (const auto& tick : ticks)
        {
            // Each call advances the animation by one step, as one timer tick would.
            button.timerCallback();
            EXPECT_EQ (button.knob.getValue(), tick.value) << what;
            EXPECT_EQ (button.knob.getFrameIndex(), tick.frame) << what;
            EXPECT_EQ (button.isTimerRunning(), tick.running) << what;
        }
    };

    // On: two ticks of 0.5 reach 1.0, frame 4, and the value then holds while the timer keeps
    // running.
    expectTicks ({ { 0.5, 2, true }, { 1.0, 4, true }, { 1.0, 4, true } }, "one click: on, and the timer runs on");

    pressKnob (button);
    EXPECT_FALSE (button.getToggleState());
    // Off: the value falls 0.5 per tick to 0, where the timer stops.
    expectTicks ({ { 0.5, 2, true }, { 0.0, 0, false } }, "off again: back to rest");

    // Two quick clicks: the second lands while the knob shows 0.5.
    pressKnob (button);
    expectTicks ({ { 0.5, 2, true } }, "first of two clicks");
    pressKnob (button);
    // Turned off at 0.5, the next tick reaches only 0.25, frame 1, before 0 stops the timer.
    expectTicks ({ { 0.25, 1, true }, { 0.0, 0, false } }, "second of two clicks");
}

TEST (GifButton, DraggingOverItChangesNothing)
{
    GifButton button;
    button.setSize (100, 100);
    button.setVisible (true);
    const juce::Point<float> centre (50.0f, 50.0f);

    // The knob ignores its own presses; the button, listening to the knob,
    // neither takes a drag for a press nor clicks at the release.
    dragVertically (button.knob, -80.0f);
    // Dragging the knob directly leaves its value at 0.
    EXPECT_EQ (button.knob.getValue(), 0.0);

    const auto onKnob = [&] (juce::Point<float> at) {
        return mouseEventFor (button.knob, at, juce::ModifierKeys::leftButtonModifier, 1, centre, &button.knob);
    };
    // Called through juce::Component, as the framework calls it.
    static_cast<juce::Component&> (button).mouseEnter (onKnob (centre));
    button.mouseDrag (onKnob (centre + juce::Point<float> (0.0f, -30.0f)));
    button.mouseUp (onKnob (centre + juce::Point<float> (0.0f, -30.0f)));
    // Enter, drag and release through the knob leave the button off and idle.
    EXPECT_FALSE (button.getToggleState());
    EXPECT_FALSE (button.isTimerRunning());

    // A press that did not come through the knob does nothing either.
    button.mouseDown (mouseEventFor (button, centre));
    EXPECT_FALSE (button.getToggleState());
}

TEST (ImageButtons, MenuClicksSwitchNothing)
{
    // The right button, or the left with Ctrl, asks for a menu: neither the
    // segment buttons nor the on/off button switch for it.
    for (const auto modifiers : { rightButton, ctrlLeftButton })
    {
        ostrel::ImageToggleButton segment;
        segment.setSize (20, 10);
        segment.setVisible (true);
        segment.setImages (solid (juce::Colours::green), solid (juce::Colours::red), solid (juce::Colours::blue));
        int clicks = 0;
        segment.onClick = [&clicks] { ++clicks; };
        const juce::Point<float> inside (5.0f, 5.0f);
        const auto event = mouseEventFor (segment, inside, modifiers, 1, inside);
        segment.mouseEnter (event);
        segment.mouseDown (event);
        segment.mouseDrag (event);
        // Neither the pressed flag nor the button's down state is set by a menu press or drag.
        EXPECT_FALSE (segment.pressed);
        EXPECT_FALSE (segment.isDown());
        segment.mouseUp (event);
        EXPECT_FALSE (segment.getToggleState());
        EXPECT_EQ (clicks, 0);

        // A left click afterwards still works.
        const auto left = mouseEventFor (segment, inside, juce::ModifierKeys::leftButtonModifier, 1, inside);
        segment.mouseDown (left);
        segment.mouseUp (left);
        // A menu click leaves nothing behind that would block the next left click.
        EXPECT_TRUE (segment.getToggleState());

        GifButton onOff;
        onOff.setSize (100, 100);
        const juce::Point<float> centre (50.0f, 50.0f);
        // The same menu press, arriving through the knob as a real press would.
        onOff.mouseDown (mouseEventFor (onOff.knob, centre, modifiers, 1, centre, &onOff.knob));
        EXPECT_FALSE (onOff.getToggleState());
        EXPECT_FALSE (onOff.isTimerRunning());
    }
}

TEST (GifButton, DrawsNothingItself)
{
    GifButton button;
    button.setSize (30, 30);
    // paint is called on its own into an empty image: every pixel the button shows comes from its
    // knob.
    const auto image = render (30, 30, "gif-button-alone", [&] (juce::Graphics& g) { button.paint (g); });
    EXPECT_EQ (countInk (image, image.getBounds()), 0);
}
