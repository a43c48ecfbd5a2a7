// The built plug-ins, loaded the way hosts load them: the VST2 shared object
// through a small fst-based host, the VST3 and LV2 bundles through JUCE's own
// hosting, the LV2 bundle through lilv's tools. Every rendered result must
// equal what the processor gives in process, sample for sample.

#include <gtest/gtest.h>

#include <map>

#include "ChildRun.h"
#include "ProcessorTestRig.h"

namespace
{
// The hosts' answers are parsed from their standard output alone.
ChildRun run (const juce::StringArray& command, const juce::StringPairArray& environment = {})
{
    return runChild (command, environment, juce::ChildProcess::wantStdOut);
}

std::map<juce::String, juce::String> keyValues (const juce::String& text)
{
    std::map<juce::String, juce::String> values;

    for (const auto& line : juce::StringArray::fromLines (text))
        if (line.containsChar ('='))
            values[line.upToFirstOccurrenceOf ("=", false, false)] = line.fromFirstOccurrenceOf ("=", false, false);

    return values;
}

/** One render through an external host and the same render in process. */
struct RenderCase
{
    double sampleRate = 44100.0;
    int blockSize = 512;
    double bpm = 120.0;
    int numerator = 4;
    int denominator = 4;
    juce::int64 start = 0;
    bool playing = true;
    int frames = 3 * 22050 + 777;
    juce::File loadState; ///< a state the host loads first (in the host's own format)
    std::vector<std::pair<juce::String, float>> stateHolds; ///< what that state sets: applied in process instead

    /** Parameter values (by name, normalised) set before processing starts.
        Only settings without a ramp: Fade and Loop. */
    std::vector<std::pair<juce::String, float>> settings;

    /** Host automation: set before the first block that starts at or after the frame. */
    struct Automation
    {
        int frame;
        juce::String name;
        float value;
    };
    std::vector<Automation> automation;
};

juce::String describe (const RenderCase& c)
{
    return juce::String (c.sampleRate) + " Hz, blocks of " + juce::String (c.blockSize) + ", " + juce::String (c.bpm)
        + " bpm " + juce::String (c.numerator) + "/" + juce::String (c.denominator) + ", start " + juce::String (c.start)
        + (c.playing ? "" : ", stopped") + (c.settings.empty() ? "" : ", with settings")
        + (c.automation.empty() ? "" : ", automated");
}

juce::AudioProcessorParameter* parameterNamed (juce::AudioProcessor& processor, const juce::String& name)
{
    for (auto* p : processor.getParameters())
        if (p->getName (100) == name)
            return p;

    return nullptr;
}

std::vector<float> inProcess (const RenderCase& c, const std::vector<float>& left, const std::vector<float>& right)
{
    CorvaneLoopAudioProcessor processor;

    for (const auto& [name, value] : c.stateHolds)
        parameterNamed (processor, name)->setValue (value);

    for (const auto& [name, value] : c.settings)
        parameterNamed (processor, name)->setValue (value);

    processor.setRateAndBufferSizeDetails (c.sampleRate, c.blockSize);
    processor.prepareToPlay (c.sampleRate, c.blockSize);

    HostTransport transport;
    transport.sampleRate = c.sampleRate;
    transport.bpm = c.bpm;
    transport.numerator = c.numerator;
    transport.denominator = c.denominator;
    transport.timeInSamples = c.start;
    transport.playing = c.playing;
    processor.setPlayHead (&transport);

    auto audio = ProcessorRig::stereo (left, right);
    auto automation = c.automation;
    juce::MidiBuffer midi;

    for (int done = 0; done < audio.getNumSamples(); done += c.blockSize)
    {
        for (auto& change : automation)
            if (change.frame <= done)
            {
                parameterNamed (processor, change.name)->setValue (change.value);
                change.frame = std::numeric_limits<int>::max();
            }

        juce::AudioBuffer<float> block (audio.getArrayOfWritePointers(), 2, done, juce::jmin (c.blockSize, audio.getNumSamples() - done));
        processor.processBlock (block, midi);
        transport.advance (block.getNumSamples());
    }

    processor.setPlayHead (nullptr);

    std::vector<float> interleaved;

    for (int i = 0; i < audio.getNumSamples(); ++i)
    {
        interleaved.push_back (audio.getSample (0, i));
        interleaved.push_back (audio.getSample (1, i));
    }

    return interleaved;
}

class PluginBinary : public testing::Test
{
protected:
    void SetUp() override
    {
        folder = juce::File::createTempFile ("corvane-binary-test");
        ASSERT_TRUE (folder.createDirectory());
    }

