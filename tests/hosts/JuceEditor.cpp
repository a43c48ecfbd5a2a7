// The editor command: the plug-in's editor in a window of its own at a
// host's scale, and a picture of it.

#include "JucePlugin.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <utility>

// Xlib's macros (None, Bool, Status...) come after every other header.
#include "ScreenCapture.h"

namespace jucehost
{
namespace
{
/** What the screen shows in the window's area, as a binary PPM. */
juce::MemoryBlock screenshot (Display* display, ::Window window, int& width, int& height)
{
    screencapture::Way way;
    way.windowWhenOffScreen = false;
    way.roundChannels = false;
    screencapture::Picture picture;

    switch (screencapture::capture (display, window, way, picture))
    {
        case screencapture::Outcome::taken: break;
        case screencapture::Outcome::windowGone: fail (exitFailure, "the editor's window is gone");
        case screencapture::Outcome::unreadable: fail (exitFailure, "cannot read the screen");
    }

    width = picture.width;
    height = picture.height;

    const auto bytes = screencapture::ppm (picture);
    return { bytes.data(), bytes.size() };
}
} // namespace

int showEditor (Format format, const juce::String& pluginArg, const juce::StringArray& options)
{
    float scale = 1.0f;
    juce::File shot;
    std::optional<juce::Point<int>> pointer;

    for (int i = 0; i + 1 < options.size(); i += 2)
    {
        if (options[i] == "--pointer" && i + 2 < options.size())
        {
            pointer = juce::Point<int> (options[i + 1].getIntValue(), options[i + 2].getIntValue());
            ++i;
        }
        else if (options[i] == "--scale")
            scale = options[i + 1].getFloatValue();
        else if (options[i] == "--shot")
            shot = juce::File::getCurrentWorkingDirectory().getChildFile (options[i + 1]);
        else
            fail (exitBadArguments, "unknown editor option " + options[i]);
    }

    if (! (scale > 0.0f) || shot == juce::File())
        fail (exitBadArguments, "editor takes --scale S, --shot FILE.ppm and optionally --pointer X Y");

    // Without a window manager some of JUCE's window properties name atoms
    // that do not exist; Xlib's default handler would end the process.
    XSetErrorHandler ([] (Display*, XErrorEvent*) { return 0; });

    // A connection of its own, held to the end: a display server with no
    // clients left resets, and the pointer with it.
    auto* display = XOpenDisplay (nullptr);

    if (display == nullptr)
        fail (exitFailure, "cannot open the X display");

    if (pointer.has_value())
    {
        XWarpPointer (display, 0, DefaultRootWindow (display), 0, 0, 0, 0, pointer->x, pointer->y);
        XSync (display, False);
    }

    Host host (format, pluginArg, 44100.0, 512);
    std::unique_ptr<juce::AudioProcessorEditor> editor (host.instance->createEditorIfNeeded());

    if (editor == nullptr)
        fail (exitFailure, "the plug-in has no editor");

    editor->setScaleFactor (scale);
    editor->setTopLeftPosition (0, 0);
    editor->addToDesktop (juce::ComponentPeer::windowAppearsOnTaskbar);
    editor->setVisible (true);

    auto* peer = editor->getPeer();

    if (peer == nullptr)
        fail (exitFailure, "the editor has no window");

    // The plug-in shows its window and paints it in its own time: the picture
    // is taken once two, half a second apart, are the same and not of one
    // colour throughout.
    int width = 0, height = 0;
    juce::MemoryBlock picture, previous;

    const auto blank = [&picture] {
        const auto* bytes = static_cast<const char*> (picture.getData());
        const auto size = picture.getSize();
        const auto header = juce::String (juce::CharPointer_UTF8 (bytes), juce::jmin ((size_t) 32, size)).indexOf ("255\n") + 4;
        return size < (size_t) header + 3
            || std::all_of (bytes + header, bytes + size, [first = bytes[header]] (char c) { return c == first; });
    };

    for (int attempt = 0; attempt < 20 && (picture.isEmpty() || picture != previous || blank()); ++attempt)
    {
        // JUCE's LV2 host embeds the plug-in's window through XEmbed, which
        // now and then leaves it unmapped for good, the more often the busier
        // the machine; hiding the editor and showing it again embeds it anew.
        if (attempt % 4 == 3 && ! picture.isEmpty() && blank())
        {
            editor->setVisible (false);
            juce::MessageManager::getInstance()->runDispatchLoopUntil (100);
            editor->setVisible (true);
        }

        juce::MessageManager::getInstance()->runDispatchLoopUntil (500);
        previous = std::exchange (picture, screenshot (display, (::Window) (juce::pointer_sized_uint) peer->getNativeHandle(), width, height));
    }

    if (blank())
        fail (exitWindowBlank, "the editor's window stayed blank");

    if (! shot.replaceWithData (picture.getData(), picture.getSize()))
        fail (exitBadArguments, "cannot write " + shot.getFullPathName());

    const auto bounds = peer->getBounds();
    printLine ("window", juce::String (bounds.getWidth()) + " " + juce::String (bounds.getHeight()));
    printLine ("shot", juce::String (width) + " " + juce::String (height));

    editor->removeFromDesktop();
    editor.reset();
    XCloseDisplay (display);
    return 0;
}
} // namespace jucehost
