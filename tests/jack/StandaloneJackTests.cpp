// The built standalone application on a real JACK server (jackd on its dummy
// driver, started by each test with a name of its own): it chooses JACK when
// a server runs, names its ports readably, follows the JACK transport under a
// timebase master whose bar 1 does not begin at frame 0, and its Stop and
// Play, clicked with real X input, stop and start that transport. Without
// jackd, xdotool or a display the tests skip.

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

namespace
{
const juce::String standaloneApp (CORVANE_STANDALONE);
constexpr int barHeight = 44; // TransportBar::height
constexpr int border = 1; // JUCE's frame around a window with its own title bar

/** With CORVANE_TEST_IMAGES set, keeps a picture of the window as the screen shows it. */
void keepWindow (const juce::String& windowId, const juce::String& name)
{
    if (juce::SystemStats::getEnvironmentVariable ("CORVANE_TEST_IMAGES", {}).isEmpty())
        return;

    auto* display = XOpenDisplay (nullptr);

    if (display == nullptr)
        return;

    screencapture::Picture picture;

    if (screencapture::capture (display, (Window) windowId.getLargeIntValue(), {}, picture) == screencapture::Outcome::taken)
    {
        juce::Image image (juce::Image::RGB, picture.width, picture.height, false);

        for (int y = 0; y < picture.height; ++y)
            for (int x = 0; x < picture.width; ++x)
            {
                const auto* rgb = &picture.rgb[(size_t) ((y * picture.width + x) * 3)];
                image.setPixelAt (x, y, juce::Colour (rgb[0], rgb[1], rgb[2]));
            }

        keepImage (image, name);
    }

    XCloseDisplay (display);
}

/** What corvane-render's rendering (its transport and block loop) makes of
    the player's signal from frame `first` on, its position counted from
    `barOne`. */
juce::AudioBuffer<float> reference (jack_nframes_t first, int length, juce::int64 barOne, double rate, int blockSize)
{
    CorvaneLoopAudioProcessor processor;
    processor.setRateAndBufferSizeDetails (rate, blockSize);
    processor.prepareToPlay (rate, blockSize);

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
        home = juce::File::createTempFile ("corvane-jack-home");
        ASSERT_TRUE (home.createDirectory());
        setenv ("HOME", home.getFullPathName().toRawUTF8(), 1);
        setenv ("XDG_CONFIG_HOME", home.getChildFile (".config").getFullPathName().toRawUTF8(), 1);

        serverName = "corvane-test-" + juce::String (getpid());
        setenv ("JACK_DEFAULT_SERVER", serverName.toRawUTF8(), 1);
        setenv ("JACK_NO_AUDIO_RESERVATION", "1", 1);
    }

    void TearDown() override
    {
        clients.close();

        for (auto* child : { &server, &app })
        {
            if (*child != nullptr)
                (*child)->sendSignal (SIGTERM);

            child->reset();
        }

        if (home != juce::File())
            home.deleteRecursively();
    }

    /** In synchronous mode (--sync) each cycle waits for every client, so
        a busy machine makes the cycles late rather than dropping one from the
        recording. */
    void startServer()
    {
        server = std::make_unique<LiveChild>();
        ASSERT_TRUE (server->start ({ outputOf ("command -v jackd"), "--no-realtime", "--sync", "--timeout", "5000", "-n", serverName, "-d", "dummy", "-r", "48000", "-p", "256" }));

        for (int tries = 0; tries < 100; ++tries)
        {
            if (clients.open (48000 * 8))
                return;

            clients.close();
            juce::Thread::sleep (100);
        }

        FAIL() << "jackd did not start";
    }

