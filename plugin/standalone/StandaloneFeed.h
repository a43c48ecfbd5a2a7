#pragma once

#include "LoopingFileSource.h"
#include "StandaloneTransport.h"

/** What the standalone application does around each audio block: the
    transport begins the block, the looping file (when it is selected and
    loaded) replaces the audio input, the processing runs, and the transport
    moves on. The device callback and the offline tests both go through here,
    so what the tests check is what a listener hears.

    The file's audio goes into a buffer allocated here, up front; a stretch
    longer than that buffer is played in several blocks. */
class StandaloneFeed
{
public:
    StandaloneFeed (StandaloneTransport& transportToUse, LoopingFileSource& sourceToUse, int maxBlockSize = 8192);

    /** Plays numSamples. process (inputs, numInputs, offset, count, fromFile)
        is called once for each block, offset being where the block starts in
        the stretch: inputs are the caller's own (already moved on by offset)
        or the file's two channels. */
    template <typename Process>
    void run (const float* const* inputs, int numInputs, int numSamples, double sampleRate, Process&& process) noexcept
    {
        for (int offset = 0; offset < numSamples;)
        {
            const int count = juce::jmin (numSamples - offset, fileAudio.getNumSamples());
            const auto block = transport.beginBlock (sampleRate);

            if (source.isPlayingFile())
            {
                auto* const* channels = fileAudio.getArrayOfWritePointers();

                if (block.playing)
                    source.read (block.position, channels, 2, count);
                else
                    fileAudio.clear (0, count);

                process (fileAudio.getArrayOfReadPointers(), 2, offset, count, true);
            }
            else
            {
                for (int channel = 0; channel < juce::jmin (numInputs, maxInputs); ++channel)
                    movedInputs[(size_t) channel] = inputs[channel] + offset;

                process (movedInputs.data(), juce::jmin (numInputs, maxInputs), offset, count, false);
            }

            transport.endBlock (count);
            offset += count;
        }
    }

    StandaloneTransport& transport;
    LoopingFileSource& source;

private:
    static constexpr int maxInputs = 64;

    juce::AudioBuffer<float> fileAudio;
    std::array<const float*, maxInputs> movedInputs {};

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (StandaloneFeed)
};
