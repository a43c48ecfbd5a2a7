#include "ExoAudioParameter.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <system_error>

#include "ListenerWalk.h"
#include "NumberText.h"

namespace ostrel
{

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
    return readValueForText (text).value_or (getValue());
}

std::optional<float> ExoAudioParameter::readValueForText (const juce::String& text) const
{
    const auto trimmed = text.trim();

    if (hasChoices)
    {
        for (int i = 0; i < choices.size(); ++i)
            if (choices[i].trim().equalsIgnoreCase (trimmed))
                return normalisedFrom ((float) i);

        // Without its unit: "2" for "2 Bars". Two choices that would read the
        // same (a "1 Bar" beside a "1 Beat") make such a text name neither.
        std::optional<float> withoutUnit;

        for (int i = 0; i < choices.size(); ++i)
        {
            const auto choice = choices[i].trim();
            const auto lastSpace = choice.lastIndexOfChar (' ');

            if (lastSpace > 0 && trimmed.isNotEmpty() && choice.substring (0, lastSpace).trimEnd().equalsIgnoreCase (trimmed))
            {
                if (withoutUnit)
                    return std::nullopt;

                withoutUnit = normalisedFrom ((float) i);
            }
        }

        return withoutUnit;
    }

    if (const auto number = readNumber (trimmed, {}))
        return normalisedFrom ((float) *number);

    return std::nullopt;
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

int ExoAudioParameter::comboItemId() const
{
    return (int) roundHalfEven (rangedFromRange()) + (comboIdStartsAtOne ? 1 : 0);
}

//==============================================================================
juce::String MixParameter::getText (float normalised, int) const
{
    // Values outside 0..1 can arrive unclamped (from a state document); keep
    // the conversion to int defined for any of them.
    const auto wet = (int) juce::jlimit (-1.0e9, 1.0e9, roundHalfEven ((double) normalised * 100.0));
    return juce::String (100 - wet) + "/" + juce::String (wet);
}

std::optional<float> MixParameter::readValueForText (const juce::String& text) const
{
    // "dry/wet" as the text shows it, or the wet share alone in percent.
    const auto trimmed = text.trim();

    if (trimmed.containsChar ('/'))
    {
        const auto dry = readNumber (trimmed.upToFirstOccurrenceOf ("/", false, false), "%");
        const auto wet = readNumber (trimmed.fromFirstOccurrenceOf ("/", false, false), "%");

        if (dry && wet && *dry >= 0.0 && *wet >= 0.0 && *dry + *wet > 0.0)
            return normalisedFrom ((float) (*wet / (*dry + *wet)));

        return std::nullopt;
    }

    if (const auto wet = readNumber (trimmed, "%"))
        return normalisedFrom ((float) (*wet / 100.0));

    return std::nullopt;
}

juce::String PercentParameter::getText (float normalised, int) const
{
    // The value in the parameter's own units: a 0.01..1 range at its minimum
    // reads "1.0%", the amount actually in use. For a 0..1 range this is the
    // normalised value.
    return numberText ((double) rangedFrom (normalised) * 100.0, 1) + "%";
}

std::optional<float> PercentParameter::readValueForText (const juce::String& text) const
{
    if (const auto percent = readNumber (text, "%"))
        return normalisedFrom ((float) (*percent / 100.0));

    return std::nullopt;
}

juce::String OnOffParameter::getText (float normalised, int) const
{
    // Off exactly where the audio path is off: the value rounds to 0.
    return showsOn (rangedFrom (normalised)) ? "On" : "Off";
}

std::optional<float> OnOffParameter::readValueForText (const juce::String& text) const
{
    const auto trimmed = text.trim();

    if (trimmed.equalsIgnoreCase ("on"))
        return 1.0f;

    if (trimmed.equalsIgnoreCase ("off"))
        return 0.0f;

    if (const auto number = readNumber (trimmed, {}))
        return normalisedFrom (showsOn ((float) *number) ? range.end : range.start);

    return std::nullopt;
}

juce::StringArray OnOffParameter::getAllValueStrings() const
{
    return { "Off", "On" };
}

} // namespace ostrel
