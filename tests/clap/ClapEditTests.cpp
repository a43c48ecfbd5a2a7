// The CLAP glue in process: what the window does to a parameter (a gesture
// with value changes) reaches the host as CLAP output events, from the
// params flush while nothing plays and from process() while it plays; the
// host's own changes are not sent back to it.

#include <gtest/gtest.h>

#include "plugin/clap/ClapPlugin.h"

#include <thread>
#include <vector>

// The plug-in's CLAP entry point, declared here and used directly: SetUp takes the factory from it
// instead of loading a bundle from disk.
extern "C" const clap_plugin_entry_t clap_entry;

namespace clapedits
{
// A minimal host to create the plug-in against. Only the params and thread-check extensions are
// offered and any other ID yields null. host_data points back at this object, which is how each C
// callback finds its counters, so the host must stay at one address while the plug-in lives.
struct TestHost
{
    TestHost()
    {
        record.clap_version = corvaneClapVersion;
        record.host_data = this;
        record.name = "in-process test host";
        record.version = "1";
        record.get_extension = [] (const clap_host_t* h, const char* id) -> const void* {
            auto* self = static_cast<TestHost*> (h->host_data);

            if (std::strcmp (id, CLAP_EXT_PARAMS) == 0)
                return &self->params;

            if (std::strcmp (id, CLAP_EXT_THREAD_CHECK) == 0)
                return &self->threads;

            return nullptr;
        };
        // Restart, process and callback requests are accepted and ignored, because the tests call
        // process and flush themselves.
        record.request_restart = record.request_process = record.request_callback = [] (const clap_host_t*) {};
    }

    clap_host_t record {};
    // Counts request_flush calls made through the params extension's third slot; atomic because
    // the plug-in may ask from any thread.
    std::atomic<int> flushRequests { 0 };
    // Captured at construction, so the thread that builds the fixture is the main thread as far as
    // is_main_thread is concerned.
    std::thread::id main = std::this_thread::get_id();
    clap_host_params_t params {
        [] (const clap_host_t*, uint32_t) {},
        [] (const clap_host_t*, clap_id, uint32_t) {},
        [] (const clap_host_t* h) { ++static_cast<TestHost*> (h->host_data)->flushRequests; },
    };
    // is_main_thread compares the caller with main; is_audio_thread always answers true, so only
    // main-thread checks can fail.
    clap_host_thread_check_t threads {
        [] (const clap_host_t* h) { return std::this_thread::get_id() == static_cast<TestHost*> (h->host_data)->main; },
        [] (const clap_host_t*) { return true; },
    };
};

/** Collects what the plug-in sends. */
struct Collected
{
    // try_push records and accepts every event. Only a PARAM_VALUE event carries a value; any
    // other type is read as a gesture event for its param_id, with value left at 0.
    Collected()
    {
        record.ctx = this;
        record.try_push = [] (const clap_output_events_t* list, const clap_event_header_t* e) {
            auto* self = static_cast<Collected*> (list->ctx);
            double value = 0.0;
            clap_id id = 0;

            if (e->type == CLAP_EVENT_PARAM_VALUE)
            {
                value = reinterpret_cast<const clap_event_param_value_t*> (e)->value;
                id = reinterpret_cast<const clap_event_param_value_t*> (e)->param_id;
            }
            else
            {
                id = reinterpret_cast<const clap_event_param_gesture_t*> (e)->param_id;
            }

            self->events.push_back ({ e->type, id, value, e->time });
            return true;
        };
    }

    struct Event
    {
        uint16_t type;
        clap_id id;
        double value;
        uint32_t time;
    };

    clap_output_events_t record {};
    std::vector<Event> events;
};

// An input list with no events: size is 0 and get returns null for any index.
const clap_input_events_t noEvents { nullptr, [] (const clap_input_events_t*) { return 0u; },
                                     [] (const clap_input_events_t*, uint32_t) -> const clap_event_header_t* { return nullptr; } };

class ClapEdits : public testing::Test
{
protected:
    void SetUp() override
    {
        const auto* factory = static_cast<const clap_plugin_factory_t*> (clap_entry.get_factory (CLAP_PLUGIN_FACTORY_ID));
        ASSERT_NE (factory, nullptr);
        plugin = factory->create_plugin (factory, &host.record, "audio.corvane.reverse");
        ASSERT_NE (plugin, nullptr);
        ASSERT_TRUE (plugin->init (plugin));
        params = static_cast<const clap_plugin_params_t*> (plugin->get_extension (plugin, CLAP_EXT_PARAMS));
        // from() gives the ClapPlugin behind the C handle, so a test can reach the processor and
        // change parameters as the window would.
        processor = &corvaneclap::ClapPlugin::from (plugin)->getProcessor();
    }

    void TearDown() override
    {
        if (plugin != nullptr)
            plugin->destroy (plugin);
    }

    /** A drag of the Dry/Wet control as the window makes it. */
    void dragDryWet (std::initializer_list<float> values)
    {
        // Index 2 of the processor's parameter list; the tests then expect CLAP id 2 on every
        // event, so CLAP ids follow this order.
        auto* mix = processor->getParameters()[2];
        mix->beginChangeGesture();

        for (auto v : values)
            mix->setValueNotifyingHost (v);

        mix->endChangeGesture();
    }

