#pragma once

// What the tests of the built plug-ins share: the hosts and plug-ins under
// test, the renders they compare, and a folder of their own for each test.

#include <gtest/gtest.h>

#include <map>

#include "support/ChildRun.h"
#include "support/ProcessorTestRig.h"

namespace pluginbinary
{
// The hosts' answers are parsed from their standard output alone.
inline ChildRun run (const juce::StringArray& command, const juce::StringPairArray& environment = {})
{
    return runChild (command, environment, juce::ChildProcess::wantStdOut);
}

inline std::map<juce::String, juce::String> keyValues (const juce::String& text)
{
    std::map<juce::String, juce::String> values;

    for (const auto& line : juce::StringArray::fromLines (text))
        if (line.containsChar ('='))
            values[line.upToFirstOccurrenceOf ("=", false, false)] = line.fromFirstOccurrenceOf ("=", false, false);

    return values;
}

/** The index a host's "describe" output gives the parameter of that name
    ("param.I.name=NAME"), or "" when it shows none. */
inline juce::String parameterIndexNamed (const std::map<juce::String, juce::String>& described, const juce::String& name)
{
    for (const auto& [key, value] : described)
        if (key.startsWith ("param.") && key.endsWith (".name") && value == name)
            return key.fromFirstOccurrenceOf (".", false, false).upToFirstOccurrenceOf (".", false, false);

    return {};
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

    /** Automation lands at exactly its frame, inside a block (as CLAP sends
        it): the in-process render then cuts its blocks there too. */
    bool automationAtItsFrame = false;
};

inline juce::String describe (const RenderCase& c)
{
    return juce::String (c.sampleRate) + " Hz, blocks of " + juce::String (c.blockSize) + ", " + juce::String (c.bpm)
        + " bpm " + juce::String (c.numerator) + "/" + juce::String (c.denominator) + ", start " + juce::String (c.start)
        + (c.playing ? "" : ", stopped") + (c.settings.empty() ? "" : ", with settings")
        + (c.automation.empty() ? "" : ", automated");
}

inline juce::AudioProcessorParameter* parameterNamed (juce::AudioProcessor& processor, const juce::String& name)
{
    for (auto* p : processor.getParameters())
        if (p->getName (100) == name)
            return p;

    return nullptr;
}

inline std::vector<float> inProcess (const RenderCase& c, const std::vector<float>& left, const std::vector<float>& right)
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

    for (int done = 0; done < audio.getNumSamples();)
    {
        int length = juce::jmin (c.blockSize, audio.getNumSamples() - done);

        for (auto& change : automation)
        {
            if (change.frame <= done)
            {
                parameterNamed (processor, change.name)->setValue (change.value);
                change.frame = std::numeric_limits<int>::max();
            }
            else if (c.automationAtItsFrame)
            {
                length = juce::jmin (length, change.frame - done);
            }
        }

        juce::AudioBuffer<float> block (audio.getArrayOfWritePointers(), 2, done, length);
        processor.processBlock (block, midi);
        transport.advance (block.getNumSamples());
        done += length;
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
            if (const auto index = parameterIndexNamed (described, name); index.isNotEmpty())
                return index;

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
inline juce::String difference (const std::vector<float>& hosted, const std::vector<float>& reference)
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
const juce::String clapHost (CORVANE_CLAP_HOST);
const juce::String clapPlugin (CORVANE_CLAP_PLUGIN);
const juce::String lv2Uri (CORVANE_LV2_URI);
const juce::String lv2Parameters (CORVANE_LV2_PARAMETERS);
const juce::String lv2Host (CORVANE_LV2_HOST);

inline const std::vector<RenderCase>& renderCases()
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
inline RenderCase preRoll()
{
    RenderCase c;
    c.start = -30000;
    c.blockSize = 64;
    return c;
}
} // namespace pluginbinary

using namespace pluginbinary;
