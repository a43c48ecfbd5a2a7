#include "SkinImages.h"

#include "SkinFileDecoder.h"

SkinImages::SkinImages (const juce::File& skinFolder)
    : folder (skinFolder),
      fromFolder (skinFolder.isDirectory())
{
}

juce::File SkinImages::findSkinFolder (const ostrel::PluginState& state)
{
    const auto skinIn = [&state] (const juce::File& dataFolder) {
        return dataFolder.getChildFile (state.pluginFolderName).getChildFile ("Skin");
    };

    if (const auto user = skinIn (state.dataFolder); user.isDirectory())
        return user;

    for (const auto& system : state.systemDataFolders)
        if (const auto folder = skinIn (system); folder.isDirectory())
            return folder;

    return skinIn (state.dataFolder);
}

juce::Image SkinImages::get (const juce::String& relativePath) const
{
    if (! fromFolder)
        return {};

    // Decoded by code that turns any damage into a missing image (JUCE's
    // loaders can take the host down), and shared between windows while the
    // file stays as it was: its size and time are part of the key.
    const auto file = folder.getChildFile (relativePath);
    const auto key = (file.getFullPathName() + "|" + juce::String (file.getSize()) + "|"
                      + juce::String (file.getLastModificationTime().toMilliseconds()))
                         .hashCode64();

    if (auto cached = juce::ImageCache::getFromHashCode (key); cached.isValid())
        return cached;

    auto image = SkinFileDecoder::load (file);

    if (image.isValid())
        juce::ImageCache::addImageToCache (image, key);

    return image;
}
