/*
 * Renders an interleaved stereo input through a CLAP plug-in, block by block, and writes the
 * result. render reads the options, opens the plug-in through LoadedClap and checks each setting's
 * index against the plug-in's real parameter count. Settings without a frame are applied through
 * setValues before activation. Settings with a frame become parameter-value events sorted by
 * frame. Inside hostrender::runBlocks each block gets its slice of those events, rebased to the
 * block, and a transport computed from the frame counter. The audio thread is announced before
 * start_processing and handed back to the main thread before deactivate.
 */
#include "ClapHostPlugin.h"
#include "ClapHostStreams.h"

#include "AllocationCounter.h"
#include "HostOptions.h"
#include "HostRender.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>

namespace claphost
{
namespace
{
using hostoptions::RenderOptions;

// The transport at a frame of the timeline, as a host fills it from its own
// frame counter: both timelines in CLAP's fixed point.
clap_event_transport_t transportAt (const RenderOptions& options, long long framesDone)
{
    clap_event_transport_t t {};
    t.header = { sizeof (t), 0, CLAP_CORE_EVENT_SPACE_ID, CLAP_EVENT_TRANSPORT, 0 };
    // Worked example: start 0, 48000 frames done, 48000 Hz gives 1 second; at 120 bpm that is 2
    // beats, stored as 2 * CLAP_BEATTIME_FACTOR.
    const double position = options.start + (double) framesDone;
    const double seconds = position / options.sampleRate;
    // The tempo flag is set only when the tempo is declared valid, so a plug-in can tell a real
    // tempo from a default one.
    t.flags = CLAP_TRANSPORT_HAS_BEATS_TIMELINE | CLAP_TRANSPORT_HAS_SECONDS_TIMELINE | CLAP_TRANSPORT_HAS_TIME_SIGNATURE
        | (options.tempoValid ? CLAP_TRANSPORT_HAS_TEMPO : 0u) | (options.playing ? CLAP_TRANSPORT_IS_PLAYING : 0u);
    t.song_pos_seconds = std::llround (seconds * (double) CLAP_SECTIME_FACTOR);
    t.song_pos_beats = std::llround (seconds * options.bpm / 60.0 * (double) CLAP_BEATTIME_FACTOR);
    t.tempo = options.bpm;
    // Clamped to what the 16-bit fields hold before the cast.
    t.tsig_num = (uint16_t) std::clamp (options.numerator, 0, 65535);
    t.tsig_denom = (uint16_t) std::clamp (options.denominator, 0, 65535);
    return t;
}

clap_event_param_value_t valueEvent (uint32_t time, clap_id id, double value)
{
    clap_event_param_value_t e {};
    // The time passed in is first an absolute frame; render rebases it per block.
    e.header = { sizeof (e), time, CLAP_CORE_EVENT_SPACE_ID, CLAP_EVENT_PARAM_VALUE, 0 };
    e.param_id = id;
    // -1 in the note, port, channel and key fields is CLAP's wildcard, so the value applies to the
    // whole parameter.
    e.note_id = -1;
    e.port_index = e.channel = e.key = -1;
    e.value = value;
    return e;
}
} // namespace

int render (int argc, char** argv)
{
    // The plug-in path is the second argument; the options start at index 3.
    const std::string pluginPath = argv[2];
    RenderOptions options;
    std::vector<float> input;

    if (auto error = hostrender::prepareRender (argc, argv, 3, options, input); ! error.empty())
    {
        failure (error);
        return exitBadArguments;
    }

    LoadedClap clap;

    if (auto error = clap.open (pluginPath); ! error.empty())
    {
        failure (error);
        return exitLoadFailure;
    }

    const auto numParams = clap.params->count (clap.plugin);

    // Parsing checked indices only against a fixed limit; this checks them against the parameter
    // count of this plug-in.
    for (const auto& change : options.settings)
        if (change.index < 0 || (uint32_t) change.index >= numParams)
        {
            failure ("--set-param index " + std::to_string (change.index) + " out of range (the plug-in has " + std::to_string (numParams)
                     + " parameters)");
            return exitBadArguments;
        }

    const auto* state = clap.extension<clap_plugin_state_t> (CLAP_EXT_STATE);

    if (! options.loadState.empty())
    {
        std::vector<char> bytes;

        if (! readFile (options.loadState, bytes))
        {
            failure ("cannot read " + options.loadState);
            return exitBadArguments;
        }

        ReadStream stream (std::move (bytes));
        // Prints 0 both when loading fails and when there is no state extension. Loading comes
        // before the settings, so --set-param values override the loaded state.
        printInt ("stateLoaded", state != nullptr && state->load (clap.plugin, &stream.record));
    }

    std::vector<std::pair<clap_id, double>> before;
    std::vector<clap_event_param_value_t> automation;

    for (const auto& change : options.settings)
    {
        const double plain = clap.plainFromNormalised ((uint32_t) change.index, change.value);

        // A negative frame marks a setting for before processing; the rest become timed events.
        // Frames past UINT32_MAX are clamped because header.time is 32-bit.
        if (change.frame < 0)
            before.emplace_back ((clap_id) change.index, plain);
        else
            automation.push_back (valueEvent ((uint32_t) std::min<long long> (change.frame, UINT32_MAX), (clap_id) change.index, plain));
    }

    // Applied before activation, all at once, through the params flush.
    clap.setValues (before);

    // In frame order; the header's time holds the frame until the block is known.
    std::stable_sort (automation.begin(), automation.end(), [] (const auto& a, const auto& b) { return a.header.time < b.header.time; });
    // Absolute frames are kept here because the loop overwrites header.time with offsets inside
    // the block. The stable sort keeps command-line order for events at the same frame.
    std::vector<uint32_t> automationFrames;

    for (const auto& e : automation)
        automationFrames.push_back (e.header.time);

    // Saved after the settings and before any processing, so the file holds the loaded state plus
    // the --set-param values.
    if (! options.saveState.empty())
    {
        WriteStream stream;

        if (state == nullptr || ! state->save (clap.plugin, &stream.record) || ! writeFile (options.saveState, stream.data))
        {
            failure ("cannot save the plug-in's state to " + options.saveState);
            return exitLoadFailure;
        }
    }

    const auto blockSize = (uint32_t) options.blockSize;

    if (! clap.plugin->activate (clap.plugin, options.sampleRate, 1, blockSize))
    {
        failure ("the plug-in could not be activated");
        return exitLoadFailure;
    }

    // Separate input and output buffers: the plug-in must copy, not assume in place.
    std::vector<float> inL (blockSize), inR (blockSize), outL (blockSize), outR (blockSize);
    float* inPointers[2] = { inL.data(), inR.data() };
    float* outPointers[2] = { outL.data(), outR.data() };
    // Two channels of 32-bit data, no 64-bit pointers, zero latency and no constant channels.
    clap_audio_buffer_t inBuffer { inPointers, nullptr, 2, 0, 0 };
    clap_audio_buffer_t outBuffer { outPointers, nullptr, 2, 0, 0 };

    InputEvents in;
    OutputEvents out;
    std::vector<float> output (input.size(), 0.0f);
    // Frames are stereo pairs; an odd trailing sample is dropped.
    const auto numFrames = (long long) (input.size() / 2);
    // ANDed over every block: one error fails the run, but the remaining blocks are still
    // processed.
    bool processedAll = true;

    hostrender::runBlocks (options.countAllocations, [&] {
        clap.host.audioThread = std::this_thread::get_id();
        clap.plugin->start_processing (clap.plugin);
        std::size_t nextEvent = 0;

        for (long long done = 0; done < numFrames;)
        {
            // The last block may be shorter: 1000 frames in 256-frame blocks gives 256, 256, 256
            // and 232.
            const auto frames = (uint32_t) std::min<long long> (blockSize, numFrames - done);
            hostrender::deinterleave (input, done, (int) frames, inL.data(), inR.data());

            // The first block is left out of the allocation count. Counting stops after every
            // block, whether or not it started.
            if (options.countAllocations && done > 0)
                allocationcounter::startCountingThisThread();

            // This block's events: each at its own frame inside the block.
            std::size_t end = nextEvent;

            // Example: blocks of 256 and an event at frame 300 go to the second block (done 256)
            // with time 44.
            while (end < automation.size() && automationFrames[end] < done + frames)
            {
                automation[end].header.time = (uint32_t) std::max<long long> (0, automationFrames[end] - done);
                ++end;
            }

            // Points into the sorted vector, with no copy.
            in.first = automation.data() + nextEvent;
            in.count = (uint32_t) (end - nextEvent);
            nextEvent = end;
            // Output events from the previous block are discarded.
            out.used = 0;

            const auto transport = transportAt (options, done);
            // steady_time is the frame counter; there is one input port and one output port.
            const clap_process_t process { done, frames, &transport, &inBuffer, &outBuffer, 1, 1, &in.record, &out.record };
            // The process call comes first in the expression, so it runs even after an earlier
            // error.
            processedAll = clap.plugin->process (clap.plugin, &process) != CLAP_PROCESS_ERROR && processedAll;
            allocationcounter::stopCountingThisThread();

            hostrender::interleave (outL.data(), outR.data(), (int) frames, output, done);
            done += frames;
        }

        clap.plugin->stop_processing (clap.plugin);
    });

    // Deactivation is a main-thread call, so the audio thread is handed back first.
    clap.host.audioThread = std::this_thread::get_id();
    clap.plugin->deactivate (clap.plugin);

    if (! processedAll)
    {
        failure ("the plug-in reported a processing error");
        return exitLoadFailure;
    }

    // Output is written only after every block processed without error.
    if (auto error = hostrender::writeOutput (options.output, output); ! error.empty())
    {
        failure (error);
        return exitBadArguments;
    }

    return exitOk;
}
} // namespace claphost
