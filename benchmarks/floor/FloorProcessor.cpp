// The benchmarks' floor: the plug-in's processor with nothing in its audio
// path. The block is left as the host handed it.

#include "MeasuringProcessor.h"

namespace
{
class FloorProcessor final : public MeasuringProcessor
{
public:
    using MeasuringProcessor::processBlock;

    void prepareToPlay (double, int) override {}
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override {}
};
} // namespace

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new FloorProcessor();
}
