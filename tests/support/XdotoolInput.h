#pragma once

// Real input for the window tests: xdotool sends X events to the server the
// windows are on, so they reach JUCE through the peer as a user's would.

#include <gtest/gtest.h>
#include <juce_core/juce_core.h>
#include <juce_graphics/juce_graphics.h>

#include <cstdlib>

/** DISPLAY names an X server to open windows on. */
inline bool displayIsSet()
{
    return juce::SystemStats::getEnvironmentVariable ("DISPLAY", {}).isNotEmpty();
}

/** xdotool is installed and reaches the X server. */
inline bool haveXdotool()
{
    return std::system ("xdotool getdisplaygeometry > /dev/null 2>&1") == 0;
}

/** Why real input cannot be sent here, or "" when it can: the reason a
    window test skips. */
inline juce::String whyNoRealInput()
{
    if (! displayIsSet())
        return "no display: run under xvfb-run -a -s '-screen 0 1280x1024x24'";

    if (! haveXdotool())
        return "xdotool is not installed or cannot reach the display";

    return {};
}

/** Runs xdotool with these arguments and waits for it. */
inline void xdo (const juce::String& arguments)
{
    const auto command = "xdotool " + arguments;
    ASSERT_EQ (std::system (command.toRawUTF8()), 0) << command;
}

/** xdotool arguments that put the pointer at a point. --sync waits until the
    pointer has moved, which over a JUCE window takes seconds when it is there
    already: a step aside first makes sure it moves. */
inline juce::String pointerTo (juce::Point<int> p)
{
    return "mousemove " + juce::String (p.x + 1) + " " + juce::String (p.y)
        + " mousemove --sync " + juce::String (p.x) + " " + juce::String (p.y);
}
