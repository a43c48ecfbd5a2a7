/*
 * Tests for binding plug-in parameters to controls (sliders, knobs, a button and combo boxes
 * through pluginState), and for the options menu a parameter builds over a modulation matrix. Each
 * test builds a BindingRig whose DSP callbacks record every value they receive, so a test can tell
 * what reached the audio side from what only moved a control. Changes made off the message thread
 * reach controls only on a later turn of the message loop, which is why many checks follow
 * runMessageLoop. Unbind is declared after a test's controls so that it runs first when the test
 * ends, detaching the parameters before their controls are destroyed.
 */
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "support/MessageLoop.h"
#include "support/HostView.h"
#include "support/MouseEvents.h"
#include "ostrel/controls/ParameterOptionsMenu.h"
#include "ostrel/controls/Knob.h"
#include "ostrel/controls/PopupDisplayComponent.h"
#include "plugin/window/GifButton.h"
#include "plugin/PluginProcessor.h"

// Binding a parameter to controls: the mouse methods are called here as the
// component and its mouse listeners would receive them; the window tests
// send the same through a real X server.

namespace
{
// True when the desktop reports a primary display; the value bubble test needs one to put a window
// on screen.
bool haveDisplay()
{
    return juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() != nullptr;
}

/** A processor whose parameters record what their DSP callbacks receive. */
struct BindingRig
{
    // Each bound callback appends the value it receives under its parameter ID. The map is cleared
    // after binding so a test sees only what its own actions produce.
    BindingRig()
    {
        for (const auto* id : { REVERSE, FADE, MIX, LOOP })
            processor.pluginState.bindToFunction (id, [this, id] (float v) { dspValues[id].push_back (v); });

        dspValues.clear();
        runMessageLoop();
    }

    // The parameter by ID, for tests to read or set directly.
    ostrel::ExoAudioParameter& parameter (const char* id) { return *processor.pluginState.getParameter (id); }

    CorvaneLoopAudioProcessor processor;
    std::map<juce::String, std::vector<float>> dspValues;
};

/** Unbinds every parameter when it goes: declared after a test's controls,
    it goes before them, as an editor unbinds before deleting its controls. */
struct Unbind
{
    explicit Unbind (BindingRig& r) : rig (r) {}

    // Removing the listeners of every parameter unbinds each control at once, so none is left
    // pointing at a destroyed control.
    ~Unbind()
    {
        for (auto* p : rig.processor.pluginState.parameters)
            p->removeAnyListeners();
    }

    BindingRig& rig;
};

/** The mouse listener side of a press on a bound control. */
void pressAsListener (ostrel::ExoAudioParameter& p, juce::Component& control, juce::ModifierKeys modifiers, int clicks = 1)
{
    // A press at (10, 10) in the control with the given buttons and click count, handed straight
    // to the parameter as its mouse listener would receive it.
    p.mouseDown (mouseEventFor (control, { 10.0f, 10.0f }, modifiers, clicks));
}
} // namespace

TEST (Binding, ASliderTakesTheParametersRangeAndValue)
{
    BindingRig rig;
    juce::Slider slider, plain, stray;
    const Unbind unbind (rig);
    // Binding copies the parameter's name, range 0 to 5 with step 1 and current value onto the
    // slider, and records the slider on the parameter.
    rig.processor.pluginState.bind (LOOP, &slider, true);

    EXPECT_EQ (rig.parameter (LOOP).slider, &slider);
    EXPECT_EQ (slider.getName(), "Loop");
    EXPECT_EQ (slider.getMinimum(), 0.0);
    EXPECT_EQ (slider.getMaximum(), 5.0);
    EXPECT_EQ (slider.getInterval(), 1.0);
    EXPECT_EQ (slider.getValue(), 1.0);
    EXPECT_TRUE (rig.dspValues.empty()) << "binding writes nothing back";

    // Without notifications the slider is only a source of values.
    plain.setRange (0.0, 10.0);
    plain.setValue (7.0);
    // With notifications off the slider keeps its own range and value, and the parameter's
    // notifyControls is false.
    rig.processor.pluginState.bind (FADE, &plain, false);
    EXPECT_EQ (plain.getMaximum(), 10.0);
    EXPECT_EQ (plain.getValue(), 7.0);
    EXPECT_FALSE (rig.parameter (FADE).notifyControls);

    // An unknown ID binds nothing.
    rig.processor.pluginState.bind ("mixx", &stray, true);
    EXPECT_EQ (stray.getName(), "");
}

