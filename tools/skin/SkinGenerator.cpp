// corvane-skin-generator: draws the plug-in's default skin and writes it as
// PNG files into a folder, in the layout the editor reads (the files named in
// plugin/window/SkinLayout.h): the background, the film strips of the two
// knobs and the on/off button, and a picture of each look of each
// segment-length button.
//
// With --preview it writes instead a few pictures to judge the skin by: the
// window put together with its controls, at full size and at a third, and
// sample frames of each strip.
//
// With --icons it writes the standalone application's icon, drawn afresh at
// each size the desktops look for, in the layout of an icon theme: a folder
// NxN/apps per size, as under share/icons/hicolor.
//
// With --windows-icon it writes the same icon as one Windows .ico file, each
// size drawn afresh and kept as PNG (as Windows reads icons since Vista), at
// the sizes Explorer, the taskbar and the Start menu show.

#include <juce_events/juce_events.h>
#include <juce_graphics/juce_graphics.h>

#include <cstdio>
#include <functional>
#include <vector>

#include "tools/CommandLine.h"
#include "plugin/window/SkinDrawing.h"
#include "plugin/window/SkinPainter.h"

namespace
{
int fail (const juce::String& message)
{
    std::fprintf (stderr, "corvane-skin-generator: %s\n", message.toRawUTF8());
    return 1;
}

/** Writes the picture through a temporary file beside the target, so that a
    failed run never leaves a cut-off image under the real name. */
juce::Result writePng (const juce::Image& image, const juce::File& file)
{
    const auto folder = file.getParentDirectory();

    if (const auto created = folder.createDirectory(); created.failed())
        return juce::Result::fail ("cannot create the folder " + folder.getFullPathName() + ": " + created.getErrorMessage());

    juce::TemporaryFile temporary (file);

    {
        juce::FileOutputStream out (temporary.getFile());

        if (! out.openedOk())
            return juce::Result::fail ("cannot write " + file.getFullPathName() + ": " + out.getStatus().getErrorMessage());

        if (! juce::PNGImageFormat().writeImageToStream (image, out))
            return juce::Result::fail ("cannot encode " + file.getFullPathName());

        out.flush();

        if (out.getStatus().failed())
            return juce::Result::fail ("cannot write " + file.getFullPathName() + ": " + out.getStatus().getErrorMessage());
    }

    if (! temporary.overwriteTargetFileWithTemporary())
        return juce::Result::fail ("cannot replace " + file.getFullPathName());

    return juce::Result::ok();
}

using FramePainter = std::function<void (juce::Graphics&, float)>;

/** A vertical film strip, each frame painted straight into its place: the
    big knob's strip is some 200 MB, and one copy of it is enough. */
juce::Image paintStrip (int size, int frames, const FramePainter& paintFrame)
{
    juce::Image strip (juce::Image::ARGB, size, size * frames, true, juce::SoftwareImageType());
    juce::Graphics g (strip);

    for (int frame = 0; frame < frames; ++frame)
    {
        const juce::Graphics::ScopedSaveState state (g);
        g.reduceClipRegion (0, frame * size, size, size);
        g.setOrigin (0, frame * size);
        paintFrame (g, (float) frame / (float) (frames - 1));
    }

    return strip;
}

juce::Image paintImage (juce::Image::PixelFormat format, int width, int height,
                        const std::function<void (juce::Graphics&)>& paint)
{
    juce::Image image (format, width, height, true, juce::SoftwareImageType());
    juce::Graphics g (image);
    paint (g);
    return image;
}

/** Without a font the labels and button texts would silently come out blank,
    and a skin like that is worse than none. */
bool haveFont()
{
    juce::GlyphArrangement glyphs;
    glyphs.addLineOfText (skin::drawing::boldFont (20.0f), "FADE", 0.0f, 0.0f);
    return glyphs.getBoundingBox (0, -1, true).getWidth() > 0.0f;
}

//==============================================================================
juce::Result writeSkin (const juce::File& folder)
{
    using namespace skin;

    if (folder.existsAsFile())
        return juce::Result::fail (folder.getFullPathName() + " is a file, not a folder");

    if (const auto created = folder.createDirectory(); created.failed())
        return juce::Result::fail ("cannot create the folder " + folder.getFullPathName() + ": " + created.getErrorMessage());

    // One picture at a time, each let go before the next is painted.
    const std::pair<juce::String, std::function<juce::Image()>> pictures[] = {
        { backgroundFile, [] { return paintImage (juce::Image::RGB, windowWidth, windowHeight, paintBackground); } },
        { bigKnobFile, [] { return paintStrip (bigKnobSize, bigKnobFrames, paintBigKnobFrame); } },
        { fadeKnobFile, [] { return paintStrip (fadeKnobSize, fadeKnobFrames, paintFadeKnobFrame); } },
        { bigButtonFile, [] { return paintStrip (bigButtonSize, bigButtonFrames, paintBigButtonFrame); } },
    };

    for (const auto& [path, paint] : pictures)
        if (const auto written = writePng (paint(), folder.getChildFile (path)); written.failed())
            return written;

    for (int index = 0; index < numBarButtons; ++index)
    {
        for (const auto look : { ButtonLook::off, ButtonLook::hover, ButtonLook::on })
        {
            const auto image = paintImage (juce::Image::ARGB, barButtonWidth, barButtonHeight,
                                           [index, look] (juce::Graphics& g) { paintBarButton (g, index, look); });

            if (const auto written = writePng (image, folder.getChildFile (barButtonFile (index, look))); written.failed())
                return written;
        }
    }

    return juce::Result::ok();
}

//==============================================================================
/** The window as the editor shows it, with every control at the given setting. */
juce::Image paintWindow (float mix, float onness, float fade, int selected, int hovered)
{
    return paintImage (juce::Image::RGB, skin::windowWidth, skin::windowHeight, [=] (juce::Graphics& g) {
        skin::paintWindow (g, { mix, onness, fade, selected, hovered });
    });
}

/** Each output pixel the plain average of a square of input pixels. */
juce::Image shrink (const juce::Image& source, int factor)
{
    juce::Image result (juce::Image::RGB, source.getWidth() / factor, source.getHeight() / factor, true, juce::SoftwareImageType());

    for (int y = 0; y < result.getHeight(); ++y)
        for (int x = 0; x < result.getWidth(); ++x)
        {
            int red = 0, green = 0, blue = 0;

            for (int dy = 0; dy < factor; ++dy)
                for (int dx = 0; dx < factor; ++dx)
                {
                    const auto pixel = source.getPixelAt (x * factor + dx, y * factor + dy);
                    red += pixel.getRed();
                    green += pixel.getGreen();
                    blue += pixel.getBlue();
                }

            const auto count = factor * factor;
            result.setPixelAt (x, y, juce::Colour ((juce::uint8) (red / count), (juce::uint8) (green / count), (juce::uint8) (blue / count)));
        }

    return result;
}

/** Sample frames side by side on the window's grey, each scaled by the factor. */
juce::Image paintFrameSheet (int size, const std::vector<float>& positions, float scale, const FramePainter& paintFrame)
{
    const auto cell = juce::roundToInt ((float) size * scale) + 20;

    return paintImage (juce::Image::RGB, cell * (int) positions.size(), cell, [&] (juce::Graphics& g) {
        g.fillAll (juce::Colour (0xff1e1e1e));

        for (size_t i = 0; i < positions.size(); ++i)
        {
            const juce::Graphics::ScopedSaveState state (g);
            g.addTransform (juce::AffineTransform::scale (scale).translated ((float) (cell * (int) i + 10), 10.0f));
            paintFrame (g, positions[i]);
        }
    });
}

juce::Result writePreview (const juce::File& folder)
{
    using namespace skin;

    const auto window = paintWindow (0.7f, 1.0f, 0.3f, 1, 3);
    const std::vector<float> positions { 0.0f, 0.25f, 0.5f, 0.75f, 1.0f };

    const std::pair<juce::String, juce::Image> pictures[] = {
        { "window-on.png", window },
        { "window-off.png", paintWindow (0.0f, 0.0f, 0.0f, 5, -1) },
        { "window-third.png", shrink (window, 3) },
        { "big-knob-frames.png", paintFrameSheet (bigKnobSize, positions, 0.5f, paintBigKnobFrame) },
        { "fade-knob-frames.png", paintFrameSheet (fadeKnobSize, positions, 1.0f, paintFadeKnobFrame) },
        { "big-button-frames.png", paintFrameSheet (bigButtonSize, positions, 1.0f, paintBigButtonFrame) },
        { "bar-buttons.png", paintImage (juce::Image::RGB, 860, 3 * 80, [] (juce::Graphics& g) {
              g.fillAll (juce::Colour (0xff0d0d0d));
              int row = 0;

              for (auto look : { ButtonLook::off, ButtonLook::hover, ButtonLook::on })
              {
                  for (int index = 0; index < numBarButtons; ++index)
                  {
                      const juce::Graphics::ScopedSaveState state (g);
                      g.setOrigin (15 + barButtonX (index), 10 + 80 * row);
                      paintBarButton (g, index, look);
                  }

                  ++row;
              }
          }) },
    };

    for (const auto& [name, image] : pictures)
        if (const auto written = writePng (image, folder.getChildFile (name)); written.failed())
            return written;

    return juce::Result::ok();
}

//==============================================================================
/** The sizes the freedesktop icon themes name folders after, from a panel's
    16 pixels to a launcher's 256. */
constexpr int iconSizes[] = { 16, 22, 24, 32, 48, 64, 128, 256 };

/** The Dry/Wet ring with the on/off button inside it, as the window shows
    them, on a rounded square of the window's body colours. Everything is drawn as shapes at the icon's own size, so that the
    small ones are as crisp as their pixels allow; the corners are left
    transparent, as docks and menus expect. */
juce::Image paintIcon (int size)
{
    using namespace skin;

    return paintImage (juce::Image::ARGB, size, size, [size] (juce::Graphics& g) {
        // A whole-pixel margin, so that the square's straight edges fall on
        // pixel boundaries and stay sharp.
        const auto margin = (float) (size / 16);
        const auto square = juce::Rectangle<float> ((float) size, (float) size).reduced (margin);
        const auto corner = square.getWidth() * 0.18f;

        juce::Path body;
        body.addRoundedRectangle (square, corner);
        const juce::Graphics::ScopedSaveState inside (g);
        g.reduceClipRegion (body);

        g.setGradientFill (drawing::verticalGradient (juce::Colour (0xff262626), juce::Colour (0xff171717), square));
        g.fillAll();

        // The window's red top line; below 32 pixels it would be a whole
        // row of red, louder than the ring.
        if (size >= 32)
        {
            g.setColour (drawing::palette::red);
            g.fillRect (square.withHeight (square.getHeight() / 48.0f));
        }

        // The ring sits in a darker well, as in the window, which fills the
        // square but for a narrow rim.
        const auto centre = square.getCentre();
        const auto ringSide = square.getWidth() * 0.92f;
        juce::ColourGradient well (juce::Colour (0xff0e0e0e), centre,
                                   juce::Colour (0xff161616), centre.translated (ringSide * 0.5f, 0.0f), true);
        g.setGradientFill (well);
        g.fillPath (drawing::disc (centre, ringSide * 0.5f));

        g.addTransform (juce::AffineTransform::scale (ringSide / (float) bigKnobSize)
                            .translated (centre.x - ringSide * 0.5f, centre.y - ringSide * 0.5f));
        paintBigKnobFrame (g, 0.7f);

        // The button sits where the window puts it: in the ring's middle.
        g.addTransform (juce::AffineTransform::translation ((float) (bigButtonX - bigKnobX), (float) (bigButtonY - bigKnobY)));
        paintBigButtonFrame (g, 1.0f);
    });
}

/** The sizes of the Windows icon: the small and large icons at 100 % to
    250 % display scaling, and Explorer's largest view. */
constexpr int windowsIconSizes[] = { 16, 20, 24, 32, 40, 48, 64, 256 };

void writeLittleEndian (juce::MemoryOutputStream& out, int value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.writeByte ((char) ((value >> (8 * i)) & 0xff));
}

/** An .ico file: its directory of images, then each image as a PNG file. */
juce::Result writeWindowsIcon (const juce::File& file)
{
    std::vector<juce::MemoryBlock> pictures;

    for (const auto size : windowsIconSizes)
    {
        juce::MemoryOutputStream png;

        if (! juce::PNGImageFormat().writeImageToStream (paintIcon (size), png))
            return juce::Result::fail ("cannot encode the icon at " + juce::String (size) + " pixels");

        pictures.push_back (png.getMemoryBlock());
    }

    constexpr int headerBytes = 6, entryBytes = 16;
    juce::MemoryOutputStream ico;
    writeLittleEndian (ico, 0, 2); // reserved
    writeLittleEndian (ico, 1, 2); // an icon, not a cursor
    writeLittleEndian (ico, (int) pictures.size(), 2);
    auto offset = headerBytes + entryBytes * (int) pictures.size();

    for (size_t i = 0; i < pictures.size(); ++i)
    {
        const auto size = windowsIconSizes[i];
        writeLittleEndian (ico, size % 256, 1); // 0 stands for 256
        writeLittleEndian (ico, size % 256, 1);
        writeLittleEndian (ico, 0, 1); // no palette
        writeLittleEndian (ico, 0, 1);
        writeLittleEndian (ico, 1, 2); // planes
        writeLittleEndian (ico, 32, 2); // bits per pixel
        writeLittleEndian (ico, (int) pictures[i].getSize(), 4);
        writeLittleEndian (ico, offset, 4);
        offset += (int) pictures[i].getSize();
    }

    for (const auto& picture : pictures)
        ico.write (picture.getData(), picture.getSize());

    if (const auto created = file.getParentDirectory().createDirectory(); created.failed())
        return created;

    juce::TemporaryFile temporary (file);

    if (! temporary.getFile().replaceWithData (ico.getData(), ico.getDataSize()) || ! temporary.overwriteTargetFileWithTemporary())
        return juce::Result::fail ("cannot write " + file.getFullPathName());

    return juce::Result::ok();
}

juce::Result writeIcons (const juce::File& folder)
{
    for (const auto size : iconSizes)
    {
        const auto name = juce::String (size) + "x" + juce::String (size) + "/apps/corvane-reverse.png";

        if (const auto written = writePng (paintIcon (size), folder.getChildFile (name)); written.failed())
            return written;
    }

    return juce::Result::ok();
}
} // namespace

