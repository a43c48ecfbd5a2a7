// The cost of the plug-in's window with its default skin, drawn by code and
// painted by JUCE's software renderer at the scale a host asks for: opening
// it (construction and the first paint of the whole window), painting it
// whole, repainting the whole Dry/Wet knob for another value, and repainting
// what a step of a host's automation asks for.
//
// The scale argument is in percent: 100 is one screen pixel per point, 200
// a HiDPI screen. Opening is timed cold too, with nothing left in JUCE's
// image cache from an earlier window, as after a while with none open. The
// window paints the pictures it keeps while it idles after its first paint:
// the repaints are timed once it has, as in an open window.

#include <benchmark/benchmark.h>

#include "support/RepaintRecorder.h"
#include "plugin/PluginProcessor.h"
#include "plugin/window/PluginEditor.h"
#include "plugin/window/SkinPainter.h"

namespace
{
/** A processor whose folders hold no skin, so the default skin is drawn. */
struct EditorSetup
{
    EditorSetup()
    {
        processor.pluginState.dataFolder = data.getFile();
        processor.pluginState.settingsFolder = data.getFile();
        processor.pluginState.systemDataFolders.clear();
    }

    juce::TemporaryFile data;
    CorvaneLoopAudioProcessor processor;
};

float scaleOf (const benchmark::State& state)
{
    return (float) state.range (0) / 100.0f;
}

/** The window's pixels at the scale, as the screen gets them. */
juce::Image windowImage (const juce::Component& editor, float scale)
{
    return { juce::Image::RGB, juce::roundToInt ((float) editor.getWidth() * scale),
             juce::roundToInt ((float) editor.getHeight() * scale), true, juce::SoftwareImageType() };
}

void paintAtScale (juce::Component& editor, juce::Image& image, float scale, juce::Rectangle<int> area)
{
    juce::Graphics g (image);
    g.addTransform (juce::AffineTransform::scale (scale));
    g.reduceClipRegion (area);
    editor.paintEntireComponent (g, false);
}

/** Lets an open window idle a moment after its first paint, as it does on a
    screen: it then paints the pictures it keeps. */
void idle()
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil (300);
}

/** A window painted once at the benchmark's scale and left to idle, as one
    is on a screen a moment after it opened: it keeps its pictures. */
struct ShownEditor
{
    explicit ShownEditor (const benchmark::State& state)
        : scale (scaleOf (state)),
          image (windowImage (editor, scale))
    {
        paint (editor.getLocalBounds());
        idle();
    }

    void paint (juce::Rectangle<int> area) { paintAtScale (editor, image, scale, area); }

    EditorSetup setup;
    CorvaneLoopAudioProcessorEditor editor { setup.processor };
    float scale;
    juce::Image image;
};

void openEditor (benchmark::State& state)
{
    EditorSetup setup;
    const auto scale = scaleOf (state);
    const bool cold = state.range (1) != 0;

    if (! cold)
    {
        // A window open at this scale a moment ago left the background's
        // picture in JUCE's image cache.
        CorvaneLoopAudioProcessorEditor earlier (setup.processor);
        auto image = windowImage (earlier, scale);
        paintAtScale (earlier, image, scale, earlier.getLocalBounds());
        idle();
    }

    for (auto _ : state)
    {
        if (cold)
        {
            state.PauseTiming();
            juce::ImageCache::releaseUnusedImages();
            state.ResumeTiming();
        }

        CorvaneLoopAudioProcessorEditor editor (setup.processor);
        auto image = windowImage (editor, scale);
        paintAtScale (editor, image, scale, editor.getLocalBounds());
        benchmark::DoNotOptimize (image.getPixelData());
    }
}

void paintEditor (benchmark::State& state)
{
    ShownEditor shown (state);

    for (auto _ : state)
        shown.paint (shown.editor.getLocalBounds());
}

// The one picture the window keeps, painted once for each scale it is shown at.
void paintBackground (benchmark::State& state)
{
    const auto scale = scaleOf (state);
    juce::Image image (juce::Image::RGB, juce::roundToInt (1252.0f * scale), juce::roundToInt (870.0f * scale), true, juce::SoftwareImageType());

    for (auto _ : state)
    {
        juce::Graphics g (image);
        g.addTransform (juce::AffineTransform::scale (scale));
        skin::paintBackground (g);
    }
}

void repaintKnob (benchmark::State& state)
{
    ShownEditor shown (state);
    auto& knob = *shown.editor.getMainUI().bigKnob;
    double value = 0.0;

    for (auto _ : state)
    {
        // What one drag step repaints: the knob's area of the window, with
        // the background below it and the on/off button above it, for a
        // value that shows another frame.
        value = value >= 1.0 ? 0.0 : value + 0.01;
        knob.setValue (value, juce::dontSendNotification);
        shown.paint (knob.getBoundsInParent());
    }
}

// What one step of a host's automation repaints: the knob follows its
// parameter and asks for the part of the window in which its two frames
// differ; that part is painted, the background below it and the on/off
// button above it included. The steps sweep the ring up and down in 60 each
// way, two seconds each way at 30 changes a second.
void repaintAutomationStep (benchmark::State& state)
{
    ShownEditor shown (state);
    auto& knob = *shown.editor.getMainUI().bigKnob;

    shown.editor.setVisible (true); // a hidden editor asks for no repaints
    auto* recorder = new RepaintRecorder (shown.editor);
    shown.editor.setCachedComponentImage (recorder);
    int step = 0;

    for (auto _ : state)
    {
        const int phase = step++ % 120;
        recorder->areas.clear();
        knob.setValue ((phase <= 60 ? phase : 120 - phase) / 60.0, juce::dontSendNotification);

        for (const auto& area : recorder->areas)
            shown.paint (area);
    }
}
} // namespace

BENCHMARK (openEditor)->ArgNames ({ "scale", "cold" })->ArgsProduct ({ { 100, 200 }, { 1, 0 } })->Unit (benchmark::kMillisecond);
BENCHMARK (paintEditor)->ArgName ("scale")->Arg (100)->Arg (125)->Arg (150)->Arg (200)->Arg (300)->Unit (benchmark::kMillisecond);
BENCHMARK (paintBackground)->ArgName ("scale")->Arg (100)->Arg (200)->Unit (benchmark::kMillisecond);
BENCHMARK (repaintKnob)->ArgName ("scale")->Arg (100)->Arg (200)->Unit (benchmark::kMillisecond);
BENCHMARK (repaintAutomationStep)->ArgName ("scale")->Arg (100)->Arg (200)->Arg (300)->Unit (benchmark::kMillisecond);
