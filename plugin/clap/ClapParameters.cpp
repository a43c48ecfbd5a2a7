// The params extension: the processor's four parameters in their own units,
// their texts from the parameters themselves (so every format shows the same),
// and the window's edits sent on to the host.

#include "ClapPlugin.h"

#include "ostrel/state/ExoAudioParameter.h"
#include "ostrel/state/NumberText.h"

#include <cmath>
#include <cstring>

namespace corvaneclap
{
namespace
{
void copyText (const juce::String& text, char* destination, size_t capacity)
{
    if (destination == nullptr || capacity == 0)
        return;

    // Cut on a character boundary, never inside a UTF-8 sequence.
    const auto bytes = juce::jmin ((size_t) text.getNumBytesAsUTF8(), capacity - 1);
    text.copyToUTF8 (destination, bytes + 1);
}

const ostrel::ExoAudioParameter* asExo (const juce::AudioProcessorParameter* p)
{
    return dynamic_cast<const ostrel::ExoAudioParameter*> (p);
}
} // namespace

juce::AudioProcessorParameter* ClapPlugin::parameter (clap_id id) const noexcept
{
    const auto& all = processor->getParameters();
    return id < (clap_id) all.size() ? all[(int) id] : nullptr;
}

double ClapPlugin::plainFromNormalised (clap_id id, float normalised) const noexcept
{
    const auto* exo = asExo (parameter (id));

    if (exo == nullptr)
        return (double) normalised;

    const double start = exo->range.start, end = exo->range.end;
    return start + juce::jlimit (0.0, 1.0, (double) normalised) * (end - start);
}

float ClapPlugin::normalisedFromPlain (clap_id id, double plain) const noexcept
{
    const auto* exo = asExo (parameter (id));

    if (exo == nullptr)
        return (float) juce::jlimit (0.0, 1.0, plain);

    // In double, then rounded once: a host that maps a normalised float to
    // these units the same way gets that very float back.
    const double start = exo->range.start, end = exo->range.end;
    return end > start ? (float) juce::jlimit (0.0, 1.0, (plain - start) / (end - start)) : 0.0f;
}

uint32_t ClapPlugin::parameterCount() const noexcept
{
    return (uint32_t) processor->getParameters().size();
}

bool ClapPlugin::parameterInfo (uint32_t index, clap_param_info_t* info) const noexcept
{
    auto* p = parameter (index);

    if (p == nullptr || info == nullptr)
        return false;

    std::memset (info, 0, sizeof (*info));
    info->id = index;
    info->flags = CLAP_PARAM_IS_AUTOMATABLE;

    // Stepped parameters (the switch and the list of segment lengths) count
    // in whole steps: 0..1 and 0..5.
    if (p->isDiscrete())
        info->flags |= CLAP_PARAM_IS_STEPPED | (p->isBoolean() ? 0u : (uint32_t) CLAP_PARAM_IS_ENUM);

    copyText (p->getName ((int) CLAP_NAME_SIZE), info->name, CLAP_NAME_SIZE);
    info->min_value = plainFromNormalised (index, 0.0f);
    info->max_value = plainFromNormalised (index, 1.0f);
    const double defaultValue = plainFromNormalised (index, p->getDefaultValue());
    info->default_value = p->isDiscrete() ? ostrel::roundHalfEven (defaultValue) : defaultValue;
    return true;
}

bool ClapPlugin::parameterValue (clap_id id, double* value) const noexcept
{
    auto* p = parameter (id);

    if (p == nullptr || value == nullptr)
        return false;

    const double plain = plainFromNormalised (id, p->getValue());

    // A stepped parameter reports the step the sound follows: the processor
    // rounds halves to even.
    *value = p->isDiscrete() ? ostrel::roundHalfEven (plain) : plain;
    return true;
}

bool ClapPlugin::valueToText (clap_id id, double value, char* text, uint32_t capacity) const noexcept
{
    auto* p = parameter (id);

    if (p == nullptr || text == nullptr || capacity == 0 || ! std::isfinite (value))
        return false;

    copyText (p->getText (normalisedFromPlain (id, value), (int) capacity), text, capacity);
    return true;
}

bool ClapPlugin::textToValue (clap_id id, const char* text, double* value) const noexcept
{
    auto* p = parameter (id);

    if (p == nullptr || text == nullptr || value == nullptr)
        return false;

    // Text that names no value of the parameter is refused: a host that
    // trusts the answer would otherwise apply the current value as if read.
    const auto* exo = asExo (p);
    const auto normalised = exo != nullptr ? exo->readValueForText (juce::String::fromUTF8 (text)) : std::optional<float>();

    if (! normalised)
        return false;

    const double plain = plainFromNormalised (id, *normalised);
    *value = p->isDiscrete() ? ostrel::roundHalfEven (plain) : plain;
    return true;
}

//==============================================================================
void ClapPlugin::queueEdit (ClapOutputQueue::Edit edit)
{
    edits.push (edit);

    // From inside process() or flush() the edit goes out with that call;
    // otherwise the host is asked to call one of them soon.
    if (callingThread.load() != std::this_thread::get_id() && hostParams != nullptr && hostParams->request_flush != nullptr)
        hostParams->request_flush (host);
}

void ClapPlugin::audioProcessorParameterChanged (juce::AudioProcessor*, int index, float newValue)
{
    // Only the plug-in's own edits (the window's) come here: the host's
    // changes and loaded states set the parameters without telling the
    // processor's listeners.
    queueEdit ({ ClapOutputQueue::Edit::Kind::value, (uint32_t) index, newValue });
    markDirty();
}

void ClapPlugin::audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int index)
{
    queueEdit ({ ClapOutputQueue::Edit::Kind::gestureBegin, (uint32_t) index, 0.0f });
}

void ClapPlugin::audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int index)
{
    queueEdit ({ ClapOutputQueue::Edit::Kind::gestureEnd, (uint32_t) index, 0.0f });
}

void ClapPlugin::sendQueuedEdits (const clap_output_events_t* out) noexcept
{
    const bool canSend = out != nullptr && out->try_push != nullptr;

    // Popped either way: edits the host gives no list for are dropped, not kept for later.
    edits.popAll ([&] (const ClapOutputQueue::Edit& edit) {
        if (! canSend)
            return;

        if (edit.kind == ClapOutputQueue::Edit::Kind::value)
        {
            clap_event_param_value_t event {};
            event.header = { sizeof (event), 0, CLAP_CORE_EVENT_SPACE_ID, CLAP_EVENT_PARAM_VALUE, 0 };
            event.param_id = edit.index;
            event.note_id = -1;
            event.port_index = event.channel = event.key = -1;
            event.value = plainFromNormalised (edit.index, edit.normalised);
            out->try_push (out, &event.header);
        }
        else
        {
            clap_event_param_gesture_t event {};
            const auto type = edit.kind == ClapOutputQueue::Edit::Kind::gestureBegin ? CLAP_EVENT_PARAM_GESTURE_BEGIN
                                                                                     : CLAP_EVENT_PARAM_GESTURE_END;
            event.header = { sizeof (event), 0, CLAP_CORE_EVENT_SPACE_ID, type, 0 };
            event.param_id = edit.index;
            out->try_push (out, &event.header);
        }
    });
}
} // namespace corvaneclap
