#pragma once

// The built standalone application on a real JACK server (jackd on its dummy
// driver, started by each test with a name of its own), with JACK clients of
// the test's own as timebase master, player and recorder. Without jackd,
// xdotool or a display the tests skip.

#include <gtest/gtest.h>

#include <signal.h>

#include <cstdio>

#include "HostTransport.h"
#include "OfflineRender.h"
#include "binary/LiveChild.h"
#include "jack/JackTestClients.h"
#include "plugin/PluginProcessor.h"
#include "support/ImageTestHelpers.h"
#include "support/ShellOutput.h"
#include "support/XdotoolInput.h"

// After JUCE's headers: Xlib's macros (None, Bool, Status...) would clash with names in them.
#include "hosts/ScreenCapture.h"

namespace jacktest
{
inline const juce::String standaloneApp (CORVANE_STANDALONE);
constexpr int barHeight = 44; // TransportBar::height
constexpr int border = 1; // JUCE's frame around a window with its own title bar

inline const juce::StringArray appPorts { "Corvane Reverse:Input L", "Corvane Reverse:Input R", "Corvane Reverse:Output L", "Corvane Reverse:Output R" };

/** What the screen shows of a window, or an invalid image. */
inline juce::Image windowImage (const juce::String& windowId)
{
    auto* display = XOpenDisplay (nullptr);

    if (display == nullptr)
        return {};

    screencapture::Picture picture;
    juce::Image image;

    if (screencapture::capture (display, (Window) windowId.getLargeIntValue(), {}, picture) == screencapture::Outcome::taken)
    {
        image = juce::Image (juce::Image::RGB, picture.width, picture.height, false);

        for (int y = 0; y < picture.height; ++y)
            for (int x = 0; x < picture.width; ++x)
            {
                const auto* rgb = &picture.rgb[(size_t) ((y * picture.width + x) * 3)];
                image.setPixelAt (x, y, juce::Colour (rgb[0], rgb[1], rgb[2]));
            }
    }

    XCloseDisplay (display);
    return image;
}

/** With CORVANE_TEST_IMAGES set, keeps a picture of the window as the screen shows it. */
inline void keepWindow (const juce::String& windowId, const juce::String& name)
{
    if (juce::SystemStats::getEnvironmentVariable ("CORVANE_TEST_IMAGES", {}).isEmpty())
        return;

    if (const auto image = windowImage (windowId); image.isValid())
        keepImage (image, name);
}

/** What corvane-render's rendering (its transport and block loop) makes of
    the player's signal from frame `first` on, its position counted from
    `barOne`. playedBefore: by a processor that has played before, as the
    application's has after the server it played on went away. The effect
    lines its capture up with the timeline on its first playing block only
    (preparing it again keeps that), so that a later start is brought into
    step by the next segment boundary instead. */
inline juce::AudioBuffer<float> reference (jack_nframes_t first, int length, juce::int64 barOne, double rate, int blockSize, bool playedBefore = false)
{
    CorvaneLoopAudioProcessor processor;
    processor.setRateAndBufferSizeDetails (rate, blockSize);
    processor.prepareToPlay (rate, blockSize);
    processor.reverse.wasPlaying = playedBefore;

    HostTransport transport;
    transport.sampleRate = rate;
    transport.bpm = JackTestClients::tempo;
    transport.timeInSamples = (juce::int64) first - barOne;

    juce::AudioBuffer<float> audio (2, length);

    for (int channel = 0; channel < 2; ++channel)
        for (int i = 0; i < length; ++i)
            audio.setSample (channel, i, JackTestClients::signal (first + (jack_nframes_t) i, channel));

    renderInBlocks (processor, transport, audio, blockSize);
    return audio;
}

class StandaloneOnJack : public testing::Test
{
protected:
    void SetUp() override
    {
        if (outputOf ("command -v jackd").isEmpty())
            GTEST_SKIP() << "jackd is not installed";

        if (const auto why = whyNoRealInput(); why.isNotEmpty())
            GTEST_SKIP() << why;

        // A home of its own: the application's settings start as the test writes them.
        home = makeHome();
        setenv ("HOME", home.getFullPathName().toRawUTF8(), 1);
        setenv ("XDG_CONFIG_HOME", home.getChildFile (".config").getFullPathName().toRawUTF8(), 1);

        serverName = "corvane-test-" + juce::String (getpid());
        setenv ("JACK_DEFAULT_SERVER", serverName.toRawUTF8(), 1);
        setenv ("JACK_NO_AUDIO_RESERVATION", "1", 1);
    }

