#pragma once

// A hostile host, played from bytes: each input is a script of host calls
// (prepare, transport moves, parameter moves, blocks of audio) that
// HostCallScript decodes and plays on a new processor, checking the output of
// every block. Shared by the audio path fuzzer (AudioPathFuzzer.cpp) and the
// unit test that replays its corpus, so both read the bytes the same way.

#include <juce_audio_processors/juce_audio_processors.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

#include "plugin/PluginProcessor.h"

namespace hostcalls
{

/** Reads the script's bytes; past the end every read gives 0. */
class ByteReader
{
public:
    ByteReader (const uint8_t* d, size_t s) : data (d), size (s) {}

    bool atEnd() const noexcept { return position >= size; }

    uint8_t byte() noexcept { return position < size ? data[position++] : 0; }

    uint16_t u16() noexcept { return (uint16_t) (byte() | (byte() << 8)); }

    uint32_t u32() noexcept { return (uint32_t) u16() | ((uint32_t) u16() << 16); }

    uint64_t u64() noexcept { return (uint64_t) u32() | ((uint64_t) u32() << 32); }

    template <typename Number>
    Number raw() noexcept
    {
        const auto bits = sizeof (Number) == 8 ? u64() : (uint64_t) u32();
        Number n;
        std::memcpy (&n, &bits, sizeof (Number));
        return n;
    }

    /** One of the listed values, or (for the index past the list) raw bytes. */
    template <typename Number, size_t count>
    Number pick (const Number (&values)[count]) noexcept
    {
        const auto index = byte() % (count + 1);
        return index < count ? values[index] : raw<Number>();
    }

private:
    const uint8_t* data;
    size_t size;
    size_t position = 0;
};

/** The position the script gives the processor; every field can be missing. */
class ScriptedPlayHead : public juce::AudioPlayHead
{
public:
    juce::Optional<PositionInfo> getPosition() const override
    {
        if (! available)
            return {};

        PositionInfo info;

        if (tempoKnown)
            info.setBpm (bpm);

        if (signatureKnown)
            info.setTimeSignature (TimeSignature { numerator, denominator });

        if (timeKnown)
            info.setTimeInSamples (timeInSamples);

        info.setIsPlaying (playing);
        info.setIsRecording (recording);
        return info;
    }

    bool available = true, tempoKnown = true, signatureKnown = true, timeKnown = true;
    double bpm = 120.0;
    int numerator = 4, denominator = 4;
    juce::int64 timeInSamples = 0;
    bool playing = true, recording = false;
    bool advancing = true; ///< the position moves on by each block's length
};

/** Plays a script on a new processor; run() gives the first broken rule, or
    an empty string when every block kept them:
    - an output sample is an infinity or a NaN only where the input sample in
      its place was one: nothing that is not finite is played back later;
    - switched off (the on/off gain at rest at 0), the output is the input,
      to the bit;
    - no finite output sample is larger in magnitude than the largest finite
      input sample so far (the effect only copies, fades and mixes), beyond
      what rounding adds (see roundingAllowance).
    Crashes and sanitizer reports are the fuzzer's to see. */
class HostCallScript
{
public:
    /** How much louder than its largest input the output may be through
        rounding alone. Each ramp step of a smoother rounds by up to half a
        unit in the last place of 1 (2^-25), so a gain can end its ramp up to
        30720 x 2^-25 (under 0.1 %) past 0 or 1; 30720 is the longest ramp,
        40 ms at the highest supported rate. Both gains at that, and a few
        roundings in each of the mix's two stages, come to under 0.4 %. */
    static constexpr double roundingAllowance = 1.004;

    static constexpr int maxBlockSize = 100000;
    static constexpr int maxChannels = 3;
    /** Bounds on the work one script may ask for, so that every input runs in
        a fraction of a second: audio in all blocks together, and preparations
        (one at 768 kHz clears over 100 MB of capture buffers). */
    static constexpr juce::int64 maxSamplesPerScript = 1 << 17;
    static constexpr int maxPreparesPerScript = 4;

    HostCallScript()
        : storage ((size_t) (maxChannels * maxBlockSize)),
          input (storage.size())
    {
    }

