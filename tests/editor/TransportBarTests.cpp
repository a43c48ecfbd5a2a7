// The standalone application's transport bar in process: its controls set
// the transport's and the file source's wishes, and it draws itself.

#include <gtest/gtest.h>

#include <set>

#include <juce_audio_formats/juce_audio_formats.h>

#include "support/ImageTestHelpers.h"
#include "plugin/standalone/TransportBar.h"

namespace
{
/** Slider and combo box changes reach their listeners through the message loop. */
void pump()
{
    // Runs the message loop for at most 50 ms, so any listener callback queued by a control change
    // has arrived before the test reads the transport or the source.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
}

// The members are initialised in declaration order, so the transport and the source exist before
// the bar is built from them, and they are destroyed after it.
struct BarRig
{
    // The width matches the area the drawing test counts ink in.
    BarRig() { bar.setSize (1252, TransportBar::height); }

    StandaloneTransport transport;
    LoopingFileSource source;
    // The bar receives the sample rate through this callback, and a loaded file is converted to
    // that rate: 48000 here.
    TransportBar bar { transport, source, [] { return 48000.0; } };
};
} // namespace

TEST (TransportBar, PlayAndStopSetTheTransportsWish)
{
    BarRig rig;
    EXPECT_FALSE (rig.transport.isPlayWanted());

    rig.bar.playButton.triggerClick();
    pump();
    EXPECT_TRUE (rig.transport.isPlayWanted());
    EXPECT_TRUE (rig.bar.playButton.getToggleState()) << "Play shows that it plays";

    rig.transport.beginBlock (48000.0);
    // 120000 samples at 48 kHz is 2.5 s, which is 5 quarter notes at 120 bpm. In 4/4 that is one
    // full bar plus one beat, shown counting from 1 as bar 2, beat 2.
    rig.transport.endBlock (48000 * 5 / 2); // two and a half seconds: beat 2 of bar 2 at 120 bpm
    rig.bar.refresh();
    EXPECT_EQ (rig.bar.position.getText(), "2 . 2");

    rig.bar.stopButton.triggerClick();
    pump();
    EXPECT_FALSE (rig.transport.isPlayWanted());
    EXPECT_FALSE (rig.bar.playButton.getToggleState());
    // Stop rewinds as well as halting: the next block starts at position 0.
    EXPECT_EQ (rig.transport.beginBlock (48000.0).position, 0);
}

TEST (TransportBar, TempoAndSignatureReachTheTransport)
{
    BarRig rig;
    rig.bar.tempo.setValue (97.0);
    pump();
    EXPECT_EQ (rig.transport.getTempo(), 97.0);

    rig.bar.numerator.setSelectedId (7);
    rig.bar.denominator.setSelectedId (8);
    pump();
    EXPECT_EQ (rig.transport.getNumerator(), 7);
    EXPECT_EQ (rig.transport.getDenominator(), 8);
}

TEST (TransportBar, AFileLoadedSelectsItAndAFailedOneSaysWhy)
{
    BarRig rig;
    const auto folder = juce::File::createTempFile ("corvane-bar-test");
    ASSERT_TRUE (folder.createDirectory());

    const auto bad = folder.getChildFile ("notes.wav");
    ASSERT_TRUE (bad.replaceWithText ("not audio"));
    // loadFile returns an empty string on success and a message otherwise. On failure no file is
    // selected, but the file's name still appears in the name label.
    EXPECT_NE (rig.bar.loadFile (bad), "");
    EXPECT_FALSE (rig.source.isFileSelected());
    EXPECT_TRUE (rig.bar.fileName.getText().contains ("notes.wav")) << rig.bar.fileName.getText();

    const auto good = folder.getChildFile ("loop.wav");
    {
        // 4800 frames at 24 kHz is 0.2 s of silence. At the bar's 48 kHz that becomes 9600
        // samples, the loop length checked below.
        juce::AudioBuffer<float> audio (2, 4800);
        audio.clear();
        auto stream = good.createOutputStream();
        ASSERT_NE (stream, nullptr);
        juce::WavAudioFormat wav;
        std::unique_ptr<juce::AudioFormatWriter> writer (wav.createWriterFor (stream.get(), 24000.0, 2, 16, {}, 0));
        ASSERT_NE (writer, nullptr);
        // The stream is released only after the writer exists, because a successful JUCE writer
        // deletes its stream. If the writer had failed, the unique_ptr would still free it.
        stream.release();
        ASSERT_TRUE (writer->writeFromAudioSampleBuffer (audio, 0, audio.getNumSamples()));
    }

    EXPECT_EQ (rig.bar.loadFile (good), "");
    EXPECT_TRUE (rig.source.isFileSelected());
    EXPECT_EQ (rig.bar.source.getText(), "Audio file");
    EXPECT_EQ (rig.bar.fileName.getText(), "loop.wav");
    EXPECT_EQ (rig.source.getLoopSampleRate(), 48000.0) << "converted to the rate the bar was given";
    EXPECT_EQ (rig.source.getLoopLength(), 9600);

    // Item 1 of the source box is the audio input, so choosing it deselects the file.
    rig.bar.source.setSelectedId (1);
    pump();
    EXPECT_FALSE (rig.source.isFileSelected()) << "back to the audio input";
    folder.deleteRecursively();
}

