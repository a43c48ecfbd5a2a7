#include "JackTransportLink.h"

#include <dlfcn.h>
#include <jack/jack.h>
#include <jack/transport.h>

/** libjack's functions this needs, looked up in the library loaded at run time. */
struct JackTransportLink::Library
{
    void* handle = nullptr;
    jack_client_t* client = nullptr;

    decltype (&::jack_client_open) clientOpen = nullptr;
    decltype (&::jack_client_close) clientClose = nullptr;
    decltype (&::jack_transport_query) transportQuery = nullptr;
    decltype (&::jack_transport_start) transportStart = nullptr;
    decltype (&::jack_transport_stop) transportStop = nullptr;
    decltype (&::jack_get_ports) getPorts = nullptr;
    decltype (&::jack_port_by_name) portByName = nullptr;
    decltype (&::jack_port_rename) portRename = nullptr;
    decltype (&::jack_free) free = nullptr;

    template <typename Function>
    bool find (Function& function, const char* name)
    {
        function = reinterpret_cast<Function> (dlsym (handle, name));
        return function != nullptr;
    }

    bool load()
    {
        // Loaded once and kept, as JUCE keeps it: libjack keeps threads and
        // shared memory of its own that do not all go with the last client.
        static void* const library = [] {
            for (const auto* name : { "libjack.so.0", "libjack.so" })
                if (auto* loaded = dlopen (name, RTLD_LAZY | RTLD_LOCAL))
                    return loaded;

            return static_cast<void*> (nullptr);
        }();

        handle = library;

        return handle != nullptr
            && find (clientOpen, "jack_client_open") && find (clientClose, "jack_client_close")
            && find (transportQuery, "jack_transport_query") && find (transportStart, "jack_transport_start")
            && find (transportStop, "jack_transport_stop") && find (getPorts, "jack_get_ports")
            && find (portByName, "jack_port_by_name") && find (portRename, "jack_port_rename")
            && find (free, "jack_free");
    }

    ~Library()
    {
        if (client != nullptr)
            clientClose (client);
    }
};

JackTransportLink::JackTransportLink() = default;
JackTransportLink::~JackTransportLink() = default;

juce::String JackTransportLink::connect()
{
    if (isConnected())
        return {};

    if (library == nullptr)
    {
        auto loaded = std::make_unique<Library>();

        if (! loaded->load())
            return "JACK is not installed (no libjack)";

        library = std::move (loaded);
    }

    // Never starts a server: a musician starts JACK the way they want it.
    jack_status_t status {};
    library->client = library->clientOpen ("Corvane Reverse transport", JackNoStartServer, &status);

    if (library->client == nullptr)
        return "No JACK server is running";

    return {};
}

bool JackTransportLink::isConnected() const noexcept
{
    return library != nullptr && library->client != nullptr;
}

bool JackTransportLink::query (Position& position) noexcept
{
    if (! isConnected())
        return false;

    jack_position_t jack {};
    const auto state = library->transportQuery (library->client, &jack);

    position = {};
    position.rolling = state == JackTransportRolling;
    position.frame = (juce::int64) jack.frame;

    if ((jack.valid & JackPositionBBT) != 0)
    {
        position.hasBars = true;
        position.bar = jack.bar;
        position.beat = jack.beat;
        // The finer tick where the master gives it, and the frame its bars
        // and beats are true at where that is not the cycle's first.
        position.tick = (jack.valid & JackTickDouble) != 0 ? jack.tick_double : (double) jack.tick;
        position.barsOffset = (jack.valid & JackBBTFrameOffset) != 0 ? (juce::int64) jack.bbt_offset : 0;
        position.ticksPerBeat = jack.ticks_per_beat;
        position.beatsPerBar = jack.beats_per_bar;
        position.beatType = jack.beat_type;
        position.beatsPerMinute = jack.beats_per_minute;
    }

    return true;
}

void JackTransportLink::start()
{
    if (isConnected())
        library->transportStart (library->client);
}

void JackTransportLink::stop()
{
    if (isConnected())
        library->transportStop (library->client);
}

juce::String JackTransportLink::readablePortName (const juce::String& shortName)
{
    for (const auto& [prefix, word] : { std::pair { "in_", "Input" }, std::pair { "out_", "Output" } })
    {
        const auto number = shortName.fromFirstOccurrenceOf (prefix, false, false);

        if (! shortName.startsWith (prefix) || number.isEmpty() || ! number.containsOnly ("0123456789") || number.getIntValue() < 1)
            continue;

        const int index = number.getIntValue();
        return juce::String (word) + " " + (index == 1 ? "L" : index == 2 ? "R"
                                                                          : juce::String (index));
    }

    return {};
}

void JackTransportLink::nameDevicePorts (const juce::String& clientName)
{
    if (! isConnected())
        return;

    const auto pattern = "^" + clientName + ":";
    const char** ports = library->getPorts (library->client, pattern.toRawUTF8(), nullptr, 0);

    if (ports == nullptr)
        return;

    for (int i = 0; ports[i] != nullptr; ++i)
    {
        const auto fullName = juce::String::fromUTF8 (ports[i]);
        const auto readable = readablePortName (fullName.fromFirstOccurrenceOf (":", false, false));

        if (readable.isNotEmpty())
            if (auto* port = library->portByName (library->client, ports[i]))
                library->portRename (library->client, port, readable.toRawUTF8());
    }

    library->free (ports);
}
