// The steady audio path through the CLAP glue, in process: the plug-in made
// from the glue's own objects through clap_entry, as a host makes it, and fed
// blocks with a playing transport and no events. Beside steadyPlaying (the
// processor's processBlock alone) it shows what the glue adds to a block.

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "plugin/clap/ClapAbi.h"

extern "C" const clap_plugin_entry_t clap_entry;

namespace clapbenchmark
{
constexpr double sampleRate = 48000.0;

/** A host that offers no extensions: the glue runs JUCE's messages on a
    thread of its own, as for a host without timer and fd support. */
struct BareHost
{
    BareHost()
    {
        record.clap_version = corvaneClapVersion;
        record.name = "benchmark";
        record.version = "1";
        record.get_extension = [] (const clap_host_t*, const char*) -> const void* { return nullptr; };
        record.request_restart = record.request_process = record.request_callback = [] (const clap_host_t*) {};
    }

    clap_host_t record {};
};

struct ClapSetup
{
    explicit ClapSetup (uint32_t blockSize)
        : left (blockSize), right (blockSize)
    {
        const auto* factory = static_cast<const clap_plugin_factory_t*> (clap_entry.get_factory (CLAP_PLUGIN_FACTORY_ID));
        plugin = factory->create_plugin (factory, &host.record, "audio.corvane.reverse");
        plugin->init (plugin);
        plugin->activate (plugin, sampleRate, 1, blockSize);
        plugin->start_processing (plugin);

        for (uint32_t i = 0; i < blockSize; ++i)
        {
            left[i] = (float) ((i * 7919u) % 1000u) / 1000.0f - 0.5f;
            right[i] = -left[i];
        }

        channels[0] = left.data();
        channels[1] = right.data();
        buffer.data32 = channels;
        buffer.channel_count = 2;

        transport.header = { sizeof (transport), 0, CLAP_CORE_EVENT_SPACE_ID, CLAP_EVENT_TRANSPORT, 0 };
        transport.flags = CLAP_TRANSPORT_HAS_TEMPO | CLAP_TRANSPORT_HAS_SECONDS_TIMELINE | CLAP_TRANSPORT_HAS_TIME_SIGNATURE
            | CLAP_TRANSPORT_IS_PLAYING;
        transport.tempo = 120.0;
        transport.tsig_num = 4;
        transport.tsig_denom = 4;

        process.steady_time = 0;
        process.frames_count = blockSize;
        process.transport = &transport;
        process.audio_inputs = &buffer;
        process.audio_outputs = &buffer;
        process.audio_inputs_count = 1;
        process.audio_outputs_count = 1;
        process.in_events = &noEvents;
        process.out_events = &noOutput;
    }

    ~ClapSetup()
    {
        plugin->stop_processing (plugin);
        plugin->deactivate (plugin);
        plugin->destroy (plugin);
    }

    void processOneBlock()
    {
        plugin->process (plugin, &process);
        frame += process.frames_count;
        transport.song_pos_seconds = (clap_sectime) ((double) frame / sampleRate * (double) CLAP_SECTIME_FACTOR);
    }

    BareHost host;
    const clap_plugin_t* plugin = nullptr;
    std::vector<float> left, right;
    float* channels[2] {};
    clap_audio_buffer_t buffer {};
    clap_event_transport_t transport {};
    clap_process_t process {};
    int64_t frame = 0;
    const clap_input_events_t noEvents { nullptr, [] (const clap_input_events_t*) { return 0u; },
                                         [] (const clap_input_events_t*, uint32_t) -> const clap_event_header_t* { return nullptr; } };
    const clap_output_events_t noOutput { nullptr, [] (const clap_output_events_t*, const clap_event_header_t*) { return true; } };
};

// Steady play at 120 bpm with quarter-bar segments, as steadyPlaying.
void steadyThroughClap (benchmark::State& state)
{
    ClapSetup setup ((uint32_t) state.range (0));

    for (auto _ : state)
    {
        setup.processOneBlock();
        benchmark::DoNotOptimize (setup.left.data());
    }

    state.SetItemsProcessed ((int64_t) state.iterations() * state.range (0));
}
} // namespace clapbenchmark

BENCHMARK (clapbenchmark::steadyThroughClap)->Arg (64)->Arg (512);
