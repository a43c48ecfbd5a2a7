// The built VST2 plug-in's editor in a real X11 window: the fst-based test
// host opens it ("corvane-vst2-host editor"), keeps it idling and answers
// questions on a pipe, while xdotool sends real input events to the X server.
// Run under xvfb-run with a 24-bit screen; without a display every test is
// skipped. With CORVANE_TEST_IMAGES naming a folder, each test leaves a
// picture of the window as it ended (editor-<test name>.png).

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "support/ImageTestHelpers.h"
#include "support/ChildRun.h"
#include "support/DamagedImages.h"
#include "LiveChild.h"
#include "support/XdotoolInput.h"
#include "ostrel/state/PlatformFolders.h"
#include "plugin/PluginProcessor.h"
#include "plugin/window/SkinPainter.h"

namespace
{
const juce::String vst2Host (CORVANE_VST2_HOST);
const juce::String vst2Plugin (CORVANE_VST2_PLUGIN);

constexpr int designWidth = 1252;
constexpr int designHeight = 870;

//==============================================================================
/** Moves the pointer during a drag, to a point other than where it is. */
juce::String dragTo (juce::Point<int> p)
{
    return "mousemove --sync " + juce::String (p.x) + " " + juce::String (p.y);
}

/** The editor's window on screen: "X Y W H" as the host reports it. */
juce::Rectangle<int> rectangleFrom (const juce::String& text)
{
    const auto numbers = juce::StringArray::fromTokens (text, " ", {});

    if (numbers.size() < 4)
        return {};

    return { numbers[0].getIntValue(), numbers[1].getIntValue(), numbers[2].getIntValue(), numbers[3].getIntValue() };
}

/** A binary PPM (P6, maxval 255) as the host writes it. */
juce::Image readPpm (const juce::File& file)
{
    juce::MemoryBlock data;

    if (! file.loadFileAsData (data))
        return {};

    const auto* bytes = static_cast<const char*> (data.getData());
    const auto size = data.getSize();
    std::vector<juce::String> fields;
    size_t at = 0;

    while (fields.size() < 4 && at < size)
    {
        while (at < size && juce::CharacterFunctions::isWhitespace ((juce::juce_wchar) bytes[at]))
            ++at;

        const auto start = at;

        while (at < size && ! juce::CharacterFunctions::isWhitespace ((juce::juce_wchar) bytes[at]))
            ++at;

        fields.emplace_back (bytes + start, at - start);
    }

    ++at; // the one whitespace character after the maximum value

    if (fields.size() != 4 || fields[0] != "P6" || fields[3] != "255")
        return {};

    const int width = fields[1].getIntValue(), height = fields[2].getIntValue();

    if (width <= 0 || height <= 0 || at + (size_t) width * (size_t) height * 3 > size)
        return {};

    juce::Image image (juce::Image::RGB, width, height, false, juce::SoftwareImageType());
    const auto* pixel = reinterpret_cast<const juce::uint8*> (bytes + at);

    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x, pixel += 3)
            image.setPixelAt (x, y, juce::Colour (pixel[0], pixel[1], pixel[2]));

    return image;
}

juce::AudioProcessorParameter* parameterNamed (juce::AudioProcessor& processor, const juce::String& name)
{
    for (auto* p : processor.getParameters())
        if (p->getName (100) == name)
            return p;

    return nullptr;
}

/** The editor's size file, where the plug-in (which inherits the test's
    environment) reads and writes it. */
juce::File sizeFile()
{
    return ostrel::PlatformFolders::userSettings().getChildFile ("OstrelVST/Reverse/GUISize.txt");
}

//==============================================================================
class EditorWindow : public testing::Test
{
protected:
    void SetUp() override
    {
        if (const auto why = whyNoRealInput(); why.isNotEmpty())
            GTEST_SKIP() << why;

        folder = juce::File::createTempFile ("corvane-editor-test");
        ASSERT_TRUE (folder.createDirectory());
    }