    void TearDown() override
    {
        clients.close();

        for (auto* child : { &app, &secondApp, &server })
        {
            if (*child != nullptr)
                (*child)->sendSignal (SIGTERM);

            child->reset();
        }

        for (auto& folder : homes)
            folder.deleteRecursively();
    }

    juce::File makeHome()
    {
        auto folder = juce::File::createTempFile ("corvane-jack-home");
        EXPECT_TRUE (folder.createDirectory());
        homes.add (folder);
        return folder;
    }

    /** In synchronous mode (--sync) each cycle waits for every client, so
        a busy machine makes the cycles late rather than dropping one from the
        recording. The test's clients are opened on it, with room to record
        secondsToRecord. */
    void startServer (int secondsToRecord = 8)
    {
        server = std::make_unique<LiveChild>();
        ASSERT_TRUE (server->start ({ outputOf ("command -v jackd"), "--no-realtime", "--sync", "--timeout", "5000", "-n", serverName, "-d", "dummy", "-r", "48000", "-p", "256" }));

        for (int tries = 0; tries < 100; ++tries)
        {
            if (clients.open ((size_t) (48000 * secondsToRecord)))
                return;

            clients.close();
            juce::Thread::sleep (100);
        }

        FAIL() << "jackd did not start";
    }

    /** Ends the server with a signal (SIGKILL: it dies; SIGTERM: it stops
        as when a user stops it), the test's clients first. */
    void stopServer (int signalNumber)
    {
        clients.close();
        ASSERT_NE (server, nullptr);
        server->sendSignal (signalNumber);
        EXPECT_NE (server->waitForExit (10000), LiveChild::timedOut) << "jackd ended";
        server.reset();
    }

    /** Writes the application's settings in a home: the JACK transport or
        not, the input not muted. */
    void writeSettings (bool followJack, juce::File inHome = {})
    {
        const auto file = (inHome == juce::File() ? home : inHome).getChildFile (".config/Corvane Reverse.settings");
        ASSERT_TRUE (file.getParentDirectory().createDirectory());
        ASSERT_TRUE (file.replaceWithText ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<PROPERTIES>\n"
                                           "  <VALUE name=\"transport\" val=\""
                                           + juce::String (followJack ? "jack" : "own")
                                           + "\"/>\n  <VALUE name=\"shouldMuteInput\" val=\"0\"/>\n</PROPERTIES>\n"));
    }

    void startApp()
    {
        app = std::make_unique<LiveChild>();
        ASSERT_TRUE (app->start ({ standaloneApp })) << standaloneApp;
    }

    /** Whether the application still runs, or how it ended: for the message
        of a failure while waiting for it. */
    juce::String appState()
    {
        if (app == nullptr)
            return "no application was started";

        const auto code = app->waitForExit (0);
        return code == LiveChild::timedOut ? "the application runs" : "the application ended with " + juce::String (code);
    }

    /** Waits for the window of `name`; its area on the screen. */
    juce::Rectangle<int> waitForWindow (const juce::String& name = "Corvane Reverse")
    {
        windowId = {};

        for (int tries = 0; tries < 300; ++tries)
        {
            const auto found = outputOf ("xdotool search --onlyvisible --name '^" + name + "$' 2>/dev/null");

            if (found.isNotEmpty())
            {
                // X=, Y=, WIDTH=, HEIGHT= lines.
                juce::StringPairArray pairs;

                for (const auto& line : juce::StringArray::fromLines (outputOf ("xdotool getwindowgeometry --shell " + juce::StringArray::fromLines (found)[0])))
                    pairs.set (line.upToFirstOccurrenceOf ("=", false, false), line.fromFirstOccurrenceOf ("=", false, false));

                const juce::Rectangle<int> area (pairs["X"].getIntValue(), pairs["Y"].getIntValue(), pairs["WIDTH"].getIntValue(), pairs["HEIGHT"].getIntValue());

                if (! area.isEmpty())
                {
                    windowId = juce::StringArray::fromLines (found)[0];
                    return area;
                }
            }

            if (app->waitForExit (100) != LiveChild::timedOut)
                break;
        }

        ADD_FAILURE() << "no window named " << name;
        return {};
    }

