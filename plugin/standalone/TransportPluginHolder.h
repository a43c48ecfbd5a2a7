#pragma once

// The standalone wrapper's header expects the modules it uses to be included already.
#include <juce_audio_plugin_client/juce_audio_plugin_client.h>
#include <juce_audio_utils/juce_audio_utils.h>
#include <juce_gui_extra/juce_gui_extra.h>

#include <juce_audio_plugin_client/Standalone/juce_StandaloneFilterWindow.h>

#include "JackTransportLink.h"
#include "StandaloneFeed.h"

/** The transport, the looping file and the feed between them, built before
    the plug-in holder (a base class listed first): the holder starts the audio
    device in its own constructor, and the audio callback below must find them
    in place from its first call on. */
struct TransportParts
{
    JackTransportLink jack; // first: the transport may read through it until the device stops
    StandaloneTransport transport;
    LoopingFileSource fileSource;
    StandaloneFeed feed { transport, fileSource };
};

/** JUCE's standalone plug-in holder (devices, settings, saved state) with the
    application's own transport as the processor's play head, and the looping
    file in place of the audio input when it is selected. */
class TransportPluginHolder : public TransportParts,
                              public juce::StandalonePluginHolder,
                              private juce::ChangeListener
{
public:
    explicit TransportPluginHolder (juce::PropertySet* settingsToUse);
    ~TransportPluginHolder() override;

    /** Follows the JACK transport, or the application's own; the choice is
        kept in the settings. "" when done, else why JACK cannot be followed
        (the application's own transport then stays). */
    juce::String followJack (bool shouldFollow);

    /** Why the JACK transport chosen in an earlier session could not be
        followed at start, or "". */
    juce::String getStartProblem() const { return startProblem; }

    /** Why JACK plays nothing any more (its server stopped under the audio
        device or the transport followed), or "". */
    juce::String getJackProblem();

    void createPlugin() override;

    /** The device's rate, or the processor's when no device runs. */
    double getPlaybackRate();

    void audioDeviceIOCallbackWithContext (const float* const* inputChannelData,
                                           int numInputChannels,
                                           float* const* outputChannelData,
                                           int numOutputChannels,
                                           int numSamples,
                                           const juce::AudioIODeviceCallbackContext& context) override;

private:
    void attachTransport();
    bool jackDeviceRuns();
    void preferRunningJack();
    void changeListenerCallback (juce::ChangeBroadcaster*) override;

    juce::String startProblem;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TransportPluginHolder)
};
