// The CLAP plug-in through corvane-clap-host, a host of the project's own
// that talks to it through the CLAP interface only: what it declares, the
// parameters' texts next to the VST2 plug-in's, renders next to the processor
// in process and the VST3 plug-in, automation inside a block, the audio
// thread's allocations and the factory presets.

#include "PluginBinaryTesting.h"

#include "plugin/FactoryPresets.h"

namespace
{
// The VST2 and VST3 clients apply automation between blocks: for a render
// that must equal theirs, each change moves to the first block start at or
// after its frame.
RenderCase onBlockStarts (RenderCase c)
{
    for (auto& change : c.automation)
        change.frame = (change.frame + c.blockSize - 1) / c.blockSize * c.blockSize;

    return c;
}
} // namespace

TEST_F (PluginBinary, ClapIdentityPortsAndExtensions)
{
    const auto result = run ({ clapHost, "describe", clapPlugin });
    ASSERT_EQ (result.exitCode, 0) << result.output;
    auto values = keyValues (result.output);

    const std::pair<const char*, const char*> expected[] = {
        { "numPlugins", "1" },
        { "id", "audio.corvane.reverse" },
        { "name", "Corvane Reverse" },
        { "vendor", "Corvane Audio" },
        { "url", "https://corvane.audio" },
        { "version", "1.0.3" },
        { "features", "audio-effect,delay,stereo" },
        { "latency", "0" },
        { "tail", "0" },
        { "render.hardRealtime", "0" },
        { "render.offline", "1" },
        { "render.realtime", "1" },
        { "ext.clap.state", "1" },
        { "ext.clap.preset-load/2", "1" },
        { "factory.presetDiscovery", "1" },
        // One stereo main port each way, processed in place, 32-bit only.
        { "inputs", "1" },
        { "outputs", "1" },
        { "input.0.channels", "2" },
        { "output.0.channels", "2" },
        { "input.0.type", "stereo" },
        { "output.0.type", "stereo" },
        { "input.0.main", "1" },
        { "output.0.main", "1" },
        { "input.0.64bit", "0" },
        { "output.0.64bit", "0" },
        { "input.0.inPlacePair", "0" },
        { "output.0.inPlacePair", "0" },
        { "wrongThreadCalls", "0" },
    };

    for (const auto& [key, value] : expected)
    {
        ASSERT_TRUE (values.count (key) == 1) << "missing " << key;
        EXPECT_EQ (values[key], juce::String (value)) << key;
    }

    EXPECT_TRUE (values["entry.version"].startsWith ("1.")) << values["entry.version"];
}

TEST_F (PluginBinary, ClapParametersKeepTheirIdsRangesAndOrder)
{
    auto values = keyValues (run ({ clapHost, "describe", clapPlugin }).output);
    EXPECT_EQ (values["numParams"], "4");

    struct Expected
    {
        const char* name;
        const char* min;
        const char* max;
        const char* defaultValue;
        const char* stepped;
        const char* display;
    };
    const Expected expected[] = {
        { "Reverse", "0", "1", "1", "1", "On" },
        { "Fade", "0.0099999997764825821", "1", "0.0099999997764825821", "0", "1.0%" },
        { "Dry/Wet", "0", "1", "1", "0", "0/100" },
        { "Loop", "0", "5", "1", "1", "1/4 Bar" },
    };

    for (int i = 0; i < 4; ++i)
    {
        const auto key = "param." + juce::String (i) + ".";
        const auto& e = expected[i];
        EXPECT_EQ (values[key + "id"], juce::String (i)) << e.name;
        EXPECT_EQ (values[key + "name"], e.name);
        EXPECT_EQ (values[key + "min"], e.min) << e.name;
        EXPECT_EQ (values[key + "max"], e.max) << e.name;
        EXPECT_EQ (values[key + "default"], e.defaultValue) << e.name;
        EXPECT_EQ (values[key + "stepped"], e.stepped) << e.name;
        EXPECT_EQ (values[key + "automatable"], "1") << e.name;
        EXPECT_EQ (values[key + "display"], e.display) << e.name;
    }
}

