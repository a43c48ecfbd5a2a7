/*
 * Tests RenderPlot, which draws an input and an output stereo buffer as stacked lanes of a
 * fixed-size picture, with waveform, zero line and segment-boundary marks, and can write that
 * picture to a PNG. The helpers build test signals and read pixels back per lane, matching exact
 * colours only. Even lanes hold the left channel and odd lanes the right; lanes 0 and 1 come from
 * the input and lanes 2 and 3 from the output, as the expected ranges below are laid out. Expected
 * columns come from RenderPlot::columnForSample, so the tests follow its sample-to-pixel mapping.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "RenderPlot.h"
#include "plugin/PluginProcessor.h"

namespace
{
using Range = juce::Range<int>;

/** Stereo audio that is a sine of the given amplitude in the loud ranges of
    each channel and exactly 0 elsewhere. The sine is fast enough to come
    close to its peaks within the samples of any one pixel column. */
juce::AudioBuffer<float> audioLoudIn (int numSamples, float amplitude, Range loudLeft, Range loudRight)
{
    // Cleared first, so samples outside the loud ranges stay exactly 0 and the silence checks can
    // demand no waveform at all.
    juce::AudioBuffer<float> audio (2, numSamples);
    audio.clear();

    // Each channel tests only its own range. At 1.9 radians per sample the sine passes near its
    // peaks within a few samples.
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < numSamples; ++i)
            if ((ch == 0 ? loudLeft : loudRight).contains (i))
                audio.setSample (ch, i, amplitude * std::sin ((float) i * 1.9f));

    return audio;
}

// Counts pixels exactly equal to the colour, from the lane's top to its bottom in column x, so
// blended edge pixels are not counted.
int countInColumn (const juce::Image& image, int lane, int x, juce::Colour colour)
{
    const auto area = RenderPlot::getLaneArea (lane);
    int count = 0;

    for (int y = area.getY(); y < area.getBottom(); ++y)
        count += image.getPixelAt (x, y) == colour ? 1 : 0;

    return count;
}

/** The columns of a lane that hold at least one pixel of a colour. */
std::set<int> columnsWith (const juce::Image& image, int lane, juce::Colour colour)
{
    std::set<int> columns;
    const auto area = RenderPlot::getLaneArea (lane);

    for (int x = area.getX(); x < area.getRight(); ++x)
        if (countInColumn (image, lane, x, colour) > 0)
            columns.insert (x);

    return columns;
}
} // namespace

TEST (RenderPlot, IsAPictureOf1600By900WithTheLanesInside)
{
    // The lengths run from an empty buffer and a single sample up to 30 seconds at 48 kHz. The
    // picture must keep the same size for each of them.
    for (const int length : { 0, 1, 700, 48000 * 30 })
    {
        const auto audio = audioLoudIn (length, 0.5f, { 0, length }, { 0, length });
        RenderPlot::Timeline timeline;
        timeline.segmentLength = 11025;
        timeline.samplesPerBar = 88200;
        const auto image = RenderPlot::draw (audio, audio, timeline, "title");
        EXPECT_EQ (image.getWidth(), 1600) << length;
        EXPECT_EQ (image.getHeight(), 900) << length;
    }

    const juce::Rectangle<int> picture (0, 0, RenderPlot::width, RenderPlot::height);

    for (int lane = 0; lane < RenderPlot::numLanes; ++lane)
    {
        EXPECT_TRUE (picture.contains (RenderPlot::getLaneArea (lane))) << lane;

        if (lane > 0)
        {
            // Strictly greater, so there is a gap between each lane and the one above it.
            EXPECT_GT (RenderPlot::getLaneArea (lane).getY(), RenderPlot::getLaneArea (lane - 1).getBottom()) << "one above the other";
        }
    }
}

