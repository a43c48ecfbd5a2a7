// The standalone application's transport, looping file and the feed that
// joins them to the processor, driven offline as the device callback drives
// them: what comes out must be what corvane-render makes of the same input.

#include <gtest/gtest.h>

#include <juce_audio_formats/juce_audio_formats.h>

#include "DemoInput.h"
#include "HostTransport.h"
#include "OfflineRender.h"
#include "plugin/PluginProcessor.h"
#include "plugin/standalone/StandaloneFeed.h"

namespace
{
/** A temporary folder that goes away with the test. */
struct Folder
{
    // createTempFile gives an unused name in the temporary folder, and the constructor makes it a
    // directory. The destructor removes it with everything written into it.
    Folder() { folder.createDirectory(); }
    ~Folder() { folder.deleteRecursively(); }

    juce::File folder = juce::File::createTempFile ("corvane-standalone-test");
};

/** Writes stereo audio as a 32-bit float WAV file, so it reads back exactly. */
void writeWav (const juce::File& file, const juce::AudioBuffer<float>& audio, double rate)
{
    // createOutputStream appends to an existing file, so the old one is deleted first to write
    // from the start.
    file.deleteFile();
    auto stream = file.createOutputStream();
    ASSERT_NE (stream, nullptr);
    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatWriter> writer (wav.createWriterFor (stream.get(), rate, (unsigned) audio.getNumChannels(), 32, {}, 0));
    ASSERT_NE (writer, nullptr);
    // Once the writer has been created it owns the stream and deletes it. Releasing the unique_ptr
    // keeps the stream from being deleted twice.
    stream.release();
    ASSERT_TRUE (writer->writeFromAudioSampleBuffer (audio, 0, audio.getNumSamples()));
}

/** The audio repeated end to end until it is `length` long. */
juce::AudioBuffer<float> looped (const juce::AudioBuffer<float>& audio, int length)
{
    // Always two channels: whole copies of audio, then a partial last one. Five samples looped to
    // 12 copy 5, 5 and then 2.
    juce::AudioBuffer<float> out (2, length);

    for (int at = 0; at < length; at += audio.getNumSamples())
        for (int channel = 0; channel < 2; ++channel)
            out.copyFrom (channel, at, audio, channel, 0, juce::jmin (audio.getNumSamples(), length - at));

    return out;
}

/** Plays `length` samples through the feed into a processor, in device
    blocks of blockSize, the way the application's audio callback does. */
juce::AudioBuffer<float> playThroughFeed (StandaloneFeed& feed, CorvaneLoopAudioProcessor& processor,
                                          const juce::AudioBuffer<float>& input, int length, int blockSize)
{
    // Cleared, so any sample no callback writes stays silent.
    juce::AudioBuffer<float> out (2, length);
    out.clear();
    juce::MidiBuffer midi;
    // The processor reads the feed's transport as its play head until the function returns.
    processor.setPlayHead (&feed.transport);

    for (int start = 0; start < length; start += blockSize)
    {
        const int count = juce::jmin (blockSize, length - start);
        const float* inputs[] = { input.getReadPointer (0, start), input.getReadPointer (1, start) };

        // feed.run calls the lambda with an offset into the device block, a sample count and the
        // channels it chose, whether device input or file. Each call processes that piece in place
        // inside out.
        feed.run (inputs, 2, count, processor.getSampleRate(),
                  [&] (const float* const* in, int numIn, int offset, int n, bool) {
                      // This buffer refers to out's own memory at start + offset, so processing it
                      // writes straight into the result.
                      juce::AudioBuffer<float> block (out.getArrayOfWritePointers(), 2, start + offset, n);

                      // With fewer than two channels in, the last one is copied to both sides.
                      for (int channel = 0; channel < 2; ++channel)
                          block.copyFrom (channel, 0, in[juce::jmin (channel, numIn - 1)], n);

                      // The callback lock is held around processBlock.
                      const juce::ScopedLock lock (processor.getCallbackLock());
                      processor.processBlock (block, midi);
                  });
    }

    // Cleared, so the processor is not left pointing at the feed's transport.
    processor.setPlayHead (nullptr);
    return out;
}

void prepare (CorvaneLoopAudioProcessor& processor, double rate, int blockSize)
{
    // The rate is set before prepareToPlay so that getSampleRate, which playThroughFeed passes to
    // the feed, reports it.
    processor.setRateAndBufferSizeDetails (rate, blockSize);
    processor.prepareToPlay (rate, blockSize);
}

// Returns the first index where either channel differs exactly, or -1 when every sample matches
// and the lengths are equal. Otherwise it returns the shorter length.
int firstDifference (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b)
{
    for (int i = 0; i < juce::jmin (a.getNumSamples(), b.getNumSamples()); ++i)
        for (int channel = 0; channel < 2; ++channel)
            if (a.getSample (channel, i) != b.getSample (channel, i))
                return i;

    return a.getNumSamples() == b.getNumSamples() ? -1 : juce::jmin (a.getNumSamples(), b.getNumSamples());
}
} // namespace

