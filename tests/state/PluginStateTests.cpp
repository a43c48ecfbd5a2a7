/*
 * Checks the plug-in's state and the processor base it builds on. It covers the order and lookup
 * of the four registered parameters, binding functions to them, string and float-array parameters,
 * the sequencer, MIDI-learn requests from the options menu, the tempo holder, and the base's fixed
 * answers. It also checks where settings and data folders are found. Most tests build a fresh
 * plug-in processor; BareProcessor gives the base with no work of its own. Folder tests depend on
 * the platform: Windows special folders, elsewhere the XDG variables, which ScopedEnvironment sets
 * and restores for each case.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "ostrel/lookandfeel/OstrelDefaultLookAndFeel.h"
#include "ostrel/state/PlatformFolders.h"
#include "plugin/PluginProcessor.h"

namespace
{
using ostrel::ExoAudioParameter;

// Counts notifications, to check that setFromString notifies once per read and not at all for
// empty text.
struct ArrayListener : ostrel::FloatArrayParameter::Listener
{
    void floatArrayChanged (ostrel::FloatArrayParameter&) override { ++calls; }
    int calls = 0;
};

std::vector<float> values (const ostrel::FloatArrayParameter& array)
{
    return { array.data, array.data + array.size };
}

void fill (ostrel::FloatArrayParameter& array, std::initializer_list<float> v)
{
    std::copy (v.begin(), v.end(), array.data);
}
} // namespace

// Registration order fixes each host index: revOn 0, fade 1, mix 2, loop 3. The processor's list,
// the state's list and lookup by id give the same objects, and the state listens to each.
TEST (PluginState, HostIndicesFollowRegistrationOrder)
{
    CorvaneLoopAudioProcessor processor;
    const auto& registered = processor.pluginState.parameters;
    const char* ids[] = { "revOn", "fade", "mix", "loop" };
    ASSERT_EQ (registered.size(), 4);
    ASSERT_EQ (processor.getParameters().size(), 4);

    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ (registered[i]->parameterID, ids[i]);
        EXPECT_EQ (registered[i]->getParameterIndex(), i);
        EXPECT_EQ (processor.getParameters()[i], registered[i]);
        EXPECT_EQ (processor.pluginState.getParameter (ids[i]), registered[i]);
        EXPECT_TRUE (registered[i]->listeners.contains (&processor.pluginState));
    }

    EXPECT_EQ (processor.pluginState.getParameter ("Loop"), nullptr) << "lookup is case-sensitive";
}

TEST (PluginState, BindToFunctionCallsAtOnceAndOnEveryChange)
{
    CorvaneLoopAudioProcessor processor;
    std::vector<float> received;
    processor.pluginState.bindToFunction ("loop", [&received] (float v) { received.push_back (v); });
    EXPECT_EQ (received, std::vector<float> { 1.0f }) << "at once, with the default in the parameter's units";

    processor.pluginState.getParameter ("loop")->setValue (0.6f);
    EXPECT_EQ (received, (std::vector<float> { 1.0f, 3.0f }));
}

// Ids must match exactly, so a misspelling, an empty id, another case or a trailing space binds
// nothing. Each parameter keeps the one callback it had, and its default value.
TEST (PluginState, BindingAnUnknownIdDoesNothing)
{
    CorvaneLoopAudioProcessor processor;
    int calls = 0;

    for (const char* id : { "lopo", "", "LOOP", "mix " })
        processor.pluginState.bindToFunction (id, [&calls] (float) { ++calls; });

    EXPECT_EQ (calls, 0);

    for (auto* parameter : processor.pluginState.parameters)
    {
        EXPECT_EQ (parameter->callbacks.size(), 1) << parameter->parameterID;
        EXPECT_EQ (parameter->getValue(), parameter->getDefaultValue());
    }
}

// A repeated id adds a second entry rather than replacing the first. Lookup finds the first, and
// each entry keeps the value it was added with as its default.
TEST (PluginState, StringParametersMayRepeatANameAndRememberTheirDefault)
{
    CorvaneLoopAudioProcessor processor;
    auto& state = processor.pluginState;
    EXPECT_EQ (state.stringParameters.size(), 0);
    state.addStringParameter ("UIWidth", "900");
    state.addStringParameter ("UIWidth", "600");
    ASSERT_EQ (state.stringParameters.size(), 2);
    EXPECT_EQ (state.getStringParameter ("UIWidth")->value, "900") << "lookup finds the first";
    EXPECT_EQ (state.stringParameters[1]->defaultValue, "600");
    EXPECT_EQ (state.stringParameters[1]->identifier.toString(), "UIWidth");
}

// The decimal form writes six significant digits per entry. The other form multiplies by 100 and
// truncates toward zero, so 0.299 gives 29 and 0.001 gives 0. Data must start on a 16-byte
// boundary.
TEST (FloatArrayParameter, TextForms)
{
    struct Case
    {
        bool decimal;
        std::vector<float> v;
        const char* text;
    };
    const Case cases[] = {
        { true, { 0.5f, 0.25f, 1.0f, 0.0f }, "0.5,0.25,1,0" },
        { false, { 0.5f, 0.25f, 1.0f, 0.0f }, "50,25,100,0" },
        { true, { 1.0f / 3.0f, -2.5f, 100.0f, 1234567.0f }, "0.333333,-2.5,100,1.23457e+06" },
        { false, { 0.299f, -0.5f, 2.0f, 0.001f }, "29,-50,200,0" }, // truncated toward zero
    };

    for (const auto& c : cases)
    {
        ostrel::FloatArrayParameter array ("a", 4, c.decimal);
        std::copy (c.v.begin(), c.v.end(), array.data);
        EXPECT_EQ (array.getAsString(), juce::String (c.text));
        EXPECT_EQ (reinterpret_cast<juce::pointer_sized_uint> (array.data) % 16, 0u) << "aligned";
    }
}

// Reading fills from the start. Entries past the text keep their values, extra entries are
// dropped, and an empty or unreadable entry gives 0. Empty text changes nothing and notifies no
// one. The percent form divides by 100.
TEST (FloatArrayParameter, ReadingText)
{
    struct Case
    {
        bool decimal;
        const char* text;
        std::vector<float> expected;
        int notifications;
    };
    const Case cases[] = {
        { true, "1,2", { 1.0f, 2.0f, 0.5f, 0.5f }, 1 },
        { true, "1,2,3,4,5,6", { 1.0f, 2.0f, 3.0f, 4.0f }, 1 },
        { true, "", { 0.5f, 0.5f, 0.5f, 0.5f }, 0 },
        { true, "1,,x,0.25", { 1.0f, 0.0f, 0.0f, 0.25f }, 1 },
        { false, "50,25,100", { 0.5f, 0.25f, 1.0f, 0.5f }, 1 },
    };

    for (const auto& c : cases)
    {
        ostrel::FloatArrayParameter array ("a", 4, c.decimal);
        fill (array, { 0.5f, 0.5f, 0.5f, 0.5f });
        ArrayListener listener;
        array.listeners.add (&listener);
        array.setFromString (c.text);
        EXPECT_EQ (values (array), c.expected) << c.text;
        EXPECT_EQ (listener.calls, c.notifications) << c.text;
    }
}

// A fresh sequencer has no steps, yet numSteps is 16, the name "---" and the version 2. addStep
// appends one step holding its arguments in order.
TEST (PluginState, SequencerStartsEmpty)
{
    CorvaneLoopAudioProcessor processor;
    const auto& sequencer = processor.pluginState.sequencer;
    EXPECT_EQ (sequencer.steps.size(), 0);
    EXPECT_EQ (sequencer.numSteps, 16);
    EXPECT_EQ (sequencer.name, "---");
    EXPECT_EQ (sequencer.speed, 0.0);
    EXPECT_EQ (sequencer.arpMode, 0);
    EXPECT_FALSE (sequencer.human);
    EXPECT_EQ (sequencer.version, 2);

    processor.pluginState.sequencer.addStep (3, 4, 0.25f, true);
    ASSERT_EQ (sequencer.steps.size(), 1);
    EXPECT_EQ (sequencer.steps[0]->value1, 3);
    EXPECT_EQ (sequencer.steps[0]->value2, 4);
    EXPECT_EQ (sequencer.steps[0]->amount, 0.25f);
    EXPECT_TRUE (sequencer.steps[0]->flag);
}

// Item 1 requests learning and item 2 unlearning, each recording mix as the target. Any other
// item, 0 included, sets neither and leaves no target. A fresh processor per case keeps flags from
// carrying over.
TEST (PluginState, OptionsMenuResultsRecordMidiLearnRequests)
{
    struct Case
    {
        int item;
        bool learn;
        bool unlearn;
    };

    for (const auto c : { Case { 1, true, false }, Case { 2, false, true }, Case { 3, false, false }, Case { 0, false, false } })
    {
        CorvaneLoopAudioProcessor processor;
        auto& state = processor.pluginState;
        auto* mix = state.getParameter ("mix");
        state.popupMenuResult (*mix, c.item);
        EXPECT_EQ (state.midiLearnRequested, c.learn) << c.item;
        EXPECT_EQ (state.midiUnlearnRequested, c.unlearn) << c.item;
        EXPECT_EQ (state.midiLearnTarget, c.learn || c.unlearn ? mix : nullptr) << c.item;
    }
}

// The holder starts a 250 ms timer when built. A tick calls listeners only when changed is set,
// passing bpm, denominator and numerator in that order, then clears changed. The 300 ms run covers
// a tick with nothing changed; the 600 ms run after the change gives exactly one call.
TEST (PluginState, TempoHolderTicksQuietlyUntilMarkedChanged)
{
    struct TempoListener : ostrel::BPMAndTimeSignature::Listener
    {
        void tempoChanged (double bpm, int denominator, int numerator) override
        {
            calls.push_back ({ bpm, (double) denominator, (double) numerator });
        }
        std::vector<std::vector<double>> calls;
    };

    CorvaneLoopAudioProcessor processor;
    auto& tempo = processor.pluginState.tempo;
    EXPECT_TRUE (tempo.isTimerRunning());
    EXPECT_EQ (tempo.getTimerInterval(), 250);
    EXPECT_EQ (tempo.bpm, 120.0);

    TempoListener listener;
    tempo.listeners.add (&listener);
    juce::MessageManager::getInstance()->runDispatchLoopUntil (300);
    EXPECT_TRUE (listener.calls.empty()) << "nobody is called while nothing changed";

    tempo.bpm = 90.0;
    tempo.numerator = 6;
    tempo.denominator = 8;
    tempo.changed = true;
    juce::MessageManager::getInstance()->runDispatchLoopUntil (600);
    ASSERT_EQ (listener.calls.size(), 1u);
    EXPECT_EQ (listener.calls[0], (std::vector<double> { 90.0, 8.0, 6.0 }));
    EXPECT_FALSE (tempo.changed);
    // Removes the local listener before it goes out of scope, since the timer keeps running.
    tempo.listeners.clear();
}

//==============================================================================
namespace
{
// Stereo in and out with empty processing and no editor object, so each answer below comes from
// the base.
struct BareProcessor : ostrel::ExoAudioProcessor
{
    BareProcessor() : ostrel::ExoAudioProcessor (BusesProperties().withInput ("Input", juce::AudioChannelSet::stereo()).withOutput ("Output", juce::AudioChannelSet::stereo())) {}
    void prepareToPlay (double, int) override {}
    void releaseResources() override {}
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override {}
    juce::AudioProcessorEditor* createEditor() override { return nullptr; }
};
} // namespace

// Program 0 is named after the preset, Init in a fresh state; the hook for old preset values
// returns the value it is given.
TEST (ProcessorBase, FixedAnswers)
{
    BareProcessor processor;
    EXPECT_EQ (processor.getName(), "Corvane Reverse");
    EXPECT_EQ (processor.getInputChannelName (0), "1");
    EXPECT_EQ (processor.getInputChannelName (1), "2");
    EXPECT_EQ (processor.getOutputChannelName (0), "1");
    EXPECT_EQ (processor.getOutputChannelName (1), "2");
    EXPECT_TRUE (processor.isInputChannelStereoPair (0));
    EXPECT_TRUE (processor.isOutputChannelStereoPair (1));
    EXPECT_FALSE (processor.silenceInProducesSilenceOut());
    EXPECT_TRUE (processor.hasEditor());
    EXPECT_EQ (processor.getNumPrograms(), 1);
    EXPECT_EQ (processor.getProgramName (0), "Init") << "the base names the program after the preset";
    EXPECT_EQ (processor.LoadingOldParameterValueFromPreset ("mix", 0.37f), 0.37f);
}

// A fresh base has no editor size recorded and is the state's only state listener. The state gets
// the default look and feel, preset Init and bank Arps.
TEST (ProcessorBase, FreshState)
{
    BareProcessor processor;
    EXPECT_EQ (processor.lastEditorWidth.load(), 0);
    EXPECT_EQ (processor.lastEditorHeight.load(), 0);
    ASSERT_EQ (processor.pluginState.stateListeners.size(), 1);
    EXPECT_EQ (processor.pluginState.stateListeners[0], &processor);
    EXPECT_EQ (processor.pluginState.processor, &processor);
    EXPECT_NE (dynamic_cast<ostrel::OstrelDefaultLookAndFeel*> (processor.pluginState.lookAndFeel.get()), nullptr);
    EXPECT_EQ (processor.pluginState.presetName, "Init");
    EXPECT_EQ (processor.pluginState.bankName, "Arps");

#if JUCE_WINDOWS
    // The company's folder in the user's roaming application data
    // (%APPDATA%) for settings and data, in the machine's (%ProgramData%)
    // for shared skins.
    const auto company = [] (juce::File::SpecialLocationType type) {
        return juce::File::getSpecialLocation (type).getChildFile ("Corvane Audio").getChildFile ("OstrelVST");
    };
    EXPECT_EQ (processor.pluginState.dataFolder, company (juce::File::userApplicationDataDirectory));
    EXPECT_EQ (processor.pluginState.settingsFolder, company (juce::File::userApplicationDataDirectory));
    ASSERT_EQ (processor.pluginState.systemDataFolders.size(), 1);
    EXPECT_EQ (processor.pluginState.systemDataFolders[0], company (juce::File::commonApplicationDataDirectory));
#else
    // The user's folders as the environment names them (the test run points
    // them at folders of its own), the machine's after them; the old folder
    // under /opt is only ever read.
    const auto environment = [] (const char* name) { return juce::File (juce::SystemStats::getEnvironmentVariable (name, {})); };
    // Each folder is the variable's value with OstrelVST appended. The first system folder takes
    // XDG_DATA_DIRS as one path, so the run must set it to a single folder.
    EXPECT_EQ (processor.pluginState.dataFolder, environment ("XDG_DATA_HOME").getChildFile ("OstrelVST"));
    EXPECT_EQ (processor.pluginState.settingsFolder, environment ("XDG_CONFIG_HOME").getChildFile ("OstrelVST"));
    ASSERT_FALSE (processor.pluginState.systemDataFolders.isEmpty());
    EXPECT_EQ (processor.pluginState.systemDataFolders[0], environment ("XDG_DATA_DIRS").getChildFile ("OstrelVST"));
    EXPECT_EQ (processor.pluginState.legacyDataFolder.getFullPathName(), "/opt/Application Support/OstrelVST");
#endif
}

#if ! JUCE_WINDOWS
namespace
{
/** Sets environment variables for as long as it lives, and puts back what was there. */
class ScopedEnvironment
{
public:
    // Saves the current value, or that the variable was unset, before changing it; a null value
    // unsets. A name set twice is saved twice, and the destructor restores in reverse, so the
    // first saved value, the one from before any change, wins.
    void set (const char* name, const char* value)
    {
        const auto* previous = std::getenv (name);
        // The value is copied into a string here, since a later setenv may invalidate the pointer
        // getenv returned.
        saved.push_back ({ name, previous != nullptr, previous != nullptr ? previous : "" });

        if (value != nullptr)
            setenv (name, value, 1);
        else
            unsetenv (name);
    }

