// What hosts learn about the built plug-ins besides their parameters: the
// class or category they file them under, the LV2 audio ports' stereo groups,
// the factory presets, as lilv lists them and as JUCE's LV2 host loads them,
// and an LV2 description that the LV2 project's own validator accepts.

#include "PluginBinaryTesting.h"

#include "plugin/FactoryPresets.h"

namespace
{
// The built bundle, and the LV2 core definitions a host has beside it, which
// name the plug-in classes.
juce::StringPairArray lv2Environment()
{
    juce::StringPairArray environment;
    environment.set ("LV2_PATH", juce::File (lv2Bundle).getParentDirectory().getFullPathName() + ":/usr/lib/lv2");
    return environment;
}

std::map<juce::String, juce::String> lilvFacts()
{
    const auto result = run ({ lv2Parameters, lv2Uri }, lv2Environment());
    EXPECT_EQ (result.exitCode, 0) << result.output;
    return keyValues (result.output);
}
} // namespace

//==============================================================================
TEST_F (PluginBinary, HostsFileItUnderDelays)
{
    // (VST2 keeps the plain effect category: Vst2IdentityThroughTheDispatcher.)
    struct Case
    {
        const char* format;
        juce::String plugin;
        const char* category;
    };
    const Case cases[] = {
        { "vst3", vst3Plugin, "Fx|Delay" },
        { "lv2", lv2Bundle, "Delay Plugin" }, // the label of lv2:DelayPlugin
    };

    for (const auto& c : cases)
    {
        const auto result = run ({ juceHost, "describe", c.format, c.plugin });
        ASSERT_EQ (result.exitCode, 0) << result.output;
        EXPECT_EQ (keyValues (result.output)["category"], c.category) << c.format;
    }

    EXPECT_EQ (lilvFacts()["class"], "Delay Plugin");
}

TEST_F (PluginBinary, Lv2AudioPortsAreTheMainStereoGroups)
{
    auto facts = lilvFacts();

    const std::pair<const char*, const char*> expected[] = {
        { "mainInput.types", "InputGroup StereoGroup" },
        { "mainOutput.types", "OutputGroup StereoGroup" },
        { "port.audio_in_1.group", "main input" },
        { "port.audio_in_1.designation", "left" },
        { "port.audio_in_2.group", "main input" },
        { "port.audio_in_2.designation", "right" },
        { "port.audio_out_1.group", "main output" },
        { "port.audio_out_1.designation", "left" },
        { "port.audio_out_2.group", "main output" },
        { "port.audio_out_2.designation", "right" },
    };

    for (const auto& [key, value] : expected)
        EXPECT_EQ (facts[key], juce::String (value)) << key;

    // JUCE's LV2 host builds its buses from them.
    auto values = keyValues (run ({ juceHost, "describe", "lv2", lv2Bundle }).output);
    EXPECT_EQ (values["mainInputLayout"], "Stereo");
    EXPECT_EQ (values["mainOutputLayout"], "Stereo");
}

TEST_F (PluginBinary, Lv2PresetsAreListedByLilv)
{
    juce::StringArray names;

    for (const auto& preset : factoryPresets())
        names.add (preset.name);

    names.sort (false);
    ASSERT_GE (names.size(), 6);

    auto facts = lilvFacts();
    ASSERT_EQ (facts["numPresets"], juce::String (names.size()));

    for (int i = 0; i < names.size(); ++i)
        EXPECT_EQ (facts["preset." + juce::String (i) + ".label"], names[i]);

    // lv2info, as a user asks lilv about the plug-in.
    const auto info = run ({ "lv2info", lv2Uri }, lv2Environment());
    ASSERT_EQ (info.exitCode, 0) << info.output;

    auto lines = juce::StringArray::fromLines (info.output);
    lines.trim();

    for (const auto& name : names)
        EXPECT_TRUE (lines.contains (name)) << name << "\n"
                                            << info.output;
}