//==============================================================================
TEST (StandaloneTransport, StoppedAtFirstThenCountsFromZeroWhilePlaying)
{
    StandaloneTransport transport;
    auto block = transport.beginBlock (48000.0);
    EXPECT_FALSE (block.playing);
    EXPECT_EQ (block.position, 0);
    EXPECT_FALSE (transport.getPosition()->getIsPlaying());
    // A stopped block does not advance the position: it is still 0 after 256 samples.
    transport.endBlock (256);
    EXPECT_EQ (transport.getPublishedPosition(), 0) << "a stopped transport stays where it is";

    transport.play();
    block = transport.beginBlock (48000.0);
    EXPECT_TRUE (block.playing);
    EXPECT_EQ (block.position, 0);
    transport.endBlock (256);
    transport.beginBlock (48000.0);
    transport.endBlock (100);
    // Two playing blocks of 256 and 100 samples add up to 356.
    EXPECT_EQ (transport.getPublishedPosition(), 356);

    const auto position = transport.beginBlock (48000.0);
    EXPECT_EQ (position.position, 356);
    const auto info = transport.getPosition();
    ASSERT_TRUE (info.hasValue());
    EXPECT_TRUE (info->getIsPlaying());
    EXPECT_EQ (*info->getTimeInSamples(), 356);
    EXPECT_DOUBLE_EQ (*info->getTimeInSeconds(), 356.0 / 48000.0);
    // The default tempo is 120 bpm, so ppq is seconds * 2: 356 / 48000 * 2.
    EXPECT_DOUBLE_EQ (*info->getPpqPosition(), 356.0 / 48000.0 * 2.0) << "120 bpm: two quarters a second";
    EXPECT_EQ (*info->getBpm(), 120.0);
}

TEST (StandaloneTransport, StopRewindsAtTheNextBlockNotDuringOne)
{
    StandaloneTransport transport;
    transport.play();
    transport.beginBlock (44100.0);
    // stop during a block takes effect at the next beginBlock. The current block still reports
    // playing, and its 512 samples still advance the position.
    transport.stop(); // while the block plays: it finishes as it began
    EXPECT_TRUE (transport.getPosition()->getIsPlaying());
    transport.endBlock (512);
    EXPECT_EQ (transport.getPublishedPosition(), 512);

    // The next block reports stopped and rewinds to 0, so playing again starts from 0.
    const auto block = transport.beginBlock (44100.0);
    EXPECT_FALSE (block.playing);
    EXPECT_EQ (block.position, 0);
    EXPECT_EQ (*transport.getPosition()->getTimeInSamples(), 0);

    transport.play();
    EXPECT_EQ (transport.beginBlock (44100.0).position, 0) << "the next take starts on bar 1";
}

TEST (StandaloneTransport, TempoAndSignatureReachTheNextBlock)
{
    StandaloneTransport transport;
    transport.play();
    transport.beginBlock (44100.0);
    // Tempo and signature changes made during a block are held until the next beginBlock. The
    // current block still reports 120 bpm.
    transport.setTempo (97.0);
    transport.setTimeSignature (6, 8);
    EXPECT_EQ (*transport.getPosition()->getBpm(), 120.0);

    transport.endBlock (10);
    transport.beginBlock (44100.0);
    const auto info = transport.getPosition();
    EXPECT_EQ (*info->getBpm(), 97.0);
    EXPECT_EQ (info->getTimeSignature()->numerator, 6);
    EXPECT_EQ (info->getTimeSignature()->denominator, 8);

    transport.setTempo (std::numeric_limits<double>::quiet_NaN());
    transport.setTempo (1.0e6);
    // NaN is ignored and 1e6 is limited to 400. A denominator of 3 and a numerator of 0 are
    // rejected, keeping 6/8.
    EXPECT_EQ (transport.getTempo(), 400.0) << "limited, and NaN ignored";
    transport.setTimeSignature (7, 3);
    transport.setTimeSignature (0, 4);
    EXPECT_EQ (transport.getNumerator(), 6);
    EXPECT_EQ (transport.getDenominator(), 8);
}

