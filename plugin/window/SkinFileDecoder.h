#pragma once

#include <juce_graphics/juce_graphics.h>

/** Decodes the skin's PNG, GIF and JPEG files, which come from a folder on
    disk anyone may have filled, without JUCE's image loaders: those stop the
    host when the system's libpng reports a damaged file. Here every failure
    path belongs to this code, and any damaged, cut-short or oversized file
    gives a null image, the same as a missing one.

    The result is what JUCE's loaders give: an ARGB image with premultiplied
    alpha (kept in memory by the software renderer), as wide and high as the
    file's image (for a GIF, its first frame). Opaque files give ARGB images
    too, with every alpha at 255. */
namespace SkinFileDecoder
{
/** No side of a skin image may be longer. A film strip stacks its frames,
    so one side is the frame's times the number of frames: the default
    skin's Dry/Wet ring is 129 frames of 622 pixels, 80238 in all. This is a
    dozen times that; what a long side may really cost is bounded by
    maxDecodedBytes. */
constexpr int maxSide = 1 << 20;

/** The most the decoded ARGB pixels of one image may take. */
constexpr juce::int64 maxDecodedBytes = 256 * 1024 * 1024;

/** The largest file read. A whole file is held in memory beside its decoded
    image while it is decoded, and compressed skin images are a few megabytes
    at most: a quarter of the decoded bound leaves room for the worst
    compressing image that may still be decoded, and keeps the peak of one
    load under about 320 MB. */
constexpr juce::int64 maxFileBytes = maxDecodedBytes / 4;

/** True for a declared size that may be decoded: both sides from 1 to
    maxSide, and no more than maxDecodedBytes of ARGB pixels. */
bool sizeIsAllowed (juce::int64 width, juce::int64 height) noexcept;

/** The PNG, GIF or JPEG image in this data, told apart by its first bytes;
    a null image for anything else, and on any failure. */
juce::Image decode (const void* data, size_t size);

/** Reads the file (only a regular file of at most maxFileBytes), then
    decodes it; a null image on any failure. */
juce::Image load (const juce::File& file);
} // namespace SkinFileDecoder
