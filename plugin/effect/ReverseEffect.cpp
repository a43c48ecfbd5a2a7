#include "ReverseEffect.h"
#include "VectorClones.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace
{
// The host position of a sample some way into the block. A host position
// near the end of the 64-bit range wraps to negative, where nothing aligns,
// instead of overflowing.
int64_t positionAt (int64_t start, int offset) noexcept
{
    return static_cast<int64_t> (static_cast<uint64_t> (start) + static_cast<uint64_t> (offset));
}

// What the capture stores of an input sample: the sample itself, or 0 for an
// infinity or a NaN, which would otherwise be played back a segment later
// and, multiplied by a gain of 0 in the mix, still come out as a NaN. (x - x
// is 0 exactly for every finite x and a NaN otherwise.)
inline float capturedValue (float sample) noexcept
{
    return sample - sample == 0.0f ? sample : 0.0f;
}

CORVANE_VECTOR_CLONES void capture (const float* __restrict source, float* __restrict destination, int count) noexcept
{
    for (int t = 0; t < count; ++t)
        destination[t] = capturedValue (source[t]);
}

// The loops that mix a held sample, or the input with itself, into a block:
// in their fully wet form when the mix is (see FullyWetMix).
template <typename Mix>
forcedinline void mixConstantLoop (float value, float* __restrict destination, int count, Mix mix) noexcept
{
    for (int t = 0; t < count; ++t)
        destination[t] = mix (value, destination[t]);
}

CORVANE_VECTOR_CLONES void mixConstant (float value, float* __restrict destination, int count, SettledMix mix) noexcept
{
    if (mix.isFullyWet())
        mixConstantLoop (value, destination, count, FullyWetMix {});
    else
        mixConstantLoop (value, destination, count, mix);
}

template <typename Mix>
forcedinline void mixWithItselfLoop (float* __restrict samples, int count, Mix mix) noexcept
{
    for (int t = 0; t < count; ++t)
        samples[t] = mix (samples[t], samples[t]);
}

CORVANE_VECTOR_CLONES void mixWithItself (float* __restrict samples, int count, SettledMix mix) noexcept
{
    if (mix.isFullyWet())
        mixWithItselfLoop (samples, count, FullyWetMix {});
    else
        mixWithItselfLoop (samples, count, mix);
}

// Where the input passes through: the input itself, or, when mixing (always
// in place), mixed with itself.
void passInput (const float* input, float* output, int count, const SettledMix* mix) noexcept
{
    if (mix != nullptr)
    {
        jassert (output == input);
        mixWithItself (output, count, *mix);
    }
    else if (output != input)
    {
        std::copy (input, input + count, output);
    }
}

// Sizes a buffer and writes silence into every sample, even one that is
// silent already: a fresh allocation may not be mapped yet, and then the
// audio thread would take a page fault every thousand samples of the first
// segment it captures.
void resizeSilent (juce::AudioBuffer<float>& buffer, int channels, int samples)
{
    buffer.setSize (channels, samples, false, false, true);

    for (int channel = 0; channel < channels && samples > 0; ++channel)
        juce::FloatVectorOperations::clear (buffer.getWritePointer (channel), samples);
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
    const int capacity = static_cast<int> (supportedRate (newSampleRate)) * maxSeconds;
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
    process (left, right, left, right, numSamples);
}

void ReverseEffect::process (const float* inLeft, const float* inRight, float* outLeft, float* outRight, int numSamples)
{
    const float* in[2] = { inLeft, inRight };
    float* out[2] = { outLeft, outRight };
    processBlock (in, out, numSamples, nullptr);
}

void ReverseEffect::process (float* left, float* right, int numSamples, SettledMix mix)
{
    const float* in[2] = { left, right };
    float* out[2] = { left, right };
    processBlock (in, out, numSamples, &mix);
}

void ReverseEffect::processBlock (const float* in[2], float* out[2], int numSamples, const SettledMix* mix)
{
    // With a mix the block is processed in place (in and out are the same),
    // and every output sample is written once, as mix (effect, input).
    const auto passThrough = [&] {
        for (int channel = 0; channel < 2; ++channel)
            passInput (in[channel], out[channel], numSamples, mix);
    };

    if (positionInfo == nullptr || ! positionInfo->isPlaying)
    {
        wasPlaying = false;
        passThrough();
        return;
    }

    const int length = segmentLength;

    if (length < 1 || length > getCapacity())
    {
        passThrough();
        return;
    }

    const int64_t start = positionInfo->timeInSamples;

    if (! wasPlaying)
    {
        const auto remainder = static_cast<int> (start % length);
        writeIndex = remainder < 0 ? 0 : remainder;
        readIndex = length;
        reversedReady = false;
        forgetPlayedSegment();
    }

    preparePendingEnvelope (length, numSamples);

    // The block goes in runs between the samples that need a decision: a
    // segment boundary of the timeline (position % length <= 0, which is
    // every sample at positions of 0 and below) and the sample that completes
    // the segment. Those are processed one at a time.
    for (int i = 0; i < numSamples;)
    {
        const int64_t position = positionAt (start, i);
        int64_t untilBoundary = 0;

        if (position > 0)
        {
            const auto remainder = static_cast<int> (position % length);
            const uint64_t untilWrap = uint64_t { std::numeric_limits<int64_t>::max() } - static_cast<uint64_t> (position) + 1;
            untilBoundary = remainder == 0 ? 0 : static_cast<int64_t> (std::min (uint64_t (length - remainder), untilWrap));
        }

        const int untilCompletion = length - 1 - writeIndex;

        if (untilBoundary == 0 || untilCompletion <= 0)
        {
            processSample (in, out, i, untilBoundary == 0, length, mix);
            ++i;
            continue;
        }

        const int run = static_cast<int> (std::min ({ untilBoundary, int64_t { untilCompletion }, int64_t { numSamples - i } }));
        processRun (in, out, i, run, mix);
        i += run;
    }

    wasPlaying = true;
}

void ReverseEffect::preparePendingEnvelope (int length, int numSamples) noexcept
{
    // Built for the length and fade in force, a few pieces per block: more
    // for short segments, so that it is ready by the completion.
    auto& pending = envelopes[(size_t) (1 - playingEnvelope)];
    const float currentFade = fade.load (std::memory_order_relaxed);

    if (! pending.isFor (length, currentFade))
        pending.startBuilding (length, currentFade);

    if (! pending.isComplete())
        pending.continueBuilding (2 + static_cast<int> (int64_t { numSamples } * 256 / length));
    else if (length - writeIndex <= 2 * numSamples)
        warmUp (pending);
}

void ReverseEffect::warmUp (const EnvelopeCurve& curve) noexcept
{
    // The completion is near: bring the pieces it starts from into the cache
    // now, so that the block holding it does not wait for them.
    volatile float sink = curve.gainAt (curve.getLength() - 1) + curve.gainAt (0);
    juce::ignoreUnused (sink);
}

void ReverseEffect::processSample (const float* in[2], float* out[2], int offset, bool atBoundary, int length, const SettledMix* mix)
{
    const auto write = [&] (int channel, float effect) {
        out[channel][offset] = mix != nullptr ? (*mix) (effect, in[channel][offset]) : effect;
    };

    if (atBoundary)
        writeIndex = 0;

    moveBeforeCapture (writeIndex + 1);

    for (int channel = 0; channel < 2; ++channel)
        captureBuffer.getWritePointer (channel)[writeIndex] = capturedValue (in[channel][offset]);

    ++writeIndex;

    if (writeIndex < length)
    {
        if (! reversedReady)
        {
            for (int channel = 0; channel < 2; ++channel)
                write (channel, in[channel][offset]);

            return;
        }

        readIndex = juce::jmax (0, readIndex - 1);
    }
    else
    {
        writeIndex = 0;
        reversedReady = true;
        startPlaying (length);
        readIndex = length - 1;
    }

    for (int channel = 0; channel < 2; ++channel)
        write (channel, getPlayedSample (channel, readIndex));
}

void ReverseEffect::processRun (const float* in[2], float* out[2], int offset, int numSamples, const SettledMix* mix)
{
    // No boundary and no completion in here, so the capture runs on from
    // writeIndex and playback runs down from readIndex, holding at 0.
    moveBeforeCapture (writeIndex + numSamples);

    for (int channel = 0; channel < 2; ++channel)
        capture (in[channel] + offset, captureBuffer.getWritePointer (channel) + writeIndex, numSamples);

    writeIndex += numSamples;

    if (! reversedReady)
    {
        for (int channel = 0; channel < 2; ++channel)
            passInput (in[channel] + offset, out[channel] + offset, numSamples, mix);

        return;
    }

    // Everything is read after the run's capture: a sample moved in this run
    // has the same enveloped value in reversedBuffer as it had in captureBuffer.
    const int fromSegment = juce::jmin (numSamples, readIndex);
    readIndex -= fromSegment;

    for (int channel = 0; channel < 2; ++channel)
    {
        playBackwards (out[channel] + offset, channel, readIndex, fromSegment, mix);

        if (fromSegment < numSamples)
        {
            float* held = out[channel] + offset + fromSegment;
            const float value = getPlayedSample (channel, 0);

            if (mix != nullptr)
                mixConstant (value, held, numSamples - fromSegment, *mix);
            else
                std::fill (held, held + numSamples - fromSegment, value);
        }
    }
}

void ReverseEffect::startPlaying (int length)
{
    const float currentFade = fade.load (std::memory_order_relaxed);
    auto& pending = envelopes[(size_t) (1 - playingEnvelope)];

    // Built ahead for this length and fade, unless they changed too late.
    if (! pending.isFor (length, currentFade))
        pending.startBuilding (length, currentFade);

    if (! pending.isComplete())
        pending.continueBuilding (std::numeric_limits<int>::max());

    playingEnvelope = 1 - playingEnvelope;
    movedUpTo = 0;
}

void ReverseEffect::forgetPlayedSegment() noexcept
{
    // An empty segment: nothing to move, nothing to play until the next completion.
    envelopes[(size_t) playingEnvelope].build (1, 0.0f);
    movedUpTo = 1;
}

void ReverseEffect::moveBeforeCapture (int endIndex) noexcept
{
    // The capture is about to overwrite indices up to endIndex. Of the
    // playing segment's samples there, those that playback still needs (the
    // ones below readIndex, and index 0, where playback ends up holding)
    // move out first.
    const int end = std::min ({ endIndex, playing().getLength(), juce::jmax (readIndex, 1) });

    if (movedUpTo >= end)
        return;

    for (int channel = 0; channel < 2; ++channel)
    {
        const float* captured = captureBuffer.getReadPointer (channel);
        std::copy (captured + movedUpTo, captured + end, reversedBuffer.getWritePointer (channel) + movedUpTo);
    }

    movedUpTo = end;
}

float ReverseEffect::getPlayedSample (int channel, int index) const noexcept
{
    const auto& holder = index < movedUpTo ? reversedBuffer : captureBuffer;
    return holder.getReadPointer (channel)[index] * playing().gainAt (index);
}

void ReverseEffect::playBackwards (float* destination, int channel, int lowestIndex, int count, const SettledMix* mix) const noexcept
{
    // destination[t] gets index lowestIndex + count - 1 - t: the indices that
    // are still in captureBuffer first, then those already moved.
    const int top = lowestIndex + count;
    const int split = juce::jlimit (lowestIndex, top, movedUpTo);

    const auto play = [&] (const juce::AudioBuffer<float>& holder, int first, int n, float* last) {
        const float* source = holder.getReadPointer (channel) + first;

        if (mix != nullptr)
            playing().applyBackwardsMixed (source, last, first, n, *mix);
        else
            playing().applyBackwards (source, last, first, n);
    };

    if (split < top)
        play (captureBuffer, split, top - split, destination + (top - 1 - split));

    if (lowestIndex < split)
        play (reversedBuffer, lowestIndex, split - lowestIndex, destination + (count - 1));
}