TEST (Binding, DraggingAKnobIsOneGestureWithAValuePerStep)
{
    BindingRig rig;
    auto& mix = rig.parameter (MIX);
    HostView host (mix);
    ostrel::Knob knob;
    const Unbind unbind (rig);
    rig.processor.pluginState.bind (MIX, &knob, true);
    EXPECT_EQ (knob.getValue(), 1.0);

    // From 1.0, 100 of 250 pixels is 0.4 of the range, taken in steps of 0.1: 0.9, 0.8, 0.7, 0.6,
    // each reaching both the DSP callback and the host inside one begin/end pair.
    dragVertically (knob, 100.0f); // down by 100 of 250 pixels, in four steps

    EXPECT_EQ (host.begins, 1);
    EXPECT_EQ (host.ends, 1);
    const std::vector<float> expected { 0.9f, 0.8f, 0.7f, 0.6f };
    ASSERT_EQ (rig.dspValues[MIX].size(), expected.size());
    ASSERT_EQ (host.values.size(), expected.size());

    for (size_t i = 0; i < expected.size(); ++i)
    {
        EXPECT_NEAR (rig.dspValues[MIX][i], expected[i], 1e-6f) << i;
        EXPECT_NEAR (host.values[i], expected[i], 1e-6f) << i;
    }

    EXPECT_NEAR (mix.getValue(), 0.6f, 1e-6f);
    // After a turn of the loop the parameter is no longer updating and the knob shows its last
    // value.
    runMessageLoop();
    EXPECT_FALSE (mix.updating);
    EXPECT_NEAR (knob.getValue(), 0.6, 1e-6);
}

TEST (Binding, DoubleClickResetsThroughTheSlidersNotification)
{
    BindingRig rig;
    auto& mix = rig.parameter (MIX);
    ostrel::Knob knob, linked;
    const Unbind unbind (rig);
    rig.processor.pluginState.bind (MIX, &knob, true);
    // A second slider that the reset must move along with the bound knob.
    mix.linkedSlider = &linked;
    mix.setValue (0.3f);
    runMessageLoop();
    EXPECT_NEAR (knob.getValue(), 0.3, 1e-6);
    HostView host (mix);

    pressAsListener (mix, knob, juce::ModifierKeys::leftButtonModifier, 1);
    EXPECT_NEAR (knob.getValue(), 0.3, 1e-6) << "a single press does nothing";

    // With two clicks the parameter sets the knob and the linked slider to the default 1.0 at
    // once; the parameter itself changes only when the slider's notification arrives on the next
    // loop turn.
    pressAsListener (mix, knob, juce::ModifierKeys::leftButtonModifier, 2);
    EXPECT_EQ (knob.getValue(), 1.0) << "the slider moves at once";
    EXPECT_EQ (linked.getValue(), 1.0);
    EXPECT_NEAR (mix.getValue(), 0.3f, 1e-6f) << "the parameter waits for the notification";

    runMessageLoop();
    EXPECT_EQ (mix.getValue(), 1.0f);
    EXPECT_EQ (rig.dspValues[MIX].back(), 1.0f);
    EXPECT_EQ (host.values.size(), 1u);
    // The reset gives the host exactly one value, and no begin.
    EXPECT_EQ (host.begins, 0) << "the reset opens no gesture of its own";
    mix.linkedSlider = nullptr;
}