    ~ScopedEnvironment()
    {
        for (auto it = saved.rbegin(); it != saved.rend(); ++it)
        {
            if (it->existed)
                setenv (it->name.c_str(), it->value.c_str(), 1);
            else
                unsetenv (it->name.c_str());
        }
    }

private:
    struct Saved
    {
        std::string name;
        bool existed;
        std::string value;
    };

    std::vector<Saved> saved;
};
} // namespace

// A set absolute path is used as given. Unset, empty or relative values fall back to ~/.config,
// ~/.local/share, and /usr/local/share then /usr/share. Each entry of XDG_DATA_DIRS is judged
// alone, so "rel:/abs::also-rel" keeps only /abs. Only the leading system folders are compared,
// since more may follow.
TEST (PlatformFolders, FollowTheEnvironmentOrTheConventionalDefaults)
{
    struct Case
    {
        const char *configHome, *dataHome, *dataDirs;
        const char *settings, *data;
        std::vector<juce::String> system; // the first of the machine's folders
    };

    const Case cases[] = {
        { "/c", "/d", "/s1:/s2", "/c", "/d", { "/s1", "/s2" } },
        { nullptr, nullptr, nullptr, "~/.config", "~/.local/share", { "/usr/local/share", "/usr/share" } },
        { "", "", "", "~/.config", "~/.local/share", { "/usr/local/share", "/usr/share" } },
        // Relative paths are not to be used, as if unset.
        { "relative/c", "relative", "rel:/abs::also-rel", "~/.config", "~/.local/share", { "/abs" } },
    };

    for (const auto& c : cases)
    {
        // Declared inside the loop, so each case's variables are put back before the next case
        // sets its own.
        ScopedEnvironment environment;
        environment.set ("HOME", "/home/someone");
        environment.set ("XDG_CONFIG_HOME", c.configHome);
        environment.set ("XDG_DATA_HOME", c.dataHome);
        environment.set ("XDG_DATA_DIRS", c.dataDirs);

        // ~ in the expected paths stands for the HOME set above.
        const auto expand = [] (juce::String path) { return path.replace ("~", "/home/someone"); };
        SCOPED_TRACE (c.settings);
        EXPECT_EQ (ostrel::PlatformFolders::userSettings().getFullPathName(), expand (c.settings));
        EXPECT_EQ (ostrel::PlatformFolders::userData().getFullPathName(), expand (c.data));

        const auto system = ostrel::PlatformFolders::systemData();
        ASSERT_GE (system.size(), (int) c.system.size());

        for (size_t i = 0; i < c.system.size(); ++i)
            EXPECT_EQ (system[(int) i].getFullPathName(), c.system[i]);
    }
}
#endif
