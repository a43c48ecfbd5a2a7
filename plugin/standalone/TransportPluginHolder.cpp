#include "TransportPluginHolder.h"

namespace
{
juce::Array<juce::StandalonePluginHolder::PluginInOuts> preferredChannels()
{
    juce::StandalonePluginHolder::PluginInOuts channels[] = { JucePlugin_PreferredChannelConfigurations };
    return { channels, juce::numElementsInArray (channels) };
}
} // namespace

TransportPluginHolder::TransportPluginHolder (juce::PropertySet* settingsToUse)
    : juce::StandalonePluginHolder (settingsToUse, false, {}, nullptr, preferredChannels())
{
    // The holder made its processor with its own createPlugin(), before this
    // class was complete.
    attachTransport();
}

TransportPluginHolder::~TransportPluginHolder()
{
    stopPlaying();

    if (processor != nullptr)
        processor->setPlayHead (nullptr);
}

void TransportPluginHolder::createPlugin()
{
    juce::StandalonePluginHolder::createPlugin();
    attachTransport();
}

void TransportPluginHolder::attachTransport()
{
    if (processor == nullptr)
        return;

    // Under the callback lock: the player reads the play head during each block.
    const juce::ScopedLock lock (processor->getCallbackLock());
    processor->setPlayHead (&transport);
}

double TransportPluginHolder::getPlaybackRate()
{
    if (auto* device = deviceManager.getCurrentAudioDevice())
        if (device->getCurrentSampleRate() > 0.0)
            return device->getCurrentSampleRate();

    return processor != nullptr && processor->getSampleRate() > 0.0 ? processor->getSampleRate() : 44100.0;
}

void TransportPluginHolder::audioDeviceIOCallbackWithContext (const float* const* inputChannelData,
                                                              int numInputChannels,
                                                              float* const* outputChannelData,
                                                              int numOutputChannels,
                                                              int numSamples,
                                                              const juce::AudioIODeviceCallbackContext& context)
{
    // The device's rate: the processor was prepared with it before the first block.
    const double rate = processor != nullptr ? processor->getSampleRate() : 0.0;
    std::array<float*, 64> outputs {};
    const int numOutputs = juce::jmin (numOutputChannels, (int) outputs.size());

    feed.run (inputChannelData, numInputChannels, numSamples, rate,
              [&] (const float* const* inputs, int numInputs, int offset, int count, bool fromFile) {
                  for (int channel = 0; channel < numOutputs; ++channel)
                      outputs[(size_t) channel] = outputChannelData[channel] + offset;

                  // The file plays whether or not the input is muted against
                  // feedback (the holder mutes it until told otherwise); a muted
                  // input reaches the processor as silence, as no input channels.
                  const bool muted = ! fromFile && muteInput.load();
                  player.audioDeviceIOCallbackWithContext (inputs, muted ? 0 : numInputs, outputs.data(), numOutputs, count, context);
              });
}
