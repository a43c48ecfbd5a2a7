// The LV2 plug-in instantiated by corvane-lv2-host (lilv) with the options
// lenient hosts pass: block lengths and sample rates as atom:Int of 4 or 8
// bytes, atom:Long, atom:Float or atom:Double, and missing, zero, negative,
// non-finite or absurd ones. Each instantiates and runs; where the host gives
// a speed and a frame but no tempo, as Audacity does, the input passes
// unchanged.

#include "PluginBinaryTesting.h"

namespace
{
juce::StringPairArray lv2Environment()
{
    juce::StringPairArray environment;
    environment.set ("LV2_PATH", juce::File (lv2Bundle).getParentDirectory().getFullPathName());
    return environment;
}

std::map<juce::String, juce::String> runLv2 (const juce::StringArray& arguments)
{
    auto command = juce::StringArray { lv2Host, lv2Uri };
    command.addArray (arguments);
    const auto result = run (command, lv2Environment());
    EXPECT_EQ (result.exitCode, 0) << command.joinIntoString (" ") << "\n"
                                   << result.output;
    return keyValues (result.output);
}

/** Audacity 3.2.4's instantiation options, as it passes them when it applies
    an effect: its size_t block lengths as atom:Int of 8 bytes (the maximum
    a million frames, the nominal length its buffer size, 8192 by default),
    the sequence size as atom:Int of 4 bytes, the rate as atom:Float. */
const juce::StringArray audacityOptions { "--option", "sequence:int:4:8192", "--option", "min:int:8:1",
                                          "--option", "max:int:8:1048576", "--option", "nominal:int:8:8192",
                                          "--option", "sampleRate:float:4:44100" };
} // namespace

TEST_F (PluginBinary, Lv2InstantiatesWithTheOptionsLenientHostsPass)
{
    struct Case
    {
        const char* name;
        juce::StringArray arguments;
    };
    const Case cases[] = {
        { "as Audacity 3.2.4 passes them", [] {
             auto a = audacityOptions;
             a.addArray ({ "--block", "8192" });
             return a;
         }() },
        { "as Audacity 3.2.4 passes them when it scans", { "--option", "sequence:int:4:8192", "--option", "min:int:8:1", "--option", "max:int:8:1048576", "--option", "nominal:int:8:1048576", "--option", "sampleRate:float:4:44100" } },
        { "max atom:Int of 4 bytes", { "--option", "max:int:4:512" } },
        { "max atom:Int of 8 bytes", { "--option", "max:int:8:512" } },
        { "max atom:Long of 8 bytes", { "--option", "max:long:8:512" } },
        { "max atom:Long of 4 bytes", { "--option", "max:long:4:512" } },
        { "max atom:Float", { "--option", "max:float:4:512" } },
        { "max atom:Double", { "--option", "max:double:8:512" } },
        { "max atom:Float of 8 bytes", { "--option", "max:float:8:512" } },
        { "max atom:Double of 4 bytes", { "--option", "max:double:4:512" } },
        { "max a fraction", { "--option", "max:double:8:511.25" } },
        { "nominal only", { "--option", "nominal:int:8:512" } },
        { "min only", { "--option", "min:int:8:64" } },
        { "no block length at all", { "--option", "sampleRate:float:4:48000" } },
        { "no options at all", { "--no-options" } },
        { "no bounded block length", { "--option", "max:int:8:512", "--no-bounded" } },
        { "neither feature", { "--no-options", "--no-bounded" } },
        { "max zero", { "--option", "max:int:4:0" } },
        { "max negative", { "--option", "max:int:8:-512" } },
        { "max negative long", { "--option", "max:long:8:-1" } },
        { "max below a frame", { "--option", "max:float:4:0.0001" } },
        { "max not a number", { "--option", "max:float:4:nan" } },
        { "max infinite", { "--option", "max:double:8:inf" } },
        { "max minus infinity", { "--option", "max:double:8:-inf" } },
        { "max absurd long", { "--option", "max:long:8:1e12" } },
        { "max absurd int of 8 bytes", { "--option", "max:int:8:1099511627776" } },
        { "max absurd double", { "--option", "max:double:8:1e300" } },
        { "max of an odd size", { "--option", "max:int:2:512" } },
        { "max of size 0", { "--option", "max:int:0:512" } },
        { "max a string", { "--option", "max:string:4:512" } },
        { "an unusable max, then a usable one", { "--option", "max:int:8:-1", "--option", "max:int:4:512" } },
        { "rate atom:Int of 4 bytes", { "--option", "max:int:4:512", "--option", "sampleRate:int:4:48000" } },
        { "rate atom:Int of 8 bytes", { "--option", "max:int:4:512", "--option", "sampleRate:int:8:48000" } },
        { "rate atom:Long", { "--option", "max:int:4:512", "--option", "sampleRate:long:8:48000" } },
        { "rate atom:Double", { "--option", "max:int:4:512", "--option", "sampleRate:double:8:48000" } },
        { "rate zero", { "--option", "max:int:4:512", "--option", "sampleRate:float:4:0" } },
        { "rate negative", { "--option", "max:int:4:512", "--option", "sampleRate:double:8:-48000" } },
        { "rate not a number", { "--option", "max:int:4:512", "--option", "sampleRate:float:4:nan" } },
        { "rate absurd", { "--option", "max:int:4:512", "--option", "sampleRate:double:8:1e300" } },
        { "instantiated at rate zero", { "--option", "max:int:8:512", "--sample-rate", "0" } },
        { "instantiated at a rate not a number", { "--option", "max:int:8:512", "--sample-rate", "nan" } },
        { "blocks longer than the fallback's", { "--option", "max:int:8:-1", "--block", "10000" } },
    };

    for (const auto& c : cases)
    {
        auto arguments = c.arguments;
        arguments.addArray ({ "--seconds", "0.5", "--position", "speed-frame" });
        auto values = runLv2 (arguments);
        EXPECT_EQ (values["instantiated"], "1") << c.name;
        EXPECT_EQ (values["outputFinite"], "1") << c.name;
        // A speed and a frame, no tempo: no segment length, the input passes.
        EXPECT_EQ (values["outputEqualsInput"], "1") << c.name << ", " << values["changedSamples"] << " samples changed";
    }
}

TEST_F (PluginBinary, Lv2ReversesAsUsualWhenInstantiatedAsAudacityDoes)
{
    // With a tempo in the position, the effect runs: instantiated with
    // Audacity's options it gives exactly what it gives with the options in
    // the form JUCE's client reads itself.
    const auto render = [this] (const juce::StringArray& options, const juce::String& name) {
        const auto out = folder.getChildFile (name + ".f32");
        auto arguments = options;
        arguments.addArray ({ "--seconds", "2", "--position", "tempo", "--bpm", "120", "--sample-rate", "44100", "--out", out.getFullPathName() });
        auto values = runLv2 (arguments);
        EXPECT_EQ (values["instantiated"], "1") << name;
        EXPECT_EQ (values["outputFinite"], "1") << name;
        EXPECT_GT (values["changedSamples"].getIntValue(), 44100) << name << ": a second of reversed segments";
        juce::MemoryBlock data;
        out.loadFileAsData (data);
        return data;
    };

    const auto asAudacity = render (audacityOptions, "audacity");
    const auto asJuce = render ({ "--option", "max:int:4:512" }, "juce");
    EXPECT_EQ (asAudacity.getSize(), (size_t) 2 * 2 * 44100 * sizeof (float));
    EXPECT_TRUE (asAudacity == asJuce);
}
