#pragma once

#include "ButtonSelector.h"
#include "GifButton.h"
#include "ostrel/controls/Knob.h"
#include "ostrel/controls/PixelPicture.h"

class CorvaneLoopAudioProcessor;

/** The plug-in window's content, laid out once at 1252 x 870: the skin's
    background with the Dry/Wet ring knob, the on/off button in its middle,
    the Fade knob and the row of segment-length buttons, each bound to its
    parameter.

    With a skin folder every picture comes from its image files. Without one
    the default skin is drawn by code at the resolution the window is shown
    at, so it stays sharp at every scale and costs no decoding. */
class MainUI : public juce::Component,
               private juce::Timer
{
public:
    explicit MainUI (CorvaneLoopAudioProcessor& processor);
    ~MainUI() override;

    void paint (juce::Graphics&) override;
    void resized() override;

    /** Gives the segment-length buttons their pictures from the skin folder
        (or the drawn ones when it does not exist), and with them their sizes
        and places in the row. */
    void addButtonImages (juce::File skinFolder);

    /** The skin folder in use, which need not exist (see SkinImages). */
    static juce::File getSkinFolder (const ostrel::PluginState& state);

    /** True when the pictures are drawn by code rather than read from files. */
    bool drawsDefaultSkin() const noexcept { return drawnSkin; }

    /** True once the drawn background's picture is kept (see paint). */
    bool keepsBackgroundPicture() const noexcept { return drawnBackground.image.isValid(); }

    ostrel::PluginState* state;
    std::unique_ptr<GifButton> bigButton;
    std::unique_ptr<ostrel::Knob> bigKnob;
    std::unique_ptr<ostrel::Knob> fadeKnob;
    std::unique_ptr<ButtonSelector> buttonSelector;
    juce::Image background;

private:
    /** The drawn background for the scale, as the screen's pixels. */
    static juce::Image paintedBackground (float scale);

    /** Draws the drawn background, in this component's coordinates on the grid given. */
    void paintDrawnBackground (juce::Graphics&, const ostrel::PixelGrid&);

    /** The drawn background drawn straight onto the screen, as its picture holds it. */
    static void paintBackgroundDirectly (juce::Graphics&);

    /** Paints the background's picture for the grid last painted on. */
    void timerCallback() override;

    /** How long after a paint without it the background's picture is painted. */
    static constexpr int pictureDelayMs = 50;

    /** Paints the drawn background under a control (a frame of it at its full size), in its coordinates. */
    ostrel::DrawnFrames::UnderPainter backgroundUnder (juce::Component& control);

    bool drawnSkin = false;

    // The drawn background, painted once for the resolution it is shown at,
    // and the grid it is wanted for.
    ostrel::PixelPicture drawnBackground;
    ostrel::PixelGrid pictureGrid;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MainUI)
};
