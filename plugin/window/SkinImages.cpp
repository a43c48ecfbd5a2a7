#include "SkinImages.h"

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

    return juce::ImageCache::getFromFile (folder.getChildFile (relativePath));
}
