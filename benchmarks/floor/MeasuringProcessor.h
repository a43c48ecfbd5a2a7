#pragma once

// What the plug-ins to measure against have of the plug-in's processor: its
// base class, its stereo buses and its four parameters, and no window. So a
// host does the same work around each of their blocks as around the plug-in's.

#include "ostrel/state/ExoAudioProcessor.h"
#include "plugin/ProcessorParameters.h"

class MeasuringProcessor : public ostrel::ExoAudioProcessor
{
public:
    MeasuringProcessor()
        : ostrel::ExoAudioProcessor (BusesProperties()
                                         .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                                         .withOutput ("Output", juce::AudioChannelSet::stereo(), true))
    {
        addProcessorParameters (pluginState);
    }

    void releaseResources() override {}
    using juce::AudioProcessor::processBlock;

    bool isBusesLayoutSupported (const BusesLayout& layouts) const override
    {
        return layouts.getMainInputChannelSet() == juce::AudioChannelSet::stereo()
            && layouts.getMainOutputChannelSet() == juce::AudioChannelSet::stereo();
    }

    bool hasEditor() const override { return false; }
    juce::AudioProcessorEditor* createEditor() override { return nullptr; }
};
