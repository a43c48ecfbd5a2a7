#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

#include "support/HostView.h"
#include "support/ImageTestHelpers.h"
#include "support/ServerPointer.h"
#include "support/XlibQueue.h"
#include "support/XdotoolInput.h"
#include "ostrel/controls/Knob.h"
#include "ostrel/controls/PopupDisplayComponent.h"
#include "plugin/window/GifButton.h"
#include "plugin/PluginProcessor.h"

// The controls in a real window on a real X server, driven by input events
// from that server (xdotool): the events reach the controls through the
// peer's hit-testing and the mouse-listener routing, as a user's would.
// Run under xvfb-run with a 24-bit screen; without a display every test is
// skipped.

namespace
{
bool haveDisplay()
{
    return juce::SystemStats::getEnvironmentVariable ("DISPLAY", {}).isNotEmpty()
        && juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() != nullptr;
}

void pump (int milliseconds)
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds);
}

/** Runs a script of input events on another thread while this thread keeps
    the message loop turning (a modal menu may run inside it meanwhile), then
    waits for the last events to arrive. */
void runInput (const std::function<void()>& script)
{
    std::atomic<bool> done { false };
    std::thread input ([&] { script(); done = true; });

    while (! done)
        pump (10);

    input.join();

    // The events may still be on their way: a slow build (under the
    // sanitizers) takes a while over each drag step. Wait until the window
    // has the pointer where the server has it, with a button held or not as
    // there.
    const auto mouse = juce::Desktop::getInstance().getMainMouseSource();
    const auto server = queryServerPointer();
    const auto deadline = juce::Time::getMillisecondCounter() + 30000;
    const auto caughtUp = [&] {
        return server.has_value() && mouse.isDragging() == server->buttonHeld
            && mouse.getScreenPosition().roundToInt() == juce::Point<int> (server->x, server->y);
    };

    while (! caughtUp() && juce::Time::getMillisecondCounter() < deadline)
        pump (50);

    // Then what handling them posted (a slider's asynchronous notification,
    // the parameter's control update it leads to, a repaint) runs before a
    // message posted after it; three rounds cover such chains. Input that
    // Xlib read during a round trip reaches the controls without any further
    // event: the knobs' shared QueuedInputPump hands it on.
    for (int round = 0; round < 3; ++round)
    {
        auto reached = std::make_shared<std::atomic<bool>> (false);
        juce::MessageManager::callAsync ([reached] { *reached = true; });

        while (! *reached && juce::Time::getMillisecondCounter() < deadline)
            pump (10);
    }

    pump (200);
}

/** A film strip of a knob: an arc that grows with the frame number. */
juce::Image knobStrip (int size, int frames, juce::Colour colour)
{
    juce::Image strip (juce::Image::ARGB, size, size * frames, true, juce::SoftwareImageType());
    juce::Graphics g (strip);

    for (int f = 0; f < frames; ++f)
    {
        // Each frame clipped to its own square: the renderer's edge tables
        // then span a frame, not the whole strip.
        const juce::Graphics::ScopedSaveState frameOnly (g);
        g.reduceClipRegion (0, f * size, size, size);
        const auto area = juce::Rectangle<float> (0.0f, (float) (f * size), (float) size, (float) size).reduced (4.0f);
        g.setColour (juce::Colour (0xff202020));
        g.fillEllipse (area);
        juce::Path arc;
        const float start = juce::MathConstants<float>::pi * 1.2f;
        arc.addCentredArc (area.getCentreX(), area.getCentreY(), area.getWidth() * 0.42f, area.getHeight() * 0.42f, 0.0f,
                           start, start + juce::MathConstants<float>::pi * 1.6f * (float) f / (float) (frames - 1), true);
        g.setColour (colour);
        g.strokePath (arc, juce::PathStrokeType (3.0f));
    }

    return strip;
}

/** A window holding the controls as the editor binds them: the Dry/Wet and
    Fade knobs, the on/off button, and a knob on "loop" whose options menu
    is switched on. */
