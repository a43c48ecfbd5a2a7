// The built plug-ins, loaded the way hosts load them: the VST2 shared object
// through a small fst-based host, the VST3 and LV2 bundles through JUCE's own
// hosting, the LV2 bundle through lilv's tools. Every rendered result must
// equal what the processor gives in process, sample for sample.

#include "PluginBinaryTesting.h"

//==============================================================================
TEST_F (PluginBinary, Vst2IdentityThroughTheDispatcher)
{
    // Only standard output is kept by run, so keyValues sees just the host's key=value lines and
    // any diagnostics on standard error stay out of the map.
    const auto result = run ({ vst2Host, "describe", vst2Plugin });
    ASSERT_EQ (result.exitCode, 0) << result.output;
    auto values = keyValues (result.output);

    // Each value is compared as exact text, so the "" entries demand that the key is printed with
    // an empty value, and the -1 and 0 answers are checked as strings rather than numbers.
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
        // This must stop the test, because values[key] on a missing key would insert "" and could
        // then match an expected empty value such as programName.
        ASSERT_TRUE (values.count (key) == 1) << "missing " << key;
        EXPECT_EQ (values[key], juce::String (value)) << key;
    }
}

TEST_F (PluginBinary, Vst2RendersExactlyWhatTheProcessorGives)
{
    // Every case starts a fresh host process on the same in.f32 and out.f32; renderBoth deletes
    // out.f32 beforehand, so a failed run yields an empty hosted vector and difference reports
    // "lengths 0 and N" instead of comparing stale samples.
    for (const auto& c : renderCases())
    {
        const auto [hosted, reference] = renderBoth ({ vst2Host, "render", vst2Plugin }, c);
        // EXPECT rather than ASSERT, so every case runs and each failure names its settings
        // through describe.
        EXPECT_EQ (difference (hosted, reference), juce::String()) << describe (c);
    }
}

TEST_F (PluginBinary, Vst3AndLv2IdentityThroughJuceHosting)
{
    // The braced list takes its element type from the first pair, so both entries are pair<const
    // char*, juce::String>; the VST3 path is the bundle folder three levels above its shared
    // object.
    for (const auto& [format, path] : { std::pair<const char*, juce::String> { "vst3", vst3Plugin }, { "lv2", lv2Bundle } })
    {
        const auto result = run ({ juceHost, "describe", format, path });
        ASSERT_EQ (result.exitCode, 0) << format << "\n"
                                       << result.output;
        auto values = keyValues (result.output);

        // JUCE's LV2 hosting reads no version; the lilv test checks the bundle's.
        if (juce::String (format) == "vst3")
        {
            // Used without the presence check below, so a missing version shows up as an empty
            // string in the failure.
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
            // Stops at the first missing key so operator[] cannot create an empty entry that
            // passes.
            ASSERT_TRUE (values.count (key) == 1) << format << ": missing " << key;
            EXPECT_EQ (values[key], juce::String (value)) << format << ": " << key;
        }
    }
}

