#include "StandaloneTransport.h"

#include <cmath>

void StandaloneTransport::play()
{
    if (auto* external = followed.load())
        external->start();
    else
        playWanted.store (true);
}

void StandaloneTransport::stop()
{
    if (auto* external = followed.load())
    {
        external->stop();
        return;
    }

    playWanted.store (false);
    rewindWanted.store (true);
}

bool StandaloneTransport::isPlayWanted() const noexcept
{
    return isFollowing() ? followedPlaying.load() : playWanted.load();
}

void StandaloneTransport::follow (ExternalTransport* transportToFollow) noexcept
{
    // Whichever way it goes, its own transport starts again stopped at 0.
    playWanted.store (false);
    rewindWanted.store (true);
    followedPlaying.store (false);
    followed.store (transportToFollow);
}

StandaloneTransport::Published StandaloneTransport::getPublished() const noexcept
{
    return { publishedTempo.load(), publishedNumerator.load(), publishedDenominator.load(), publishedFromFollowed.load() };
}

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

bool StandaloneTransport::musicalPosition (const ExternalTransport::Position& where, double sampleRate, double& samples) noexcept
{
    const bool sensible = where.hasBars && sampleRate > 0.0 && std::isfinite (sampleRate)
        && where.beatsPerMinute > 0.0 && std::isfinite (where.beatsPerMinute)
        && where.ticksPerBeat > 0.0 && std::isfinite (where.ticksPerBeat)
        && where.beatsPerBar >= 1.0 && where.beatsPerBar <= 32.0
        && where.beatType >= 1.0 && where.beatType <= 32.0
        && where.bar >= 1 && where.beat >= 1 && where.tick >= 0.0 && std::isfinite (where.tick);

    if (! sensible)
        return false;

    const double beats = (double) (where.bar - 1) * where.beatsPerBar + (double) (where.beat - 1) + where.tick / where.ticksPerBeat;
    samples = beats * 60.0 / where.beatsPerMinute * sampleRate;

    // Far beyond any session (about 650 years at 48 kHz): a master that says so is not believed.
    return std::abs (samples) < 1.0e15;
}

bool StandaloneTransport::followBlock (const ExternalTransport::Position& where, double sampleRate) noexcept
{
    // A cycle played in several blocks reports the same frame to each.
    if (where.frame != cycleFrame || ! where.rolling)
        playedInCycle = 0;

    cycleFrame = where.frame;
    playing = where.rolling;

    double sinceBarOne = 0.0;

    if (! musicalPosition (where, sampleRate, sinceBarOne))
    {
        anchored = false;
        position = where.frame + playedInCycle;
        return false;
    }

    // The master's ticks are whole numbers, so the frame of bar 1 worked out
    // from them wobbles by up to a tick from cycle to cycle: it is kept while
    // the tempo holds and it stays within a tick of the one worked out now,
    // and taken again after a relocation or a change of tempo.
    const double implied = (double) (where.frame - where.barsOffset) - sinceBarOne;
    const double tolerance = 60.0 / where.beatsPerMinute * sampleRate / where.ticksPerBeat + 1.0;

    if (! anchored || where.beatsPerMinute != anchorTempo || std::abs (implied - (double) barOneFrame) > tolerance)
    {
        barOneFrame = (juce::int64) std::llround (implied);
        anchorTempo = where.beatsPerMinute;
        anchored = true;
    }

    position = where.frame - barOneFrame + playedInCycle;
    // JACK counts the tempo in the signature's beats; hosts, and this
    // transport, in quarter notes.
    blockTempo = where.beatsPerMinute * 4.0 / where.beatType;
    blockNumerator = juce::roundToInt (where.beatsPerBar);
    blockDenominator = juce::roundToInt (where.beatType);
    return true;
}

StandaloneTransport::Block StandaloneTransport::beginBlock (double sampleRate) noexcept
{
    // Its own tempo and signature, unless a followed master's replace them.
    blockRate = sampleRate;
    blockTempo = tempo.load();
    blockNumerator = signatureNumerator.load();
    blockDenominator = signatureDenominator.load();
    bool fromMaster = false;

    if (auto* external = followed.load())
    {
        ExternalTransport::Position where;

        if (! external->query (where))
            where = {}; // gone: stopped, at 0

        fromMaster = followBlock (where, sampleRate);
        followedPlaying.store (playing);
    }
    else
    {
        if (rewindWanted.exchange (false))
            position = 0;

        playing = playWanted.load();
    }

    publishedFromFollowed.store (fromMaster);
    publishedTempo.store (blockTempo);
    publishedNumerator.store (blockNumerator);
    publishedDenominator.store (blockDenominator);
    publishedPosition.store (position);
    return { playing, position };
}

void StandaloneTransport::endBlock (int numSamples) noexcept
{
    if (playing && numSamples > 0)
    {
        position += numSamples;
        playedInCycle += numSamples;
    }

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