struct ControlsWindow : juce::Component
{
    ControlsWindow()
    {
        setLookAndFeel (processor.pluginState.lookAndFeel.get());

        mixKnob.setFilmStrip (knobStrip (64, 129, juce::Colours::red), 129, true);
        fadeKnob.setFilmStrip (knobStrip (64, 129, juce::Colours::orange), 129, true);
        loopKnob.setFilmStrip (knobStrip (64, 129, juce::Colours::grey), 129, true);
        onOff.knob.setFilmStrip (knobStrip (64, 5, juce::Colours::white), 5, true);

        for (auto* c : std::initializer_list<juce::Component*> { &mixKnob, &fadeKnob, &loopKnob, &onOff })
            addAndMakeVisible (c);

        mixKnob.setBounds (20, 20, 160, 160);
        fadeKnob.setBounds (200, 60, 80, 80);
        loopKnob.setBounds (200, 160, 60, 60);
        onOff.setBounds (300, 40, 120, 120);

        auto& state = processor.pluginState;
        state.bind (MIX, &mixKnob, true);
        state.bind (FADE, &fadeKnob, true);
        state.bind (LOOP, &loopKnob, true);
        state.bind (REVERSE, &onOff, true);
        state.getParameter (LOOP)->showOptionsMenu = true;

        for (const auto* id : { REVERSE, FADE, MIX, LOOP })
            state.bindToFunction (id, [this, id] (float v) { dspValues[id].push_back (v); });

        dspValues.clear();
        setBounds (40, 40, 460, 260);
        setOpaque (true);
        addToDesktop (juce::ComponentPeer::windowHasDropShadow);
        setVisible (true);
        pump (300);
    }

    ~ControlsWindow() override
    {
        for (auto* p : processor.pluginState.parameters)
            p->removeAnyListeners();

        removeFromDesktop();
        setLookAndFeel (nullptr);
    }

    void paint (juce::Graphics& g) override { g.fillAll (juce::Colour (0xff101010)); }

    ostrel::ExoAudioParameter& parameter (const char* id) { return *processor.pluginState.getParameter (id); }

    juce::Point<int> centreOf (juce::Component& c) const { return c.getScreenBounds().getCentre(); }

    CorvaneLoopAudioProcessor processor;
    ostrel::Knob mixKnob, fadeKnob, loopKnob;
    GifButton onOff;
    std::map<juce::String, std::vector<float>> dspValues;
};

struct WindowTest : testing::Test
{
    void SetUp() override
    {
        if (! haveDisplay())
            GTEST_SKIP() << "no display: run under xvfb-run -a -s '-screen 0 1280x1024x24'";

        window = std::make_unique<ControlsWindow>();
        // Away from every control; the test before may have left it there.
        runInput ([] { xdo (pointerTo ({ 900, 700 })); });
    }

    void TearDown() override
    {
        if (window != nullptr)
            keepImage (window->createComponentSnapshot (window->getLocalBounds()),
                       juce::String ("window-") + testing::UnitTest::GetInstance()->current_test_info()->name());

        window.reset();
        pump (50);
    }

    std::unique_ptr<ControlsWindow> window;
};
// The tests are in the namespace too: their classes derive from the fixture.

TEST_F (WindowTest, DraggingTheKnobWritesTheParameterInOneGesture)
{
    auto& mix = window->parameter (MIX);
    HostView host (mix);
    const auto centre = window->centreOf (window->mixKnob);

    runInput ([&] {
        xdo (pointerTo (centre) + " mousedown 1");

        for (int step = 1; step <= 4; ++step)
            xdo (pointerTo (centre + juce::Point<int> (0, 25 * step)));

        xdo ("mouseup 1");
    });

    EXPECT_NEAR (mix.getValue(), 0.6f, 1e-6f) << "100 pixels down of 250 for the whole range";
    EXPECT_EQ (host.begins, 1);
    EXPECT_EQ (host.ends, 1);
    ASSERT_FALSE (window->dspValues[MIX].empty());
    EXPECT_NEAR (window->dspValues[MIX].back(), 0.6f, 1e-6f);

    for (size_t i = 1; i < window->dspValues[MIX].size(); ++i)
        EXPECT_LT (window->dspValues[MIX][i], window->dspValues[MIX][i - 1]) << "the DSP sees each step on the way";

    EXPECT_EQ (window->mixKnob.getFrameIndex(), (int) (128 * 0.6));
}

