/*
 * Checks the parameter class and its mix, percent and on/off kinds. It covers how a normalised
 * value becomes display text, how text typed into a host reads back to a value, what steps hosts
 * are told, and how setValue reaches callbacks, listeners and bound controls. Callbacks run inside
 * setValue. Listeners and the slider, button or combo box follow on the message thread, so tests
 * that check controls run the dispatch loop after setting. Tests clear or unbind a control before
 * it is destroyed.
 */
#include <gtest/gtest.h>

#include <limits>
#include <thread>

#include "ostrel/state/ExoAudioParameter.h"

namespace
{
using ostrel::ExoAudioParameter;

// Runs the message loop for 30 ms so that control updates setValue left for the message thread are
// delivered.
void runMessageLoop()
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil (30);
}

struct CountingListener : ExoAudioParameter::Listener
{
    // Records the value at the time of the call, so a test can tell which of several set values
    // one coalesced update carried.
    void parameterChanged (ExoAudioParameter& p) override
    {
        ++changes;
        seenValue = p.getValue();
    }
    void popupMenuResult (ExoAudioParameter&, int) override {}
    int changes = 0;
    float seenValue = -1.0f;
};

// One choice per integer of a 0 to 5 range with step 1, so normalised 0.2 is ranged 1, choice b.
const juce::StringArray sixChoices { "a", "b", "c", "d", "e", "f" };
} // namespace

// Mix shows dry/wet with the wet percent rounded half to even, e.g. 0.125 gives wet 12.5, hence
// 12, and dry 88. Percent shows one place, and on/off is On only above 0.5. Choices show the
// choice at the ranged value; wideChoices at 0.9 is index 9 of six and gives empty text. Plain
// shows the ranged value, e.g. 0.6 of 0 to 5 gives 3.0.
TEST (Parameter, DisplayTexts)
{
    struct Case
    {
        const char* kind;
        float value;
        const char* text;
    };
    const Case cases[] = {
        { "mix", 0.125f, "88/12" }, { "mix", 0.135f, "86/14" }, { "mix", 1.0f, "0/100" }, { "mix", 0.0f, "100/0" }, { "mix", 0.25f, "75/25" }, { "mix", 0.5f, "50/50" }, { "percent", 0.123f, "12.3%" }, { "percent", 1.0f, "100.0%" }, { "percent", 0.0f, "0.0%" }, { "percent", 0.5f, "50.0%" }, { "onoff", 0.1f, "Off" }, { "onoff", 0.026f, "Off" }, { "onoff", 0.5f, "Off" }, { "onoff", 0.51f, "On" }, { "onoff", 0.0f, "Off" }, { "onoff", 1.0f, "On" }, { "choices", 0.2f, "b" }, { "choices", 1.0f, "f" }, { "choices", 0.0f, "a" }, { "choices", 0.3f, "c" }, { "plain0to5", 0.6f, "3.0" }, { "plain0to1", 0.125f, "0.13" }, { "plain0to1", 0.5f, "0.5" }, { "wideChoices", 0.9f, "" }, // index 9 of six choices
    };

    for (const auto& c : cases)
    {
        const juce::String kind (c.kind);
        std::unique_ptr<ExoAudioParameter> p;

        if (kind == "mix")
            p = std::make_unique<ostrel::MixParameter> ("p", "P", 0.0f, 0.0f, 1.0f, 0.01f);
        else if (kind == "percent")
            p = std::make_unique<ostrel::PercentParameter> ("p", "P", 0.0f, 0.0f, 1.0f);
        else if (kind == "onoff")
            p = std::make_unique<ostrel::OnOffParameter> ("p", "P", 0.0f, 0.0f, 1.0f);
        else if (kind == "plain0to5")
            p = std::make_unique<ExoAudioParameter> ("p", "P", 0.0f, 0.0f, 5.0f, 1.0f);
        else if (kind == "plain0to1")
            p = std::make_unique<ExoAudioParameter> ("p", "P", 0.0f, 0.0f, 1.0f);
        else
            p = std::make_unique<ExoAudioParameter> ("p", "P", 0.0f, 0.0f, kind == "wideChoices" ? 10.0f : 5.0f, 1.0f);

        // "hoices" matches both choices and wideChoices.
        if (kind.contains ("hoices"))
        {
            p->choices = sixChoices;
            p->hasChoices = true;
        }

        p->setValue (c.value);
        EXPECT_EQ (p->getText (p->getValue(), 100), juce::String (c.text)) << c.kind << " at " << c.value;
        EXPECT_EQ (p->getCurrentValueAsText(), juce::String (c.text)) << c.kind << " at " << c.value;
    }
}