    TestHost host;
    const clap_plugin_t* plugin = nullptr;
    const clap_plugin_params_t* params = nullptr;
    juce::AudioProcessor* processor = nullptr;
};
} // namespace clapedits

using clapedits::ClapEdits;
using clapedits::Collected;
using clapedits::noEvents;

// While nothing plays, a drag is queued: request_flush asks the host, and one flush drains begin,
// 0.25, 0.5 and end in that order.
TEST_F (ClapEdits, ReachTheHostThroughFlushWithTheirGesture)
{
    dragDryWet ({ 0.25f, 0.5f });
    EXPECT_GE (host.flushRequests.load(), 1) << "the host is asked to flush";

    Collected out;
    params->flush (plugin, &noEvents, &out.record);

    ASSERT_EQ (out.events.size(), 4u);
    EXPECT_EQ (out.events[0].type, CLAP_EVENT_PARAM_GESTURE_BEGIN);
    EXPECT_EQ (out.events[1].type, CLAP_EVENT_PARAM_VALUE);
    EXPECT_DOUBLE_EQ (out.events[1].value, 0.25);
    EXPECT_DOUBLE_EQ (out.events[2].value, 0.5);
    EXPECT_EQ (out.events[3].type, CLAP_EVENT_PARAM_GESTURE_END);

    for (const auto& e : out.events)
        EXPECT_EQ (e.id, 2u);

    // Sent once only.
    Collected again;
    // The first flush emptied the queue, so a second one pushes nothing.
    params->flush (plugin, &noEvents, &again.record);
    EXPECT_TRUE (again.events.empty());
}

TEST_F (ClapEdits, ReachTheHostFromProcessAndHostChangesAreNotEchoed)
{
    ASSERT_TRUE (plugin->activate (plugin, 48000.0, 1, 64));
    ASSERT_TRUE (plugin->start_processing (plugin));

    // The host moves Loop inside the block; nothing goes back for that.
    clap_event_param_value_t change {};
    // Header: its size, time 10 within the block, the core event space, the type and no flags.
    // Param 3 is Loop, set to 4.0; get_value later reads 4.0 back, so both sides use the same
    // units.
    change.header = { sizeof (change), 10, CLAP_CORE_EVENT_SPACE_ID, CLAP_EVENT_PARAM_VALUE, 0 };
    change.param_id = 3;
    change.value = 4.0;
    const clap_input_events_t in { &change, [] (const clap_input_events_t*) { return 1u; },
                                   [] (const clap_input_events_t* l, uint32_t) { return static_cast<const clap_event_header_t*> (l->ctx); } };

    std::vector<float> left (64, 0.1f), right (64, -0.1f);
    float* channels[2] = { left.data(), right.data() };
    // One stereo buffer of 32-bit data, no latency and no constant channels, passed as both input
    // and output, so processing is in place.
    clap_audio_buffer_t buffer { channels, nullptr, 2, 0, 0 };
    Collected out;
    // Steady time 0, 64 frames, no transport, one input port and one output port, the host's
    // change as input and the collector as output.
    clap_process_t process { 0, 64, nullptr, &buffer, &buffer, 1, 1, &in, &out.record };
    EXPECT_EQ (plugin->process (plugin, &process), CLAP_PROCESS_CONTINUE);
    // The change came from the host, so no event for it may come back.
    EXPECT_TRUE (out.events.empty());

    double loop = 0.0;
    EXPECT_TRUE (params->get_value (plugin, 3, &loop));
    EXPECT_EQ (loop, 4.0);

    // An edit in the window while it plays goes out with the next block, at its start.
    dragDryWet ({ 0.75f });
    Collected next;
    process.in_events = &noEvents;
    process.out_events = &next.record;
    plugin->process (plugin, &process);
    // The queued gesture: begin, one value, end, all pushed into this block's output.
    ASSERT_EQ (next.events.size(), 3u);
    EXPECT_EQ (next.events[1].type, CLAP_EVENT_PARAM_VALUE);
    EXPECT_DOUBLE_EQ (next.events[1].value, 0.75);
    // A queued edit has no place in the block, so it is stamped at time 0.
    EXPECT_EQ (next.events[1].time, 0u);

    plugin->stop_processing (plugin);
    plugin->deactivate (plugin);
}

#if CORVANE_CLAP_THREAD_CHECKS
// Only in builds with CORVANE_CLAP_THREAD_CHECKS: activate from a thread the host says is not main
// must abort with that message. The threadsafe death-test style re-runs the binary up to the
// statement, which suits a process that starts threads.
TEST_F (ClapEdits, ACallOnTheWrongThreadStopsATestBuild)
{
    // Activation is the main thread's; the host's thread check says this
    // thread is not it.
    GTEST_FLAG_SET (death_test_style, "threadsafe");
    EXPECT_DEATH (
        {
            std::thread elsewhere ([this] { plugin->activate (plugin, 48000.0, 1, 512); });
            elsewhere.join();
        },
        "CLAP call on the wrong thread");
}
#endif
