// The built standalone application in a real X11 window: it opens with the
// transport bar below the plug-in's window, even with no sound card, its play
// button answers a real click, and its close button ends it cleanly. Run
// under xvfb-run with a 24-bit screen; without a display every test is
// skipped. With CORVANE_TEST_IMAGES naming a folder, the window's pictures
// are left there (standalone-*.png).

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <set>

#include "support/ImageTestHelpers.h"
#include "LiveChild.h"
#include "support/ShellOutput.h"
#include "support/XdotoolInput.h"

// After JUCE's headers: Xlib's macros (None, Bool, Status...) would clash with names in them.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace
{
const juce::String standaloneApp (CORVANE_STANDALONE);

constexpr int barHeight = 44; // TransportBar::height
constexpr int border = 1; // JUCE's frame around a window with its own title bar and no resize border
const juce::Colour barColour (0xff17181b);

int channel (unsigned long pixel, unsigned long mask)
{
    if (mask == 0)
        return 0;

    int shift = 0;

    while (((mask >> shift) & 1) == 0)
        ++shift;

    const auto bits = mask >> shift;
    return (int) (((pixel >> shift) & bits) * 255 / bits);
}

/** An X connection of the test's own, to read the screen. */
struct Screen
{
    Screen() : display (XOpenDisplay (nullptr)) {}
    ~Screen()
    {
        if (display != nullptr)
            XCloseDisplay (display);
    }

    /** The window's area on the screen; empty when it is gone. */
    juce::Rectangle<int> areaOf (Window window) const
    {
        XWindowAttributes attributes;

        if (display == nullptr || XGetWindowAttributes (display, window, &attributes) == 0 || attributes.map_state != IsViewable)
            return {};

        int x = 0, y = 0;
        Window child;
        XTranslateCoordinates (display, window, DefaultRootWindow (display), 0, 0, &x, &y, &child);
        return { x, y, attributes.width, attributes.height };
    }

    /** What the screen shows in an area. */
    juce::Image grab (juce::Rectangle<int> area) const
    {
        if (display == nullptr || area.isEmpty())
            return {};

        auto* image = XGetImage (display, DefaultRootWindow (display), area.getX(), area.getY(), (unsigned) area.getWidth(),
                                 (unsigned) area.getHeight(), AllPlanes, ZPixmap);

        if (image == nullptr)
            return {};

        juce::Image picture (juce::Image::RGB, area.getWidth(), area.getHeight(), false, juce::SoftwareImageType());

        for (int y = 0; y < area.getHeight(); ++y)
            for (int x = 0; x < area.getWidth(); ++x)
            {
                const auto pixel = XGetPixel (image, x, y);
                picture.setPixelAt (x, y, juce::Colour ((juce::uint8) channel (pixel, image->red_mask), (juce::uint8) channel (pixel, image->green_mask), (juce::uint8) channel (pixel, image->blue_mask)));
            }

        XDestroyImage (image);
        return picture;
    }

    Display* display;
};

int distinctColours (const juce::Image& image, juce::Rectangle<int> area)
{
    std::set<juce::uint32> colours;

    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            colours.insert (image.getPixelAt (x, y).getARGB());

    return (int) colours.size();
}

int differingPixels (const juce::Image& a, const juce::Image& b, juce::Rectangle<int> area)
{
    int count = 0;

    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            count += a.getPixelAt (x, y) != b.getPixelAt (x, y) ? 1 : 0;

    return count;
}

//==============================================================================
class StandaloneWindow : public testing::Test
{
protected:
    void SetUp() override
    {
        if (const auto why = whyNoRealInput(); why.isNotEmpty())
            GTEST_SKIP() << why;

        ASSERT_NE (screen.display, nullptr);

        // A home of its own, so the application's settings file starts empty
        // and the user's is left alone.
        home = juce::File::createTempFile ("corvane-standalone-home");
        ASSERT_TRUE (home.createDirectory());
        oldHome = juce::SystemStats::getEnvironmentVariable ("HOME", {});
        oldConfig = juce::SystemStats::getEnvironmentVariable ("XDG_CONFIG_HOME", {});
        setenv ("HOME", home.getFullPathName().toRawUTF8(), 1);
        setenv ("XDG_CONFIG_HOME", home.getChildFile (".config").getFullPathName().toRawUTF8(), 1);
    }

    void TearDown() override
    {
        app.reset();

        if (home != juce::File())
        {
            setenv ("HOME", oldHome.toRawUTF8(), 1);
            setenv ("XDG_CONFIG_HOME", oldConfig.toRawUTF8(), 1);
            home.deleteRecursively();
        }
    }

    /** Starts the application and waits for its window to show the bar. */
    void open()
    {
        xdo ("mousemove 1269 1010");
        app = std::make_unique<LiveChild>();
        ASSERT_TRUE (app->start ({ standaloneApp })) << standaloneApp;

        // Polled: the window appears, then paints, when the application gets there.
        const auto deadline = juce::Time::getMillisecondCounter() + 30000;

        while (juce::Time::getMillisecondCounter() < deadline)
        {
            const auto found = outputOf ("xdotool search --onlyvisible --name '^Corvane Reverse$' 2>/dev/null");

            if (found.isNotEmpty())
            {
                window = (Window) juce::StringArray::fromLines (found)[0].getLargeIntValue();
                area = screen.areaOf (window);

                if (! area.isEmpty() && barIsDrawn (shot()))
                    return;
            }

            ASSERT_EQ (app->waitForExit (200), LiveChild::timedOut) << "the application ended before its window showed";
        }

        FAIL() << "no window named Corvane Reverse with its transport bar drawn";
    }

    juce::Image shot() { return screen.grab (screen.areaOf (window)); }

    juce::Rectangle<int> barIn (const juce::Image& image) const
    {
        return { border, image.getHeight() - border - barHeight, image.getWidth() - 2 * border, barHeight };
    }

    bool barIsDrawn (const juce::Image& image) const
    {
        return image.isValid() && image.getHeight() > barHeight
            && image.getPixelAt (border + 2, image.getHeight() - border - 2) == barColour
            && distinctColours (image, barIn (image)) >= 8;
    }

    void keep (const juce::Image& image, const juce::String& name) { keepImage (image, "standalone-" + name); }

    Screen screen;
    std::unique_ptr<LiveChild> app;
    Window window = 0;
    juce::Rectangle<int> area;
    juce::File home;
    juce::String oldHome, oldConfig;
};
// The tests are in the namespace too: their classes derive from the fixture.

TEST_F (StandaloneWindow, OpensWithTheTransportBarBelowThePlugInsWindow)
{
    open();
    const auto image = shot();
    keep (image, "opened");

    ASSERT_TRUE (barIsDrawn (image));
    const auto editorWidth = area.getWidth() - 2 * border;
    EXPECT_GE (editorWidth, 1252 / 3) << "at least the editor's smallest width";
    EXPECT_LE (editorWidth, 1252);

    // The editor keeps its proportions (1252 x 870) above the bar; what is
    // left over is the title bar.
    const auto editorHeight = juce::roundToInt (editorWidth * 870.0 / 1252.0);
    const auto titleBar = area.getHeight() - 2 * border - barHeight - editorHeight;
    EXPECT_GE (titleBar, 10) << area.toString();
    EXPECT_LE (titleBar, 40) << area.toString();

    // The editor is drawn there: not the bar's colour, and not one colour.
    const juce::Rectangle<int> editorArea (border, border + titleBar, editorWidth, editorHeight);
    EXPECT_NE (image.getPixelAt (editorArea.getCentreX(), editorArea.getCentreY()), barColour);
    EXPECT_GE (distinctColours (image, editorArea.reduced (editorArea.getWidth() / 4, editorArea.getHeight() / 4)), 8);
}

TEST_F (StandaloneWindow, PlayLightsUpAndTheCloseButtonQuitsCleanly)
{
    open();
    const auto before = shot();

    // Play is the first button of the bar, 8 pixels in from its left.
    const auto bar = barIn (before);
    const juce::Rectangle<int> play (bar.getX() + 8, bar.getY() + 9, 60, barHeight - 16);
    xdo (pointerTo (area.getPosition() + play.getCentre()) + " click 1");

    juce::Image after;
    const auto deadline = juce::Time::getMillisecondCounter() + 10000;

    do
    {
        juce::Thread::sleep (100);
        after = shot();
    } while (differingPixels (before, after, play) < play.getWidth() && juce::Time::getMillisecondCounter() < deadline);

    keep (after, "playing");
    EXPECT_GE (differingPixels (before, after, play), play.getWidth()) << "the play button shows it is on";
    EXPECT_EQ (app->waitForExit (0), LiveChild::timedOut) << "still running, sound card or not";

    // The close button is the last one on the title bar, at the right.
    const auto titleBar = area.getHeight() - 2 * border - barHeight - juce::roundToInt ((area.getWidth() - 2 * border) * 870.0 / 1252.0);
    xdo (pointerTo (area.getPosition() + juce::Point<int> (area.getWidth() - border - titleBar / 2, border + titleBar / 2)) + " click 1");
    EXPECT_EQ (app->waitForExit (20000), 0) << "a clean exit";
}
} // namespace
