#include "MainUI.h"

#include <cmath>

#include "RingFrames.h"
#include "SkinDrawing.h"
#include "SkinImages.h"
#include "SkinPainter.h"
#include "plugin/PluginProcessor.h"

juce::File MainUI::getSkinFolder (const ostrel::PluginState& registry)
{
    return SkinImages::findSkinFolder (registry);
}

MainUI::MainUI (CorvaneLoopAudioProcessor& processor)
    : state (&processor.pluginState)
{
    const auto skinFolder = getSkinFolder (*state);
    const SkinImages skin (skinFolder);
    drawnSkin = ! skin.usesFolder();

    background = skin.get (skin::backgroundFile);

    bigKnob = std::make_unique<ostrel::Knob>();
    addAndMakeVisible (*bigKnob);
    bigKnob->setBounds (skin::bigKnobX, skin::bigKnobY, skin::bigKnobSize, skin::bigKnobSize);

    fadeKnob = std::make_unique<ostrel::Knob>();
    addAndMakeVisible (*fadeKnob);
    fadeKnob->setBounds (skin::fadeKnobX, skin::fadeKnobY, skin::fadeKnobSize, skin::fadeKnobSize);

    bigButton = std::make_unique<GifButton>();
    addAndMakeVisible (*bigButton);
    bigButton->setBounds (skin::bigButtonX, skin::bigButtonY, skin::bigButtonSize, skin::bigButtonSize);

    if (drawnSkin)
    {
        // Each frame is kept as a picture over the background under it:
        // copying an opaque picture is a copy of rows, where one with
        // transparent pixels is a blend of each. The ring's frames cover its
        // square (the knob is opaque, and repainting it leaves the window's
        // background alone), over the background that holds the unlit ring;
        // the round ones are copied within their discs.
        const auto proportion = [] (int frame, int frames) { return (float) frame / (float) (frames - 1); };

        bigKnob->setFilmStrip (std::make_unique<RingFrames> (backgroundUnder (*bigKnob)));
        fadeKnob->setFilmStrip (std::make_unique<ostrel::PaintedFrames> (
            [proportion] (juce::Graphics& g, int frame) { skin::paintFadeKnobFrame (g, proportion (frame, skin::fadeKnobFrames)); },
            skin::fadeKnobFrames, skin::fadeKnobSize, skin::fadeKnobSize, backgroundUnder (*fadeKnob), skin::roundFrameClip (skin::fadeKnobSize)));
        bigButton->knob.setFilmStrip (std::make_unique<ostrel::PaintedFrames> (
            [proportion] (juce::Graphics& g, int frame) { skin::paintBigButtonFrame (g, proportion (frame, skin::bigButtonFrames)); },
            skin::bigButtonFrames, skin::bigButtonSize, skin::bigButtonSize, backgroundUnder (bigButton->knob), skin::roundFrameClip (skin::bigButtonSize)));
    }
    else
    {
        bigKnob->setFilmStrip (skin.get (skin::bigKnobFile), skin::bigKnobFrames, true);
        fadeKnob->setFilmStrip (skin.get (skin::fadeKnobFile), skin::fadeKnobFrames, true);
        bigButton->knob.setFilmStrip (skin.get (skin::bigButtonFile), skin::bigButtonFrames, true);
    }

    buttonSelector = std::make_unique<ButtonSelector>();
    addAndMakeVisible (*buttonSelector);
    buttonSelector->attach (*state, LOOP);
    buttonSelector->setBounds (skin::barRowX, skin::barRowY, skin::barRowWidth, skin::barButtonHeight);

    addButtonImages (skinFolder);
    setSize (skin::windowWidth, skin::windowHeight);

    state->bind (REVERSE, bigButton.get(), true);
    state->bind (MIX, bigKnob.get(), true);
    state->bind (FADE, fadeKnob.get(), true);

    fadeKnob->setTooltip ("Fades the reverse in and out, acts like an attack and decay time. A high Fade can create a gating effect.");
}

MainUI::~MainUI()
{
    stopTimer();

    // No parameter change may reach a control once it is gone.
    for (auto* parameter : state->parameters)
        parameter->removeAnyListeners();

    bigButton.reset();
    bigKnob.reset();
    buttonSelector.reset();
    fadeKnob.reset();
}

