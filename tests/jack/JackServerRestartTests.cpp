// The standalone application when its JACK server comes and goes, as it does
// when a user restarts JACK to change the buffer size or the card: the server
// dies (SIGKILL) or is stopped (SIGTERM) under it while it follows the
// rolling JACK transport; Play and Stop are clicked while no server runs;
// the server starts again and the device is chosen again in the audio
// settings (output "none", then "system"), as a user does it; then the same
// sound as before comes out, and the application ends cleanly. And two
// copies of the application on one server.

#include "jack/StandaloneOnJack.h"

using namespace jacktest;

namespace
{
const juce::Colour accent (0xff3fb37f); // the Play button while the transport plays

class JackServerRestart : public StandaloneOnJack,
                          public testing::WithParamInterface<int>
{
protected:
    /** The middle of the bar's Play button, in the window (60 pixels wide, 8 in from the bar's left). */
    juce::Point<int> playInWindow() const
    {
        return { border + 8 + 30, windowArea.getHeight() - border - barHeight + 2 + 7 + 15 };
    }

    juce::Point<int> onScreen (juce::Point<int> inWindow) const { return windowArea.getPosition() + inWindow; }

    /** Whether the Play button is lit, as the screen shows it: the
        transport plays. Read beside the button's text. */
    bool playLit()
    {
        const auto image = windowImage (windowId);

        if (! image.isValid())
            return false;

        const auto colour = image.getPixelAt (playInWindow().x - 22, playInWindow().y);
        return std::abs (colour.getRed() - accent.getRed()) < 24 && std::abs (colour.getGreen() - accent.getGreen()) < 24
            && std::abs (colour.getBlue() - accent.getBlue()) < 24;
    }

    /** Waits until the Play button is lit or dark (the bar shows the
        transport 20 times a second; a loaded machine takes longer). */
    bool waitForPlayLit (bool lit)
    {
        for (int tries = 0; tries < 50; ++tries)
        {
            if (playLit() == lit)
                return true;

            juce::Thread::sleep (100);
        }

        return false;
    }

    /** Waits until the application's ports are as named: those in `present`
        there, those in `absent` not. */
    bool waitForPortsAs (const juce::StringArray& present, const juce::StringArray& absent, int tries)
    {
        for (int i = 0; i < tries; ++i)
        {
            const auto ports = juce::StringArray::fromLines (outputOf ("jack_lsp"));
            bool as = true;

            for (const auto& name : present)
                as = as && ports.contains (name);

            for (const auto& name : absent)
                as = as && ! ports.contains (name);

            if (as)
                return true;

            juce::Thread::sleep (100);
        }

        return false;
    }

    /** Chooses the audio device's output again in the audio settings, as a
        user does after restarting JACK: "<< none >>" (the last item), then
        "system" (the first). The dialog comes from Options in the title
        bar, its first item; it closes with Escape. Each choice is made
        again, up to three times, until the ports show it. */
    void chooseTheOutputAgain()
    {
        const juce::Point<int> options (windowArea.getX() + border + 8 + 30, windowArea.getY() + border + 6 + 8);
        xdo (pointerTo (options) + " click 1");
        juce::Thread::sleep (1000);
        xdo ("key Down Return");

        const auto appWindow = windowId;
        const auto dialog = waitForWindow ("Audio/MIDI Settings");
        ASSERT_FALSE (dialog.isEmpty());
        const auto dialogId = windowId;
        windowId = appWindow;

        // The Output box, as JUCE's device selector lays it out under the
        // device type and beside its Test button. Its menu opens with the
        // chosen device marked: Up from the first goes round to the last.
        const auto output = dialog.getPosition() + juce::Point<int> (291, 105);
        const juce::StringArray inputs { "Corvane Reverse:Input L", "Corvane Reverse:Input R" };
        const juce::StringArray outputs { "Corvane Reverse:Output L", "Corvane Reverse:Output R" };

        struct Choice
        {
            const char* keys;
            juce::StringArray present, absent;
        };

        const Choice choices[] = { { "Up", inputs, outputs }, { "Down", appPorts, {} } };

        for (const auto& choice : choices)
        {
            bool chosen = false;

            for (int attempt = 0; attempt < 3 && ! chosen; ++attempt)
            {
                xdo (pointerTo (output) + " click 1");
                juce::Thread::sleep (1000);
                xdo (juce::String ("key ") + choice.keys + " Return");
                chosen = waitForPortsAs (choice.present, choice.absent, 100);
            }

            keepWindow (dialogId, juce::String ("standalone-jack-settings-") + choice.keys);
            ASSERT_TRUE (chosen) << "output chosen with " << choice.keys << ": " << outputOf ("jack_lsp");
        }

        xdo ("key Escape");
    }

    juce::Rectangle<int> windowArea;
};

std::string signalName (const testing::TestParamInfo<int>& info)
{
    return info.param == SIGKILL ? "Killed" : "Stopped";
}
// The tests are in the namespace too: their classes derive from the fixture.

TEST_P (JackServerRestart, TheApplicationOutlivesItsServerAndPlaysOnTheNextOne)
{
    startServer (3);
    writeSettings (true);
    startApp();
    ASSERT_TRUE (waitForPorts (appPorts)) << appState() << ": " << outputOf ("jack_lsp");
    windowArea = waitForWindow();
    ASSERT_FALSE (windowArea.isEmpty());

    clients.start();
    ASSERT_TRUE (waitForTransport (JackTransportRolling));
    EXPECT_TRUE (waitForPlayLit (true)) << "it follows the rolling transport";

    stopServer (GetParam());
    juce::Thread::sleep (1000);
    ASSERT_EQ (app->waitForExit (0), LiveChild::timedOut) << "it outlived the server";
    EXPECT_TRUE (waitForPlayLit (false)) << "with no server, the transport counts as stopped";
    keepWindow (windowId, "standalone-jack-server-stopped");

    // Play and Stop with no server to play on.
    const auto play = onScreen (playInWindow());
    xdo (pointerTo (play) + " click 1");
    juce::Thread::sleep (300);
    xdo (pointerTo (play.translated (64, 0)) + " click 1");
    juce::Thread::sleep (300);
    ASSERT_EQ (app->waitForExit (0), LiveChild::timedOut) << "Play and Stop did no harm";
    EXPECT_TRUE (waitForPlayLit (false));

    startServer (3);
    chooseTheOutputAgain();
    ASSERT_TRUE (waitForPorts (appPorts)) << "named on the new server (" << appState() << "): " << outputOf ("jack_lsp");
    EXPECT_TRUE (waitForPlayLit (false)) << "the new server's transport stands";
    ASSERT_TRUE (clients.connect ("Corvane Reverse:Input L", "Corvane Reverse:Input R", "Corvane Reverse:Output L", "Corvane Reverse:Output R"));

    expectTheReferenceOnTheMastersBars ("on the server started again", true);
    keepWindow (windowId, "standalone-jack-server-again");

    app->sendSignal (SIGTERM);
    EXPECT_EQ (app->waitForExit (20000), 0) << "a clean exit";
}

INSTANTIATE_TEST_SUITE_P (SigKillOrSigTerm, JackServerRestart, testing::Values (SIGKILL, SIGTERM), signalName);

TEST_F (StandaloneOnJack, TwoCopiesOnOneServerNameTheirOwnPorts)
{
    startServer (1);
    writeSettings (true);
    startApp();
    ASSERT_TRUE (waitForPorts (appPorts)) << appState() << ": " << outputOf ("jack_lsp");

    // The second copy with settings of its own, under the name JACK gives its client.
    const auto secondHome = makeHome();
    writeSettings (true, secondHome);
    setenv ("HOME", secondHome.getFullPathName().toRawUTF8(), 1);
    setenv ("XDG_CONFIG_HOME", secondHome.getChildFile (".config").getFullPathName().toRawUTF8(), 1);
    secondApp = std::make_unique<LiveChild>();
    ASSERT_TRUE (secondApp->start ({ standaloneApp }));

    const juce::StringArray secondPorts { "Corvane Reverse-01:Input L", "Corvane Reverse-01:Input R",
                                          "Corvane Reverse-01:Output L", "Corvane Reverse-01:Output R" };
    EXPECT_TRUE (waitForPorts (secondPorts)) << outputOf ("jack_lsp");
    EXPECT_TRUE (waitForPorts (appPorts));

    for (const auto& port : juce::StringArray::fromLines (outputOf ("jack_lsp")))
    {
        if (port.startsWith ("Corvane Reverse"))
        {
            EXPECT_FALSE (port.contains (":in_") || port.contains (":out_")) << port << " kept JUCE's name";
        }
    }

    for (auto* child : { app.get(), secondApp.get() })
    {
        child->sendSignal (SIGTERM);
        EXPECT_EQ (child->waitForExit (20000), 0) << "a clean exit";
    }
}
} // namespace
