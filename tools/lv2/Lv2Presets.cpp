// corvane-lv2-presets: writes the factory presets into the built LV2 bundle.
//
//   corvane-lv2-presets BUNDLE-FOLDER
//
// Writes BUNDLE-FOLDER/presets.ttl, one pset:Preset per factory preset, and
// prints on stdout the lines that announce them in manifest.ttl (the build
// appends those; see cmake/Lv2Description.cmake).
//
// Each preset is the state the plug-in itself saves after its four parameters
// are set as the preset says, under the key JUCE's LV2 client restores a state
// from, in the text form it stores one in. So a host applies a preset exactly
// as it restores a project: through the plug-in's state interface.

#include <juce_core/juce_core.h>
#include <juce_events/juce_events.h>

#include <cstdio>
#include <stdexcept>

#include "plugin/FactoryPresets.h"
#include "plugin/PluginProcessor.h"

namespace
{
// The key under which JUCE 7.0.5's LV2 client stores and restores the state
// text (JucePluginLV2UriState in juce_LV2_Client.cpp).
const juce::String stateKey = juce::String (JucePlugin_LV2URI) + ":StateString";

juce::String presetUri (const FactoryPreset& preset)
{
    return juce::String (JucePlugin_LV2URI) + ":preset-" + preset.symbol;
}

void apply (CorvaneLoopAudioProcessor& processor, const FactoryPreset& preset)
{
    // As a host sets them: through the parameters, in their own units.
    const auto set = [&processor] (const char* id, float value) {
        auto* parameter = processor.pluginState.getParameter (id);
        parameter->setValue (parameter->range.convertTo0to1 (value));
    };

    set (REVERSE, preset.reverse ? 1.0f : 0.0f);
    set (FADE, preset.fade);
    set (MIX, preset.mix);
    set (LOOP, (float) preset.loop);
}

// "Reverse On, Fade 20.0%, Dry/Wet 15/85, Loop 1/2 Bar": the parameters as the
// plug-in shows them.
juce::String describe (CorvaneLoopAudioProcessor& processor)
{
    juce::StringArray parts;

    for (auto* parameter : processor.getParameters())
        parts.add (parameter->getName (64) + " " + parameter->getCurrentValueAsText());

    return parts.joinIntoString (", ");
}

// The state a fresh instance saves with the preset applied; a second fresh
// instance must read the same four values back from it.
juce::String stateText (const FactoryPreset& preset, juce::String& description)
{
    CorvaneLoopAudioProcessor processor;
    apply (processor, preset);
    description = describe (processor);

    juce::MemoryBlock state;
    processor.getStateInformation (state);

    CorvaneLoopAudioProcessor check;
    check.setStateInformation (state.getData(), (int) state.getSize());

    for (int i = 0; i < processor.getParameters().size(); ++i)
        if (check.getParameters()[i]->getValue() != processor.getParameters()[i]->getValue())
            throw std::runtime_error (std::string ("preset '") + preset.name + "' does not load back from its state");

    return state.toBase64Encoding();
}

// One Turtle statement: the subject and its predicate-object pairs.
juce::String statement (const juce::String& subject, const juce::StringArray& pairs)
{
    return "\n<" + subject + ">\n\t" + pairs.joinIntoString (" ;\n\t") + " .\n";
}

bool isSymbol (const char* text)
{
    return juce::String (text).containsOnly ("abcdefghijklmnopqrstuvwxyz0123456789-");
}
} // namespace

int main (int argc, char* argv[])
{
    if (argc != 2)
    {
        std::fputs ("usage: corvane-lv2-presets BUNDLE-FOLDER\n", stderr);
        return 2;
    }

    const juce::ScopedJuceInitialiser_GUI juceInitialiser;
    const juce::File bundle (juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]));

    juce::String presets = "@prefix atom:  <http://lv2plug.in/ns/ext/atom#> .\n"
                           "@prefix lv2:   <http://lv2plug.in/ns/lv2core#> .\n"
                           "@prefix pset:  <http://lv2plug.in/ns/ext/presets#> .\n"
                           "@prefix rdf:   <http://www.w3.org/1999/02/22-rdf-syntax-ns#> .\n"
                           "@prefix rdfs:  <http://www.w3.org/2000/01/rdf-schema#> .\n"
                           "@prefix state: <http://lv2plug.in/ns/ext/state#> .\n";

    // Every property a description uses is defined somewhere; JUCE defines
    // none for its state key.
    presets << statement (stateKey, {
                                        "a rdf:Property",
                                        "rdfs:label \"plug-in state\"",
                                        "rdfs:comment \"The plug-in's whole state as it saves it, in JUCE's text form.\"",
                                        "rdfs:range atom:String",
                                    });

    juce::String manifest;

    try
    {
        for (const auto& preset : factoryPresets())
        {
            if (! isSymbol (preset.symbol))
                throw std::runtime_error (std::string ("preset symbol '") + preset.symbol + "' is not lower case, digits and '-'");

            juce::String description;
            const auto state = stateText (preset, description);
            const auto uri = presetUri (preset);
            const auto label = "rdfs:label \"" + juce::String (preset.name) + "\"";

            presets << statement (uri, {
                                           "a pset:Preset",
                                           "lv2:appliesTo <" JucePlugin_LV2URI ">",
                                           label,
                                           "rdfs:comment \"" + description + "\"",
                                           "state:state [\n\t\t<" + stateKey + "> \"" + state + "\"\n\t]",
                                       });

            manifest << statement (uri, {
                                            "a pset:Preset",
                                            "lv2:appliesTo <" JucePlugin_LV2URI ">",
                                            label,
                                            "rdfs:seeAlso <presets.ttl>",
                                        });
        }
    }
    catch (const std::exception& e)
    {
        std::fprintf (stderr, "corvane-lv2-presets: %s\n", e.what());
        return 1;
    }

    const auto file = bundle.getChildFile ("presets.ttl");

    if (! bundle.isDirectory() || ! file.replaceWithText (presets, false, false, "\n"))
    {
        std::fprintf (stderr, "corvane-lv2-presets: cannot write %s\n", file.getFullPathName().toRawUTF8());
        return 1;
    }

    std::fputs (manifest.toRawUTF8(), stdout);
    return 0;
}
