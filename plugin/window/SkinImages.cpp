#include "SkinImages.h"

#include "CorvaneDefaultSkin.h"

SkinImages::SkinImages (const juce::File& skinFolder)
    : folder (skinFolder),
      fromFolder (skinFolder.isDirectory())
{
}

juce::MemoryBlock SkinImages::getDefaultSkinArchive()
{
    return { CorvaneDefaultSkin::DefaultSkin_zip, (size_t) CorvaneDefaultSkin::DefaultSkin_zipSize };
}

juce::Image SkinImages::get (const juce::String& relativePath) const
{
    if (fromFolder)
        return juce::ImageCache::getFromFile (folder.getChildFile (relativePath));

    // The built-in images are cached under a key of their own, so every
    // editor after the first takes them decoded while they are in use.
    const auto key = ("CorvaneDefaultSkin/" + relativePath).hashCode64();

    if (auto cached = juce::ImageCache::getFromHashCode (key); cached.isValid())
        return cached;

    juce::MemoryInputStream archiveStream (CorvaneDefaultSkin::DefaultSkin_zip, (size_t) CorvaneDefaultSkin::DefaultSkin_zipSize, false);
    juce::ZipFile archive (archiveStream);

    if (const auto* entry = archive.getEntry (relativePath))
        if (std::unique_ptr<juce::InputStream> stream (archive.createStreamForEntry (*entry)); stream != nullptr)
        {
            juce::MemoryBlock bytes;
            stream->readIntoMemoryBlock (bytes);
            auto image = juce::ImageFileFormat::loadFrom (bytes.getData(), bytes.getSize());

            if (image.isValid())
                juce::ImageCache::addImageToCache (image, key);

            return image;
        }

    return {};
}
