// The cost of the audio path. Each benchmark reports, besides the time, the
// share of the block's real-time budget it used ("budget": 1.0 = all of it).

#include <benchmark/benchmark.h>
#include <juce_events/juce_events.h>

#include <algorithm>
#include <chrono>
#include <vector>

#if defined(__x86_64__) || defined(__i386__)
    #include <x86intrin.h>
#endif

#include "HostTransport.h"
#include "support/ReferenceReverseEffect.h"
#include "plugin/PluginProcessor.h"
#include "plugin/effect/VectorClones.h"

namespace
{
constexpr double rate = 48000.0;

struct Setup
{
    explicit Setup (int blockSize)
        : audio (2, blockSize)
    {
        processor.setRateAndBufferSizeDetails (rate, blockSize);
        processor.prepareToPlay (rate, blockSize);
        processor.setPlayHead (&transport);
        transport.sampleRate = rate;

        juce::Random random (7);

        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < blockSize; ++i)
                audio.setSample (ch, i, random.nextFloat() - 0.5f);
    }

    ~Setup() { processor.setPlayHead (nullptr); }

    void processOneBlock()
    {
        const juce::ScopedLock lock (processor.getCallbackLock());
        processor.processBlock (audio, midi);
    }

    CorvaneLoopAudioProcessor processor;
    HostTransport transport;
    juce::AudioBuffer<float> audio;
    juce::MidiBuffer midi;
};

