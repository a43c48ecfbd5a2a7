// The abuse command: a host that gets everything wrong. Each case makes
// calls a careless or hostile host could make (null pointers, events out of
// range, non-finite values, blocks past the announced size, broken streams)
// and prints case.NAME=1 when the plug-in answered sanely: it did not crash,
// refused what it had to refuse, and wrote only finite samples into the
// buffers it was given, nothing past them.

#include "ClapHostPlugin.h"
#include "ClapHostStreams.h"

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <vector>

namespace claphost
{
namespace
{
constexpr float guard = 12345.0f; // written past each buffer's end; must survive

struct Block
{
    // Each channel gets 16 guard samples past frames. The first frames samples hold a small sine,
    // e.g. sample 100 is sin (1.0).
    explicit Block (uint32_t frames) : left (frames + 16, guard), right (frames + 16, guard), size (frames)
    {
        for (uint32_t i = 0; i < frames; ++i)
            left[i] = right[i] = std::sin (0.01f * (float) i);
    }

    // The block passes when every sample inside it is finite and every guard sample still equals
    // guard exactly. A zero-frame block checks only the guards.
    bool intact() const
    {
        for (uint32_t i = 0; i < size; ++i)
            if (! std::isfinite (left[i]) || ! std::isfinite (right[i]))
                return false;

        for (std::size_t i = size; i < left.size(); ++i)
            if (left[i] != guard || right[i] != guard)
                return false;

        return true;
    }