    /** Waits until the ports are there (the application has chosen JACK). */
    bool waitForPorts (const juce::StringArray& names)
    {
        for (int tries = 0; tries < 300; ++tries)
        {
            const auto ports = juce::StringArray::fromLines (outputOf ("jack_lsp"));
            bool all = true;

            for (const auto& name : names)
                all = all && ports.contains (name);

            if (all)
                return true;

            juce::Thread::sleep (100);
        }

        return false;
    }

    bool waitForTransport (jack_transport_state_t state)
    {
        for (int tries = 0; tries < 100; ++tries)
        {
            if (clients.transportState() == state)
                return true;

            juce::Thread::sleep (50);
        }

        return false;
    }

    /** Rolls the master from frame 60000, past its bar 1, which does not
        begin at 0, until the recorder is full; then checks that what came
        out of the application is sample for sample what the render tool
        makes of the same input at the same tempo, its segments counted from
        the master's bar 1, and not what it makes of them counted from frame
        0. The application's ports must be connected already; playedBefore:
        its processor has played since it started (see reference()). */
    void expectTheReferenceOnTheMastersBars (const juce::String& when, bool playedBefore = false)
    {
        clients.locate (60000);
        clients.start();

        for (int tries = 0; tries < 200 && clients.recorded() < clients.frames.size(); ++tries)
            juce::Thread::sleep (100);

        clients.stop();
        const auto recorded = (int) clients.recorded();
        ASSERT_EQ (recorded, (int) clients.frames.size()) << "the whole recording, " << when;

        const auto first = clients.frames[0];
        EXPECT_GE (first, 60000u);

        for (int i = 1; i < recorded; ++i)
            ASSERT_EQ (clients.frames[(size_t) i], first + (jack_nframes_t) i) << "one stretch, no jump, at " << i << ", " << when;

        // Bar lines every 2 s at 120 bpm, from the master's bar 1.
        const double rate = clients.sampleRate();
        const auto onBars = reference (first, recorded, JackTestClients::barOneFrame, rate, 256, playedBefore);
        const auto onFrames = reference (first, recorded, 0, rate, 256, playedBefore);
        int differences = 0, differencesFromFrames = 0, firstDifferent = -1, lastDifferent = -1;
        float largest = 0.0f;

        for (int i = 0; i < recorded; ++i)
        {
            const float heard[] = { clients.left[(size_t) i], clients.right[(size_t) i] };

            for (int channel = 0; channel < 2; ++channel)
            {
                const auto difference = std::abs (heard[channel] - onBars.getSample (channel, i));
                largest = std::max (largest, difference);
                differences += difference > 1.0e-6f ? 1 : 0;

                if (difference > 1.0e-6f)
                {
                    firstDifferent = firstDifferent < 0 ? i : firstDifferent;
                    lastDifferent = i;
                }

                differencesFromFrames += std::abs (heard[channel] - onFrames.getSample (channel, i)) > 1.0e-3f ? 1 : 0;
            }
        }

        std::printf ("%s: %d frames from frame %u on both channels against the render: largest difference %g, %d samples differ\n",
                     when.toRawUTF8(), recorded, (unsigned) first, (double) largest, differences);
        EXPECT_EQ (differences, 0) << "largest difference " << largest << ", from frame " << firstDifferent << " to " << lastDifferent << " of the recording, " << when;
        EXPECT_GT (differencesFromFrames, recorded / 2) << "segments counted from frame 0 would sound different";
        EXPECT_GT (onBars.getMagnitude (0, recorded), 0.1f);
    }

    juce::File home;
    juce::Array<juce::File> homes;
    juce::String serverName, windowId;
    std::unique_ptr<LiveChild> server, app, secondApp;
    JackTestClients clients;
};
} // namespace jacktest
