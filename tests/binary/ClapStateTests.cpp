// The CLAP plug-in's state: the VST2 plug-in's chunk, byte for byte, both
// ways; streams that move a few bytes per call; damaged chunks refused.

#include "PluginBinaryTesting.h"

namespace
{
juce::MemoryBlock bytesOf (const juce::File& file)
{
    juce::MemoryBlock data;
    file.loadFileAsData (data);
    return data;
}
} // namespace

class ClapState : public PluginBinary
{
protected:
    /** Runs corvane-clap-host's state command with the steps given. */
    std::map<juce::String, juce::String> clapState (const juce::StringArray& steps)
    {
        auto command = juce::StringArray { clapHost, "state", clapPlugin };
        command.addArray (steps);
        const auto result = run (command);
        EXPECT_EQ (result.exitCode, 0) << command.joinIntoString (" ") << "\n"
                                       << result.output;
        auto values = keyValues (result.output);
        EXPECT_EQ (values["wrongThreadCalls"], "0");
        // The host's own settings and the states it hands over are no
        // change by the user: the project is never marked modified for them.
        EXPECT_EQ (values["dirtyMarks"], "0") << command.joinIntoString (" ");
        return values;
    }

    /** The VST2 plug-in's chunk after the settings given, or with one loaded first. */
    juce::File vst2Chunk (const juce::String& name, const juce::StringArray& settings, const juce::File& load = {})
    {
        const auto in = folder.getChildFile ("silence.f32");
        in.replaceWithData (juce::HeapBlock<char> (64, true).get(), 64);
        const auto chunk = folder.getChildFile (name);
        auto command = juce::StringArray { vst2Host, "render", vst2Plugin, "--in", in.getFullPathName(),
                                           "--out", folder.getChildFile ("out.f32").getFullPathName(),
                                           "--sample-rate", "44100", "--block", "8", "--bpm", "120", "--numerator", "4",
                                           "--denominator", "4", "--start", "0", "--save-state", chunk.getFullPathName() };

        if (load != juce::File())
            command.addArray ({ "--load-state", load.getFullPathName() });

        for (const auto& s : settings)
            command.addArray ({ "--set-param", s });

        const auto result = run (command);
        EXPECT_EQ (result.exitCode, 0) << result.output;
        return chunk;
    }

    static std::map<juce::String, juce::String> parametersOf (const std::map<juce::String, juce::String>& values)
    {
        std::map<juce::String, juce::String> parameters;

        for (const auto& [key, value] : values)
            if (key.startsWith ("param."))
                parameters[key] = value;

        return parameters;
    }
};

TEST_F (ClapState, IsTheVst2ChunkBothWays)
{
    const juce::StringArray settings { "0:0", "1:0.3", "2:0.42", "3:0.8" };
    const auto fromVst2 = vst2Chunk ("vst2.chunk", settings);

    // The CLAP plug-in saves exactly the VST2 plug-in's bytes for the same
    // settings, through a stream that takes 7 bytes a call.
    juce::StringArray steps { "--stream-bytes", "7" };

    for (const auto& s : settings)
        steps.addArray ({ "--set-param", s });

    const auto fromClap = folder.getChildFile ("clap.chunk");
    steps.addArray ({ "--save-state", fromClap.getFullPathName() });
    const auto set = clapState (steps);
    EXPECT_EQ (bytesOf (fromClap), bytesOf (fromVst2));

    // It loads the VST2 chunk (in pieces of 5 bytes) to the same values.
    const auto loaded = clapState ({ "--stream-bytes", "5", "--load-state", fromVst2.getFullPathName() });
    EXPECT_EQ (loaded.at ("load.0"), "1");
    EXPECT_EQ (loaded.at ("rescans"), "1") << "the host reads the loaded values again";
    EXPECT_EQ (parametersOf (loaded), parametersOf (set));
    EXPECT_EQ (loaded.at ("param.Reverse"), "0 Off");
    EXPECT_EQ (loaded.at ("param.Loop"), "4 2 Bars");

    // And the VST2 plug-in loads the CLAP chunk back to the same bytes.
    const auto roundTrip = vst2Chunk ("back.chunk", {}, fromClap);
    EXPECT_EQ (bytesOf (roundTrip), bytesOf (fromClap));
}

TEST_F (ClapState, DamagedOrCutChunksAreRefusedAndChangeNothing)
{
    const auto good = folder.getChildFile ("good.chunk");
    clapState ({ "--set-param", "1:0.9", "--set-param", "3:1", "--save-state", good.getFullPathName() });
    const auto data = bytesOf (good);
    ASSERT_GT (data.getSize(), 20u);

    struct Damage
    {
        const char* name;
        std::function<juce::MemoryBlock (juce::MemoryBlock)> apply;
    };
    const Damage damages[] = {
        { "empty", [] (juce::MemoryBlock) { return juce::MemoryBlock(); } },
        { "cut in the header", [] (juce::MemoryBlock b) { return juce::MemoryBlock (b.getData(), 6); } },
        { "cut in half", [] (juce::MemoryBlock b) { return juce::MemoryBlock (b.getData(), b.getSize() / 2); } },
        { "cut inside the document", [] (juce::MemoryBlock b) { return juce::MemoryBlock (b.getData(), b.getSize() - 6); } },
        { "wrong magic", [] (juce::MemoryBlock b) { b[0] = 'X'; return b; } },
        { "length zero", [] (juce::MemoryBlock b) { b[4] = b[5] = b[6] = b[7] = 0; return b; } },
        { "not UTF-8", [] (juce::MemoryBlock b) { b[12] = (char) 0xff; return b; } },
        { "tag broken", [] (juce::MemoryBlock b) { b[9] = '!'; return b; } },
    };

    // What the plug-in holds before any load, with settings of its own.
    const juce::StringArray before { "--set-param", "0:0", "--set-param", "2:0.3" };
    auto unchanged = before;
    const auto reference = parametersOf (clapState (unchanged));

    for (const auto& damage : damages)
    {
        const auto file = folder.getChildFile ("damaged.chunk");
        const auto damaged = damage.apply (data);
        file.deleteFile();
        ASSERT_TRUE (file.create());

        if (damaged.getSize() > 0) // replaceWithData leaves no file at all for no bytes
            file.replaceWithData (damaged.getData(), damaged.getSize());

        auto steps = before;
        steps.addArray ({ "--load-state", file.getFullPathName() });
        const auto values = clapState (steps);
        EXPECT_EQ (values.at ("load.0"), "0") << damage.name;
        EXPECT_EQ (parametersOf (values), reference) << damage.name;
        EXPECT_EQ (values.at ("rescans"), "0") << damage.name;
    }

    // The undamaged chunk loads, in pieces of one byte.
    auto steps = before;
    steps.addArray ({ "--stream-bytes", "1", "--load-state", good.getFullPathName() });
    const auto values = clapState (steps);
    EXPECT_EQ (values.at ("load.0"), "1");
    EXPECT_EQ (values.at ("param.Loop"), "5 4 Bars");
}