TEST_F (WindowTest, HoveringShowsTheValueBubble)
{
    auto& mix = window->parameter (MIX);
    runInput ([&] { xdo (pointerTo (window->centreOf (window->mixKnob))); });
    ASSERT_NE (mix.valueBubble, nullptr);
    EXPECT_TRUE (mix.valueBubble->isShowing());
    EXPECT_EQ (mix.valueBubble->text, "Dry/Wet: 0/100");
    keepImage (mix.valueBubble->createComponentSnapshot (mix.valueBubble->getLocalBounds()), "window-value-bubble");

    runInput ([&] { xdo ("mousemove --sync 900 700"); });
    EXPECT_EQ (mix.valueBubble, nullptr) << "leaving removes it";
}

TEST_F (WindowTest, DoubleClickResetsTheKnob)
{
    auto& mix = window->parameter (MIX);
    mix.setValue (0.3f);
    pump (100);
    EXPECT_NEAR (window->mixKnob.getValue(), 0.3, 1e-6);

    runInput ([&] { xdo (pointerTo (window->centreOf (window->mixKnob)) + " click --repeat 2 --delay 80 1"); });

    EXPECT_EQ (mix.getValue(), 1.0f) << "back to the default, fully wet";
    EXPECT_EQ (window->mixKnob.getValue(), 1.0);
    EXPECT_EQ (window->dspValues[MIX].back(), 1.0f);
}

TEST_F (WindowTest, ClicksWaitingInXlibsQueueAreHandledWithoutAnotherEvent)
{
    auto& mix = window->parameter (MIX);
    mix.setValue (0.3f);
    pump (100);

    // A double-click reaches the program's socket while the message thread
    // is busy; then a round trip outside JUCE's handler reads it into Xlib's
    // queue, and the socket has nothing more to say. No other event follows.
    xdo (pointerTo (window->centreOf (window->mixKnob)) + " click --repeat 2 --delay 80 1");
    juce::Thread::sleep (300);
    EXPECT_GE (pullInputIntoXlibsQueue(), 4) << "two presses and two releases wait in Xlib's queue";

    const auto deadline = juce::Time::getMillisecondCounter() + 2000;

    while (mix.getValue() != 1.0f && juce::Time::getMillisecondCounter() < deadline)
        pump (10);

    EXPECT_EQ (mix.getValue(), 1.0f) << "the double-click reset the knob";
}

TEST_F (WindowTest, RightAndCtrlClicksMoveNoKnobAndOpenNoMenu)
{
    for (auto* knob : { &window->mixKnob, &window->fadeKnob })
    {
        const auto centre = window->centreOf (*knob);
        const auto before = knob->getValue();

        runInput ([&] {
            xdo (pointerTo (centre) + " click 3");
            xdo (pointerTo (centre) + " mousedown 3 " + pointerTo (centre + juce::Point<int> (0, -60)) + " mouseup 3");
            xdo (pointerTo (centre) + " keydown ctrl mousedown 1 " + pointerTo (centre + juce::Point<int> (0, -60)) + " mouseup 1 keyup ctrl");
        });

        EXPECT_EQ (knob->getValue(), before) << knob->getName();
        EXPECT_EQ (juce::ModalComponentManager::getInstance()->getNumModalComponents(), 0) << knob->getName();
    }

    EXPECT_TRUE (window->dspValues.empty());
}

