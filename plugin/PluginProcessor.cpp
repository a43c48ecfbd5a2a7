#include "PluginProcessor.h"

#include "LoopChoices.h"
#include "window/PluginEditor.h"
#include "effect/VectorClones.h"

#include <cmath>
#include <cstdint>

#include "ostrel/state/NumberText.h"

namespace
{
// The mix of the wet and dry signals once both gains have stopped moving.
CORVANE_VECTOR_CLONES void mixWithSettledGains (const float* __restrict wetL, const float* __restrict wetR,
                                                float* __restrict left, float* __restrict right, int numSamples, SettledMix mix)
{
    for (int i = 0; i < numSamples; ++i)
    {
        left[i] = mix (wetL[i], left[i]);
        right[i] = mix (wetR[i], right[i]);
    }
}

} // namespace

CorvaneLoopAudioProcessor::CorvaneLoopAudioProcessor()
    : ostrel::ExoAudioProcessor (BusesProperties()
                                     .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                                     .withOutput ("Output", juce::AudioChannelSet::stereo(), true))
{
    pluginState.pluginFolderName = "Reverse";
    reverse.positionInfo = &blockPosition;

    addProcessorParameters (pluginState);

    // Each callback runs once now with the default, leaving the plug-in on,
    // fully wet, with quarter-bar segments and the shortest fade.
    pluginState.bindToFunction (REVERSE, [this] (float v) { reverseChanged (v); });
    pluginState.bindToFunction (FADE, [this] (float v) { fadeChanged (v); });
    pluginState.bindToFunction (MIX, [this] (float v) { mixChanged (v); });
    pluginState.bindToFunction (LOOP, [this] (float v) { loopChanged (v); });
}

CorvaneLoopAudioProcessor::~CorvaneLoopAudioProcessor() = default;

//==============================================================================
void CorvaneLoopAudioProcessor::prepareToPlay (double sampleRate, int samplesPerBlock)
{
    reverse.prepare (sampleRate, samplesPerBlock, 2);

    // Written while a ramp runs, as much as a block needs: map all of it now,
    // so that the audio thread never waits for a page of it.
    wetLeft.fill (0.0f);
    wetRight.fill (0.0f);

    // Above the highest supported rate the ramps keep their length at that
    // rate. A ramp of millions of single-precision steps drifts far past its
    // target, or never moves: a crossfade would end louder than both signals.
    const double rampRate = ReverseEffect::supportedRate (sampleRate);

    mixSmoother.prepare (rampRate, 0.04);
    mixSmoother.current = mixSmoother.target;

    onOffSmoother.prepare (rampRate, 0.004);
}

void CorvaneLoopAudioProcessor::releaseResources()
{
}

int CorvaneLoopAudioProcessor::computeSegmentLength (double bpm, int timeSigDenominator, double bars,
                                                     double sampleRate, int capacity) noexcept
{
    if (! (std::isfinite (bpm) && bpm > 0.0) || capacity < 1)
        return 0;

    const double a = timeSigDenominator * bars;
    const double b = 60.0 / bpm;
    const double length = b * a * sampleRate;

    if (! (length >= 1.0))
        return 0;

    if (length >= static_cast<double> (capacity))
        return capacity;

    return static_cast<int> (static_cast<int64_t> (length));
}

juce::AudioPlayHead::CurrentPositionInfo CorvaneLoopAudioProcessor::toCurrentPositionInfo (const juce::AudioPlayHead::PositionInfo& position)
{
    juce::AudioPlayHead::CurrentPositionInfo info;
    readPosition (position, info);
    return info;
}

void CorvaneLoopAudioProcessor::readPosition (const juce::AudioPlayHead::PositionInfo& position, juce::AudioPlayHead::CurrentPositionInfo& info) noexcept
{
    info.bpm = position.getBpm().orFallback (0.0);
    const auto signature = position.getTimeSignature().orFallback (juce::AudioPlayHead::TimeSignature {});
    info.timeSigNumerator = signature.numerator;
    info.timeSigDenominator = signature.denominator;
    info.timeInSamples = position.getTimeInSamples().orFallback (0);
    info.isPlaying = position.getIsPlaying() || position.getIsRecording();
    info.isRecording = position.getIsRecording();
}

void CorvaneLoopAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    auto* hostPlayHead = getPlayHead();

    if (hostPlayHead == nullptr)
        return;

    const auto hostPosition = hostPlayHead->getPosition();

    if (! hostPosition.hasValue())
        return;

    // Every field the effect reads, each block anew.
    readPosition (*hostPosition, blockPosition);

    if (! blockPosition.isPlaying)
        return;

    const int length = computeSegmentLength (blockPosition.bpm, blockPosition.timeSigDenominator, loopBars, getSampleRate(),
                                             reverse.getCapacity());

    if (length < 1 || buffer.getNumChannels() < 2)
        return;

    reverse.segmentLength = length;

    const int numSamples = buffer.getNumSamples();

    if (numSamples <= 0)
    {
        reverse.process (wetLeft.data(), wetRight.data(), 0);
        return;
    }

    float* left = buffer.getWritePointer (0);
    float* right = buffer.getWritePointer (1);

    if (numSamples <= maxPieceSize)
    {
        processPiece (left, right, numSamples);
        return;
    }

    const auto start = static_cast<uint64_t> (blockPosition.timeInSamples);

    for (int offset = 0; offset < numSamples; offset += maxPieceSize)
    {
        blockPosition.timeInSamples = static_cast<juce::int64> (start + static_cast<uint64_t> (offset));
        processPiece (left + offset, right + offset, juce::jmin (maxPieceSize, numSamples - offset));
    }
}

forcedinline void CorvaneLoopAudioProcessor::processPiece (float* left, float* right, int numSamples)
{
    const SettledMix settled { mixSmoother.target, onOffSmoother.target };

    // Switched off, the output is the input as it came, whatever the mix:
    // the formula would turn an infinity into a NaN (inf x 0) and -0 into +0.
    // The effect still captures, so that switching on again plays in step.
    if (onOffSmoother.countdown == 0 && settled.on == 0.0f)
    {
        reverse.captureOnly (left, right, numSamples);
        mixSmoother.skip (numSamples); // a Dry/Wet ramp runs on unheard
        return;
    }

    // With both gains at rest, which is nearly always, the effect mixes as it
    // writes: one pass over the block.
    if (onOffSmoother.countdown == 0 && mixSmoother.countdown == 0)
    {
        reverse.process (left, right, numSamples, settled);
        return;
    }

    reverse.process (left, right, wetLeft.data(), wetRight.data(), numSamples);

    // While a ramp runs the two gains move per sample; once both have
    // arrived they are constants and the rest of the block mixes with them.
    const int ramping = juce::jmin (numSamples, juce::jmax (onOffSmoother.countdown, mixSmoother.countdown));
    int i = 0;

    for (; i < ramping; ++i)
    {
        const float g = onOffSmoother.getNextValue();
        const float m = mixSmoother.getNextValue();

        const float wetL = wetLeft[(size_t) i] * m + left[i] * (1.0f - m);
        wetLeft[(size_t) i] = wetL;
        const float wetR = wetRight[(size_t) i] * m + right[i] * (1.0f - m);
        wetRight[(size_t) i] = wetR;

        // Where the crossfade reaches off, the input passes as it came.
        if (g != 0.0f)
        {
            left[i] = wetL * g + left[i] * (1.0f - g);
            right[i] = g * wetR + (1.0f - g) * right[i];
        }
    }

    if (settled.on == 0.0f)
        return;

    mixWithSettledGains (wetLeft.data() + i, wetRight.data() + i, left + i, right + i, numSamples - i, settled);
}

//==============================================================================
void CorvaneLoopAudioProcessor::reverseChanged (float value)
{
    const juce::ScopedLock lock (getCallbackLock());
    onOffSmoother.setTargetValue ((float) ostrel::roundHalfEven (value));
}

void CorvaneLoopAudioProcessor::fadeChanged (float value)
{
    reverse.fade.store (value * 0.5f, std::memory_order_relaxed);
}

void CorvaneLoopAudioProcessor::mixChanged (float value)
{
    const juce::ScopedLock lock (getCallbackLock());
    mixSmoother.setTargetValue (value);
}

void CorvaneLoopAudioProcessor::loopChanged (float value)
{
    const juce::ScopedLock lock (getCallbackLock());
    const double choice = ostrel::roundHalfEven (value);

    if (choice >= 0.0 && choice < (double) loopChoices.size())
        loopBars = loopChoices[static_cast<std::size_t> (choice)].bars;
}

bool CorvaneLoopAudioProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    return layouts.getMainInputChannelSet() == juce::AudioChannelSet::stereo()
        && layouts.getMainOutputChannelSet() == juce::AudioChannelSet::stereo();
}

//==============================================================================
juce::AudioProcessorEditor* CorvaneLoopAudioProcessor::createEditor()
{
    return new CorvaneLoopAudioProcessorEditor (*this);
}

const juce::String CorvaneLoopAudioProcessor::getProgramName (int) { return {}; }

//==============================================================================
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new CorvaneLoopAudioProcessor();
}