    void TearDown() override
    {
        if (host != nullptr && host->isRunning())
        {
            keepPicture (juce::String ("editor-") + testing::UnitTest::GetInstance()->current_test_info()->name());
            host->send ("quit");
            host->readLine (10000);
        }

        host.reset();

        if (folder != juce::File())
            folder.deleteRecursively();
    }

    /** Starts the host on the built plug-in and waits for its editor to be
        ready; the editor's window on screen then is in `editor`. */
    void open (const juce::StringArray& options = {})
    {
        // Away from where the editor opens, so no control starts out hovered.
        xdo (pointerTo ({ 1269, 1010 }));

        host = std::make_unique<LiveChild>();
        juce::StringArray command { vst2Host, "editor", vst2Plugin };
        command.addArray (options);
        ASSERT_TRUE (host->start (command)) << command.joinIntoString (" ");

        const auto line = host->readLine (30000);
        ASSERT_TRUE (line.has_value()) << "the host gave no ready line";

        const juce::String text (*line);
        ASSERT_TRUE (text.startsWith ("ready ")) << text;
        editor = rectangleFrom (text.fromFirstOccurrenceOf ("ready ", false, false));
    }

    /** One command, one answer line ("" when none came). */
    juce::String ask (const juce::String& command, int timeoutMs = 10000)
    {
        if (host == nullptr || ! host->send (command.toStdString()))
            return {};

        const auto line = host->readLine (timeoutMs);
        return line.has_value() ? juce::String (*line) : juce::String();
    }

    /** Lets the host idle its editor for a while, so input events sent
        before this have been handled. */
    void settle (int milliseconds = 150)
    {
        EXPECT_EQ (ask ("idle " + juce::String (milliseconds)), "ok");
    }

    std::map<juce::String, float> params()
    {
        std::map<juce::String, float> values;
        const auto answer = ask ("params");

        for (const auto& item : juce::StringArray::fromTokens (answer, " ", {}))
            if (item.containsChar ('='))
                values[item.upToFirstOccurrenceOf ("=", false, false)] = item.fromFirstOccurrenceOf ("=", false, false).getFloatValue();

        return values;
    }

    float param (const juce::String& name)
    {
        auto values = params();
        EXPECT_EQ (values.count (name), 1u) << "no " << name;
        return values[name];
    }

    /** The plug-in's window now, and the size the host's window has. */
    juce::Rectangle<int> rect (juce::Point<int>* hostSize = nullptr, juce::Point<int>* asked = nullptr)
    {
        const auto answer = ask ("rect");
        const auto numbers = juce::StringArray::fromTokens (answer, " ", {});
        EXPECT_EQ (numbers.size(), 8) << answer;

        if (numbers.size() == 8)
        {
            if (hostSize != nullptr)
                *hostSize = { numbers[4].getIntValue(), numbers[5].getIntValue() };

            if (asked != nullptr)
                *asked = { numbers[6].getIntValue(), numbers[7].getIntValue() };
        }

        return rectangleFrom (answer);
    }

    /** Polls until `done` holds or the time is up; true when it held. */
    template <typename Condition>
    bool eventually (Condition done, int timeoutMs = 3000)
    {
        const auto deadline = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;

        while (! done())
        {
            if (juce::Time::getMillisecondCounter() > deadline)
                return false;

            settle (50);
        }

        return true;
    }

    /** Where a point of the design lands on screen at the editor's present
        size: everything scales with the window's width / 1252. */
    juce::Point<int> onScreen (float designX, float designY) const
    {
        const auto scale = (float) editor.getWidth() / (float) designWidth;
        return { editor.getX() + juce::roundToInt (designX * scale), editor.getY() + juce::roundToInt (designY * scale) };
    }

    float scale() const { return (float) editor.getWidth() / (float) designWidth; }

