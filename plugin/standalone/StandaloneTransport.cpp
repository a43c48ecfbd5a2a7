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
    // While its server has gone no block runs to say that it stopped.
    if (auto* external = followed.load())
        return external->isReadable() && followedPlaying.load();

    return playWanted.load();
}

bool StandaloneTransport::canReadFollowed() const noexcept
{
    auto* external = followed.load();
    return external == nullptr || external->isReadable();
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

bool StandaloneTransport::hasSensibleBars (const ExternalTransport::Position& where) noexcept
{
    return where.hasBars
        && where.beatsPerMinute > 0.0 && std::isfinite (where.beatsPerMinute)
        && where.ticksPerBeat > 0.0 && std::isfinite (where.ticksPerBeat)
        && where.beatsPerBar >= 1.0 && where.beatsPerBar <= 32.0
        && where.beatType >= 1.0 && where.beatType <= 32.0
        && where.bar >= 1 && where.beat >= 1 && where.tick >= 0.0 && std::isfinite (where.tick);
}

StandaloneTransport::Counting StandaloneTransport::count (const ExternalTransport::Position& where, bool inQuarterNotes, double sampleRate) noexcept
{
    // A quarter note is 4 / beatType beats of the signature.
    const double quartersPerBeat = 4.0 / where.beatType;
    const double ticksPerBeat = inQuarterNotes ? where.ticksPerBeat * quartersPerBeat : where.ticksPerBeat;
    const double beatsPerMinute = inQuarterNotes ? where.beatsPerMinute / quartersPerBeat : where.beatsPerMinute;

    Counting counting;
    counting.beats = (double) (where.bar - 1) * where.beatsPerBar + (double) (where.beat - 1) + where.tick / ticksPerBeat;
    counting.beatsPerFrame = beatsPerMinute / 60.0 / sampleRate;
    counting.tick = 1.0 / ticksPerBeat;
    counting.quarterNotesPerMinute = beatsPerMinute * quartersPerBeat;
    return counting;
}

void StandaloneTransport::learnCounting (const ExternalTransport::Position& where, bool rollsOn, double sampleRate) noexcept
{
    // Nothing a master publishes says which way it counts, and in 6/8 the
    // two ways are a factor of two apart. How its beats go by while it rolls
    // tells: counted the master's way they keep in step with the frames,
    // counted the other way they jump at each beat (within a beat the two
    // agree). So from the first cycle of a roll on, both countings are kept,
    // and once only one of them still holds, that is how the master counts.
    const Counting ways[2] = { count (where, false, sampleRate), count (where, true, sampleRate) };
    const double barsFrame = (double) (where.frame - where.barsOffset);

    const bool sameMaster = where.beatsPerMinute == measureTempo && where.beatType == measureBeatType && where.beatsPerBar == measureBeatsPerBar;

    if (! rollsOn || ! sameMaster)
    {
        measureFrame = barsFrame;
        measureTempo = where.beatsPerMinute;
        measureBeatType = where.beatType;
        measureBeatsPerBar = where.beatsPerBar;

        for (int way = 0; way < 2; ++way)
            measureBeats[way] = ways[way].beats;

        // Until a roll has told, the way that puts the master's bar 1 on
        // frame 0, where both Ardour and JACK's example put it unless told
        // otherwise; where neither or both do (at bar 1 itself), JACK's own.
        if (! countingMeasured)
        {
            bool onFrameZero[2] {};

            for (int way = 0; way < 2; ++way)
                onFrameZero[way] = std::abs (barsFrame - ways[way].beats / ways[way].beatsPerFrame) <= ways[way].tick / ways[way].beatsPerFrame + 1.0;

            countsQuarterNotes = onFrameZero[1] && ! onFrameZero[0];
        }

        return;
    }

    // Whole ticks at both ends: each count may be a tick short.
    const double frames = barsFrame - measureFrame;
    bool holds[2] {};

    for (int way = 0; way < 2; ++way)
        holds[way] = std::abs (ways[way].beats - measureBeats[way] - ways[way].beatsPerFrame * frames) <= 2.0 * ways[way].tick;

    if (holds[0] != holds[1])
    {
        countsQuarterNotes = holds[1];
        countingMeasured = true;
    }
    else if (! holds[0])
    {
        // Neither: the master moved inside its own time line. Again from here.
        measureFrame = barsFrame;

        for (int way = 0; way < 2; ++way)
            measureBeats[way] = ways[way].beats;
    }
}

bool StandaloneTransport::followBlock (const ExternalTransport::Position& where, double sampleRate) noexcept
{
    // A cycle played in several blocks reports the same frame to each; the
    // next cycle of the same roll begins where the last one's blocks ended.
    const bool newCycle = where.frame != cycleFrame;
    const bool rollsOn = newCycle && playing && where.rolling && where.frame == cycleFrame + playedInCycle;

    if (newCycle || ! where.rolling)
        playedInCycle = 0;

    cycleFrame = where.frame;
    playing = where.rolling;

    if (! (sampleRate > 0.0 && std::isfinite (sampleRate)) || ! hasSensibleBars (where))
    {
        anchored = false;
        position = where.frame + playedInCycle;
        return false;
    }

    learnCounting (where, rollsOn, sampleRate);
    const auto counting = count (where, countsQuarterNotes, sampleRate);
    const double quarterTempo = counting.quarterNotesPerMinute;
    const double sinceBarOne = counting.beats / counting.beatsPerFrame;

    // Far beyond any session (about 650 years at 48 kHz): a master that says so is not believed.
    if (! (std::abs (sinceBarOne) < 1.0e15))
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
    const double tolerance = counting.tick / counting.beatsPerFrame + 1.0;

    if (! anchored || quarterTempo != anchorTempo || std::abs (implied - (double) barOneFrame) > tolerance)
    {
        barOneFrame = (juce::int64) std::llround (implied);
        anchorTempo = quarterTempo;
        anchored = true;
    }

    position = where.frame - barOneFrame + playedInCycle;
    blockTempo = quarterTempo;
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
        const bool readable = external->query (where);

        if (! readable)
            where = {}; // gone: stopped, at 0

        // Another transport, or one read again after its server had gone,
        // may have another master: how it counts is learnt anew.
        if (external != followedLastBlock || ! readable)
        {
            countingMeasured = false;
            countsQuarterNotes = false;
        }

        followedLastBlock = external;

        fromMaster = followBlock (where, sampleRate);
        followedPlaying.store (playing);
    }
    else
    {
        followedLastBlock = nullptr;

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
