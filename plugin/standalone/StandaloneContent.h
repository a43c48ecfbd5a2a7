#pragma once

#include "TransportBar.h"
#include "TransportPluginHolder.h"

/** The standalone window's content: the plug-in's editor as it is, with the
    transport bar at a fixed height below it. The editor decides its own size
    (it has its own resize corner); this follows it. Audio files dropped
    anywhere on it become the loop. */
class StandaloneContent : public juce::Component,
                          public juce::FileDragAndDropTarget,
                          private juce::ComponentListener
{
public:
    explicit StandaloneContent (TransportPluginHolder& holderToUse);
    ~StandaloneContent() override;

    void resized() override;

    bool isInterestedInFileDrag (const juce::StringArray& files) override;
    void filesDropped (const juce::StringArray& files, int x, int y) override;

    juce::AudioProcessorEditor* getEditor() const noexcept { return editor.get(); }
    TransportBar& getTransportBar() noexcept { return bar; }

private:
    void componentMovedOrResized (juce::Component&, bool wasMoved, bool wasResized) override;
    void fitAroundEditor();

    TransportPluginHolder& holder;
    std::unique_ptr<juce::AudioProcessorEditor> editor;
    TransportBar bar;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (StandaloneContent)
};