TEST (RenderPlot, WaveformWhereTheSignalIsLoudAndNoneWhereItIsSilent)
{
    const int n = 48000;
    const float amplitude = 0.6f;
    // Each lane loud in a different stretch, so that a lane drawn from the
    // wrong channel or buffer shows up as well.
    const auto input = audioLoudIn (n, amplitude, { 0, n / 2 }, { n / 2, n });
    const auto output = audioLoudIn (n, amplitude, { n / 4, 3 * n / 4 }, { 0, n / 4 });
    const Range loud[] = { { 0, n / 2 }, { n / 2, n }, { n / 4, 3 * n / 4 }, { 0, n / 4 } };

    RenderPlot::Timeline timeline;
    timeline.sampleRate = 48000.0;
    timeline.segmentLength = 4000; // boundary marks in the silent stretches too
    timeline.samplesPerBar = 96000.0;
    const auto image = RenderPlot::draw (input, output, timeline, "title");

    EXPECT_NE (RenderPlot::getWaveformColour (0), RenderPlot::getWaveformColour (2)) << "input and output tell apart";

    for (int lane = 0; lane < RenderPlot::numLanes; ++lane)
    {
        const auto area = RenderPlot::getLaneArea (lane);
        const auto waveform = RenderPlot::getWaveformColour (lane);
        int silentColumns = 0, loudColumns = 0;

        for (int x = area.getX(); x < area.getRight(); ++x)
        {
            // A column's first and last sample, with a column's margin around the edges of the stretch.
            const auto firstSample = (juce::int64) (x - area.getX() - 1) * n / area.getWidth();
            const auto lastSample = (juce::int64) (x - area.getX() + 2) * n / area.getWidth();
            const auto pixels = countInColumn (image, lane, x, waveform);

            if (loud[lane].contains ((int) firstSample) && loud[lane].contains ((int) lastSample))
            {
                ++loudColumns;
                ASSERT_GT (pixels, 0) << "lane " << lane << " x " << x;
                // The sine reaches close to its peaks within every column;
                // a boundary mark is drawn over the waveform in dashes.
                const auto covered = pixels + countInColumn (image, lane, x, RenderPlot::getBoundaryColour());
                // The waveform and the boundary dashes over it are counted together. With
                // amplitude 0.6 the column must cover more than 48% of the lane's height.
                ASSERT_GT (covered, (int) (0.8f * amplitude * (float) area.getHeight())) << "lane " << lane << " x " << x;
            }
            else if (! loud[lane].contains ((int) firstSample) && ! loud[lane].contains ((int) lastSample))
            {
                ++silentColumns;
                ASSERT_EQ (pixels, 0) << "lane " << lane << " x " << x;
                // 3 - lane pairs lane 0 with 3 and lane 1 with 2, so a colour from the other
                // buffer's other channel must not leak in either.
                ASSERT_EQ (countInColumn (image, lane, x, RenderPlot::getWaveformColour (3 - lane)), 0) << "lane " << lane << " x " << x;
                const auto zero = image.getPixelAt (x, area.getCentreY());
                EXPECT_TRUE (zero == RenderPlot::getZeroLineColour() || zero == RenderPlot::getBoundaryColour())
                    << "lane " << lane << " x " << x << ": the zero line, or a boundary mark across it";
            }
        }

        // More than a fifth of the columns must fall into each class, so neither check passes by
        // having nothing to test.
        EXPECT_GT (loudColumns, area.getWidth() / 5) << lane;
        EXPECT_GT (silentColumns, area.getWidth() / 5) << lane;
    }
}

TEST (RenderPlot, AnySampleThatIsNotZeroShows)
{
    const int n = 160000;
    juce::AudioBuffer<float> audio (2, n);
    audio.clear();
    // Samples of 1e-6 are far below a pixel's height. Each lane must still mark exactly one column
    // for its one non-zero sample.
    audio.setSample (0, n / 2, 1.0e-6f);
    audio.setSample (1, n / 4, -1.0e-6f);
    const auto image = RenderPlot::draw (audio, audio, {}, "title");

    for (int lane = 0; lane < RenderPlot::numLanes; ++lane)
    {
        const auto expected = RenderPlot::columnForSample (lane % 2 == 0 ? n / 2 : n / 4, n);
        EXPECT_EQ (columnsWith (image, lane, RenderPlot::getWaveformColour (lane)), std::set<int> { expected }) << lane;
    }
}

TEST (RenderPlot, SegmentBoundariesLieAtMultiplesOfTheLengthOnTheHostTimeline)
{
    struct Case
    {
        juce::int64 start;
        int segmentLength;
        int numSamples;
        std::vector<int> boundaries; ///< sample indices in the render
    };
    // Boundaries fall where the host position is a multiple of segmentLength. For start 1000 and
    // length 3000, host positions 3000, 6000 and 9000 fall at render samples 2000, 5000 and 8000.
    // For start -2500, host 0 falls at sample 2500 and nothing before it is marked. A length of 0
    // gives no marks.
    const Case cases[] = {
        { 0, 3000, 10000, { 0, 3000, 6000, 9000 } },
        { 1000, 3000, 10000, { 2000, 5000, 8000 } },
        { 6000, 3000, 10000, { 0, 3000, 6000, 9000 } },
        { -2500, 1000, 5000, { 2500, 3500, 4500 } }, // the effect starts its segments at position 0
        { 44100 * 1000, 22050, 88200, { 0, 22050, 44100, 66150 } },
        { 0, 0, 10000, {} },
    };

    for (const auto& c : cases)
    {
        // The amplitude is 0, so only the zero line and the boundary marks are drawn.
        const auto audio = audioLoudIn (c.numSamples, 0.0f, {}, {});
        RenderPlot::Timeline timeline;
        timeline.start = c.start;
        timeline.segmentLength = c.segmentLength;
        timeline.samplesPerBar = 4.0 * c.segmentLength;
        const auto image = RenderPlot::draw (audio, audio, timeline, "title");

        std::set<int> expected;

        for (auto sample : c.boundaries)
            expected.insert (RenderPlot::columnForSample (sample, c.numSamples));

        for (int lane = 0; lane < RenderPlot::numLanes; ++lane)
            EXPECT_EQ (columnsWith (image, lane, RenderPlot::getBoundaryColour()), expected) << "start " << c.start << " lane " << lane;
    }
}