TEST (TransportBar, DrawsItsControlsOnItsOwnBackground)
{
    BarRig rig;
    const auto image = renderComponent (rig.bar, "transport-bar");
    // A pixel two in from the bottom-left corner lies outside every control, so it shows the bar's
    // own background colour.
    EXPECT_EQ (image.getPixelAt (2, TransportBar::height - 2), juce::Colour (0xff17181b));
    EXPECT_GT (countInk (image, { 0, 0, 1252, TransportBar::height }), 0);

    // The play button, the position and the file name each put more than the background there.
    for (auto* c : std::initializer_list<juce::Component*> { &rig.bar.playButton, &rig.bar.position, &rig.bar.fileName })
    {
        std::set<juce::uint32> colours;
        const auto area = c->getBounds();

        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
                colours.insert (image.getPixelAt (x, y).getARGB());

        // Background alone gives one colour. Four or more shows that text or shapes, with their
        // anti-aliased edges, were drawn inside the control's bounds.
        EXPECT_GE (colours.size(), 4u) << c->getName() << " at " << area.toString();
    }
}

namespace
{
/** A followed transport whose timebase master plays 3/8 at 150 bpm. */
struct MasterStandIn : ExternalTransport
{
    // Each query reports the same fixed position, one second in at 48 kHz, in bar 2. Its result is
    // the readable flag, so clearing that flag makes the query fail.
    bool query (Position& where) noexcept override
    {
        where.rolling = true;
        where.frame = 48000;
        where.hasBars = true;
        where.bar = 2;
        where.ticksPerBeat = 1920.0;
        where.beatsPerBar = 3.0;
        where.beatType = 8.0;
        where.beatsPerMinute = 150.0;
        return readable;
    }

    bool isReadable() const noexcept override { return readable; }
    void start() override {}
    void stop() override {}

    bool readable = true; ///< false: its server has gone
};
} // namespace

