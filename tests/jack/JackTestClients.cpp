/*
 * Drives two JACK clients on a server that is already running. The player writes signal() for each
 * transport frame while the transport rolls, and as timebase master it reports bars and beats
 * counted from barOneFrame. The recorder copies what reaches its inputs, with each sample's
 * transport frame, into vectors sized by open(). open() must come before connect() and the
 * transport calls, which all go through the player's client. The recorder's callback and
 * recorded() share count.
 */
#include "JackTestClients.h"

#include <cmath>

float JackTestClients::signal (jack_nframes_t frame, int channel) noexcept
{
    // A tone, and a slow ramp that tells a reversed stretch from a forward one.
    const double t = (double) frame;
    // Frames become seconds at a fixed 48000, so a given frame gives the same value at any server
    // rate; the left channel carries 330 Hz and the right 440 Hz.
    const double tone = std::sin (2.0 * M_PI * t * (channel == 0 ? 330.0 : 440.0) / 48000.0);
    // The ramp climbs from -0.5 at frame 0 to 0.5 at frame 4800 and drops back at 4801, so a
    // stretch played backwards falls where the original climbs; scaled by 0.25 each, tone and ramp
    // keep the sum within ±0.375.
    const double ramp = (double) (frame % 4801) / 4800.0 - 0.5;
    return (float) (0.25 * tone + 0.25 * ramp);
}

bool JackTestClients::open (size_t framesToRecord)
{
    count.store (0); // a recording from an earlier server is not kept
    // Sized up front, so the recorder's callback only writes into room that already exists and
    // never grows a vector.
    frames.assign (framesToRecord, 0);
    left.assign (framesToRecord, 0.0f);
    right.assign (framesToRecord, 0.0f);

    // With JackNoStartServer no server is launched, so with none running the open fails and open()
    // returns false.
    player = jack_client_open ("corvane-test-player", JackNoStartServer, nullptr);
    recorder = jack_client_open ("corvane-test-recorder", JackNoStartServer, nullptr);

    if (player == nullptr || recorder == nullptr)
        return false;

    outputs[0] = jack_port_register (player, "out_L", JACK_DEFAULT_AUDIO_TYPE, JackPortIsOutput, 0);
    outputs[1] = jack_port_register (player, "out_R", JACK_DEFAULT_AUDIO_TYPE, JackPortIsOutput, 0);
    inputs[0] = jack_port_register (recorder, "in_L", JACK_DEFAULT_AUDIO_TYPE, JackPortIsInput, 0);
    inputs[1] = jack_port_register (recorder, "in_R", JACK_DEFAULT_AUDIO_TYPE, JackPortIsInput, 0);

    // Callbacks are set before activation. A condition of 0 makes the player timebase master even
    // when another client already is. The chain stops at the first call that does not return 0.
    return jack_set_process_callback (player, playerProcess, this) == 0
        && jack_set_process_callback (recorder, recorderProcess, this) == 0
        && jack_set_timebase_callback (player, 0, timebase, this) == 0
        && jack_activate (player) == 0 && jack_activate (recorder) == 0;
}

void JackTestClients::close()
{
    // Each pointer is reset to null after closing, so a second call, such as the destructor's
    // after an explicit close(), does nothing.
    for (auto** client : { &player, &recorder })
    {
        if (*client != nullptr)
            jack_client_close (*client);

        *client = nullptr;
    }
}

bool JackTestClients::connect (const char* toLeft, const char* toRight, const char* fromLeft, const char* fromRight)
{
    return jack_connect (player, jack_port_name (outputs[0]), toLeft) == 0
        && jack_connect (player, jack_port_name (outputs[1]), toRight) == 0
        && jack_connect (recorder, fromLeft, jack_port_name (inputs[0])) == 0
        && jack_connect (recorder, fromRight, jack_port_name (inputs[1])) == 0;
}

jack_transport_state_t JackTestClients::transportState() const
{
    return jack_transport_query (player, nullptr);
}

void JackTestClients::locate (jack_nframes_t frame) const { jack_transport_locate (player, frame); }
void JackTestClients::start() const { jack_transport_start (player); }
void JackTestClients::stop() const { jack_transport_stop (player); }
jack_nframes_t JackTestClients::sampleRate() const { return jack_get_sample_rate (player); }

int JackTestClients::playerProcess (jack_nframes_t n, void* arg)
{
    auto& self = *static_cast<JackTestClients*> (arg);
    jack_position_t position;
    const bool rolling = jack_transport_query (self.player, &position) == JackTransportRolling;

    for (int channel = 0; channel < 2; ++channel)
    {
        auto* out = static_cast<float*> (jack_port_get_buffer (self.outputs[channel], n));

        // Samples follow the transport frame rather than a count of cycles, so after a locate the
        // output picks up the signal at the new position.
        for (jack_nframes_t i = 0; i < n; ++i)
            out[i] = rolling ? signal (position.frame + i, channel) : 0.0f;
    }

    return 0;
}

int JackTestClients::recorderProcess (jack_nframes_t n, void* arg)
{
    auto& self = *static_cast<JackTestClients*> (arg);
    jack_position_t position;

    if (jack_transport_query (self.recorder, &position) != JackTransportRolling)
        return 0;

    const auto* inLeft = static_cast<const float*> (jack_port_get_buffer (self.inputs[0], n));
    const auto* inRight = static_cast<const float*> (jack_port_get_buffer (self.inputs[1], n));
    auto at = self.count.load (std::memory_order_relaxed);

    // Stops at the end of the vectors: once they are full, later cycles record nothing and count
    // stays at frames.size().
    for (jack_nframes_t i = 0; i < n && at < self.frames.size(); ++i, ++at)
    {
        self.frames[at] = position.frame + i;
        self.left[at] = inLeft[i];
        self.right[at] = inRight[i];
    }

    // The release store publishes the samples written above before the new count, for a reader of
    // recorded() on another thread.
    self.count.store (at, std::memory_order_release);
    return 0;
}

void JackTestClients::timebase (jack_transport_state_t, jack_nframes_t, jack_position_t* position, int, void* arg)
{
    // Bars and beats since barOneFrame; before it, the first beat of bar 1.
    // The server's first cycles may come with no frame rate in the position.
    const auto rate = position->frame_rate > 0 ? position->frame_rate : jack_get_sample_rate (static_cast<JackTestClients*> (arg)->player);
    const double framesPerBeat = 60.0 / tempo * rate;
    // The comparison keeps the unsigned subtraction from wrapping before barOneFrame. At 48000
    // frames a second and 120 bpm a beat is 24000 frames, so frame 60000 gives 1.25 beats: bar 1,
    // beat 2, tick 480.
    const double beats = position->frame > barOneFrame ? (double) (position->frame - barOneFrame) / framesPerBeat : 0.0;
    const auto wholeBeats = (int32_t) std::floor (beats);

    position->valid = JackPositionBBT;
    position->beats_per_bar = 4.0f;
    position->beat_type = 4.0f;
    position->ticks_per_beat = 1920.0;
    position->beats_per_minute = tempo;
    // Bars and beats count from 1. Frame 150000 gives 5 whole beats, so bar 2, beat 2, and a
    // bar_start_tick of 7680.
    position->bar = wholeBeats / 4 + 1;
    position->beat = wholeBeats % 4 + 1;
    position->tick = (int32_t) std::floor ((beats - wholeBeats) * 1920.0);
    position->bar_start_tick = (double) (position->bar - 1) * 4.0 * 1920.0;
}
