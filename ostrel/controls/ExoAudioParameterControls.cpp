// The control side of ExoAudioParameter: binding controls, taking their
// changes, the value bubble, the double-click reset and the options menu.
// The parameter's value model and its control update are in
// ../state/ExoAudioParameter.cpp.

#include "../state/ExoAudioParameter.h"

#include <charconv>
#include <cstdlib>
#include <limits>

#include "../state/ListenerWalk.h"
#include "ParameterOptionsMenu.h"
#include "ClickCounter.h"
#include "PopupDisplayComponent.h"
#include "PopupMenuClick.h"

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

void ExoAudioParameter::ClickCounterDeleter::operator() (ClickCounter* counter) const
{
    delete counter;
}

void ExoAudioParameter::ValueBubbleDeleter::operator() (PopupDisplayComponent* bubble) const
{
    delete bubble;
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
    valueBubble.reset (new PopupDisplayComponent (target));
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
    if (clicks == nullptr)
        clicks.reset (new ClickCounter());

    if (! isPopupMenuClick (e.mods))
    {
        // The second click of a double-click resets the sliders to the
        // default; the primary one writes the parameter through its
        // asynchronous notification. The clicks are counted as the framework
        // counts them, but without the presses that began drags (see
        // ClickCounter); the reset ends the count, so that a third click
        // does not reset again and a fourth is the second of a new pair.
        const auto* window = e.eventComponent != nullptr ? e.eventComponent->getPeer() : nullptr;

        if (clicks->pressed ({ e.eventTime.toMilliseconds(), e.getScreenPosition().toFloat(), e.mods.withOnlyMouseButtons().getRawFlags(), window }) == 2)
        {
            clicks->restart();
            const auto defaultRanged = (double) range.convertFrom0to1 (defaultValue);

            if (slider != nullptr)
                slider->setValue (defaultRanged, juce::sendNotificationAsync);

            if (linkedSlider != nullptr)
                linkedSlider->setValue (defaultRanged, juce::dontSendNotification);
        }

        return;
    }

    // A menu click is no click of a double-click, and ends any.
    clicks->restart();

    if (showOptionsMenu)
        showOptions (e);
}

void ExoAudioParameter::mouseUp (const juce::MouseEvent& e)
{
    if (clicks != nullptr && ! isPopupMenuClick (e.mods))
        clicks->released (e.mouseWasDraggedSinceMouseDown());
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

} // namespace ostrel
