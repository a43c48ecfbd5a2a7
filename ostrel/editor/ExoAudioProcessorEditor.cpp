/*
 * Hosts a content component laid out at a fixed design size and scaled by a transform to the
 * editor's size, with a corner resizer that keeps the design aspect ratio. The size comes from the
 * processor's last editor, else from a GUISize.txt file in the settings folder or the legacy one,
 * and resizeEnd() stores it in both places. Call setContent() before setUpSize(): applySize() sets
 * the content's transform only when content is there.
 */
#include "ExoAudioProcessorEditor.h"

#include <cmath>

#include "../state/ExoAudioProcessor.h"
#include "../state/NumberText.h"
#include "../state/WellFormedXml.h"

namespace ostrel
{

ExoAudioProcessorEditor::ExoAudioProcessorEditor (ExoAudioProcessor& owner)
    : juce::AudioProcessorEditor (owner),
      processor (&owner)
{
}

ExoAudioProcessorEditor::~ExoAudioProcessorEditor()
{
    // The corner refers to the editor as its constrainer, so it is destroyed first.
    resizer.reset();
    contentComponent.reset();
}

void ExoAudioProcessorEditor::setContent (juce::Component* content)
{
    // Takes ownership and deletes any previous content; null leaves the editor empty.
    contentComponent.reset (content);

    if (content != nullptr)
        addAndMakeVisible (content);
}

juce::File ExoAudioProcessorEditor::getSizeFile() const
{
    return processor->pluginState.settingsFolder.getChildFile (processor->pluginState.pluginFolderName)
        .getChildFile ("GUISize.txt");
}

juce::File ExoAudioProcessorEditor::getLegacySizeFile() const
{
    const auto& legacy = processor->pluginState.legacyDataFolder;
    // An unset legacy folder gives a nonexistent file, which restoreSize() then passes over.
    return legacy == juce::File() ? juce::File() : legacy.getChildFile (processor->pluginState.pluginFolderName).getChildFile ("GUISize.txt");
}

//==============================================================================
void ExoAudioProcessorEditor::setUpSize (int width, int height, bool scaleInFile, bool halfOnReset)
{
    // The editor is both the resized component and the constrainer, so drags arrive in
    // applyBoundsToComponent() and resizeEnd(); the mouse listener lets double-clicks on the
    // corner reach mouseDoubleClick().
    resizer = std::make_unique<juce::ResizableCornerComponent> (this, this);
    addAndMakeVisible (*resizer);
    resizer->addMouseListener (this, false);

    storeScaleInFile = scaleInFile;
    designWidth = width;
    designHeight = height;
    setFixedAspectRatio ((double) ((float) width / (float) height));
    halfSizeOnReset = halfOnReset;
    // Example: a 900 by 600 design can be sized from 300 by 200 up to 900 by 600.
    setSizeLimits (width / 3, height / 3, width, height);

    restoreSize();
}

namespace
{
/** A side read from outside (a file, a state): one that cannot be a window's
    counts as missing. */
int usableSide (int side, int fallback)
{
    return side > 0 && side <= ExoAudioProcessor::maxEditorSide ? side : fallback;
}
} // namespace

void ExoAudioProcessorEditor::restoreSize()
{
    // A size kept by this processor's earlier editor wins over the file.
    const int rememberedWidth = processor->lastEditorWidth.load (std::memory_order_relaxed);

    if (rememberedWidth > 0)
    {
        applySize (usableSide (rememberedWidth, designWidth),
                   usableSide (processor->lastEditorHeight.load (std::memory_order_relaxed), designHeight));
        return;
    }

    // A size file left in the old place is read once, when there is no new
    // one yet, and moves to the new place; the old one is left alone.
    std::unique_ptr<juce::XmlElement> element;
    const auto newFile = getSizeFile();
    const auto file = newFile.existsAsFile() ? newFile : getLegacySizeFile();

    if (file.existsAsFile() && file.getSize() <= maxSizeFileBytes)
        element = parseWellFormedXml (file.loadFileAsString());

    if (element != nullptr && file != newFile)
    {
        newFile.getParentDirectory().createDirectory();
        element->writeTo (newFile, juce::XmlElement::TextFormat());
    }

    if (element == nullptr)
    {
        setSize (designWidth, designHeight);
        return;
    }

    if (storeScaleInFile)
    {
        const double stored = element->hasAttribute ("scale") ? readDecimal (element->getStringAttribute ("scale")) : scale;
        // A scale is accepted only if the larger design side times it stays within maxEditorSide.
        const double largest = (double) ExoAudioProcessor::maxEditorSide / juce::jmax (designWidth, designHeight);

        if (std::isfinite (stored) && stored > 0.0 && stored <= largest)
            scale = stored;

        // Sides are truncated, so a scale of 0.5 on a 901-wide design gives 450.
        applySize ((int) (designWidth * scale), (int) (designHeight * scale));
        return;
    }

    const auto side = [&element] (const char* name, int fallback) {
        return element->hasAttribute (name) ? usableSide (readInteger (element->getStringAttribute (name)), fallback)
                                            : fallback;
    };

    applySize (side ("width", designWidth), side ("height", designHeight));
}

void ExoAudioProcessorEditor::applySize (int width, int height)
{
    // Scale follows the width alone; the fixed aspect ratio keeps the height in step. Example: 450
    // wide on a 900 design gives 0.5.
    scale = (double) ((float) width / (float) designWidth);

    if (contentComponent != nullptr)
        contentComponent->setTransform (juce::AffineTransform::scale ((float) scale));

    setSize (width, height);
}

//==============================================================================
void ExoAudioProcessorEditor::resized()
{
    // The content always keeps its design bounds; only its transform changes with the editor's
    // size.
    if (contentComponent != nullptr)
        contentComponent->setBounds (0, 0, designWidth, designHeight);

    if (resizer != nullptr)
        resizer->setBounds (getWidth() - 20, getHeight() - 20, 20, 20);
}

// Called with bounds already constrained; resizes the editor and rescales the content to match.
void ExoAudioProcessorEditor::applyBoundsToComponent (juce::Component&, juce::Rectangle<int> bounds)
{
    setBounds (bounds);
    scale = (double) ((float) bounds.getWidth() / (float) designWidth);

    if (contentComponent != nullptr)
        contentComponent->setTransform (juce::AffineTransform::scale ((float) scale));
}

void ExoAudioProcessorEditor::resizeEnd()
{
    // Kept in the processor so the next editor it opens comes up at this size.
    processor->lastEditorWidth.store (getWidth(), std::memory_order_relaxed);
    processor->lastEditorHeight.store (getHeight(), std::memory_order_relaxed);

    juce::XmlElement size ("GUISize");

    if (storeScaleInFile)
    {
        size.setAttribute ("scale", numberText (scale, 20));
    }
    else
    {
        size.setAttribute ("width", getWidth());
        size.setAttribute ("height", getHeight());
    }

    // Through a temporary file moved into place, so that no instance ever
    // reads a half-written one. The folder is made when it is missing; one
    // that cannot be made or written just leaves the file as it was.
    const auto file = getSizeFile();
    file.getParentDirectory().createDirectory();
    size.writeTo (file, juce::XmlElement::TextFormat());
}

void ExoAudioProcessorEditor::mouseDoubleClick (const juce::MouseEvent& event)
{
    // Only double-clicks on the corner reset the size; other clicks reaching this listener are
    // ignored.
    if (resizer == nullptr || event.originalComponent != resizer.get())
        return;

    // Example: a 900 by 600 design resets to 450 by 300 when halving, still within the third-size
    // minimum.
    const int width = halfSizeOnReset ? designWidth / 2 : designWidth;
    const int height = halfSizeOnReset ? designHeight / 2 : designHeight;
    applyBoundsToComponent (*this, { 0, 0, width, height });
    // Saves the reset size as a finished drag would.
    resizeEnd();
}

} // namespace ostrel
