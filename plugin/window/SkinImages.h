#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** Where the editor's pictures come from: the skin folder on disk when it
    exists, file by file (a missing file gives a null image); when there is
    no such folder at all, the default skin built into the plug-in, so that a
    plug-in copied on its own into a host's folder still has its look. */
class SkinImages
{
public:
    explicit SkinImages (const juce::File& skinFolder);

    /** The image at this path below the skin folder ("big knob/knob_big_on.png"),
        or a null image. Decoded images are shared through juce::ImageCache. */
    juce::Image get (const juce::String& relativePath) const;

    /** True when the images come from the skin folder on disk. */
    bool usesFolder() const noexcept { return fromFolder; }

    /** The built-in default skin, as a zip archive of the skin folder. */
    static juce::MemoryBlock getDefaultSkinArchive();

private:
    juce::File folder;
    bool fromFolder;
};
