/*
 * Turns the transport records a CLAP host sends into the JUCE position the processor asks for.
 * setTransport copies one record and notes the block frame it applies at. setFrame moves the
 * current frame before each piece. getPosition advances the stored samples, seconds and beats by
 * the frames between those two frames. Without a record it answers with no position at all.
 */
#include "ClapPlayHead.h"

#include <cmath>

namespace corvaneclap
{
juce::int64 ClapPlayHead::framesFromSeconds (clap_sectime seconds, double rate) noexcept
{
    // Seconds arrive as fixed-point clap_sectime, so dividing by CLAP_SECTIME_FACTOR gives real
    // seconds before the rate scales them; for example, 2.5 seconds at 48000 Hz gives 120000
    // frames.
    const double frames = (double) seconds / (double) CLAP_SECTIME_FACTOR * rate;

    // A host's nonsense (or a position beyond any session) pins to the ends
    // instead of overflowing the conversion.
    if (! std::isfinite (frames))
        return 0;

    // Clamping just inside the int64 range keeps the result of llround representable.
    return (juce::int64) std::llround (juce::jlimit (-9.0e18, 9.0e18, frames));
}

void ClapPlayHead::setTransport (const clap_event_transport_t* transport, uint32_t frame) noexcept
{
    available = transport != nullptr;

    if (! available)
        return;

    flags = transport->flags;
    // A tempo of 0 means the tempo is unknown: getPosition then reports no bpm, beat positions are
    // not turned into frames, and the PPQ position is not advanced.
    tempo = (flags & CLAP_TRANSPORT_HAS_TEMPO) != 0 && std::isfinite (transport->tempo) ? transport->tempo : 0.0;
    seconds = (double) transport->song_pos_seconds / (double) CLAP_SECTIME_FACTOR;
    beats = (double) transport->song_pos_beats / (double) CLAP_BEATTIME_FACTOR;
    barStartBeats = (double) transport->bar_start / (double) CLAP_BEATTIME_FACTOR;
    barNumber = transport->bar_number;

    // A time signature of 0 beats or a 0 note would divide by zero downstream.
    const bool signature = (flags & CLAP_TRANSPORT_HAS_TIME_SIGNATURE) != 0 && transport->tsig_num > 0 && transport->tsig_denom > 0;
    numerator = signature ? transport->tsig_num : 4;
    denominator = signature ? transport->tsig_denom : 4;

    // The frame position: from the seconds timeline, else from the beats at
    // the tempo, else the start.
    if ((flags & CLAP_TRANSPORT_HAS_SECONDS_TIMELINE) != 0)
        samples = framesFromSeconds (transport->song_pos_seconds, sampleRate);
    else if ((flags & CLAP_TRANSPORT_HAS_BEATS_TIMELINE) != 0 && tempo > 0.0)
        samples = (juce::int64) std::llround (juce::jlimit (-9.0e18, 9.0e18, beats * 60.0 / tempo * sampleRate));
    else
        samples = 0;

    transportFrame = frame;
    currentFrame = frame;
}

juce::Optional<juce::AudioPlayHead::PositionInfo> ClapPlayHead::getPosition() const
{
    if (! available)
        return {};

    PositionInfo info;
    // For example, a transport at frame 0 and setFrame (480) at 48000 Hz give an offset of 480
    // frames and 0.01 seconds, which at 120 bpm adds 0.02 beats to the PPQ position.
    const auto offset = (juce::int64) currentFrame - (juce::int64) transportFrame;
    const double offsetSeconds = sampleRate > 0.0 ? (double) offset / sampleRate : 0.0;

    if (tempo > 0.0)
        info.setBpm (tempo);

    if ((flags & CLAP_TRANSPORT_HAS_TIME_SIGNATURE) != 0)
        info.setTimeSignature (TimeSignature { numerator, denominator });

    info.setTimeInSamples (samples + offset);

    if ((flags & CLAP_TRANSPORT_HAS_SECONDS_TIMELINE) != 0)
        info.setTimeInSeconds (seconds + offsetSeconds);

    if ((flags & CLAP_TRANSPORT_HAS_BEATS_TIMELINE) != 0)
    {
        info.setPpqPosition (beats + offsetSeconds * tempo / 60.0);
        info.setPpqPositionOfLastBarStart (barStartBeats);
        info.setBarCount (barNumber);
    }

    info.setIsPlaying ((flags & CLAP_TRANSPORT_IS_PLAYING) != 0);
    info.setIsRecording ((flags & CLAP_TRANSPORT_IS_RECORDING) != 0);
    info.setIsLooping ((flags & CLAP_TRANSPORT_IS_LOOP_ACTIVE) != 0);
    return info;
}
} // namespace corvaneclap
