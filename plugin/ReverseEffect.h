#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <atomic>

#include "ostrel/audio/AudioComponent.h"
#include "EnvelopeCurve.h"

/** Captures the stereo input in segments that follow the host's timeline and,
    as each segment completes, plays it backwards through a fade envelope
    while the next one is captured.

    Nothing is copied when a segment completes: only its envelope is worked
    out (a few dozen pieces, see EnvelopeCurve). The segment stays in
    captureBuffer, and each sample is enveloped when it is played, or, if the
    next capture reaches it first, just before it is overwritten: then its
    enveloped value moves to the same index of reversedBuffer. So the cost of
    a segment is spread evenly over the samples, and every sample comes out
    exactly as if the whole enveloped copy had been made at the completion.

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

    /** Enveloped samples of the playing segment, at their own indices, for
        the indices below movedUpTo. */
    juce::AudioBuffer<float> reversedBuffer;

    /** The playing segment's envelope; its length is the segment's length
        (0 before the first completion and after a realignment). */
    EnvelopeCurve envelope;

    /** Indices of the playing segment below this have been moved to
        reversedBuffer; the rest are still in captureBuffer. */
    int movedUpTo = 0;

private:
    void processSample (float& left, float& right, bool atBoundary, int length);
    void processRun (float* left, float* right, int numSamples);
    void startPlaying (int length);
    void moveBeforeCapture (int endIndex) noexcept;
    void playBackwards (float* destination, int channel, int lowestIndex, int count) const noexcept;
    void forgetPlayedSegment() noexcept;
};
