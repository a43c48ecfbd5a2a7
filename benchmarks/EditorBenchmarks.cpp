// The cost of the plug-in's window with the built-in skin, painted by JUCE's
// software renderer: opening it, painting it whole at full and at half size,
// and repainting the Dry/Wet knob as a drag does.

#include <benchmark/benchmark.h>

#include "plugin/window/PluginEditor.h"
#include "plugin/PluginProcessor.h"

namespace
{
/** A processor whose data folder holds no skin, so the built-in one is used. */
struct EditorSetup
{
    EditorSetup()
    {
        processor.pluginState.dataFolder = data.getFile();
    }

    juce::TemporaryFile data;
    CorvaneLoopAudioProcessor processor;
};

// Cold: the first editor of a process, which decodes the built-in skin.
// Warm: another editor while the decoded images are still cached.
void openEditor (benchmark::State& state)
{
    EditorSetup setup;
    const bool cold = state.range (0) != 0;

    for (auto _ : state)
    {
        if (cold)
        {
            state.PauseTiming();
            juce::ImageCache::releaseUnusedImages();
            state.ResumeTiming();
        }

        CorvaneLoopAudioProcessorEditor editor (setup.processor);
        benchmark::DoNotOptimize (&editor);
    }
}

void paintEditor (benchmark::State& state)
{
    EditorSetup setup;
    CorvaneLoopAudioProcessorEditor editor (setup.processor);
    const int width = (int) state.range (0);
    editor.setBoundsForComponent (&editor, { 0, 0, width, width * 870 / 1252 }, false, false, true, true);
    juce::Image image (juce::Image::ARGB, editor.getWidth(), editor.getHeight(), true, juce::SoftwareImageType());

    for (auto _ : state)
    {
        juce::Graphics g (image);
        editor.paintEntireComponent (g, false);
    }
}

void repaintKnob (benchmark::State& state)
{
    EditorSetup setup;
    CorvaneLoopAudioProcessorEditor editor (setup.processor);
    auto& knob = *editor.getMainUI().bigKnob;
    juce::Image image (juce::Image::ARGB, editor.getWidth(), editor.getHeight(), true, juce::SoftwareImageType());
    double value = 0.0;

    for (auto _ : state)
    {
        // What one drag step repaints: the knob's area of the window, with
        // the background below it.
        value = value >= 1.0 ? 0.0 : value + 0.01;
        knob.setValue (value, juce::dontSendNotification);
        juce::Graphics g (image);
        g.reduceClipRegion (knob.getBoundsInParent());
        editor.paintEntireComponent (g, false);
    }
}
} // namespace

BENCHMARK (openEditor)->ArgName ("cold")->Arg (1)->Arg (0)->Unit (benchmark::kMillisecond);
BENCHMARK (paintEditor)->Arg (1252)->Arg (626)->Unit (benchmark::kMillisecond);
BENCHMARK (repaintKnob)->Unit (benchmark::kMillisecond);