    void TearDown() override { folder.deleteRecursively(); }

    /** Renders a test signal through the host command given (everything up
        to the render options) and returns {host output, in-process output}. */
    std::pair<std::vector<float>, std::vector<float>> renderBoth (const juce::StringArray& hostCommand, const RenderCase& c)
    {
        // Left: a noise signal; right: a slow ramp, so a swapped or shifted
        // channel cannot go unnoticed.
        const auto left = testSignal ((size_t) c.frames);
        std::vector<float> right ((size_t) c.frames);

        for (size_t i = 0; i < right.size(); ++i)
            right[i] = -0.9f + 1.8f * (float) i / (float) right.size();

        juce::MemoryOutputStream interleaved;

        for (size_t i = 0; i < left.size(); ++i)
        {
            interleaved.writeFloat (left[i]);
            interleaved.writeFloat (right[i]);
        }

        const auto in = folder.getChildFile ("in.f32");
        const auto out = folder.getChildFile ("out.f32");
        in.replaceWithData (interleaved.getData(), interleaved.getDataSize());
        out.deleteFile();

        // Parameters are addressed by index, which differs between formats.
        juce::StringArray describeCommand;

        for (const auto& word : hostCommand)
        {
            if (word.startsWith ("--"))
                break;

            describeCommand.add (word == "render" ? juce::String ("describe") : word);
        }

        const auto described = keyValues (run (describeCommand).output);
        const auto indexOf = [&described] (const juce::String& name) {
            for (const auto& [key, value] : described)
                if (key.startsWith ("param.") && key.endsWith (".name") && value == name)
                    return key.fromFirstOccurrenceOf (".", false, false).upToFirstOccurrenceOf (".", false, false);

            ADD_FAILURE() << "no parameter named " << name;
            return juce::String ("999");
        };

        auto command = hostCommand;

        if (c.loadState != juce::File())
            command.addArray ({ "--load-state", c.loadState.getFullPathName() });

        for (const auto& [name, value] : c.settings)
            command.addArray ({ "--set-param", indexOf (name) + ":" + juce::String (value, 9) });

        for (const auto& change : c.automation)
            command.addArray ({ "--automate", juce::String (change.frame) + ":" + indexOf (change.name) + ":" + juce::String (change.value, 9) });

        command.addArray ({ "--in", in.getFullPathName(), "--out", out.getFullPathName(),
                            "--sample-rate", juce::String (c.sampleRate), "--block", juce::String (c.blockSize),
                            "--bpm", juce::String (c.bpm), "--numerator", juce::String (c.numerator),
                            "--denominator", juce::String (c.denominator), "--start", juce::String (c.start),
                            "--playing", c.playing ? "1" : "0" });

        const auto result = run (command);
        EXPECT_EQ (result.exitCode, 0) << command.joinIntoString (" ") << "\n"
                                       << result.output;

        juce::MemoryBlock data;
        out.loadFileAsData (data);
        std::vector<float> hosted (data.getSize() / sizeof (float));
        juce::MemoryInputStream stream (data, false);

        for (auto& v : hosted)
            v = stream.readFloat();

        return { hosted, inProcess (c, left, right) };
    }

