// corvane-render run as a user runs it.

#include <gtest/gtest.h>

#include <set>

#include <juce_audio_formats/juce_audio_formats.h>

#include "support/ChildRun.h"
#include "RenderPlot.h"

namespace
{
ChildRun render (const juce::StringArray& args)
{
    // CORVANE_RENDER is the tool's executable path; no stream flag is passed, so output holds what
    // runChild captures by default, where the failure test expects the tool's messages.
    juce::StringArray command { CORVANE_RENDER };
    command.addArray (args);
    return runChild (command);
}

std::unique_ptr<juce::AudioFormatReader> open (const juce::File& file)
{
    // registerBasicFormats covers WAV and AIFF; createReaderFor returns null for a missing or
    // unreadable file, so every caller checks the pointer before use.
    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    return std::unique_ptr<juce::AudioFormatReader> (formats.createReaderFor (file));
}

/** The document text inside a saved state chunk. */
juce::String documentIn (const juce::File& chunk)
{
    juce::MemoryBlock data;
    chunk.loadFileAsData (data);
    // The first 8 bytes and the last byte are dropped, 9 in all, so a chunk of 9 bytes or fewer
    // yields "". For example, a 20-byte chunk gives the 11 bytes from offset 8 up to offset 18.
    return data.getSize() > 9 ? juce::String::fromUTF8 (static_cast<const char*> (data.getData()) + 8, (int) data.getSize() - 9) : juce::String();
}

class RenderTool : public testing::Test
{
protected:
    void SetUp() override
    {
        // createTempFile only picks an unused name; createDirectory turns it into a folder, and a
        // failed ASSERT in SetUp keeps the test body from running.
        folder = juce::File::createTempFile ("corvane-render-test");
        ASSERT_TRUE (folder.createDirectory());
    }

    void TearDown() override { folder.deleteRecursively(); }

    // Only builds a path inside the folder; nothing is created on disk.
    juce::File file (const char* name) const { return folder.getChildFile (name); }

    juce::File folder;
};
// The tests are in the namespace too: their classes derive from the fixture.

TEST_F (RenderTool, RendersTheDemoAsFloatWav)
{
    const auto out = file ("demo.wav");
    const auto run = render ({ "--demo", "--out", out.getFullPathName() });
    ASSERT_EQ (run.exitCode, 0) << run.output;
    // The output is trimmed first so a trailing newline does not count as a second line.
    EXPECT_EQ (juce::StringArray::fromLines (run.output.trim()).size(), 1) << "a one-line summary: " << run.output;
    EXPECT_TRUE (run.output.contains (out.getFullPathName()));

    auto reader = open (out);
    ASSERT_NE (reader, nullptr);
    EXPECT_EQ (reader->numChannels, 2u);
    EXPECT_EQ (reader->bitsPerSample, 32u);
    EXPECT_TRUE (reader->usesFloatingPointData);
    EXPECT_EQ (reader->sampleRate, 44100.0);
    // The demo is 8 seconds at 44100 Hz, so 352800 frames.
    EXPECT_EQ (reader->lengthInSamples, 8 * 44100);
    // Only demo.wav may remain, so any temporary file the tool writes beside its output must be
    // gone once it exits.
    EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFiles), 1) << "no temporary file is left";
}

TEST_F (RenderTool, SwitchedOffTheOutputIsTheInput)
{
    const auto dry = file ("dry.wav");
    const auto out = file ("out.wav");
    // The dry file comes from the tool itself at the same 97 bpm, then goes back through it with
    // reverse off.
    ASSERT_EQ (render ({ "--demo", "--out", dry.getFullPathName(), "--bpm", "97" }).exitCode, 0);
    const auto run = render ({ "--in", dry.getFullPathName(), "--out", out.getFullPathName(), "--reverse", "off", "--bpm", "97" });
    ASSERT_EQ (run.exitCode, 0) << run.output;

    auto a = open (dry);
    auto b = open (out);
    ASSERT_TRUE (a != nullptr && b != nullptr);
    ASSERT_EQ (a->lengthInSamples, b->lengthInSamples);
    juce::AudioBuffer<float> x (2, (int) a->lengthInSamples), y (2, (int) b->lengthInSamples);
    a->read (&x, 0, x.getNumSamples(), 0, true, true);
    b->read (&y, 0, y.getNumSamples(), 0, true, true);

    // Exact equality, not a tolerance; the ASSERT stops at the first differing sample, so one
    // fault does not flood the log.
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < x.getNumSamples(); ++i)
            ASSERT_EQ (x.getSample (ch, i), y.getSample (ch, i)) << ch << " " << i;
}

