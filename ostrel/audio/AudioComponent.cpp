/*
 * Block forms route every sample through the virtual process (float), so a subclass overriding
 * only that gets mono, stereo and buffer processing. prepare records its settings, passing the
 * rate through the virtual setSampleRate.
 */
#include "AudioComponent.h"

namespace ostrel
{

float AudioComponent::process (float)
{
    return 0.0f;
}

float AudioComponent::process()
{
    return 0.0f;
}

void AudioComponent::process (float* samples, int numSamples)
{
    for (int i = 0; i < numSamples; ++i)
        samples[i] = process (samples[i]);
}

void AudioComponent::process (float* left, float* right, int numSamples)
{
    // One component runs both channels, alternating left and right per index, so any state it
    // keeps is shared between them.
    for (int i = 0; i < numSamples; ++i)
    {
        left[i] = process (left[i]);
        right[i] = process (right[i]);
    }
}

void AudioComponent::process (juce::AudioBuffer<float>& buffer)
{
    switch (buffer.getNumChannels())
    {
        case 1: process (buffer.getWritePointer (0), buffer.getNumSamples()); break;
        case 2: process (buffer.getWritePointer (0), buffer.getWritePointer (1), buffer.getNumSamples()); break;
        default: break;
    }
}

void AudioComponent::prepare (double newSampleRate, int newBlockSize, int newNumChannels)
{
    // Called through the virtual, so an override of setSampleRate also sees rates set by prepare.
    setSampleRate (newSampleRate);
    blockSize = newBlockSize;
    numChannels = newNumChannels;
}

void AudioComponent::setSampleRate (double newSampleRate)
{
    sampleRate = newSampleRate;
}

} // namespace ostrel