    /** A picture of the host's window, kept when CORVANE_TEST_IMAGES is set. */
    void keepPicture (const juce::String& name)
    {
        if (juce::SystemStats::getEnvironmentVariable ("CORVANE_TEST_IMAGES", {}).isEmpty())
            return;

        const auto file = folder.getChildFile ("shot.ppm");
        const auto answer = ask ("shot " + file.getFullPathName());
        ASSERT_TRUE (answer.startsWith ("shot ")) << answer;

        const auto image = readPpm (file);
        ASSERT_TRUE (image.isValid()) << "unreadable " << file.getFullPathName();
        keepImage (image, name);
    }

    /** Ends the host with "quit" and expects a clean exit. */
    void quit()
    {
        keepPicture (juce::String ("editor-") + testing::UnitTest::GetInstance()->current_test_info()->name());
        EXPECT_EQ (ask ("quit"), "bye");
        EXPECT_EQ (host->waitForExit (10000), 0);
        host.reset();
    }

    std::unique_ptr<LiveChild> host;
    juce::Rectangle<int> editor;
    juce::File folder;
};

// The tests are in the namespace too: their classes derive from the fixture.

//==============================================================================
TEST_F (EditorWindow, OpensAtASaneSizeAnswersAndQuitsCleanly)
{
    open();

    EXPECT_GE (editor.getWidth(), 100);
    EXPECT_GE (editor.getHeight(), 100);
    EXPECT_LE (editor.getWidth(), 4096);
    EXPECT_LE (editor.getHeight(), 4096);
    EXPECT_GE (editor.getX(), 0) << "on the screen";
    EXPECT_GE (editor.getY(), 0) << "on the screen";

    juce::Point<int> hostSize;
    EXPECT_EQ (rect (&hostSize), editor);
    EXPECT_EQ (hostSize, juce::Point<int> (editor.getWidth(), editor.getHeight())) << "the host's window holds the editor exactly";

    // A fresh instance: on, the shortest fade, all wet, quarter-bar segments.
    const auto values = params();
    ASSERT_EQ (values.size(), 4u) << ask ("params");
    EXPECT_EQ (values.at ("revOn"), 1.0f);
    EXPECT_EQ (values.at ("fade"), 0.0f);
    EXPECT_EQ (values.at ("mix"), 1.0f);
    EXPECT_FLOAT_EQ (values.at ("loop"), 0.2f);

    // The host's own changes reach the editor's parameters and come back.
    EXPECT_EQ (ask ("set 2 0.25"), "ok");
    settle();
    EXPECT_FLOAT_EQ (param ("mix"), 0.25f);

    EXPECT_TRUE (ask ("bogus").startsWith ("error")) << "an unknown command is answered, not ignored";
    EXPECT_EQ (ask ("set 9 0.5").upToFirstOccurrenceOf (" ", false, false), "error");

    quit();
}

TEST_F (EditorWindow, OpensWithALoadedState)
{
    const auto chunk = folder.getChildFile ("state.chunk");

    {
        CorvaneLoopAudioProcessor processor;
        parameterNamed (processor, "Dry/Wet")->setValueNotifyingHost (0.3f);
        parameterNamed (processor, "Loop")->setValueNotifyingHost (0.6f);
        processor.lastEditorWidth = 626; // saved with its window at half size
        processor.lastEditorHeight = 435;
        juce::MemoryBlock state;
        processor.getStateInformation (state);
        ASSERT_TRUE (chunk.replaceWithData (state.getData(), state.getSize()));
    }

    open ({ "--load-state", chunk.getFullPathName() });
    EXPECT_FLOAT_EQ (param ("mix"), 0.3f);
    EXPECT_FLOAT_EQ (param ("loop"), 0.6f);
    EXPECT_EQ (editor.getWidth(), 626) << "a reopened project's window opens at its saved size, not the user's";
    EXPECT_EQ (editor.getHeight(), 435);
    quit();
}