    juce::File folder;
};

/** "" when equal, else where and how the two first differ. */
juce::String difference (const std::vector<float>& hosted, const std::vector<float>& reference)
{
    if (hosted.size() != reference.size())
        return "lengths " + juce::String ((int) hosted.size()) + " and " + juce::String ((int) reference.size());

    for (size_t i = 0; i < hosted.size(); ++i)
        if (hosted[i] != reference[i])
            return "frame " + juce::String ((int) i / 2) + (i % 2 == 0 ? " left: " : " right: ")
                + juce::String (hosted[i], 9) + " hosted, " + juce::String (reference[i], 9) + " in process";

    return {};
}

const juce::String vst2Host (CORVANE_VST2_HOST);
const juce::String juceHost (CORVANE_JUCE_HOST);
const juce::String vst2Plugin (CORVANE_VST2_PLUGIN);
// The bundle folder: CorvaneReverse.vst3/Contents/<architecture>/CorvaneReverse.so
const juce::String vst3Plugin (juce::File (CORVANE_VST3_BINARY).getParentDirectory().getParentDirectory().getParentDirectory().getFullPathName());
const juce::String lv2Bundle (CORVANE_LV2_BUNDLE);
const juce::String lv2Uri (CORVANE_LV2_URI);

const std::vector<RenderCase>& renderCases()
{
    static const std::vector<RenderCase> cases = [] {
        std::vector<RenderCase> v;
        v.push_back ({});
        RenderCase c;
        c.blockSize = 333;
        c.start = 11025 + 7;
        v.push_back (c);
        c = {};
        c.sampleRate = 48000.0;
        c.bpm = 90.0;
        c.numerator = 6;
        c.denominator = 8;
        c.blockSize = 1024;
        v.push_back (c);
        c = {};
        c.playing = false;
        v.push_back (c);
        c = {};
        c.blockSize = 70000;
        c.start = 5;
        c.frames = 150000;
        v.push_back (c); // pieces of 65536 inside the plug-in
        c = {};
        c.settings = { { "Loop", 0.6f }, { "Fade", 1.0f } };
        c.frames = 4 * 88200;
        v.push_back (c);
        c = {};
        c.automation = { { 30000, "Dry/Wet", 0.0f }, { 40000, "Reverse", 0.0f }, { 50000, "Reverse", 1.0f }, { 60000, "Dry/Wet", 0.7f }, { 61000, "Loop", 0.0f } };
        v.push_back (c);
        return v;
    }();
    return cases;
}

// Before the timeline's zero (a host's pre-roll) the formats' clients hand
// the processor different positions: JUCE's VST2 client rounds -30000.0 to
// -29999, its VST3 client reports 0 for any negative position. The LV2 client
// passes the frame as the host gives it, so only LV2 can match exactly there.
RenderCase preRoll()
{
    RenderCase c;
    c.start = -30000;
    c.blockSize = 64;
    return c;
}
} // namespace

//==============================================================================
TEST_F (PluginBinary, Vst2IdentityThroughTheDispatcher)
{
    const auto result = run ({ vst2Host, "describe", vst2Plugin });
    ASSERT_EQ (result.exitCode, 0) << result.output;
    auto values = keyValues (result.output);

    const std::pair<const char*, const char*> expected[] = {
        { "export.main", "1" },
        { "magic", "1" },
        { "name", "Corvane Reverse" },
        { "vendor", "Corvane Audio" },
        { "product", "Corvane Reverse" },
        { "vendorVersion", "65539" },
        { "version", "65539" },
        { "uniqueIDText", "Cvr7" },
        { "uniqueID", "1131835959" }, // 'C' 'v' 'r' '7' packed big-endian
        { "category", "1" },
        { "vstVersion", "2400" },
        { "numInputs", "2" },
        { "numOutputs", "2" },
        { "initialDelay", "0" },
        { "numPrograms", "1" },
        { "programName", "" },
        { "programNameIndexed0", "" },
        { "flag.hasEditor", "1" },
        { "flag.canReplacing", "1" },
        { "flag.programChunks", "1" },
        { "flag.noSoundInStop", "1" },
        { "flag.canDoubleReplacing", "0" },
        { "flag.isSynth", "0" },
        { "tailSize", "0" },
        { "canDo.receiveVstEvents", "-1" },
        { "canDo.receiveVstMidiEvent", "-1" },
        { "canDo.receiveVstMidiEvents", "-1" },
        { "canDo.sendVstEvents", "-1" },
        { "canDo.sendVstMidiEvent", "-1" },
        { "canDo.sendVstMidiEvents", "-1" },
        { "canDo.receiveVstTimeInfo", "1" },
        { "canDo.bypass", "1" },
        { "canDo.conformsToWindowRules", "1" },
        { "canDo.supportsViewDpiScaling", "1" },
        { "speaker.monoMono", "0" },
        { "speaker.monoStereo", "0" },
        { "speaker.surround", "0" },
        { "speaker.stereoStereo", "1" },
        { "numInputsAfter", "2" },
        { "numOutputsAfter", "2" },
    };

    for (const auto& [key, value] : expected)
    {
        ASSERT_TRUE (values.count (key) == 1) << "missing " << key;
        EXPECT_EQ (values[key], juce::String (value)) << key;
    }
}

TEST_F (PluginBinary, Vst2RendersExactlyWhatTheProcessorGives)
{
    for (const auto& c : renderCases())
    {
        const auto [hosted, reference] = renderBoth ({ vst2Host, "render", vst2Plugin }, c);
        EXPECT_EQ (difference (hosted, reference), juce::String()) << describe (c);
    }
}

