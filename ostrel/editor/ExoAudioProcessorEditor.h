#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include "../controls/QueuedInputPump.h"
#include "../controls/RepaintsWithoutVBlank.h"
#include "../lookandfeel/EmbeddedFonts.h"

namespace ostrel
{

class ExoAudioProcessor;

/** The library's editor base: one content component laid out once at a
    fixed design size and shown through a uniform scaling transform, a resize
    corner that keeps the design's aspect ratio between a third of the design
    size and the design size, and a size that is remembered by the processor
    and, for new instances, in the size file "GUISize.txt" of the plug-in's
    data folder.

    The base is its own bounds constrainer: the corner hands every drag step
    to applyBoundsToComponent, which resizes the editor and rescales the
    content without laying it out again.
*/
class ExoAudioProcessorEditor : public juce::AudioProcessorEditor,
                                public juce::ComponentBoundsConstrainer
{
public:
    explicit ExoAudioProcessorEditor (ExoAudioProcessor& processor);
    ~ExoAudioProcessorEditor() override;

    /** Takes ownership of the content (deleting any earlier one) and shows it. */
    void setContent (juce::Component* content);

    /** Creates the resize corner, sets the design size, the size limits and
        the aspect ratio, and gives the editor its starting size: the size
        the processor remembers, else the size file's, else the design size. */
    void setUpSize (int designWidth, int designHeight, bool storeScaleInFile, bool halfSizeOnReset);

    /** The size file: the settings folder, the plug-in's folder, "GUISize.txt". */
    juce::File getSizeFile() const;

    /** Where the size file was kept before: read when there is no size file yet. */
    juce::File getLegacySizeFile() const;

    void mouseDoubleClick (const juce::MouseEvent& event) override;
    void resized() override;
    void applyBoundsToComponent (juce::Component& component, juce::Rectangle<int> bounds) override;
    void resizeEnd() override;

    //==============================================================================
    /** The processor whose remembered size and data folder the base uses.
        (It hides the framework editor's reference of the same name.) */
    ExoAudioProcessor* processor;
    std::unique_ptr<juce::Component> contentComponent;
    int designWidth = 400;
    int designHeight = 200;
    double scale = 0.5;
    bool storeScaleInFile = false;
    bool halfSizeOnReset = false;
    std::unique_ptr<juce::ResizableCornerComponent> resizer;

    /** A size file larger than this is not read. */
    static constexpr juce::int64 maxSizeFileBytes = 64 * 1024;

private:
    // Fonts asked for by the default families' names, by JUCE's own
    // components too, draw with the typefaces built into the binary while
    // the window is open.
    DefaultEmbeddedFonts defaultFonts;

    void restoreSize();
    void applySize (int width, int height);

    // Input that waits in Xlib's queue reaches the window at once: a
    // double-click on the resize corner, for one.
    juce::SharedResourcePointer<QueuedInputPump> queuedInput;

    // What the window is asked to repaint reaches the screen also where the
    // display's vertical blank never comes (Windows under Wine).
    RepaintsWithoutVBlank repaints { *this };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ExoAudioProcessorEditor)
};

} // namespace ostrel