TEST (StandaloneTransport, BarsAndBeats)
{
    const auto at = [] (double seconds, double bpm, int n, int d) {
        // Converts seconds to samples at 44100 Hz, rounded. Bars and beats count from 1.
        const auto where = StandaloneTransport::toBarsAndBeats ((juce::int64) std::llround (seconds * 44100.0), 44100.0, bpm, n, d);
        return std::make_pair (where.bar, where.beat);
    };

    EXPECT_EQ (at (0.0, 120.0, 4, 4), std::make_pair ((juce::int64) 1, 1));
    EXPECT_EQ (at (0.49, 120.0, 4, 4), std::make_pair ((juce::int64) 1, 1));
    // At 120 bpm in 4/4 a beat is 0.5 s and a bar 2 s, so 0.49 s is still beat 1. A 3/4 bar lasts
    // 1.5 s. In 6/8 a beat is an eighth, 0.25 s, and six of them make a 1.5 s bar.
    EXPECT_EQ (at (0.5, 120.0, 4, 4), std::make_pair ((juce::int64) 1, 2));
    EXPECT_EQ (at (2.0, 120.0, 4, 4), std::make_pair ((juce::int64) 2, 1));
    EXPECT_EQ (at (1.5, 120.0, 3, 4), std::make_pair ((juce::int64) 2, 1));
    EXPECT_EQ (at (0.25, 120.0, 6, 8), std::make_pair ((juce::int64) 1, 2)) << "eighths at 120 quarters a minute";
    EXPECT_EQ (at (1.5, 120.0, 6, 8), std::make_pair ((juce::int64) 2, 1));
}

//==============================================================================
TEST (LoopingFileSource, ReadsInAStepWithThePositionAndWrapsAround)
{
    LoopingFileSource source;
    juce::AudioBuffer<float> audio (2, 5);

    for (int i = 0; i < 5; ++i)
    {
        audio.setSample (0, i, (float) i);
        audio.setSample (1, i, (float) -i);
    }

    source.setLoop (audio, 44100.0);
    juce::AudioBuffer<float> out (2, 12);
    // Reading 12 samples from position 8 of a 5-sample loop takes (8 + i) % 5: 3, 4, 0, 1, 2, 3
    // and so on, with the right channel negated as stored.
    source.read (8, out.getArrayOfWritePointers(), 2, 12);

    for (int i = 0; i < 12; ++i)
    {
        EXPECT_EQ (out.getSample (0, i), (float) ((8 + i) % 5)) << i;
        EXPECT_EQ (out.getSample (1, i), (float) -((8 + i) % 5)) << i;
    }
}

TEST (LoopingFileSource, PlaysOnlyWhenSelectedAndLoaded)
{
    LoopingFileSource source;
    // isPlayingFile needs both a loaded loop and the file selected.
    source.setFileSelected (true);
    EXPECT_FALSE (source.isPlayingFile()) << "nothing loaded";

    juce::AudioBuffer<float> audio (2, 4);
    audio.clear();
    source.setLoop (audio, 44100.0);
    EXPECT_TRUE (source.isPlayingFile());
    source.setFileSelected (false);
    EXPECT_FALSE (source.isPlayingFile());
}