TEST (Parameter, TextDescribesTheGivenValueAndIgnoresLengthLimits)
{
    // Hosts ask for the text of values other than the current one: VST3's
    // string for a value, LV2's scale points, a list of steps.
    ostrel::MixParameter p ("mix", "A rather long display name", 1.0f, 0.0f, 1.0f, 0.01f);
    p.setValue (0.5f);
    // 0.9 is wet 90 and dry 10, whatever the current 0.5; the limit of 4 characters is not
    // applied.
    EXPECT_EQ (p.getText (0.9f, 4), "10/90");
    EXPECT_EQ (p.getCurrentValueAsText(), "50/50");
    // The name ignores its length limit too, and there is no unit label.
    EXPECT_EQ (p.getName (4), "A rather long display name");
    EXPECT_EQ (p.getLabel(), "");
}

// Discrete only once it has choices; it then has one step per choice, and the text at i/5 is
// choice i. On/off is boolean with the steps Off and On. Mix and percent report the default step
// count and no value strings.
TEST (Parameter, StepsAsHostsSeeThem)
{
    ExoAudioParameter loop ("loop", "Loop", 1.0f, 0.0f, 5.0f, 1.0f);
    EXPECT_FALSE (loop.isDiscrete()) << "no choices yet";

    loop.choices = sixChoices;
    loop.hasChoices = true;
    EXPECT_TRUE (loop.isDiscrete());
    EXPECT_FALSE (loop.isBoolean());
    EXPECT_EQ (loop.getNumSteps(), 6);
    EXPECT_EQ (loop.getAllValueStrings(), sixChoices);

    for (int i = 0; i < 6; ++i)
        EXPECT_EQ (loop.getText ((float) i / 5.0f, 1024), sixChoices[i]);

    ostrel::OnOffParameter reverse ("revOn", "Reverse", 1.0f, 0.0f, 1.0f);
    EXPECT_TRUE (reverse.isBoolean());
    EXPECT_TRUE (reverse.isDiscrete());
    EXPECT_EQ (reverse.getNumSteps(), 2);
    EXPECT_EQ (reverse.getAllValueStrings(), juce::StringArray ({ "Off", "On" }));

    ostrel::MixParameter mix ("mix", "Dry/Wet", 1.0f, 0.0f, 1.0f, 0.01f);
    ostrel::PercentParameter fade ("fade", "Fade", 0.0f, 0.01f, 1.0f);

    for (const ExoAudioParameter* continuous : { (const ExoAudioParameter*) &mix, (const ExoAudioParameter*) &fade })
    {
        EXPECT_FALSE (continuous->isDiscrete());
        EXPECT_FALSE (continuous->isBoolean());
        EXPECT_EQ (continuous->getNumSteps(), juce::AudioProcessor::getDefaultNumParameterSteps());
        EXPECT_TRUE (continuous->getAllValueStrings().isEmpty());
    }
}

// bind with true sets the button at once from the default 1.0, so it starts lit. After each change
// and a loop run, the button is lit exactly when the text reads On, so 0.5 stays dark.
TEST (Parameter, BoundButtonIsLitExactlyWhenTheValueRoundsToOn)
{
    ostrel::OnOffParameter p ("revOn", "Reverse", 1.0f, 0.0f, 1.0f);
    juce::ToggleButton button;
    p.bind (&button, true);
    EXPECT_TRUE (button.getToggleState());

    for (const auto& [value, lit] : { std::pair { 0.3f, false }, { 0.5f, false }, { 0.7f, true }, { 0.026f, false }, { 1.0f, true } })
    {
        p.setValue (value);
        runMessageLoop();
        EXPECT_EQ (button.getToggleState(), lit) << value;
        EXPECT_EQ (p.getCurrentValueAsText(), lit ? "On" : "Off") << value;
    }

    // Unbinds the button before it is destroyed at the end of the test.
    p.removeAnyListeners();
}

// Disabling only the parent is enough: the slider then counts as disabled, and getText gives
// Disabled for any value.
TEST (Parameter, DisabledSliderShowsDisabled)
{
    ExoAudioParameter p ("p", "P", 0.0f, 0.0f, 5.0f, 1.0f);
    juce::Component parent;
    juce::Slider slider;
    parent.addAndMakeVisible (slider);
    p.slider = &slider;
    EXPECT_EQ (p.getText (0.0f, 10), "0.0");

    parent.setEnabled (false);
    EXPECT_EQ (p.getText (0.0f, 10), "Disabled");
    p.slider = nullptr;
}

