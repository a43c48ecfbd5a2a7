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
