#include "JackTransportLink.h"

#include <dlfcn.h>
#include <jack/jack.h>
#include <jack/metadata.h>
#include <jack/transport.h>

#include <thread>

/** libjack's functions this needs, looked up in the library loaded at run time. */
struct JackTransportLink::Library
{
    void* handle = nullptr;

    decltype (&::jack_client_open) clientOpen = nullptr;
    decltype (&::jack_client_close) clientClose = nullptr;
    decltype (&::jack_on_shutdown) onShutdown = nullptr;
    decltype (&::jack_on_info_shutdown) onInfoShutdown = nullptr;
    decltype (&::jack_transport_query) transportQuery = nullptr;
    decltype (&::jack_transport_start) transportStart = nullptr;
    decltype (&::jack_transport_stop) transportStop = nullptr;
    decltype (&::jack_get_ports) getPorts = nullptr;
    decltype (&::jack_port_by_name) portByName = nullptr;
    decltype (&::jack_port_rename) portRename = nullptr;
    decltype (&::jack_free) free = nullptr;
    decltype (&::jack_port_uuid) portUuid = nullptr; // metadata: not in every libjack
    decltype (&::jack_set_property) setProperty = nullptr;
    const char* const* prettyNameKey = nullptr;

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

        // The shutdown callback with the reason where the library has it
        // (every JACK 2, PipeWire), the plain one otherwise.
        find (onInfoShutdown, "jack_on_info_shutdown");
        find (portUuid, "jack_port_uuid");
        find (setProperty, "jack_set_property");
        find (prettyNameKey, "JACK_METADATA_PRETTY_NAME");

        return handle != nullptr
            && find (clientOpen, "jack_client_open") && find (clientClose, "jack_client_close")
            && find (onShutdown, "jack_on_shutdown")
            && find (transportQuery, "jack_transport_query") && find (transportStart, "jack_transport_start")
            && find (transportStop, "jack_transport_stop") && find (getPorts, "jack_get_ports")
            && find (portByName, "jack_port_by_name") && find (portRename, "jack_port_rename")
            && find (free, "jack_free");
    }
};

/** One client, on the server that ran when it was opened. */
struct JackTransportLink::Client
{
    jack_client_t* handle = nullptr;

    /** Set by libjack's own thread when the server stops or throws the
        client out: only an atomic store there. */
    std::atomic<bool> serverGone { false };
    static_assert (std::atomic<bool>::is_always_lock_free);

    static void shutDown (void* client) { static_cast<Client*> (client)->serverGone.store (true); }
    static void infoShutDown (jack_status_t, const char*, void* client) { shutDown (client); }
};

JackTransportLink::JackTransportLink() = default;

JackTransportLink::~JackTransportLink()
{
    release();
}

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

    // A client whose server stopped goes first; its callback has run, so
    // nothing refers to it any more.
    release();

    // Never starts a server: a musician starts JACK the way they want it.
    auto opened = std::make_unique<Client>();
    jack_status_t status {};
    opened->handle = library->clientOpen ("Corvane Reverse transport", JackNoStartServer, &status);

    if (opened->handle == nullptr)
        return "No JACK server is running";

    // Before anything can read through it: the server may stop at any time.
    if (library->onInfoShutdown != nullptr)
        library->onInfoShutdown (opened->handle, Client::infoShutDown, opened.get());
    else
        library->onShutdown (opened->handle, Client::shutDown, opened.get());

    client = std::move (opened);
    readable.store (client.get());
    return {};
}

void JackTransportLink::forgetStoppedServer()
{
    if (hasLostServer())
        release();
}

void JackTransportLink::release()
{
    if (client == nullptr)
        return;

    // Once no query() can reach the client any more (it reads the pointer
    // after counting itself in, so either it sees nullptr or this sees it
    // counted), the client is this thread's alone.
    readable.store (nullptr);

    while (readers.load() != 0)
        std::this_thread::yield();

    // A client whose server stopped is neither used nor closed: libjack
    // frees it when the next client opens.
    if (! client->serverGone.load())
        library->clientClose (client->handle);

    client.reset();
}

bool JackTransportLink::isConnected() const noexcept
{
    return client != nullptr && ! client->serverGone.load();
}

bool JackTransportLink::hasLostServer() const noexcept
{
    return client != nullptr && client->serverGone.load();
}

bool JackTransportLink::query (Position& position) noexcept
{
    readers.fetch_add (1);
    auto* const current = readable.load();
    const bool open = current != nullptr && ! current->serverGone.load();
    jack_position_t jack {};
    jack_transport_state_t state = JackTransportStopped;

    // The server may stop between the check and the query: the client
    // stays allocated until another one opens, which is never this soon.
    if (open)
        state = library->transportQuery (current->handle, &jack);

    readers.fetch_sub (1);

    if (! open)
        return false;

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
    if (hasLostServer())
        connect();

    if (isConnected())
        library->transportStart (client->handle);
}

void JackTransportLink::stop()
{
    if (isConnected())
        library->transportStop (client->handle);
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

bool JackTransportLink::isDeviceClient (const juce::String& clientName, const juce::String& deviceClientName)
{
    if (deviceClientName.isEmpty() || ! clientName.startsWith (deviceClientName))
        return false;

    const auto suffix = clientName.substring (deviceClientName.length());
    return suffix.isEmpty() || (suffix.length() >= 3 && suffix[0] == '-' && suffix.substring (1).containsOnly ("0123456789"));
}

void JackTransportLink::nameDevicePorts (const juce::String& deviceClientName)
{
    if (! isConnected())
        return;

    // JUCE's device does not tell the name its client got, and libjack
    // cannot tell which client belongs to this process (jack_get_client_pid
    // is the server's alone), so every client of the device's name, or that
    // name with JACK's "-01"... after it, has its ports renamed. Another copy
    // of the application would give them the same names, so it does not
    // matter which of them does it first; ports already renamed, or named
    // otherwise, are left as they are.
    const char** ports = library->getPorts (client->handle, nullptr, nullptr, 0);

    if (ports == nullptr)
        return;

    for (int i = 0; ports[i] != nullptr; ++i)
    {
        const auto fullName = juce::String::fromUTF8 (ports[i]);
        const auto newName = readablePortName (fullName.fromLastOccurrenceOf (":", false, false));

        if (newName.isEmpty() || ! isDeviceClient (fullName.upToLastOccurrenceOf (":", false, false), deviceClientName))
            continue;

        auto* port = library->portByName (client->handle, ports[i]);

        if (port == nullptr || library->portRename (client->handle, port, newName.toRawUTF8()) == 0)
            continue;

        // PipeWire's JACK lets a client rename only its own ports. JACK's
        // metadata has a readable name any client may give a port, which
        // patchbays that know it show instead.
        if (library->portUuid != nullptr && library->setProperty != nullptr && library->prettyNameKey != nullptr && *library->prettyNameKey != nullptr)
            library->setProperty (client->handle, library->portUuid (port), *library->prettyNameKey, newName.toRawUTF8(), "text/plain");
    }

    library->free (ports);
}