    std::vector<float> left, right;
    uint32_t size;
    // Members are initialised in declaration order, so these pointers are taken after left and
    // right are filled.
    float* pointers[2] = { left.data(), right.data() };
    // One stereo buffer with no 64-bit data, zero latency and no constant channels. The same
    // buffer serves as input and output, so processing is in place.
    clap_audio_buffer_t buffer { pointers, nullptr, 2, 0, 0 };
};

// A playing transport at 240 BPM in 4/4, flagged as having tempo, a seconds timeline and a time
// signature; all positions stay zero.
clap_event_transport_t playing()
{
    clap_event_transport_t t {};
    t.header = { sizeof (t), 0, CLAP_CORE_EVENT_SPACE_ID, CLAP_EVENT_TRANSPORT, 0 };
    t.flags = CLAP_TRANSPORT_HAS_TEMPO | CLAP_TRANSPORT_HAS_SECONDS_TIMELINE | CLAP_TRANSPORT_HAS_TIME_SIGNATURE | CLAP_TRANSPORT_IS_PLAYING;
    t.tempo = 240.0;
    t.tsig_num = 4;
    t.tsig_denom = 4;
    return t;
}

// The defaults make a well-formed core event (space 0 is CLAP_CORE_EVENT_SPACE_ID). Tests shrink
// size or pass another space to make malformed ones.
clap_event_param_value_t change (uint32_t time, clap_id id, double value, uint32_t size = sizeof (clap_event_param_value_t), uint16_t space = 0)
{
    clap_event_param_value_t e {};
    e.header = { size, time, space, CLAP_EVENT_PARAM_VALUE, 0 };
    e.param_id = id;
    e.value = value;
    return e;
}

// One block in place through the plug-in with the events given; true when it
// came back sane.
bool processWith (LoadedClap& clap, uint32_t frames, std::vector<clap_event_param_value_t> events, bool withTransport = true,
                  bool withEventLists = true)
{
    // events is taken by value, so the array in.first points to lives until the call returns.
    Block block (frames);
    InputEvents in;
    in.first = events.data();
    in.count = (uint32_t) events.size();
    OutputEvents out;
    const auto transport = playing();
    // steps_time is 0, with one input port and one output port sharing block.buffer. With
    // withEventLists false, both list pointers are null.
    const clap_process_t process { 0, frames, withTransport ? &transport : nullptr, &block.buffer, &block.buffer, 1, 1,
                                   withEventLists ? &in.record : nullptr, withEventLists ? &out.record : nullptr };
    // The status returned is ignored: only the buffer's state decides the case.
    clap.plugin->process (clap.plugin, &process);
    return block.intact();
}
} // namespace

// Runs factory and instance calls first, then parameter and state calls on the inactive plug-in,
// then activation and processing, then deactivation. Each report prints 1 or 0 and the run goes
// on; only a failed activation ends it early.
int abuse (int argc, char** argv)
{
    if (argc != 3)
    {
        failure ("abuse takes exactly one plug-in path");
        return exitBadArguments;
    }

    LoadedClap clap;

    if (auto error = clap.open (argv[2]); ! error.empty())
    {
        failure (error);
        return exitLoadFailure;
    }

    const auto* p = clap.plugin;
    const auto nan = std::numeric_limits<double>::quiet_NaN();
    const auto inf = std::numeric_limits<double>::infinity();
    const auto report = [] (const char* name, bool sane) { printInt (std::string ("case.") + name, sane); };

    // Expects an unknown id, a null host and descriptor index 1 all to yield nullptr.
    report ("unknownPluginId", clap.plugins->create_plugin (clap.plugins, &clap.host.record, "no.such.plugin") == nullptr);
    report ("nullHost", clap.plugins->create_plugin (clap.plugins, nullptr, p->desc->id) == nullptr);
    report ("descriptorPastTheEnd", clap.plugins->get_plugin_descriptor (clap.plugins, 1) == nullptr);
    report ("unknownFactory", clap.factory ("no.such.factory") == nullptr && clap.factory (nullptr) == nullptr);
    report ("nullExtensionId", p->get_extension (p, nullptr) == nullptr);
    report ("secondInstance", [&] {
        // Another instance beside the first, made, used and destroyed while the first lives.
        HostSide other;
        // A failed init or activate returns false at once. Once processing was tried, stop,
        // deactivate and destroy run whatever it returned.
        const auto* second = clap.plugins->create_plugin (clap.plugins, &other.record, p->desc->id);

        if (second == nullptr || ! second->init (second) || ! second->activate (second, 44100.0, 1, 64))
            return false;

        Block block (64);
        const auto transport = playing();
        const clap_process_t process { 0, 64, &transport, &block.buffer, &block.buffer, 1, 1, nullptr, nullptr };
        const bool processed = second->start_processing (second) && second->process (second, &process) == CLAP_PROCESS_CONTINUE;
        second->stop_processing (second);
        second->deactivate (second);
        second->destroy (second);
        return processed && block.intact();
    }());
    report ("processWhileInactive", [&] {
        // No activate has happened yet, so the plug-in must answer CLAP_PROCESS_ERROR and leave
        // the buffer intact.
        Block block (64);
        const clap_process_t process { 0, 64, nullptr, &block.buffer, &block.buffer, 1, 1, nullptr, nullptr };
        return p->process (p, &process) == CLAP_PROCESS_ERROR && block.intact();
    }());
    // All three activations must be refused: a zero, a NaN and a negative sample rate.
    report ("zeroSampleRate", ! p->activate (p, 0.0, 1, 64) && ! p->activate (p, nan, 1, 64) && ! p->activate (p, -48000.0, 1, 64));

    // Parameters, asked wrongly.
    {
        clap_param_info_t info {};
        double value = 0.0;
        char text[8];
        // Index 4 is expected past the parameter list and id 99 unknown. Null output pointers must
        // be refused as well.
        report ("infoPastTheEnd", ! clap.params->get_info (p, 4, &info) && ! clap.params->get_info (p, 0, nullptr));
        report ("valueOfUnknownId", ! clap.params->get_value (p, 99, &value) && ! clap.params->get_value (p, 0, nullptr));
        report ("textOfNonFinite", ! clap.params->value_to_text (p, 1, nan, text, sizeof (text)) && ! clap.params->value_to_text (p, 1, inf, text, sizeof (text)));
        report ("textIntoNothing", ! clap.params->value_to_text (p, 0, 1.0, nullptr, 8) && ! clap.params->value_to_text (p, 0, 1.0, text, 0));
        // Preset so the next case can see whether the plug-in writes past the single byte it was
        // given.
        text[1] = 'x';
        // With one byte only the terminator fits: text[0] must become 0 and text[1] must still be
        // 'x'.
        report ("textIntoOneByte", clap.params->value_to_text (p, 0, 1.0, text, 1) && text[0] == 0 && text[1] == 'x');
        // Four bytes hold three characters and the terminator; the cut text must read exactly "4
        // B".
        report ("textCut", clap.params->value_to_text (p, 3, 5.0, text, 4) && std::string (text) == "4 B");
        report ("nullText", ! clap.params->text_to_value (p, 0, nullptr, &value) && ! clap.params->text_to_value (p, 0, "On", nullptr));
        // Both lists are null. Returning at all is the whole case, so it reports true
        // unconditionally.
        clap.params->flush (p, nullptr, nullptr);
        report ("flushWithoutLists", true);
    }

    // State streams that fail, lie or say nothing.
    {
        const auto* state = clap.extension<clap_plugin_state_t> (CLAP_EXT_STATE);
        // Every stream has a null ctx. failing returns -1, and lying claims 100 bytes more than
        // were asked. noReader has no read function, failingOut returns -1, and stuckOut never
        // writes a byte.
        clap_istream_t failing { nullptr, [] (const clap_istream_t*, void*, uint64_t) -> int64_t { return -1; } };
        clap_istream_t lying { nullptr, [] (const clap_istream_t*, void*, uint64_t size) -> int64_t { return (int64_t) size + 100; } };
        clap_istream_t noReader { nullptr, nullptr };
        clap_ostream_t failingOut { nullptr, [] (const clap_ostream_t*, const void*, uint64_t) -> int64_t { return -1; } };
        clap_ostream_t stuckOut { nullptr, [] (const clap_ostream_t*, const void*, uint64_t) -> int64_t { return 0; } };
        report ("stateFromNothing", ! state->load (p, nullptr) && ! state->load (p, &noReader) && ! state->save (p, nullptr));
        report ("stateReadFails", ! state->load (p, &failing));
        report ("stateReadOverstated", ! state->load (p, &lying));
        report ("stateWriteFails", ! state->save (p, &failingOut) && ! state->save (p, &stuckOut));

        // A stream that never ends is cut off at the largest chunk there can be.
        clap_istream_t endless { nullptr, [] (const clap_istream_t*, void* buffer, uint64_t size) -> int64_t {
                                    std::memset (buffer, 'A', size);
                                    return (int64_t) size;
                                } };
        // Every read fills the buffer with 'A' and never reports an end, so load must stop and
        // fail on its own.
        report ("stateEndless", ! state->load (p, &endless));
    }

    {
        const auto* presets = clap.extension<clap_plugin_preset_load_t> (CLAP_EXT_PRESET_LOAD);
        // A plug-in location with no load key, then a file location with a path and key that must
        // not load.
        report ("presetWithoutKey", ! presets->from_location (p, CLAP_PRESET_DISCOVERY_LOCATION_PLUGIN, nullptr, nullptr) && ! presets->from_location (p, CLAP_PRESET_DISCOVERY_LOCATION_FILE, "/tmp/x", "quarter-flip"));
    }

    // Processing: buffers and events that are not what they should be.
    if (! p->activate (p, 48000.0, 1, 256))
    {
        failure ("the plug-in could not be activated");
        return exitLoadFailure;
    }

    // Activated with a maximum of 256 frames, so the 200000-frame block below exceeds the
    // announced size.
    p->start_processing (p);
    report ("nullProcess", p->process (p, nullptr) == CLAP_PROCESS_ERROR);
    // A change event is passed, but the process call gets no event lists to carry it.
    report ("noEventLists", processWith (clap, 256, { change (3, 2, 0.5) }, true, false));
    report ("noTransport", processWith (clap, 256, {}, false));
    report ("noTransportPassesThrough", [&] {
        // Without a timeline the effect stands still: the input comes out as it went in.
        Block block (256);
        const auto input = block.left;
        const clap_process_t process { 0, 256, nullptr, &block.buffer, &block.buffer, 1, 1, nullptr, nullptr };
        return p->process (p, &process) == CLAP_PROCESS_CONTINUE && block.left == input;
    }());
    // Times 5000 and UINT32_MAX lie beyond the 256-frame block.
    report ("eventsPastTheBlock", processWith (clap, 256, { change (100, 2, 0.3), change (5000, 0, 0.0), change (UINT32_MAX, 3, 2.0) }));
    report ("eventsOutOfOrder", processWith (clap, 256, { change (200, 2, 0.3), change (10, 2, 0.9), change (0, 1, 0.5) }));
    report ("eventsNonFinite", processWith (clap, 256, { change (1, 2, nan), change (2, 1, inf), change (3, 3, -inf) }));
    // Values far outside any plausible range, plus id 77, which must be ignored as unknown.
    report ("eventsOutOfRange", processWith (clap, 256, { change (1, 2, 7.0), change (2, 3, -50.0), change (3, 1, 1.0e300), change (4, 77, 1.0) }));
    // Headers claiming 12 and 0 bytes, shorter than a clap_event_param_value_t.
    report ("eventsTooShort", processWith (clap, 256, { change (1, 2, 0.1, 12), change (2, 2, 0.1, 0) }));
    // Space id 7 is not the core space, so the event cannot be taken as a core parameter change.
    report ("eventsOfAnotherSpace", processWith (clap, 256, { change (1, 2, 0.1, sizeof (clap_event_param_value_t), 7) }));
    // One event per frame, cycling ids 0 to 3 and alternating 0 and 0.9; e.g. frame 5 sets id 1 to
    // 0.9.
    report ("eventOnEveryFrame", [&] {
        std::vector<clap_event_param_value_t> events;

        for (uint32_t i = 0; i < 256; ++i)
            events.push_back (change (i, i % 4, (i % 2) * 0.9));

        return processWith (clap, 256, events);
    }());
    report ("blockPastTheAnnouncedSize", processWith (clap, 200000, { change (150000, 2, 0.5) }));
    // With zero frames, intact checks only the guards; the event at time 0 falls inside no frame.
    report ("emptyBlock", processWith (clap, 0, { change (0, 2, 0.5) }));

    // Only the guards are checked here, because the NaN and the infinity went in through the same
    // in-place buffer.
    report ("nonFiniteInput", [&] {
        Block block (256);
        block.left[10] = (float) nan;
        block.right[20] = (float) inf;
        const auto transport = playing();
        const clap_process_t process { 0, 256, &transport, &block.buffer, &block.buffer, 1, 1, nullptr, nullptr };
        p->process (p, &process);
        // Index 256 is the first guard sample of each channel.
        return block.left[256] == guard && block.right[256] == guard;
    }());

    report ("missingBuffers", [&] {
        Block block (64);
        clap_audio_buffer_t mono { block.pointers, nullptr, 1, 0, 0 };
        clap_audio_buffer_t noData { nullptr, nullptr, 2, 0, 0 };
        float* nulls[2] = { nullptr, nullptr };
        clap_audio_buffer_t nullChannels { nulls, nullptr, 2, 0, 0 };
        const auto transport = playing();
        bool sane = true;

        // A null output, a one-channel buffer, a buffer with no channel array and one with null
        // channel pointers. Each must get CLAP_PROCESS_ERROR, and sane is accumulated so that
        // every shape is tried.
        for (auto* output : { (clap_audio_buffer_t*) nullptr, &mono, &noData, &nullChannels })
        {
            // The port counts are 1 when a buffer is passed and 0 when it is null.
            const clap_process_t process { 0, 64, &transport, output, output, output != nullptr ? 1u : 0u, output != nullptr ? 1u : 0u, nullptr, nullptr };
            sane = p->process (p, &process) == CLAP_PROCESS_ERROR && sane;
        }

        // Outputs but no inputs: silence in, the effect's output out.
        const clap_process_t noInput { 0, 64, &transport, nullptr, &block.buffer, 0, 1, nullptr, nullptr };
        return p->process (p, &noInput) != CLAP_PROCESS_ERROR && block.intact() && sane;
    }());

    p->stop_processing (p);
    p->deactivate (p);
    report ("deactivateTwice", [&] {
        // Called on a plug-in already deactivated; only surviving the call is tested.
        p->deactivate (p);
        return true;
    }());

    // Printed as a plain count, not a case: host calls the plug-in made from the wrong thread over
    // the whole run.
    printInt ("wrongThreadCalls", clap.host.wrongThreadCalls.load());
    std::fflush (stdout);
    return exitOk;
}
} // namespace claphost
