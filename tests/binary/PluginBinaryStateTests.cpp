// The built plug-ins' parameters and state as every format's host sees them.

#include "PluginBinaryTesting.h"

//==============================================================================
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

TEST_F (PluginBinary, SwitchAndChoiceAsEveryFormatDeclaresThem)
{
    const juce::String loopTexts ("1/8 Bar|1/4 Bar|1/2 Bar|1 Bar|2 Bars|4 Bars");

    // LV2, read through lilv as LV2 hosts read it: a toggle, an enumeration
    // with a scale point per step at the normalised values the host sends,
    // and two continuous parameters.
    {
        juce::StringPairArray environment;
        environment.set ("LV2_PATH", juce::File (lv2Bundle).getParentDirectory().getFullPathName());
        const auto result = run ({ lv2Parameters, lv2Uri }, environment);
        ASSERT_EQ (result.exitCode, 0) << result.output;
        auto values = keyValues (result.output);
        EXPECT_EQ (values["numParams"], "4");

        const auto field = [&values] (const juce::String& label, const juce::String& key) {
            for (const auto& [k, v] : values)
                if (k.endsWith (".label") && v == label)
                    return values[k.upToLastOccurrenceOf (".", true, false) + key];

            return juce::String ("(no parameter " + label + ")");
        };

        EXPECT_EQ (field ("Reverse", "properties"), "enumeration toggled");
        EXPECT_EQ (field ("Reverse", "scalePoints"), "0:Off|1:On");
        EXPECT_EQ (field ("Loop", "properties"), "enumeration");
        EXPECT_EQ (field ("Loop", "scalePoints"), "0:1/8 Bar|0.2:1/4 Bar|0.4:1/2 Bar|0.6:1 Bar|0.8:2 Bars|1:4 Bars");

        for (const char* continuous : { "Fade", "Dry/Wet" })
        {
            EXPECT_EQ (field (continuous, "properties"), "") << continuous;
            EXPECT_EQ (field (continuous, "scalePoints"), "") << continuous;
        }
    }

    // LV2 and VST3 hosted by JUCE. VST3 has no separate switch flag: a
    // parameter of two steps is its switch, so only LV2 reports a boolean.
    for (const auto& [format, plugin] : { std::pair { "lv2", lv2Bundle }, { "vst3", vst3Plugin } })
    {
        auto values = keyValues (run ({ juceHost, "describe", format, plugin }).output);

        const auto field = [&values] (const juce::String& name, const juce::String& key) {
            for (const auto& [k, v] : values)
                if (k.endsWith (".name") && v == name)
                    return values[k.upToLastOccurrenceOf (".", true, false) + key];

            return juce::String ("(no parameter " + name + ")");
        };

        EXPECT_EQ (field ("Reverse", "steps"), "2") << format;
        EXPECT_EQ (field ("Reverse", "discrete"), "1") << format;
        EXPECT_EQ (field ("Reverse", "stepTexts"), "Off|On") << format;
        EXPECT_EQ (field ("Reverse", "boolean"), juce::String (format) == "lv2" ? "1" : "0") << format;
        EXPECT_EQ (field ("Loop", "steps"), "6") << format;
        EXPECT_EQ (field ("Loop", "discrete"), "1") << format;
        EXPECT_EQ (field ("Loop", "stepTexts"), loopTexts) << format;

        for (const char* continuous : { "Fade", "Dry/Wet" })
        {
            EXPECT_EQ (field (continuous, "discrete"), "0") << format << " " << continuous;
            EXPECT_EQ (field (continuous, "steps"), juce::String (juce::AudioProcessor::getDefaultNumParameterSteps())) << format << " " << continuous;
        }
    }
}

