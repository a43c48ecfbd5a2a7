#include "SkinFileDecoder.h"

#include <fcntl.h>
#include <gif_lib.h>
#include <png.h>
#include <sys/stat.h>
#include <turbojpeg.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <new>
#include <vector>

namespace SkinFileDecoder
{
namespace
{
constexpr int bytesPerPixel = 4;

bool startsWith (const juce::uint8* data, size_t size, std::initializer_list<juce::uint8> signature)
{
    return size >= signature.size() && std::equal (signature.begin(), signature.end(), data);
}

/** An ARGB image for the decoders to write every pixel of, so it is not
    cleared first; with four bytes a pixel and nothing between the rows
    beyond what BitmapData says. */
juce::Image allocateImage (int width, int height)
{
    return juce::Image (juce::Image::ARGB, width, height, false, juce::SoftwareImageType());
}

void premultiply (juce::Image& image)
{
    const juce::Image::BitmapData pixels (image, juce::Image::BitmapData::readWrite);

    for (int y = 0; y < pixels.height; ++y)
    {
        auto* pixel = reinterpret_cast<juce::PixelARGB*> (pixels.getLinePointer (y));

        for (int x = 0; x < pixels.width; ++x)
            pixel[x].premultiply();
    }
}

// PNG --------------------------------------------------------------------
//
// libpng's classic API, with the transforms JUCE's loader asks for (16-bit
// samples cut to their high byte, palettes, grey and transparency expanded
// to RGBA, no gamma correction), so a skin looks as it did through JUCE. The
// simplified API would not: it takes 16-bit samples for linear light and
// lightens them, and (in libpng 1.6.39) puts the rows of interlaced 16-bit
// RGBA files in the wrong places.
//
// libpng reports errors by longjmp to the last setjmp. Only the two functions
// below call setjmp, and nothing in them has a destructor, so a jump skips
// none; every libpng call that can fail is made inside one of them.

struct PngSource
{
    const juce::uint8* data;
    size_t size;
    size_t position;
};

void readPngBytes (png_structp png, png_bytep destination, size_t length)
{
    auto& source = *static_cast<PngSource*> (png_get_io_ptr (png));

    if (length > source.size - source.position)
        png_error (png, "file cut short");

    std::memcpy (destination, source.data + source.position, length);
    source.position += length;
}

[[noreturn]] void stopOnPngError (png_structp png, png_const_charp)
{
    png_longjmp (png, 1);
}

// A warning (an ancillary chunk with a bad checksum, an unknown sRGB
// profile) leaves the image itself whole.
void ignorePngWarning (png_structp, png_const_charp) {}

/** Reads the header and sets the transforms to four bytes a pixel in JUCE's
    order; false on any error, or when the size is not allowed. */
bool readPngHeader (png_structp png, png_infop info, png_uint_32& width, png_uint_32& height)
{
    if (setjmp (png_jmpbuf (png)) != 0)
        return false;

    // libpng refuses longer sides itself, and any one chunk (a colour
    // profile, compressed text) decompressing to more than 8 MB.
    png_set_user_limits (png, (png_uint_32) maxSide, (png_uint_32) maxSide);
    png_set_chunk_malloc_max (png, 8 * 1024 * 1024);
    png_read_info (png, info);

    int bitDepth = 0, colourType = 0;
    png_get_IHDR (png, info, &width, &height, &bitDepth, &colourType, nullptr, nullptr, nullptr);

    if (! sizeIsAllowed (width, height))
        return false;

    if (bitDepth == 16)
        png_set_strip_16 (png);

    if (colourType == PNG_COLOR_TYPE_PALETTE || bitDepth < 8 || png_get_valid (png, info, PNG_INFO_tRNS) != 0)
        png_set_expand (png);

    if (colourType == PNG_COLOR_TYPE_GRAY || colourType == PNG_COLOR_TYPE_GRAY_ALPHA)
        png_set_gray_to_rgb (png);

#if JUCE_LITTLE_ENDIAN
    // JUCE's pixels are B, G, R, A in memory on a little-endian machine.
    png_set_bgr (png);
    png_set_add_alpha (png, 0xff, PNG_FILLER_AFTER);
#else
    png_set_add_alpha (png, 0xff, PNG_FILLER_BEFORE);
#endif

    png_set_interlace_handling (png);
    png_read_update_info (png, info);
    return png_get_rowbytes (png, info) == (size_t) width * bytesPerPixel;
}

/** Reads every row (all passes of an interlaced file) and the chunks after
    the image, up to the end chunk; false on any error. */
bool readPngRows (png_structp png, png_infop info, png_bytepp rows)
{
    if (setjmp (png_jmpbuf (png)) != 0)
        return false;

    png_read_image (png, rows);
    png_read_end (png, info);
    return true;
}

struct PngReadStruct
{
    PngReadStruct()
    {
        png = png_create_read_struct (PNG_LIBPNG_VER_STRING, nullptr, stopOnPngError, ignorePngWarning);

        if (png != nullptr)
            info = png_create_info_struct (png);
    }