TEST_F (PluginBinary, Lv2PresetsLoadInJucesHostToExactlyTheirValues)
{
    // The host orders the parameters itself: find each one's index by name.
    auto description = keyValues (run ({ juceHost, "describe", "lv2", lv2Bundle }).output);
    const auto indexOf = [&description] (const juce::String& name) {
        if (const auto index = parameterIndexNamed (description, name); index.isNotEmpty())
            return index;

        ADD_FAILURE() << "JUCE's LV2 host shows no parameter " << name;
        return juce::String ("-1");
    };

    // Each preset is loaded after the parameters were moved elsewhere (Reverse
    // off, and two different places for the rest), so each of its four values
    // must come from the preset.
    const std::pair<const char*, const char*> before[][4] = {
        { { "Reverse", "0" }, { "Fade", "0.5" }, { "Dry/Wet", "0.33" }, { "Loop", "0.6" } },
        { { "Reverse", "0" }, { "Fade", "0.9" }, { "Dry/Wet", "0.1" }, { "Loop", "0" } },
    };

    const auto& presets = factoryPresets();

    for (const auto& settings : before)
    {
        juce::StringArray command { juceHost, "presets", "lv2", lv2Bundle };

        for (const auto& [name, value] : settings)
            command.addArray ({ "--set-param", indexOf (name) + ":" + value });

        const auto result = run (command);
        ASSERT_EQ (result.exitCode, 0) << result.output;
        auto values = keyValues (result.output);
        ASSERT_EQ (values["numPrograms"], juce::String ((int) presets.size()));

        for (const auto& preset : presets)
        {
            // The host lists the presets in an order of its own.
            juce::String prefix;

            for (const auto& [key, value] : values)
                if (key.endsWith (".name") && value == preset.name)
                    prefix = key.upToLastOccurrenceOf (".", true, false);

            ASSERT_TRUE (prefix.isNotEmpty()) << "JUCE's LV2 host offers no preset " << preset.name;

            // Normalised, as the host holds them: the ranges are 0..1, 0.01..1, 0..1 and 0..5.
            const std::pair<const char*, double> expected[] = {
                { "Reverse", preset.reverse ? 1.0 : 0.0 },
                { "Fade", (preset.fade - 0.01) / 0.99 },
                { "Dry/Wet", preset.mix },
                { "Loop", preset.loop / 5.0 },
            };

            for (const auto& [name, value] : expected)
            {
                const auto text = values[prefix + name];
                EXPECT_NEAR (text.upToFirstOccurrenceOf (" ", false, false).getDoubleValue(), value, 1.0e-6)
                    << preset.name << ", " << name << ": " << text;
            }
        }
    }
}

TEST_F (PluginBinary, Lv2DescriptionPassesTheLv2Validator)
{
    // lv2_validate checks the bundle against the LV2 definitions. The only
    // errors left are JUCE's lv2:portProperty on the Reverse switch and the
    // Loop list, which are parameters, not ports; JUCE's LV2 host reads its
    // switch and its choices from them, so they stay.
    juce::StringArray command { "lv2_validate" };

    for (const char* file : { "manifest.ttl", "dsp.ttl", "ui.ttl", "presets.ttl" })
        command.add (juce::File (lv2Bundle).getChildFile (file).getFullPathName());

    // It reports the errors on its standard error, the count on its output.
    const auto result = runChild (command);
    const auto lines = juce::StringArray::fromLines (result.output);

    // Each error is a line "error: ..." and the statement, one line per part.
    juce::StringArray errors;

    for (int i = 0; i < lines.size(); ++i)
    {
        if (! lines[i].startsWith ("error:"))
            continue;

        auto error = lines[i];

        for (int j = i + 1; j < lines.size() && lines[j].startsWith (" "); ++j)
            error << " " << lines[j].trim();

        errors.add (error);
    }

    const juce::String portProperty ("error: Subject not in domain <http://lv2plug.in/ns/lv2core#Port> " + lv2Uri + ":");
    const juce::StringArray expected {
        portProperty + "loop http://lv2plug.in/ns/lv2core#portProperty http://lv2plug.in/ns/lv2core#enumeration",
        portProperty + "revOn http://lv2plug.in/ns/lv2core#portProperty http://lv2plug.in/ns/lv2core#enumeration",
        portProperty + "revOn http://lv2plug.in/ns/lv2core#portProperty http://lv2plug.in/ns/lv2core#toggled",
    };

    errors.sort (false);
    EXPECT_EQ (errors.joinIntoString ("\n"), expected.joinIntoString ("\n")) << result.output;
    EXPECT_TRUE (result.output.contains ("Found 3 errors")) << result.output;
}
