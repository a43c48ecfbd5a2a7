// The gui command: the plug-in's window embedded in a window of the host's
// own on $DISPLAY, as a CLAP host on X11 shows it: create, scale, size,
// embed, show; then what the X server sees of it, resizing through the host,
// and destroying it again.

#include "ClapHostPlugin.h"

#include <X11/Xlib.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

namespace claphost
{
namespace
{
// Lets the X server and the plug-in's message thread catch up.
void pump (Display* display, int milliseconds)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds (milliseconds);

    while (std::chrono::steady_clock::now() < end)
    {
        while (XPending (display) > 0)
        {
            XEvent event;
            XNextEvent (display, &event);
        }

        std::this_thread::sleep_for (std::chrono::milliseconds (10));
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

    if (argc == 5 && std::string (argv[3]) == "--scale")
        scale = std::strtod (argv[4], nullptr);
    else if (argc != 3)
    {
        failure ("gui takes a plug-in path and optionally --scale S");
        return exitBadArguments;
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
        pump (display, 600);
        printChild (display, window, "embedded.");

        // The host makes it half the full size (in screen pixels at the scale).
        const auto halfWidth = (uint32_t) (626 * scale), halfHeight = (uint32_t) (435 * scale);
        printInt ("setSize", gui->set_size (p, halfWidth, halfHeight));
        XResizeWindow (display, window, halfWidth, halfHeight);
        XSync (display, False);
        pump (display, 400);
        gui->get_size (p, &width, &height);
        printString ("sizeAfter", std::to_string (width) + "x" + std::to_string (height));
        printChild (display, window, "resized.");
        printInt ("resizeRequests", clap.host.resizeRequests.load());

        printInt ("hidden", gui->hide (p));
        gui->destroy (p);
        XSync (display, False);
        pump (display, 200);
        printChild (display, window, "destroyed.");
        printInt ("wrongThreadCalls", clap.host.wrongThreadCalls.load());
        XDestroyWindow (display, window);
    }

    XCloseDisplay (display);
    std::fflush (stdout);
    return status;
}
} // namespace claphost