TEST_F (PluginBinary, ClapTextsAreTheOtherFormatsTexts)
{
    // Each argument sets a value (INDEX=NORMALISED) or reads a text back
    // (INDEX:TEXT); the CLAP plug-in must show what the VST2 plug-in shows.
    const juce::StringArray settings {
        "0=0",
        "0=1",
        "0=0.5",
        "0=0.7",
        "0:Off",
        "0:on",
        "0:nonsense",
        "1=0.5",
        "1:12.5%",
        "1:12.5",
        "1:100",
        "1=0",
        "2=0.25",
        "2:75/25",
        "2:60",
        "2:50/50",
        "2=0",
        "3=0",
        "3=1",
        "3=0.6",
        "3:1/8 Bar",
        "3:4 Bars",
        "3:2 bars",
        "3:1 Bar",
    };

    auto clap = juce::StringArray { clapHost, "param", clapPlugin };
    auto vst2 = juce::StringArray { vst2Host, "param", vst2Plugin };
    clap.addArray (settings);
    vst2.addArray (settings);

    const auto clapResult = run (clap);
    const auto vst2Result = run (vst2);
    ASSERT_EQ (clapResult.exitCode, 0) << clapResult.output;
    ASSERT_EQ (vst2Result.exitCode, 0) << vst2Result.output;

    // The keys hold '=' themselves: each line is split after the key asked for.
    const auto lineValue = [] (const juce::String& output, const juce::String& key) {
        for (const auto& line : juce::StringArray::fromLines (output))
            if (line.startsWith (key + "="))
                return line.substring (key.length() + 1);

        return juce::String ("(missing)");
    };

    for (const auto& setting : settings)
    {
        const auto shown = lineValue (clapResult.output, setting + ".display");
        EXPECT_NE (shown, "(missing)") << setting;
        EXPECT_EQ (shown, lineValue (vst2Result.output, setting + ".display")) << setting;
    }

    // A few in full: the values are in the parameters' own units, stepped
    // ones on their steps (a Reverse halfway counts as the nearer, off).
    const std::pair<const char*, const char*> expected[] = {
        { "0=0.7.value", "1" },
        { "0=0.5.value", "0" },
        { "0=0.5.display", "Off" },
        { "1:12.5%.display", "12.5%" },
        { "2:75/25.display", "75/25" },
        { "3:1/8 Bar.value", "0" },
        { "3:4 Bars.value", "5" },
        { "3:4 Bars.display", "4 Bars" },
        { "3=0.6.display", "1 Bar" },
    };

    for (const auto& [key, value] : expected)
        EXPECT_EQ (lineValue (clapResult.output, key), juce::String (value)) << key;

    // Text that names no value is refused, and changes nothing.
    EXPECT_EQ (lineValue (clapResult.output, "0:nonsense.result"), "0");
    EXPECT_EQ (lineValue (clapResult.output, "0:nonsense.value"), "1") << "On, from the setting before";
    EXPECT_EQ (lineValue (clapResult.output, "0:nonsense.display"), "On");

    // Continuous values come back as the float the parameter holds.
    EXPECT_NEAR (lineValue (clapResult.output, "1:12.5%.value").getDoubleValue(), 0.125, 1.0e-7);
    EXPECT_NEAR (lineValue (clapResult.output, "2:75/25.value").getDoubleValue(), 0.25, 1.0e-7);
}

