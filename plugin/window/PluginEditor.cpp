#include "PluginEditor.h"

#include "SkinLayout.h"
#include "plugin/PluginProcessor.h"

CorvaneLoopAudioProcessorEditor::CorvaneLoopAudioProcessorEditor (CorvaneLoopAudioProcessor& p)
    : ostrel::ExoAudioProcessorEditor (p),
      reverseProcessor (p)
{
    setLookAndFeel (p.pluginState.lookAndFeel.get());
    mainUI = new MainUI (p);
    setContent (mainUI);
    setUpSize (skin::windowWidth, skin::windowHeight, false, true);
}

CorvaneLoopAudioProcessorEditor::~CorvaneLoopAudioProcessorEditor()
{
    // The corner and the content go while the look-and-feel is still
    // installed, then the editor lets go of it: the processor keeps it.
    resizer.reset();
    contentComponent.reset();
    setLookAndFeel (nullptr);
}

// With the fixed aspect ratio the scaled content covers the whole window.
void CorvaneLoopAudioProcessorEditor::paint (juce::Graphics&) {}

void CorvaneLoopAudioProcessorEditor::resized()
{
    ostrel::ExoAudioProcessorEditor::resized();
}