TEST (RenderPlot, DistinctColoursForWaveformZeroLineAndBoundaries)
{
    const juce::Colour others[] = { RenderPlot::getZeroLineColour(), RenderPlot::getBoundaryColour(),
                                    RenderPlot::getLaneColour(), RenderPlot::getBackgroundColour() };

    for (int lane = 0; lane < RenderPlot::numLanes; ++lane)
        for (auto other : others)
            EXPECT_NE (RenderPlot::getWaveformColour (lane), other) << lane;

    // These two must differ because the silent-column check above accepts either one at a lane's
    // centre.
    EXPECT_NE (RenderPlot::getZeroLineColour(), RenderPlot::getBoundaryColour());
}

TEST (RenderPlot, TitleShowsTheSettingsAsHostsShowThem)
{
    CorvaneLoopAudioProcessor processor;
    auto* loop = processor.pluginState.getParameter (LOOP);
    // setValue takes a normalised value, so the plain value 3 is converted through the parameter's
    // range first.
    loop->setValue (loop->range.convertTo0to1 (3.0f));
    auto* mix = processor.pluginState.getParameter (MIX);
    mix->setValue (mix->range.convertTo0to1 (0.5f));

    // The arguments are tempo, time signature numerator and denominator, sample rate and start
    // sample.
    const auto title = RenderPlot::describeSettings (processor, 97.5, 6, 8, 48000.0, 0);

    for (const char* part : { "Corvane Reverse", "97.5 bpm 6/8", "Reverse On", "Fade 1.0%", "Dry/Wet 50/50", "Loop 1 Bar", "48000 Hz" })
        EXPECT_TRUE (title.contains (part)) << part << " in " << title;

    // The start sample is named only when it is not zero, as the next line checks with -512.
    EXPECT_FALSE (title.contains ("sample")) << title;
    EXPECT_TRUE (RenderPlot::describeSettings (processor, 120.0, 4, 4, 44100.0, -512).contains ("from sample -512"));
}

TEST (RenderPlot, WritesAPngFileOrFailsWithoutLeavingOne)
{
    // The unique temporary name is used as a directory, so its contents can be counted afterwards.
    const auto folder = juce::File::createTempFile ("corvane-plot-test");
    ASSERT_TRUE (folder.createDirectory());
    const auto audio = audioLoudIn (4410, 0.5f, { 0, 2000 }, { 1000, 4410 });
    const auto image = RenderPlot::draw (audio, audio, {}, "title");

    const auto file = folder.getChildFile ("plot.png");
    ASSERT_TRUE (RenderPlot::writePng (image, file));
    const auto read = juce::ImageFileFormat::loadFrom (file);
    EXPECT_EQ (read.getWidth(), 1600);
    EXPECT_EQ (read.getHeight(), 900);
    // Sample 100 lies in lane 0's loud stretch of amplitude 0.5. A pixel 20 above the centre
    // should be on the waveform there.
    const juce::Point<int> onTheWaveform (RenderPlot::columnForSample (100, 4410), RenderPlot::getLaneArea (0).getCentreY() - 20);
    EXPECT_EQ (image.getPixelAt (onTheWaveform.x, onTheWaveform.y), RenderPlot::getWaveformColour (0));
    // The pixel read back from the file must equal the drawn one, so the PNG keeps the colours
    // exactly.
    EXPECT_EQ (read.getPixelAt (onTheWaveform.x, onTheWaveform.y), RenderPlot::getWaveformColour (0));
    // Only plot.png remains, so writePng leaves no other file behind.
    EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFiles), 1) << "no temporary file is left";

    // The parent directory does not exist, so the write must fail. The count on the next line
    // shows it left nothing behind.
    EXPECT_FALSE (RenderPlot::writePng (image, folder.getChildFile ("missing/plot.png")));
    EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFilesAndDirectories), 1);
    folder.deleteRecursively();
}
