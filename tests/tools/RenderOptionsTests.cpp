/*
 * Checks RenderOptions::parse on command lines split the way a shell would, and checks the demo
 * input the render tool uses. Each test gets its options through parsed, which leaves problem
 * empty on success. The table tests run one case per row and tag every failed expectation with
 * that row's arguments, so a bad row names itself.
 */
#include <gtest/gtest.h>

#include "DemoInput.h"
#include "RenderOptions.h"

namespace
{
// Gives problem the message from parse and returns the options even when parsing failed, so a test
// can check either one.
RenderOptions parsed (const juce::String& commandLine, juce::String& problem)
{
    RenderOptions options;
    auto args = juce::StringArray::fromTokens (commandLine, " ", "\"");

    // fromTokens keeps a double-quoted run, spaces included, as one token; unquoted then strips
    // the surrounding quotes, so "out/a plot.png" reaches parse as out/a plot.png.
    for (auto& arg : args)
        arg = arg.unquoted();

    problem = options.parse (args);
    return options;
}
} // namespace

TEST (RenderOptions, Defaults)
{
    juce::String problem;
    const auto options = parsed ("--demo --out x.wav", problem);
    EXPECT_EQ (problem, juce::String());
    EXPECT_TRUE (options.demo);
    EXPECT_EQ (options.outputPath, "x.wav");
    EXPECT_EQ (options.bpm, 120.0);
    EXPECT_EQ (options.numerator, 4);
    EXPECT_EQ (options.denominator, 4);
    EXPECT_FALSE (options.loop.has_value()) << "settings not given keep the plug-in's (or a loaded state's) values";
    EXPECT_EQ (options.blockSize, 512);
    EXPECT_EQ (options.start, 0);
    EXPECT_EQ (options.sampleRate, 44100.0);
    EXPECT_EQ (options.bitsPerSample, 32);
    EXPECT_FALSE (options.reverse.has_value());
    EXPECT_FALSE (options.fade.has_value());
    EXPECT_FALSE (options.mix.has_value());
}

TEST (RenderOptions, EffectSettingsInTheParametersUnits)
{
    juce::String problem;
    const auto options = parsed ("--demo --out x.wav --reverse off --fade 0.5 --mix 0.25", problem);
    EXPECT_EQ (problem, juce::String());
    // The word off is accepted for reverse and stored as false; fade and mix are taken as plain
    // numbers.
    EXPECT_EQ (options.reverse, false);
    EXPECT_EQ (options.fade, 0.5);
    EXPECT_EQ (options.mix, 0.25);
}

TEST (RenderOptions, PlotIsAPictureOfARender)
{
    juce::String problem;
    auto options = parsed ("--demo --out x.wav", problem);
    EXPECT_EQ (options.plotPath, juce::String()) << "no picture unless asked for";

    // The quoted path with a space in it must come through parsed as one argument.
    options = parsed ("--demo --out x.wav --plot \"out/a plot.png\"", problem);
    EXPECT_EQ (problem, juce::String());
    EXPECT_EQ (options.plotPath, "out/a plot.png");

    EXPECT_TRUE (RenderOptions::usage().contains ("--plot FILE"));
}

TEST (RenderOptions, AcceptedValues)
{
    struct Case
    {
        const char* args;
        int loop;
        double bpm;
        int numerator;
        int denominator;
        int block;
        juce::int64 start;
    };
    // A loop given by name is stored as a number: "1/2 Bar" as 2 and "4 Bars" as 5. Loops 0 and 5
    // pass here while 6 is refused below, and a block of 1048576 passes while 99999999 is refused.
    // Start may be negative.
    const Case cases[] = {
        { "--loop 0", 0, 120, 4, 4, 512, 0 },
        { "--loop 5", 5, 120, 4, 4, 512, 0 },
        { "--loop \"1/2 Bar\"", 2, 120, 4, 4, 512, 0 },
        { "--loop \"4 Bars\"", 5, 120, 4, 4, 512, 0 },
        { "--bpm 97.5 --time-signature 6/8", 1, 97.5, 6, 8, 512, 0 },
        { "--block 1 --start -44100", 1, 120, 4, 4, 1, -44100 },
        { "--block 1048576 --start 123456789", 1, 120, 4, 4, 1048576, 123456789 },
    };

    for (const auto& c : cases)
    {
        juce::String problem;
        const auto options = parsed (juce::String ("--demo --out x.wav ") + c.args, problem);
        EXPECT_EQ (problem, juce::String()) << c.args;
        // Rows without --loop expect 1, so an absent loop and a loop of 1 pass alike.
        EXPECT_EQ (options.loop.value_or (1), c.loop) << c.args;
        EXPECT_EQ (options.bpm, c.bpm) << c.args;
        EXPECT_EQ (options.numerator, c.numerator) << c.args;
        EXPECT_EQ (options.denominator, c.denominator) << c.args;
        EXPECT_EQ (options.blockSize, c.block) << c.args;
        EXPECT_EQ (options.start, c.start) << c.args;
    }
}

