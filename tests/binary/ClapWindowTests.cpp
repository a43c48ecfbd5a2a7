// The CLAP plug-in's window in corvane-clap-host's window on the display:
// embedded, scaled, resized by the host and by a drag of its corner (real X
// input through xdotool, so these run one at a time with the other window
// tests), with JUCE's messages on the plug-in's own thread or on the host's.

#include "PluginBinaryTesting.h"

TEST_F (PluginBinary, ClapWindowEmbedsScalesAndResizes)
{
    if (juce::SystemStats::getEnvironmentVariable ("DISPLAY", {}).isEmpty())
        GTEST_SKIP() << "no display";

    // At scale 1 JUCE's messages run on the plug-in's own thread; at scale 2
    // the host offers its event loop (timer-support, posix-fd-support) and
    // runs them on its main thread.
    // Before the scale is set, scales tried in turn: the window takes those
    // it draws at (1 to 3) and refuses the rest, keeping the one it had.
    struct Tried
    {
        const char* scale;
        double drawnAt; ///< the scale the window is at afterwards
        bool accepted;
    };
    const Tried tried[] = {
        { "1", 1.0, true },
        { "0.5", 1.0, false },
        { "0", 1.0, false },
        { "-2", 1.0, false },
        { "nan", 1.0, false },
        { "inf", 1.0, false },
        { "1e300", 1.0, false },
        { "0.999", 1.0, false },
        { "2", 2.0, true },
        { "3.01", 2.0, false },
        { "-nan", 2.0, false },
        { "1.5", 1.5, true },
        { "3", 3.0, true },
        { "1e-300", 3.0, false },
        { "1.25", 1.25, true },
    };

    for (const auto& [scale, hostLoop] : { std::pair (1, false), std::pair (2, true) })
    {
        auto command = juce::StringArray { clapHost, "gui", clapPlugin, "--scale", juce::String (scale), "--host-loop", hostLoop ? "1" : "0",
                                           "--drag-corner", "1" };

        for (const auto& t : tried)
            command.addArray ({ "--try-scale", t.scale });

        const auto result = run (command);
        ASSERT_EQ (result.exitCode, 0) << result.output;
        auto values = keyValues (result.output);
        const auto screen = [scale] (int w, int h) { return juce::String (w * scale) + "x" + juce::String (h * scale); };

        const std::pair<const char*, juce::String> expected[] = {
            { "api.x11", "1" },
            { "api.x11Floating", "0" },
            { "created", "1" },
            { "scaled", "1" },
            { "canResize", "1" },
            { "hints.aspect", "1" },
            { "hints.aspectWidth", "1252" },
            { "hints.aspectHeight", "870" },
            // In screen pixels: a third of the full size up to the full size, times the scale.
            { "adjust.5000x5000", screen (1252, 870) },
            { "adjust.10x10", screen (417, 290) },
            { "parented", "1" },
            { "embedded.children", "1" },
            { "embedded.childViewable", "1" },
            { "setSize", "1" },
            { "sizeAfter", screen (626, 435) },
            { "resized.childWidth", juce::String (626 * scale) },
            { "resized.childHeight", juce::String (435 * scale) },
            { "resizeRequests", "0" }, // the host's own resizing is not asked back
            { "destroyed.children", "0" },
            { "wrongThreadCalls", "0" },
        };

        for (const auto& [key, value] : expected)
            EXPECT_EQ (values[key], value) << "scale " << scale << ": " << key;

        const auto atOne = juce::StringArray::fromTokens (values["try.1.size"], "x", "");
        ASSERT_EQ (atOne.size(), 2) << values["try.1.size"];

        for (const auto& t : tried)
        {
            const auto key = juce::String ("try.") + t.scale;
            EXPECT_EQ (values[key + ".accepted"], t.accepted ? "1" : "0") << key;
            const auto size = juce::StringArray::fromTokens (values[key + ".size"], "x", "");
            ASSERT_EQ (size.size(), 2) << key << " " << values[key + ".size"];
            EXPECT_NEAR (size[0].getDoubleValue(), atOne[0].getDoubleValue() * t.drawnAt, 1.0) << key;
            EXPECT_NEAR (size[1].getDoubleValue(), atOne[1].getDoubleValue() * t.drawnAt, 1.0) << key;
        }

        // The window inside the host's is as large as the plug-in says, and drawn.
        EXPECT_EQ (values["embedded.childWidth"], values["width"]) << scale;
        EXPECT_EQ (values["embedded.childHeight"], values["height"]) << scale;
        EXPECT_GE (values["shot.colours"].getIntValue(), 100) << scale;

        // The host switched the effect off, dried it and chose 4 bars: the
        // button, the ring and the segment buttons are drawn anew (a large
        // part of the window, far more than a hover shows).
        EXPECT_GT (values["shot.pixelsChangedByHost"].getIntValue(), 20000 * scale * scale) << scale;

        // A click on the central button switches the effect on again: the
        // host is asked to flush and gets the edit as a gesture around the
        // new value.
        EXPECT_EQ (values["click.xdotool"], "1") << scale;
        EXPECT_GE (values["click.flushRequests"].getIntValue(), 1) << scale;
        EXPECT_EQ (values["click.events"], "7:0,5:0=1,8:0") << "gesture begin, Reverse on, gesture end; scale " << scale;

        // The click is the user's change: the host is told to mark its
        // project modified (on its main thread, through on_main_thread when
        // JUCE's messages run on a thread of the plug-in's). The host's own
        // changes before it were not reported back.
        EXPECT_EQ (values["hostChanges.dirtyMarks"], "0") << scale;
        EXPECT_GE (values["click.dirtyMarks"].getIntValue(), 1) << scale;

        // A drag of the corner up and left: the window shrinks, keeps its
        // proportions, and asks the host for exactly its new size.
        EXPECT_EQ (values["drag.xdotool"], "1") << scale;
        EXPECT_GE (values["drag.requests"].getIntValue(), 1) << scale;
        EXPECT_EQ (values["drag.requested"], values["drag.size"]) << scale;
        const auto dragged = juce::StringArray::fromTokens (values["drag.size"], "x", "");
        ASSERT_EQ (dragged.size(), 2) << values["drag.size"];
        EXPECT_LT (dragged[0].getIntValue(), 626 * scale) << scale;
        EXPECT_GE (dragged[0].getIntValue(), 417 * scale) << scale;
        EXPECT_NEAR (dragged[0].getDoubleValue() / dragged[1].getDoubleValue(), 1252.0 / 870.0, 0.01) << scale;

        // The host's loop holds JUCE's descriptors and one timer while the
        // window is open, and nothing once it is gone.
        EXPECT_EQ (values["loop.timers"], hostLoop ? "1" : "0") << scale;
        EXPECT_EQ (values["loop.fds"].getIntValue() > 0, hostLoop) << scale;
        EXPECT_EQ (values["loop.timerCalls"].getIntValue() > 0, hostLoop) << scale;
        EXPECT_EQ (values["loop.fdsAfter"], "0") << scale;
        EXPECT_EQ (values["loop.timersAfter"], "0") << scale;
    }
}
