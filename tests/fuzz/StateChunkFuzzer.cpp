// libFuzzer target for the host state chunk: every input goes through
// setStateInformation, then the processor must still be in a state a host can
// use, its saved chunk must load back to the same settings, and that chunk,
// cut short, must load nothing. A broken rule prints what broke and aborts, so
// libFuzzer keeps the input as a crash.
//
// One processor serves every input: building one clears tens of megabytes of
// capture buffers, which held the fuzzer to about 20 inputs a second. Between
// inputs it is put back to what a new processor holds, and checked to be so,
// so that each input still starts from the same state and a crash file
// replays on its own.

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>

#include "plugin/PluginProcessor.h"

namespace
{
[[noreturn]] void fail (const char* what, const juce::String& detail = {})
{
    std::fprintf (stderr, "state chunk rule broken: %s %s\n", what, detail.toRawUTF8());
    std::abort();
}

void checkLoadedProcessor (CorvaneLoopAudioProcessor& processor)
{
    for (auto* parameter : processor.pluginState.parameters)
    {
        if (! std::isfinite (parameter->getValue()))
            fail ("parameter value is not finite:", parameter->parameterID);

        // What the callbacks and the controls get, in the parameter's units.
        const auto ranged = parameter->getRangedValue();

        if (! (ranged >= parameter->range.start && ranged <= parameter->range.end))
            fail ("parameter value is out of its range:", parameter->parameterID + " " + juce::String (ranged, 9));
    }

    const int width = processor.lastEditorWidth.load();
    const int height = processor.lastEditorHeight.load();

    if (width < 0 || width > ostrel::ExoAudioProcessor::maxEditorSide
        || height < 0 || height > ostrel::ExoAudioProcessor::maxEditorSide)
        fail ("editor size out of range:", juce::String (width) + "x" + juce::String (height));
}

bool nearlyEqual (float a, float b)
{
    // Values are saved with 20 decimal places, which does not keep every
    // float below about 1e-13 exactly.
    return std::abs (a - b) <= 1.0e-12f + 1.0e-6f * std::abs (a);
}

struct Settings
{
    juce::Array<float> values;
    int steps = 0, editorWidth = 0, editorHeight = 0;
};

bool operator== (const Settings& a, const Settings& b)
{
    return a.values == b.values && a.steps == b.steps && a.editorWidth == b.editorWidth && a.editorHeight == b.editorHeight;
}

Settings settingsOf (CorvaneLoopAudioProcessor& processor)
{
    Settings settings;

    for (auto* parameter : processor.pluginState.parameters)
        settings.values.add (parameter->getValue());

    settings.steps = processor.pluginState.sequencer.steps.size();
    settings.editorWidth = processor.lastEditorWidth.load();
    settings.editorHeight = processor.lastEditorHeight.load();
    return settings;
}

juce::MemoryBlock savedChunk (CorvaneLoopAudioProcessor& processor)
{
    juce::MemoryBlock chunk;
    processor.getStateInformation (chunk);
    return chunk;
}

// What the processor saves must be a chunk it accepts and that loads again
// to the same settings. Returns that chunk.
juce::MemoryBlock checkSavedChunk (CorvaneLoopAudioProcessor& processor)
{
    auto chunk = savedChunk (processor);
    const auto document = ostrel::ExoAudioProcessor::documentFromChunk (chunk.getData(), (int) chunk.getSize());

    if (document == nullptr)
        fail ("the saved chunk is not accepted");

    if (! document->hasTagName ("PluginState"))
        fail ("the saved document has the root", document->getTagName());

    const auto before = settingsOf (processor);
    processor.setStateInformation (chunk.getData(), (int) chunk.getSize());
    checkLoadedProcessor (processor);
    const auto after = settingsOf (processor);

    for (int i = 0; i < before.values.size(); ++i)
        if (! nearlyEqual (before.values[i], after.values[i]))
            fail ("parameter changed on reload:", processor.pluginState.parameters[i]->parameterID + " " + juce::String (before.values[i], 9) + " -> " + juce::String (after.values[i], 9));

    if (before.steps != after.steps)
        fail ("sequencer step count changed on reload:", juce::String (before.steps) + " -> " + juce::String (after.steps));

    if (before.editorWidth != after.editorWidth || before.editorHeight != after.editorHeight)
        fail ("editor size changed on reload");

    return chunk;
}

/** Counts the state listener calls, which a load that loads nothing never makes. */
struct ListeningProcessor : CorvaneLoopAudioProcessor
{
    void beforePresetLoaded() override { ++calls; }
    void presetLoaded() override { ++calls; }
    int calls = 0;
};

// A chunk whose text ends before the document does, however it was cut
// short, loads nothing. The cut falls where the input's bytes say, so that
// the fuzzer moves it around as it moves through its inputs.
void checkCutChunk (ListeningProcessor& processor, const juce::MemoryBlock& chunk, const uint8_t* data, size_t size)
{
    const auto textLength = (juce::uint32) chunk.getSize() - 9;

    if (textLength == 0)
        return;

    juce::uint32 hash = 2166136261u;

    for (size_t i = 0; i < size; ++i)
        hash = (hash ^ data[i]) * 16777619u;

    const auto cut = hash % textLength;
    juce::MemoryOutputStream out;
    out.write (chunk.getData(), 4);
    out.writeInt ((int) cut);
    out.write (static_cast<const char*> (chunk.getData()) + 8, cut);
    out.writeByte (0);

    const auto before = settingsOf (processor);
    const int callsBefore = processor.calls;
    processor.setStateInformation (out.getData(), (int) out.getDataSize());

    if (processor.calls != callsBefore || ! (settingsOf (processor) == before))
        fail ("a chunk cut short was loaded, cut after byte", juce::String ((int) cut));
}

/** The processor every input goes to, with what it held when it was new. */
struct SharedProcessor
{
    SharedProcessor()
    {
        freshChunk = savedChunk (processor);
        freshSettings = settingsOf (processor);
    }

