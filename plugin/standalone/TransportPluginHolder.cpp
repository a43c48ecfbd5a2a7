#include "TransportPluginHolder.h"

namespace
{
const juce::String transportKey ("transport"), jackTransport ("jack"), ownTransport ("own");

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
    preferRunningJack();
    deviceManager.addChangeListener (this);
    changeListenerCallback (&deviceManager);

    if (settings != nullptr && settings->getValue (transportKey) == jackTransport)
        startProblem = followJack (true);
}

TransportPluginHolder::~TransportPluginHolder()
{
    deviceManager.removeChangeListener (this);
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

void TransportPluginHolder::preferRunningJack()
{
    // A first start, with no device chosen yet: where a JACK server runs it
    // owns the sound card, so JACK is the device to play through.
    if (settings == nullptr || settings->getXmlValue ("audioSetup") != nullptr)
        return;

    for (auto* type : deviceManager.getAvailableDeviceTypes())
    {
        if (type->getTypeName() != "JACK")
            continue;

        type->scanForDevices();

        if (type->getDeviceNames (false).isEmpty())
            return;

        deviceManager.setCurrentAudioDeviceType (type->getTypeName(), true);

        // Chosen, not fallen back on (JUCE takes JACK by itself where ALSA
        // has no device), so that the settings keep it and the next start
        // asks for JACK again. The device manager keeps only a setup set
        // explicitly, and takes one equal to the current as no change: the
        // channels in use, named instead of left to the default, make it one.
        if (deviceManager.getCurrentAudioDeviceType() == type->getTypeName() && deviceManager.createStateXml() == nullptr)
        {
            auto setup = deviceManager.getAudioDeviceSetup();
            setup.useDefaultInputChannels = false;
            setup.useDefaultOutputChannels = false;
            deviceManager.setAudioDeviceSetup (setup, true);
        }
    }
}

void TransportPluginHolder::changeListenerCallback (juce::ChangeBroadcaster*)
{
    // JUCE's JACK device calls its ports in_1, out_1...; other programs show
    // them with these names. A device chosen again after the server stopped
    // is on the server running now, and so is the link from here on.
    //
    // Not the device whose server has just stopped, though: it tells so
    // from inside JACK's shutdown callback, and a client opened now would
    // have libjack cancel the threads still running those callbacks, which
    // ends the application. That device has let go of its client, so it
    // reports no rate.
    if (jackDeviceRuns())
    {
        if (jack.connect().isEmpty())
            jack.nameDevicePorts (JucePlugin_Name);
    }
    else if (! transport.isFollowing())
    {
        // Another device, or JACK's gone with its server, and no JACK
        // transport followed: nothing is missed until JACK is chosen again.
        jack.forgetStoppedServer();
    }
}

bool TransportPluginHolder::jackDeviceRuns()
{
    // JUCE's JACK device lets go of its client and closes itself when its
    // server stops, and stays the current device until another is chosen.
    auto* device = deviceManager.getCurrentAudioDevice();
    return device != nullptr && device->getTypeName() == "JACK" && device->isOpen() && device->getCurrentSampleRate() > 0.0;
}

juce::String TransportPluginHolder::getJackProblem()
{
    auto* device = deviceManager.getCurrentAudioDevice();
    const bool deviceStopped = device != nullptr && device->getTypeName() == "JACK" && ! jackDeviceRuns();

    if (deviceStopped || jack.hasLostServer())
        return "JACK server stopped: start it, then choose it again in Options";

    return {};
}

juce::String TransportPluginHolder::followJack (bool shouldFollow)
{
    if (shouldFollow)
    {
        if (auto problem = jack.connect(); problem.isNotEmpty())
            return problem;

        transport.follow (&jack);
    }
    else
    {
        transport.follow (nullptr);
    }

    if (settings != nullptr)
        settings->setValue (transportKey, shouldFollow ? jackTransport : ownTransport);

    return {};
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
