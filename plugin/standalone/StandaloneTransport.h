#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <atomic>

#include "ExternalTransport.h"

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
    stops would start the next take in the middle of a segment.

    It can follow a transport that another program owns instead (follow()):
    then playing, stopping and the position come from there, read once each
    block, and play() and stop() start and stop that transport. Where that
    transport publishes bars and beats, the tempo and time signature come from
    it too, and the position counts from the first beat of its bar 1, so that
    the effect's segments fall on its bar lines; otherwise the position is its
    frame, and the tempo and signature are this transport's own. While the
    followed transport cannot be read (its server has gone) it counts as
    stopped. */
class StandaloneTransport : public juce::AudioPlayHead
{
public:
    StandaloneTransport() = default;

    //==============================================================================
    // Message thread (or any thread that is not the audio thread).

    /** Plays, or starts the followed transport. */
    void play();

    /** Stops and asks for the position to go back to 0; or stops the followed
        transport, which keeps its position. */
    void stop();

    /** Whether it plays (its own), or played during the last block (followed
        and still readable). */
    bool isPlayWanted() const noexcept;

    /** False while following a transport that cannot be read. */
    bool canReadFollowed() const noexcept;

    /** Follows another transport from the next block on, or (nullptr) goes
        back to its own, stopped at the start. The transport followed must
        stay alive until no audio block can run any more, not only until it is
        no longer followed: a block may have begun with it. */
    void follow (ExternalTransport* transportToFollow) noexcept;
    bool isFollowing() const noexcept { return followed.load() != nullptr; }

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

    /** What the last block played with: the transport's own tempo and
        signature, or the followed transport's. */
    struct Published
    {
        double tempo = 120.0;
        int numerator = 4;
        int denominator = 4;
        bool fromFollowed = false; ///< the tempo and signature came from the followed transport
    };

    Published getPublished() const noexcept;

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

    /** Whether the followed transport's bars and beats are there and make
        sense (a tempo, ticks, a signature of 1..32 over 1..32, bar and beat
        from 1, a tick from 0). */
    static bool hasSensibleBars (const ExternalTransport::Position& position) noexcept;

    /** How a timebase master counts. JACK's own example master counts its
        beats_per_minute and its ticks_per_beat in beats of the signature's
        beat type: in 6/8 at 100, 100 eighth notes a minute and 1920 ticks an
        eighth. Ardour 7 counts both in quarter notes whatever the signature:
        in 6/8 at 100 it publishes beats_per_minute 100 and ticks_per_beat
        1920, its beats (eighths) go by 200 a minute and its tick runs from 0
        to 959 within each of them. In 4/4 the two are the same. */
    struct Counting
    {
        double beats = 0.0; ///< beats of the signature since the first beat of bar 1
        double beatsPerFrame = 0.0;
        double tick = 0.0; ///< a tick, in beats of the signature
        double quarterNotesPerMinute = 0.0;
    };

    static Counting count (const ExternalTransport::Position& position, bool inQuarterNotes, double sampleRate) noexcept;

    /** What the processor sees during the block (as fixed by beginBlock). */
    juce::Optional<PositionInfo> getPosition() const override;

private:
    /** Takes the followed transport's state for the block; whether its
        master's tempo and signature replaced this transport's own. */
    bool followBlock (const ExternalTransport::Position& followedPosition, double sampleRate) noexcept;

    /** Tells from the master's bars and beats which of the two ways it
        counts (see Counting). rollsOn: this cycle follows the last one
        without a jump. */
    void learnCounting (const ExternalTransport::Position& where, bool rollsOn, double sampleRate) noexcept;

    std::atomic<ExternalTransport*> followed { nullptr };
    std::atomic<bool> followedPlaying { false };
    std::atomic<double> publishedTempo { 120.0 };
    std::atomic<int> publishedNumerator { 4 };
    std::atomic<int> publishedDenominator { 4 };
    std::atomic<bool> publishedFromFollowed { false };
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

    // Following: the frame of the cycle in progress and how far into it the
    // blocks have played (a cycle longer than a block is played in several),
    // and the frame at which the followed transport's bar 1 began.
    juce::int64 cycleFrame = -1;
    juce::int64 playedInCycle = 0;
    bool anchored = false;
    juce::int64 barOneFrame = 0;
    double anchorTempo = 0.0;

    // How the master counts (learnCounting), whether its rolling has told
    // it yet, and where the measuring began: the frame its bars were true at,
    // the beats since its bar 1 there counted each way, and the tempo and
    // signature it published.
    ExternalTransport* followedLastBlock = nullptr;
    bool countsQuarterNotes = false;
    bool countingMeasured = false;
    double measureFrame = 0.0, measureTempo = 0.0, measureBeatType = 0.0, measureBeatsPerBar = 0.0;
    double measureBeats[2] {};

    static_assert (std::atomic<double>::is_always_lock_free);
    static_assert (std::atomic<juce::int64>::is_always_lock_free);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (StandaloneTransport)
};