namespace
{
/** One of the plug-in's four kinds of parameter, as it registers them. */
std::unique_ptr<ExoAudioParameter> pluginParameter (const juce::String& kind)
{
    if (kind == "reverse")
        return std::make_unique<ostrel::OnOffParameter> ("revOn", "Reverse", 1.0f, 0.0f, 1.0f);

    if (kind == "fade")
        return std::make_unique<ostrel::PercentParameter> ("fade", "Fade", 0.0f, 0.01f, 1.0f);

    if (kind == "mix")
        return std::make_unique<ostrel::MixParameter> ("mix", "Dry/Wet", 1.0f, 0.0f, 1.0f, 0.01f);

    // Loop and plain share a range of 0 to 5 in steps of 1. Only loop gets choices, so plain shows
    // and reads numbers.
    auto p = std::make_unique<ExoAudioParameter> ("loop", "Loop", 1.0f, 0.0f, 5.0f, 1.0f);

    if (kind == "loop")
    {
        // Six choices 0.2 apart in normalised value; 1/2 Bar sits at 0.4.
        p->choices = { "1/8 Bar", "1/4 Bar", "1/2 Bar", "1 Bar", "2 Bars", "4 Bars" };
        p->hasChoices = true;
    }

    return p;
}
} // namespace

TEST (Parameter, TextTypedIntoAHostBecomesTheValueItMeans)
{
    // Every parameter starts at normalised 0.4 (Loop: 0.4, "1/2 Bar"), so
    // text that cannot be read must give 0.4 back.
    struct Case
    {
        const char* kind;
        const char* text;
        float value;
    };
    // Reverse takes on/off in any case and spacing, or a number rounded at 0.5. Loop takes a
    // choice's name or its leading number alone. Fade maps a percent of the 0.01 to 1 range: 12.5
    // gives (0.125 - 0.01) / 0.99 = 0.11616, clamped at both ends. Mix reads dry/wet normalised by
    // the sum, so 30/10 gives 10/40 = 0.25, or a lone wet percent.
    const Case cases[] = {
        { "reverse", "On", 1.0f },
        { "reverse", "off", 0.0f },
        { "reverse", " OFF ", 0.0f },
        { "reverse", "oN", 1.0f },
        { "reverse", "1", 1.0f },
        { "reverse", "0", 0.0f },
        { "reverse", "0.3", 0.0f },
        { "reverse", "maybe", 0.4f },
        { "reverse", "", 0.4f },
        { "loop", "1/8 Bar", 0.0f },
        { "loop", "1/2 bar", 0.4f },
        { "loop", "2 Bars", 0.8f },
        { "loop", "  4 BARS ", 1.0f },
        { "loop", "1 Bar", 0.6f },
        { "loop", "3 Bars", 0.4f },
        // A choice without its unit, as a host's text field may be typed.
        { "loop", "2", 0.8f },
        { "loop", "1/4", 0.2f },
        { "loop", " 1 ", 0.6f },
        { "loop", "3", 0.4f },
        { "loop", "Bars", 0.4f },
        { "fade", "12.5%", 0.11616162f },
        { "fade", "12.5", 0.11616162f },
        { "fade", "100.0%", 1.0f },
        { "fade", "1.0%", 0.0f },
        { "fade", "0%", 0.0f },
        { "fade", "250%", 1.0f },
        { "fade", "+50 %", 0.49494949f },
        { "fade", "half", 0.4f },
        { "fade", "12.5%%", 0.4f },
        { "fade", "1e1", 0.09090909f },
        { "fade", "nan", 0.4f },
        { "mix", "50/50", 0.5f },
        { "mix", "75/25", 0.25f },
        { "mix", "0/100", 1.0f },
        { "mix", "100/0", 0.0f },
        { "mix", "60", 0.6f },
        { "mix", "60%", 0.6f },
        { "mix", "30/10", 0.25f },
        { "mix", "0/0", 0.4f },
        { "mix", "a/b", 0.4f },
        { "mix", "-10/50", 0.4f },
        { "mix", "150", 1.0f },
        { "mix", "wet", 0.4f },
        { "plain", "3.0", 0.6f },
        { "plain", "7", 1.0f },
        { "plain", "-1", 0.0f },
        { "plain", "3 apples", 0.4f },
    };

    for (const auto& c : cases)
    {
        auto p = pluginParameter (c.kind);
        p->setValue (0.4f);
        EXPECT_NEAR (p->getValueForText (c.text), c.value, 1.0e-6f) << c.kind << " '" << c.text << "'";
    }
}

