// The gui command: the plug-in's window embedded in a window of the host's
// own on $DISPLAY, as a CLAP host on X11 shows it: create, scale, size,
// embed, show; then what the X server sees of it, resizing through the host,
// and destroying it again.

#include "ClapHostPlugin.h"
#include "ScreenCapture.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace claphost
{
namespace
{
// What the host's loop did for the plug-in.
struct LoopCalls
{
    int timers = 0, fds = 0;
};

// Lets the X server and the plug-in catch up: with the host's event loop
// offered, this thread polls the plug-in's descriptors and calls its timers
// (every 10 ms, whatever periods it asked for), as a host's main loop does.
void pump (Display* display, int milliseconds, LoadedClap& clap, LoopCalls& calls)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds (milliseconds);
    const auto* timer = clap.extension<clap_plugin_timer_support_t> (CLAP_EXT_TIMER_SUPPORT);
    const auto* fdSupport = clap.extension<clap_plugin_posix_fd_support_t> (CLAP_EXT_POSIX_FD_SUPPORT);

    while (std::chrono::steady_clock::now() < end)
    {
        while (XPending (display) > 0)
        {
            XEvent event;
            XNextEvent (display, &event);
        }

        if (! clap.host.offersEventLoop || timer == nullptr || fdSupport == nullptr)
        {
            std::this_thread::sleep_for (std::chrono::milliseconds (10));
            continue;
        }

        std::vector<pollfd> watched;

        for (const auto& [fd, flags] : clap.host.fds)
            watched.push_back ({ fd, (short) (POLLIN | POLLERR), 0 });

        poll (watched.data(), (nfds_t) watched.size(), 10);

        for (const auto& w : watched)
            if ((w.revents & (POLLIN | POLLERR | POLLHUP)) != 0 && clap.host.fds.count (w.fd) == 1)
            {
                ++calls.fds;
                fdSupport->on_fd (clap.plugin, w.fd, (w.revents & POLLIN) != 0 ? CLAP_POSIX_FD_READ : CLAP_POSIX_FD_ERROR);
            }

        const auto due = clap.host.timers;

        for (const auto& [id, period] : due)
        {
            ++calls.timers;
            timer->on_timer (clap.plugin, id);
        }
    }
}

// A host's main loop between its other work: the plug-in's requested callback.
void pumpWithCallbacks (Display* display, int milliseconds, LoadedClap& clap, LoopCalls& calls)
{
    for (int left = milliseconds; left > 0; left -= 50)
    {
        pump (display, std::min (left, 50), clap, calls);
        clap.runRequestedCallback();
    }
}

// The plug-in's window inside ours: the first child, its size and whether it is shown.
void printChild (Display* display, Window parent, const std::string& prefix)
{
    Window root = 0, parentOfParent = 0, *children = nullptr;
    unsigned int count = 0;
    XQueryTree (display, parent, &root, &parentOfParent, &children, &count);
    printInt (prefix + "children", count);

    if (count > 0)
    {
        XWindowAttributes attributes {};
        XGetWindowAttributes (display, children[0], &attributes);
        printInt (prefix + "childWidth", attributes.width);
        printInt (prefix + "childHeight", attributes.height);
        printInt (prefix + "childViewable", attributes.map_state == IsViewable);
    }

    if (children != nullptr)
        XFree (children);
}
} // namespace