TEST (LoopingFileSource, ANewLoopReplacesTheOldOneAtTheNextRead)
{
    LoopingFileSource source;
    juce::AudioBuffer<float> one (2, 3), two (2, 3);
    one.clear();
    two.clear();
    two.setSample (0, 0, 1.0f);
    two.setSample (1, 0, 1.0f);

    source.setLoop (one, 44100.0);
    juce::AudioBuffer<float> out (2, 1);
    source.read (0, out.getArrayOfWritePointers(), 2, 1);
    EXPECT_EQ (out.getSample (0, 0), 0.0f);

    // A new loop is heard from the next read, even when that read starts at the same position.
    source.setLoop (two, 44100.0);
    source.read (0, out.getArrayOfWritePointers(), 2, 1);
    EXPECT_EQ (out.getSample (0, 0), 1.0f) << "the newest loop plays from the read after it was set";

    // Set twice before a read: only the last one is heard.
    source.setLoop (one, 44100.0);
    source.setLoop (two, 44100.0);
    // After two setLoop calls and collectGarbage, the read still gives the second loop.
    source.collectGarbage();
    source.read (0, out.getArrayOfWritePointers(), 2, 1);
    EXPECT_EQ (out.getSample (0, 0), 1.0f);
}

TEST (LoopingFileSource, LoadsMonoAndResamplesToThePlaybackRate)
{
    Folder temp;
    const auto file = temp.folder.getChildFile ("mono.wav");
    juce::AudioBuffer<float> mono (1, 2205);

    for (int i = 0; i < mono.getNumSamples(); ++i)
        mono.setSample (0, i, std::sin ((float) i * 0.05f) * 0.5f);

    // 2205 samples at 22050 Hz is 0.1 s.
    writeWav (file, mono, 22050.0);

    LoopingFileSource source;
    // Loading at the file's own rate gives its samples exactly, copied to both channels.
    ASSERT_EQ (source.load (file, 22050.0), "");
    EXPECT_EQ (source.getLoopLength(), 2205);
    juce::AudioBuffer<float> out (2, 2205);
    source.read (0, out.getArrayOfWritePointers(), 2, 2205);

    for (int i = 0; i < 2205; i += 97)
    {
        EXPECT_EQ (out.getSample (0, i), mono.getSample (0, i)) << "at the file's rate, as it is";
        EXPECT_EQ (out.getSample (1, i), mono.getSample (0, i)) << "mono on both sides";
    }

    // Loading at 44100 Hz resamples the loop to 4410 samples.
    ASSERT_EQ (source.load (file, 44100.0), "");
    EXPECT_EQ (source.getLoopLength(), 4410) << "twice as many samples at twice the rate";
    EXPECT_EQ (source.getLoopSampleRate(), 44100.0);

    const auto bad = temp.folder.getChildFile ("bad.wav");
    ASSERT_TRUE (bad.replaceWithText ("not audio"));
    // A text file and a missing file each return a non-empty error, and the loop and file loaded
    // before both stay.
    EXPECT_NE (source.load (bad, 44100.0), "");
    EXPECT_NE (source.load (temp.folder.getChildFile ("missing.wav"), 44100.0), "");
    EXPECT_EQ (source.getLoopLength(), 4410) << "a failed load keeps the loop";
    EXPECT_EQ (source.getFile(), file);
}

//==============================================================================
TEST (StandaloneFeed, AFileLoopedForSeveralSegmentsComesOutAsTheRenderToolMakesIt)
{
    constexpr double rate = 44100.0;
    constexpr double bpm = 120.0;
    constexpr int blockSize = 512;

    // Two bars of the demo phrase as a file, played for five bars: eight
    // quarter-bar segments to a bar, the loop wrapping around twice.
    Folder temp;
    const auto file = temp.folder.getChildFile ("phrase.wav");
    const auto phrase = makeDemoInput (rate, bpm, 2);
    writeWav (file, phrase, rate);
    // Five 2 s bars at 120 bpm in 4/4 make 441000 samples.
    const int length = (int) (5 * 2.0 * rate);

    LoopingFileSource source;
    ASSERT_EQ (source.load (file, rate), "");
    source.setFileSelected (true);
    StandaloneTransport transport;
    transport.setTempo (bpm);
    StandaloneFeed feed (transport, source);

    CorvaneLoopAudioProcessor played;
    prepare (played, rate, blockSize);
    transport.play();

    // The audio input is something else entirely: it must not be heard.
    juce::AudioBuffer<float> input (2, length);
    input.clear();

    for (int i = 0; i < length; ++i)
    {
        // A constant ±0.25 input differs from the phrase everywhere, so a match with the render
        // shows the file replaced the device input.
        input.setSample (0, i, 0.25f);
        input.setSample (1, i, -0.25f);
    }

    const auto heard = playThroughFeed (feed, played, input, length, blockSize);

    // corvane-render: the file's audio, looped, through a processor with a
    // transport at the same tempo, starting at 0.
    CorvaneLoopAudioProcessor rendered;
    prepare (rendered, rate, blockSize);
    HostTransport host;
    host.sampleRate = rate;
    host.bpm = bpm;
    // The render input is the phrase looped to the same length and rendered in place from position
    // 0.
    auto expected = looped (phrase, length);
    renderInBlocks (rendered, host, expected, blockSize);

    EXPECT_EQ (firstDifference (heard, expected), -1) << "sample for sample";
    // The transport advanced by every sample played.
    EXPECT_EQ (transport.getPublishedPosition(), length);
    // Ensures the comparison is not between two silent signals.
    EXPECT_GT (expected.getMagnitude (0, length), 0.1f);
}