TEST (RenderOptions, RefusedArguments)
{
    struct Case
    {
        const char* args;
        const char* mentions;
    };
    // Each row only needs the message to contain the named text: the flag at fault, the flag that
    // is missing, or the stray word itself. Among the rows are non-finite, overflowing and
    // non-positive numbers, a flag with no value, and --state, --save-state or --plot without the
    // demo or output a render needs.
    const Case cases[] = {
        { "--out x.wav", "--demo" },
        { "--demo", "--out" },
        { "--demo --in a.wav --out x.wav", "not both" },
        { "--demo --out x.wav --bpm 0", "--bpm" },
        { "--demo --out x.wav --bpm -5", "--bpm" },
        { "--demo --out x.wav --bpm nan", "--bpm" },
        { "--demo --out x.wav --bpm 1e400", "--bpm" },
        { "--demo --out x.wav --bpm fast", "--bpm" },
        { "--demo --out x.wav --time-signature 4", "--time-signature" },
        { "--demo --out x.wav --time-signature 4/0", "--time-signature" },
        { "--demo --out x.wav --time-signature x/4", "--time-signature" },
        { "--demo --out x.wav --loop 6", "--loop" },
        { "--demo --out x.wav --loop 1.5", "--loop" },
        { "--demo --out x.wav --loop \"3 Bars\"", "--loop" },
        { "--demo --out x.wav --block 0", "--block" },
        { "--demo --out x.wav --block 99999999", "--block" },
        { "--demo --out x.wav --start 1.5", "--start" },
        { "--demo --out x.wav --sample-rate 100", "--sample-rate" },
        { "--demo --out x.wav --bits 8", "--bits" },
        { "--demo --out x.wav --reverse maybe", "--reverse" },
        { "--demo --out x.wav --fade 0", "--fade" },
        { "--demo --out x.wav --fade 1.01", "--fade" },
        { "--demo --out x.wav --mix -0.1", "--mix" },
        { "--demo --out x.wav --mix 2", "--mix" },
        { "--demo --out x.wav --mix inf", "--mix" },
        { "--demo --out x.wav --frobnicate 1", "--frobnicate" },
        { "--demo --out x.wav stray", "stray" },
        { "--demo --out", "--out" },
        { "--state s.chunk", "--demo" },
        { "--save-state s.chunk --demo", "--out" },
        { "--demo --out x.wav --plot", "--plot" },
        { "--plot p.png", "--demo" },
        { "--demo --plot p.png", "--out" },
        { "--save-state s.chunk --plot p.png", "--demo" },
    };

    for (const auto& c : cases)
    {
        juce::String problem;
        // The options are discarded; only the message is checked, and it must fit on one line.
        parsed (c.args, problem);
        EXPECT_TRUE (problem.contains (c.mentions)) << c.args << " gave: " << problem;
        EXPECT_FALSE (problem.containsChar ('\n')) << "one line: " << problem;
    }
}

TEST (DemoInput, IsARhythmicStereoPhraseThatRepeatsExactly)
{
    // Two calls with the same rate and tempo must give identical buffers, so the demo input is
    // deterministic.
    const auto a = makeDemoInput (44100.0, 120.0);
    const auto b = makeDemoInput (44100.0, 120.0);
    ASSERT_EQ (a.getNumChannels(), 2);
    EXPECT_EQ (a.getNumSamples(), 8 * 44100) << "four bars of 4/4 at 120 bpm";

    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < a.getNumSamples(); ++i)
            ASSERT_EQ (a.getSample (ch, i), b.getSample (ch, i));

    // Loud on the beats, quieter just before them: attacks a reversal turns around.
    const int beat = 22050;
    // Beats fall every 22050 samples, half a second at 120 bpm and 44.1 kHz. The peak of the 2000
    // samples from each beat must exceed twice the peak of the 300 samples before it. Beat 0 is
    // left out because nothing comes before it.
    for (int n = 1; n < 16; ++n)
        EXPECT_GT (a.getMagnitude (0, n * beat, 2000), 2.0f * a.getMagnitude (0, n * beat - 300, 300)) << "beat " << n;

    // This getMagnitude overload takes the peak over both channels.
    EXPECT_LT (a.getMagnitude (0, a.getNumSamples()), 1.0f) << "no clipping";
    EXPECT_NE (a.getRMSLevel (0, 0, a.getNumSamples()), a.getRMSLevel (1, 0, a.getNumSamples())) << "a stereo image";
}
