// The benchmarks' floor: the plug-in's processor with nothing in its audio
// path. It has the same base, buses and parameters, so a host does the same
// work around each block; the block itself is left as the host handed it.

#include "ostrel/state/ExoAudioProcessor.h"
#include "plugin/ProcessorParameters.h"

namespace
{
class FloorProcessor final : public ostrel::ExoAudioProcessor
{
public:
    FloorProcessor()
        : ostrel::ExoAudioProcessor (BusesProperties()
                                         .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                                         .withOutput ("Output", juce::AudioChannelSet::stereo(), true))
    {
        addProcessorParameters (pluginState);
    }

    void prepareToPlay (double, int) override {}
    void releaseResources() override {}
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override {}
    using juce::AudioProcessor::processBlock;

    bool isBusesLayoutSupported (const BusesLayout& layouts) const override
    {
        return layouts.getMainInputChannelSet() == juce::AudioChannelSet::stereo()
            && layouts.getMainOutputChannelSet() == juce::AudioChannelSet::stereo();
    }

    bool hasEditor() const override { return false; }
    juce::AudioProcessorEditor* createEditor() override { return nullptr; }
};
} // namespace

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new FloorProcessor();
}