TEST (Binding, ADoubleClickResetsRightAfterADragFromTheSameSpot)
{
    // The framework counts the press of a drag among the clicks that follow
    // it at the same spot, and not always: it gives the presses of a
    // double-click 0.4 to 0.8 s after a drag's press the counts 1 and 3.
    // The parameter counts the clicks by their times itself.
    struct Press
    {
        int atMs;
        bool dragged;
    };

    struct Case
    {
        const char* name;
        std::vector<Press> presses;
        bool resets;
    };

    // Presses carry explicit times from one start; a dragged press releases 40 pixels lower. The
    // click count passed is always 1, so the parameter can only tell a double-click from the
    // times: two presses 80 or 100 ms apart reset, whether 0.3, 0.6 or 1.3 s after a drag, and one
    // press after a drag does not.
    const Case cases[] = {
        { "a double-click", { { 0, false }, { 100, false } }, true },
        { "a drag, then a double-click at once", { { 0, true }, { 300, false }, { 380, false } }, true },
        { "a drag, then a double-click 0.6 s after its press", { { 0, true }, { 600, false }, { 680, false } }, true },
        { "a drag, then a double-click a second later", { { 0, true }, { 1300, false }, { 1380, false } }, true },
        { "a drag, then one click", { { 0, true }, { 300, false } }, false },
    };

    const auto start = juce::Time::getCurrentTime();

    for (const auto& c : cases)
    {
        // A fresh rig and knob for each case, so no click history carries over from the case
        // before.
        BindingRig rig;
        auto& fade = rig.parameter (FADE);
        ostrel::Knob knob;
        const Unbind unbind (rig);
        rig.processor.pluginState.bind (FADE, &knob, true);
        fade.setValue (0.6f);
        runMessageLoop();

        for (const auto& press : c.presses)
        {
            const juce::Point<float> at (10.0f, 10.0f);
            const auto time = start + juce::RelativeTime::milliseconds (press.atMs);
            fade.mouseDown (mouseEventFor (knob, at, juce::ModifierKeys::leftButtonModifier, 1, at, nullptr, false, time));
            fade.mouseUp (mouseEventFor (knob, press.dragged ? at.translated (0.0f, 40.0f) : at, {}, 1, at, nullptr, press.dragged, time));
        }

        runMessageLoop();
        // Fade starts at 0.6, so only a reset moves it, to its default.
        EXPECT_EQ (fade.getValue(), c.resets ? fade.defaultValue : 0.6f) << c.name;
    }
}

TEST (Binding, PopUpMenuClicksOnTheKnobsMoveNothing)
{
    BindingRig rig;

    for (const auto* id : { MIX, FADE })
    {
        auto& p = rig.parameter (id);
        // Neither parameter shows an options menu, so right clicks and ctrl-clicks must neither
        // open one nor move the knob.
        EXPECT_FALSE (p.showOptionsMenu) << id;
        ostrel::Knob knob;
        rig.processor.pluginState.bind (id, &knob, true);
        const auto before = knob.getValue();

        for (const auto modifiers : { rightButton, ctrlLeftButton })
        {
            dragVertically (knob, 60.0f, modifiers);
            pressAsListener (p, knob, modifiers, 1); // no menu: would block here
            pressAsListener (p, knob, modifiers, 2);
        }

        runMessageLoop();
        EXPECT_EQ (knob.getValue(), before) << id;
        EXPECT_TRUE (rig.dspValues[id].empty()) << id;
        // No Unbind in this test: the listeners go here, before the knob of this iteration is
        // destroyed.
        p.removeAnyListeners();
    }
}

TEST (Binding, HostChangesReachTheKnobOnTheNextMessageLoopTurn)
{
    BindingRig rig;
    auto& mix = rig.parameter (MIX);
    ostrel::Knob knob;
    rig.processor.pluginState.bind (MIX, &knob, true);

    const Unbind unbind (rig);
    // A change from another thread; the knob must not follow until the message loop runs.
    std::thread automation ([&mix] { mix.setValue (0.25f); });
    automation.join();
    EXPECT_EQ (knob.getValue(), 1.0) << "not yet";

    // A user change that arrives before the update is dropped...
    knob.setValue (0.8, juce::sendNotificationSync);
    // While the update is pending the knob's change is ignored: the parameter keeps 0.25 and the
    // only DSP value is the one from the automation thread.
    EXPECT_EQ (mix.getValue(), 0.25f);
    EXPECT_EQ (rig.dspValues[MIX].size(), 1u);

    // ...and the update puts the knob back to the parameter's value.
    runMessageLoop();
    EXPECT_NEAR (knob.getValue(), 0.25, 1e-6);
    EXPECT_FALSE (mix.updating);

    knob.setValue (0.5, juce::sendNotificationSync);
    EXPECT_EQ (mix.getValue(), 0.5f) << "later changes go through";
}