//==============================================================================
int main (int argc, char* argv[])
{
    const juce::ScopedJuceInitialiser_GUI juceInitialiser;

    const auto arguments = commandLineArguments (argc, argv);
    const auto mode = arguments.size() == 2 ? arguments[0] : juce::String();
    const bool preview = mode == "--preview", icons = mode == "--icons", windowsIcon = mode == "--windows-icon";

    if (arguments.size() != 1 && ! preview && ! icons && ! windowsIcon)
    {
        std::fprintf (stderr, "usage: corvane-skin-generator SKIN_FOLDER\n"
                              "       corvane-skin-generator --preview FOLDER\n"
                              "       corvane-skin-generator --icons FOLDER\n"
                              "       corvane-skin-generator --windows-icon FILE.ico\n");
        return 2;
    }

    const auto folderName = arguments[arguments.size() - 1];

    if (folderName.isEmpty() || folderName.startsWith ("-"))
        return fail ("expected a folder, not \"" + folderName + "\"");

    // The icon has no text on it: it is drawn at build time, where nothing
    // of the text should be needed.
    if (! icons && ! windowsIcon && ! haveFont())
        return fail ("no font to draw the labels with");

    const auto folder = juce::File::getCurrentWorkingDirectory().getChildFile (folderName);
    auto write = writeSkin;

    if (windowsIcon)
        write = writeWindowsIcon;
    else if (icons)
        write = writeIcons;
    else if (preview)
        write = writePreview;

    const auto result = write (folder);

    if (result.failed())
        return fail (result.getErrorMessage());

    return 0;
}