TEST (Parameter, TextThatNamesNoValueReadsAsNone)
{
    // What a host asks about before it applies a text: each of these names
    // no value, and each text the parameter shows names one.
    const std::pair<const char*, const char*> nothing[] = {
        { "reverse", "maybe" },
        { "reverse", "" },
        { "reverse", "nan" },
        { "loop", "3 Bars" },
        { "loop", "3" },
        { "loop", "Bars" },
        { "loop", "" },
        { "loop", "1/8 Bars" },
        { "fade", "half" },
        { "fade", "12.5%%" },
        { "fade", "nan" },
        { "fade", "inf%" },
        { "fade", "" },
        { "mix", "0/0" },
        { "mix", "a/b" },
        { "mix", "-10/50" },
        { "mix", "wet" },
        { "mix", "" },
        { "plain", "3 apples" },
        { "plain", "" },
    };

    for (const auto& [kind, text] : nothing)
        EXPECT_FALSE (pluginParameter (kind)->readValueForText (text).has_value()) << kind << " '" << text << "'";

    // Every text shown for 0 to 1 in hundredths must read back to a value whose text is the same.
    for (const auto* kind : { "reverse", "loop", "fade", "mix", "plain" })
    {
        const auto p = pluginParameter (kind);

        for (int i = 0; i <= 100; ++i)
        {
            const auto text = p->getText ((float) i / 100.0f, 1024);
            const auto read = p->readValueForText (text);
            ASSERT_TRUE (read.has_value()) << kind << " '" << text << "'";
            EXPECT_EQ (p->getText (*read, 1024), text) << kind;
        }
    }
}

// With three choices at 0, 0.5 and 1, "1" starts both 1 Bar and 1 Beat and so names neither. "2"
// starts only 2 Bars; a full name such as "1 beat" is matched regardless of case.
TEST (Parameter, AChoiceWithoutItsUnitThatTwoChoicesShareNamesNeither)
{
    ExoAudioParameter p ("length", "Length", 0.0f, 0.0f, 2.0f, 1.0f);
    p.choices = { "1 Bar", "1 Beat", "2 Bars" };
    p.hasChoices = true;

    EXPECT_FALSE (p.readValueForText ("1").has_value());
    EXPECT_EQ (p.readValueForText ("1 beat"), std::optional<float> (0.5f));
    EXPECT_EQ (p.readValueForText ("2"), std::optional<float> (1.0f));
}

// For the continuous kinds and on/off, the text of each thousandth goes through getValueForText
// and back to the same text.
TEST (Parameter, TextOfEveryValueReadsBackToTheSameText)
{
    ostrel::MixParameter mix ("mix", "Dry/Wet", 1.0f, 0.0f, 1.0f, 0.01f);
    ostrel::PercentParameter fade ("fade", "Fade", 0.0f, 0.01f, 1.0f);
    ostrel::OnOffParameter reverse ("revOn", "Reverse", 1.0f, 0.0f, 1.0f);

    for (const ExoAudioParameter* p : { (const ExoAudioParameter*) &mix, (const ExoAudioParameter*) &fade, (const ExoAudioParameter*) &reverse })
    {
        for (int i = 0; i <= 1000; ++i)
        {
            const auto text = p->getText ((float) i / 1000.0f, 1024);
            EXPECT_EQ (p->getText (p->getValueForText (text), 1024), text) << p->parameterID << " " << i;
        }
    }
}

// The default is clamped into min to max and then normalised, and the starting value is that
// default. Default 7 of 0 to 5 gives 1 normalised and 5 ranged; default 1 gives 0.2.
TEST (Parameter, DefaultsAreNormalisedAndClampedIntoTheRange)
{
    struct Case
    {
        float def, min, max, normalised, ranged;
    };
    const Case cases[] = {
        { 0.0f, 0.01f, 1.0f, 0.0f, 0.01f }, // below the minimum
        { 1.0f, 0.0f, 5.0f, 0.2f, 1.0f },
        { 7.0f, 0.0f, 5.0f, 1.0f, 5.0f }, // above the maximum
        { 0.5f, 0.0f, 1.0f, 0.5f, 0.5f },
    };

    for (const auto c : cases)
    {
        ExoAudioParameter p ("p", "P", c.def, c.min, c.max);
        EXPECT_FLOAT_EQ (p.getDefaultValue(), c.normalised);
        EXPECT_FLOAT_EQ (p.getValue(), c.normalised);
        EXPECT_FLOAT_EQ (p.getRangedValue(), c.ranged);
    }
}