TEST_F (PluginBinary, TextsTypedIntoHostsBecomeValues)
{
    // Parameter indices 0..3: Reverse, Fade, Dry/Wet, Loop, in VST2 and VST3
    // alike. Each text is applied after the ones before it, so unreadable
    // text must leave the value the previous one set.
    struct Case
    {
        const char* argument;
        const char* value;
        const char* display;
        bool readable = true;
    };
    const Case cases[] = {
        { "0:off", "0", "Off" },
        { "0:ON", "1", "On" },
        { "0:sometimes", "1", "On", false },
        { "3:2 Bars", "0.800000012", "2 Bars" },
        { "3:1/2 bar", "0.400000006", "1/2 Bar" },
        { "3:3 Bars", "0.400000006", "1/2 Bar", false },
        { "1:12.5%", "0.116161615", "12.5%" },
        { "1:50", "0.494949490", "50.0%" },
        { "2:50/50", "0.5", "50/50" },
        { "2:75", "0.75", "25/75" },
        { "2:junk", "0.75", "25/75", false },
    };

    // VST2: through effString2Parameter, the display through effGetParamDisplay.
    {
        juce::StringArray command { vst2Host, "param", vst2Plugin };

        for (const auto& c : cases)
            command.add (c.argument);

        const auto result = run (command);
        ASSERT_EQ (result.exitCode, 0) << result.output;
        auto values = keyValues (result.output);

        for (const auto& c : cases)
        {
            EXPECT_EQ (values[juce::String (c.argument) + ".result"], "1") << c.argument;
            EXPECT_NEAR (values[juce::String (c.argument) + ".value"].getDoubleValue(), juce::String (c.value).getDoubleValue(), 1.0e-7) << c.argument;
            EXPECT_EQ (values[juce::String (c.argument) + ".display"], c.display) << c.argument;
        }
    }

    // VST3 hosted by JUCE: the host's text goes through the plug-in's
    // string-to-value and back through its value-to-string. Each text is read
    // against the defaults here, so only the readable ones are checked.
    {
        juce::StringArray command { juceHost, "text", "vst3", vst3Plugin };

        for (const auto& c : cases)
            if (c.readable)
                command.add (c.argument);

        const auto result = run (command);
        ASSERT_EQ (result.exitCode, 0) << result.output;
        auto values = keyValues (result.output);

        for (const auto& c : cases)
        {
            if (! c.readable)
                continue;

            const auto answer = values[c.argument];
            EXPECT_NEAR (answer.upToFirstOccurrenceOf (" ", false, false).getDoubleValue(), juce::String (c.value).getDoubleValue(), 1.0e-7) << c.argument;
            EXPECT_EQ (answer.fromFirstOccurrenceOf (" ", false, false), c.display) << c.argument;
        }
    }
}

TEST_F (PluginBinary, ReverseShowsOffExactlyWhenTheAudioIsDry)
{
    // Through the VST2 dispatcher: the text the host shows, then the audio
    // rendered at that value, fully wet.
    for (const auto& [value, text] : { std::pair { 0.3f, "Off" }, { 0.5f, "Off" }, { 0.026f, "Off" }, { 0.7f, "On" } })
    {
        // The answer's key holds an '=' of its own: "0=VALUE.display=TEXT".
        const auto argument = "0=" + juce::String (value, 9);
        const auto shown = juce::StringArray::fromLines (run ({ vst2Host, "param", vst2Plugin, argument }).output);
        EXPECT_TRUE (shown.contains (argument + ".display=" + text)) << shown.joinIntoString ("\n");

        RenderCase c;
        c.settings = { { "Reverse", value } };
        const auto [hosted, reference] = renderBoth ({ vst2Host, "render", vst2Plugin }, c);
        EXPECT_EQ (difference (hosted, reference), juce::String()) << value;

        // The input as renderBoth wrote it, interleaved.
        juce::MemoryBlock data;
        folder.getChildFile ("in.f32").loadFileAsData (data);
        std::vector<float> input (data.getSize() / sizeof (float));
        juce::MemoryInputStream stream (data, false);

        for (auto& v : input)
            v = stream.readFloat();

        ASSERT_EQ (input.size(), hosted.size());

        // Past the 4 ms switch-off ramp, off is the input exactly.
        const size_t settled = 2 * 1024;
        const bool dry = std::equal (hosted.begin() + (std::ptrdiff_t) settled, hosted.end(), input.begin() + (std::ptrdiff_t) settled);
        EXPECT_EQ (dry, juce::String (text) == "Off") << value;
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
