#pragma once

// The reverse effect written the straightforward way: at the sample that
// completes a segment, the whole enveloped copy is built at once. It is what
// the effect's output is defined by, and the tests compare the real effect
// with it sample for sample.

#include <juce_audio_basics/juce_audio_basics.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

struct ReferenceReverseEffect
{
    explicit ReferenceReverseEffect (int capacity)
        : captureBuffer (2, capacity),
          reversedBuffer (2, capacity)
    {
        captureBuffer.clear();
        reversedBuffer.clear();
    }

    void process (float* left, float* right, int numSamples, juce::int64 hostPosition, bool playing)
    {
        if (! playing)
        {
            wasPlaying = false;
            return;
        }

        const int length = segmentLength;

        if (length < 1 || length > captureBuffer.getNumSamples())
            return;

        const juce::int64 start = hostPosition;

        if (! wasPlaying)
        {
            const auto remainder = (int) (start % length);
            writeIndex = remainder < 0 ? 0 : remainder;
            readIndex = length;
            reversedReady = false;
        }

        float* captureLeft = captureBuffer.getWritePointer (0);
        float* captureRight = captureBuffer.getWritePointer (1);
        const float* reversedLeft = reversedBuffer.getReadPointer (0);
        const float* reversedRight = reversedBuffer.getReadPointer (1);

        for (int i = 0; i < numSamples; ++i)
        {
            const auto position = (juce::int64) ((uint64_t) start + (uint64_t) i);

            if (position % length <= 0)
                writeIndex = 0;

            // An infinity or a NaN is captured as silence.
            captureLeft[writeIndex] = std::isfinite (left[i]) ? left[i] : 0.0f;
            captureRight[writeIndex] = std::isfinite (right[i]) ? right[i] : 0.0f;
            ++writeIndex;

            if (writeIndex < length)
            {
                if (! reversedReady)
                    continue;

                readIndex = juce::jmax (0, readIndex - 1);
            }
            else
            {
                writeIndex = 0;
                reversedReady = true;
                buildReversedCopy (length);
                readIndex = length - 1;
            }

            left[i] = reversedLeft[readIndex];
            right[i] = reversedRight[readIndex];
        }

        wasPlaying = true;
    }

    void buildReversedCopy (int length)
    {
        const float rampLength = fade * static_cast<float> (length);
        const int ramp = rampLength >= 0.0f ? static_cast<int> (juce::jmin (rampLength, static_cast<float> (length))) : 0;
        const float step = ramp > 0 ? 1.0f / static_cast<float> (ramp) : std::numeric_limits<float>::infinity();

        const float* captureLeft = captureBuffer.getReadPointer (0);
        const float* captureRight = captureBuffer.getReadPointer (1);
        float* reversedLeft = reversedBuffer.getWritePointer (0);
        float* reversedRight = reversedBuffer.getWritePointer (1);

        float gain = 0.0f;

        for (int j = 0; j < length; ++j)
        {
            reversedLeft[j] = captureLeft[j] * gain;
            reversedRight[j] = captureRight[j] * gain;

            if (j <= ramp)
                gain = juce::jmin (gain + step, 1.0f);
            else if (j >= length - ramp)
                gain = juce::jmax (gain - step, 0.0f);
        }
    }

    float fade = 0.0f;
    int segmentLength = 0;
    bool wasPlaying = false;
    int writeIndex = 0;
    int readIndex = 0;
    bool reversedReady = false;
    juce::AudioBuffer<float> captureBuffer;
    juce::AudioBuffer<float> reversedBuffer;
};

/** The gains the reference's running sum gives a segment of length samples:
    what the effect's envelope must match, index for index. */
inline std::vector<float> referenceEnvelopeGains (int length, float fade)
{
    ReferenceReverseEffect reference (length);
    reference.fade = fade;
    juce::FloatVectorOperations::fill (reference.captureBuffer.getWritePointer (0), 1.0f, length);
    reference.buildReversedCopy (length);
    const float* gains = reference.reversedBuffer.getReadPointer (0);
    return { gains, gains + length };
}

/** Equal to the bit: tells -0 from 0 and one NaN from another. */
inline bool sameBits (float a, float b)
{
    return std::memcmp (&a, &b, sizeof (float)) == 0;
}