TEST (Parameter, SetValueCallsEveryCallbackInBindingOrderOnlyOnChange)
{
    ExoAudioParameter p ("loop", "Loop", 1.0f, 0.0f, 5.0f, 1.0f);
    std::vector<std::pair<int, float>> calls;
    p.callbacks.add ([&calls] (float v) { calls.push_back ({ 1, v }); });
    p.callbacks.add ([&calls] (float v) { calls.push_back ({ 2, v }); });

    struct Step
    {
        float value;
        bool changes;
    };
    const Step steps[] = {
        { 0.3f, true },
        { 0.3f, false }, // the same value twice: one call
        { 0.2f, true },
        { 0.2f + 1e-20f, false }, // closer than the double epsilon
        { std::numeric_limits<float>::quiet_NaN(), false },
        { std::numeric_limits<float>::infinity(), false },
        { -std::numeric_limits<float>::infinity(), false },
        { 1.5f, true }, // stored unclamped
        { 0.0f, true },
    };

    // Default 1 of 0 to 5 is normalised 0.2; a step that changes nothing must leave the current
    // value here.
    float expected = 0.2f;

    for (const auto& step : steps)
    {
        calls.clear();
        p.setValue (step.value);

        if (step.changes)
        {
            expected = step.value;
            ASSERT_EQ (calls.size(), 2u) << step.value;
            EXPECT_EQ (calls[0].first, 1);
            EXPECT_EQ (calls[1].first, 2);
            EXPECT_FLOAT_EQ (calls[0].second, 5.0f * juce::jlimit (0.0f, 1.0f, step.value)) << "the ranged value";
        }
        else
        {
            EXPECT_TRUE (calls.empty()) << step.value;
        }

        EXPECT_EQ (p.getValue(), expected) << step.value;
    }

    // Handles the control updates these changes posted within this test.
    runMessageLoop();
}

// While loading from state, two changes leave one update pending and no listener called. One loop
// run then calls each listener once with the latest 0.6, sets the slider to the ranged 3.0 and
// clears both flags. With notifyControls off, nothing reaches the listeners.
TEST (Parameter, ControlUpdatesCoalesceOnTheMessageThread)
{
    ExoAudioParameter p ("loop", "Loop", 1.0f, 0.0f, 5.0f, 1.0f);
    CountingListener first, second;
    p.listeners.add (&first);
    p.listeners.add (&second);
    juce::Slider slider;
    slider.setRange (0.0, 5.0);
    p.slider = &slider;

    p.loadingFromState = true;
    p.setValue (0.4f);
    p.setValue (0.6f);
    EXPECT_TRUE (p.updating);
    EXPECT_EQ (first.changes, 0) << "nothing before the message thread runs";

    runMessageLoop();
    EXPECT_EQ (first.changes, 1);
    EXPECT_EQ (second.changes, 1);
    EXPECT_FLOAT_EQ (first.seenValue, 0.6f);
    EXPECT_DOUBLE_EQ (slider.getValue(), 3.0) << "the slider gets the ranged value";
    EXPECT_FALSE (p.updating);
    EXPECT_FALSE (p.loadingFromState);

    p.notifyControls = false;
    p.setValue (0.8f);
    runMessageLoop();
    EXPECT_EQ (first.changes, 1) << "no update while control notifications are off";
    p.slider = nullptr;
}

TEST (Parameter, ChangesOffTheMessageThreadPostNothingAndStillReachTheControls)
{
    // The audio thread of a VST3 or LV2 host: setValue there raises a flag
    // instead of posting a message, and the controls follow on the message
    // thread all the same, once for several changes.
    ExoAudioParameter p ("loop", "Loop", 1.0f, 0.0f, 5.0f, 1.0f);
    CountingListener listener;
    p.listeners.add (&listener);
    juce::Slider slider;
    slider.setRange (0.0, 5.0);
    p.slider = &slider;

    // Off the message thread, setValue only sets controlUpdatePending. The message thread picks
    // the flag up during the 100 ms run and brings the controls to the last value, 0.8, ranged 4.
    std::thread audio ([&p] {
        p.setValue (0.4f);
        p.setValue (0.8f);
    });
    audio.join();

    EXPECT_FALSE (p.isUpdatePending()) << "no message was posted";
    EXPECT_TRUE (p.controlUpdatePending);

    juce::MessageManager::getInstance()->runDispatchLoopUntil (100);
    EXPECT_EQ (listener.changes, 1);
    EXPECT_FLOAT_EQ (listener.seenValue, 0.8f);
    EXPECT_DOUBLE_EQ (slider.getValue(), 4.0);
    EXPECT_FALSE (p.controlUpdatePending);
    p.slider = nullptr;
}

