// Audio and events. A block is cut at every event's frame and the processor
// runs on each piece in turn, so a parameter change or a new transport takes
// effect at its own frame; with events only at block starts the processor
// sees exactly the blocks the host gives, as in the other formats.

#include "ClapPlugin.h"

#include <algorithm>
#include <cstring>

namespace corvaneclap
{
namespace
{
// The host's stereo pair, when it gives one: two non-null 32-bit channels.
bool stereoPair (const clap_audio_buffer_t* buffers, uint32_t count, float* (&channels)[2]) noexcept
{
    if (buffers == nullptr || count < 1 || buffers[0].channel_count < 2 || buffers[0].data32 == nullptr)
        return false;

    channels[0] = buffers[0].data32[0];
    channels[1] = buffers[0].data32[1];
    return channels[0] != nullptr && channels[1] != nullptr;
}

// The processor takes at most an int of frames at a time.
constexpr uint32_t largestPiece = 1u << 24;
} // namespace

void ClapPlugin::applyEvent (const clap_event_header_t& event, uint32_t frame) noexcept
{
    if (event.space_id != CLAP_CORE_EVENT_SPACE_ID)
        return;

    // Only as many bytes as the host says the event has are read.
    if (event.type == CLAP_EVENT_PARAM_VALUE && event.size >= sizeof (clap_event_param_value_t))
    {
        const auto& change = reinterpret_cast<const clap_event_param_value_t&> (event);

        if (auto* p = parameter (change.param_id); p != nullptr && std::isfinite (change.value))
            p->setValue (normalisedFromPlain (change.param_id, change.value));
    }
    else if (event.type == CLAP_EVENT_TRANSPORT && event.size >= sizeof (clap_event_transport_t))
    {
        playHead.setTransport (reinterpret_cast<const clap_event_transport_t*> (&event), frame);
    }
}

void ClapPlugin::processFrames (float* const* channels, bool haveAudio, uint32_t start, uint32_t count) noexcept
{
    while (count > 0)
    {
        const auto piece = std::min (count, largestPiece);
        playHead.setFrame (start);

        if (haveAudio)
        {
            float* pieceChannels[2] = { channels[0] + start, channels[1] + start };
            juce::AudioBuffer<float> buffer (pieceChannels, 2, (int) piece);
            processor->processBlock (buffer, noMidi);
            noMidi.clear();
        }

        start += piece;
        count -= piece;
    }
}

clap_process_status ClapPlugin::process (const clap_process_t* process) noexcept
{
    if (process == nullptr || ! active)
        return CLAP_PROCESS_ERROR;

    CORVANE_CLAP_EXPECT_THREAD (isAudioThread());
    callingThread = std::this_thread::get_id();

    // Held for the whole block, as JUCE's clients hold it around each
    // processBlock: parameter callbacks and state loads wait for a block's end.
    const juce::ScopedLock lock (processor->getCallbackLock());
    sendQueuedEdits (process->out_events);

    const uint32_t frames = process->frames_count;
    float* out[2] = {};
    float* in[2] = {};
    const bool haveAudio = stereoPair (process->audio_outputs, process->audio_outputs_count, out);
    const bool haveInput = stereoPair (process->audio_inputs, process->audio_inputs_count, in);

    // The processor works in place on the output; a host that gives separate
    // buffers has its input copied there first (memmove: they may be one).
    if (haveAudio)
        for (int c = 0; c < 2; ++c)
        {
            if (haveInput)
                std::memmove (out[c], in[c], sizeof (float) * frames);
            else
                std::memset (out[c], 0, sizeof (float) * frames);
        }

    playHead.setTransport (process->transport, 0);

    const auto* events = process->in_events;
    const uint32_t numEvents = events != nullptr && events->size != nullptr && events->get != nullptr ? events->size (events) : 0;
    uint32_t done = 0;

    for (uint32_t i = 0; i < numEvents; ++i)
    {
        const auto* event = events->get (events, i);

        if (event == nullptr)
            continue;

        // Events past the block land at its end; ones earlier than a
        // previous event (out of order) at the frame reached.
        const auto at = std::clamp (event->time, done, frames);

        if (at > done)
        {
            processFrames (out, haveAudio, done, at - done);
            done = at;
        }

        applyEvent (*event, done);
    }

    processFrames (out, haveAudio, done, frames - done);
    callingThread = std::thread::id();
    return haveAudio || frames == 0 ? CLAP_PROCESS_CONTINUE : CLAP_PROCESS_ERROR;
}

void ClapPlugin::flush (const clap_input_events_t* in, const clap_output_events_t* out) noexcept
{
    CORVANE_CLAP_EXPECT_THREAD (active ? isAudioThread() : isMainThread());
    callingThread = std::this_thread::get_id();

    {
        const juce::ScopedLock lock (processor->getCallbackLock());
        const uint32_t numEvents = in != nullptr && in->size != nullptr && in->get != nullptr ? in->size (in) : 0;

        for (uint32_t i = 0; i < numEvents; ++i)
            if (const auto* event = in->get (in, i); event != nullptr && event->type == CLAP_EVENT_PARAM_VALUE)
                applyEvent (*event, 0);

        sendQueuedEdits (out);
    }

    callingThread = std::thread::id();
}
} // namespace corvaneclap
