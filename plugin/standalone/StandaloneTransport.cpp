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

bool StandaloneTransport::beatsSinceBarOne (const ExternalTransport::Position& where, double& beats) noexcept
{
    const bool sensible = where.hasBars
        && where.beatsPerMinute > 0.0 && std::isfinite (where.beatsPerMinute)
        && where.ticksPerBeat > 0.0 && std::isfinite (where.ticksPerBeat)
        && where.beatsPerBar >= 1.0 && where.beatsPerBar <= 32.0
        && where.beatType >= 1.0 && where.beatType <= 32.0
        && where.bar >= 1 && where.beat >= 1 && where.tick >= 0.0 && std::isfinite (where.tick);

    if (! sensible)
        return false;

    beats = (double) (where.bar - 1) * where.beatsPerBar + (double) (where.beat - 1) + where.tick / where.ticksPerBeat;
    return true;
}

double StandaloneTransport::quarterNoteTempo (const ExternalTransport::Position& where, bool countsQuarterNotes) noexcept
{
    return countsQuarterNotes ? where.beatsPerMinute : where.beatsPerMinute * 4.0 / where.beatType;
}

void StandaloneTransport::learnTempoUnit (const ExternalTransport::Position& where, double beats, bool rollsOn, double sampleRate) noexcept
{
    // Nothing in what a master publishes says which way it counts, and in
    // 6/8 at "100" the two ways are a factor of two apart. What does tell is
    // how fast its beats go by: over frames that roll on without a jump, its
    // beats count beats_per_minute of the beat type a minute (JACK's example)
    // or beats_per_minute quarter notes (Ardour). With a quarter note as the
    // beat type both are the same and there is nothing to tell.
    const double perFrame = where.beatsPerMinute / 60.0 / sampleRate; // beats a frame, counted in the beat type
    const double perFrameInQuarters = perFrame * where.beatType / 4.0; // counted in quarter notes
    const double barsFrame = (double) (where.frame - where.barsOffset);
    const double tick = 1.0 / where.ticksPerBeat;

    if (! rollsOn || where.beatsPerMinute != measureTempo || where.beatType != measureBeatType)
    {
        measureFrame = barsFrame;
        measureBeats = beats;
        measureTempo = where.beatsPerMinute;
        measureBeatType = where.beatType;

        // Until the rolling has told, the way that puts the master's bar 1 on
        // frame 0, where both Ardour and JACK's example put it unless told
        // otherwise; where neither or both do (at bar 1 itself), JACK's own.
        if (! tempoUnitMeasured)
        {
            const double barOneAsBeatType = barsFrame - beats / perFrame;
            const double barOneAsQuarters = barsFrame - beats / perFrameInQuarters;
            countsQuarterNotes = std::abs (barOneAsQuarters) <= tick / perFrameInQuarters + 1.0
                && std::abs (barOneAsBeatType) > tick / perFrame + 1.0;
        }

        return;
    }

    // Whole ticks at both ends: each count may be a tick short.
    const double frames = barsFrame - measureFrame;
    const double counted = beats - measureBeats;
    const double error = 2.0 * tick;

    if (std::abs (perFrameInQuarters - perFrame) * frames < 4.0 * error)
        return; // not far enough apart yet

    if (std::abs (counted - perFrame * frames) <= error)
        countsQuarterNotes = false;
    else if (std::abs (counted - perFrameInQuarters * frames) <= error)
        countsQuarterNotes = true;
    else
    {
        // Neither: the master moved inside its own time line. Again from here.
        measureFrame = barsFrame;
        measureBeats = beats;
        return;
    }

    tempoUnitMeasured = true;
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

    double beats = 0.0;

    if (! (sampleRate > 0.0 && std::isfinite (sampleRate)) || ! beatsSinceBarOne (where, beats))
    {
        anchored = false;
        position = where.frame + playedInCycle;
        return false;
    }

    learnTempoUnit (where, beats, rollsOn, sampleRate);
    const double quarterTempo = quarterNoteTempo (where, countsQuarterNotes);
    const double framesPerBeat = 60.0 / quarterTempo * 4.0 / where.beatType * sampleRate;
    const double sinceBarOne = beats * framesPerBeat;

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
    const double tolerance = framesPerBeat / where.ticksPerBeat + 1.0;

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
        // may have another master: how it counts its tempo is learnt anew.
        if (external != followedLastBlock || ! readable)
        {
            tempoUnitMeasured = false;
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