TEST (Binding, DisplayTextIsTheNameAndTheValue)
{
    BindingRig rig;
    // At value 1.0 the text reads 0/100 and at 0.25 it reads 75/25: the second number is the value
    // in percent and the first is what remains of 100.
    EXPECT_EQ (rig.parameter (MIX).getDisplayText(), "Dry/Wet: 0/100");
    rig.parameter (MIX).setValue (0.25f);
    EXPECT_EQ (rig.parameter (MIX).getDisplayText(), "Dry/Wet: 75/25");
    // Fade's range starts at 0.01, so normalising 0.123 as (0.123 - 0.01) / 0.99 displays 12.3%;
    // at 0 it would display 1.0%.
    rig.parameter (FADE).setValue ((0.123f - 0.01f) / 0.99f);
    EXPECT_EQ (rig.parameter (FADE).getDisplayText(), "Fade: 12.3%");
    EXPECT_EQ (rig.parameter (LOOP).getDisplayText(), "Loop: 1/4 Bar");
    EXPECT_EQ (rig.parameter (REVERSE).getDisplayText(), "Reverse: On");

    juce::ComboBox box;
    const Unbind unbind (rig);
    box.addItemList ({ "one", "two", "three" }, 1);
    // Once a combo box is bound, the display text takes the item's text instead of the parameter's
    // own.
    rig.parameter (LOOP).bind (&box, true);
    runMessageLoop();
    EXPECT_EQ (rig.parameter (LOOP).getDisplayText(), "Loop: one") << "a bound combo box supplies the text: item 1 for value 1";
}

TEST (Binding, ValueBubbleFollowsTheMouseAndTheText)
{
    if (! haveDisplay())
        GTEST_SKIP() << "no display: run under xvfb-run -a";

    BindingRig rig;
    auto& fade = rig.parameter (FADE);
    juce::Component window;
    ostrel::Knob knob;
    const Unbind unbind (rig);
    window.addAndMakeVisible (knob);
    window.setBounds (100, 100, 200, 200);
    knob.setBounds (50, 50, 60, 60);
    window.addToDesktop (0);
    window.setVisible (true);
    rig.processor.pluginState.bind (FADE, &knob, true);

    // Entering the knob creates a bubble on the desktop, shown at once with the current text.
    const auto over = mouseEventFor (knob, { 30.0f, 30.0f });
    fade.mouseEnter (over);
    ASSERT_NE (fade.valueBubble, nullptr);
    EXPECT_TRUE (fade.valueBubble->isOnDesktop());
    EXPECT_TRUE (fade.valueBubble->isVisible());
    EXPECT_EQ (fade.valueBubble->text, "Fade: 1.0%");
    const int shortWidth = fade.valueBubble->getWidth();

    knob.setValue (1.0, juce::sendNotificationSync); // as a drag step does
    EXPECT_EQ (fade.valueBubble->text, "Fade: 100.0%");
    // The bubble is resized to its text, so the longer 100.0% text makes it wider.
    EXPECT_GT (fade.valueBubble->getWidth(), shortWidth) << "the bubble grows with its text";

    // A host change leaves the text as it was until the next user change.
    fade.setValue (0.0f);
    runMessageLoop();
    EXPECT_EQ (fade.valueBubble->text, "Fade: 100.0%");

    // Leaving the knob deletes the bubble.
    fade.mouseExit (over);
    EXPECT_EQ (fade.valueBubble, nullptr);

    // Unbinding takes a bubble that points at the control with it.
    fade.mouseEnter (over);
    ASSERT_NE (fade.valueBubble, nullptr);
    fade.removeAnyListeners();
    EXPECT_EQ (fade.valueBubble, nullptr);

    // Another component's events make no bubble.
    fade.mouseEnter (mouseEventFor (window, { 1.0f, 1.0f }));
    EXPECT_EQ (fade.valueBubble, nullptr);
}

TEST (Binding, AButtonSwitchesTheParameterWithAGesture)
{
    BindingRig rig;
    auto& reverse = rig.parameter (REVERSE);
    HostView host (reverse);
    GifButton button;
    const Unbind unbind (rig);
    button.setSize (100, 100);
    // Reverse is on by default, so binding turns the button on and starts its animation timer,
    // without writing the value back.
    rig.processor.pluginState.bind (REVERSE, &button, true);

    EXPECT_TRUE (button.getToggleState()) << "the button shows the value";
    EXPECT_TRUE (button.isTimerRunning()) << "and animates towards it";
    EXPECT_TRUE (rig.dspValues[REVERSE].empty()) << "without writing it back";
    EXPECT_EQ (button.getName(), "Reverse");

    const juce::Point<float> centre (50.0f, 50.0f);
    // The press goes to the button with its knob child as the event's component; the value flips
    // at the press, not the release, inside one begin/end gesture.
    button.mouseDown (mouseEventFor (button.knob, centre, juce::ModifierKeys::leftButtonModifier, 1, centre, &button.knob));
    EXPECT_EQ (reverse.getValue(), 0.0f) << "at the press";
    EXPECT_EQ (rig.dspValues[REVERSE], std::vector<float> { 0.0f });
    EXPECT_EQ (host.begins, 1);
    EXPECT_EQ (host.ends, 1);
    EXPECT_EQ (host.values, std::vector<float> { 0.0f });

    // The host switches it back: the button follows on the next turn,
    // without writing anything itself.
    reverse.setValue (1.0f);
    runMessageLoop();
    EXPECT_TRUE (button.getToggleState());
    EXPECT_EQ (host.begins, 1);
    // The DSP side sees 1.0 from setValue, and begins stays at 1, so following the host opens no
    // gesture of its own.
    EXPECT_EQ (rig.dspValues[REVERSE], (std::vector<float> { 0.0f, 1.0f }));
}

