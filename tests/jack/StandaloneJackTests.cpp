// The built standalone application on a real JACK server: it chooses JACK
// when a server runs, names its ports readably, follows the JACK transport
// under a timebase master whose bar 1 does not begin at frame 0, and its Stop
// and Play, clicked with real X input, stop and start that transport.

#include "jack/StandaloneOnJack.h"

using namespace jacktest;

TEST_F (StandaloneOnJack, PlaysThroughJackWithItsSegmentsOnTheMastersBarLines)
{
    startServer();
    writeSettings (true);
    startApp();
    ASSERT_TRUE (waitForPorts (appPorts)) << "the application chose JACK and named its ports (" << appState() << "): " << outputOf ("jack_lsp");
    ASSERT_TRUE (clients.connect ("Corvane Reverse:Input L", "Corvane Reverse:Input R", "Corvane Reverse:Output L", "Corvane Reverse:Output R"));

    expectTheReferenceOnTheMastersBars ("on the server it started with");
}

TEST_F (StandaloneOnJack, ItsStopAndPlayStopAndStartTheJackTransport)
{
    startServer();
    writeSettings (true);
    startApp();
    ASSERT_TRUE (waitForPorts (appPorts)) << appState() << ": " << outputOf ("jack_lsp");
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