    /** The processor type is the tests' to choose: a broken one shows that
        the rules catch what they are meant to. */
    template <typename Processor = CorvaneLoopAudioProcessor>
    juce::String run (const uint8_t* data, size_t size)
    {
        Processor processor;
        ScriptedPlayHead playHead;
        processor.setPlayHead (&playHead);
        ByteReader in (data, size);

        samplesLeft = maxSamplesPerScript;
        preparesLeft = maxPreparesPerScript;
        largestInput = 0.0f;
        juce::String broken;

        while (! in.atEnd() && broken.isEmpty() && samplesLeft > 0)
            broken = step (in, processor, playHead);

        processor.setPlayHead (nullptr);
        return broken;
    }

private:
    juce::String step (ByteReader& in, CorvaneLoopAudioProcessor& processor, ScriptedPlayHead& playHead)
    {
        constexpr double nan = std::numeric_limits<double>::quiet_NaN();
        constexpr double inf = std::numeric_limits<double>::infinity();

        switch (in.byte() % 8)
        {
            case 0: // the host prepares, at any rate and block size it likes
            {
                static constexpr double rates[] = { 0.0, -44100.0, nan, inf, 1.0, 8000.0, 11025.0, 22050.0, 44100.0,
                                                    48000.0, 88200.0, 96000.0, 192000.0, 384000.0, 768000.0, 1.0e6, 44100.5 };
                static constexpr int sizes[] = { 0, 1, 2, 3, 17, 64, 127, 512, 1024, 4096, 65536, 65537, 100000, -1 };
                const double rate = in.pick (rates);
                const int blockSize = in.pick (sizes);

                if (preparesLeft-- > 0)
                {
                    processor.setRateAndBufferSizeDetails (rate, blockSize);
                    processor.prepareToPlay (rate, blockSize);
                }

                return {};
            }

            case 1: // the position: anywhere, or near the 32-bit wrap
            {
                static constexpr juce::int64 positions[] = { 0, 1, -1, -44100, 22049, 22050, 0x7fffffffLL - 300,
                                                             0x80000000LL - 7, 0xffffffffLL - 100, 0x100000000LL + 5,
                                                             std::numeric_limits<juce::int64>::max() - 1000,
                                                             std::numeric_limits<juce::int64>::min() };
                const auto how = in.byte();
                // A jump from where it is wraps around the 64-bit range, as
                // the position's advance does, rather than overflowing.
                const auto jump = (juce::int64) (int16_t) in.u16() * 64;
                playHead.timeInSamples = (how & 1) != 0 ? (juce::int64) ((uint64_t) playHead.timeInSamples + (uint64_t) jump)
                                                        : in.pick (positions);
                playHead.timeKnown = (how & 2) == 0;
                playHead.advancing = (how & 4) == 0;
                return {};
            }

            case 2: // the tempo
            {
                static constexpr double tempos[] = { 0.0, -120.0, nan, inf, -inf, 1.0e9, 1.0e-9, 20.0, 60.0, 120.0, 174.5, 999.0 };
                const auto how = in.byte();
                playHead.bpm = in.pick (tempos);
                playHead.tempoKnown = (how & 1) == 0;
                return {};
            }

            case 3: // the time signature
            {
                static constexpr int values[] = { 0, -4, 1, 2, 3, 4, 7, 8, 16, std::numeric_limits<int>::min(),
                                                  std::numeric_limits<int>::max() };
                const auto how = in.byte();
                playHead.numerator = in.pick (values);
                playHead.denominator = in.pick (values);
                playHead.signatureKnown = (how & 1) == 0;
                return {};
            }

            case 4: // stopped, playing or recording; or no position at all
            {
                const auto how = in.byte();
                playHead.playing = (how & 1) != 0;
                playHead.recording = (how & 2) != 0;
                playHead.available = (how & 12) != 12;
                processor.setPlayHead ((how & 16) != 0 && (how & 32) != 0 ? nullptr : &playHead);
                return {};
            }

            case 5: // a parameter moves between blocks
            {
                static constexpr float values[] = { 0.0f, 1.0f, 0.5f, 0.2f, 0.6f, 0.999f, -1.0f, 2.0f, 1.0e-30f,
                                                    std::numeric_limits<float>::quiet_NaN(),
                                                    std::numeric_limits<float>::infinity() };
                auto* parameter = processor.pluginState.parameters[in.byte() % processor.pluginState.parameters.size()];
                parameter->setValueNotifyingHost (in.pick (values));
                return {};
            }

            case 6: // one block
                return processBlocks (in, processor, playHead, 1);

            default: // a run of blocks of one size, long enough to finish segments
                return processBlocks (in, processor, playHead, 1 + in.byte() % 16);
        }
    }

