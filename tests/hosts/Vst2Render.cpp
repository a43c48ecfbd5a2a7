/*
 * Runs an interleaved stereo input through a loaded VST2 plug-in block by block and writes the
 * result. render parses options and input through hostrender, loads and checks the plug-in, opens
 * it at the requested rate and block size, optionally restores or saves a chunk and applies
 * immediate parameter settings. It then resumes the plug-in and runs processAll through
 * hostrender::runBlocks; each block fills per-channel inputs, applies due automation, refreshes
 * the shared timeInfo and calls processReplacing, and the first one or two outputs are interleaved
 * into the result. Afterwards the plug-in is suspended and closed, and timeInfoAvailable is
 * cleared before the output is written.
 */
#include "Vst2Plugin.h"

#include "AllocationCounter.h"
#include "HostOptions.h"
#include "HostRender.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string>
#include <thread>
#include <vector>

namespace vst2host
{
namespace
{
using hostoptions::RenderOptions;

// Rebuilds the transport for the block starting at framesDone; with start 0, framesDone 44100,
// rate 44100 and 120 bpm, samplePos is 44100 and ppqPos is 1 second times 120/60, which is 2.
void updateTimeInfo (const RenderOptions& options, long long framesDone)
{
    VstTimeInfo& info = hostState.timeInfo;
    // Starting from a zeroed record drops every field left over from the previous block.
    info = VstTimeInfo {};
    info.samplePos = options.start + static_cast<double> (framesDone);
    info.sampleRate = options.sampleRate;
    info.tempo = options.bpm;
    info.timeSigNumerator = options.numerator;
    info.timeSigDenominator = options.denominator;
    info.ppqPos = info.samplePos / options.sampleRate * options.bpm / 60.0;
    // Time signature and musical position are always flagged valid; playing and tempo follow the
    // options.
    info.flags = (options.playing ? kVstTransportPlaying : 0)
        | (options.tempoValid ? kVstTempoValid : 0)
        | kVstTimeSigValid
        | kVstPpqPosValid;
}

} // namespace

int render (int argc, char** argv)
{
    if (argc < 3)
    {
        failure ("render needs a plug-in path");
        return exitBadArguments;
    }

    const std::string pluginPath = argv[2];
    RenderOptions options;
    std::vector<float> input;

    if (auto error = hostrender::prepareRender (argc, argv, 3, options, input); ! error.empty())
    {
        failure (error);
        return exitBadArguments;
    }

    // Checked before loading so an unreadable path is reported with the system's reason.
    if (access (pluginPath.c_str(), R_OK) != 0)
    {
        failure ("cannot read plug-in " + pluginPath + ": " + std::strerror (errno));
        return exitBadArguments;
    }

    LoadedPlugin plugin;

    if (auto error = loadPlugin (pluginPath.c_str(), plugin); ! error.empty())
    {
        failure (error);
        return exitLoadFailure;
    }

    AEffect* effect = plugin.effect;

    // These checks come before openAt, so a plug-in without outputs is rejected without being
    // opened.
    if (effect->processReplacing == nullptr || effect->numOutputs < 1 || effect->numInputs < 0)
    {
        failure ("the plug-in offers no usable processReplacing with outputs");
        return exitLoadFailure;
    }

    for (const auto& change : options.settings)
    {
        // Indexes are checked before opening, so a bad --set-param exits while the plug-in is
        // still unopened.
        if (change.index >= effect->numParams)
        {
            failure ("--set-param index " + std::to_string (change.index) + " out of range (the plug-in has "
                     + std::to_string (effect->numParams) + " parameters)");
            return exitBadArguments;
        }
    }

    openAt (plugin, options.sampleRate, options.blockSize);

    if (! options.loadState.empty())
    {
        FILE* file = std::fopen (options.loadState.c_str(), "rb");

        if (file == nullptr)
        {
            failure ("cannot read " + options.loadState);
            return exitBadArguments;
        }

        std::vector<char> chunk;
        char buffer[4096];

        // The whole file is read in 4096-byte pieces; an empty file still sends a zero-size chunk.
        for (size_t n; (n = std::fread (buffer, 1, sizeof (buffer), file)) > 0;)
            chunk.insert (chunk.end(), buffer, buffer + n);

        std::fclose (file);
        // The chunk's byte count goes in value and its data in ptr.
        plugin.dispatch (effSetChunk, 0, static_cast<VstIntPtr> (chunk.size()), chunk.data());
    }

    // Settings with a negative frame apply once, after any loaded chunk, so they override the
    // restored state.
    if (effect->setParameter != nullptr)
        for (const auto& change : options.settings)
            if (change.frame < 0)
                effect->setParameter (effect, change.index, change.value);

    if (! options.saveState.empty())
    {
        void* chunk = nullptr;
        // The plug-in points chunk at its own memory and returns the size; a missing file, a null
        // chunk, a size of zero or less, or a short write all fail.
        const auto size = plugin.dispatch (effGetChunk, 0, 0, &chunk);
        FILE* file = std::fopen (options.saveState.c_str(), "wb");

        if (file == nullptr || chunk == nullptr || size <= 0
            || std::fwrite (chunk, 1, static_cast<size_t> (size), file) != static_cast<size_t> (size))
        {
            if (file != nullptr)
                std::fclose (file);

            failure ("cannot save the plug-in's chunk to " + options.saveState);
            return exitLoadFailure;
        }

        std::fclose (file);
    }

    // Valid before the plug-in is resumed, in case it asks for the transport early.
    updateTimeInfo (options, 0);
    // The release store publishes the timeInfo written just above to the host callback.
    hostState.timeInfoAvailable.store (true, std::memory_order_release);

    // Resuming with value 1 comes before effStartProcess; the matching effStopProcess and suspend
    // follow the last block.
    plugin.dispatch (effMainsChanged, 0, 1);
    plugin.dispatch (effStartProcess);

    // The input is interleaved stereo, so two samples make one frame and an odd last sample is
    // dropped.
    const auto numFrames = static_cast<long long> (input.size() / 2);
    const auto blockSize = static_cast<std::size_t> (options.blockSize);
    const int numInputs = effect->numInputs;
    const int numOutputs = effect->numOutputs;

    // Each channel gets a block-sized buffer; with no inputs the input list stays empty.
    std::vector<std::vector<float>> inputBuffers (static_cast<std::size_t> (numInputs), std::vector<float> (blockSize));
    std::vector<std::vector<float>> outputBuffers (static_cast<std::size_t> (numOutputs), std::vector<float> (blockSize));
    std::vector<float*> inputPointers, outputPointers;

    for (auto& buffer : inputBuffers)
        inputPointers.push_back (buffer.data());

    for (auto& buffer : outputBuffers)
        outputPointers.push_back (buffer.data());

    // processReplacing must see valid arrays even for a plug-in without inputs.
    float* noInputs[1] = { nullptr };
    float** inputArray = numInputs > 0 ? inputPointers.data() : noInputs;

    std::vector<float> output (input.size(), 0.0f);
    long long framesDone = 0;

    // With --count-allocations the blocks go through a thread of their own, as
    // a host's audio thread, and what the host does there from the second
    // block on (automation, processing) is counted.
    const auto processAll = [&] {
        while (framesDone < numFrames)
        {
            // The last block may be short: 1000 frames with a block of 512 run as 512 and then
            // 488.
            const auto frames = static_cast<int> (std::min<long long> (options.blockSize, numFrames - framesDone));
            const float* source = input.data() + 2 * framesDone;

            for (int channel = 0; channel < numInputs; ++channel)
            {
                float* destination = inputBuffers[static_cast<std::size_t> (channel)].data();

                // Only the first two input channels take audio; any further ones get silence, and
                // a one-input plug-in hears only the left channel.
                if (channel < 2)
                    for (int i = 0; i < frames; ++i)
                        destination[i] = source[2 * i + channel];
                else
                    std::fill (destination, destination + frames, 0.0f);
            }

            // Outputs are cleared whole so a plug-in that writes nothing yields silence.
            for (auto& buffer : outputBuffers)
                std::fill (buffer.begin(), buffer.end(), 0.0f);

            // Counting starts only from the second block, leaving out the first block's work.
            if (options.countAllocations && framesDone > 0)
                allocationcounter::startCountingThisThread();

            // Automation lands between blocks, as hosts send it.
            if (effect->setParameter != nullptr)
                for (auto& change : options.settings)
                    if (change.frame >= 0 && change.frame <= framesDone)
                    {
                        effect->setParameter (effect, change.index, change.value);
                        // Marking an applied change with the largest frame keeps it from firing
                        // again; a change at frame 100 with blocks of 512 fires before the block
                        // that starts at 512.
                        change.frame = std::numeric_limits<long long>::max();
                    }

            updateTimeInfo (options, framesDone);
            effect->processReplacing (effect, inputArray, outputPointers.data(), frames);
            // Counting stops right after processReplacing, so interleaving into output is not
            // counted.
            allocationcounter::stopCountingThisThread();

            // A single-output plug-in has its one channel written to both sides.
            hostrender::interleave (outputBuffers[0].data(), outputBuffers[numOutputs > 1 ? 1 : 0].data(), frames, output, framesDone);

            framesDone += frames;
        }
    };

    hostrender::runBlocks (options.countAllocations, processAll);

    plugin.dispatch (effStopProcess);
    plugin.dispatch (effMainsChanged, 0, 0);
    plugin.close();
    // Transport info is withdrawn only after the plug-in is closed.
    hostState.timeInfoAvailable.store (false, std::memory_order_release);

    if (auto error = hostrender::writeOutput (options.output, output); ! error.empty())
    {
        failure (error);
        return exitBadArguments;
    }

    return exitOk;
}
} // namespace vst2host
