#pragma once

#include <juce_graphics/juce_graphics.h>

#include <vector>

// Image files, whole and damaged in the ways a skin file on disk can be: cut
// short, with a wrong checksum or bad compressed data, empty, not an image at
// all, or claiming a size no window could use.

namespace damaged
{
enum class Format
{
    png,
    gif,
    jpeg
};

inline const char* nameOf (Format format)
{
    switch (format)
    {
        case Format::png: return "PNG";
        case Format::gif: return "GIF";
        case Format::jpeg: break;
    }

    return "JPEG";
}

/** A whole, small file of the format: a red and blue picture. */
inline juce::MemoryBlock wholeFile (Format format)
{
    if (format == Format::gif)
    {
        // 2 x 1 pixels, a two-colour table (red, blue), LZW codes of 3 bits:
        // clear, 0, 1, end.
        const unsigned char gif[] = { 'G', 'I', 'F', '8', '9', 'a', 2, 0, 1, 0, 0x80, 0, 0,
                                      0xff, 0, 0, 0, 0, 0xff,
                                      0x2c, 0, 0, 0, 0, 2, 0, 1, 0, 0,
                                      2, 2, 0x44, 0x0a, 0,
                                      0x3b };
        return { gif, sizeof (gif) };
    }

    juce::Image image (juce::Image::RGB, 64, 32, true, juce::SoftwareImageType());
    image.clear ({ 0, 0, 32, 32 }, juce::Colours::red);
    image.clear ({ 32, 0, 32, 32 }, juce::Colours::blue);

    juce::MemoryOutputStream out;

    if (format == Format::png)
        juce::PNGImageFormat().writeImageToStream (image, out);
    else
        juce::JPEGImageFormat().writeImageToStream (image, out);

    return out.getMemoryBlock();
}

/** Big-endian CRC-32 of PNG chunks, over type and data. */
inline juce::uint32 pngCrc (const juce::uint8* data, size_t size)
{
    juce::uint32 crc = 0xffffffff;

    for (size_t i = 0; i < size; ++i)
    {
        crc ^= data[i];

        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
    }

    return crc ^ 0xffffffff;
}

inline void writeBigEndian (juce::uint8* at, juce::uint32 value)
{
    at[0] = (juce::uint8) (value >> 24);
    at[1] = (juce::uint8) (value >> 16);
    at[2] = (juce::uint8) (value >> 8);
    at[3] = (juce::uint8) value;
}

/** Where the compressed picture starts: PNG's first IDAT data, GIF's first
    LZW data, JPEG's data after the start of scan. */
inline size_t compressedDataStart (Format format, const juce::MemoryBlock& file)
{
    const auto* bytes = static_cast<const juce::uint8*> (file.getData());

    for (size_t i = 0; i + 4 < file.getSize(); ++i)
    {
        if (format == Format::png && std::memcmp (bytes + i, "IDAT", 4) == 0)
            return i + 4;

        if (format == Format::jpeg && bytes[i] == 0xff && bytes[i + 1] == 0xda)
            return i + 2 + ((size_t) bytes[i + 2] << 8 | bytes[i + 3]);

        if (format == Format::gif && bytes[i] == 0x2c)
            return i + 11;
    }

    return file.getSize() / 2;
}

/** The file claiming a picture of width x height: the PNG header (with a
    correct checksum), GIF's screen and image sizes, JPEG's frame size. */
inline juce::MemoryBlock withDeclaredSize (Format format, juce::MemoryBlock file, juce::uint32 width, juce::uint32 height)
{
    auto* bytes = static_cast<juce::uint8*> (file.getData());

    if (format == Format::png)
    {
        // Signature (8), length (4), "IHDR", width, height, ...: CRC after 13 bytes of data.
        writeBigEndian (bytes + 16, width);
        writeBigEndian (bytes + 20, height);
        writeBigEndian (bytes + 29, pngCrc (bytes + 12, 17));
    }
    else if (format == Format::gif)
    {
        const auto little = [] (juce::uint8* at, juce::uint32 value) {
            at[0] = (juce::uint8) value;
            at[1] = (juce::uint8) (value >> 8);
        };
        little (bytes + 6, juce::jmin (width, 65535u));
        little (bytes + 8, juce::jmin (height, 65535u));
        little (bytes + 24, juce::jmin (width, 65535u));
        little (bytes + 26, juce::jmin (height, 65535u));
    }
    else
    {
        for (size_t i = 0; i + 9 < file.getSize(); ++i)
            if (bytes[i] == 0xff && (bytes[i + 1] == 0xc0 || bytes[i + 1] == 0xc2))
            {
                // Marker, length (2), precision (1), height (2), width (2).
                bytes[i + 5] = (juce::uint8) (juce::jmin (height, 65535u) >> 8);
                bytes[i + 6] = (juce::uint8) juce::jmin (height, 65535u);
                bytes[i + 7] = (juce::uint8) (juce::jmin (width, 65535u) >> 8);
                bytes[i + 8] = (juce::uint8) juce::jmin (width, 65535u);
                break;
            }
    }

    return file;
}

struct Damage
{
    const char* name;
    juce::MemoryBlock (*apply) (Format, const juce::MemoryBlock&);
};

/** Every kind of damage, each a function of the whole file. */
inline std::vector<Damage> allDamages()
{
    return {
        { "cut short in the middle", [] (Format, const juce::MemoryBlock& file) { return juce::MemoryBlock (file.getData(), file.getSize() / 2); } },
        { "cut short in the compressed data",
          [] (Format format, const juce::MemoryBlock& file) { return juce::MemoryBlock (file.getData(), compressedDataStart (format, file) + 3); } },
        { "cut short after the signature", [] (Format, const juce::MemoryBlock& file) { return juce::MemoryBlock (file.getData(), 6); } },
        { "a wrong checksum or a flipped byte",
          [] (Format format, const juce::MemoryBlock& file) {
              auto copy = file;
              static_cast<juce::uint8*> (copy.getData())[compressedDataStart (format, file) + 2] ^= 0x5a;
              return copy;
          } },
        { "bad compressed data",
          [] (Format format, const juce::MemoryBlock& file) {
              auto copy = file;
              auto* bytes = static_cast<juce::uint8*> (copy.getData());
              const auto start = compressedDataStart (format, file);

              for (auto i = start; i < juce::jmin (copy.getSize() - 2, start + 64); ++i)
                  bytes[i] = (juce::uint8) (i * 77 + 13);

              return copy;
          } },
        { "zero bytes", [] (Format, const juce::MemoryBlock&) { return juce::MemoryBlock(); } },
        { "not an image", [] (Format, const juce::MemoryBlock&) { return juce::MemoryBlock ("<skin>this is text</skin>\n", 26); } },
        { "a longer side than the data holds", [] (Format format, const juce::MemoryBlock& file) { return withDeclaredSize (format, file, 20000, 10); } },
        // Only a PNG header can say so; GIF and JPEG sides end at 65535.
        { "over 2^20 pixels a side", [] (Format format, const juce::MemoryBlock& file) { return withDeclaredSize (format, file, (1u << 20) + 1, 1); } },
        { "over 256 MB decoded", [] (Format format, const juce::MemoryBlock& file) { return withDeclaredSize (format, file, 16384, 16384); } },
    };
}
} // namespace damaged
