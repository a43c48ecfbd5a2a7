#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>

#include "ControlUpdatePoller.h"

namespace ostrel
{

class ModulationMatrixState;
// The controls layer's value bubble and options menu: the parameter's control
// side (../controls/ExoAudioParameterControls.cpp) uses them.
class ParameterOptionsMenu;
class PopupDisplayComponent;
class ClickCounter;

/** An optional strategy that supplies a parameter's text and ranged value. */
class ParameterType
{
public:
    virtual ~ParameterType() = default;

    virtual juce::String getTypeText() = 0;
    virtual float getTypeValue() = 0;
    virtual void removeAnyListeners() {}

    std::function<juce::String()> textFunction;
    std::function<float()> valueFunction;
    std::function<void()> changedFunction;
};

/** A host parameter that keeps the processor's DSP settings, the editor's
    controls and its listeners in step.

    It carries its ID as the framework's parameter ID too, so that the formats
    which address parameters by ID (VST3, LV2) see "revOn", "mix", ... rather
    than positions.

    The value is stored normalised (0..1); range maps it to the parameter's
    own units. setValue calls the bound callbacks synchronously with the value
    in those units, then updates the bound controls and the listeners on the
    message thread.
*/
class ExoAudioParameter : public juce::AudioProcessorParameterWithID,
                          public juce::Slider::Listener,
                          public juce::Button::Listener,
                          public juce::ComboBox::Listener,
                          public juce::MouseListener,
                          public juce::Value::Listener,
                          public juce::AsyncUpdater
{
public:
    /** Told on the message thread. */
    class Listener
    {
    public:
        virtual void parameterChanged (ExoAudioParameter& parameter) = 0;
        virtual void popupMenuResult (ExoAudioParameter& parameter, int itemId) = 0;

    protected:
        ~Listener() = default;
    };

    /** Default, minimum and maximum are in the parameter's own units. The
        last argument is accepted for compatibility and has no effect. */
    ExoAudioParameter (const juce::String& parameterID, juce::String name, float defaultValue,
                       float minimum, float maximum, float interval = 0.0f, float unused = 1.0f);
    ~ExoAudioParameter() override;

    //==============================================================================
    float getValue() const override;

    /** The one way a value changes. A non-finite value, or one that differs
        from the stored value by less than the double epsilon, changes nothing. */
    void setValue (float newValue) override;

    float getDefaultValue() const override;
    juce::String getName (int maximumStringLength) const override;
    juce::String getLabel() const override;
    /** Describes the given normalised value; the length limit is not applied. */
    juce::String getText (float value, int maximumStringLength) const override;

    /** Reads a text typed into a host back into a normalised value (see
        readValueForText). Text that names no value gives the current value,
        so it changes nothing. */
    float getValueForText (const juce::String& text) const override;

    /** The normalised value a text names, or nothing when it names none: one
        of the choices (any case) for a stepped parameter, or a choice without
        its unit, the last word ("1/4" for "1/4 Bar") when exactly one choice
        reads so; else a number in the parameter's own units, clamped into
        its range. */
    virtual std::optional<float> readValueForText (const juce::String& text) const;

    /** A parameter with choices is a discrete one with a step per choice, so
        that hosts offer the choices instead of a continuous slider. */
    bool isDiscrete() const override;
    int getNumSteps() const override;
    juce::StringArray getAllValueStrings() const override;

    void handleAsyncUpdate() override;

    /** The value in the parameter's own units: the type's value when a type
        is set, else the range applied to the normalised value (not snapped). */
    virtual float getRangedValue();

    //==============================================================================
    // Controls and the mouse: defined with the controls
    // (../controls/ExoAudioParameterControls.cpp).
    void sliderDragStarted (juce::Slider*) override;
    void sliderDragEnded (juce::Slider*) override;
    void sliderValueChanged (juce::Slider*) override;
    void buttonStateChanged (juce::Button*) override;
    void buttonClicked (juce::Button*) override;
    void comboBoxChanged (juce::ComboBox*) override;
    void valueChanged (juce::Value&) override;
    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;

    /** Binds the primary combo box: the flag becomes notifyControls. With it
        set, the box selects the current value and the parameter listens to
        its mouse. */
    virtual void bind (juce::ComboBox* box, bool notify);

    /** Binds the linked combo box, always with the mouse and the first selection. */
    virtual void bindLinked (juce::ComboBox* box);

    /** Binds the primary slider. With the flag (which becomes notifyControls)
        set, the slider takes the parameter's range, skew and current value,
        and the parameter listens to its mouse: the value bubble, the
        double-click reset and the options menu. Without it the slider is
        only a source of values. */
    void bind (juce::Slider* slider, bool notify);

    /** Binds the primary button: a toggle for values 0 and 1. */
    void bind (juce::Button* button, bool notify);

    /** Detaches the parameter from every bound control; the owner of the
        controls calls this before deleting them. A value bubble pointing at
        one of them goes with it. */
    void removeAnyListeners();

    /** The value bubble's text: the name, ": " and the value's text. */
    juce::String getDisplayText();

    /** What follows the choice of an item of the options menu (0 when it was
        dismissed): the menu's own action, then the listeners are told. */
    void handleOptionsMenuResult (ParameterOptionsMenu& menu, int result);

    //==============================================================================
    juce::String parameterID;
    /** Set by a state load, cleared by the next control update. Written on
        the thread that loads the state and on the message thread. */
    std::atomic<bool> loadingFromState { false };
    int midiController = -1;
    ModulationMatrixState* modulationMatrix = nullptr;
    int modulationDestination = 0;
    juce::Slider* slider = nullptr;
    juce::Slider* linkedSlider = nullptr;
    juce::Button* button = nullptr;
    juce::Button* linkedButton = nullptr;
    juce::ComboBox* comboBox = nullptr;
    juce::ComboBox* linkedComboBox = nullptr;
    /** Deletes the value bubble where the bubble's class is known, on the
        control side, so that the state side needs only its name. */
    struct ValueBubbleDeleter
    {
        void operator() (PopupDisplayComponent*) const;
    };
    std::unique_ptr<PopupDisplayComponent, ValueBubbleDeleter> valueBubble;
    juce::StringArray choices;
    bool hasChoices = false;
    bool comboIdStartsAtOne = false;
    bool showOptionsMenu = true;
    std::unique_ptr<ParameterType> parameterType;
    /** Set while a value change is being pushed out to the controls, which
        then ignore their own change callbacks. Written on the thread that
        sets the value (the host's, for automation) and read on the message
        thread, hence atomic; relaxed ordering is all the logic needs. */
    std::atomic<bool> updating { false };
    /** Whether value changes are pushed out to the controls. Set when a
        control is bound, on the message thread, and read by setValue on any
        thread. */
    std::atomic<bool> notifyControls { true };
    /** Raised by a value change off the message thread; the shared
        ControlUpdatePoller runs the control update on the message thread. */
    std::atomic<bool> controlUpdatePending { false };
    float defaultValue = 0.0f;
    // The display name is the framework's name field, set by the constructor.
    /** The normalised value. Written on whatever thread sets it and read on
        others, so it is held as an atomic double. */
    std::atomic<double> value { 0.0 };
    juce::NormalisableRange<float> range;
    juce::Array<Listener*> listeners;
    juce::Array<std::function<void (float)>> callbacks;

protected:
    float rangedFrom (float normalised) const;
    float normalisedFrom (float ranged) const;
    bool showsOn (float ranged) const;

    /** The number a text holds, optionally followed by the unit; nothing when
        the text is not just that. */
    static std::optional<double> readNumber (const juce::String& text, const juce::String& unit);

private:
    /** Notes what the bound controls show that getText reports, for hosts
        that ask for text on another thread than the message thread, which
        alone may touch the controls. Called on the message thread whenever
        the parameter binds, detaches or updates them. */
    void rememberShownControls();

    juce::SharedResourcePointer<ControlUpdatePoller> poller;

    // The presses on the bound sliders that count towards a double-click
    // (the control side's; made at the first press).
    struct ClickCounterDeleter
    {
        void operator() (ClickCounter*) const;
    };
    std::unique_ptr<ClickCounter, ClickCounterDeleter> clicks;

    std::atomic<bool> shownDisabled { false };
    juce::SpinLock shownControlsLock;
    bool showsComboText = false; // guarded by shownControlsLock
    juce::String shownComboText; // guarded by shownControlsLock

    float rangedFromRange() const;
    void updateControls (juce::Slider*, juce::Button*, juce::ComboBox*);
    void writeFromControl (float rangedValue, bool withGesture);
    void attachComboBox (juce::ComboBox& box, bool showValue);
    int comboItemId() const;
    void showValueBubble (juce::Slider&);
    void updateValueBubble();
    void showOptions (const juce::MouseEvent&);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ExoAudioParameter)
};