void MainUI::addButtonImages (juce::File skinFolder)
{
    const SkinImages skin (skinFolder);
    auto& buttons = buttonSelector->buttons;

    int widthsSoFar = 0;

    for (int i = 0; i < juce::jmin (buttons.size(), skin::numBarButtons); ++i)
    {
        juce::Rectangle<int> size;

        if (skin.usesFolder())
        {
            const auto off = skin.get (skin::barButtonFile (i, skin::ButtonLook::off));
            buttons[i]->setImages (skin.get (skin::barButtonFile (i, skin::ButtonLook::on)), off,
                                   skin.get (skin::barButtonFile (i, skin::ButtonLook::hover)));
            size = off.getBounds();
        }
        else
        {
            const auto painter = [i] (skin::ButtonLook look) { return [i, look] (juce::Graphics& g) { skin::paintBarButton (g, i, look); }; };
            buttons[i]->setPainters (painter (skin::ButtonLook::on), painter (skin::ButtonLook::off), painter (skin::ButtonLook::hover),
                                     skin::barButtonWidth, skin::barButtonHeight);
            size = { skin::barButtonWidth, skin::barButtonHeight };
        }

        // Each button overlaps its left neighbour by a few pixels.
        buttons[i]->setBounds (widthsSoFar - skin::barButtonOverlap[(std::size_t) i], 0, size.getWidth(), size.getHeight());
        widthsSoFar += size.getWidth();
    }
}

juce::Image MainUI::paintedBackground (float scale)
{
    // The shades are stretched straight into the picture, which is painted
    // only once the details are drawn over them: at a HiDPI scale each
    // picture of the whole window is megabytes of fresh memory.
    auto image = skin::drawing::smoothPicture ({ 0, 0, skin::windowWidth, skin::windowHeight }, scale, skin::paintBackgroundShades);
    juce::Graphics g (image);
    g.addTransform (juce::AffineTransform::scale (scale));
    skin::paintBackgroundDetails (g);

    // What of the Dry/Wet ring never moves is part of the background: the
    // ring's frames are drawn over it.
    g.setOrigin ({ skin::bigKnobX, skin::bigKnobY });
    RingFrames::paintUnlit (g);
    return image;
}

void MainUI::paint (juce::Graphics& g)
{
    if (! drawnSkin)
    {
        g.fillAll (juce::Colours::black);

        if (background.isValid())
            g.drawImage (background, 0, 0, skin::windowWidth, skin::windowHeight, 0, 0, skin::windowWidth, skin::windowHeight);

        return;
    }

    paintDrawnBackground (g, ostrel::PixelGrid::of (*this, g));
}

ostrel::DrawnFrames::UnderPainter MainUI::backgroundUnder (juce::Component& control)
{
    // The controls keep their places: where they are now is where they
    // will be painted.
    const auto position = getLocalPoint (&control, juce::Point<int>());

    return [this, position] (juce::Graphics& g, const ostrel::PixelGrid& grid) {
        const juce::Graphics::ScopedSaveState saved (g);
        g.setOrigin (-position);
        paintDrawnBackground (g, grid.within (-position.toFloat(), 1.0f));
    };
}

namespace
{
/** The key of the drawn background at a size in JUCE's image cache: one
    picture for every window shown at that size. */
juce::int64 backgroundKey (juce::Rectangle<int> pixels)
{
    return ("CorvaneDrawnBackground/" + juce::String (pixels.getWidth()) + "x" + juce::String (pixels.getHeight())).hashCode64();
}

const juce::Rectangle<float> windowArea { (float) skin::windowWidth, (float) skin::windowHeight };
} // namespace

void MainUI::paintDrawnBackground (juce::Graphics& g, const ostrel::PixelGrid& grid)
{
    if (! grid.isValid())
    {
        g.fillAll (juce::Colours::black);
        return;
    }

    if (! drawnBackground.holds (grid, windowArea))
    {
        // Painted once for each resolution it is shown at, and shared by
        // every window open at that resolution: the drawing's gradients over
        // the whole window cost far more than copying its pixels.
        auto image = juce::ImageCache::getFromHashCode (backgroundKey (grid.pixelsCovering (windowArea)));

        if (image.isValid())
        {
            drawnBackground.adopt (grid, windowArea, image);
        }
        else
        {
            // Not yet: the window's first paint at a scale draws directly,
            // which is several times cheaper than painting the picture and
            // copying it; the picture is painted a moment later, while the
            // window idles.
            paintBackgroundDirectly (g);
            pictureGrid = grid;
            startTimer (pictureDelayMs);
            return;
        }
    }

    drawnBackground.draw (g, grid);
}

void MainUI::paintBackgroundDirectly (juce::Graphics& g)
{
    skin::paintBackground (g);

    const juce::Graphics::ScopedSaveState state (g);
    g.setOrigin ({ skin::bigKnobX, skin::bigKnobY });
    RingFrames::paintUnlit (g);
}

void MainUI::timerCallback()
{
    stopTimer();

    if (! drawnSkin || ! pictureGrid.isValid() || drawnBackground.holds (pictureGrid, windowArea))
        return;

    const auto key = backgroundKey (pictureGrid.pixelsCovering (windowArea));
    auto image = juce::ImageCache::getFromHashCode (key);

    if (image.isNull())
    {
        image = paintedBackground (pictureGrid.scale);
        juce::ImageCache::addImageToCache (image, key);
    }

    drawnBackground.adopt (pictureGrid, windowArea, image);
}

void MainUI::resized() {}