TEST (Binding, ComboBoxIdsMayStartAtOne)
{
    BindingRig rig;
    auto& loop = rig.parameter (LOOP);
    loop.setValue (0.0f);
    runMessageLoop();
    rig.dspValues.clear();

    juce::ComboBox box;
    const Unbind unbind (rig);
    // Item IDs start at 1 and comboIdStartsAtOne is set, so each ID is the value plus one: value 0
    // selects ID 1, and ID 4 writes 3.
    box.addItemList (loop.choices, 1);
    loop.comboIdStartsAtOne = true;
    loop.bind (&box, true);
    EXPECT_EQ (box.getSelectedId(), 1) << "value 0 shows item 1";
    runMessageLoop();

    box.setSelectedId (4, juce::sendNotificationSync);
    EXPECT_EQ (loop.getRangedValue(), 3.0f);
    box.setSelectedId (1, juce::sendNotificationSync);
    EXPECT_EQ (loop.getRangedValue(), 0.0f) << "item 1 writes 0";
}

//==============================================================================
namespace
{
struct MenuItem
{
    int id;
    juce::String text;
    bool enabled, ticked;
};

// Walks the menu and its submenus, keeping only items with a non-zero ID, so separators and
// submenu entries drop out.
std::vector<MenuItem> itemsOf (const juce::PopupMenu& menu)
{
    std::vector<MenuItem> items;

    for (juce::PopupMenu::MenuItemIterator it (menu, true); it.next();)
    {
        const auto& item = it.getItem();

        if (item.itemID != 0)
            items.push_back ({ item.itemID, item.text, item.isEnabled, item.isTicked });
    }

    return items;
}

// Top level only: the titles of entries that open a submenu, with disabled ones marked.
std::vector<juce::String> subMenuTitles (const juce::PopupMenu& menu)
{
    std::vector<juce::String> titles;

    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
        if (it.getItem().subMenu != nullptr)
            titles.push_back (it.getItem().text + (it.getItem().isEnabled ? "" : " (disabled)"));

    return titles;
}

// Records the index of each row the matrix applies; the other callbacks do nothing.
struct RowListener : ostrel::ModulationMatrixState::Listener
{
    void rowChanged (ostrel::ModulationMatrixState::Row&, bool) override {}
    void sourceChanged (int, bool, bool) override {}
    void matrixAboutToLoad() override {}
    void rowApplied (ostrel::ModulationMatrixState::Row& row) override { applied.push_back (row.index); }
    std::vector<int> applied;
};

// Records each item ID the parameter reports from its options menu.
struct MenuListener : ostrel::ExoAudioParameter::Listener
{
    void parameterChanged (ostrel::ExoAudioParameter&) override {}
    void popupMenuResult (ostrel::ExoAudioParameter&, int itemId) override { results.push_back (itemId); }
    std::vector<int> results;
};

/** A parameter with a matrix of 80 rows in which rows 0 and 5 lead to its
    destination (2), from five source names. */
struct MatrixRig : BindingRig
{
    // 80 rows: rows 0 and 5 lead to Loop (destination 2), row 6 to Fade, and row 5 is disabled so
    // both states appear in the menu.
    MatrixRig() : matrix (&processor, 80), p (parameter (LOOP))
    {
        matrix.sourceNames->addArray ({ "---", "LFO 1", "LFO 2", "Envelope", "Sequencer" });
        matrix.destinationNames->addArray ({ "---", "Fade", "Loop" });
        matrix.setRow (0, 1, 2, "LFO 1", "Loop");
        matrix.setRow (5, 2, 2, "LFO 2", "Loop");
        matrix.setRow (6, 3, 1, "Envelope", "Fade");
        matrix.rows[5]->enabled = false;
        matrix.listeners.add (&rows);
        p.modulationMatrix = &matrix;
        p.modulationDestination = 2;
        p.listeners.add (&menuListener);
    }