TEST_F (PluginBinary, Vst3AndLv2IdentityThroughJuceHosting)
{
    for (const auto& [format, path] : { std::pair<const char*, juce::String> { "vst3", vst3Plugin }, { "lv2", lv2Bundle } })
    {
        const auto result = run ({ juceHost, "describe", format, path });
        ASSERT_EQ (result.exitCode, 0) << format << "\n"
                                       << result.output;
        auto values = keyValues (result.output);

        // JUCE's LV2 hosting reads no version; the lilv test checks the bundle's.
        if (juce::String (format) == "vst3")
        {
            EXPECT_EQ (values["version"], "1.0.3");
        }

        const std::pair<const char*, const char*> expected[] = {
            { "name", "Corvane Reverse" },
            { "vendor", "Corvane Audio" },
            { "isInstrument", "0" },
            { "numInputChannels", "2" },
            { "numOutputChannels", "2" },
            { "instance.name", "Corvane Reverse" },
            { "instance.totalIn", "2" },
            { "instance.totalOut", "2" },
            { "acceptsMidi", "0" },
            { "producesMidi", "0" },
            { "latency", "0" },
            { "tail", "0" },
            { "monoSupported", "0" },
        };

        for (const auto& [key, value] : expected)
        {
            ASSERT_TRUE (values.count (key) == 1) << format << ": missing " << key;
            EXPECT_EQ (values[key], juce::String (value)) << format << ": " << key;
        }
    }
}

TEST_F (PluginBinary, Vst3AndLv2RenderExactlyWhatTheProcessorGives)
{
    for (const auto& [format, path] : { std::pair<const char*, juce::String> { "vst3", vst3Plugin }, { "lv2", lv2Bundle } })
    {
        auto cases = renderCases();

        if (juce::String (format) == "lv2")
            cases.push_back (preRoll());

        for (const auto& c : cases)
        {
            const auto [hosted, reference] = renderBoth ({ juceHost, "render", format, path }, c);
            EXPECT_EQ (difference (hosted, reference), juce::String()) << format << ", " << describe (c);
        }
    }
}

TEST_F (PluginBinary, Lv2BundleIsListedAndDescribedByLilv)
{
    juce::StringPairArray environment;
    environment.set ("LV2_PATH", juce::File (lv2Bundle).getParentDirectory().getFullPathName());

    const auto listed = run ({ "lv2ls" }, environment);
    ASSERT_EQ (listed.exitCode, 0) << listed.output;
    EXPECT_TRUE (juce::StringArray::fromLines (listed.output).contains (lv2Uri)) << listed.output;

    const auto info = run ({ "lv2info", lv2Uri }, environment);
    ASSERT_EQ (info.exitCode, 0) << info.output;
    EXPECT_TRUE (info.output.contains ("Corvane Reverse")) << info.output;
    EXPECT_TRUE (info.output.contains ("Corvane Audio")) << info.output;
    EXPECT_TRUE (info.output.contains ("mailto:support@corvane.audio")) << info.output;
    const auto count = [&info] (const char* text) {
        int n = 0;
        for (int i = info.output.indexOf (text); i >= 0; i = info.output.indexOf (i + 1, text))
            ++n;
        return n;
    };
    EXPECT_EQ (count ("lv2core#AudioPort"), 4) << "two audio inputs, two audio outputs";

    const auto description = juce::File (lv2Bundle).getChildFile ("dsp.ttl").loadFileAsString();
    EXPECT_TRUE (description.contains ("lv2:minorVersion 0 ;")) << "LV2 versions are minor.micro: 1.0.3 is 0.3";
    EXPECT_TRUE (description.contains ("lv2:microVersion 3 ;"));
    EXPECT_TRUE (description.contains ("doap:revision \"1.0.3\""));

    // No file in the bundle may carry a space in its name.
    for (const auto& entry : juce::RangedDirectoryIterator (juce::File (lv2Bundle), true, "*", juce::File::findFilesAndDirectories))
        EXPECT_FALSE (entry.getFile().getFileName().containsChar (' ')) << entry.getFile().getFullPathName();
}