TEST (StandaloneFeed, DeviceBlocksLongerThanTheFeedsBufferArePlayedInPieces)
{
    constexpr double rate = 48000.0;
    LoopingFileSource source;
    source.setLoop (makeDemoInput (rate, 100.0, 1), rate);
    source.setFileSelected (true);
    StandaloneTransport transport;
    transport.setTempo (100.0);
    // With 1000-sample pieces, each 2048-sample device block is played as 1000, 1000 and 48
    // samples.
    StandaloneFeed feed (transport, source, 1000); // pieces of 1000 in device blocks of 2048

    CorvaneLoopAudioProcessor played;
    prepare (played, rate, 2048);
    transport.play();
    // Thirty device blocks, 61440 samples.
    const int length = 3 * 2048 * 10;
    juce::AudioBuffer<float> silence (2, length);
    silence.clear();
    const auto heard = playThroughFeed (feed, played, silence, length, 2048);

    CorvaneLoopAudioProcessor rendered;
    prepare (rendered, rate, 2048);
    HostTransport host;
    host.sampleRate = rate;
    host.bpm = 100.0;
    auto expected = looped (makeDemoInput (rate, 100.0, 1), length);

    // The same pieces a host would give: 1000, 1000, 48 for every 2048.
    juce::MidiBuffer midi;
    rendered.setPlayHead (&host);

    // Piece starts 0, 1000 and 2000 give sizes 1000, 1000 and 48. The host advances after each
    // piece, as the feed's transport does.
    for (int start = 0; start < length; start += 2048)
        for (int piece = 0; piece < 2048; piece += 1000)
        {
            juce::AudioBuffer<float> block (expected.getArrayOfWritePointers(), 2, start + piece, juce::jmin (1000, 2048 - piece));
            rendered.processBlock (block, midi);
            host.advance (block.getNumSamples());
        }

    rendered.setPlayHead (nullptr);
    EXPECT_EQ (firstDifference (heard, expected), -1);
}

TEST (StandaloneFeed, TheInputPassesWhileStoppedAndTheFileIsSilent)
{
    // The transport is never played here and no file is loaded.
    StandaloneTransport transport;
    LoopingFileSource source;
    StandaloneFeed feed (transport, source);
    CorvaneLoopAudioProcessor processor;
    prepare (processor, 44100.0, 256);

    juce::AudioBuffer<float> input (2, 1024);
    for (int i = 0; i < 1024; ++i)
    {
        input.setSample (0, i, (float) i / 1024.0f);
        input.setSample (1, i, 0.5f);
    }

    // The input, stopped: the effect passes it through.
    auto out = playThroughFeed (feed, processor, input, 1024, 256);
    // Stopped and with no file, the effect passes the input unchanged.
    EXPECT_EQ (firstDifference (out, input), -1);

    // The file selected but stopped: silence, not the input.
    juce::AudioBuffer<float> loop (2, 100);
    loop.clear();

    for (int i = 0; i < 100; ++i)
    {
        loop.setSample (0, i, 1.0f);
        loop.setSample (1, i, 1.0f);
    }

    source.setLoop (loop, 44100.0);
    source.setFileSelected (true);
    // With the file selected but the transport stopped, neither the input nor the file is heard,
    // and the position stays at 0.
    out = playThroughFeed (feed, processor, input, 1024, 256);
    EXPECT_EQ (out.getMagnitude (0, 1024), 0.0f);
    EXPECT_EQ (transport.getPublishedPosition(), 0);
}