void reportBudget (benchmark::State& state, int blockSize)
{
    const double blockSeconds = blockSize / rate;
    state.counters["budget"] = benchmark::Counter ((double) state.iterations() * blockSeconds,
                                                   benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.SetItemsProcessed ((int64_t) state.iterations() * blockSize);
}

// The least work a block without a completion can do, in one loop over
// memory that stays in the level-1 cache: store each input sample (the
// capture), read a stored one backwards and envelope it (playback), and mix
// it with the input. No bookkeeping, no moves.
CORVANE_VECTOR_CLONES void leastSteadyWork (float* __restrict io, float* __restrict capture, const float* __restrict stored,
                                            int numSamples, float gain, SettledMix mix)
{
    for (int t = 0; t < numSamples; ++t)
    {
        capture[t] = io[t];
        io[t] = mix (stored[numSamples - 1 - t] * gain, io[t]);
    }
}

// Steady play at 120 bpm with quarter-bar segments (24000 samples), so the
// cost of each segment's reversed copy is spread over the blocks as in use.
void steadyPlaying (benchmark::State& state)
{
    const int blockSize = (int) state.range (0);
    Setup setup (blockSize);

    for (auto _ : state)
    {
        setup.processOneBlock();
        setup.transport.advance (blockSize);
        benchmark::DoNotOptimize (setup.audio.getReadPointer (0));
    }

    reportBudget (state, blockSize);
}

// A clock for single blocks of a few dozen nanoseconds: the time-stamp
// counter where there is one (a read costs a few nanoseconds), converted to
// nanoseconds against the steady clock.
struct BlockClock
{
    BlockClock()
    {
        const auto t0 = std::chrono::steady_clock::now();
        const auto c0 = ticks();

        while (std::chrono::steady_clock::now() - t0 < std::chrono::milliseconds (20))
        {
        }

        const auto seconds = std::chrono::duration<double> (std::chrono::steady_clock::now() - t0).count();
        nanosecondsPerTick = seconds * 1.0e9 / (double) (ticks() - c0);
    }

    static unsigned long long ticks() noexcept
    {
#if defined(__x86_64__) || defined(__i386__)
        return __rdtsc();
#else
        return (unsigned long long) std::chrono::steady_clock::now().time_since_epoch().count();
#endif
    }

    double nanosecondsPerTick = 1.0;
};

// Steady play of 20-second segments (4 bars at 48 bpm), 64-sample blocks:
// each iteration plays one whole segment, timing every block, and reports
// the block that completes the segment against the median block. With
// state.range (0) set, Fade changes ten blocks before the completion.
void completionAgainstMedianBlock (benchmark::State& state)
{
    const int blockSize = 64;
    const bool fadeChange = state.range (0) != 0;
    Setup setup (blockSize);
    setup.processor.loopChanged (5.0f);
    setup.transport.bpm = 48.0;
    const int length = setup.processor.reverse.getCapacity();
    const int blocksPerSegment = length / blockSize;

    // The first segment only fills; from the second on every block plays.
    for (int b = 0; b < blocksPerSegment; ++b)
    {
        setup.processOneBlock();
        setup.transport.advance (blockSize);
    }

    const BlockClock clock;
    std::vector<double> blockNanoseconds ((size_t) blocksPerSegment);
    std::vector<double> ratios, completions, medians, maxima, before, after;

    for (auto _ : state)
    {
        for (int b = 0; b < blocksPerSegment; ++b)
        {
            if (fadeChange && b == blocksPerSegment - 10)
                setup.processor.fadeChanged (ratios.size() % 2 == 0 ? 0.7f : 0.3f);

            const auto start = BlockClock::ticks();
            setup.processOneBlock();
            blockNanoseconds[(size_t) b] = (double) (BlockClock::ticks() - start) * clock.nanosecondsPerTick;
            setup.transport.advance (blockSize);
        }

        // The segment's last sample is the last sample of its last block.
        const double completion = blockNanoseconds.back();
        auto sorted = blockNanoseconds;
        std::nth_element (sorted.begin(), sorted.begin() + (long) sorted.size() / 2, sorted.end());
        const double median = sorted[sorted.size() / 2];

        state.SetIterationTime (completion * 1.0e-9);
        completions.push_back (completion);
        medians.push_back (median);
        ratios.push_back (completion / median);
        maxima.push_back (*std::max_element (blockNanoseconds.begin(), blockNanoseconds.end()));
        before.push_back (blockNanoseconds[blockNanoseconds.size() - 2]);
        after.push_back (blockNanoseconds.front()); // the first block after the previous completion
    }

    const auto medianOf = [] (std::vector<double> v) {
        std::nth_element (v.begin(), v.begin() + (long) v.size() / 2, v.end());
        return v[v.size() / 2];
    };

    if (! setup.processor.reverse.reversedReady)
        state.SkipWithError ("no segment completed");

    state.counters["completion_ns"] = medianOf (completions);
    state.counters["median_block_ns"] = medianOf (medians);
    state.counters["completion_per_median"] = medianOf (ratios);
    state.counters["slowest_block_ns"] = medianOf (maxima);
    state.counters["block_before_ns"] = medianOf (before);
    state.counters["block_after_ns"] = medianOf (after);
}

// What a completion cost when it built the whole enveloped copy of a
// 20-second segment at once (the reference effect the tests compare with).
void fullCopyOfALongSegment (benchmark::State& state)
{
    ReferenceReverseEffect reference ((int) rate * 20);
    reference.fade = 0.25f;
    const int length = reference.captureBuffer.getNumSamples();

    for (auto _ : state)
    {
        reference.buildReversedCopy (length);
        benchmark::DoNotOptimize (reference.reversedBuffer.getReadPointer (0));
    }
}

// Blocks without a completion (20-second segments, one completion in 15000
// blocks of 64), per stereo frame, against a plain copy of the same samples
// timed in the same loop (which stays in the level-1 cache), against the
// same samples through a ring of the effect's size, and against the least
// work such a block can do (leastSteadyWork), also in the level-1 cache.
void steadyPathAgainstACopy (benchmark::State& state)
{
    const int blockSize = (int) state.range (0);
    Setup setup (blockSize);
    setup.processor.loopChanged (5.0f);
    setup.transport.bpm = 48.0;
    const int length = setup.processor.reverse.getCapacity();

    // Into the second segment, so that every block plays the reversed first one.
    setup.transport.timeInSamples = 0;

    for (int done = 0; done < length + blockSize; done += blockSize)
    {
        setup.processOneBlock();
        setup.transport.advance (blockSize);
    }

    juce::AudioBuffer<float> copy (2, blockSize);

    // A second yardstick: the same samples through memory of the effect's
    // size, written into a 20-second ring at the running position and read
    // back from half a ring away, as any delay line that long does.
    juce::AudioBuffer<float> ring (2, length);
    ring.clear();
    int ringPosition = 0;

    juce::AudioBuffer<float> floorAudio (setup.audio), floorCapture (2, blockSize), floorStored (setup.audio);

    constexpr int blocksPerBatch = 64;
    double processNanoseconds = 0.0, copyNanoseconds = 0.0, ringNanoseconds = 0.0, floorNanoseconds = 0.0;
    double frames = 0.0;

    for (auto _ : state)
    {
        const auto t0 = std::chrono::steady_clock::now();

        for (int b = 0; b < blocksPerBatch; ++b)
        {
            setup.processOneBlock();
            setup.transport.advance (blockSize);
        }

        const auto t1 = std::chrono::steady_clock::now();

        for (int b = 0; b < blocksPerBatch; ++b)
        {
            for (int ch = 0; ch < 2; ++ch)
                std::copy (setup.audio.getReadPointer (ch), setup.audio.getReadPointer (ch) + blockSize, copy.getWritePointer (ch));

            benchmark::ClobberMemory();
        }

        const auto t2 = std::chrono::steady_clock::now();

        for (int b = 0; b < blocksPerBatch; ++b)
        {
            const int readPosition = (ringPosition + length / 2) % (length - blockSize);

            for (int ch = 0; ch < 2; ++ch)
            {
                std::copy (setup.audio.getReadPointer (ch), setup.audio.getReadPointer (ch) + blockSize, ring.getWritePointer (ch) + ringPosition);
                std::copy (ring.getReadPointer (ch) + readPosition, ring.getReadPointer (ch) + readPosition + blockSize, copy.getWritePointer (ch));
            }

            benchmark::ClobberMemory();
            ringPosition = (ringPosition + blockSize) % (length - blockSize);
        }

        const auto t3 = std::chrono::steady_clock::now();

        for (int b = 0; b < blocksPerBatch; ++b)
        {
            for (int ch = 0; ch < 2; ++ch)
                leastSteadyWork (floorAudio.getWritePointer (ch), floorCapture.getWritePointer (ch), floorStored.getReadPointer (ch),
                                 blockSize, 0.5f, SettledMix {});

            benchmark::ClobberMemory();
        }

        const auto t4 = std::chrono::steady_clock::now();
        floorNanoseconds += std::chrono::duration<double, std::nano> (t4 - t3).count();
        processNanoseconds += std::chrono::duration<double, std::nano> (t1 - t0).count();
        copyNanoseconds += std::chrono::duration<double, std::nano> (t2 - t1).count();
        ringNanoseconds += std::chrono::duration<double, std::nano> (t3 - t2).count();
        frames += blocksPerBatch * blockSize;
    }

    state.counters["ns_per_frame"] = processNanoseconds / frames;
    state.counters["copy_ns_per_frame"] = copyNanoseconds / frames;
    state.counters["ring_copy_ns_per_frame"] = ringNanoseconds / frames;
    state.counters["per_ring_copy"] = processNanoseconds / ringNanoseconds;
    state.counters["per_copy"] = processNanoseconds / copyNanoseconds;
    state.counters["least_work_ns_per_frame"] = floorNanoseconds / frames;
    state.counters["least_work_per_copy"] = floorNanoseconds / copyNanoseconds;
}
} // namespace

