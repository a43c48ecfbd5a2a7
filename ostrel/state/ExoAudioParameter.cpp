#include "ExoAudioParameter.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <system_error>

#include "ListenerWalk.h"
#include "NumberText.h"
#include "../controls/ParameterOptionsMenu.h"
#include "../controls/PopupMenuClick.h"

namespace ostrel
{

namespace
{
// A float range bound as the decimal number it was written as: 0.01f is
// 0.0099999998 as a double, and a slider stepping by that could never
// reach 1.0, nor reset exactly to a default of 1.0.
double asDecimal (float value)
{
    char text[32] {};
    std::to_chars (text, text + sizeof (text) - 1, value);
    return std::strtod (text, nullptr);
}
} // namespace

ExoAudioParameter::ExoAudioParameter (const juce::String& id, juce::String displayName, float defaultRanged,
                                      float minimum, float maximum, float interval, float)
    : juce::AudioProcessorParameterWithID (juce::ParameterID (id), displayName),
      parameterID (id),
      range (minimum, maximum, interval, 1.0f, false)
{
    defaultValue = range.convertTo0to1 (defaultRanged);
    value.store (defaultValue, std::memory_order_relaxed);
    callbacks.ensureStorageAllocated (32);
    poller->add (*this);
}

ExoAudioParameter::~ExoAudioParameter()
{
    poller->remove (*this);
    cancelPendingUpdate();
}

//==============================================================================
float ExoAudioParameter::getValue() const
{
    return (float) value.load (std::memory_order_relaxed);
}

void ExoAudioParameter::setValue (float newValue)
{
    // A non-finite value would reach the DSP callbacks and never recover.
    if (! std::isfinite (newValue))
        return;

    if (std::abs (value.load (std::memory_order_relaxed) - (double) newValue) < std::numeric_limits<double>::epsilon())
        return;

    updating.store (true, std::memory_order_relaxed);
    value.store (newValue, std::memory_order_relaxed);

    const auto ranged = getRangedValue();

    for (auto& callback : callbacks)
        callback (ranged);

    // Posting a message takes a lock and a system call: not on the audio
    // thread, where VST3 and LV2 hosts deliver automation.
    if (notifyControls)
    {
        if (juce::MessageManager::existsAndIsCurrentThread())
            triggerAsyncUpdate();
        else
            controlUpdatePending.store (true, std::memory_order_relaxed);
    }
}

float ExoAudioParameter::getDefaultValue() const { return defaultValue; }
juce::String ExoAudioParameter::getName (int) const { return name; }
juce::String ExoAudioParameter::getLabel() const { return {}; }

float ExoAudioParameter::rangedFromRange() const
{
    return rangedFrom (getValue());
}

float ExoAudioParameter::getRangedValue()
{
    if (parameterType != nullptr)
        return parameterType->getTypeValue();

    return rangedFromRange();
}

juce::String ExoAudioParameter::getText (float normalised, int) const
{
    // Only the message thread may look at the controls; a host asking on
    // another thread gets what they showed when the message thread last did.
    const bool onMessageThread = juce::MessageManager::existsAndIsCurrentThread();

    if (onMessageThread ? slider != nullptr && ! slider->isEnabled() : shownDisabled.load (std::memory_order_relaxed))
        return "Disabled";

    if (parameterType != nullptr)
        return parameterType->getTypeText();

    // The combo box shows the current value only; other values are described
    // from the choices like any stepped parameter.
    if (normalised == getValue())
    {
        if (onMessageThread)
        {
            if (comboBox != nullptr)
                return comboBox->getText();
        }
        else
        {
            const juce::SpinLock::ScopedLockType lock (shownControlsLock);

            if (showsComboText)
                return shownComboText;
        }
    }

    const float ranged = rangedFrom (normalised);

    if (hasChoices)
    {
        const double index = roundHalfEven (ranged);
        return index >= 0.0 && index < choices.size() ? choices[(int) index] : juce::String();
    }

    return numberText (ranged, 2);
}

float ExoAudioParameter::getValueForText (const juce::String& text) const
{
    const auto trimmed = text.trim();

    if (hasChoices)
    {
        for (int i = 0; i < choices.size(); ++i)
            if (choices[i].trim().equalsIgnoreCase (trimmed))
                return normalisedFrom ((float) i);

        return getValue();
    }

    if (const auto number = readNumber (trimmed, {}))
        return normalisedFrom ((float) *number);

    return getValue();
}

bool ExoAudioParameter::isDiscrete() const
{
    return hasChoices && choices.size() >= 2;
}

int ExoAudioParameter::getNumSteps() const
{
    return isDiscrete() ? choices.size() : juce::AudioProcessorParameter::getNumSteps();
}

juce::StringArray ExoAudioParameter::getAllValueStrings() const
{
    return isDiscrete() ? choices : juce::StringArray();
}

float ExoAudioParameter::rangedFrom (float normalised) const
{
    return range.convertFrom0to1 (juce::jlimit (0.0f, 1.0f, normalised));
}

float ExoAudioParameter::normalisedFrom (float ranged) const
{
    return range.convertTo0to1 (juce::jlimit (range.start, range.end, ranged));
}

bool ExoAudioParameter::showsOn (float ranged) const
{
    // A two-state parameter is on when its value rounds to on, as the audio
    // path takes it; any other parameter is on when it is not zero.
    return isBoolean() ? roundHalfEven (ranged) != 0.0 : ranged != 0.0f;
}

std::optional<double> ExoAudioParameter::readNumber (const juce::String& text, const juce::String& unit)
{
    // An optional sign, digits with an optional point and exponent (read the
    // same in every locale), then optionally the unit. Anything else, or
    // anything more, is not a number.
    auto body = text.trim();

    if (unit.isNotEmpty() && body.endsWithIgnoreCase (unit))
        body = body.dropLastCharacters (unit.length()).trimEnd();

    if (body.startsWithChar ('+'))
        body = body.substring (1);

    const auto utf8 = body.toStdString();
    double result = 0.0;
    const auto [end, error] = std::from_chars (utf8.data(), utf8.data() + utf8.size(), result);

    if (error != std::errc() || end != utf8.data() + utf8.size() || ! std::isfinite (result))
        return std::nullopt;

    return result;
}

//==============================================================================
void ExoAudioParameter::handleAsyncUpdate()
{
    updating.store (true, std::memory_order_relaxed);

    forEachListenerLastFirst (listeners, [this] (Listener* l) { l->parameterChanged (*this); });

    updateControls (slider, button, comboBox);
    updateControls (linkedSlider, linkedButton, linkedComboBox);

    loadingFromState = false;
    updating.store (false, std::memory_order_relaxed);
    rememberShownControls();
}

void ExoAudioParameter::rememberShownControls()
{
    shownDisabled.store (slider != nullptr && ! slider->isEnabled(), std::memory_order_relaxed);
    const auto comboText = comboBox != nullptr ? comboBox->getText() : juce::String();

    const juce::SpinLock::ScopedLockType lock (shownControlsLock);
    showsComboText = comboBox != nullptr;
    shownComboText = comboText;
}

void ExoAudioParameter::updateControls (juce::Slider* s, juce::Button* b, juce::ComboBox* c)
{
    const float ranged = rangedFromRange();

    if (s != nullptr)
        s->setValue (ranged, juce::dontSendNotification);
    else if (b != nullptr)
        b->setToggleState (showsOn (ranged), juce::sendNotification);
    else if (c != nullptr)
        c->setSelectedId (comboItemId(), juce::sendNotification);
}

//==============================================================================
// Controls to parameter. Each callback ignores the control while a value
// change is being pushed out to the controls (updating), and clears the flag
// when done: a user change that arrives between a host change and the
// following control update is dropped, and the update then puts the control
// back to the parameter's value.

void ExoAudioParameter::writeFromControl (float rangedValue, bool withGesture)
{
    const auto normalised = range.convertTo0to1 (rangedValue);

    if (withGesture)
        beginChangeGesture();

    setValue (normalised);
    sendValueChangedMessageToListeners (normalised);

    if (withGesture)
        endChangeGesture();
}

void ExoAudioParameter::sliderDragStarted (juce::Slider*) { beginChangeGesture(); }
void ExoAudioParameter::sliderDragEnded (juce::Slider*) { endChangeGesture(); }

void ExoAudioParameter::sliderValueChanged (juce::Slider* changed)
{
    if (! updating.load (std::memory_order_relaxed) && changed != nullptr)
    {
        writeFromControl ((float) changed->getValue(), false);
        updateValueBubble();
    }

    triggerAsyncUpdate();
    updating.store (false, std::memory_order_relaxed);
}

void ExoAudioParameter::buttonStateChanged (juce::Button*) {}

void ExoAudioParameter::buttonClicked (juce::Button* clicked)
{
    if (! updating.load (std::memory_order_relaxed) && clicked != nullptr)
        writeFromControl (clicked->getToggleState() ? 1.0f : 0.0f, true);

    updating.store (false, std::memory_order_relaxed);
}

void ExoAudioParameter::comboBoxChanged (juce::ComboBox* changed)
{
    if (! updating.load (std::memory_order_relaxed) && changed != nullptr)
        writeFromControl ((float) (changed->getSelectedId() - (comboIdStartsAtOne ? 1 : 0)), true);

    updating.store (false, std::memory_order_relaxed);
    rememberShownControls();
}

void ExoAudioParameter::valueChanged (juce::Value&) {}

//==============================================================================
void ExoAudioParameter::bind (juce::Slider* s, bool notify)
{
    if (s == nullptr)
        return;

    notifyControls = notify;
    slider = s;
    s->addListener (this);
    s->setName (name);

    if (notifyControls)
    {
        s->addMouseListener (this, false);
        s->setRange (asDecimal (range.start), asDecimal (range.end), asDecimal (range.interval));
        s->setSkewFactor ((double) range.skew, false);
        s->setValue ((double) rangedFromRange(), juce::dontSendNotification);
    }

    rememberShownControls();
}

void ExoAudioParameter::bind (juce::Button* b, bool notify)
{
    if (b == nullptr)
        return;

    notifyControls = notify;
    button = b;
    b->setName (name);

    // The button shows the value before the parameter listens to it, so the
    // button's own reaction runs but the parameter does not write itself back.
    if (notifyControls)
    {
        b->addMouseListener (this, false);
        b->setToggleState (showsOn (rangedFromRange()), juce::sendNotification);
    }

    b->addListener (this);
}

void ExoAudioParameter::bind (juce::ComboBox* box, bool notify)
{
    if (box == nullptr)
        return;

    notifyControls = notify;
    comboBox = box;
    attachComboBox (*box, notifyControls);
    rememberShownControls();
}

void ExoAudioParameter::bindLinked (juce::ComboBox* box)
{
    if (box == nullptr)
        return;

    linkedComboBox = box;
    attachComboBox (*box, true);
}

// The box reports a changed selection later, asynchronously: by then the
// parameter listens, and writes itself back from the item.
void ExoAudioParameter::attachComboBox (juce::ComboBox& box, bool showValue)
{
    box.setName (name);

    if (showValue)
    {
        box.addMouseListener (this, false);
        box.setSelectedId (comboItemId(), juce::sendNotification);
    }

    box.addListener (this);
}

int ExoAudioParameter::comboItemId() const
{
    return (int) roundHalfEven (rangedFromRange()) + (comboIdStartsAtOne ? 1 : 0);
}

void ExoAudioParameter::removeAnyListeners()
{
    // A bubble points at its slider, which is about to go.
    if (valueBubble != nullptr && (&valueBubble->owner == slider || &valueBubble->owner == linkedSlider))
        valueBubble.reset();

    for (auto* s : { slider, linkedSlider })
        if (s != nullptr)
        {
            s->removeListener (this);
            s->removeMouseListener (this);
        }

    for (auto* b : { button, linkedButton })
        if (b != nullptr)
        {
            b->removeListener (this);
            b->removeMouseListener (this);
        }

    for (auto* c : { comboBox, linkedComboBox })
        if (c != nullptr)
        {
            c->removeListener (this);
            c->removeMouseListener (this);
        }

    slider = linkedSlider = nullptr;
    button = linkedButton = nullptr;
    comboBox = linkedComboBox = nullptr;

    if (parameterType != nullptr)
        parameterType->removeAnyListeners();

    rememberShownControls();
}

//==============================================================================
juce::String ExoAudioParameter::getDisplayText()
{
    return getName (std::numeric_limits<int>::max()) + ": "
        + (comboBox != nullptr ? comboBox->getText() : getText (getValue(), 2));
}

void ExoAudioParameter::showValueBubble (juce::Slider& target)
{
    valueBubble.reset();
    valueBubble = std::make_unique<PopupDisplayComponent> (target);
    valueBubble->addToDesktop (juce::ComponentPeer::windowIsTemporary);
    valueBubble->setVisible (true);
    updateValueBubble();
}

void ExoAudioParameter::updateValueBubble()
{
    if (valueBubble == nullptr)
        return;

    valueBubble->text = getDisplayText();
    valueBubble->setPosition (&valueBubble->owner, 10);
    valueBubble->repaint();
}

void ExoAudioParameter::mouseEnter (const juce::MouseEvent& e)
{
    if (e.eventComponent != nullptr && (e.eventComponent == slider || e.eventComponent == linkedSlider))
        showValueBubble (*static_cast<juce::Slider*> (e.eventComponent));
}

void ExoAudioParameter::mouseExit (const juce::MouseEvent&)
{
    if (slider != nullptr)
        valueBubble.reset();
}

void ExoAudioParameter::mouseDown (const juce::MouseEvent& e)
{
    if (! isPopupMenuClick (e.mods))
    {
        // The second click of a double-click resets the sliders to the
        // default; the primary one writes the parameter through its
        // asynchronous notification. The framework counts the press of a
        // drag among the clicks that follow it at the same spot; those
        // presses are taken off.
        pressClicks = e.getNumberOfClicks();

        if (pressClicks == 1)
            draggedPresses = 0;

        if (pressClicks - draggedPresses == 2)
        {
            const auto defaultRanged = (double) range.convertFrom0to1 (defaultValue);

            if (slider != nullptr)
                slider->setValue (defaultRanged, juce::sendNotificationAsync);

            if (linkedSlider != nullptr)
                linkedSlider->setValue (defaultRanged, juce::dontSendNotification);
        }

        return;
    }

    if (showOptionsMenu)
        showOptions (e);
}

void ExoAudioParameter::mouseUp (const juce::MouseEvent& e)
{
    if (! isPopupMenuClick (e.mods) && e.mouseWasDraggedSinceMouseDown())
        draggedPresses = pressClicks;
}

void ExoAudioParameter::showOptions (const juce::MouseEvent& e)
{
    ParameterOptionsMenu options (*this);
    auto menu = options.build();

    if (e.eventComponent != nullptr)
        menu.setLookAndFeel (&e.eventComponent->getLookAndFeel());

    handleOptionsMenuResult (options, menu.showAt (e.eventComponent));
}

void ExoAudioParameter::handleOptionsMenuResult (ParameterOptionsMenu& options, int result)
{
    if (result > 0 && options.apply (result))
        forEachListenerLastFirst (listeners, [this, result] (Listener* l) { l->popupMenuResult (*this, result); });

    if (slider != nullptr)
        valueBubble.reset();
}

//==============================================================================
juce::String MixParameter::getText (float normalised, int) const
{
    // Values outside 0..1 can arrive unclamped (from a state document); keep
    // the conversion to int defined for any of them.
    const auto wet = (int) juce::jlimit (-1.0e9, 1.0e9, roundHalfEven ((double) normalised * 100.0));
    return juce::String (100 - wet) + "/" + juce::String (wet);
}

float MixParameter::getValueForText (const juce::String& text) const
{
    // "dry/wet" as the text shows it, or the wet share alone in percent.
    const auto trimmed = text.trim();

    if (trimmed.containsChar ('/'))
    {
        const auto dry = readNumber (trimmed.upToFirstOccurrenceOf ("/", false, false), "%");
        const auto wet = readNumber (trimmed.fromFirstOccurrenceOf ("/", false, false), "%");

        if (dry && wet && *dry >= 0.0 && *wet >= 0.0 && *dry + *wet > 0.0)
            return normalisedFrom ((float) (*wet / (*dry + *wet)));

        return getValue();
    }

    if (const auto wet = readNumber (trimmed, "%"))
        return normalisedFrom ((float) (*wet / 100.0));

    return getValue();
}

juce::String PercentParameter::getText (float normalised, int) const
{
    // The value in the parameter's own units: a 0.01..1 range at its minimum
    // reads "1.0%", the amount actually in use. For a 0..1 range this is the
    // normalised value.
    return numberText ((double) rangedFrom (normalised) * 100.0, 1) + "%";
}

float PercentParameter::getValueForText (const juce::String& text) const
{
    if (const auto percent = readNumber (text, "%"))
        return normalisedFrom ((float) (*percent / 100.0));

    return getValue();
}

juce::String OnOffParameter::getText (float normalised, int) const
{
    // Off exactly where the audio path is off: the value rounds to 0.
    return showsOn (rangedFrom (normalised)) ? "On" : "Off";
}

float OnOffParameter::getValueForText (const juce::String& text) const
{
    const auto trimmed = text.trim();

    if (trimmed.equalsIgnoreCase ("on"))
        return 1.0f;

    if (trimmed.equalsIgnoreCase ("off"))
        return 0.0f;

    if (const auto number = readNumber (trimmed, {}))
        return normalisedFrom (showsOn ((float) *number) ? range.end : range.start);

    return getValue();
}

juce::StringArray OnOffParameter::getAllValueStrings() const
{
    return { "Off", "On" };
}

} // namespace ostrel
