// The JACK transport link on Windows, where the standalone plays through
// Windows' own audio and offers no JACK: a link that never connects, so that
// the holder and the transport are the same code on every system.

#include "JackTransportLink.h"

struct JackTransportLink::Library
{
};

struct JackTransportLink::Client
{
};

JackTransportLink::JackTransportLink() = default;
JackTransportLink::~JackTransportLink() = default;

juce::String JackTransportLink::connect()
{
    return "JACK's transport is not followed on Windows";
}

void JackTransportLink::forgetStoppedServer() {}
bool JackTransportLink::isConnected() const noexcept { return false; }
bool JackTransportLink::hasLostServer() const noexcept { return false; }
bool JackTransportLink::query (Position&) noexcept { return false; }
void JackTransportLink::start() {}
void JackTransportLink::stop() {}
void JackTransportLink::nameDevicePorts (const juce::String&) {}
juce::String JackTransportLink::readablePortName (const juce::String&) { return {}; }
bool JackTransportLink::isDeviceClient (const juce::String&, const juce::String&) { return false; }
void JackTransportLink::release() {}
