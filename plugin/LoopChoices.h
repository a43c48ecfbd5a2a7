#pragma once

#include <juce_core/juce_core.h>

#include <array>

/** One choice of the Loop parameter: how long a segment is, in bars, the text
    hosts show for it, and the text on its button in the window. */
struct LoopChoice
{
    double bars;
    const char* name;
    const char* buttonText;
};

/** The Loop parameter's choices, in the order of its values 0 to 5: the
    processor's segment lengths and texts, the window's row of buttons and
    the render tool's --loop all read them from here. */
inline constexpr std::array<LoopChoice, 6> loopChoices { {
    { 0.125, "1/8 Bar", "1/8 BAR" },
    { 0.25, "1/4 Bar", "1/4 BAR" },
    { 0.5, "1/2 Bar", "1/2 BAR" },
    { 1.0, "1 Bar", "1 BAR" },
    { 2.0, "2 Bars", "2 BARS" },
    { 4.0, "4 Bars", "4 BARS" },
} };

/** The choices' names, as the parameter lists them. */
inline juce::StringArray loopChoiceNames()
{
    juce::StringArray names;

    for (const auto& choice : loopChoices)
        names.add (choice.name);

    return names;
}