    // Puts back everything a chunk can change. (The parameters' control
    // updates are never delivered, as no message loop runs here; each
    // parameter posts one and then waits for it, so they do not pile up.) The fresh chunk restores the
    // names, the sequencer and the parameters; the editor size's text values
    // exist only once a size was saved, so they go. A parameter the load left
    // within a double epsilon of its fresh value (setValue ignores such a
    // small move) is first moved away, so that the callbacks see the fresh
    // value too.
    void restoreFreshState()
    {
        auto& state = processor.pluginState;
        state.stringParameters.clear();
        processor.setStateInformation (freshChunk.getData(), (int) freshChunk.getSize());

        for (int i = 0; i < state.parameters.size(); ++i)
        {
            auto* parameter = state.parameters[i];
            const float fresh = freshSettings.values[i];

            if (parameter->getValue() != fresh)
            {
                parameter->setValue (fresh < 0.5f ? 1.0f : 0.0f);
                parameter->setValue (fresh);
            }

            // No message loop runs here to clear it, as the control update would.
            parameter->loadingFromState = false;
        }

        if (! (settingsOf (processor) == freshSettings) || savedChunk (processor) != freshChunk)
            fail ("the shared processor could not be put back to its fresh state");
    }

    ListeningProcessor processor;
    juce::MemoryBlock freshChunk;
    Settings freshSettings;
};

SharedProcessor* shared = nullptr;
} // namespace

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    // JUCE lives as long as the process. A plain static initialiser would be
    // destroyed after the statics JUCE creates later (the DeletedAtShutdown
    // list, first used by the timer thread a processor starts), and its
    // shutdown would then free that list a second time. So the shared
    // processor creates them now, and a handler registered after them deletes
    // it and shuts JUCE down before they are destroyed.
    static juce::ScopedJuceInitialiser_GUI* juceInitialiser = new juce::ScopedJuceInitialiser_GUI();
    shared = new SharedProcessor();

    std::atexit ([] {
        delete shared;
        delete juceInitialiser;
    });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    if (size > (size_t) std::numeric_limits<int>::max())
        return 0;

    auto& processor = shared->processor;
    processor.setStateInformation (data, (int) size);
    checkLoadedProcessor (processor);
    // The chunk the processor saved is the one it holds after the reload.
    const auto chunk = checkSavedChunk (processor);
    checkCutChunk (processor, chunk, data, size);

    shared->restoreFreshState();
    return 0;
}
