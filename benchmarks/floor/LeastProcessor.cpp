// The least a tempo-synced reverse can do, for benchmarks/host-formats.sh to
// measure the plug-in against besides the floor: a MeasuringProcessor with a
// processBlock that reads the host position, works out the quarter-bar
// segment's length, captures each sample and plays the last segment
// backwards, fully wet. Two buffers take turns, so nothing is ever moved; no
// envelope, no ramps, no mix, no care for infinities or NaNs, no settings.
// It is not a usable effect: what a correct one costs can only be more.

#include "MeasuringProcessor.h"
#include "plugin/effect/VectorClones.h"

#include <array>
#include <cmath>
#include <vector>

namespace
{
// Sample t of the run captures each channel's block[t] at captured[t] and
// plays played[-t], both channels in one pass.
CORVANE_VECTOR_CLONES void captureAndPlayBackwards (float* __restrict left, float* __restrict right, float* __restrict capturedLeft,
                                                    float* __restrict capturedRight, const float* __restrict playedLeft,
                                                    const float* __restrict playedRight, int numSamples)
{
    for (int t = 0; t < numSamples; ++t)
    {
        capturedLeft[t] = left[t];
        capturedRight[t] = right[t];
        left[t] = playedLeft[-t];
        right[t] = playedRight[-t];
    }
}

class LeastProcessor final : public MeasuringProcessor
{
public:
    using MeasuringProcessor::processBlock;

    void prepareToPlay (double sampleRate, int) override
    {
        // As long as the plug-in's: 20 seconds a channel, written through.
        capacity = (int) juce::jlimit (0.0, 768000.0, sampleRate) * 20;

        for (auto& buffer : buffers)
            buffer.assign ((size_t) capacity, 0.0f);

        capturing = 0;
    }

    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&) override
    {
        auto* host = getPlayHead();
        const auto position = host != nullptr ? host->getPosition() : juce::Optional<juce::AudioPlayHead::PositionInfo> {};

        if (! position.hasValue() || ! position->getIsPlaying() || buffer.getNumChannels() < 2)
            return;

        const double bpm = position->getBpm().orFallback (0.0);
        const auto signature = position->getTimeSignature().orFallback (juce::AudioPlayHead::TimeSignature {});
        const double length = signature.denominator * 0.25 * 60.0 / bpm * getSampleRate();

        if (! (length >= 1.0 && length <= capacity))
            return;

        const auto segment = (juce::int64) length;
        auto time = position->getTimeInSamples().orFallback (0);

        for (int done = 0, numSamples = buffer.getNumSamples(); done < numSamples;)
        {
            const auto index = (int) (time >= 0 ? time % segment : 0);

            if (index == 0)
                capturing = 1 - capturing;

            const int run = (int) std::min<juce::int64> (numSamples - done, segment - index);

            auto* captured = &buffers[(size_t) (2 * capturing)];
            const auto* played = &buffers[(size_t) (2 * (1 - capturing))];
            const auto last = (size_t) (segment - 1 - index);
            captureAndPlayBackwards (buffer.getWritePointer (0) + done, buffer.getWritePointer (1) + done, captured[0].data() + index,
                                     captured[1].data() + index, played[0].data() + last, played[1].data() + last, run);

            done += run;
            time += run;
        }
    }

private:
    // Left and right of the buffer capturing, then of the one playing.
    std::array<std::vector<float>, 4> buffers;
    int capturing = 0;
    int capacity = 0;
};
} // namespace

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new LeastProcessor();
}