int gui (int argc, char** argv)
{
    double scale = 1.0;
    bool hostLoop = false;
    bool dragCorner = false;
    std::vector<std::string> triedScales;

    for (int a = 3; a < argc; a += 2)
    {
        const std::string option = argv[a];

        if (a + 1 < argc && option == "--scale")
            scale = std::strtod (argv[a + 1], nullptr);
        else if (a + 1 < argc && option == "--host-loop")
            hostLoop = std::string (argv[a + 1]) == "1";
        else if (a + 1 < argc && option == "--drag-corner")
            dragCorner = std::string (argv[a + 1]) == "1";
        else if (a + 1 < argc && option == "--try-scale")
            triedScales.emplace_back (argv[a + 1]);
        else
        {
            failure ("gui takes a plug-in path, --scale S, --host-loop 1|0, --drag-corner 1|0 and --try-scale S");
            return exitBadArguments;
        }
    }

    // As the other test hosts: JUCE's window code asks for window-manager
    // atoms that a bare X server lacks, and Xlib's default handler would end
    // the process at that first protocol error.
    XSetErrorHandler ([] (Display*, XErrorEvent*) { return 0; });
    Display* display = XOpenDisplay (nullptr);

    if (display == nullptr)
    {
        failure ("cannot open the display");
        return exitLoadFailure;
    }

    int status = exitOk;

    {
        LoadedClap clap;
        LoopCalls calls;
        clap.host.offersEventLoop = hostLoop;

        if (auto error = clap.open (argv[2]); ! error.empty())
        {
            failure (error);
            XCloseDisplay (display);
            return exitLoadFailure;
        }

        const auto* p = clap.plugin;
        const auto* gui = clap.extension<clap_plugin_gui_t> (CLAP_EXT_GUI);

        if (gui == nullptr)
        {
            failure ("the plug-in offers no gui extension");
            XCloseDisplay (display);
            return exitLoadFailure;
        }

        printInt ("api.x11", gui->is_api_supported (p, CLAP_WINDOW_API_X11, false));
        printInt ("api.x11Floating", gui->is_api_supported (p, CLAP_WINDOW_API_X11, true));
        printInt ("api.wayland", gui->is_api_supported (p, "wayland", false));
        printInt ("created", gui->create (p, CLAP_WINDOW_API_X11, false));

        // Each scale tried: whether the plug-in takes it, and the size it then
        // reports (a refused one leaves the size of the scale before).
        for (const auto& tried : triedScales)
        {
            uint32_t w = 0, h = 0;
            printInt ("try." + tried + ".accepted", gui->set_scale (p, std::strtod (tried.c_str(), nullptr)));
            gui->get_size (p, &w, &h);
            printString ("try." + tried + ".size", std::to_string (w) + "x" + std::to_string (h));
        }

        printInt ("scaled", gui->set_scale (p, scale));
        printInt ("canResize", gui->can_resize (p));

        clap_gui_resize_hints_t hints {};
        printInt ("hints", gui->get_resize_hints (p, &hints));
        printInt ("hints.aspect", hints.preserve_aspect_ratio);
        printInt ("hints.aspectWidth", hints.aspect_ratio_width);
        printInt ("hints.aspectHeight", hints.aspect_ratio_height);

        for (const auto& [w, h] : { std::pair<uint32_t, uint32_t> { 5000, 5000 }, { 10, 10 }, { 1000, 500 } })
        {
            auto width = w, height = h;
            const auto prefix = "adjust." + std::to_string (w) + "x" + std::to_string (h);
            gui->adjust_size (p, &width, &height);
            printString (prefix, std::to_string (width) + "x" + std::to_string (height));
        }

        uint32_t width = 0, height = 0;
        printInt ("sized", gui->get_size (p, &width, &height));
        printInt ("width", width);
        printInt ("height", height);

        const Window window = XCreateSimpleWindow (display, DefaultRootWindow (display), 0, 0, width, height, 0, 0, 0);
        XMapWindow (display, window);
        XSync (display, False);

        const clap_window_t parent { CLAP_WINDOW_API_X11, { .x11 = window } };
        printInt ("parented", gui->set_parent (p, &parent));
        printInt ("shown", gui->show (p));
        XSync (display, False);
        pump (display, 600, clap, calls);
        printChild (display, window, "embedded.");

        // What the screen shows there: the window drawn (many colours), not an
        // empty one, which shows that its messages ran.
        screencapture::Picture shot;
        screencapture::Way way;
        way.windowWhenOffScreen = true;

        if (screencapture::capture (display, window, way, shot) == screencapture::Outcome::taken)
        {
            std::set<unsigned> colours;

            for (std::size_t i = 0; i + 2 < shot.rgb.size() && colours.size() < 1000; i += 3)
                colours.insert ((unsigned) shot.rgb[i] << 16 | (unsigned) shot.rgb[i + 1] << 8 | shot.rgb[i + 2]);

            printInt ("shot.colours", (long long) colours.size());
        }

        // The host switches the effect off, dries it and picks 4 bars: the
        // window's controls follow, so the screen changes.
        clap.setValues ({ { 0, 0.0 }, { 2, 0.0 }, { 3, 5.0 } });
        pumpWithCallbacks (display, 600, clap, calls);
        printInt ("hostChanges.dirtyMarks", clap.host.dirtyMarks.load()); // the host's own changes are not the plug-in's to report
        screencapture::Picture after;

        if (! shot.rgb.empty() && screencapture::capture (display, window, way, after) == screencapture::Outcome::taken
            && after.rgb.size() == shot.rgb.size())
        {
            long long changed = 0;

            for (std::size_t i = 0; i < shot.rgb.size(); i += 3)
                changed += shot.rgb[i] != after.rgb[i] || shot.rgb[i + 1] != after.rgb[i + 1] || shot.rgb[i + 2] != after.rgb[i + 2];

            printInt ("shot.pixelsChangedByHost", changed);
        }

        // A click on the central button (real X input) switches the effect on
        // again: the window's edit reaches the host through a flush it was
        // asked for.
        {
            const auto command = "xdotool mousemove " + std::to_string (width / 2) + " " + std::to_string (height / 2) + " sleep 0.2 click 1";
            const int dirtyBefore = clap.host.dirtyMarks.load();
            printInt ("click.xdotool", std::system (command.c_str()) == 0);
            pumpWithCallbacks (display, 500, clap, calls);
            printInt ("click.flushRequests", clap.host.flushRequests.load());
            printInt ("click.dirtyMarks", clap.host.dirtyMarks.load() - dirtyBefore);

            InputEvents none;
            OutputEvents out;
            clap.params->flush (p, &none.record, &out.record);
            std::string events;

            for (std::size_t i = 0; i < out.used; ++i)
            {
                const auto& e = reinterpret_cast<const clap_event_param_value_t&> (out.at (i));
                events += (events.empty() ? "" : ",") + std::to_string (e.header.type) + ":" + std::to_string (e.param_id);

                if (e.header.type == CLAP_EVENT_PARAM_VALUE)
                    events += "=" + std::to_string ((int) e.value);
            }

            printString ("click.events", events);
        }

        // The host makes it half the full size (in screen pixels at the scale).
        const auto halfWidth = (uint32_t) (626 * scale), halfHeight = (uint32_t) (435 * scale);
        printInt ("setSize", gui->set_size (p, halfWidth, halfHeight));
        XResizeWindow (display, window, halfWidth, halfHeight);
        XSync (display, False);
        pump (display, 400, clap, calls);
        gui->get_size (p, &width, &height);
        printString ("sizeAfter", std::to_string (width) + "x" + std::to_string (height));
        printChild (display, window, "resized.");
        printInt ("resizeRequests", clap.host.resizeRequests.load()); // the host's own resizing asks for nothing

        // Then the user drags the window's resize corner up and left with real
        // X input (xdotool): the plug-in resizes itself and asks the host for room.
        if (dragCorner)
        {
            const int x = (int) halfWidth - (int) (8 * scale), y = (int) halfHeight - (int) (8 * scale);
            const auto command = "xdotool mousemove " + std::to_string (x) + " " + std::to_string (y) + " sleep 0.2 mousedown 1 sleep 0.2 mousemove "
                + std::to_string (x - 100) + " " + std::to_string (y - 70) + " sleep 0.2 mousemove " + std::to_string (x - 300) + " "
                + std::to_string (y - 200) + " sleep 0.2 mouseup 1";
            printInt ("drag.xdotool", std::system (command.c_str()) == 0);
            pump (display, 600, clap, calls);
            uint32_t draggedWidth = 0, draggedHeight = 0;
            gui->get_size (p, &draggedWidth, &draggedHeight);
            printString ("drag.size", std::to_string (draggedWidth) + "x" + std::to_string (draggedHeight));
            printInt ("drag.requests", clap.host.resizeRequests.load());
            printString ("drag.requested", std::to_string (clap.host.requestedWidth.load()) + "x" + std::to_string (clap.host.requestedHeight.load()));
        }

        // While the window is open, the host's loop runs JUCE's messages.
        printInt ("loop.fds", (long long) clap.host.fds.size());
        printInt ("loop.timers", (long long) clap.host.timers.size());
        printInt ("loop.timerCalls", calls.timers);
        printInt ("hidden", gui->hide (p));
        gui->destroy (p);
        XSync (display, False);
        pump (display, 200, clap, calls);
        printChild (display, window, "destroyed.");
        printInt ("loop.fdsAfter", (long long) clap.host.fds.size());
        printInt ("loop.timersAfter", (long long) clap.host.timers.size());
        printInt ("loop.fdsEverRegistered", clap.host.fdsEverRegistered);
        printInt ("wrongThreadCalls", clap.host.wrongThreadCalls.load());
        XDestroyWindow (display, window);
    }

    XCloseDisplay (display);
    std::fflush (stdout);
    return status;
}
} // namespace claphost
