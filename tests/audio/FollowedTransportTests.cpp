// The standalone's transport following another program's (JACK's, here a
// stand-in): playing and position from there, bars and beats from its
// timebase master when it has one, and Play and Stop sent to it.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "plugin/standalone/JackTransportLink.h"
#include "plugin/standalone/StandaloneFeed.h"
#include "plugin/standalone/StandaloneTransport.h"

namespace
{
constexpr double rate = 48000.0;

/** A transport owned elsewhere: the test sets where it is. */
struct StandInTransport : ExternalTransport
{
    bool query (Position& where) noexcept override
    {
        where = now;
        return readable;
    }

    void start() override { ++starts; }
    void stop() override { ++stops; }

    Position now;
    bool readable = true;
    int starts = 0, stops = 0;
};

/** What a timebase master publishes at a frame: bar 1 began at barOne, the
    tempo and 4/4 steady since, the tick a whole number as JACK's is. */
ExternalTransport::Position masterAt (juce::int64 frame, juce::int64 barOne, double bpm = 120.0, bool rolling = true)
{
    ExternalTransport::Position where;
    where.rolling = rolling;
    where.frame = frame;
    where.hasBars = true;
    where.ticksPerBeat = 1920.0;
    where.beatsPerBar = 4.0;
    where.beatType = 4.0;
    where.beatsPerMinute = bpm;

    // Whole ticks, rounded down (but not for the last bit of a double's error).
    const auto ticks = (juce::int64) std::floor ((double) (frame - barOne) / (60.0 / bpm * rate) * where.ticksPerBeat + 1.0e-6);
    const auto wholeBeats = ticks / 1920;
    where.bar = wholeBeats / 4 + 1;
    where.beat = (int) (wholeBeats % 4) + 1;
    where.tick = (double) (ticks % 1920);
    return where;
}

struct Following : testing::Test
{
    Following() { transport.follow (&jack); }

    StandaloneTransport::Block play (const ExternalTransport::Position& where, int count = 256)
    {
        jack.now = where;
        const auto block = transport.beginBlock (rate);
        transport.endBlock (count);
        return block;
    }

