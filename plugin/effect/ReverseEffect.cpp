#include "ReverseEffect.h"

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

// How many samples from a host position on are not a segment boundary of
// the timeline (position % length <= 0, which is every sample at positions
// of 0 and below), and not past the end of the 64-bit range.
int64_t untilBoundary (int64_t position, int length) noexcept
{
    if (position <= 0)
        return 0;

    const auto remainder = static_cast<int> (position % length);
    const uint64_t untilWrap = uint64_t { std::numeric_limits<int64_t>::max() } - static_cast<uint64_t> (position) + 1;
    return remainder == 0 ? 0 : static_cast<int64_t> (std::min (uint64_t (length - remainder), untilWrap));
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
    float* block[2] = { left, right };
    processBlock (block, numSamples, { runloops::Output::Kind::effect, {} });
}

void ReverseEffect::process (const float* inLeft, const float* inRight, float* outLeft, float* outRight, int numSamples)
{
    // Processed in place in the output.
    if (numSamples > 0)
    {
        if (outLeft != inLeft)
            std::copy (inLeft, inLeft + numSamples, outLeft);

        if (outRight != inRight)
            std::copy (inRight, inRight + numSamples, outRight);
    }

    process (outLeft, outRight, numSamples);
}

void ReverseEffect::process (float* left, float* right, int numSamples, SettledMix mix)
{
    float* block[2] = { left, right };
    processBlock (block, numSamples, { runloops::Output::Kind::mixed, mix });
}

void ReverseEffect::captureOnly (const float* left, const float* right, int numSamples)
{
    // Never written through: the output is none.
    float* block[2] = { const_cast<float*> (left), const_cast<float*> (right) };
    processBlock (block, numSamples, { runloops::Output::Kind::none, {} });
}

