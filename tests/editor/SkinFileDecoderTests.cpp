#include <gtest/gtest.h>

#include <gif_lib.h>
#include <png.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <csetjmp>
#include <cstring>
#include <vector>

#include "plugin/window/SkinFileDecoder.h"

// The skin files' decoder: good PNG, GIF and JPEG files of every layout the
// skin may use decode to their pixels (premultiplied as JUCE's loaders give
// them, and for PNG and JPEG the same as JUCE's loaders give), and
// damaged ones of each kind give a null image. The damaged files are made
// from good ones made here, so each case says what is wrong with it.

namespace
{
using Bytes = std::vector<juce::uint8>;

struct Rgba
{
    juce::uint8 r, g, b, a;
};

juce::uint32 premultiplied (Rgba colour)
{
    return juce::Colour (colour.r, colour.g, colour.b, colour.a).getPixelARGB().getNativeARGB();
}

juce::uint32 rawPixel (const juce::Image& image, int x, int y)
{
    const juce::Image::BitmapData pixels (image, juce::Image::BitmapData::readOnly);
    return reinterpret_cast<const juce::PixelARGB*> (pixels.getPixelPointer (x, y))->getNativeARGB();
}

/** The image is an ARGB image of the size whose every pixel is the
    premultiplied colour the function gives for its place. */
template <typename ColourAt>
void expectDecodedAs (const juce::Image& image, int width, int height, ColourAt&& colourAt)
{
    ASSERT_TRUE (image.isValid());
    EXPECT_EQ (image.getFormat(), juce::Image::ARGB);
    EXPECT_EQ (image.getWidth(), width);
    EXPECT_EQ (image.getHeight(), height);

    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            ASSERT_EQ (rawPixel (image, x, y), premultiplied (colourAt (x, y))) << "at " << x << ", " << y;
}

juce::Image decode (const Bytes& bytes)
{
    return SkinFileDecoder::decode (bytes.data(), bytes.size());
}

Bytes bytesOf (const juce::MemoryBlock& block)
{
    const auto* data = static_cast<const juce::uint8*> (block.getData());
    return Bytes (data, data + block.getSize());
}

Bytes bytesOf (const char* text)
{
    return Bytes (text, text + std::strlen (text));
}

Bytes cutTo (const Bytes& bytes, size_t size)
{
    return Bytes (bytes.begin(), bytes.begin() + (std::ptrdiff_t) std::min (size, bytes.size()));
}

Bytes withBytes (Bytes bytes, size_t offset, std::initializer_list<juce::uint8> replacement)
{
    std::copy (replacement.begin(), replacement.end(), bytes.begin() + (std::ptrdiff_t) offset);
    return bytes;
}

void putBigEndian16 (Bytes& bytes, size_t offset, juce::uint32 value)
{
    bytes[offset] = (juce::uint8) (value >> 8);
    bytes[offset + 1] = (juce::uint8) value;
}

void putBigEndian32 (Bytes& bytes, size_t offset, juce::uint32 value)
{
    for (int i = 0; i < 4; ++i)
        bytes[offset + (size_t) i] = (juce::uint8) (value >> (24 - 8 * i));
}

juce::uint32 getBigEndian32 (const Bytes& bytes, size_t offset)
{
    return (juce::uint32) bytes[offset] << 24 | (juce::uint32) bytes[offset + 1] << 16
        | (juce::uint32) bytes[offset + 2] << 8 | (juce::uint32) bytes[offset + 3];
}

size_t find (const Bytes& bytes, std::initializer_list<juce::uint8> pattern, size_t from = 0)
{
    const auto found = std::search (bytes.begin() + (std::ptrdiff_t) from, bytes.end(), pattern.begin(), pattern.end());
    EXPECT_NE (found, bytes.end());
    return (size_t) (found - bytes.begin());
}

/** Every pixel of the decoded image the same as the one JUCE's loader gives
    for the same file, as ARGB. Only for PNG and JPEG files: JUCE 7.0.5's GIF
    reader reads before the start of its buffer on every file, which the
    sanitizer build stops at. */
void expectSameAsJuceLoader (const juce::Image& decoded, const Bytes& file)
{
    const auto reference = juce::ImageFileFormat::loadFrom (file.data(), file.size()).convertedToFormat (juce::Image::ARGB);
    ASSERT_TRUE (reference.isValid());
    ASSERT_EQ (decoded.getWidth(), reference.getWidth());
    ASSERT_EQ (decoded.getHeight(), reference.getHeight());

    for (int y = 0; y < decoded.getHeight(); ++y)
        for (int x = 0; x < decoded.getWidth(); ++x)
            ASSERT_EQ (rawPixel (decoded, x, y), rawPixel (reference, x, y)) << "at " << x << ", " << y;
}

struct DamagedFile
{
    std::string what;
    Bytes bytes;
};

void expectAllNull (const std::vector<DamagedFile>& files)
{
    for (const auto& file : files)
    {
        SCOPED_TRACE (file.what);
        EXPECT_FALSE (decode (file.bytes).isValid());
    }
}

// PNG ----------------------------------------------------------------------

/** A test image's pixel: the colours of a case in turn, shifted by three on
    each row so that neighbours differ both ways. */
Rgba colourAt (const std::vector<Rgba>& colours, int x, int y)
{
    return colours[(size_t) (x + 3 * y) % colours.size()];
}

juce::uint32 crcOf (const juce::uint8* data, size_t size)
{
    juce::uint32 crc = 0xffffffffu;

    for (size_t i = 0; i < size; ++i)
    {
        crc ^= data[i];

        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
    }

    return crc ^ 0xffffffffu;
}

/** Where a PNG chunk of this type starts (its length field). */
size_t pngChunk (const Bytes& png, const char* type)
{
    for (size_t offset = 8; offset + 12 <= png.size();)
    {
        if (std::memcmp (png.data() + offset + 4, type, 4) == 0)
            return offset;

        offset += 12 + getBigEndian32 (png, offset);
    }

    ADD_FAILURE() << "no " << type << " chunk";
    return 8;
}

/** Writes the right checksum for the chunk at this offset, after its data
    was changed on purpose. */
void fixPngCrc (Bytes& png, size_t chunk)
{
    const auto length = getBigEndian32 (png, chunk);
    putBigEndian32 (png, chunk + 8 + length, crcOf (png.data() + chunk + 4, length + 4));
}

Bytes withPngSize (Bytes png, juce::uint32 width, juce::uint32 height)
{
    const auto header = pngChunk (png, "IHDR");
    putBigEndian32 (png, header + 8, width);
    putBigEndian32 (png, header + 12, height);
    fixPngCrc (png, header);
    return png;
}

/** A PNG file in one of the layouts libpng writes, made with libpng's own
    writer, which is the only way to get every colour type, bit depth and
    interlacing. For a palette the colours are the palette (with their
    alphas as its transparency chunk); for grey the red of each colour is
    the grey level. Sixteen-bit samples are the eight-bit ones times 257, so
    they come back exactly. */
struct PngLayout
{
    const char* name;
    int colourType;
    int bitDepth;
    bool interlaced;
    std::vector<Rgba> colours;
};

void appendToBytes (png_structp png, png_bytep data, size_t length)
{
    auto& out = *static_cast<Bytes*> (png_get_io_ptr (png));
    out.insert (out.end(), data, data + length);
}

Bytes encodePng (const PngLayout& layout, int width, int height)
{
    const bool palette = layout.colourType == PNG_COLOR_TYPE_PALETTE;
    const int channels = palette ? 1 : layout.colourType == PNG_COLOR_TYPE_GRAY ? 1
        : layout.colourType == PNG_COLOR_TYPE_GRAY_ALPHA                        ? 2
        : layout.colourType == PNG_COLOR_TYPE_RGB                               ? 3
                                                                                : 4;
    const int bitsPerPixel = channels * layout.bitDepth;
    std::vector<Bytes> rows ((size_t) height, Bytes ((size_t) (width * bitsPerPixel + 7) / 8));

    for (int y = 0; y < height; ++y)
    {
        auto& row = rows[(size_t) y];

        for (int x = 0; x < width; ++x)
        {
            if (palette)
            {
                const auto index = (juce::uint32) (x + 3 * y) % layout.colours.size();
                const auto bit = (size_t) (x * layout.bitDepth);
                row[bit / 8] |= (juce::uint8) (index << (8 - layout.bitDepth - (int) (bit % 8)));
                continue;
            }

            const auto colour = colourAt (layout.colours, x, y);
            const juce::uint8 all[] = { colour.r, colour.g, colour.b, colour.a };
            const juce::uint8 grey[] = { colour.r, colour.a };
            const auto* samples = channels <= 2 ? grey : all;

            for (int c = 0; c < channels; ++c)
            {
                if (layout.bitDepth == 16)
                {
                    row[(size_t) ((x * channels + c) * 2)] = samples[c];
                    row[(size_t) ((x * channels + c) * 2 + 1)] = samples[c];
                }
                else
                {
                    row[(size_t) (x * channels + c)] = samples[c];
                }
            }
        }
    }

    std::vector<png_bytep> rowPointers;

    for (auto& row : rows)
        rowPointers.push_back (row.data());

    std::vector<png_color> paletteColours;
    std::vector<png_byte> paletteAlphas;

    for (const auto& colour : layout.colours)
    {
        paletteColours.push_back ({ colour.r, colour.g, colour.b });
        paletteAlphas.push_back (colour.a);
    }

    Bytes out;
    auto* png = png_create_write_struct (PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    auto* info = png_create_info_struct (png);

    // Everything with a destructor is made before this point: libpng's
    // errors come back here by longjmp.
    if (setjmp (png_jmpbuf (png)) != 0)
    {
        png_destroy_write_struct (&png, &info);
        ADD_FAILURE() << "libpng could not write " << layout.name;
        return {};
    }

    png_set_write_fn (png, &out, appendToBytes, nullptr);
    png_set_IHDR (png, info, (png_uint_32) width, (png_uint_32) height, layout.bitDepth, layout.colourType,
                  layout.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
                  PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);

    if (palette)
    {
        png_set_PLTE (png, info, paletteColours.data(), (int) paletteColours.size());
        png_set_tRNS (png, info, paletteAlphas.data(), (int) paletteAlphas.size(), nullptr);
    }

    png_write_info (png, info);
    png_write_image (png, rowPointers.data());
    png_write_end (png, info);
    png_destroy_write_struct (&png, &info);
    return out;
}

const std::vector<Rgba> opaqueColours { { 255, 0, 0, 255 }, { 0, 255, 0, 255 }, { 0, 0, 255, 255 }, { 12, 200, 99, 255 }, { 255, 255, 255, 255 } };
const std::vector<Rgba> translucentColours { { 255, 0, 0, 255 }, { 0, 255, 0, 128 }, { 0, 0, 255, 0 }, { 12, 200, 99, 77 }, { 255, 255, 255, 255 }, { 255, 255, 255, 0 } };
const std::vector<Rgba> greys { { 0, 0, 0, 255 }, { 255, 255, 255, 255 }, { 128, 128, 128, 255 }, { 37, 37, 37, 255 } };
const std::vector<Rgba> translucentGreys { { 0, 0, 0, 255 }, { 255, 255, 255, 0 }, { 128, 128, 128, 128 }, { 200, 200, 200, 60 } };

/** A 40 × 30 RGBA file from JUCE's own writer, the base of the damaged ones. */
Bytes juceWrittenPng()
{
    juce::Image image (juce::Image::ARGB, 40, 30, true, juce::SoftwareImageType());

    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            image.setPixelAt (x, y, juce::Colour ((juce::uint8) (x * 6), (juce::uint8) (y * 8), (juce::uint8) (x * y), (juce::uint8) (255 - x * 3)));

    juce::MemoryOutputStream out;
    EXPECT_TRUE (juce::PNGImageFormat().writeImageToStream (image, out));
    return bytesOf (out.getMemoryBlock());
}

// GIF ----------------------------------------------------------------------

/** A GIF file made with giflib's writer: four colours, in the file's colour
    map or the image's own, with a transparent index when asked for, and
    rows interlaced when asked for. */
struct GifLayout
{
    const char* name;
    bool localColourMap;
    int transparentIndex;
    bool interlaced;
};

const std::vector<Rgba> gifColours { { 255, 0, 0, 255 }, { 0, 255, 0, 255 }, { 0, 0, 255, 255 }, { 250, 240, 10, 255 } };

int appendGifBytes (GifFileType* gif, const GifByteType* data, int length)
{
    auto& out = *static_cast<Bytes*> (gif->UserData);
    out.insert (out.end(), data, data + length);
    return length;
}

Bytes encodeGif (const GifLayout& layout, int width, int height)
{
    Bytes out;
    int error = 0;
    auto* gif = EGifOpen (&out, appendGifBytes, &error);

    if (gif == nullptr)
    {
        ADD_FAILURE() << "giflib could not start " << layout.name;
        return {};
    }

    std::vector<GifColorType> colours;

    for (const auto& colour : gifColours)
        colours.push_back ({ colour.r, colour.g, colour.b });

    auto* map = GifMakeMapObject ((int) colours.size(), colours.data());
    bool written = true;
    EGifSetGifVersion (gif, true);
    written = written && EGifPutScreenDesc (gif, width, height, 8, 0, layout.localColourMap ? nullptr : map) == GIF_OK;

    if (layout.transparentIndex >= 0)
    {
        GraphicsControlBlock control {};
        control.DisposalMode = DISPOSAL_UNSPECIFIED;
        control.TransparentColor = layout.transparentIndex;
        GifByteType extension[4] {};
        const auto length = EGifGCBToExtension (&control, extension);
        written = written && EGifPutExtension (gif, GRAPHICS_EXT_FUNC_CODE, (int) length, extension) == GIF_OK;
    }

    written = written && EGifPutImageDesc (gif, 0, 0, width, height, layout.interlaced, layout.localColourMap ? map : nullptr) == GIF_OK;

    // An interlaced file holds every eighth row from the first, then from
    // the fifth, then every fourth from the third, then the odd ones.
    std::vector<int> rowOrder;

    if (layout.interlaced)
    {
        const std::pair<int, int> passes[] = { { 0, 8 }, { 4, 8 }, { 2, 4 }, { 1, 2 } };

        for (const auto& [start, step] : passes)
            for (int y = start; y < height; y += step)
                rowOrder.push_back (y);
    }
    else
    {
        for (int y = 0; y < height; ++y)
            rowOrder.push_back (y);
    }

    for (const int y : rowOrder)
    {
        std::vector<GifPixelType> row ((size_t) width);

        for (int x = 0; x < width; ++x)
            row[(size_t) x] = (GifPixelType) ((x + 3 * y) % (int) gifColours.size());

        written = written && EGifPutLine (gif, row.data(), width) == GIF_OK;
    }

    written = EGifCloseFile (gif, &error) == GIF_OK && written;
    GifFreeMapObject (map);
    EXPECT_TRUE (written) << layout.name;
    return out;
}

Rgba gifColourAt (const GifLayout& layout, int x, int y)
{
    const auto index = (x + 3 * y) % (int) gifColours.size();
    return index == layout.transparentIndex ? Rgba { 0, 0, 0, 0 } : gifColours[(size_t) index];
}

// The base of the damaged GIFs: the file's colour map of four colours, no
// extension, so the image descriptor starts right after the 13-byte header
// and 12 bytes of colours.
constexpr size_t gifImageDescriptor = 13 + 3 * 4;

Bytes withGifSize (Bytes gif, juce::uint32 width, juce::uint32 height)
{
    gif[gifImageDescriptor + 5] = (juce::uint8) width;
    gif[gifImageDescriptor + 6] = (juce::uint8) (width >> 8);
    gif[gifImageDescriptor + 7] = (juce::uint8) height;
    gif[gifImageDescriptor + 8] = (juce::uint8) (height >> 8);
    return gif;
}

// JPEG ---------------------------------------------------------------------

/** A 64 × 48 JPEG from JUCE's writer: four flat quarters, red, green, blue
    and white, whose edges fall on the 16-pixel blocks, so that the middle of
    each quarter keeps its colour closely. */
Bytes juceWrittenJpeg()
{
    juce::Image image (juce::Image::RGB, 64, 48, true, juce::SoftwareImageType());
    juce::Graphics g (image);
    g.setColour (juce::Colours::red);
    g.fillRect (0, 0, 32, 24);
    g.setColour (juce::Colour (0, 255, 0));
    g.fillRect (32, 0, 32, 24);
    g.setColour (juce::Colours::blue);
    g.fillRect (0, 24, 32, 24);
    g.setColour (juce::Colours::white);
    g.fillRect (32, 24, 32, 24);

    juce::JPEGImageFormat format;
    format.setQuality (1.0f);
    juce::MemoryOutputStream out;
    EXPECT_TRUE (format.writeImageToStream (image, out));
    return bytesOf (out.getMemoryBlock());
}

Bytes withJpegSize (Bytes jpeg, juce::uint32 width, juce::uint32 height)
{
    // Baseline frame header: marker, length, precision, then height and width.
    const auto frame = find (jpeg, { 0xff, 0xc0 });
    putBigEndian16 (jpeg, frame + 5, height);
    putBigEndian16 (jpeg, frame + 7, width);
    return jpeg;
}

/** Where the entropy-coded data of the first scan starts. */
size_t jpegScanData (const Bytes& jpeg)
{
    const auto scan = find (jpeg, { 0xff, 0xda });
    return scan + 2 + ((size_t) jpeg[scan + 2] << 8 | jpeg[scan + 3]);
}
} // namespace

TEST (SkinFileDecoderSize, AllowsSidesUpToTheLimitAndPixelsUpToTheByteBound)
{
    struct Case
    {
        juce::int64 width, height;
        bool allowed;
    };

    const Case cases[] = {
        { 1, 1, true },
        { 16384, 1, true },
        { 1, 16384, true },
        { 16384, 4096, true }, // exactly 256 MB of ARGB
        { 8192, 8192, true },
        { 622, 129 * 622, true }, // the default skin's Dry/Wet ring: 129 frames
        { 131, 129 * 131, true }, // and its Fade knob
        { 1 << 20, 1, true },
        { 1, 1 << 20, true },
        { 64, 1 << 20, true }, // exactly 256 MB of ARGB, the longest side
        { 16384, 4097, false },
        { 8193, 8192, false },
        { 65, 1 << 20, false },
        { (1 << 20) + 1, 1, false },
        { 1, (1 << 20) + 1, false },
        { 16384, 16385, false },
        { 0, 10, false },
        { 10, 0, false },
        { -1, 10, false },
        { 4294967295LL, 4294967295LL, false },
    };

    for (const auto& c : cases)
        EXPECT_EQ (SkinFileDecoder::sizeIsAllowed (c.width, c.height), c.allowed) << c.width << " x " << c.height;
}

TEST (SkinFileDecoderPng, DecodesEveryLayoutToItsPremultipliedColours)
{
    const PngLayout layouts[] = {
        { "palette, 8 bits, with transparency", PNG_COLOR_TYPE_PALETTE, 8, false, translucentColours },
        { "palette, 4 bits, with transparency", PNG_COLOR_TYPE_PALETTE, 4, false, translucentColours },
        { "palette, 1 bit", PNG_COLOR_TYPE_PALETTE, 1, false, { { 10, 20, 30, 255 }, { 250, 128, 0, 255 } } },
        { "palette, interlaced", PNG_COLOR_TYPE_PALETTE, 8, true, translucentColours },
        { "grey, 8 bits", PNG_COLOR_TYPE_GRAY, 8, false, greys },
        { "grey, 16 bits", PNG_COLOR_TYPE_GRAY, 16, false, greys },
        { "grey and alpha, 8 bits", PNG_COLOR_TYPE_GRAY_ALPHA, 8, false, translucentGreys },
        { "grey and alpha, 16 bits", PNG_COLOR_TYPE_GRAY_ALPHA, 16, false, translucentGreys },
        { "RGB, 8 bits", PNG_COLOR_TYPE_RGB, 8, false, opaqueColours },
        { "RGB, 16 bits", PNG_COLOR_TYPE_RGB, 16, false, opaqueColours },
        { "RGB, interlaced", PNG_COLOR_TYPE_RGB, 8, true, opaqueColours },
        { "RGBA, 8 bits", PNG_COLOR_TYPE_RGB_ALPHA, 8, false, translucentColours },
        { "RGBA, 16 bits", PNG_COLOR_TYPE_RGB_ALPHA, 16, false, translucentColours },
        { "RGBA, 16 bits, interlaced", PNG_COLOR_TYPE_RGB_ALPHA, 16, true, translucentColours },
    };

    // Nine by eleven: every pass of the interlacing has pixels, some of
    // them in part-filled blocks at the right and bottom edges.
    constexpr int width = 9, height = 11;

    for (const auto& layout : layouts)
    {
        SCOPED_TRACE (layout.name);
        const auto file = encodePng (layout, width, height);
        const auto image = decode (file);
        expectDecodedAs (image, width, height, [&] (int x, int y) { return colourAt (layout.colours, x, y); });

        expectSameAsJuceLoader (image, file);
    }
}

TEST (SkinFileDecoderPng, DecodesJuceWrittenFilesAsJuceLoads)
{
    const auto file = juceWrittenPng();
    const auto image = decode (file);
    ASSERT_TRUE (image.isValid());
    EXPECT_EQ (image.getWidth(), 40);
    EXPECT_EQ (image.getHeight(), 30);
    expectSameAsJuceLoader (image, file);
}

TEST (SkinFileDecoderPng, AncillaryChunkWithABrokenChecksumStillGivesTheImage)
{
    // A text chunk before the image data, with a wrong checksum: libpng
    // warns and skips it, the image itself is whole.
    auto file = juceWrittenPng();
    const auto data = pngChunk (file, "IDAT");
    const juce::uint8 text[] = { 0, 0, 0, 5, 't', 'E', 'X', 't', 'a', 0, 'b', 'c', 'd', 1, 2, 3, 4 };
    file.insert (file.begin() + (std::ptrdiff_t) data, std::begin (text), std::end (text));

    const auto image = decode (file);
    ASSERT_TRUE (image.isValid());
    EXPECT_EQ (image.getWidth(), 40);
    EXPECT_EQ (image.getHeight(), 30);
}

TEST (SkinFileDecoderPng, DamagedFilesGiveNullImages)
{
    const auto good = juceWrittenPng();
    const auto header = pngChunk (good, "IHDR");
    const auto data = pngChunk (good, "IDAT");
    const auto dataLength = getBigEndian32 (good, data);
    const auto end = pngChunk (good, "IEND");

    const auto withDataBytes = [&] (size_t offset, std::initializer_list<juce::uint8> replacement) {
        auto file = withBytes (good, data + 8 + offset, replacement);
        fixPngCrc (file, data);
        return file;
    };

    auto withoutData = good;
    withoutData.erase (withoutData.begin() + (std::ptrdiff_t) data, withoutData.begin() + (std::ptrdiff_t) (data + 12 + dataLength));

    const std::vector<DamagedFile> files {
        { "zero bytes", {} },
        { "the signature alone", cutTo (good, 8) },
        { "not an image", bytesOf ("just some text, not a picture at all\n") },
        { "cut inside the header chunk", cutTo (good, 20) },
        { "cut after the header chunk", cutTo (good, data) },
        { "cut inside the image data", cutTo (good, data + 8 + dataLength / 2) },
        { "cut before the image data's checksum", cutTo (good, data + 8 + dataLength) },
        { "cut before the end chunk", cutTo (good, end) },
        { "cut one byte short", cutTo (good, good.size() - 1) },
        { "header checksum broken", withBytes (good, header + 8 + 13, { (juce::uint8) ~good[header + 21] }) },
        { "image data checksum broken", withBytes (good, data + 8 + dataLength, { (juce::uint8) ~good[data + 8 + dataLength] }) },
        { "image data changed, checksum not", withBytes (good, data + 8 + dataLength / 2, { (juce::uint8) ~good[data + 8 + dataLength / 2] }) },
        { "compressed data of a reserved block type", withDataBytes (2, { 0xff, 0xff, 0xff, 0xff }) },
        { "compression header broken", withDataBytes (0, { 0x12, 0x34 }) },
        { "compressed data's own checksum broken", withDataBytes (dataLength - 2, { 0x00, 0x00 }) },
        { "no image data", withoutData },
        { "more rows declared than the data holds", withPngSize (good, 40, 3000) },
        { "bit depth not allowed", [&] { auto file = withBytes (good, header + 16, { 7 }); fixPngCrc (file, header); return file; }() },
        { "zero width", withPngSize (good, 0, 30) },
        { "20000 x 10, more rows and columns than the data holds", withPngSize (good, 20000, 10) },
        { "2^20 + 1 x 1", withPngSize (good, (1u << 20) + 1, 1) },
        { "16384 x 16385", withPngSize (good, 16384, 16385) },
        { "16384 x 4097, over 256 MB", withPngSize (good, 16384, 4097) },
        { "8192 x 8193, over 256 MB", withPngSize (good, 8192, 8193) },
        { "2^31 x 2^31", withPngSize (good, 0x7fffffffu, 0x7fffffffu) },
    };

    ASSERT_TRUE (decode (good).isValid());
    expectAllNull (files);
}

TEST (SkinFileDecoderGif, DecodesTheFirstImageWithItsColourMapAndTransparency)
{
    const GifLayout layouts[] = {
        { "file's colour map", false, -1, false },
        { "image's own colour map", true, -1, false },
        { "transparent index", false, 2, false },
        { "interlaced", false, -1, true },
        { "interlaced, own colour map, transparent index", true, 0, true },
    };

    // Thirteen rows: every pass of the interlacing has rows.
    constexpr int width = 7, height = 13;

    for (const auto& layout : layouts)
    {
        SCOPED_TRACE (layout.name);
        const auto file = encodeGif (layout, width, height);
        const auto image = decode (file);
        expectDecodedAs (image, width, height, [&] (int x, int y) { return gifColourAt (layout, x, y); });
    }
}

TEST (SkinFileDecoderGif, DamagedFilesGiveNullImages)
{
    const auto good = encodeGif ({ "base", false, -1, false }, 40, 30);
    ASSERT_EQ (good[gifImageDescriptor], ',');
    // The descriptor's ten bytes, the code size, then the first data block.
    const auto codeSize = gifImageDescriptor + 10;
    const auto data = codeSize + 1;
    const auto firstBlock = good[data];

    Bytes garbledCodes = good;
    std::fill (garbledCodes.begin() + (std::ptrdiff_t) data + 1, garbledCodes.begin() + (std::ptrdiff_t) (data + 1 + firstBlock), 0xff);

    Bytes noImage = cutTo (good, gifImageDescriptor);
    noImage.push_back (';');

    const std::vector<DamagedFile> files {
        { "zero bytes", {} },
        { "the signature alone", cutTo (good, 6) },
        { "not an image", bytesOf ("GIF? no, just some text\n") },
        { "cut inside the screen descriptor", cutTo (good, 10) },
        { "cut inside the colour map", cutTo (good, 19) },
        { "cut before the image", cutTo (good, gifImageDescriptor) },
        { "cut inside the image descriptor", cutTo (good, gifImageDescriptor + 5) },
        { "cut after the code size", cutTo (good, data) },
        { "cut inside the image data", cutTo (good, data + firstBlock / 2) },
        { "cut before the last data block's end", cutTo (good, good.size() - 2) },
        { "no image at all", noImage },
        { "codes past the table", garbledCodes },
        { "code size too large", withBytes (good, codeSize, { 12 }) },
        { "zero width", withGifSize (good, 0, 30) },
        { "more rows declared than the data holds", withGifSize (good, 40, 3000) },
        { "20000 x 10", withGifSize (good, 20000, 10) },
        { "16384 x 16385", withGifSize (good, 16384, 16385) },
        { "16384 x 4097, over 256 MB", withGifSize (good, 16384, 4097) },
        { "65535 x 65535", withGifSize (good, 65535, 65535) },
    };

    ASSERT_TRUE (decode (good).isValid());
    expectAllNull (files);
}

TEST (SkinFileDecoderJpeg, DecodesToOpaqueColoursAsJuceLoads)
{
    const auto file = juceWrittenJpeg();
    const auto image = decode (file);
    ASSERT_TRUE (image.isValid());
    EXPECT_EQ (image.getFormat(), juce::Image::ARGB);
    EXPECT_EQ (image.getWidth(), 64);
    EXPECT_EQ (image.getHeight(), 48);

    struct Probe
    {
        int x, y;
        juce::Colour colour;
    };

    const Probe probes[] = { { 8, 8, juce::Colours::red }, { 48, 8, juce::Colour (0, 255, 0) }, { 8, 40, juce::Colours::blue }, { 48, 40, juce::Colours::white } };

    for (const auto& probe : probes)
    {
        const auto pixel = image.getPixelAt (probe.x, probe.y);
        EXPECT_EQ (pixel.getAlpha(), 255);
        EXPECT_NEAR (pixel.getRed(), probe.colour.getRed(), 4);
        EXPECT_NEAR (pixel.getGreen(), probe.colour.getGreen(), 4);
        EXPECT_NEAR (pixel.getBlue(), probe.colour.getBlue(), 4);
    }

    expectSameAsJuceLoader (image, file);
}

TEST (SkinFileDecoderJpeg, DamagedFilesGiveNullImages)
{
    const auto good = juceWrittenJpeg();
    const auto scan = jpegScanData (good);
    const auto scanLength = good.size() - 2 - scan;

    // Stuffed 0xff bytes decode as runs of one bits, which no Huffman code
    // of a JPEG file may be.
    auto badCodes = good;

    for (size_t i = scan + scanLength / 4; i + 1 < scan + scanLength / 2; i += 2)
    {
        badCodes[i] = 0xff;
        badCodes[i + 1] = 0x00;
    }

    auto noFrame = good;
    const auto frame = find (good, { 0xff, 0xc0 });
    noFrame[frame + 1] = 0xfe; // the frame header becomes a comment

    const std::vector<DamagedFile> files {
        { "zero bytes", {} },
        { "the signature alone", cutTo (good, 3) },
        { "not an image", bytesOf ("\xff\xd8\xff but then only text follows here\n") },
        { "cut inside the first segment", cutTo (good, 12) },
        { "cut before the frame header", cutTo (good, frame) },
        { "cut before the scan data", cutTo (good, scan) },
        { "cut inside the scan data", cutTo (good, scan + scanLength / 2) },
        { "cut before the end marker", cutTo (good, good.size() - 2) },
        { "Huffman codes that do not exist", badCodes },
        { "no frame header", noFrame },
        { "more rows declared than the data holds", withJpegSize (good, 64, 3000) },
        { "zero height", withJpegSize (good, 64, 0) },
        { "20000 x 10", withJpegSize (good, 20000, 10) },
        { "16384 x 16385", withJpegSize (good, 16384, 16385) },
        { "16384 x 4097, over 256 MB", withJpegSize (good, 16384, 4097) },
        { "65535 x 65535", withJpegSize (good, 65535, 65535) },
    };

    ASSERT_TRUE (decode (good).isValid());
    expectAllNull (files);
}

TEST (SkinFileDecoderLoad, ReadsRegularFilesOnly)
{
    struct ScratchFolder
    {
        ~ScratchFolder() { temporary.getFile().deleteRecursively(); }
        juce::TemporaryFile temporary;
    } scratch;

    const auto folder = scratch.temporary.getFile();
    ASSERT_TRUE (folder.createDirectory());

    const auto png = juceWrittenPng();
    const auto good = folder.getChildFile ("good.png");
    ASSERT_TRUE (good.replaceWithData (png.data(), png.size()));

    const auto empty = folder.getChildFile ("empty.png");
    ASSERT_TRUE (empty.create());

    const auto cut = folder.getChildFile ("cut.png");
    ASSERT_TRUE (cut.replaceWithData (png.data(), png.size() / 2));

    juce::Array<juce::File> refused { empty, cut, folder, folder.getChildFile ("missing.png") };

#if ! JUCE_WINDOWS
    // Holes, not data: the file is refused by its size before any of it is read.
    const auto huge = folder.getChildFile ("huge.png");
    ASSERT_TRUE (huge.replaceWithData (png.data(), png.size()));
    ASSERT_EQ (::truncate (huge.getFullPathName().toRawUTF8(), (off_t) SkinFileDecoder::maxFileBytes + 1), 0);

    // Opening a named pipe for reading would wait for a writer that never comes.
    const auto pipe = folder.getChildFile ("pipe.png");
    ASSERT_EQ (::mkfifo (pipe.getFullPathName().toRawUTF8(), 0600), 0);
    refused.addArray ({ huge, pipe });
#endif

    const auto loaded = SkinFileDecoder::load (good);
    ASSERT_TRUE (loaded.isValid());
    EXPECT_EQ (loaded.getWidth(), 40);
    EXPECT_EQ (loaded.getHeight(), 30);

    for (const auto& file : refused)
        EXPECT_FALSE (SkinFileDecoder::load (file).isValid()) << file.getFileName();
}

TEST (SkinFileDecoderLoad, ReadsFilesWhoseNamesAreNotAscii)
{
    struct ScratchFolder
    {
        ~ScratchFolder() { temporary.getFile().deleteRecursively(); }
        juce::TemporaryFile temporary;
    } scratch;

    // A user's folder with letters beyond ASCII, as skins are found under it.
    const auto folder = scratch.temporary.getFile().getChildFile (juce::CharPointer_UTF8 ("J\xc3\xbc"
                                                                                          "rgen \xc3\x98"
                                                                                          "deg\xc3\xa5"
                                                                                          "rd"));
    ASSERT_TRUE (folder.createDirectory());
    const auto png = juceWrittenPng();
    const auto file = folder.getChildFile (juce::CharPointer_UTF8 ("B\xc3\xa4"
                                                                   "ckground \xe2\x80\x93 \xe6\x9a\x97"
                                                                   ".png"));
    ASSERT_TRUE (file.replaceWithData (png.data(), png.size()));

    const auto loaded = SkinFileDecoder::load (file);
    ASSERT_TRUE (loaded.isValid());
    EXPECT_EQ (loaded.getWidth(), 40);
}

TEST (SkinFileDecoderCorpus, EveryStartingInputOfTheFuzzerDecodes)
{
    const auto files = juce::File (CORVANE_IMAGE_CORPUS).findChildFiles (juce::File::findFiles, false);
    ASSERT_GE (files.size(), 9);

    for (const auto& file : files)
    {
        SCOPED_TRACE (file.getFileName());
        juce::MemoryBlock contents;
        ASSERT_TRUE (file.loadFileAsData (contents));
        const auto bytes = bytesOf (contents);
        const auto image = decode (bytes);
        ASSERT_TRUE (image.isValid());

        if (! file.hasFileExtension ("gif"))
            expectSameAsJuceLoader (image, bytes);
    }
}
