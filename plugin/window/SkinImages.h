#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "ostrel/state/PluginState.h"

/** Where the editor's pictures come from: a skin folder on disk, file by
    file (a missing or damaged file gives a null image). Without a skin folder
    the window draws its default skin by code (SkinPainter), so nothing here
    is used. */
class SkinImages
{
public:
    explicit SkinImages (const juce::File& skinFolder);

    /** The skin folder to use: the plug-in's "Skin" folder in the user's data
        folder if it exists, else the first that exists in the machine's data
        folders; a File that does not exist when there is none. */
    static juce::File findSkinFolder (const ostrel::PluginState& state);

    /** The image at this path below the skin folder ("big knob/knob_big_on.png"),
        or a null image. Decoded images are shared through juce::ImageCache
        while the file stays the same. */
    juce::Image get (const juce::String& relativePath) const;

    /** True when there is a skin folder to read images from. */
    bool usesFolder() const noexcept { return fromFolder; }

private:
    juce::File folder;
    bool fromFolder;
};
