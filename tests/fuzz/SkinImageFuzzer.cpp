// libFuzzer target for the skin files' decoder: every input is taken as the
// contents of a skin image file. Whatever it holds, decoding must return
// without a crash, a sanitizer report, a hang or more memory than the
// decoder's bounds allow (run-tests.sh sets the memory limit to show them),
// and an image it does give must be one the editor can draw: ARGB, of an
// allowed size, with premultiplied pixels. A broken rule prints what broke
// and aborts, so libFuzzer keeps the input as a crash.

#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "plugin/window/SkinFileDecoder.h"

namespace
{
[[noreturn]] void fail (const char* what, const juce::Image& image)
{
    std::fprintf (stderr, "skin image rule broken: %s (%d x %d)\n", what, image.getWidth(), image.getHeight());
    std::abort();
}

void checkImage (const juce::Image& image)
{
    if (image.getFormat() != juce::Image::ARGB)
        fail ("not an ARGB image", image);

    if (! SkinFileDecoder::sizeIsAllowed (image.getWidth(), image.getHeight()))
        fail ("size out of bounds", image);

    const juce::Image::BitmapData pixels (image, juce::Image::BitmapData::readOnly);

    for (int y = 0; y < pixels.height; ++y)
    {
        const auto* line = reinterpret_cast<const juce::PixelARGB*> (pixels.getLinePointer (y));

        for (int x = 0; x < pixels.width; ++x)
        {
            const auto& pixel = line[x];
            const auto alpha = pixel.getAlpha();

            if (pixel.getRed() > alpha || pixel.getGreen() > alpha || pixel.getBlue() > alpha)
                fail ("a pixel is not premultiplied", image);
        }
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    const auto image = SkinFileDecoder::decode (data, size);

    if (image.isValid())
        checkImage (image);

    return 0;
}
