#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include "ClapAbi.h"

namespace corvaneclap
{
/** The host's transport as the processor reads it: CLAP hands over a
    transport record for the first frame of each block (and may send new ones
    inside it); the processor asks a juce::AudioPlayHead for the position at
    the start of each piece it processes. Copies the record's fields, never
    the pointer, so it holds nothing of the host's past the call. No
    allocation: the audio thread sets and reads it. */
class ClapPlayHead : public juce::AudioPlayHead
{
public:
    /** A block's or an event's transport at frame `frame` of the block; null
        means the host runs without a timeline, which stops the effect. */
    void setTransport (const clap_event_transport_t* transport, uint32_t frame) noexcept;

    /** The frame of the block the next piece starts at. */
    void setFrame (uint32_t frame) noexcept { currentFrame = frame; }

    void setSampleRate (double rate) noexcept { sampleRate = rate; }

    juce::Optional<PositionInfo> getPosition() const override;

    /** A host position in seconds or beats as a frame; exact for positions a
        host writes from whole frames. */
    static juce::int64 framesFromSeconds (clap_sectime seconds, double sampleRate) noexcept;

private:
    bool available = false;
    uint32_t flags = 0;
    double tempo = 0.0, seconds = 0.0, beats = 0.0, barStartBeats = 0.0;
    juce::int64 samples = 0;
    int numerator = 4, denominator = 4, barNumber = 0;
    uint32_t transportFrame = 0, currentFrame = 0;
    double sampleRate = 44100.0;
};
} // namespace corvaneclap