TEST_F (PluginBinary, Vst3AndLv2RenderExactlyWhatTheProcessorGives)
{
    for (const auto& [format, path] : { std::pair<const char*, juce::String> { "vst3", vst3Plugin }, { "lv2", lv2Bundle } })
    {
        // A copy, so the pre-roll case is added for LV2 alone and the shared static list stays
        // unchanged for VST3 and every other test.
        auto cases = renderCases();

        // preRoll renders from -30000 in blocks of 64, where only LV2 passes the host's position
        // through unchanged.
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
    // LV2_PATH names only the folder holding the built bundle, so the lilv tools find it there.
    environment.set ("LV2_PATH", juce::File (lv2Bundle).getParentDirectory().getFullPathName());

    const auto listed = run ({ "lv2ls" }, environment);
    ASSERT_EQ (listed.exitCode, 0) << listed.output;
    // lv2ls prints one URI per line, so the URI must equal a whole line, not just appear inside
    // one.
    EXPECT_TRUE (juce::StringArray::fromLines (listed.output).contains (lv2Uri)) << listed.output;

    const auto info = run ({ "lv2info", lv2Uri }, environment);
    ASSERT_EQ (info.exitCode, 0) << info.output;
    EXPECT_TRUE (info.output.contains ("Corvane Reverse")) << info.output;
    EXPECT_TRUE (info.output.contains ("Corvane Audio")) << info.output;
    EXPECT_TRUE (info.output.contains ("mailto:support@corvane.audio")) << info.output;
    // Each search restarts one character after the last hit, so every occurrence is counted,
    // overlapping ones included; the expected 4 holds when the port class appears once per audio
    // port.
    const auto count = [&info] (const char* text) {
        int n = 0;
        for (int i = info.output.indexOf (text); i >= 0; i = info.output.indexOf (i + 1, text))
            ++n;
        return n;
    };
    EXPECT_EQ (count ("lv2core#AudioPort"), 4) << "two audio inputs, two audio outputs";

    // dsp.ttl is read as plain text, so these checks depend on the exact Turtle spelling,
    // including the spaces and the trailing " ;".
    const auto description = juce::File (lv2Bundle).getChildFile ("dsp.ttl").loadFileAsString();
    EXPECT_TRUE (description.contains ("lv2:minorVersion 0 ;")) << "LV2 versions are minor.micro: 1.0.3 is 0.3";
    EXPECT_TRUE (description.contains ("lv2:microVersion 3 ;"));
    EXPECT_TRUE (description.contains ("doap:revision \"1.0.3\""));

    // No file in the bundle may carry a space in its name.
    for (const auto& entry : juce::RangedDirectoryIterator (juce::File (lv2Bundle), true, "*", juce::File::findFilesAndDirectories))
        EXPECT_FALSE (entry.getFile().getFileName().containsChar (' ')) << entry.getFile().getFullPathName();
}

TEST_F (PluginBinary, NothingIsAllocatedOnTheAudioThreadInAnyFormat)
{
    // Each host processes on a thread of its own and counts what that thread
    // allocates and frees from the second block on, while automation of all
    // four parameters arrives (inside the processing call for VST3 and LV2)
    // and segments complete. Both overlays of JUCE's clients are needed for
    // the zeros: the VST3 channel mapping and the VST2 parameter flag.
    const auto input = testSignal (2 * 96000);
    // The host reads these 192000 floats as interleaved stereo, like renderBoth's files: 96000
    // frames, 2 seconds at 48 kHz, 375 blocks of 256.
    juce::MemoryOutputStream interleaved;

    for (auto v : input)
        interleaved.writeFloat (v);

    const auto in = folder.getChildFile ("in.f32");
    in.replaceWithData (interleaved.getData(), interleaved.getDataSize());

    juce::StringArray settings { "--sample-rate", "48000", "--block", "256", "--bpm", "120", "--numerator", "4",
                                 "--denominator", "4", "--start", "0", "--count-allocations", "1" };

    // Each change is "frame:index:value" with raw indexes 0 to 3 in every format; the test only
    // needs all four parameters to move, so it does not matter which name an index has. The last
    // change, at 81000, falls inside the 96000 frames.
    for (const char* change : { "4000:0:0.3", "9000:2:0.5", "15000:1:0.7", "20000:3:0", "30000:0:0.9",
                                "47000:3:0.4", "60000:1:0.2", "70000:2:1", "81000:0:0" })
        settings.addArray ({ "--automate", change });

    const std::pair<const char*, juce::StringArray> hosts[] = {
        { "VST2", { vst2Host, "render", vst2Plugin } },
        { "VST3", { juceHost, "render", "vst3", vst3Plugin } },
        { "LV2", { juceHost, "render", "lv2", lv2Bundle } },
    };

    for (const auto& [format, host] : hosts)
    {
        auto command = host;
        // Every host writes the same out.f32; only the counts printed on standard output are
        // checked here, not the audio.
        command.addArray ({ "--in", in.getFullPathName(), "--out", folder.getChildFile ("out.f32").getFullPathName() });
        command.addArray (settings);

        const auto result = run (command);
        ASSERT_EQ (result.exitCode, 0) << format << "\n"
                                       << result.output;
        auto values = keyValues (result.output);
        // A host that prints no count gives "" from operator[], which fails this comparison
        // instead of passing.
        EXPECT_EQ (values["audioThreadAllocations"], "0") << format;
        EXPECT_EQ (values["audioThreadFrees"], "0") << format;
    }
}