/** Shows the value as dry/wet percentages: 0.25 gives "75/25". Reads that
    form back, or the wet share alone in percent ("60" or "60%"). */
class MixParameter : public ExoAudioParameter
{
public:
    using ExoAudioParameter::ExoAudioParameter;
    juce::String getText (float value, int maximumStringLength) const override;
    std::optional<float> readValueForText (const juce::String& text) const override;
};

/** Shows the value in its own units as a percentage with one place: 0.5
    gives "50.0%". Reads "12.5%" or "12.5" back. */
class PercentParameter : public ExoAudioParameter
{
public:
    using ExoAudioParameter::ExoAudioParameter;
    juce::String getText (float value, int maximumStringLength) const override;
    std::optional<float> readValueForText (const juce::String& text) const override;
};

/** A two-state parameter: a value that rounds to 0 (halves to even) is off
    and shows "Off", any other is on and shows "On", exactly as the audio
    path rounds it. Reads "On" and "Off" in any case, or a number. */
class OnOffParameter : public ExoAudioParameter
{
public:
    using ExoAudioParameter::ExoAudioParameter;
    juce::String getText (float value, int maximumStringLength) const override;
    std::optional<float> readValueForText (const juce::String& text) const override;
    bool isBoolean() const override { return true; }
    bool isDiscrete() const override { return true; }
    int getNumSteps() const override { return 2; }
    juce::StringArray getAllValueStrings() const override;
};

} // namespace ostrel
