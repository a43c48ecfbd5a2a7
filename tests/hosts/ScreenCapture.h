#pragma once

// What the screen shows where a window is, as the test hosts' editor commands
// take it for a picture: through Xlib, for both hosts.

#include <string>
#include <vector>

// Xlib's macros (None, Bool, Status...) come after every other header.
#include <X11/Xlib.h>

namespace screencapture
{
struct Picture
{
    int width = 0, height = 0;
    std::vector<unsigned char> rgb; ///< 8 bits a channel, row by row
};

struct Way
{
    /** Where the window's area of the screen cannot be read (as when the
        window is off the screen), take the window's own pixels instead:
        those include its children of the same depth, not pop-ups. */
    bool windowWhenOffScreen = false;

    /** A channel of fewer or more than 8 bits scaled to 8 bits to the
        nearest value, or rounded down. */
    bool roundChannels = true;
};

enum class Outcome
{
    taken,
    windowGone,
    unreadable
};

/** The part of the screen that `window` covers, clipped to the screen:
    pop-ups over the window are top-level windows of their own, so the
    screen's pixels are read rather than the window's. */
Outcome capture (Display* display, Window window, const Way& way, Picture& picture);

/** The picture as a binary PPM file's bytes. */
std::string ppm (const Picture& picture);
} // namespace screencapture
