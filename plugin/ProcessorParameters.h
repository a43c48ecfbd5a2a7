#pragma once

#include "ostrel/state/PluginState.h"

// Parameter IDs, shared by the processor and the editor.
inline constexpr const char* REVERSE = "revOn";
inline constexpr const char* FADE = "fade";
inline constexpr const char* MIX = "mix";
inline constexpr const char* LOOP = "loop";

/** Registers the plug-in's four host parameters, in this order: Reverse
    ("revOn"), Fade ("fade"), Dry/Wet ("mix") and Loop ("loop"), with their
    ranges, defaults and texts. The processor binds what they do; the
    benchmarks' do-nothing plug-in registers the same four and binds nothing. */
void addProcessorParameters (ostrel::PluginState& state);