// The enveloping at both ends of a 20-second segment with the shortest fade:
// a stereo run of 64 samples played from its start, where the fade-in's
// pieces are a sample or two long, and one of 64 from its end, each also
// capturing its input and mixing fully wet.
void envelopeEndsOfASegment (benchmark::State& state)
{
    EnvelopeCurve curve;
    const int length = (int) rate * 20;
    curve.build (length, 0.005f);
    std::vector<float> source ((size_t) length, 0.5f), left (64, 0.25f), right (64, 0.25f), captureLeft (64), captureRight (64);
    const float* const played[2] = { source.data(), source.data() };
    const runloops::Run run { { left.data(), right.data() }, { captureLeft.data(), captureRight.data() } };
    const runloops::Output fullyWet { runloops::Output::Kind::mixed, SettledMix {} };

    for (auto _ : state)
    {
        runloops::captureAndPlay (run, 64, played, 0, curve, fullyWet);
        runloops::captureAndPlay (run, 64, played, length - 64, curve, fullyWet);
        benchmark::DoNotOptimize (left.data());
        benchmark::DoNotOptimize (right.data());
    }

    state.counters["pieces"] = curve.getNumPieces();
}

BENCHMARK (steadyPlaying)->Arg (64)->Arg (512);
BENCHMARK (steadyPathAgainstACopy)->Arg (64)->Arg (512);
BENCHMARK (completionAgainstMedianBlock)->Arg (0)->Arg (1)->UseManualTime()->Iterations (40)->Unit (benchmark::kNanosecond);
BENCHMARK (fullCopyOfALongSegment)->Unit (benchmark::kMicrosecond);
BENCHMARK (envelopeEndsOfASegment);

int main (int argc, char** argv)
{
    const juce::ScopedJuceInitialiser_GUI juce;
    benchmark::Initialize (&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