TEST_F (EditorWindow, SurvivesADragAcrossTheEditor)
{
    open();

    // Whatever the editor shows there: press in the middle, drag down and to
    // the left, let go. Every gesture the editor starts it must also end.
    const auto centre = editor.getCentre();
    xdo (pointerTo (centre) + " mousedown 1");

    for (int step = 1; step <= 5; ++step)
        xdo (dragTo (centre + juce::Point<int> (-10 * step, 20 * step)));

    xdo ("mouseup 1");
    settle (300);

    for (const auto& [name, value] : params())
    {
        EXPECT_GE (value, 0.0f) << name;
        EXPECT_LE (value, 1.0f) << name;
    }

    const auto gestures = ask ("gestures");
    const auto begins = gestures.fromFirstOccurrenceOf ("begin=", false, false).getIntValue();
    const auto ends = gestures.fromFirstOccurrenceOf ("end=", false, false).getIntValue();
    EXPECT_EQ (begins, ends) << gestures;

    EXPECT_EQ (rect(), editor) << "the editor keeps its window";
    quit();
}

//==============================================================================
// The editor's final layout: design size 1252 x 870, positions scaled with
// the window's width.

TEST_F (EditorWindow, OpensAtTheDesignSizeWhenNothingIsRemembered)
{
    open();

    if (sizeFile().existsAsFile())
    {
        // The size file decides; the proportions stay.
        EXPECT_GE (editor.getWidth(), designWidth / 3);
        EXPECT_LE (editor.getWidth(), designWidth);
        EXPECT_NEAR (editor.getHeight(), editor.getWidth() * (double) designHeight / designWidth, 1.0);
    }
    else
    {
        EXPECT_EQ (editor.getWidth(), designWidth);
        EXPECT_EQ (editor.getHeight(), designHeight);
    }

    quit();
}

TEST_F (EditorWindow, TheOnOffButtonTogglesReverseAtMouseDown)
{
    open();
    ASSERT_EQ (param ("revOn"), 1.0f);

    const auto button = onScreen (626.5f, 435.5f);
    xdo (pointerTo (button) + " mousedown 1");
    EXPECT_TRUE (eventually ([this] { return param ("revOn") == 0.0f; })) << "off while the button is still held";
    xdo ("mouseup 1");
    settle();
    EXPECT_EQ (param ("revOn"), 0.0f);

    xdo (pointerTo (button) + " click 1");
    EXPECT_TRUE (eventually ([this] { return param ("revOn") == 1.0f; })) << "on again";

    quit();
}

TEST_F (EditorWindow, DraggingTheRingDownLowersDryWet)
{
    open();
    ASSERT_EQ (param ("mix"), 1.0f);

    // On the ring, above the on/off button; 100 design pixels down of 250
    // for the whole range.
    const auto start = onScreen (626.0f, 160.0f);
    xdo (pointerTo (start) + " mousedown 1");

    for (int step = 1; step <= 4; ++step)
        xdo (dragTo (start + juce::Point<int> (0, juce::roundToInt (25.0f * (float) step * scale()))));

    xdo ("mouseup 1");
    settle (300);

    EXPECT_NEAR (param ("mix"), 0.6f, 0.01f);
    EXPECT_EQ (param ("revOn"), 1.0f) << "the button below was not touched";

    const auto gestures = ask ("gestures");
    EXPECT_TRUE (gestures.startsWith ("begin=1 end=1")) << gestures << ": one gesture for the whole drag";

    quit();
}

TEST_F (EditorWindow, ASegmentButtonSetsLoop)
{
    open();
    ASSERT_FLOAT_EQ (param ("loop"), 0.2f);

    // The row of six starts at (222, 39); each button is 140 x 61. Index 4 is "2 Bars".
    const float offsets[] = { 0.0f, 136.0f, 274.0f, 413.0f, 550.0f, 685.0f };
    xdo (pointerTo (onScreen (222.0f + offsets[4] + 70.0f, 39.0f + 30.5f)) + " click 1");

    EXPECT_TRUE (eventually ([this] { return std::abs (param ("loop") - 0.8f) < 1e-6f; })) << ask ("params");
    quit();
}

/** Leaves the editor's size file as it was: the editor writes the size it
    gets there, where the folder exists. */
struct SizeFileKeeper
{
    SizeFileKeeper() : file (sizeFile()), existed (file.existsAsFile()), text (existed ? file.loadFileAsString() : juce::String()) {}

