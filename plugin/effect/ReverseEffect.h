#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>
#include <atomic>
#include <cmath>

#include "ostrel/audio/AudioComponent.h"
#include "EnvelopeCurve.h"
#include "RunLoops.h"
#include "SettledMix.h"

/** Captures the stereo input in segments that follow the host's timeline and,
    as each segment completes, plays it backwards through a fade envelope
    while the next one is captured.

    Nothing is copied when a segment completes. The segment stays in
    captureBuffer and each sample is enveloped as it is played; a sample that
    the next capture reaches before it is played is first copied, as it was
    captured, to the same index of reversedBuffer, and played from there. The
    envelope itself (see EnvelopeCurve) is worked out a few pieces per block
    while the segment is captured, for the length and fade in force; when
    they are still the same at the completion, nothing is left to do there.
    So the cost of a segment is spread evenly over its samples, and every
    sample comes out exactly as if the whole enveloped copy had been made at
    the completion.

    The owner writes positionInfo and segmentLength before every block and
    fade whenever the Fade setting changes; they have no setters.
*/
class ReverseEffect : public ostrel::AudioComponent
{
public:
    ReverseEffect();

    using ostrel::AudioComponent::process;

    /** Processes one stereo block in place. positionInfo must point at the
        host position of the block's first sample, and segmentLength must lie
        between 1 and getCapacity(); outside that range the block is left
        untouched and no state changes. */
    void process (float* left, float* right, int numSamples) override;

    /** The same, reading the input from inLeft and inRight and writing the
        output to outLeft and outRight; where the input passes through it is
        copied. Each output is either its own input or does not overlap it. */
    void process (const float* inLeft, const float* inRight, float* outLeft, float* outRight, int numSamples);

    /** Processes one stereo block in place and mixes the effect's output
        with the input as it goes: each output sample is mix (effect, input).
        The same as processing out of place and mixing afterwards, to the
        bit (where two NaNs meet in the mix, either payload may come out),
        in one pass over the block. */
    void process (float* left, float* right, int numSamples, SettledMix mix);

    /** Moves on exactly as process would, capturing the input, and leaves
        the block as it is: for while the effect's output is not heard. */
    void captureOnly (const float* left, const float* right, int numSamples);

    /** Sizes both buffers for maxSeconds at the given rate, silences them and
        restarts the segment. The block size is not used. */
    void prepare (double newSampleRate, int newBlockSize, int newNumChannels) override;

    /** The enveloped sample of the playing segment at an index (0 to its
        length - 1), as playback reads it. */
    float getPlayedSample (int channel, int index) const noexcept;

    /** The longest segment the buffers hold, in samples. */
    int getCapacity() const noexcept { return captureBuffer.getNumSamples(); }

    /** Highest sample rate the buffers are sized for; a higher rate gets the
        capacity of this one. */
    static constexpr double maxSupportedSampleRate = 768000.0;

    /** A host's rate as far as it is supported: one above the highest counts
        as that one, and one that is not a positive finite number as 0. */
    static double supportedRate (double rate) noexcept
    {
        return std::isfinite (rate) ? juce::jlimit (0.0, maxSupportedSampleRate, rate) : 0.0;
    }

    juce::AudioPlayHead::CurrentPositionInfo* positionInfo = nullptr;

    /** Length of each fade ramp as a fraction of the segment; written by the
        Fade callback without a lock, read when a reversed copy is built. */
    std::atomic<float> fade { 0.0f };

    bool wasPlaying = false;
    int writeIndex = 0;
    int readIndex = 0;
    int maxSeconds = 20;
    int segmentLength = 0;
    bool reversedReady = false;

    /** The segment being captured, from index 0. From writeIndex up to the
        playing segment's length it still holds that segment's samples that
        were not yet moved to reversedBuffer. */
    juce::AudioBuffer<float> captureBuffer;

    /** Samples of the playing segment as they were captured, at their own
        indices, for the indices below movedUpTo. */
    juce::AudioBuffer<float> reversedBuffer;

    /** The envelopes of the playing segment and of the one being captured;
        the playing one's length is its segment's length. */
    std::array<EnvelopeCurve, 2> envelopes;
    int playingEnvelope = 0;

    /** Indices of the playing segment below this that playback still needed
        have been copied to reversedBuffer; from there up, the ones playback
        still needs are still in captureBuffer. */
    int movedUpTo = 0;

    /** Where the next block starts if the host plays on, and how many
        samples from there are not a segment boundary for the length they
        were worked out for (0: not worked out). Block after block this
        spares a 64-bit division. */
    struct BoundaryAhead
    {
        int64_t position = 0;
        int length = 0;
        int64_t distance = 0;
    } boundaryAhead;

private:
    const EnvelopeCurve& playing() const noexcept { return envelopes[(size_t) playingEnvelope]; }
    void preparePendingEnvelope (int length, int numSamples) noexcept;
    static void warmUp (const EnvelopeCurve& curve) noexcept;
    void processBlock (float* const block[2], int numSamples, const runloops::Output& output);
    bool playOn (float* const block[2], int numSamples, int64_t start, int length, const runloops::Output& output) noexcept;
    void processSample (float* const block[2], int offset, bool atBoundary, int length, const runloops::Output& output);
    void processRun (float* const block[2], int offset, int numSamples, const runloops::Output& output);
    void startPlaying (int length);
    void play (const runloops::Run& run, const juce::AudioBuffer<float>& source, int lowest, int count,
               const runloops::Output& output) const noexcept;
    int moveEnd (int endIndex) const noexcept;
    void moveBeforeCapture (int endIndex) noexcept;
    void forgetPlayedSegment() noexcept;
};
