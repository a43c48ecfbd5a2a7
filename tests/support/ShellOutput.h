#pragma once

// What a shell command printed, for the tests that ask xdotool or JACK's
// tools about the programs they started.

#include <juce_core/juce_core.h>

#include <cstdio>

/** What the command printed on its standard output, trimmed, or "" when it
    failed. */
inline juce::String outputOf (const juce::String& command)
{
    juce::String text;

    if (auto* pipe = popen (command.toRawUTF8(), "r"))
    {
        char buffer[256];

        while (std::fgets (buffer, sizeof (buffer), pipe) != nullptr)
            text << buffer;

        if (pclose (pipe) != 0)
            return {};
    }

    return text.trim();
}