TEST_F (RenderTool, FailuresAreOneLineAndWriteNothing)
{
    const auto text = file ("notes.txt");
    text.replaceWithText ("not audio");
    const auto demo = file ("demo.wav");
    // The demo is made first so that its size can later show that no failing run wrote over it.
    ASSERT_EQ (render ({ "--demo", "--out", demo.getFullPathName() }).exitCode, 0);
    const auto demoSize = demo.getSize();

    struct Case
    {
        juce::StringArray args;
        int exitCode;
        const char* mentions;
    };
    // The cases expect 2 where the arguments themselves are wrong and 1 where a file or folder is
    // wrong; "/./demo.wav" spells the input differently and must still be caught as the same file.
    const Case cases[] = {
        { { "--demo" }, 2, "--out" },
        { { "--demo", "--out", file ("x.wav").getFullPathName(), "--bpm", "0" }, 2, "--bpm" },
        { { "--in", text.getFullPathName(), "--out", file ("x.wav").getFullPathName() }, 1, "not a WAV or AIFF" },
        { { "--in", file ("missing.wav").getFullPathName(), "--out", file ("x.wav").getFullPathName() }, 1, "no such file" },
        { { "--in", demo.getFullPathName(), "--out", demo.getFullPathName() }, 1, "is the input" },
        { { "--in", demo.getFullPathName(), "--out", folder.getFullPathName() + "/./demo.wav" }, 1, "is the input" },
        { { "--demo", "--out", file ("no/such/folder/x.wav").getFullPathName() }, 1, "folder does not exist" },
        { { "--demo", "--plot", file ("x.png").getFullPathName() }, 2, "--out" },
        { { "--demo", "--out", file ("x.wav").getFullPathName(), "--plot", file ("no/such/folder/x.png").getFullPathName() }, 1, "folder does not exist" },
        { { "--demo", "--out", file ("x.wav").getFullPathName(), "--plot", folder.getFullPathName() }, 1, "is a folder" },
        { { "--demo", "--out", file ("x.wav").getFullPathName(), "--plot", file ("x.wav").getFullPathName() }, 1, "is the output" },
        { { "--in", demo.getFullPathName(), "--out", file ("x.wav").getFullPathName(), "--plot", demo.getFullPathName() }, 1, "is the input" },
    };

    for (const auto& c : cases)
    {
        const auto run = render (c.args);
        EXPECT_EQ (run.exitCode, c.exitCode) << c.args.joinIntoString (" ") << "\n"
                                             << run.output;
        EXPECT_TRUE (run.output.contains (c.mentions)) << run.output;
        EXPECT_EQ (juce::StringArray::fromLines (run.output.trim()).size(), 1) << run.output;
    }

    // Every failing case names x.wav, or nothing at all, as its output, so none of them may have
    // created it.
    EXPECT_FALSE (file ("x.wav").exists());
    EXPECT_EQ (demo.getSize(), demoSize) << "the input is never overwritten";
    // Only notes.txt and demo.wav may remain: no output, plot or temporary file from the failures.
    EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFiles), 2);
}