TEST_F (PluginBinary, ParametersAsEveryFormatShowsThem)
{
    struct Expected
    {
        const char* name;
        const char* text;
        const char* value;
    };
    const Expected expected[] = {
        { "Reverse", "On", "1" },
        { "Fade", "1.0%", "0" },
        { "Dry/Wet", "0/100", "1" },
        { "Loop", "1/4 Bar", "0.200000003" },
    };

    // VST2, through the dispatcher: in order, with the plug-in's texts.
    {
        auto values = keyValues (run ({ vst2Host, "describe", vst2Plugin }).output);
        EXPECT_EQ (values["numParams"], "4");

        for (int i = 0; i < 4; ++i)
        {
            const auto key = "param." + juce::String (i) + ".";
            EXPECT_EQ (values[key + "name"], expected[i].name);
            EXPECT_EQ (values[key + "display"], expected[i].text);
            EXPECT_EQ (values[key + "label"], "");
            EXPECT_EQ (values[key + "value"], expected[i].value);
        }
    }

    // VST3, through JUCE's hosting: the same four first (the host adds its bypass after them).
    {
        auto values = keyValues (run ({ juceHost, "describe", "vst3", vst3Plugin }).output);

        for (int i = 0; i < 4; ++i)
        {
            const auto key = "param." + juce::String (i) + ".";
            EXPECT_EQ (values[key + "name"], expected[i].name);
            EXPECT_EQ (values[key + "text"], expected[i].text);
            EXPECT_EQ (values[key + "value"], expected[i].value);
        }
    }

    // LV2 carries names and values but no display texts; hosts order them themselves.
    {
        auto values = keyValues (run ({ juceHost, "describe", "lv2", lv2Bundle }).output);

        for (const auto& e : expected)
        {
            juce::String found;

            for (const auto& [key, value] : values)
                if (key.endsWith (".name") && value == e.name)
                    found = values[key.upToLastOccurrenceOf (".", true, false) + "value"];

            EXPECT_EQ (found, e.value) << e.name;
        }

        const auto description = juce::File (lv2Bundle).getChildFile ("dsp.ttl").loadFileAsString();

        for (const char* id : { "plug:revOn", "plug:fade", "plug:mix", "plug:loop" })
            EXPECT_TRUE (description.contains (id)) << "parameters are addressed by their IDs: " << id;
    }
}

TEST_F (PluginBinary, StateSavedInOneInstanceRestoresAnother)
{
    struct Format
    {
        const char* name;
        juce::StringArray render;
    };
    const Format formats[] = {
        { "vst2", { vst2Host, "render", vst2Plugin } },
        { "vst3", { juceHost, "render", "vst3", vst3Plugin } },
        { "lv2", { juceHost, "render", "lv2", lv2Bundle } },
    };

    const std::vector<std::pair<juce::String, float>> settings { { "Fade", 0.7f }, { "Loop", 0.4f }, { "Dry/Wet", 0.35f }, { "Reverse", 0.0f } };

    for (const auto& format : formats)
    {
        const auto saved = folder.getChildFile (juce::String (format.name) + "-a.chunk");
        const auto resaved = folder.getChildFile (juce::String (format.name) + "-b.chunk");

        // Instance A: settings from the host, then its state saved.
        RenderCase a;
        a.settings = settings;
        a.frames = 1000;
        auto command = format.render;
        command.addArray ({ "--save-state", saved.getFullPathName() });
        renderBoth (command, a);

        juce::MemoryBlock chunk;
        ASSERT_TRUE (saved.loadFileAsData (chunk)) << format.name;

        // A VST2 host stores the plug-in's chunk as it is; JUCE's VST3 and
        // LV2 hosting wrap it in their own formats.
        if (juce::String (format.name) == "vst2")
        {
            const auto document = ostrel::ExoAudioProcessor::documentFromChunk (chunk.getData(), (int) chunk.getSize());
            ASSERT_NE (document, nullptr);
            EXPECT_EQ (document->getStringAttribute ("mix"), "0.34999999403953552246");
            EXPECT_EQ (document->getStringAttribute ("revOn"), "0.0");
        }

        // Instance B: loads it, saves it again unchanged, and sounds as A's settings say.
        RenderCase b;
        b.loadState = saved;
        b.stateHolds = settings;
        command = format.render;
        command.addArray ({ "--save-state", resaved.getFullPathName() });
        auto [hosted, reference] = renderBoth (command, b);

        // JUCE's LV2 hosting builds a new plug-in instance in prepareToPlay,
        // so the state reaches an instance that is already prepared and the
        // Dry/Wet and on/off settings ramp in over 40 ms, as they do for any
        // change while playing. From then on the sound is the same.
        if (juce::String (format.name) == "lv2" && hosted.size() == reference.size())
        {
            const size_t rampFrames = 1764;
            hosted.erase (hosted.begin(), hosted.begin() + 2 * rampFrames);
            reference.erase (reference.begin(), reference.begin() + 2 * rampFrames);
        }

        EXPECT_EQ (difference (hosted, reference), juce::String()) << format.name;

        juce::MemoryBlock again;
        ASSERT_TRUE (resaved.loadFileAsData (again)) << format.name;
        EXPECT_EQ (again, chunk) << format.name;
    }
}
