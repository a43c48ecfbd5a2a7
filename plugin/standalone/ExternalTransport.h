#pragma once

#include <juce_core/juce_core.h>

/** A transport that another program owns and this application follows: the
    JACK transport (JackTransportLink), or a stand-in in the tests.

    query() is called on the audio thread, once for each block: it must not
    allocate, lock or wait. isReadable(), start() and stop() are called on
    the message thread. */
class ExternalTransport
{
public:
    virtual ~ExternalTransport() = default;

    /** Where the transport is during the current audio cycle. */
    struct Position
    {
        bool rolling = false;
        juce::int64 frame = 0;

        /** Bars and beats, when a timebase master publishes them: bar and
            beat count from 1, tick from 0 within the beat, all of them true
            barsOffset frames before the cycle's frame. */
        bool hasBars = false;
        juce::int64 barsOffset = 0;
        juce::int64 bar = 1;
        int beat = 1;
        double tick = 0.0;
        double ticksPerBeat = 0.0;
        double beatsPerBar = 0.0;
        double beatType = 0.0;
        double beatsPerMinute = 0.0;
    };

    /** False when the transport cannot be read (its server has gone). */
    virtual bool query (Position& position) noexcept = 0;

    /** Whether query() can read it now, asked on the message thread: while
        its server has gone no audio block may run to tell. */
    virtual bool isReadable() const noexcept { return true; }

    virtual void start() = 0;
    virtual void stop() = 0;
};