// Listeners are called from the last added. One that clears the list while it is being called
// stops the walk, so stays is never called.
TEST (Parameter, ListenersMayLeaveDuringTheWalk)
{
    struct Leaving : CountingListener
    {
        void parameterChanged (ExoAudioParameter& p) override
        {
            CountingListener::parameterChanged (p);
            p.listeners.clear();
        }
    };

    ExoAudioParameter p ("p", "P", 0.0f, 0.0f, 1.0f);
    CountingListener stays;
    Leaving leaves;
    p.listeners.add (&stays);
    p.listeners.add (&leaves); // called first: the last added goes first
    p.setValue (0.5f);
    runMessageLoop();
    EXPECT_EQ (leaves.changes, 1);
    EXPECT_EQ (stays.changes, 0);
}

// A bare button follows the ranged value: 0 is off, 0.3 on.
TEST (Parameter, ButtonAndComboBoxFollowTheValue)
{
    ExoAudioParameter onOff ("on", "On", 1.0f, 0.0f, 1.0f);
    juce::ToggleButton button;
    onOff.button = &button;
    onOff.setValue (0.0f);
    runMessageLoop();
    EXPECT_FALSE (button.getToggleState());
    onOff.setValue (0.3f);
    runMessageLoop();
    EXPECT_TRUE (button.getToggleState()) << "any ranged value other than 0 is on";
    onOff.button = nullptr;

    for (const bool startsAtOne : { false, true })
    {
        ExoAudioParameter loop ("loop", "Loop", 1.0f, 0.0f, 5.0f, 1.0f);
        juce::ComboBox box;

        for (int id = 0; id <= 6; ++id)
            if (id > 0)
                box.addItem (juce::String (id), id);

        // The ids start at 1, so the box holds ids 1 to 6. Index 2 is selected as id 2, or as id 3
        // when comboIdStartsAtOne adds one. removeAnyListeners also clears comboBox.
        loop.comboIdStartsAtOne = startsAtOne;
        loop.bind (&box, true);
        loop.setValue (0.5f); // ranged 2.5, rounds to 2
        runMessageLoop();
        EXPECT_EQ (box.getSelectedId(), startsAtOne ? 3 : 2);
        loop.removeAnyListeners();
        EXPECT_EQ (loop.comboBox, nullptr);
    }
}

// With a type set, callbacks get its getTypeValue and getText its getTypeText, whatever the
// normalised value.
TEST (Parameter, RangedValueComesFromTheTypeWhenOneIsSet)
{
    struct Fixed : ostrel::ParameterType
    {
        juce::String getTypeText() override { return "fixed"; }
        float getTypeValue() override { return 42.0f; }
    };

    ExoAudioParameter p ("p", "P", 0.0f, 0.0f, 1.0f);
    float received = 0.0f;
    p.callbacks.add ([&received] (float v) { received = v; });
    p.parameterType = std::make_unique<Fixed>();
    p.setValue (0.5f);
    EXPECT_EQ (received, 42.0f);
    EXPECT_EQ (p.getText (0.5f, 10), "fixed");
    runMessageLoop();
}

// Percent text is of the ranged value. Normalised 0.5 in 0.01 to 1 is 0.01 + 0.5 × 0.99 = 0.505,
// shown as 50.5%. The default 0 is clamped to 0.01, shown as 1.0%.
TEST (Parameter, PercentShowsTheAmountInUse)
{
    // A range that starts above 0 shows its own units, not the normalised position.
    ostrel::PercentParameter fade ("fade", "Fade", 0.0f, 0.01f, 1.0f);
    EXPECT_EQ (fade.getCurrentValueAsText(), "1.0%");
    fade.setValue (1.0f);
    EXPECT_EQ (fade.getCurrentValueAsText(), "100.0%");
    fade.setValue (0.5f);
    EXPECT_EQ (fade.getCurrentValueAsText(), "50.5%");
    juce::MessageManager::getInstance()->runDispatchLoopUntil (10);
}
