#pragma once

#include "support/ImageTestHelpers.h"
#include "plugin/PluginProcessor.h"
#include "plugin/window/PluginEditor.h"
#include "plugin/window/SkinPainter.h"

// The plug-in's window as a host shows it at a scale, and the skin painter's
// own picture of the same window to hold it against.

/** A processor whose folders hold no skin and no size file, so that the
    window draws its default skin. */
struct ScaleRig
{
    ScaleRig()
    {
        processor.pluginState.dataFolder = data.getFile();
        processor.pluginState.settingsFolder = data.getFile();
        processor.pluginState.systemDataFolders.clear();
        processor.getParameters()[2]->setValue (0.7f); // Dry/Wet
        processor.getParameters()[1]->setValue (0.3f); // Fade
        processor.getParameters()[3]->setValue (0.4f); // "1/2 Bar"
    }

    std::unique_ptr<CorvaneLoopAudioProcessorEditor> open (float scale)
    {
        auto editor = std::make_unique<CorvaneLoopAudioProcessorEditor> (processor);
        editor->setScaleFactor (scale);
        // Lets the on/off animation finish.
        juce::MessageManager::getInstance()->runDispatchLoopUntil (300);
        return editor;
    }

    juce::TemporaryFile data;
    CorvaneLoopAudioProcessor processor;
};

inline juce::Image blackImage (int width, int height)
{
    juce::Image image (juce::Image::ARGB, width, height, true, juce::SoftwareImageType());
    image.clear (image.getBounds(), juce::Colours::black);
    return image;
}

/** The window's pixels, as the host's window shows the editor with the
    transform its scale gives it. */
inline juce::Image windowPixels (CorvaneLoopAudioProcessorEditor& editor, const juce::String& name)
{
    const auto area = editor.getBounds().transformedBy (editor.getTransform());
    auto image = blackImage (area.getWidth(), area.getHeight());

    {
        juce::Graphics g (image);
        g.addTransform (editor.getTransform());
        editor.paintEntireComponent (g, false);
    }

    keepImage (image, name);
    return image;
}

/** The painter's own picture of the window with these settings, drawn
    directly at the scale. The resize corner is drawn over it as the editor
    draws it. */
inline juce::Image painterPicture (CorvaneLoopAudioProcessorEditor& editor, float scale, const skin::WindowSettings& settings,
                                   const juce::String& name)
{
    const auto area = editor.getBounds().transformedBy (editor.getTransform());
    auto image = blackImage (area.getWidth(), area.getHeight());

    {
        juce::Graphics g (image);
        g.addTransform (juce::AffineTransform::scale (scale));
        skin::paintWindow (g, settings);
        g.setOrigin (editor.resizer->getPosition());
        editor.resizer->paintEntireComponent (g, false);
    }

    keepImage (image, name);
    return image;
}

/** The settings ScaleRig opens the window with. */
inline skin::WindowSettings rigSettings()
{
    return { 0.7f, 1.0f, 0.3f, 2, -1 };
}