    ~SizeFileKeeper()
    {
        if (existed)
            file.replaceWithText (text);
        else
            file.deleteFile();
    }

    const juce::File file;
    const bool existed;
    const juce::String text;
};

TEST_F (EditorWindow, DoubleClickingTheCornerSetsHalfSize)
{
    const SizeFileKeeper keeper;
    open();

    // The 20 x 20 resize corner at the bottom right.
    xdo (pointerTo (editor.getBottomRight() - juce::Point<int> (10, 10)) + " click --repeat 2 --delay 80 1");

    juce::Point<int> hostSize, asked;
    EXPECT_TRUE (eventually ([&] { return rect (&hostSize, &asked).getWidth() == 626; })) << ask ("rect");

    const auto now = rect (&hostSize, &asked);
    EXPECT_EQ (now, juce::Rectangle<int> (editor.getX(), editor.getY(), 626, 435)) << "the plug-in's window";
    EXPECT_EQ (asked, juce::Point<int> (626, 435)) << "asked for with audioMasterSizeWindow";
    EXPECT_EQ (hostSize, juce::Point<int> (626, 435)) << "the host's window follows";

    quit();
}

TEST_F (EditorWindow, AtHalfSizeTheControlsScaleWithTheWindow)
{
    const SizeFileKeeper keeper;
    open();

    xdo (pointerTo (editor.getBottomRight() - juce::Point<int> (10, 10)) + " click --repeat 2 --delay 80 1");
    ASSERT_TRUE (eventually ([this] { return rect().getWidth() == 626; })) << ask ("rect");
    editor.setSize (626, 435);

    // The same design points, at half scale.
    xdo (pointerTo (onScreen (626.5f, 435.5f)) + " click 1");
    EXPECT_TRUE (eventually ([this] { return param ("revOn") == 0.0f; })) << "the on/off button";

    const float offsets[] = { 0.0f, 136.0f, 274.0f, 413.0f, 550.0f, 685.0f };
    xdo (pointerTo (onScreen (222.0f + offsets[0] + 70.0f, 39.0f + 30.5f)) + " click 1");
    EXPECT_TRUE (eventually ([this] { return param ("loop") == 0.0f; })) << "\"1/8 Bar\": " << ask ("params");

    quit();
}

//==============================================================================
// Clicks that mean something else.

TEST_F (EditorWindow, MenuClicksOnTheButtonsSwitchNothing)
{
    open();
    ASSERT_EQ (param ("revOn"), 1.0f);
    ASSERT_FLOAT_EQ (param ("loop"), 0.2f);

    const auto onOff = onScreen (626.5f, 435.5f);
    const auto twoBars = onScreen (222.0f + 550.0f + 70.0f, 39.0f + 30.5f);

    for (const auto* click : { "click 3", "keydown ctrl click 1 keyup ctrl" })
    {
        SCOPED_TRACE (click);
        xdo (pointerTo (onOff) + " " + click);
        xdo (pointerTo (twoBars) + " " + click);
        xdo ("key Escape"); // whatever menu a click may have opened
        settle (300);
        EXPECT_EQ (param ("revOn"), 1.0f);
        EXPECT_FLOAT_EQ (param ("loop"), 0.2f);
    }

    // A plain click still does what it always did.
    xdo (pointerTo (twoBars) + " click 1");
    EXPECT_TRUE (eventually ([this] { return param ("loop") == 0.8f; })) << ask ("params");

    quit();
}

