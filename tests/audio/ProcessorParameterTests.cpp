/*
 * Tests the four host parameters and how their values reach the processor. It checks the defaults,
 * texts, step counts and choices the host sees, and that the Reverse text agrees with what the
 * audio does. It traces how normalised values map onto the processor's members (loopBars, the
 * on/off and mix smoother targets, and the effect's fade), and that non-finite host values change
 * nothing. It also checks that changes made between blocks take effect from the next rendered
 * block: the mix as a ramp, the loop length as a new segment length.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>

#include "support/ProcessorTestRig.h"

TEST (ProcessorParameters, WhatTheHostSeesAtTheStart)
{
    struct Expected
    {
        const char* id;
        const char* name;
        float value;
        const char* text;
        bool optionsMenu;
        bool boolean;
        int steps; // 0: continuous
        juce::StringArray valueTexts;
    };
    // The order of the rows is the parameter index order, and the later tests reach parameters by
    // index: 0 Reverse, 1 Fade, 2 Dry/Wet, 3 Loop. Loop's default of 0.2 is choice 1 of 6 (1/5),
    // which is "1/4 Bar".
    const Expected expected[] = {
        { "revOn", "Reverse", 1.0f, "On", true, true, 2, { "Off", "On" } },
        { "fade", "Fade", 0.0f, "1.0%", false, false, 0, {} },
        { "mix", "Dry/Wet", 1.0f, "0/100", false, false, 0, {} },
        { "loop", "Loop", 0.2f, "1/4 Bar", true, false, 6, { "1/8 Bar", "1/4 Bar", "1/2 Bar", "1 Bar", "2 Bars", "4 Bars" } },
    };

    CorvaneLoopAudioProcessor processor;
    const auto& parameters = processor.getParameters();
    ASSERT_EQ (parameters.size(), 4);

    for (int i = 0; i < 4; ++i)
    {
        const auto& e = expected[i];
        auto* p = dynamic_cast<ostrel::ExoAudioParameter*> (parameters[i]);
        ASSERT_NE (p, nullptr);
        EXPECT_EQ (p->parameterID, e.id);
        EXPECT_EQ (p->getName (100), e.name);
        EXPECT_FLOAT_EQ (p->getValue(), e.value) << e.id;
        EXPECT_FLOAT_EQ (p->getDefaultValue(), e.value) << e.id;
        EXPECT_EQ (p->getCurrentValueAsText(), e.text) << e.id;
        EXPECT_EQ (p->showOptionsMenu, e.optionsMenu) << e.id;
        EXPECT_EQ (p->getLabel(), "");
        EXPECT_TRUE (p->isAutomatable());
        EXPECT_EQ (p->isBoolean(), e.boolean) << e.id;
        EXPECT_EQ (p->isDiscrete(), e.steps > 0) << e.id;
        // A continuous parameter reports the host's default number of steps, not 0.
        EXPECT_EQ (p->getNumSteps(), e.steps > 0 ? e.steps : juce::AudioProcessor::getDefaultNumParameterSteps()) << e.id;
        EXPECT_EQ (p->getAllValueStrings(), e.valueTexts) << e.id;
    }

    auto* loop = processor.pluginState.getParameter ("loop");
    EXPECT_EQ (loop->choices, (juce::StringArray { "1/8 Bar", "1/4 Bar", "1/2 Bar", "1 Bar", "2 Bars", "4 Bars" }));
    EXPECT_TRUE (loop->hasChoices);
    EXPECT_EQ (processor.pluginState.pluginFolderName, "Reverse");
    // Fade's normalised default of 0 is its ranged minimum of 0.01, which is why its text reads
    // "1.0%".
    EXPECT_FLOAT_EQ (processor.pluginState.getParameter ("fade")->getRangedValue(), 0.01f) << "Fade starts at its minimum";
}

TEST (ProcessorParameters, ReverseTextSaysWhatTheAudioDoes)
{
    // Fully wet, so "Off" must mean the dry input and "On" the reversed one.
    for (const float value : { 0.0f, 0.026f, 0.3f, 0.5f, 0.5001f, 0.7f, 1.0f })
    {
        ProcessorRig rig;
        auto* reverse = rig.processor.getParameters()[0];
        reverse->setValue (value);
        const auto text = reverse->getCurrentValueAsText();

        const auto input = testSignal (44100);
        const auto output = rig.render (input);
        // The first 4096 samples are left out of the comparison. From there on, the output either
        // equals the input exactly (Off) or the text must say On.
        const bool dry = std::equal (output.begin() + 4096, output.end(), input.begin() + 4096);

        // Normalised 0.5 reads as Off, because halves round to the even neighbour, while 0.5001
        // reads as On.
        EXPECT_EQ (text, dry ? "Off" : "On") << value;
    }
}

TEST (ProcessorParameters, HostValuesDriveTheAudioMembers)
{
    struct Case
    {
        int index;
        float normalised;
        double loopBars;
        float onOffTarget;
        float fade;
        float mixTarget;
    };
    // Loop's ranged value is the normalised value times 5, rounded half to even. For example, 0.5
    // gives 2.5, which rounds to 2, the choice "1/2 Bar" (0.5 bars). Fade's ranged value is 0.01 +
    // 0.99 v, halved for the effect: 0.5 gives 0.505, then 0.2525, and the default of 0.01 gives
    // 0.005.
    const Case cases[] = {
        { 3, 0.5f, 0.5, 1.0f, 0.005f, 1.0f }, // ranged 2.5 rounds to 2
        { 3, 0.3f, 0.5, 1.0f, 0.005f, 1.0f }, // 1.5 rounds to 2
        { 3, 0.1f, 0.125, 1.0f, 0.005f, 1.0f }, // 0.5 rounds to 0
        { 3, 1.0f, 4.0, 1.0f, 0.005f, 1.0f },
        { 3, 1.7f, 4.0, 1.0f, 0.005f, 1.0f }, // unclamped host value: the range clamps
        { 0, 0.5f, 0.25, 0.0f, 0.005f, 1.0f }, // halves go to the even neighbour: off
        { 0, 0.51f, 0.25, 1.0f, 0.005f, 1.0f },
        { 0, 0.0f, 0.25, 0.0f, 0.005f, 1.0f },
        { 1, 1.0f, 0.25, 1.0f, 0.5f, 1.0f }, // the effect's fade is half the Fade value
        { 1, 0.5f, 0.25, 1.0f, 0.2525f, 1.0f },
        { 2, 0.5f, 0.25, 1.0f, 0.005f, 0.5f },
    };

    for (const auto& c : cases)
    {
        CorvaneLoopAudioProcessor processor;
        processor.getParameters()[c.index]->setValue (c.normalised);
        EXPECT_EQ (processor.loopBars, c.loopBars) << c.index << " at " << c.normalised;
        EXPECT_EQ (processor.onOffSmoother.target, c.onOffTarget) << c.index << " at " << c.normalised;
        EXPECT_FLOAT_EQ (processor.reverse.fade.load(), c.fade) << c.index << " at " << c.normalised;
        EXPECT_EQ (processor.mixSmoother.target, c.mixTarget) << c.index << " at " << c.normalised;
    }
}

TEST (ProcessorParameters, NonFiniteHostValuesChangeNothing)
{
    CorvaneLoopAudioProcessor processor;

    // Every parameter is given both a NaN and an infinity, and each must keep its default value.
    for (auto* p : processor.getParameters())
        for (const float bad : { std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity() })
        {
            p->setValue (bad);
            EXPECT_EQ (p->getValue(), p->getDefaultValue());
        }

    // None of the audio members moved from their defaults.
    EXPECT_EQ (processor.mixSmoother.target, 1.0f);
    EXPECT_EQ (processor.onOffSmoother.target, 1.0f);
    EXPECT_EQ (processor.loopBars, 0.25);
    EXPECT_EQ (processor.reverse.fade.load(), 0.005f);
}

TEST (ProcessorParameters, DryWetAutomationRampsFromTheNextBlock)
{
    // Silent wet signal, input 1.0: the output is the dry share, 1 - m.
    ProcessorRig rig;
    // A quarter-bar segment (22050 samples, as checked below) of silence is captured, so the wet
    // side plays only silence afterwards.
    rig.render (constant (22050, 0.0f));
    EXPECT_EQ (rig.render (constant (512, 1.0f))[511], 0.0f);

    rig.processor.getParameters()[2]->setValue (0.0f);
    // Dry/Wet goes from fully wet to fully dry between blocks, with a single 2048-sample block
    // following.
    const auto out = rig.render (constant (2048, 1.0f), 2048);

    // The ramp lasts 1764 samples, which is 0.04 s at 44100 Hz. The smoother steps before each
    // sample, so sample i carries (i + 1) / 1764 of the dry input.
    for (int i = 0; i < 1764; ++i)
        ASSERT_NEAR (out[(size_t) i], (float) (i + 1) / 1764.0f, 1e-4f) << i;

    // At sample 1764 the ramp is finished and the output is the dry input, exactly 1.0.
    EXPECT_EQ (out[1764], 1.0f);
}

TEST (ProcessorParameters, LoopChangesTheSegmentAtTheNextBlock)
{
    ProcessorRig rig;
    rig.render (constant (1000, 0.0f));
    // 22050 samples is a quarter of the 88200-sample "1 Bar" length checked below.
    EXPECT_EQ (rig.processor.reverse.segmentLength, 22050);
    // 0.6 times 5 gives 3, the choice "1 Bar".
    rig.processor.getParameters()[3]->setValue (0.6f); // "1 Bar"
    // The new length is applied only once a block is rendered, so a 10-sample block is enough.
    rig.render (constant (10, 0.0f));
    EXPECT_EQ (rig.processor.reverse.segmentLength, 88200);
}