    // The processor belongs to the base and outlives this struct's members, so the listener must
    // leave the parameter's list before it is destroyed.
    ~MatrixRig() { p.listeners.removeFirstMatchingValue (&menuListener); }

    ostrel::ModulationMatrixState matrix;
    ostrel::ExoAudioParameter& p;
    RowListener rows;
    MenuListener menuListener;
};
} // namespace

// Without a matrix the menu holds only the two MIDI items, and Unlearn is enabled only once a
// controller is set.
TEST (OptionsMenu, WithoutAMatrixOnlyMidiLearn)
{
    BindingRig rig;
    auto& loop = rig.parameter (LOOP);
    const auto items = itemsOf (ostrel::ParameterOptionsMenu (loop).build());
    ASSERT_EQ (items.size(), 2u);
    EXPECT_EQ (items[0].text, "Midi Learn");
    EXPECT_TRUE (items[0].enabled);
    EXPECT_EQ (items[1].text, "Midi Unlearn");
    EXPECT_FALSE (items[1].enabled) << "no controller is ever learned here";

    loop.midiController = 7;
    EXPECT_TRUE (itemsOf (ostrel::ParameterOptionsMenu (loop).build())[1].enabled);
}

TEST (OptionsMenu, ItemIdsForTwoRowsAndFiveSources)
{
    MatrixRig rig;
    ostrel::ParameterOptionsMenu options (rig.p);
    const auto menu = options.build();
    const auto items = itemsOf (menu);

    struct Expected
    {
        int id;
        const char* text;
        bool enabled, ticked;
    };
    // IDs in order: 1 and 2 for MIDI; 3 to 6 an Enable/Disable pair per row, in row order, ticked
    // by its state; 7 to 10 one add per source, skipping "---"; 11 and 12 one remove per row,
    // named by its source; 13 removes all.
    const Expected expected[] = {
        { 1, "Midi Learn", true, false },
        { 2, "Midi Unlearn", false, false },
        { 3, "Enable", true, true },
        { 4, "Disable", true, false }, // row 0, enabled
        { 5, "Enable", true, false },
        { 6, "Disable", true, true }, // row 5, disabled
        { 7, "LFO 1", true, false },
        { 8, "LFO 2", true, false },
        { 9, "Envelope", true, false },
        { 10, "Sequencer", true, false },
        { 11, "LFO 1", true, false },
        { 12, "LFO 2", true, false },
        { 13, "Remove All Modulation Sources", true, false },
    };

    ASSERT_EQ (items.size(), std::size (expected));

    for (size_t i = 0; i < items.size(); ++i)
    {
        EXPECT_EQ (items[i].id, expected[i].id) << i;
        EXPECT_EQ (items[i].text, expected[i].text) << i;
        EXPECT_EQ (items[i].enabled, expected[i].enabled) << i;
        EXPECT_EQ (items[i].ticked, expected[i].ticked) << i;
    }

    // One submenu per row, named after its source, then the add and remove submenus.
    EXPECT_EQ (subMenuTitles (menu), (std::vector<juce::String> { "LFO 1", "LFO 2", "Add Modulation Source", "Remove Modulation Source" }));
}