TEST_F (WindowTest, TheOnOffButtonSwitchesAtThePress)
{
    auto& reverse = window->parameter (REVERSE);
    HostView host (reverse);
    pump (300);
    EXPECT_EQ (window->onOff.knob.getValue(), 1.0) << "shows on from the binding";
    const auto centre = window->centreOf (window->onOff);

    runInput ([&] { xdo (pointerTo (centre) + " mousedown 1"); });
    EXPECT_EQ (reverse.getValue(), 0.0f) << "off while the button is still held";
    EXPECT_EQ (host.begins, 1);
    EXPECT_EQ (host.ends, 1);

    runInput ([&] { xdo (pointerTo (centre + juce::Point<int> (0, -40)) + " mouseup 1"); });
    pump (300);
    EXPECT_EQ (reverse.getValue(), 0.0f) << "a drag and the release change nothing";
    EXPECT_EQ (window->onOff.knob.getValue(), 0.0);
    EXPECT_FALSE (window->onOff.isTimerRunning());

    runInput ([&] { xdo (pointerTo (centre) + " click 1"); });
    EXPECT_EQ (reverse.getValue(), 1.0f);
    pump (300);
    EXPECT_EQ (window->onOff.knob.getValue(), 1.0);
    EXPECT_EQ (window->dspValues[REVERSE], (std::vector<float> { 0.0f, 1.0f }));
}

TEST_F (WindowTest, OptionsMenuRunsAndItsChoiceReachesTheRegistry)
{
    // While the menu runs modally, a timer on the message thread finds the
    // item on screen for the input thread to click.
    struct ItemFinder : juce::Timer
    {
        static juce::Component* find (juce::Component& c, const juce::String& title)
        {
            if (auto* handler = c.getAccessibilityHandler())
                if (handler->getTitle() == title && c.isShowing())
                    return &c;

            for (auto* child : c.getChildren())
                if (auto* found = find (*child, title))
                    return found;

            return nullptr;
        }

        void timerCallback() override
        {
            auto& desktop = juce::Desktop::getInstance();
            bool showing = false;

            for (int i = 0; i < desktop.getNumComponents(); ++i)
                if (auto* item = find (*desktop.getComponent (i), "Midi Learn"))
                {
                    const auto p = item->getScreenBounds().getCentre();
                    x = p.x;
                    y = p.y;
                    showing = true;
                }

            menuShowing = showing;
        }

        std::atomic<int> x { -1 }, y { -1 };
        std::atomic<bool> menuShowing { false };
    } finder;

    finder.startTimer (20);
    auto& state = window->processor.pluginState;

    runInput ([&] {
        const auto waitWhile = [] (const std::function<bool()>& condition) {
            for (int i = 0; i < 200 && condition(); ++i)
                std::this_thread::sleep_for (std::chrono::milliseconds (10));
        };

        xdo (pointerTo (window->centreOf (window->loopKnob)) + " click 3");
        waitWhile ([&] { return finder.x < 0; });

        if (finder.x >= 0)
        {
            // The menu highlights what the pointer rests on, and takes a
            // release only over a highlighted item.
            const juce::Point<int> item (finder.x, finder.y);
            xdo (pointerTo (item + juce::Point<int> (-10, 0)) + " sleep 0.2 " + pointerTo (item) + " sleep 0.3 click 1");
            waitWhile ([&] { return finder.menuShowing.load(); });
        }

        if (finder.menuShowing) // never leave a modal menu open: the test would hang in it
            xdo ("key Escape mousemove --sync 900 700 click 1");
    });

    ASSERT_GE (finder.x, 0) << "the menu showed its items";
    EXPECT_TRUE (state.midiLearnRequested);
    EXPECT_EQ (state.midiLearnTarget, &window->parameter (LOOP));
    EXPECT_EQ (window->loopKnob.getValue(), 1.0) << "the right-click moved nothing";
    EXPECT_EQ (juce::ModalComponentManager::getInstance()->getNumModalComponents(), 0);
}
} // namespace
