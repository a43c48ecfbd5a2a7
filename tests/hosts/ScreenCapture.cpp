/*
 * Copies the screen area that an X window covers into an 8-bit RGB buffer and can encode it as a
 * binary PPM. capture clips the window's root-relative rectangle to the screen and reads those
 * root pixels. If that read fails and the Way allows it, it reads the window's own pixels instead.
 * Each pixel is split by the image's channel masks, so any visual depth yields the same layout.
 */
#include "ScreenCapture.h"

#include <algorithm>

#include <X11/Xutil.h>

namespace screencapture
{
namespace
{
// One colour channel of an XImage pixel, scaled to 8 bits.
unsigned char channel (unsigned long pixel, unsigned long mask, bool rounded)
{
    if (mask == 0)
        return 0;

    int shift = 0;

    // Finds the mask's lowest set bit; the zero-mask check above keeps this loop from running
    // forever.
    while (((mask >> shift) & 1u) == 0)
        ++shift;

    const unsigned long bits = mask >> shift;
    const unsigned long value = (pixel & mask) >> shift;
    // For a 5-bit mask 0xf800, bits is 31 and a value of 16 gives 132 when rounded and 131 when
    // rounded down; with an 8-bit mask both give the value unchanged.
    return static_cast<unsigned char> (rounded ? (value * 255u + bits / 2) / bits : value * 255u / bits);
}
} // namespace

Outcome capture (Display* display, Window window, const Way& way, Picture& picture)
{
    XWindowAttributes attributes {};
    Window child = 0;
    int x = 0, y = 0;

    // XTranslateCoordinates yields the window's top-left corner in root coordinates, which the
    // clipping below needs.
    if (window == 0 || XGetWindowAttributes (display, window, &attributes) == 0
        || ! XTranslateCoordinates (display, window, DefaultRootWindow (display), 0, 0, &x, &y, &child))
        return Outcome::windowGone;

    const int screenWidth = DisplayWidth (display, DefaultScreen (display));
    const int screenHeight = DisplayHeight (display, DefaultScreen (display));
    // For example, x = -50 with width 200 on a 1920-pixel screen gives left 0 and right 150, a
    // 150-pixel-wide capture.
    const int left = std::max (0, x), top = std::max (0, y);
    const int right = std::min (screenWidth, x + attributes.width);
    const int bottom = std::min (screenHeight, y + attributes.height);
    XImage* image = nullptr;

    // A window entirely off the screen leaves an empty rectangle, so no root read is tried.
    if (right > left && bottom > top)
        image = XGetImage (display, DefaultRootWindow (display), left, top, static_cast<unsigned> (right - left),
                           static_cast<unsigned> (bottom - top), AllPlanes, ZPixmap);

    if (image == nullptr && way.windowWhenOffScreen)
        image = XGetImage (display, window, 0, 0, static_cast<unsigned> (attributes.width),
                           static_cast<unsigned> (attributes.height), AllPlanes, ZPixmap);

    if (image == nullptr)
        return Outcome::unreadable;

    picture.width = image->width;
    picture.height = image->height;
    picture.rgb.resize (static_cast<std::size_t> (picture.width) * static_cast<std::size_t> (picture.height) * 3);
    auto* out = picture.rgb.data();

    for (int row = 0; row < picture.height; ++row)
        for (int column = 0; column < picture.width; ++column)
        {
            // XGetPixel handles the image's depth and byte order for each pixel.
            const unsigned long pixel = XGetPixel (image, column, row);
            *out++ = channel (pixel, image->red_mask, way.roundChannels);
            *out++ = channel (pixel, image->green_mask, way.roundChannels);
            *out++ = channel (pixel, image->blue_mask, way.roundChannels);
        }

    XDestroyImage (image);
    return Outcome::taken;
}

std::string ppm (const Picture& picture)
{
    // P6 header: width, height and a maximum value of 255, then the raw RGB rows.
    auto bytes = "P6\n" + std::to_string (picture.width) + " " + std::to_string (picture.height) + "\n255\n";
    bytes.append (picture.rgb.begin(), picture.rgb.end());
    return bytes;
}
} // namespace screencapture
