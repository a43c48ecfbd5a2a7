#pragma once

#include <juce_core/juce_core.h>

/** The state document of a processor that nothing has changed. */
inline const juce::String freshDocument =
    R"(<PluginState preset="Init" bank="Arps" PresetVersion="0" revOn="1.0" fade="0.0" mix="1.0" loop="0.20000000298023223877">)"
    R"(<SeqPreset Version="2" Seq="" Speed="0.0" Steps="16" ArpMode="0" Name="---" Human="0"/></PluginState>)";