TEST_F (PluginBinary, ClapTextToValueReadsEveryTextItGivesAndRefusesTheRest)
{
    // Each parameter: the texts value_to_text gives across its range, with
    // and without their unit, read back to a value with the same text; text
    // that names no value of it is refused.
    struct Parameter
    {
        int id;
        std::function<juce::String (const juce::String&)> withoutUnit; ///< nothing for a text without one
        std::vector<const char*> refused;
    };
    const auto none = [] (const juce::String&) { return juce::String(); };
    const Parameter parameters[] = {
        { 0, none, { "nonsense", "", "maybe", "nan", "1/4 Bar" } },
        { 1, [] (const juce::String& t) { return t.upToLastOccurrenceOf ("%", false, false); }, { "half", "", "12.5%%", "nan", "inf", "%", "1/4 Bar", "0x10" } },
        { 2, none, { "wet", "", "0/0", "-10/50", "a/b", "nan%", "/" } },
        { 3, [] (const juce::String& t) { return t.upToLastOccurrenceOf (" ", false, false); }, { "3 Bars", "3", "", "Bars", "1/8 Bars", "quarter", "On", "nan" } },
    };

    // The command's keys hold the argument, ':' and '=' and all: each line is
    // split before the suffix asked for.
    const auto valueOf = [] (const juce::String& output, const juce::String& key) {
        for (const auto& line : juce::StringArray::fromLines (output))
            if (line.startsWith (key + "="))
                return line.substring (key.length() + 1);

        return juce::String ("(missing)");
    };
    const auto param = [this] (const juce::StringArray& arguments) {
        auto command = juce::StringArray { clapHost, "param", clapPlugin };
        command.addArray (arguments);
        const auto result = run (command);
        EXPECT_EQ (result.exitCode, 0) << result.output;
        return result.output;
    };

    for (const auto& parameter : parameters)
    {
        const auto id = juce::String (parameter.id);

        // The texts of 41 values across the range, as the plug-in shows them.
        juce::StringArray settings;

        for (int i = 0; i <= 40; ++i)
            settings.add (id + "=" + juce::String (i / 40.0));

        const auto shown = param (settings);
        juce::StringArray texts;

        for (const auto& setting : settings)
            texts.addIfNotAlreadyThere (valueOf (shown, setting + ".display"));

        ASSERT_GE (texts.size(), parameter.id == 0 ? 2 : 6) << id << "\n"
                                                            << shown;

        // Each text to read, with the display it must give: as shown, without
        // its unit, then the refused ones, which leave the last text read.
        std::vector<std::pair<juce::String, juce::String>> reads;

        for (const auto& text : texts)
        {
            reads.emplace_back (text, text);

            if (const auto bare = parameter.withoutUnit (text); bare.isNotEmpty())
                reads.emplace_back (bare, text);
        }

        const auto readCount = reads.size();

        for (const auto* refused : parameter.refused)
            reads.emplace_back (refused, texts[texts.size() - 1]);

        juce::StringArray arguments;

        for (const auto& [text, display] : reads)
            arguments.add (id + ":" + text);

        const auto readBack = param (arguments);

        for (size_t i = 0; i < reads.size(); ++i)
        {
            const auto key = arguments[(int) i];
            EXPECT_EQ (valueOf (readBack, key + ".result"), i < readCount ? "1" : "0") << key;
            EXPECT_EQ (valueOf (readBack, key + ".display"), reads[i].second) << key;
        }
    }
}

TEST_F (PluginBinary, ClapRendersWhatTheProcessorAndTheVst3PluginGive)
{
    for (const auto& original : renderCases())
    {
        const auto c = onBlockStarts (original);
        const auto [hosted, reference] = renderBoth ({ clapHost, "render", clapPlugin }, c);
        EXPECT_EQ (difference (hosted, reference), juce::String()) << "CLAP, " << describe (c);
    }

    // The automated case once more against the VST3 plug-in's own output.
    const auto automated = onBlockStarts (renderCases().back());
    ASSERT_FALSE (automated.automation.empty());
    const auto [clap, unused] = renderBoth ({ clapHost, "render", clapPlugin }, automated);
    const auto [vst3, alsoUnused] = renderBoth ({ juceHost, "render", "vst3", vst3Plugin }, automated);
    EXPECT_EQ (difference (clap, vst3), juce::String());
}

