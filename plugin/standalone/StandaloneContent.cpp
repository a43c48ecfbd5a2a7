/*
 * Shows the plug-in's own editor, or a generic one when the processor has none, at the top left
 * and at whatever size the editor chooses. The transport bar sits below it at a fixed height. A
 * component listener on the editor refits the whole content whenever the editor resizes itself.
 * Files dropped anywhere on the content go to the bar, which loads them as the loop.
 */
#include "StandaloneContent.h"

StandaloneContent::StandaloneContent (TransportPluginHolder& holderToUse)
    : holder (holderToUse),
      editor (holder.processor->hasEditor() ? holder.processor->createEditorIfNeeded()
                                            : new juce::GenericAudioProcessorEditor (*holder.processor)),
      bar (holder.transport, holder.fileSource, [&h = holderToUse] { return h.getPlaybackRate(); })
{
    addAndMakeVisible (bar);
#if ! JUCE_WINDOWS
    // JACK's transport is followed where JACK is (JackTransportLink).
    bar.offerJack ([&h = holderToUse] (bool follow) { return h.followJack (follow); }, holder.getStartProblem());
    // The bar calls this each time it works out which problem to show.
    bar.watchJack ([&h = holderToUse] { return h.getJackProblem(); });
#endif

    if (editor != nullptr)
    {
        addAndMakeVisible (*editor);
        // Listening starts only after the editor is a child, so its own resizing keeps the content
        // fitted around it.
        editor->addComponentListener (this);
    }

    fitAroundEditor();
}

StandaloneContent::~StandaloneContent()
{
    if (editor != nullptr)
    {
        editor->removeComponentListener (this);
        // The listener is removed and the processor is told before the editor is destroyed, so
        // neither is left holding a pointer to a dead editor.
        holder.processor->editorBeingDeleted (editor.get());
        editor = nullptr;
    }
}

void StandaloneContent::fitAroundEditor()
{
    // Only the editor's size counts; e.g. an editor of 500 by 300 at (10, 20) gives 500 by 300
    // plus the bar's height. Without an editor the content is 640 wide and only the bar's height
    // tall.
    const auto editorArea = editor != nullptr ? editor->getBounds().withPosition (0, 0) : juce::Rectangle<int> (640, 0);
    setSize (editorArea.getWidth(), editorArea.getHeight() + TransportBar::height);
}

void StandaloneContent::componentMovedOrResized (juce::Component&, bool, bool wasResized)
{
    // The moves that resized() makes when it places the editor at 0,0 change no size, so only a
    // resize refits.
    if (wasResized)
        fitAroundEditor();
}

void StandaloneContent::resized()
{
    auto area = getLocalBounds();

    // Only placed, never sized, here: the editor keeps the size it chose.
    if (editor != nullptr)
        editor->setTopLeftPosition (0, 0);

    bar.setBounds (area.removeFromBottom (TransportBar::height));
}

bool StandaloneContent::isInterestedInFileDrag (const juce::StringArray& files)
{
    for (const auto& path : files)
        if (LoopingFileSource::canRead (juce::File (path)))
            return true;

    return false;
}

// Only the first readable file is loaded and the rest are ignored; the bar shows any problem the
// load reports.
void StandaloneContent::filesDropped (const juce::StringArray& files, int, int)
{
    for (const auto& path : files)
    {
        if (LoopingFileSource::canRead (juce::File (path)))
        {
            bar.loadFile (juce::File (path));
            return;
        }
    }
}
