#include "ReverseEffect.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace
{
// The host position as the effect counts it: the low 32 bits as a signed int.
int32_t low32 (int64_t position) noexcept
{
    return static_cast<int32_t> (static_cast<uint32_t> (static_cast<uint64_t> (position)));
}

void resizeSilent (juce::AudioBuffer<float>& buffer, int channels, int samples)
{
    buffer.setSize (channels, samples, false, false, true);

    if (! buffer.hasBeenCleared())
        buffer.clear();
}
} // namespace

ReverseEffect::ReverseEffect()
    : captureBuffer (2, 20 * 44100),
      reversedBuffer (2, 20 * 44100)
{
    captureBuffer.clear();
    reversedBuffer.clear();
}

void ReverseEffect::prepare (double newSampleRate, int, int newNumChannels)
{
    // Truncate the rate first, then multiply, as whole numbers. A rate that is
    // not a positive finite number leaves no capacity, so nothing is processed.
    const double rate = std::isfinite (newSampleRate) ? juce::jlimit (0.0, maxSupportedSampleRate, newSampleRate) : 0.0;
    const int capacity = static_cast<int> (rate) * maxSeconds;
    const int channels = juce::jmax (2, newNumChannels);

    resizeSilent (captureBuffer, channels, capacity);
    resizeSilent (reversedBuffer, channels, capacity);

    setSampleRate (newSampleRate);

    readIndex = segmentLength;
    writeIndex = 0;
    reversedReady = false;
    forgetPlayedSegment();
}

void ReverseEffect::process (float* left, float* right, int numSamples)
{
    if (positionInfo == nullptr || ! positionInfo->isPlaying)
    {
        wasPlaying = false;
        return;
    }

    const int length = segmentLength;

    if (length < 1 || length > getCapacity())
        return;

    const int32_t start = low32 (positionInfo->timeInSamples);

    if (! wasPlaying)
    {
        const int32_t remainder = start % length;
        writeIndex = remainder < 0 ? 0 : remainder;
        readIndex = length;
        reversedReady = false;
        forgetPlayedSegment();
    }

    // The block goes in runs between the samples that need a decision: a
    // segment boundary of the timeline (position % length <= 0, which is
    // every sample at positions of 0 and below) and the sample that completes
    // the segment. Those are processed one at a time.
    for (int i = 0; i < numSamples;)
    {
        const auto position = static_cast<int32_t> (static_cast<uint32_t> (start) + static_cast<uint32_t> (i));
        int64_t untilBoundary = 0;

        if (position > 0)
        {
            const int32_t remainder = position % length;
            const int64_t untilWrap = int64_t { std::numeric_limits<int32_t>::max() } - position + 1;
            untilBoundary = remainder == 0 ? 0 : std::min (int64_t { length - remainder }, untilWrap);
        }

        const int untilCompletion = length - 1 - writeIndex;

        if (untilBoundary == 0 || untilCompletion <= 0)
        {
            processSample (left[i], right[i], untilBoundary == 0, length);
            ++i;
            continue;
        }

        const int run = static_cast<int> (std::min ({ untilBoundary, int64_t { untilCompletion }, int64_t { numSamples - i } }));
        processRun (left + i, right + i, run);
        i += run;
    }

    wasPlaying = true;
}

void ReverseEffect::processSample (float& left, float& right, bool atBoundary, int length)
{
    if (atBoundary)
        writeIndex = 0;

    moveBeforeCapture (writeIndex + 1);
    captureBuffer.getWritePointer (0)[writeIndex] = left;
    captureBuffer.getWritePointer (1)[writeIndex] = right;
    ++writeIndex;

    if (writeIndex < length)
    {
        if (! reversedReady)
            return;

        readIndex = juce::jmax (0, readIndex - 1);
    }
    else
    {
        writeIndex = 0;
        reversedReady = true;
        startPlaying (length);
        readIndex = length - 1;
    }

    left = getPlayedSample (0, readIndex);
    right = getPlayedSample (1, readIndex);
}

void ReverseEffect::processRun (float* left, float* right, int numSamples)
{
    // No boundary and no completion in here, so the capture runs on from
    // writeIndex and playback runs down from readIndex, holding at 0.
    moveBeforeCapture (writeIndex + numSamples);
    std::copy (left, left + numSamples, captureBuffer.getWritePointer (0) + writeIndex);
    std::copy (right, right + numSamples, captureBuffer.getWritePointer (1) + writeIndex);
    writeIndex += numSamples;

    if (! reversedReady)
        return;

    // Everything is read after the run's capture: a sample moved in this run
    // has the same enveloped value in reversedBuffer as it had in captureBuffer.
    const int fromSegment = juce::jmin (numSamples, readIndex);
    readIndex -= fromSegment;

    playBackwards (left, 0, readIndex, fromSegment);
    playBackwards (right, 1, readIndex, fromSegment);

    if (fromSegment < numSamples)
    {
        std::fill (left + fromSegment, left + numSamples, getPlayedSample (0, 0));
        std::fill (right + fromSegment, right + numSamples, getPlayedSample (1, 0));
    }
}

void ReverseEffect::startPlaying (int length)
{
    envelope.build (length, fade.load (std::memory_order_relaxed));
    movedUpTo = 0;
}

void ReverseEffect::forgetPlayedSegment() noexcept
{
    envelope.build (1, 0.0f);
    movedUpTo = 1;
}

void ReverseEffect::moveBeforeCapture (int endIndex) noexcept
{
    // The capture is about to overwrite indices up to endIndex: the playing
    // segment's samples there that are still in captureBuffer move out first.
    const int end = juce::jmin (endIndex, envelope.getLength());

    if (movedUpTo >= end)
        return;

    for (int channel = 0; channel < 2; ++channel)
        envelope.applyForwards (captureBuffer.getReadPointer (channel) + movedUpTo,
                                reversedBuffer.getWritePointer (channel) + movedUpTo,
                                movedUpTo, end - movedUpTo);

    movedUpTo = end;
}

float ReverseEffect::getPlayedSample (int channel, int index) const noexcept
{
    if (index < movedUpTo)
        return reversedBuffer.getReadPointer (channel)[index];

    return captureBuffer.getReadPointer (channel)[index] * envelope.gainAt (index);
}

void ReverseEffect::playBackwards (float* destination, int channel, int lowestIndex, int count) const noexcept
{
    // destination[t] gets index lowestIndex + count - 1 - t: the indices that
    // are still in captureBuffer first, then those already moved.
    const int top = lowestIndex + count;
    const int split = juce::jlimit (lowestIndex, top, movedUpTo);

    if (split < top)
        envelope.applyBackwards (captureBuffer.getReadPointer (channel) + split, destination + (top - 1 - split), split, top - split);

    const float* moved = reversedBuffer.getReadPointer (channel);

    for (int index = lowestIndex; index < split; ++index)
        destination[top - 1 - index] = moved[index];
}