TEST (OptionsMenu, ResultsActOnTheMatrixAndTellTheListeners)
{
    {
        MatrixRig rig;
        ostrel::ParameterOptionsMenu options (rig.p);
        // ID 0 is a dismissal: nothing changes and no listener hears of it.
        rig.p.handleOptionsMenuResult (options, 0);
        EXPECT_TRUE (rig.menuListener.results.empty()) << "dismissed";

        rig.p.handleOptionsMenuResult (options, 1);
        EXPECT_TRUE (rig.processor.pluginState.midiLearnRequested);
        EXPECT_EQ (rig.processor.pluginState.midiLearnTarget, &rig.p);
        EXPECT_EQ (rig.menuListener.results, std::vector<int> { 1 });
        EXPECT_TRUE (rig.rows.applied.empty()) << "MIDI learn leaves the matrix alone";

        rig.p.handleOptionsMenuResult (options, 4); // disable row 0
        EXPECT_FALSE (rig.matrix.rows[0]->enabled);
        rig.p.handleOptionsMenuResult (options, 5); // enable row 5
        EXPECT_TRUE (rig.matrix.rows[5]->enabled);
        // Each enable or disable applies its row, so the row listener sees rows 0 and 5 in that
        // order.
        EXPECT_EQ (rig.rows.applied, (std::vector<int> { 0, 5 }));
    }
    {
        MatrixRig rig;
        ostrel::ParameterOptionsMenu options (rig.p);
        rig.p.handleOptionsMenuResult (options, 7); // add LFO 1: its block is rows 0..3, row 0 taken
        EXPECT_EQ (rig.matrix.rows[1]->source, 1);
        EXPECT_EQ (rig.matrix.rows[1]->destination, 2);
        EXPECT_EQ (rig.matrix.rows[1]->destinationName, "Loop");

        rig.p.handleOptionsMenuResult (options, 8); // add LFO 2: rows 4..7, row 4 free
        EXPECT_EQ (rig.matrix.rows[4]->source, 2);
        EXPECT_EQ (rig.menuListener.results, (std::vector<int> { 7, 8 }));
    }
    {
        MatrixRig rig;

        // The Sequencer is source 4, so its own block is rows 12 to 15; with it full, the add
        // takes a row from 36 onward.
        for (int row = 12; row < 16; ++row) // fill the Sequencer's own block
            rig.matrix.setRow (row, 4, 1, "Sequencer", "Fade");

        ostrel::ParameterOptionsMenu options (rig.p);
        rig.p.handleOptionsMenuResult (options, 10);
        EXPECT_EQ (rig.matrix.rows[36]->source, 4) << "the first shared row";

        for (int row = 37; row < 48; ++row)
            rig.matrix.setRow (row, 4, 1, "Sequencer", "Fade");

        // With rows 36 to 47 also taken the add finds no row, so the listener still has only the
        // first 10.
        rig.p.handleOptionsMenuResult (options, 10);
        EXPECT_EQ (rig.menuListener.results, std::vector<int> { 10 }) << "no free row: nothing changes, nobody is told";
    }
    {
        MatrixRig rig;
        ostrel::ParameterOptionsMenu options (rig.p);
        rig.p.handleOptionsMenuResult (options, 11); // remove row 0
        EXPECT_EQ (rig.matrix.rows[0]->destination, 0);
        EXPECT_EQ (rig.matrix.rows[0]->source, 1) << "a row up to 35 keeps its source";
        EXPECT_EQ (rig.matrix.rows[5]->destination, 2);

        // A shared row leading to Loop; row 0 no longer does, so the new menu lists rows 5 and 40.
        rig.matrix.setRow (40, 3, 2, "Envelope", "Loop");
        ostrel::ParameterOptionsMenu again (rig.p);
        ASSERT_EQ (again.rows.size(), 2);
        // One past the two per-row removes is the remove-all item.
        rig.p.handleOptionsMenuResult (again, again.firstRemoveId + 2); // remove all
        EXPECT_EQ (rig.matrix.rows[5]->destination, 0);
        EXPECT_EQ (rig.matrix.rows[40]->destination, 0);
        EXPECT_EQ (rig.matrix.rows[40]->source, 0) << "a shared row is cleared whole";
        EXPECT_EQ (rig.matrix.rows[6]->destination, 1) << "other destinations stay";
    }
}

TEST (OptionsMenu, ASmallMatrixOffersOnlyTheRowsItHas)
{
    BindingRig rig;
    ostrel::ModulationMatrixState matrix (&rig.processor, 8);
    matrix.sourceNames->addArray ({ "---", "A", "B", "C" });
    matrix.destinationNames->addArray ({ "---", "Loop" });
    auto& loop = rig.parameter (LOOP);
    loop.modulationMatrix = &matrix;
    loop.modulationDestination = 1;

    ostrel::ParameterOptionsMenu options (loop);
    loop.handleOptionsMenuResult (options, options.firstAddId + 2); // source 3: rows 8..11 do not exist
    loop.handleOptionsMenuResult (options, options.firstAddId + 1); // source 2: row 4
    EXPECT_EQ (matrix.rows[4]->source, 2);
    // The matrix is local and goes before the rig, so the parameter must not keep pointing at it.
    loop.modulationMatrix = nullptr;
}