void ReverseEffect::processBlock (float* const block[2], int numSamples, const runloops::Output& output)
{
    // Where the input passes through, a mixed output is its mix with itself;
    // the others leave it as it is.
    const auto passThrough = [&] {
        if (output.kind == runloops::Output::Kind::mixed && numSamples > 0)
            for (int channel = 0; channel < 2; ++channel)
                runloops::mixWithItself (block[channel], numSamples, output.mix);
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
    wasPlaying = true;

    if (playOn (block, numSamples, start, length, output))
        return;

    boundaryAhead.length = 0;

    // The block goes in runs between the samples that need a decision: a
    // segment boundary and the sample that completes the segment. Those are
    // processed one at a time.
    for (int i = 0; i < numSamples;)
    {
        const int64_t boundaryIn = untilBoundary (positionAt (start, i), length);
        const int untilCompletion = length - 1 - writeIndex;

        if (boundaryIn == 0 || untilCompletion <= 0)
        {
            processSample (block, i, boundaryIn == 0, length, output);
            ++i;
            continue;
        }

        const int run = static_cast<int> (std::min ({ boundaryIn, int64_t { untilCompletion }, int64_t { numSamples - i } }));
        processRun (block, i, run, output);
        i += run;
    }
}

forcedinline bool ReverseEffect::playOn (float* const block[2], int numSamples, int64_t start, int length, const runloops::Output& output) noexcept
{
    // Nearly every block is one run, with no segment boundary and no
    // completion in it, that plays from one buffer: this is that block, done
    // with as little bookkeeping as it needs, exactly as processRun would do
    // it. Anything else is left to the runs, with nothing changed here.
    if (numSamples < 1)
        return false;

    if (boundaryAhead.position != start || boundaryAhead.length != length)
        boundaryAhead = { start, length, untilBoundary (start, length) };

    const int capturedEnd = writeIndex + numSamples;

    if (boundaryAhead.distance < numSamples || capturedEnd >= length)
        return false;

    runloops::Run run { { block[0], block[1] }, { captureBuffer.getWritePointer (0) + writeIndex, captureBuffer.getWritePointer (1) + writeIndex } };

    if (! reversedReady || output.kind == runloops::Output::Kind::none)
    {
        // Nothing played, or nothing heard.
        moveBeforeCapture (capturedEnd);

        if (reversedReady)
            readIndex -= juce::jmin (numSamples, readIndex);

        runloops::captureAndPass (run, numSamples, output);
    }
    else
    {
        const int top = readIndex;
        const int lowest = top - numSamples;

        if (lowest < 0)
            return false;

        // What the capture overwrites and playback still needs moves out in
        // the same pass (in the first half of a segment, where the run plays
        // from above what it captures), or there is nothing to move.
        const int end = moveEnd (capturedEnd);
        const bool move = end > movedUpTo;

        if (move && ! (movedUpTo == writeIndex && end == capturedEnd && lowest >= capturedEnd))
            return false;

        const bool fromMoved = top <= movedUpTo;

        if (! fromMoved && lowest < (move ? capturedEnd : movedUpTo))
            return false;

        if (move)
        {
            run.moved[0] = reversedBuffer.getWritePointer (0) + writeIndex;
            run.moved[1] = reversedBuffer.getWritePointer (1) + writeIndex;
            movedUpTo = capturedEnd;
        }

        const auto& source = fromMoved ? reversedBuffer : captureBuffer;
        const float* const played[2] = { source.getReadPointer (0), source.getReadPointer (1) };

        // Mostly the block lies in one piece of the envelope.
        if (const auto* piece = playing().pieceHolding (lowest, numSamples))
        {
            const float* const first[2] = { played[0] + top - 1, played[1] + top - 1 };
            runloops::captureAndPlayPiece (run, numSamples, first, *piece, top - 1 - piece->start, output);
        }
        else
        {
            runloops::captureAndPlay (run, numSamples, played, lowest, playing(), output);
        }

        readIndex = lowest;
    }

    writeIndex = capturedEnd;
    boundaryAhead.position = positionAt (start, numSamples);
    boundaryAhead.distance -= numSamples;
    return true;
}

forcedinline void ReverseEffect::preparePendingEnvelope (int length, int numSamples) noexcept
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

void ReverseEffect::processSample (float* const block[2], int offset, bool atBoundary, int length, const runloops::Output& output)
{
    const float dry[2] = { block[0][offset], block[1][offset] };
    const auto write = [&] (int channel, float effect) {
        if (output.kind == runloops::Output::Kind::effect)
            block[channel][offset] = effect;
        else if (output.kind == runloops::Output::Kind::mixed)
            block[channel][offset] = output.mix (effect, dry[channel]);
    };

    if (atBoundary)
        writeIndex = 0;

    moveBeforeCapture (writeIndex + 1);

    for (int channel = 0; channel < 2; ++channel)
        captureBuffer.getWritePointer (channel)[writeIndex] = runloops::capturedValue (dry[channel]);

    ++writeIndex;

    if (writeIndex < length)
    {
        if (! reversedReady)
        {
            for (int channel = 0; channel < 2; ++channel)
                write (channel, dry[channel]);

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

void ReverseEffect::processRun (float* const block[2], int offset, int numSamples, const runloops::Output& output)
{
    // No boundary and no completion in here, so the capture runs on from
    // writeIndex and playback runs down from readIndex, holding at 0. What
    // the capture overwrites of the playing segment moves out first, so
    // nothing that is played lies where the run captures.
    const int capturedEnd = writeIndex + numSamples;
    const runloops::Run run { { block[0] + offset, block[1] + offset },
                              { captureBuffer.getWritePointer (0) + writeIndex, captureBuffer.getWritePointer (1) + writeIndex } };

    moveBeforeCapture (capturedEnd);

    if (! reversedReady || output.kind == runloops::Output::Kind::none)
    {
        if (reversedReady)
            readIndex -= juce::jmin (numSamples, readIndex);

        runloops::captureAndPass (run, numSamples, output);
        writeIndex = capturedEnd;
        return;
    }

    // The run's first samples play indices readIndex - 1 on down: those still
    // in captureBuffer first, then those already moved, then the hold.
    const int top = readIndex;
    const int fromSegment = juce::jmin (numSamples, top);
    readIndex -= fromSegment;
    const int split = juce::jlimit (readIndex, top, movedUpTo);

    if (split < top)
        play (run, captureBuffer, split, top - split, output);

    if (readIndex < split)
        play (run.from (top - split), reversedBuffer, readIndex, split - readIndex, output);

    if (fromSegment < numSamples)
    {
        const float held[2] = { getPlayedSample (0, 0), getPlayedSample (1, 0) };
        runloops::captureAndHold (run.from (fromSegment), numSamples - fromSegment, held, output);
    }

    writeIndex = capturedEnd;
}

void ReverseEffect::play (const runloops::Run& run, const juce::AudioBuffer<float>& source, int lowest, int count,
                          const runloops::Output& output) const noexcept
{
    const float* const played[2] = { source.getReadPointer (0), source.getReadPointer (1) };
    runloops::captureAndPlay (run, count, played, lowest, playing(), output);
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

int ReverseEffect::moveEnd (int endIndex) const noexcept
{
    // Of the playing segment's samples below endIndex, playback still needs
    // the ones below readIndex, and index 0, where it ends up holding.
    return std::min ({ endIndex, playing().getLength(), juce::jmax (readIndex, 1) });
}

void ReverseEffect::moveBeforeCapture (int endIndex) noexcept
{
    // The capture is about to overwrite indices up to endIndex: what
    // playback still needs there moves out first.
    const int end = moveEnd (endIndex);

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