TEST_F (EditorWindow, ADoubleClickAfterADragResetsTheKnobAfterAnyPause)
{
    open();
    ASSERT_EQ (param ("mix"), 1.0f);

    // Down from a spot on the ring, back there, a pause, and a double-click.
    // Nothing moves the pointer after the double-click: its clicks must be
    // handled as they come, not with the next motion. The framework alone
    // counts a double-click whose first press comes 0.4 to 0.8 s after the
    // drag's press as clicks 1 and 3.
    const auto start = onScreen (626.0f, 160.0f);

    for (const auto* pause : { "0.1", "0.3", "0.5", "0.7", "1.0" })
    {
        xdo (pointerTo (start) + " mousedown 1 " + dragTo (start + juce::Point<int> (0, 30)) + " "
             + dragTo (start + juce::Point<int> (0, 60)) + " mouseup 1 mousemove " + juce::String (start.x) + " "
             + juce::String (start.y) + " sleep " + pause + " click --repeat 2 --delay 80 1");
        EXPECT_TRUE (eventually ([this] { return param ("mix") == 1.0f; })) << pause << " s after the drag: " << param ("mix");

        // Well apart from the next drag's press.
        settle (900);
    }

    quit();
}

//==============================================================================
// A HiDPI host: the editor drawn for twice as many screen pixels.

/** The painter's own picture of the window at a scale, as a fresh instance
    shows it, with the resize corner as the editor draws it. */
juce::Image painterWindow (float scale)
{
    juce::Image painted (juce::Image::RGB, juce::roundToInt ((float) designWidth * scale), juce::roundToInt ((float) designHeight * scale),
                         true, juce::SoftwareImageType());
    juce::Graphics g (painted);
    g.addTransform (juce::AffineTransform::scale (scale));
    skin::paintWindow (g, { 1.0f, 1.0f, 0.0f, 1, -1 });

    CorvaneLoopAudioProcessor processor;
    juce::ResizableCornerComponent corner (nullptr, nullptr);
    corner.setLookAndFeel (processor.pluginState.lookAndFeel.get());
    corner.setBounds (designWidth - 20, designHeight - 20, 20, 20);
    g.setOrigin (corner.getPosition());
    corner.paintEntireComponent (g, false);
    corner.setLookAndFeel (nullptr);
    return painted;
}

/** The part of a picture that lies in the area. */
juce::Image partOf (const juce::Image& image, juce::Rectangle<int> area)
{
    juce::Image part (juce::Image::RGB, area.getWidth(), area.getHeight(), true, juce::SoftwareImageType());
    juce::Graphics g (part);
    g.drawImageAt (image, -area.getX(), -area.getY());
    return part;
}

TEST_F (EditorWindow, AtScaleTwoTheWindowIsDrawnForTheScreensPixels)
{
    open ({ "--scale", "2" });
    EXPECT_EQ (editor.getWidth(), 2 * designWidth);
    EXPECT_EQ (editor.getHeight(), 2 * designHeight);

    // The pointer on the plain background: over a knob its value would show.
    xdo (pointerTo (onScreen (4.0f, 300.0f)));
    settle (400); // and the on/off animation ends

    const auto file = folder.getChildFile ("scale-2.ppm");
    ASSERT_TRUE (ask ("shot " + file.getFullPathName()).startsWith ("shot "));
    const auto shot = readPpm (file);
    ASSERT_TRUE (shot.isValid());
    keepImage (shot, "editor-window-scale-200");

    const auto painted = painterWindow (2.0f);
    const auto expected = partOf (painted, shot.getBounds());
    keepImage (expected, "painter-window-scale-200");
    EXPECT_TRUE (picturesMatch (shot, expected));

    // And it answers there: the on/off button in the middle, "1/2 Bar".
    xdo (pointerTo (onScreen (626.5f, 435.5f)) + " click 1");
    EXPECT_TRUE (eventually ([this] { return param ("revOn") == 0.0f; }));
    xdo (pointerTo (onScreen (222.0f + 274.0f + 70.0f, 39.0f + 30.5f)) + " click 1");
    EXPECT_TRUE (eventually ([this] { return param ("loop") == 0.4f; })) << ask ("params");

    quit();
}