    ~PngReadStruct()
    {
        if (png != nullptr)
            png_destroy_read_struct (&png, info != nullptr ? &info : nullptr, nullptr);
    }

    PngReadStruct (const PngReadStruct&) = delete;
    PngReadStruct& operator= (const PngReadStruct&) = delete;

    png_structp png = nullptr;
    png_infop info = nullptr;
};

juce::Image decodePng (const juce::uint8* data, size_t size)
{
    PngReadStruct reader;

    if (reader.png == nullptr || reader.info == nullptr)
        return {};

    PngSource source { data, size, 0 };
    png_set_read_fn (reader.png, &source, readPngBytes);

    png_uint_32 width = 0, height = 0;

    if (! readPngHeader (reader.png, reader.info, width, height))
        return {};

    auto image = allocateImage ((int) width, (int) height);

    {
        const juce::Image::BitmapData pixels (image, juce::Image::BitmapData::writeOnly);

        if (pixels.pixelStride != bytesPerPixel)
            return {};

        std::vector<png_bytep> rows ((size_t) height);

        for (int y = 0; y < (int) height; ++y)
            rows[(size_t) y] = pixels.getLinePointer (y);

        if (! readPngRows (reader.png, reader.info, rows.data()))
            return {};
    }

    premultiply (image);
    return image;
}

// JPEG -------------------------------------------------------------------

juce::Image decodeJpeg (const juce::uint8* data, size_t size)
{
    const std::unique_ptr<void, int (*) (tjhandle)> decompressor (tjInitDecompress(), tjDestroy);

    if (decompressor == nullptr)
        return {};

    int width = 0, height = 0, subsampling = 0, colourspace = 0;

    if (tjDecompressHeader3 (decompressor.get(), data, (unsigned long) size, &width, &height, &subsampling, &colourspace) != 0)
        return {};

    // TurboJPEG cannot turn CMYK into RGB: refuse before allocating.
    if (colourspace == TJCS_CMYK || colourspace == TJCS_YCCK)
        return {};

    if (! sizeIsAllowed (width, height))
        return {};

#if JUCE_LITTLE_ENDIAN
    constexpr int pixelFormat = TJPF_BGRA;
#else
    constexpr int pixelFormat = TJPF_ARGB;
#endif

    auto image = allocateImage (width, height);
    const juce::Image::BitmapData pixels (image, juce::Image::BitmapData::writeOnly);

    if (pixels.pixelStride != bytesPerPixel)
        return {};

    // A warning (data cut short, a corrupt segment) fails too: libjpeg would
    // fill the rest with grey and call it decoded. Limiting the scans stops a
    // small progressive file from taking minutes with thousands of scans.
    // The alpha of every pixel comes out 255, so nothing to premultiply.
    const int flags = TJFLAG_STOPONWARNING | TJFLAG_LIMITSCANS;

    if (tjDecompress2 (decompressor.get(), data, (unsigned long) size, pixels.data, width, pixels.lineStride, height, pixelFormat, flags) != 0)
        return {};

    return image;
}

// GIF --------------------------------------------------------------------

struct GifSource
{
    const juce::uint8* data;
    size_t size;
    size_t position;
};

int readGifBytes (GifFileType* gif, GifByteType* destination, int count) noexcept
{
    auto& source = *static_cast<GifSource*> (gif->UserData);

    if (count <= 0)
        return 0;

    const auto available = source.size - source.position;
    const auto length = std::min ((size_t) count, available);
    std::memcpy (destination, source.data + source.position, length);
    source.position += length;
    return (int) length;
}

void closeGif (GifFileType* gif)
{
    int error = 0;
    DGifCloseFile (gif, &error);
}

/** The rows of an image in the order a GIF stores them: interlaced files
    give every eighth row first, then the ones between, in four passes. */
std::vector<int> gifRowOrder (int height, bool interlaced)
{
    std::vector<int> rows;
    rows.reserve ((size_t) height);

    if (! interlaced)
    {
        for (int y = 0; y < height; ++y)
            rows.push_back (y);

        return rows;
    }

    constexpr std::array<std::pair<int, int>, 4> passes { { { 0, 8 }, { 4, 8 }, { 2, 4 }, { 1, 2 } } };

    for (const auto& [start, step] : passes)
        for (int y = start; y < height; y += step)
            rows.push_back (y);

    return rows;
}

/** The first image of the file, read record by record so that its size is
    checked before anything is allocated for it. As JUCE's reader does, the
    image is the size of that first frame, coloured by its own colour map or
    else the file's, with the transparent index of a graphics control
    extension before it. */
juce::Image decodeGif (const juce::uint8* data, size_t size)
{
    GifSource source { data, size, 0 };
    int error = 0;
    const std::unique_ptr<GifFileType, void (*) (GifFileType*)> gif (DGifOpen (&source, readGifBytes, &error), closeGif);

    if (gif == nullptr)
        return {};

    int transparentIndex = NO_TRANSPARENT_COLOR;

    for (;;)
    {
        GifRecordType record = UNDEFINED_RECORD_TYPE;

        if (DGifGetRecordType (gif.get(), &record) == GIF_ERROR)
            return {};

        if (record == TERMINATE_RECORD_TYPE)
            return {}; // no image at all

        if (record == EXTENSION_RECORD_TYPE)
        {
            int code = 0;
            GifByteType* block = nullptr;

            if (DGifGetExtension (gif.get(), &code, &block) == GIF_ERROR)
                return {};

            if (code == GRAPHICS_EXT_FUNC_CODE && block != nullptr)
            {
                GraphicsControlBlock control {};

                if (DGifExtensionToGCB (block[0], block + 1, &control) == GIF_ERROR)
                    return {};

                transparentIndex = control.TransparentColor;
            }

            while (block != nullptr)
                if (DGifGetExtensionNext (gif.get(), &block) == GIF_ERROR)
                    return {};

            continue;
        }

        if (record == IMAGE_DESC_RECORD_TYPE)
            break;

        return {};
    }

    if (DGifGetImageDesc (gif.get()) == GIF_ERROR)
        return {};

    const auto& frame = gif->Image;

    if (! sizeIsAllowed (frame.Width, frame.Height))
        return {};

    const auto* colourMap = frame.ColorMap != nullptr ? frame.ColorMap : gif->SColorMap;

    // Without any colour map the pixels have no colours to give.
    if (colourMap == nullptr || colourMap->Colors == nullptr)
        return {};

    // Indices past the end of the colour map name no colour: they stay
    // transparent rather than reading past it.
    std::array<juce::PixelARGB, 256> palette {};

    for (int i = 0; i < std::min (colourMap->ColorCount, 256); ++i)
    {
        const auto& colour = colourMap->Colors[i];
        palette[(size_t) i].setARGB (255, colour.Red, colour.Green, colour.Blue);
    }

    if (transparentIndex >= 0 && transparentIndex < 256)
        palette[(size_t) transparentIndex].setARGB (0, 0, 0, 0);

    const int width = frame.Width;
    const int height = frame.Height;
    const auto rows = gifRowOrder (height, frame.Interlace);
    std::vector<GifPixelType> line ((size_t) width);

    auto image = allocateImage (width, height);
    const juce::Image::BitmapData pixels (image, juce::Image::BitmapData::writeOnly);

    if (pixels.pixelStride != bytesPerPixel)
        return {};

    for (const int y : rows)
    {
        // A file that ends before its last row fails here: giflib reports
        // the short read.
        if (DGifGetLine (gif.get(), line.data(), width) == GIF_ERROR)
            return {};

        auto* destination = reinterpret_cast<juce::PixelARGB*> (pixels.getLinePointer (y));

        for (int x = 0; x < width; ++x)
            destination[x] = palette[line[(size_t) x]];
    }

    return image;
}

juce::Image decodeBySignature (const juce::uint8* bytes, size_t size)
{
    if (startsWith (bytes, size, { 0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n' }))
        return decodePng (bytes, size);

    if (startsWith (bytes, size, { 0xff, 0xd8, 0xff }))
        return decodeJpeg (bytes, size);

    if (startsWith (bytes, size, { 'G', 'I', 'F', '8' }))
        return decodeGif (bytes, size);

    return {};
}

/** Opened without blocking, and read only when it is a regular file: a
    named pipe or a device under an image's name must not hold the editor
    waiting for data that never comes. On Windows the name goes to the C
    run-time as UTF-16, so that every name opens, and the file is read in
    binary mode. */
int openForReading (const juce::File& file)
{
#if JUCE_WINDOWS
    return ::_wopen (file.getFullPathName().toWideCharPointer(), _O_RDONLY | _O_BINARY | _O_NOINHERIT);
#else
    return ::open (file.getFullPathName().toRawUTF8(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
#endif
}

/** Closes a descriptor on every way out of load. */
struct FileDescriptor
{
    explicit FileDescriptor (int d) : descriptor (d) {}
    ~FileDescriptor()
    {
        if (descriptor >= 0)
            ::close (descriptor);
    }

    FileDescriptor (const FileDescriptor&) = delete;
    FileDescriptor& operator= (const FileDescriptor&) = delete;

    int descriptor;
};
} // namespace

bool sizeIsAllowed (juce::int64 width, juce::int64 height) noexcept
{
    return width >= 1 && height >= 1
        && width <= maxSide && height <= maxSide
        && width * height * bytesPerPixel <= maxDecodedBytes;
}

juce::Image decode (const void* data, size_t size)
{
    if (data == nullptr || size == 0 || (juce::int64) size > maxFileBytes)
        return {};

    // The decoders allocate only after the size checks; an allocation that
    // still fails (a machine short of memory) gives a missing image too.
    try
    {
        return decodeBySignature (static_cast<const juce::uint8*> (data), size);
    }
    catch (const std::bad_alloc&)
    {
        return {};
    }
}

juce::Image load (const juce::File& file)
{
    const FileDescriptor handle (openForReading (file));

    if (handle.descriptor < 0)
        return {};

    struct stat status;

    if (::fstat (handle.descriptor, &status) != 0 || ! S_ISREG (status.st_mode))
        return {};

    if (status.st_size <= 0 || status.st_size > maxFileBytes)
        return {};

    juce::MemoryBlock contents;

    try
    {
        contents.setSize ((size_t) status.st_size);
    }
    catch (const std::bad_alloc&)
    {
        return {};
    }

    auto* destination = static_cast<char*> (contents.getData());
    size_t done = 0;

    // A file that shrinks while it is read fails; one that grows is read
    // only as far as the size it had.
    while (done < contents.getSize())
    {
        const auto got = ::read (handle.descriptor, destination + done, contents.getSize() - done);

        if (got < 0 && errno == EINTR)
            continue;

        if (got <= 0)
            return {};

        done += (size_t) got;
    }

    return decode (contents.getData(), contents.getSize());
}
} // namespace SkinFileDecoder