    /** Writes the application's settings: the JACK transport or not, the input not muted. */
    void writeSettings (bool followJack)
    {
        const auto file = home.getChildFile (".config/Corvane Reverse.settings");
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

    /** Waits for the window; its area on the screen. */
    juce::Rectangle<int> waitForWindow()
    {
        windowId = {};

        for (int tries = 0; tries < 300; ++tries)
        {
            const auto found = outputOf ("xdotool search --onlyvisible --name '^Corvane Reverse$' 2>/dev/null");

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

        ADD_FAILURE() << "no window named Corvane Reverse";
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

    juce::File home;
    juce::String serverName, windowId;
    std::unique_ptr<LiveChild> server, app;
    JackTestClients clients;
};

const juce::StringArray appPorts { "Corvane Reverse:Input L", "Corvane Reverse:Input R", "Corvane Reverse:Output L", "Corvane Reverse:Output R" };
} // namespace

TEST_F (StandaloneOnJack, PlaysThroughJackWithItsSegmentsOnTheMastersBarLines)
{
    startServer();
    writeSettings (true);
    startApp();
    ASSERT_TRUE (waitForPorts (appPorts)) << "the application chose JACK and named its ports: " << outputOf ("jack_lsp");
    ASSERT_TRUE (clients.connect ("Corvane Reverse:Input L", "Corvane Reverse:Input R", "Corvane Reverse:Output L", "Corvane Reverse:Output R"));

    // Rolls from a frame past the master's bar 1, which does not begin at 0.
    clients.locate (60000);
    clients.start();

    for (int tries = 0; tries < 200 && clients.recorded() < clients.frames.size(); ++tries)
        juce::Thread::sleep (100);

    clients.stop();
    const auto recorded = (int) clients.recorded();
    ASSERT_EQ (recorded, (int) clients.frames.size()) << "eight seconds recorded";

    const auto first = clients.frames[0];
    EXPECT_GE (first, 60000u);

    for (int i = 1; i < recorded; ++i)
        ASSERT_EQ (clients.frames[(size_t) i], first + (jack_nframes_t) i) << "one stretch, no jump, at " << i;

    // Sample for sample what the render tool makes of the same input at the
    // same tempo, its segments counted from the master's bar 1 (bar lines
    // every 2 s at 120 bpm), and not what it makes of them counted from frame 0.
    const double rate = clients.sampleRate();
    const auto onBars = reference (first, recorded, JackTestClients::barOneFrame, rate, 256);
    const auto onFrames = reference (first, recorded, 0, rate, 256);
    int differences = 0, differencesFromFrames = 0;
    float largest = 0.0f;

    for (int i = 0; i < recorded; ++i)
    {
        const float heard[] = { clients.left[(size_t) i], clients.right[(size_t) i] };

        for (int channel = 0; channel < 2; ++channel)
        {
            const auto difference = std::abs (heard[channel] - onBars.getSample (channel, i));
            largest = std::max (largest, difference);
            differences += difference > 1.0e-6f ? 1 : 0;
            differencesFromFrames += std::abs (heard[channel] - onFrames.getSample (channel, i)) > 1.0e-3f ? 1 : 0;
        }
    }

    std::printf ("%d frames from frame %u on both channels against the render: largest difference %g, %d samples differ\n",
                 recorded, (unsigned) first, (double) largest, differences);
    EXPECT_EQ (differences, 0) << "largest difference " << largest;
    EXPECT_GT (differencesFromFrames, recorded / 2) << "segments counted from frame 0 would sound different";
    EXPECT_GT (onBars.getMagnitude (0, recorded), 0.1f);
}

TEST_F (StandaloneOnJack, ItsStopAndPlayStopAndStartTheJackTransport)
{
    startServer();
    writeSettings (true);
    startApp();
    ASSERT_TRUE (waitForPorts (appPorts));
    const auto area = waitForWindow();
    ASSERT_FALSE (area.isEmpty());

    clients.start();
    ASSERT_TRUE (waitForTransport (JackTransportRolling));

    // Play and Stop are the first two buttons of the bar, 60 pixels wide, 8 in from its left.
    const juce::Point<int> play (area.getX() + border + 8 + 30, area.getBottom() - border - barHeight + 2 + 7 + 15);
    const auto stop = play.translated (64, 0);

    xdo (pointerTo (stop) + " click 1");
    EXPECT_TRUE (waitForTransport (JackTransportStopped)) << "Stop stopped the JACK transport";

    xdo (pointerTo (play) + " click 1");
    EXPECT_TRUE (waitForTransport (JackTransportRolling)) << "Play started it";
    juce::Thread::sleep (500); // the bar shows the master's tempo and the position
    keepWindow (windowId, "standalone-jack-following");

    xdo (pointerTo (stop) + " click 1");
    EXPECT_TRUE (waitForTransport (JackTransportStopped));

    // As a session manager ends it: a clean exit that keeps JACK, as device
    // and as transport, for the next start.
    app->sendSignal (SIGTERM);
    EXPECT_EQ (app->waitForExit (20000), 0) << "a clean exit";
    const auto settings = juce::parseXML (home.getChildFile (".config/Corvane Reverse.settings"));
    ASSERT_NE (settings, nullptr);
    EXPECT_NE (settings->toString().indexOf ("deviceType=\"JACK\""), -1) << settings->toString();
    EXPECT_NE (settings->toString().indexOf ("name=\"transport\" val=\"jack\""), -1);
}

TEST_F (StandaloneOnJack, WithoutAServerItStartsAllTheSame)
{
    // JACK's transport chosen last time, and no server now.
    writeSettings (true);
    startApp();
    EXPECT_FALSE (waitForWindow().isEmpty());
    juce::Thread::sleep (1000);
    EXPECT_EQ (app->waitForExit (0), LiveChild::timedOut) << "still running";
}