TEST (PluginWindowAtAScale, VST3AndLV2HostsGetTheWindowDrawnForTheirScale)
{
    if (! displayIsSet())
        GTEST_SKIP() << "no display";

    // JUCE's own hosts pass the scale on as VST3's content scale and LV2's
    // ui:scaleFactor.
    struct Case
    {
        const char* format;
        juce::String plugin;
    };

    const auto vst3 = juce::File (CORVANE_VST3_BINARY).getParentDirectory().getParentDirectory().getParentDirectory().getFullPathName();
    const auto painted = painterWindow (2.0f);

    for (const auto& c : { Case { "vst3", vst3 }, Case { "lv2", CORVANE_LV2_BUNDLE } })
    {
        SCOPED_TRACE (c.format);
        const juce::TemporaryFile shot (".ppm");
        const juce::StringArray command { CORVANE_JUCE_HOST, "editor", c.format, c.plugin, "--scale", "2", "--shot", shot.getFile().getFullPathName(),
                                          // Where the window shows plain background: over a knob its value would show.
                                          "--pointer", "4", "600" };
        auto run = runChild (command);

        // JUCE 7.0.5's LV2 host, with the plug-in's UI in its own process, now
        // and then never shows it (exit 3), this build and the ones before
        // alike; another try shows it.
        for (int retry = 0; retry < 2 && run.exitCode == 3; ++retry)
            run = runChild (command);

        ASSERT_EQ (run.exitCode, 0) << run.output;
        EXPECT_TRUE (run.output.contains ("window=2504 1740")) << run.output;

        const auto image = readPpm (shot.getFile());
        ASSERT_TRUE (image.isValid());
        keepImage (image, juce::String ("editor-") + c.format + "-scale-200");
        EXPECT_TRUE (picturesMatch (image, partOf (painted, image.getBounds())));
    }
}

//==============================================================================
// A skin folder of damaged files: each loads as missing, and the host lives.

TEST_F (EditorWindow, DamagedSkinFilesLoadAsMissing)
{
    const auto skin = ostrel::PlatformFolders::userData().getChildFile ("OstrelVST/Reverse/Skin");
    const juce::StringArray slots { "background.png", "big knob/knob_big_on.png", "fade knob/Fade_Knob_small.png",
                                    "big button/big_button.png", "bars buttons/1-8/off.png", "bars buttons/1-8/on.png",
                                    "bars buttons/1-8/hover.png", "bars buttons/1-4/off.png", "bars buttons/1-4/on.png",
                                    "bars buttons/1-4/hover.png" };
    const auto damages = damaged::allDamages();
    ASSERT_LE (damages.size(), (size_t) slots.size());

    for (const auto format : { damaged::Format::png, damaged::Format::gif, damaged::Format::jpeg })
    {
        SCOPED_TRACE (damaged::nameOf (format));
        skin.deleteRecursively();
        const auto whole = damaged::wholeFile (format);

        for (size_t i = 0; i < damages.size(); ++i)
        {
            const auto file = skin.getChildFile (slots[(int) i]);
            ASSERT_TRUE (file.getParentDirectory().createDirectory());
            const auto bytes = damages[i].apply (format, whole);
            ASSERT_TRUE (file.replaceWithData (bytes.getData(), bytes.getSize())) << damages[i].name;
        }

        open();
        EXPECT_EQ (editor.getWidth(), designWidth) << "the window opens as usual";
        EXPECT_EQ (param ("revOn"), 1.0f) << "and answers";

        // No background: black, as with the file missing.
        const auto file = folder.getChildFile ("damaged.ppm");
        ASSERT_TRUE (ask ("shot " + file.getFullPathName()).startsWith ("shot "));
        const auto shot = readPpm (file);
        ASSERT_TRUE (shot.isValid());
        EXPECT_EQ (shot.getPixelAt (5, 300), juce::Colours::black);

        // The knob, without its picture, still turns.
        const auto start = onScreen (626.0f, 160.0f);
        xdo (pointerTo (start) + " mousedown 1 " + dragTo (start + juce::Point<int> (0, 50)) + " " + dragTo (start + juce::Point<int> (0, 100)) + " mouseup 1");
        EXPECT_TRUE (eventually ([this] { return param ("mix") < 1.0f; })) << ask ("params");

        quit();
    }

    skin.deleteRecursively();
}
} // namespace
