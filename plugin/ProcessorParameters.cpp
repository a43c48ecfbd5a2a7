/*
 * Registers the four host parameters on the given state in a fixed order and sets their display
 * options, taking Loop's texts from loopChoices so each value 0..5 names the length the processor
 * plays.
 */
#include "ProcessorParameters.h"

#include "LoopChoices.h"

void addProcessorParameters (ostrel::PluginState& state)
{
    state.addAudioParameter (new ostrel::OnOffParameter (REVERSE, "Reverse", 1.0f, 0.0f, 1.0f, 0.0f));

    // The declared default 0 lies below the minimum: Fade starts at 0.01.
    state.addAudioParameter (new ostrel::PercentParameter (FADE, "Fade", 0.0f, 0.01f, 1.0f, 0.0f));
    state.getParameter (FADE)->showOptionsMenu = false;

    state.addAudioParameter (new ostrel::MixParameter (MIX, "Dry/Wet", 1.0f, 0.0f, 1.0f, 0.01f));
    state.getParameter (MIX)->showOptionsMenu = false;

    // Default 1 on whole steps over 0..5 selects loopChoices[1], the quarter-bar segment.
    state.addAudioParameter (new ostrel::ExoAudioParameter (LOOP, "Loop", 1.0f, 0.0f, 5.0f, 1.0f));
    auto* loop = state.getParameter (LOOP);
    loop->choices = loopChoiceNames();
    loop->hasChoices = true;
}
