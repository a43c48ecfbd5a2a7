#pragma once

#include <juce_core/juce_core.h>

#include <atomic>

#include "ExternalTransport.h"

/** The JACK transport, through a JACK client of the application's own that
    has no ports: it reads the transport on the audio thread (JACK's transport
    query reads shared memory: no lock, no allocation), starts and stops it,
    and gives the audio device's ports readable names.

    libjack is loaded when connect() first runs, as JUCE's JACK device loads
    it, so the application starts where no JACK library is installed.

    The server may stop while the client is open (a user restarts it to
    change the buffer size or the card). JACK then says so through the
    client's shutdown callback, and from that moment the client is never used
    again, not even to close it: libjack frees what is left of it when the
    next client opens, whichever part of the application opens it. The
    transport then reads as gone, and connect() opens a fresh client on the
    server running then.

    Everything but query() is for the message thread. The link must outlive
    the audio device that reads through it: a block may be reading. */
class JackTransportLink : public ExternalTransport
{
public:
    JackTransportLink();
    ~JackTransportLink() override;

    /** Opens a client unless one is open on a running server; "" when one
        is, else why none can be. */
    juce::String connect();

    /** Lets go of a client whose server has stopped, so that nothing tells
        of it any more (a client on a running server stays). */
    void forgetStoppedServer();

    /** A client is open and its server runs. */
    bool isConnected() const noexcept;

    /** The server of the client opened last has stopped, and no other has
        been opened since. */
    bool hasLostServer() const noexcept;

    bool query (Position& position) noexcept override;
    bool isReadable() const noexcept override { return isConnected(); }

    /** Starts the transport; where the server had stopped, first tries the
        one running now. */
    void start() override;
    void stop() override;

    /** Renames the ports JUCE's JACK device registered ("in_1", "out_2"...)
        as readablePortName() says, under whichever name JACK gave the
        device's client (see isDeviceClient()). */
    void nameDevicePorts (const juce::String& deviceClientName);

    /** "Input L", "Input R", "Output L", "Output R", then "Input 3"...; "" for
        a name that is not one of the device's. */
    static juce::String readablePortName (const juce::String& shortName);

    /** Whether a JACK client of that name is JUCE's device opened with
        deviceClientName: JACK gives the name as asked, or with "-01",
        "-02"... after it when a client of that name is already there (a
        second copy of the application on the same server). */
    static bool isDeviceClient (const juce::String& clientName, const juce::String& deviceClientName);

private:
    struct Library;
    struct Client;

    /** Stops the audio thread from reading through the client, then closes
        it, or only lets go of it where its server has stopped. */
    void release();

    std::unique_ptr<Library> library;
    std::unique_ptr<Client> client; ///< owned by the message thread
    std::atomic<Client*> readable { nullptr }; ///< what query() may read through
    std::atomic<int> readers { 0 }; ///< query() calls under way

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (JackTransportLink)
};
