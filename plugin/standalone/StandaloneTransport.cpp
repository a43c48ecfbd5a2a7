#include "StandaloneTransport.h"

#include <cmath>

void StandaloneTransport::setTempo (double bpm) noexcept
{
    if (std::isfinite (bpm))
        tempo.store (juce::jlimit (20.0, 400.0, bpm));
}

void StandaloneTransport::setTimeSignature (int numerator, int denominator) noexcept
{
    if (numerator < 1 || numerator > 32 || denominator < 1 || denominator > 32 || ! juce::isPowerOfTwo (denominator))
        return;

    signatureNumerator.store (numerator);
    signatureDenominator.store (denominator);
}

StandaloneTransport::BarsAndBeats StandaloneTransport::toBarsAndBeats (juce::int64 samples, double sampleRate, double bpm,
                                                                       int numerator, int denominator) noexcept
{
    if (! (sampleRate > 0.0 && bpm > 0.0) || numerator < 1 || denominator < 1 || samples < 0)
        return {};

    // The tempo counts quarter notes; a beat of the signature is 4 / denominator of them.
    const double beats = (double) samples / sampleRate * bpm / 60.0 * (double) denominator / 4.0;
    const auto wholeBeats = (juce::int64) std::floor (beats + 1.0e-9);
    return { wholeBeats / numerator + 1, (int) (wholeBeats % numerator) + 1 };
}

StandaloneTransport::Block StandaloneTransport::beginBlock (double sampleRate) noexcept
{
    if (rewindWanted.exchange (false))
        position = 0;

    playing = playWanted.load();
    blockRate = sampleRate;
    blockTempo = tempo.load();
    blockNumerator = signatureNumerator.load();
    blockDenominator = signatureDenominator.load();
    publishedPosition.store (position);
    return { playing, position };
}

void StandaloneTransport::endBlock (int numSamples) noexcept
{
    if (playing && numSamples > 0)
        position += numSamples;

    publishedPosition.store (position);
}

juce::Optional<juce::AudioPlayHead::PositionInfo> StandaloneTransport::getPosition() const
{
    PositionInfo info;
    info.setBpm (blockTempo);
    info.setTimeSignature (TimeSignature { blockNumerator, blockDenominator });
    info.setTimeInSamples (position);
    info.setIsPlaying (playing);

    if (blockRate > 0.0)
    {
        const double seconds = (double) position / blockRate;
        const double quarters = seconds * blockTempo / 60.0;
        const double quartersPerBar = (double) blockNumerator * 4.0 / (double) blockDenominator;
        const auto bars = (juce::int64) std::floor (quarters / quartersPerBar);

        info.setTimeInSeconds (seconds);
        info.setPpqPosition (quarters);
        info.setBarCount (bars);
        info.setPpqPositionOfLastBarStart ((double) bars * quartersPerBar);
    }

    return info;
}
