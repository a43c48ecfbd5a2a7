#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <atomic>

/** The standalone application's own transport: play and stop, a tempo and a
    time signature, and a position in samples that the audio thread moves on.

    The message thread sets what it wants (play, stop, tempo, signature); the
    audio thread takes those wishes at the start of each block with
    beginBlock(), which fixes what getPosition() reports for the whole block,
    and moves the position on with endBlock(). Only the audio thread writes the
    position, so a stop that rewinds it never races with a block that is
    adding to it.

    Stopping rewinds to the start. A musician playing a loop into a reverse
    effect wants each take to start on the first beat of bar 1, where the
    effect's segments and the looping file begin too; a position kept across
    stops would start the next take in the middle of a segment. */
class StandaloneTransport : public juce::AudioPlayHead
{
public:
    StandaloneTransport() = default;

    //==============================================================================
    // Message thread (or any thread that is not the audio thread).

    void play() noexcept { playWanted.store (true); }

    /** Stops and asks for the position to go back to 0. */
    void stop() noexcept
    {
        playWanted.store (false);
        rewindWanted.store (true);
    }

    bool isPlayWanted() const noexcept { return playWanted.load(); }

    /** Limited to 20..400 bpm; a value that is not finite is ignored. */
    void setTempo (double bpm) noexcept;
    double getTempo() const noexcept { return tempo.load(); }

    /** A numerator of 1..32 and a denominator of 1, 2, 4, 8, 16 or 32;
        anything else is ignored. */
    void setTimeSignature (int numerator, int denominator) noexcept;
    int getNumerator() const noexcept { return signatureNumerator.load(); }
    int getDenominator() const noexcept { return signatureDenominator.load(); }

    /** The position at the end of the last block played. */
    juce::int64 getPublishedPosition() const noexcept { return publishedPosition.load(); }

    /** Bar and beat (both from 1) of a position in samples, the beat counted
        in the signature's denominator. */
    struct BarsAndBeats
    {
        juce::int64 bar = 1;
        int beat = 1;
    };

    static BarsAndBeats toBarsAndBeats (juce::int64 samples, double sampleRate, double bpm,
                                        int numerator, int denominator) noexcept;

    //==============================================================================
    // Audio thread.

    /** The state one block plays with. */
    struct Block
    {
        bool playing = false;
        juce::int64 position = 0;
    };

    /** Takes the wishes of the message thread for the next block. */
    Block beginBlock (double sampleRate) noexcept;

    /** Moves the position on by the block's length while playing. */
    void endBlock (int numSamples) noexcept;

    /** What the processor sees during the block (as fixed by beginBlock). */
    juce::Optional<PositionInfo> getPosition() const override;

private:
    std::atomic<bool> playWanted { false };
    std::atomic<bool> rewindWanted { false };
    std::atomic<double> tempo { 120.0 };
    std::atomic<int> signatureNumerator { 4 };
    std::atomic<int> signatureDenominator { 4 };
    std::atomic<juce::int64> publishedPosition { 0 };

    // Written by the audio thread only, in beginBlock and endBlock.
    bool playing = false;
    juce::int64 position = 0;
    double blockRate = 44100.0;
    double blockTempo = 120.0;
    int blockNumerator = 4;
    int blockDenominator = 4;

    static_assert (std::atomic<double>::is_always_lock_free);
    static_assert (std::atomic<juce::int64>::is_always_lock_free);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (StandaloneTransport)
};
