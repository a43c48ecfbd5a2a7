#pragma once

#include <juce_core/juce_core.h>

#include "ExternalTransport.h"

/** The JACK transport, through a JACK client of the application's own that
    has no ports: it reads the transport on the audio thread (JACK's transport
    query reads shared memory: no lock, no allocation), starts and stops it,
    and gives the audio device's ports readable names.

    libjack is loaded when connect() first runs, as JUCE's JACK device loads
    it, so the application starts where no JACK library is installed. The
    client lives until the link is destroyed, which must come after the audio
    device stops: a block may be reading through it. */
class JackTransportLink : public ExternalTransport
{
public:
    JackTransportLink();
    ~JackTransportLink() override;

    /** Opens the client (once); "" when it is open, else why it cannot be. */
    juce::String connect();
    bool isConnected() const noexcept;

    bool query (Position& position) noexcept override;
    void start() override;
    void stop() override;

    /** Renames the ports JUCE's JACK device registered for clientName
        ("in_1", "out_2"...) as readablePortName() says. */
    void nameDevicePorts (const juce::String& clientName);

    /** "Input L", "Input R", "Output L", "Output R", then "Input 3"...; "" for
        a name that is not one of the device's. */
    static juce::String readablePortName (const juce::String& shortName);

private:
    struct Library;
    std::unique_ptr<Library> library;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (JackTransportLink)
};