TEST_F (PluginBinary, ClapAutomationTakesEffectAtItsFrame)
{
    // Changes at frames inside blocks of 512: the reference processes the
    // same processor piece by piece, cut at those frames.
    RenderCase c;
    c.automationAtItsFrame = true;
    c.automation = { { 30001, "Dry/Wet", 0.0f }, { 40123, "Reverse", 0.0f }, { 50100, "Reverse", 1.0f }, { 60007, "Dry/Wet", 0.7f }, { 61011, "Loop", 0.0f }, { 61012, "Loop", 1.0f } };
    const auto [hosted, reference] = renderBoth ({ clapHost, "render", clapPlugin }, c);
    EXPECT_EQ (difference (hosted, reference), juce::String());

    // And it is not what applying them at block starts gives.
    const auto [unused, blockwise] = renderBoth ({ clapHost, "render", clapPlugin }, onBlockStarts ([c] {
                                                     auto d = c;
                                                     d.automationAtItsFrame = false;
                                                     return d;
                                                 }()));
    EXPECT_NE (difference (hosted, blockwise), juce::String());
}

TEST_F (PluginBinary, ClapProcessesWithoutAllocatingEvenWithAnEventOnEveryFrame)
{
    const auto input = testSignal (2 * 48000);
    juce::MemoryOutputStream interleaved;

    for (auto v : input)
        interleaved.writeFloat (v);

    const auto in = folder.getChildFile ("in.f32");
    in.replaceWithData (interleaved.getData(), interleaved.getDataSize());

    juce::StringArray command { clapHost, "render", clapPlugin, "--in", in.getFullPathName(), "--out",
                                folder.getChildFile ("out.f32").getFullPathName(), "--sample-rate", "48000", "--block", "256",
                                "--bpm", "120", "--numerator", "4", "--denominator", "4", "--start", "0", "--count-allocations", "1" };

    // Every frame of four blocks carries a change, each parameter in turn,
    // and segments complete meanwhile.
    for (int frame = 256; frame < 5 * 256; ++frame)
        command.addArray ({ "--automate", juce::String (frame) + ":" + juce::String (frame % 4) + ":" + (frame % 3 == 0 ? "0.25" : "0.75") });

    for (const char* change : { "24000:3:0.4", "30000:2:0.5", "36000:0:1" })
        command.addArray ({ "--automate", change });

    const auto result = run (command);
    ASSERT_EQ (result.exitCode, 0) << result.output;
    auto values = keyValues (result.output);
    EXPECT_EQ (values["audioThreadAllocations"], "0");
    EXPECT_EQ (values["audioThreadFrees"], "0");
}

