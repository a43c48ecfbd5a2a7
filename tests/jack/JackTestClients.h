#pragma once

#include <jack/jack.h>
#include <jack/transport.h>

#include <atomic>
#include <vector>

/** JACK clients of the test's own, on a running server.

    The player is the timebase master: its bar 1 began at barOneFrame, at
    120 bpm in 4/4 (1920 ticks a beat), and it plays signal (frame) on its two
    outputs while the transport rolls, silence while it stops. The recorder
    keeps what reaches its two inputs while the transport rolls, with the
    transport frame of each sample, into room allocated up front. */
class JackTestClients
{
public:
    static constexpr double tempo = 120.0;
    static constexpr jack_nframes_t barOneFrame = 30000;

    static float signal (jack_nframes_t frame, int channel) noexcept;

    /** Opens both clients; false when no server answers. */
    bool open (size_t framesToRecord);
    void close();
    ~JackTestClients() { close(); }

    /** Connects the player's outputs to the ports named, and the ports named to the recorder. */
    bool connect (const char* left, const char* right, const char* fromLeft, const char* fromRight);

    jack_transport_state_t transportState() const;
    void locate (jack_nframes_t frame) const;
    void start() const;
    void stop() const;
    jack_nframes_t sampleRate() const;

    /** What was recorded so far (frames and two channels of samples). */
    size_t recorded() const noexcept { return count.load(); }
    std::vector<jack_nframes_t> frames;
    std::vector<float> left, right;

private:
    static int playerProcess (jack_nframes_t, void*);
    static int recorderProcess (jack_nframes_t, void*);
    static void timebase (jack_transport_state_t, jack_nframes_t, jack_position_t*, int, void*);

    jack_client_t* player = nullptr;
    jack_client_t* recorder = nullptr;
    jack_port_t* outputs[2] {};
    jack_port_t* inputs[2] {};
    std::atomic<size_t> count { 0 };
};
