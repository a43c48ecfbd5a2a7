// libFuzzer target for the audio path under a hostile host: every input is a
// script of host calls (see HostCallScript.h) played on a new processor. A
// broken rule prints what broke and aborts, so libFuzzer keeps the input as a
// crash; tests/audio/AudioPathCorpusTests.cpp replays the corpus.

#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "HostCallScript.h"

namespace
{
hostcalls::HostCallScript* script = nullptr;

// Parameter moves post an update message each; no message loop runs here, so
// they are delivered (to nobody) after every input instead of piling up.
void drainMessageQueue()
{
    juce::MessageManager::callAsync ([] {});
    juce::MessageManager::getInstance()->runDispatchLoopUntil (0);
}
} // namespace

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    // As in the state chunk fuzzer: JUCE's statics are created now, by a
    // first processor, and JUCE is shut down by a handler registered after
    // them, which runs before they are destroyed.
    static juce::ScopedJuceInitialiser_GUI* juceInitialiser = new juce::ScopedJuceInitialiser_GUI();

    {
        CorvaneLoopAudioProcessor first;
    }

    script = new hostcalls::HostCallScript();

    std::atexit ([] {
        delete script;
        delete juceInitialiser;
    });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    const auto broken = script->run (data, size);

    if (broken.isNotEmpty())
    {
        std::fprintf (stderr, "audio path rule broken: %s\n", broken.toRawUTF8());
        std::abort();
    }

    drainMessageQueue();
    return 0;
}
