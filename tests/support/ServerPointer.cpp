/*
 * Opens its own display connection, held by a unique_ptr whose deleter closes it on every return,
 * and asks XQueryPointer about the default root window. An unreachable server or a failed query
 * gives an empty optional.
 */
#include "ServerPointer.h"

#include <X11/Xlib.h>

#include <memory>

namespace
{
struct DisplayCloser
{
    void operator() (Display* display) const { XCloseDisplay (display); }
};

using DisplayConnection = std::unique_ptr<Display, DisplayCloser>;

DisplayConnection openDisplay()
{
    return DisplayConnection (XOpenDisplay (nullptr));
}
} // namespace

std::optional<ServerPointer> queryServerPointer()
{
    const auto display = openDisplay();

    if (display == nullptr)
        return {};

    Window root = 0, child = 0;
    int x = 0, y = 0, windowX = 0, windowY = 0;
    unsigned int mask = 0;

    if (! XQueryPointer (display.get(), DefaultRootWindow (display.get()), &root, &child, &x, &y, &windowX, &windowY, &mask))
        return {};

    // Any of the five core buttons being down counts as held.
    constexpr unsigned int buttons = Button1Mask | Button2Mask | Button3Mask | Button4Mask | Button5Mask;
    return ServerPointer { x, y, (mask & buttons) != 0 };
}