TEST (TransportBar, TheJackChoiceFollowsOrSaysWhyNot)
{
    BarRig rig;
    // Item 2 of the follow box is JACK, and it stays disabled until offerJack is called.
    EXPECT_FALSE (rig.bar.follow.isItemEnabled (2)) << "no JACK transport offered yet";

    MasterStandIn master;
    juce::String answer = "No JACK server is running";
    // The callback returns an empty string to accept the choice and a message to refuse it. Here
    // only a request to follow can be refused; leaving JACK always succeeds.
    rig.bar.offerJack ([&] (bool follow) {
        if (follow && answer.isNotEmpty())
            return answer;

        rig.transport.follow (follow ? &master : nullptr);
        return juce::String();
    },
                       {});
    EXPECT_TRUE (rig.bar.follow.isItemEnabled (2));

    // Refused: it says why, and stays on its own transport.
    rig.bar.follow.setSelectedId (2);
    pump();
    EXPECT_FALSE (rig.transport.isFollowing());
    EXPECT_EQ (rig.bar.follow.getSelectedId(), 1);
    EXPECT_EQ (rig.bar.fileName.getText(), "No JACK server is running");

    // Followed: after a block, the master's tempo and signature are shown and cannot be edited.
    answer = {};
    rig.bar.follow.setSelectedId (2);
    pump();
    ASSERT_TRUE (rig.transport.isFollowing());
    rig.transport.beginBlock (48000.0);
    rig.bar.refresh();
    // The master counts 150 beats of an eighth note each minute. Halved into quarter notes, that
    // gives the 75 the tempo slider shows.
    EXPECT_EQ (rig.bar.tempo.getValue(), 75.0) << "150 eighth notes a minute, in quarter notes";
    EXPECT_EQ (rig.bar.numerator.getSelectedId(), 3);
    EXPECT_EQ (rig.bar.denominator.getSelectedId(), 8);
    EXPECT_FALSE (rig.bar.tempo.isEnabled());
    EXPECT_EQ (rig.bar.position.getText(), "2 . 1");
    EXPECT_NE (rig.bar.fileName.getText(), "No JACK server is running");

    // Back on its own transport: its own tempo and signature again, editable.
    rig.bar.follow.setSelectedId (1);
    pump();
    EXPECT_FALSE (rig.transport.isFollowing());
    rig.transport.beginBlock (48000.0);
    rig.bar.refresh();
    // While following, the bar's own 120 bpm in 4/4 was kept untouched, so it returns as it was.
    EXPECT_EQ (rig.bar.tempo.getValue(), 120.0);
    EXPECT_EQ (rig.bar.numerator.getSelectedId(), 4);
    EXPECT_TRUE (rig.bar.tempo.isEnabled());
}

TEST (TransportBar, AProblemAtStartIsShown)
{
    BarRig rig;
    // A problem passed at start is shown at once, with no refresh needed.
    rig.bar.offerJack ([] (bool) { return juce::String(); }, "No JACK server is running");
    EXPECT_EQ (rig.bar.fileName.getText(), "No JACK server is running");
}

TEST (TransportBar, WhenJacksServerStopsItSaysSoAndTheTransportCountsAsStopped)
{
    BarRig rig;
    MasterStandIn master;
    juce::String whatStopped;
    rig.bar.offerJack ([] (bool) { return juce::String(); }, {});
    // On refresh the bar polls this callback. A non-empty answer is the message saying the server
    // has stopped.
    rig.bar.watchJack ([&] { return whatStopped; });
    rig.transport.follow (&master);
    rig.transport.beginBlock (48000.0);
    rig.bar.refresh();
    ASSERT_TRUE (rig.bar.playButton.getToggleState()) << "the master rolls";
    ASSERT_FALSE (rig.bar.tempo.isEnabled());

    // The server goes: no block runs any more to tell, yet the bar shows it.
    master.readable = false;
    whatStopped = "JACK server stopped: start it, then choose it again in Options";
    // No beginBlock comes first: refresh alone must notice the unreadable master, through the
    // watcher and the failing query.
    rig.bar.refresh();
    EXPECT_FALSE (rig.bar.playButton.getToggleState()) << "stopped, not rolling for ever";
    EXPECT_EQ (rig.bar.fileName.getText(), whatStopped);
    EXPECT_EQ (rig.bar.getProblem(), whatStopped);
    EXPECT_TRUE (rig.bar.tempo.isEnabled()) << "no master's tempo in force";
    EXPECT_EQ (rig.bar.tempo.getValue(), 120.0);

    // Play and Stop reach the transport, which does nothing harmful.
    rig.bar.playButton.triggerClick();
    rig.bar.stopButton.triggerClick();
    pump();
    EXPECT_FALSE (rig.bar.playButton.getToggleState());

    // Back: the master's state again after a block, and the message gone.
    master.readable = true;
    whatStopped = {};
    // A block is needed before refresh so the transport reads the master again and the bar shows
    // its rolling state.
    rig.transport.beginBlock (48000.0);
    rig.bar.refresh();
    EXPECT_TRUE (rig.bar.playButton.getToggleState());
    EXPECT_NE (rig.bar.fileName.getText(), "JACK server stopped: start it, then choose it again in Options");
    EXPECT_FALSE (rig.bar.tempo.isEnabled());
}