TEST_F (PluginBinary, ClapListsAndLoadsTheFactoryPresets)
{
    const auto result = run ({ clapHost, "presets", clapPlugin });
    ASSERT_EQ (result.exitCode, 0) << result.output;
    auto values = keyValues (result.output);
    const auto& presets = factoryPresets();

    EXPECT_EQ (values["providers"], "1");
    EXPECT_EQ (values["numPresets"], juce::String ((int) presets.size()));
    // Each preset names the plug-in it is for.
    auto ids = juce::StringArray::fromTokens (values["pluginIds"], " ", "");
    ids.removeEmptyStrings();
    EXPECT_EQ (ids.size(), (int) presets.size());
    ids.removeDuplicates (false);
    EXPECT_EQ (ids.joinIntoString (" "), "clap:audio.corvane.reverse");
    EXPECT_EQ (values["rescans"], juce::String ((int) presets.size())) << "the host is told after each load";
    EXPECT_EQ (values["dirtyMarks"], juce::String ((int) presets.size())) << "a preset chosen modifies the project";

    // Loads that cannot succeed answer false and tell the host why, through
    // preset_load.on_error, once each; they modify nothing.
    for (const auto* failing : { "unknownKey", "emptyKey", "noKey", "fileKind", "unknownKind" })
    {
        const auto prefix = "failing." + juce::String (failing) + ".";
        EXPECT_EQ (values[prefix + "loaded"], "0") << failing;
        EXPECT_EQ (values[prefix + "errors"], "1") << failing;
        EXPECT_GE (values[prefix + "message"].length(), 10) << failing;
        EXPECT_EQ (values[prefix + "dirtyMarks"], "0") << failing;
    }

    EXPECT_TRUE (values["failing.unknownKey.message"].contains ("no-such-preset")) << values["failing.unknownKey.message"];
    EXPECT_EQ (values["wrongThreadCalls"], "0");

    // Each preset gives exactly the values and texts the processor shows
    // with the preset's settings.
    for (size_t i = 0; i < presets.size(); ++i)
    {
        const auto& preset = presets[i];
        const auto prefix = "preset." + juce::String ((int) i) + ".";
        EXPECT_EQ (values[prefix + "name"], preset.name);
        EXPECT_EQ (values[prefix + "key"], preset.symbol);
        EXPECT_EQ (values[prefix + "loaded"], "1") << preset.name;

        CorvaneLoopAudioProcessor processor;
        auto& state = processor.pluginState;
        const std::pair<const char*, float> settings[] = {
            { REVERSE, preset.reverse ? 1.0f : 0.0f }, { FADE, preset.fade }, { MIX, preset.mix }, { LOOP, (float) preset.loop }
        };

        for (const auto& [id, value] : settings)
        {
            auto* p = state.getParameter (id);
            p->setValue (p->range.convertTo0to1 (value));
            const auto shown = values[prefix + p->getName (100)];
            EXPECT_EQ (shown.fromFirstOccurrenceOf (" ", false, false), p->getCurrentValueAsText()) << preset.name << " " << id;
            EXPECT_NEAR (shown.upToFirstOccurrenceOf (" ", false, false).getDoubleValue(), value, 1.0e-6) << preset.name << " " << id;

            // Exactly the float the parameter holds in process, in its own
            // units as CLAP reports it (stepped ones on their step).
            const double start = p->range.start, end = p->range.end;
            const double plain = start + (double) p->getValue() * (end - start);
            char expected[64];
            std::snprintf (expected, sizeof (expected), "%.9g", p->isDiscrete() ? std::round (plain) : plain);
            EXPECT_EQ (shown.upToFirstOccurrenceOf (" ", false, false), juce::String (expected)) << preset.name << " " << id;
        }
    }
}

TEST_F (PluginBinary, ClapIsFoundByQtractorsScanner)
{
    // The scanner Qtractor runs on each plug-in file: a type and a path on
    // its standard input, a |-separated line per plug-in back (name, audio
    // ins:outs, MIDI ins:outs, parameters...).
    const juce::File scanner ("/usr/lib/x86_64-linux-gnu/qtractor/qtractor_plugin_scan");

    if (! scanner.existsAsFile())
        GTEST_SKIP() << "qtractor is not installed";

    const auto request = folder.getChildFile ("scan.txt");
    request.replaceWithText ("CLAP:" + clapPlugin + "\n");
    const auto result = run ({ "sh", "-c", "\"$0\" < \"$1\"", scanner.getFullPathName(), request.getFullPathName() });
    ASSERT_EQ (result.exitCode, 0) << result.output;

    const auto fields = juce::StringArray::fromTokens (result.output.trim(), "|", "");
    ASSERT_GE (fields.size(), 5) << result.output;
    EXPECT_EQ (fields[0], "CLAP");
    EXPECT_EQ (fields[1], "Corvane Reverse");
    EXPECT_EQ (fields[2], "2:2") << "two audio inputs and two outputs";
    EXPECT_EQ (fields[3], "0:0") << "no MIDI";
    EXPECT_EQ (fields[4], "4:0") << "four parameters";
}

TEST_F (PluginBinary, ClapSurvivesAHostThatGetsEverythingWrong)
{
    // Null pointers, events past the block, out of order, too short or
    // non-finite, blocks past the announced size, missing buffers, streams
    // that fail or never end: each case must be refused or survived, with
    // nothing written outside the buffers (ClapHostAbuse.cpp).
    const auto result = run ({ clapHost, "abuse", clapPlugin });
    ASSERT_EQ (result.exitCode, 0) << result.output;

    int cases = 0;

    for (const auto& [key, value] : keyValues (result.output))
        if (key.startsWith ("case."))
        {
            ++cases;
            EXPECT_EQ (value, "1") << key;
        }

    EXPECT_GE (cases, 30) << result.output;
    EXPECT_EQ (keyValues (result.output)["wrongThreadCalls"], "0");
}