    StandInTransport jack;
    StandaloneTransport transport;
};

// The tests are in the namespace too: their classes derive from the fixture.

TEST_F (Following, WithoutAMasterThePositionIsTheFrameAndTheTempoItsOwn)
{
    transport.setTempo (90.0);
    transport.setTimeSignature (6, 8);

    ExternalTransport::Position where;
    where.rolling = true;
    where.frame = 123456;
    jack.now = where;
    const auto block = transport.beginBlock (rate);

    EXPECT_TRUE (block.playing);
    EXPECT_EQ (block.position, 123456);
    const auto played = transport.getPublished();
    EXPECT_FALSE (played.fromFollowed);
    EXPECT_EQ (played.tempo, 90.0);
    EXPECT_EQ (played.numerator, 6);
    EXPECT_EQ (played.denominator, 8);

    // What the processor sees during the block.
    const auto info = transport.getPosition();
    ASSERT_TRUE (info.hasValue());
    EXPECT_EQ (*info->getTimeInSamples(), 123456);
    EXPECT_EQ (*info->getBpm(), 90.0);
    EXPECT_TRUE (info->getIsPlaying());
}

TEST_F (Following, AMastersBarsSetThePositionTempoAndSignature)
{
    // The master's bar 1 began at frame 12345: two and a half beats later
    // the position is two and a half beats, whatever the frame.
    auto where = masterAt (12345 + 60000, 12345, 120.0);
    where.beatsPerBar = 3.0;
    where.beatType = 8.0;
    where.bar = 1;
    where.beat = 3;
    where.tick = 960;
    const auto block = play (where);

    EXPECT_EQ (block.position, 60000);
    const auto played = transport.getPublished();
    EXPECT_TRUE (played.fromFollowed);
    EXPECT_EQ (played.tempo, 60.0) << "120 eighth notes a minute, in quarter notes";
    EXPECT_EQ (played.numerator, 3);
    EXPECT_EQ (played.denominator, 8);
    EXPECT_EQ (*transport.getPosition()->getBpm(), 60.0);
}

TEST_F (Following, WholeTicksDoNotMakeThePositionWobble)
{
    // Cycle after cycle at an odd tempo, the ticks rounded down: the position
    // goes on by exactly the cycle's length.
    const juce::int64 barOne = 7777;
    juce::int64 expected = 0;

    for (juce::int64 frame = barOne + 1000; frame < barOne + 48000 * 20; frame += 256)
    {
        const auto block = play (masterAt (frame, barOne, 133.0));

        if (expected != 0)
            ASSERT_EQ (block.position, expected) << "at frame " << frame;
        else
            EXPECT_NEAR ((double) block.position, 1000.0, 60.0 / 133.0 * rate / 1920.0 + 1.0);

        expected = block.position + 256;
    }
}

TEST_F (Following, ARelocationOrANewTempoTakesTheMastersBarsAgain)
{
    play (masterAt (10000, 0));

    struct Case
    {
        const char* what;
        juce::int64 frame, barOne;
        double bpm;
    };

    const Case cases[] = {
        { "located forward, bar 1 where it was", 500000, 0, 120.0 },
        { "the master's bar 1 moved by a beat", 500256, 24000, 120.0 },
        { "a new tempo", 500512, 24000, 100.0 },
        { "located back to bar 1", 24000, 24000, 100.0 },
    };

    for (const auto& c : cases)
    {
        const auto block = play (masterAt (c.frame, c.barOne, c.bpm));
        const double tickLength = 60.0 / c.bpm * rate / 1920.0;
        EXPECT_NEAR ((double) block.position, (double) (c.frame - c.barOne), tickLength + 1.0) << c.what;
    }
}

TEST_F (Following, BarsThatMakeNoSenseAreIgnored)
{
    juce::int64 frame = 50000;
    const auto broken = [&frame] (auto change) {
        frame += 256; // a cycle each
        auto where = masterAt (frame, 1000);
        change (where);
        return where;
    };

    const ExternalTransport::Position cases[] = {
        broken ([] (auto& w) { w.beatsPerMinute = 0.0; }),
        broken ([] (auto& w) { w.beatsPerMinute = std::nan (""); }),
        broken ([] (auto& w) { w.beatsPerMinute = INFINITY; }),
        broken ([] (auto& w) { w.ticksPerBeat = 0.0; }),
        broken ([] (auto& w) { w.beatsPerBar = 0.0; }),
        broken ([] (auto& w) { w.beatType = 1000.0; }),
        broken ([] (auto& w) { w.bar = 0; }),
        broken ([] (auto& w) { w.tick = -1.0; }),
        broken ([] (auto& w) { w.bar = std::numeric_limits<juce::int64>::max(); }),
    };

    for (const auto& where : cases)
    {
        const auto block = play (where);
        EXPECT_EQ (block.position, where.frame) << "the frame, as without a master";
        EXPECT_FALSE (transport.getPublished().fromFollowed);
        EXPECT_EQ (transport.getPublished().tempo, 120.0) << "its own tempo";
    }
}

TEST_F (Following, ACycleLongerThanABlockIsPlayedOnFromWhereTheLastBlockEnded)
{
    ExternalTransport::Position where;
    where.rolling = true;
    where.frame = 4096;

    EXPECT_EQ (play (where, 1000).position, 4096);
    EXPECT_EQ (play (where, 1000).position, 5096) << "the same cycle";

    where.frame = 4096 + 2000;
    EXPECT_EQ (play (where).position, 6096) << "the next cycle";

    where.rolling = false;
    EXPECT_EQ (play (where).position, 6096);
    EXPECT_EQ (play (where).position, 6096) << "stopped, it stays";
}

TEST_F (Following, PlayAndStopGoToTheFollowedTransport)
{
    transport.play();
    EXPECT_EQ (jack.starts, 1);
    EXPECT_FALSE (transport.isPlayWanted()) << "until the followed transport rolls";

    auto where = masterAt (48000, 0);
    play (where);
    EXPECT_TRUE (transport.isPlayWanted());

    transport.stop();
    EXPECT_EQ (jack.stops, 1);
    where.rolling = false;
    EXPECT_EQ (play (where).position, 48000) << "stopping the followed transport keeps its position";
    EXPECT_FALSE (transport.isPlayWanted());
}

TEST_F (Following, AnUnreadableTransportIsStoppedAndGoingBackToItsOwnStartsAtZero)
{
    play (masterAt (96000, 0));
    jack.readable = false;
    EXPECT_FALSE (play (masterAt (96256, 0)).playing);

    transport.follow (nullptr);
    EXPECT_FALSE (transport.isFollowing());
    transport.play();
    EXPECT_EQ (jack.starts, 0);
    const auto block = transport.beginBlock (rate);
    EXPECT_TRUE (block.playing);
    EXPECT_EQ (block.position, 0);
    EXPECT_FALSE (transport.getPublished().fromFollowed);
}

TEST (JackTransportLink, NamesTheDevicesPortsReadably)
{
    const std::pair<const char*, const char*> cases[] = {
        { "in_1", "Input L" },
        { "in_2", "Input R" },
        { "out_1", "Output L" },
        { "out_2", "Output R" },
        { "in_3", "Input 3" },
        { "out_12", "Output 12" },
        { "in_", "" },
        { "in_0", "" },
        { "in_1x", "" },
        { "capture_1", "" },
        { "Input L", "" },
        { "", "" },
    };

    for (const auto& [name, readable] : cases)
        EXPECT_EQ (JackTransportLink::readablePortName (name), readable) << name;
}

TEST (JackTransportLink, WithoutAServerItSaysSoAndReadsNothing)
{
    // A server name nobody runs: JACK must not start one either.
    const auto old = juce::SystemStats::getEnvironmentVariable ("JACK_DEFAULT_SERVER", {});
    setenv ("JACK_DEFAULT_SERVER", "corvane-no-such-server", 1);

    JackTransportLink link;
    const auto problem = link.connect();
    EXPECT_TRUE (problem == "No JACK server is running" || problem == "JACK is not installed (no libjack)") << problem;
    EXPECT_FALSE (link.isConnected());

    ExternalTransport::Position where;
    EXPECT_FALSE (link.query (where));
    link.start(); // nothing to start: no crash
    link.stop();

    if (old.isEmpty())
        unsetenv ("JACK_DEFAULT_SERVER");
    else
        setenv ("JACK_DEFAULT_SERVER", old.toRawUTF8(), 1);
}

TEST_F (Following, ALoopingFileFollowsThePositionFromTheMastersBarOne)
{
    // A loop of 1000 samples numbered 0..999: what the feed reads is the
    // position counted from the master's bar 1, modulo the loop.
    LoopingFileSource source;
    juce::AudioBuffer<float> audio (2, 1000);

    for (int i = 0; i < 1000; ++i)
        for (int channel = 0; channel < 2; ++channel)
            audio.setSample (channel, i, (float) i);

    source.setLoop (audio, rate);
    source.setFileSelected (true);
    StandaloneFeed feed (transport, source);

    const juce::int64 barOne = 4321;
    jack.now = masterAt (barOne + 126000, barOne); // 5.25 beats: a whole tick
    std::vector<float> heard;

    feed.run (nullptr, 0, 256, rate, [&] (const float* const* inputs, int, int, int count, bool fromFile) {
        EXPECT_TRUE (fromFile);
        heard.assign (inputs[0], inputs[0] + count);
    });

    ASSERT_EQ (heard.size(), 256u);

    for (int i = 0; i < 256; ++i)
        EXPECT_EQ (heard[(size_t) i], (float) ((126000 + i) % 1000)) << i;
}

TEST_F (Following, BarsTrueSomeFramesBeforeTheCycleCountFromThere)
{
    // The master's bars and beats stand for the frame 100 before the cycle's.
    auto where = masterAt (24000 * 3 - 100, 0);
    where.frame += 100;
    where.barsOffset = 100;
    EXPECT_EQ (play (where).position, 24000 * 3);
}

/** What a master publishes in a signature of beatsPerBar / beatType: JACK's
    example counts `bpm` beats of the beat type a minute and 1920 ticks a
    beat, Ardour `bpm` quarter notes a minute and 1920 ticks a quarter note
    (so its tick runs to 959 within an eighth). Bar 1 began at barOne; whole
    ticks, rounded down. */
ExternalTransport::Position signatureMasterAt (juce::int64 frame, juce::int64 barOne, double bpm, int beatsPerBar, int beatType, bool countsQuarterNotes)
{
    ExternalTransport::Position where;
    where.rolling = true;
    where.frame = frame;
    where.hasBars = true;
    where.ticksPerBeat = 1920.0;
    where.beatsPerBar = beatsPerBar;
    where.beatType = beatType;
    where.beatsPerMinute = bpm;

    const double beatsPerMinute = countsQuarterNotes ? bpm * beatType / 4.0 : bpm;
    const auto ticksPerBeat = countsQuarterNotes ? (juce::int64) (1920 * 4 / beatType) : 1920;
    const auto ticks = (juce::int64) std::floor ((double) (frame - barOne) / (60.0 / beatsPerMinute * rate) * (double) ticksPerBeat + 1.0e-6);
    const auto wholeBeats = ticks / ticksPerBeat;
    where.bar = wholeBeats / beatsPerBar + 1;
    where.beat = (int) (wholeBeats % beatsPerBar) + 1;
    where.tick = (double) (ticks % ticksPerBeat);
    return where;
}

struct Signature
{
    const char* what;
    double bpm;
    int beatsPerBar, beatType;
    bool countsQuarterNotes;
    double quarterNotesPerMinute; // what the processor is to be told
};

/** A tick of the master, in frames. */
double tickLength (const Signature& s)
{
    const double framesPerBeat = 60.0 / s.quarterNotesPerMinute * 4.0 / s.beatType * rate;
    return framesPerBeat / (s.countsQuarterNotes ? 1920.0 * 4.0 / s.beatType : 1920.0);
}

// Ardour 7.3 as timebase master in 6/8 at a tempo of 100 published
// beats_per_minute 100, beat_type 8, beats_per_bar 6 and ticks_per_beat 1920,
// with 68 or 69 ticks a cycle of 1024 frames at 48 kHz and the beat going on
// at tick 960: quarter notes, in both. JACK's example master in 6/8 at 100
// means 100 eighth notes of 1920 ticks.
const Signature signatures[] = {
    { "Ardour, 6/8 at 100", 100.0, 6, 8, true, 100.0 },
    { "JACK's example, 6/8 at 100", 100.0, 6, 8, false, 50.0 },
    { "Ardour, 7/8 at 133", 133.0, 7, 8, true, 133.0 },
    { "JACK's example, 3/8 at 120", 120.0, 3, 8, false, 60.0 },
    { "Ardour, 2/2 at 90", 90.0, 2, 2, true, 90.0 },
    { "JACK's example, 2/2 at 90", 90.0, 2, 2, false, 180.0 },
    { "Ardour, 5/16 at 140", 140.0, 5, 16, true, 140.0 },
};

TEST_F (Following, EitherWayOfCountingTheTempoIsToldFromTheFirstCycleWhereBarOneIsAtFrameZero)
{
    // Both kinds of master put bar 1 on frame 0 unless told otherwise:
    // rolling from anywhere past it, the first cycle is already right.
    juce::int64 from = 1234567;

    for (const auto& s : signatures)
    {
        transport.follow (nullptr);
        transport.follow (&jack);
        from += 100000; // a cycle of its own
        const auto block = play (signatureMasterAt (from, 0, s.bpm, s.beatsPerBar, s.beatType, s.countsQuarterNotes));
        const double tick = tickLength (s);

        EXPECT_NEAR ((double) block.position, (double) from, tick + 1.0) << s.what;
        EXPECT_EQ (transport.getPublished().tempo, s.quarterNotesPerMinute) << s.what;
        EXPECT_EQ (transport.getPublished().numerator, s.beatsPerBar) << s.what;
        EXPECT_EQ (transport.getPublished().denominator, s.beatType) << s.what;
    }
}

TEST_F (Following, WhereBarOneIsElsewhereTheRollingTellsHowTheMasterCountsItsTempo)
{
    // Bar 1 some way into the time line: until a beat has gone by the tempo
    // is read as JACK's documentation has it, and from there on the beats
    // going by tell. Then the position stays on the master's bars, cycle
    // after cycle.
    for (const auto& s : signatures)
    {
        transport.follow (nullptr);
        transport.follow (&jack);
        const juce::int64 barOne = 77777;
        juce::int64 expected = -1;

        // Within a beat the two ways agree: it takes the next beat to tell.
        const double framesPerBeat = 60.0 / s.quarterNotesPerMinute * 4.0 / s.beatType * rate;
        const auto toldBy = 500000 + (juce::int64) framesPerBeat + 512;

        for (juce::int64 frame = 500000; frame < 500000 + 256 * 400; frame += 256)
        {
            const auto block = play (signatureMasterAt (frame, barOne, s.bpm, s.beatsPerBar, s.beatType, s.countsQuarterNotes));

            if (frame < toldBy)
                continue; // still telling

            if (expected < 0)
            {
                EXPECT_NEAR ((double) block.position, (double) (frame - barOne), tickLength (s) + 1.0) << s.what;
            }
            else
            {
                ASSERT_EQ (block.position, expected) << s.what << ", at frame " << frame;
            }

            ASSERT_EQ (transport.getPublished().tempo, s.quarterNotesPerMinute) << s.what << ", at frame " << frame;
            expected = block.position + 256;
        }
    }
}

TEST_F (Following, HowTheMasterCountsItsTempoIsKeptAcrossStopsAndRelocations)
{
    // Told once by the rolling (a beat is 14400 frames); then stopped and
    // moved where bar 1 on frame 0 would suggest the other way, it is still
    // counted as told.
    const juce::int64 barOne = 30000;

    for (juce::int64 frame = 100000; frame < 100000 + 256 * 80; frame += 256)
        play (signatureMasterAt (frame, barOne, 100.0, 6, 8, true));

    ASSERT_EQ (transport.getPublished().tempo, 100.0);

    auto stopped = signatureMasterAt (900000, barOne, 100.0, 6, 8, true);
    stopped.rolling = false;
    const auto block = play (stopped);
    EXPECT_EQ (transport.getPublished().tempo, 100.0);
    EXPECT_NEAR ((double) block.position, 900000.0 - barOne, 60.0 / 100.0 * rate / 1920.0 + 1.0);

    // Gone and back: it may be another master now, told anew.
    jack.readable = false;
    play (stopped);
    jack.readable = true;
    play (signatureMasterAt (1000000, barOne, 100.0, 6, 8, false));
    EXPECT_EQ (transport.getPublished().tempo, 50.0);
}

TEST_F (Following, AMasterThatMovesInsideItsOwnTimeLineIsMeasuredAgain)
{
    // A master whose beats jump while its frames roll on (a loop, or a
    // tempo map edited while playing) tells nothing by that jump.
    for (juce::int64 frame = 100000; frame < 100000 + 256 * 80; frame += 256)
        play (signatureMasterAt (frame, 0, 100.0, 6, 8, false));

    ASSERT_EQ (transport.getPublished().tempo, 50.0);

    for (juce::int64 frame = 100000 + 256 * 80; frame < 100000 + 256 * 160; frame += 256)
        play (signatureMasterAt (frame, 48000, 100.0, 6, 8, false));

    EXPECT_EQ (transport.getPublished().tempo, 50.0) << "the jump is not taken for the other way";
}

TEST_F (Following, ArdoursOwnBarsInSixEightAreFollowedCycleForCycle)
{
    // Cycles of 1024 frames as Ardour 7.3 published them, as JACK's timebase
    // master in 6/8 at a tempo of 100 (beats_per_minute 100, beat_type 8,
    // beats_per_bar 6, ticks_per_beat 1920), rolled from frame 0: frame,
    // bar, beat, tick. Its beat goes on at tick 960.
    struct Cycle
    {
        juce::int64 frame;
        int bar, beat, tick;
    };

    const Cycle cycles[] = {
        { 91136, 2, 1, 316 },
        { 92160, 2, 1, 384 },
        { 93184, 2, 1, 452 },
        { 94208, 2, 1, 521 },
        { 95232, 2, 1, 589 },
        { 96256, 2, 1, 657 },
        { 97280, 2, 1, 725 },
        { 98304, 2, 1, 794 },
        { 99328, 2, 1, 862 },
        { 100352, 2, 1, 930 },
        { 101376, 2, 2, 38 },
        { 102400, 2, 2, 107 },
        { 103424, 2, 2, 175 },
        { 104448, 2, 2, 243 },
        { 105472, 2, 2, 311 },
        { 106496, 2, 2, 380 },
        { 107520, 2, 2, 448 },
        { 108544, 2, 2, 516 },
        { 109568, 2, 2, 585 },
        { 110592, 2, 2, 653 },
        { 111616, 2, 2, 721 },
        { 112640, 2, 2, 789 },
        { 113664, 2, 2, 858 },
        { 114688, 2, 2, 926 },
        { 115712, 2, 3, 34 },
        { 116736, 2, 3, 102 },
        { 117760, 2, 3, 171 },
        { 118784, 2, 3, 239 },
        { 119808, 2, 3, 307 },
        { 120832, 2, 3, 375 },
        { 121856, 2, 3, 444 },
        { 122880, 2, 3, 512 },
        { 123904, 2, 3, 580 },
        { 124928, 2, 3, 649 },
        { 125952, 2, 3, 717 },
        { 126976, 2, 3, 785 },
        { 128000, 2, 3, 853 },
        { 129024, 2, 3, 922 },
        { 130048, 2, 4, 30 },
        { 131072, 2, 4, 98 },
        { 132096, 2, 4, 166 },
    };

    // As published, and with its frames moved on (as if its bar 1 lay
    // elsewhere), so that only the rolling tells how it counts.
    for (const juce::int64 shift : { juce::int64 { 0 }, juce::int64 { 77777 } })
    {
        transport.follow (nullptr);
        transport.follow (&jack);
        juce::int64 expected = -1;

        for (const auto& c : cycles)
        {
            auto where = signatureMasterAt (c.frame + shift, 0, 100.0, 6, 8, true);
            where.bar = c.bar;
            where.beat = c.beat;
            where.tick = c.tick;
            const auto block = play (where, 1024);

            // From the first cycle where bar 1 is on frame 0; past the first
            // beat that goes by where it is not.
            if (shift != 0 && c.frame < 101376)
                continue;

            if (expected < 0)
                EXPECT_NEAR ((double) block.position, (double) c.frame, 60.0 / 100.0 * rate / 1920.0 + 4.0) << "shifted by " << shift;
            else
                EXPECT_EQ (block.position, expected) << "at frame " << c.frame << ", shifted by " << shift;

            EXPECT_EQ (transport.getPublished().tempo, 100.0) << "at frame " << c.frame << ", shifted by " << shift;
            expected = block.position + 1024;
        }
    }
}
} // namespace