TEST_F (RenderTool, PresetsKeptAsStateFiles)
{
    const auto preset = file ("half.chunk");
    // No --in and no --demo, so this run only writes the state; documentIn extracts its text for
    // the checks.
    auto run = render ({ "--save-state", preset.getFullPathName(), "--mix", "0.5", "--loop", "1 Bar" });
    ASSERT_EQ (run.exitCode, 0) << run.output;
    EXPECT_TRUE (documentIn (preset).contains (R"(mix="0.5")"));

    // The state's settings apply, and given settings change only themselves.
    const auto again = file ("again.chunk");
    run = render ({ "--state", preset.getFullPathName(), "--fade", "0.2", "--save-state", again.getFullPathName() });
    ASSERT_EQ (run.exitCode, 0) << run.output;
    const auto text = documentIn (again);
    // The loop is the float nearest 0.6 written with 20 decimals, so the match is against that
    // exact text.
    EXPECT_TRUE (text.contains (R"(mix="0.5")") && text.contains (R"(loop="0.60000002384185791016")")) << text;
    EXPECT_FALSE (text.contains (R"(fade="0.0")")) << text;

    const auto out = file ("out.wav");
    run = render ({ "--demo", "--state", preset.getFullPathName(), "--out", out.getFullPathName() });
    ASSERT_EQ (run.exitCode, 0) << run.output;
    // The summary line reports the loop choice and the mix taken from the loaded state, showing
    // that the state applied to the render.
    EXPECT_TRUE (run.output.contains ("1 Bar segments")) << run.output;
    EXPECT_TRUE (run.output.contains ("mix 50/50")) << run.output;

    const auto junk = file ("junk.chunk");
    // A file that is not a valid state must fail with exit code 1 and must not leave an output
    // file behind.
    junk.replaceWithText ("VC2! but not really");
    run = render ({ "--demo", "--state", junk.getFullPathName(), "--out", file ("x.wav").getFullPathName() });
    EXPECT_EQ (run.exitCode, 1);
    EXPECT_TRUE (run.output.contains ("holds no Corvane Reverse state")) << run.output;
    EXPECT_FALSE (file ("x.wav").exists());
}

TEST_F (RenderTool, PlotsTheInputAndTheOutputAsA1600By900Png)
{
    const auto out = file ("demo.wav");
    const auto plot = file ("demo.png");
    // Four bars at 120 bpm are 64000 samples at 8 kHz; 1 Bar segments from
    // host position 4000 end at positions 16000, 32000, 48000 and 64000.
    const auto run = render ({ "--demo", "--sample-rate", "8000", "--loop", "1 Bar", "--start", "4000",
                               "--out", out.getFullPathName(), "--plot", plot.getFullPathName() });
    ASSERT_EQ (run.exitCode, 0) << run.output;
    EXPECT_EQ (juce::StringArray::fromLines (run.output.trim()).size(), 1) << "a one-line summary: " << run.output;
    EXPECT_TRUE (run.output.contains (plot.getFullPathName())) << run.output;

    const auto image = juce::ImageFileFormat::loadFrom (plot);
    ASSERT_TRUE (image.isValid());
    EXPECT_EQ (image.getWidth(), 1600);
    EXPECT_EQ (image.getHeight(), 900);
    EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFiles), 2) << "no temporary file is left";

    const int numSamples = 64000;
    std::set<int> expected;

    // Output samples count from host position 4000, so the boundaries at 16000, 32000, 48000 and
    // 64000 fall on samples 12000, 28000, 44000 and 60000.
    for (const int sample : { 12000, 28000, 44000, 60000 })
        expected.insert (RenderPlot::columnForSample (sample, numSamples));

    for (int lane = 0; lane < RenderPlot::numLanes; ++lane)
    {
        const auto area = RenderPlot::getLaneArea (lane);
        std::set<int> boundaries;
        int waveform = 0;

        for (int x = area.getX(); x < area.getRight(); ++x)
        {
            for (int y = area.getY(); y < area.getBottom(); ++y)
            {
                if (image.getPixelAt (x, y) == RenderPlot::getBoundaryColour())
                    boundaries.insert (x);

                waveform += image.getPixelAt (x, y) == RenderPlot::getWaveformColour (lane) ? 1 : 0;
            }
        }

        // A set comparison: each lane must mark exactly those columns, so an extra mark fails as
        // surely as a missing one.
        EXPECT_EQ (boundaries, expected) << "lane " << lane;
        // Only pixels of exactly the lane's colour count; more than one per column on average
        // shows that a waveform was drawn across the lane.
        EXPECT_GT (waveform, area.getWidth()) << "lane " << lane;
    }
}
} // namespace