    juce::String processBlocks (ByteReader& in, CorvaneLoopAudioProcessor& processor, ScriptedPlayHead& playHead, int count)
    {
        static constexpr int sizes[] = { 0, 1, 2, 3, 31, 64, 127, 128, 480, 512, 1000, 4096, 65535, 65536, 65537, 100000 };
        const int numSamples = (int) ((uint32_t) in.pick (sizes) % (uint32_t) (maxBlockSize + 1));
        // Mostly two channels, now and then one or three.
        const int withSecond = in.byte() % 8 == 0 ? 0 : 1;
        const int withThird = in.byte() % 8 == 0 ? 1 : 0;
        const int numChannels = 1 + withSecond + withThird;
        const auto signal = in.byte();
        const auto amplitudeChoice = in.byte();
        const auto nonFinite = in.byte();

        for (int block = 0; block < count; ++block)
        {
            if (samplesLeft <= 0)
                return {};

            samplesLeft -= juce::jmax (1, numSamples);
            fillInput (numChannels, numSamples, signal, amplitudeChoice, nonFinite, block);

            for (int channel = 0; channel < numChannels; ++channel)
                std::copy_n (storage.begin() + channel * maxBlockSize, numSamples, input.begin() + channel * maxBlockSize);

            const bool off = processor.onOffSmoother.countdown == 0 && processor.onOffSmoother.target == 0.0f;

            juce::AudioBuffer<float> buffer (channelPointers.data(), numChannels, numSamples);
            juce::MidiBuffer midi;
            processor.processBlock (buffer, midi);

            if (auto broken = checkOutput (numChannels, numSamples, off); broken.isNotEmpty())
                return broken;

            if (playHead.advancing)
                playHead.timeInSamples = (juce::int64) ((uint64_t) playHead.timeInSamples + (uint64_t) numSamples);
        }

        return {};
    }

    void fillInput (int numChannels, int numSamples, uint8_t signal, uint8_t amplitudeChoice, uint8_t nonFinite, int block)
    {
        static constexpr float amplitudes[] = { 1.0f, 0.5f, 1.0e-38f, 1.0e-45f, 1000.0f, 1.0e30f,
                                                std::numeric_limits<float>::max() };
        const float amplitude = amplitudes[amplitudeChoice % std::size (amplitudes)];
        juce::Random random ((juce::int64) signal * 7919 + block);

        channelPointers.clear();

        for (int channel = 0; channel < numChannels; ++channel)
        {
            float* samples = storage.data() + (size_t) channel * maxBlockSize;
            channelPointers.push_back (samples);

            for (int i = 0; i < numSamples; ++i)
            {
                switch (signal % 4)
                {
                    case 0: samples[i] = 0.0f; break;
                    case 1: samples[i] = amplitude * (random.nextFloat() * 2.0f - 1.0f); break;
                    case 2: samples[i] = (i + block) % 2 == 0 ? amplitude : -amplitude; break;
                    default: samples[i] = i == 0 ? amplitude : 0.0f; break;
                }
            }

            // Now and then a sample that is not a number, or is infinite: the
            // top five bits say which (by their remainder by 3) and where.
            if (numSamples > 0 && (nonFinite & 7) == 1)
            {
                static constexpr float values[] = { std::numeric_limits<float>::quiet_NaN(),
                                                    std::numeric_limits<float>::infinity(),
                                                    -std::numeric_limits<float>::infinity() };
                const int which = nonFinite >> 3;
                samples[which % numSamples] = values[which % 3];
            }

            for (int i = 0; i < numSamples; ++i)
                if (std::isfinite (samples[i]))
                    largestInput = juce::jmax (largestInput, std::abs (samples[i]));
        }
    }

    static uint32_t bitsOf (float sample) noexcept
    {
        uint32_t bits = 0;
        std::memcpy (&bits, &sample, sizeof (float));
        return bits;
    }

    juce::String checkOutput (int numChannels, int numSamples, bool off) const
    {
        for (int channel = 0; channel < numChannels; ++channel)
        {
            const float* samples = channelPointers[(size_t) channel];
            const float* inputs = input.data() + (size_t) channel * maxBlockSize;

            for (int i = 0; i < numSamples; ++i)
            {
                const float sample = samples[i];
                const auto where = [&] { return " at sample " + juce::String (i) + " of channel " + juce::String (channel); };

                if (off && bitsOf (sample) != bitsOf (inputs[i]))
                    return "switched off, the output is not the input" + where();

                if (! std::isfinite (sample))
                {
                    if (std::isfinite (inputs[i]))
                        return "output is not finite though the input in its place was" + where();
                }
                else if (std::abs ((double) sample) > (double) largestInput * roundingAllowance)
                {
                    return "output " + juce::String (sample, 9) + " is louder than rounding allows: the largest input so far is "
                        + juce::String (largestInput, 9) + where();
                }
            }
        }

        return {};
    }

    std::vector<float> storage;
    std::vector<float> input; ///< the block as it went in
    std::vector<float*> channelPointers;
    juce::int64 samplesLeft = 0;
    int preparesLeft = 0;
    float largestInput = 0.0f;
};

} // namespace hostcalls
