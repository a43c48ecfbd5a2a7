/*
 * Keeps the host parameters and the named state values in one registry and turns them into a
 * single "PluginState" XML document and back. addAudioParameter hands each parameter to the
 * processor and also keeps it in the parameters array. Lookups, bindings and both directions of
 * serialisation walk that array in registration order. convertStateToXml writes each kind of value
 * as a root attribute or a child element under its own name. updateStateFromXML reads the same
 * names back, falling back to defaults. It does this while audio processing is suspended, and it
 * tells the state listeners before and after the load.
 */
#include "PluginState.h"

#include "ExoAudioProcessor.h"
#include "ListenerWalk.h"
#include "NumberText.h"

namespace ostrel
{

PluginState::PluginState (juce::AudioProcessor* owner)
    : processor (owner)
{
    // Reserves room for 300 pointers so that registering a typical set of parameters does not
    // reallocate; registering more still works.
    parameters.ensureStorageAllocated (300);
}

PluginState::~PluginState()
{
    // The processor owns the parameters; make sure none still points here.
    for (auto* parameter : parameters)
        parameter->listeners.removeAllInstancesOf (this);

    // Stops the tempo member's timer before the members are destroyed.
    tempo.stopTimer();
}

void PluginState::addAudioParameter (ExoAudioParameter* parameter, bool)
{
    jassert (parameter != nullptr);

    // From here the processor owns the parameter, and its host index is the order in which it was
    // registered.
    processor->addParameter (parameter);
    parameters.add (parameter);
    // addIfNotAlreadyThere keeps a repeated registration from adding this registry as a listener
    // twice; the destructor removes it again.
    parameter->listeners.addIfNotAlreadyThere (this);
    parameterChanged (*parameter);
}

ExoAudioParameter* PluginState::getParameter (const juce::String& parameterID) const
{
    // Linear search with an exact, case-sensitive comparison, so with duplicate IDs the earliest
    // registered parameter wins.
    for (auto* parameter : parameters)
        if (parameter->parameterID == parameterID)
            return parameter;

    return nullptr;
}

StringParameter* PluginState::getStringParameter (const juce::String& name) const
{
    // Same first-match rule as getParameter, applied to the string parameters' names.
    for (auto* parameter : stringParameters)
        if (parameter->name == name)
            return parameter;

    return nullptr;
}

void PluginState::bindToFunction (const juce::String& parameterID, std::function<void (float)> function, bool)
{
    auto* parameter = getParameter (parameterID);

    // An unknown ID or an empty function is ignored without any error.
    if (parameter == nullptr || function == nullptr)
        return;

    parameter->callbacks.add (function);
    // Calls the function once at once, so the bound target starts with the current value instead
    // of waiting for the next change.
    function (parameter->getRangedValue());
}

void PluginState::addStringParameter (const juce::String& name, const juce::String& value)
{
    // There is no duplicate check: with two entries named "Size", the later one's attribute
    // overwrites the earlier one's when saving, and getStringParameter returns the earlier one.
    stringParameters.add (new StringParameter (name, value));
}

void PluginState::bind (const juce::String& parameterID, juce::Slider* slider, bool notifyControls)
{
    if (auto* parameter = getParameter (parameterID))
        parameter->bind (slider, notifyControls);
}

void PluginState::bind (const juce::String& parameterID, juce::Button* button, bool notifyControls)
{
    if (auto* parameter = getParameter (parameterID))
        parameter->bind (button, notifyControls);
}

void PluginState::parameterChanged (ExoAudioParameter&)
{
}

void PluginState::popupMenuResult (ExoAudioParameter& parameter, int itemId)
{
    // Item 1 asks for MIDI learn and item 2 for unlearn; any other item ID changes nothing. Both
    // requests share midiLearnTarget, and the flags are left set for other code to act on.
    if (itemId == 1)
    {
        midiLearnRequested = true;
        midiLearnTarget = &parameter;
    }
    else if (itemId == 2)
    {
        midiUnlearnRequested = true;
        midiLearnTarget = &parameter;
    }
}

//==============================================================================
namespace
{
int readIntegerAttribute (const juce::XmlElement& element, const juce::String& name, int fallback)
{
    // An absent attribute gives the fallback; a present attribute is always passed through
    // readInteger, even when it is empty.
    return element.hasAttribute (name) ? ostrel::readInteger (element.getStringAttribute (name)) : fallback;
}

juce::StringArray tokens (const juce::String& text)
{
    // Splits only on commas and treats no character as a quote.
    return juce::StringArray::fromTokens (text, ",", {});
}

template <typename Number, typename Convert>
juce::String joined (const juce::Array<Number>& values, Convert convert)
{
    // Converts each value and joins the results with commas, for example {1, 2, 3} gives "1,2,3";
    // an empty array gives an empty string.
    juce::StringArray texts;

    for (auto v : values)
        texts.add (convert (v));

    return texts.joinIntoString (",");
}

// Written as "1" or "0", which the load reads back with getBoolAttribute or as readInteger != 0.
juce::String flagText (bool flag) { return flag ? "1" : "0"; }

// Names come from data; a name that is not an XML name would make the
// document unreadable, so it is left out.
void setAttributeIfValid (juce::XmlElement& element, const juce::String& name, const juce::String& value)
{
    // The skipped value then finds no attribute on load and takes its default there.
    if (juce::XmlElement::isValidXmlName (name))
        element.setAttribute (name, value);
}

const juce::XmlElement* childIgnoringCase (const juce::XmlElement& parent, const juce::String& tag)
{
    // Returns the first child whose tag matches regardless of case.
    for (auto* child : parent.getChildIterator())
        if (child->getTagName().equalsIgnoreCase (tag))
            return child;

    return nullptr;
}

// Float-array groups are sized by the document; more arrays than this are
// not created, however many the document asks for.
constexpr int maxArraysInGroup = 4096;
} // namespace

std::unique_ptr<juce::XmlElement> PluginState::convertStateToXml()
{
    auto root = std::make_unique<juce::XmlElement> ("PluginState");

    if (presetName.isNotEmpty())
        root->setAttribute ("preset", presetName);

    if (bankName.isNotEmpty())
        root->setAttribute ("bank", bankName);

    // On load, a missing or 0 PresetVersion selects the old-parameter conversion in
    // updateStateFromXML.
    root->setAttribute ("PresetVersion", juce::String (presetVersion));

    for (auto* parameter : parameters)
        setAttributeIfValid (*root, parameter->parameterID, numberText (parameter->getValue(), 20));

    for (auto* text : stringParameters)
        setAttributeIfValid (*root, text->name, text->value);

    for (auto* list : integerLists)
    {
        // Holding the list's lock keeps a concurrent writer from changing the values while they
        // are joined; the load takes the same lock.
        const juce::ScopedLock sl (list->lock);
        setAttributeIfValid (*root, list->name, joined (list->values, [] (int v) { return juce::String (v); }));
    }

    for (auto* file : fileParameters)
        setAttributeIfValid (*root, file->name, file->path);

    for (auto* array : floatArrays)
        setAttributeIfValid (*root, array->name, array->getAsString());

    // Envelope breakpoints use 0 as numberText's second argument, unlike the 20 used for
    // parameters and the sequencer speed.
    const auto decimal = [] (float v) { return numberText (v, 0); };

    for (auto* envelope : envelopes)
    {
        // An envelope with an invalid name is left out entirely, so on load it finds no child
        // element and keeps its current values.
        if (! juce::XmlElement::isValidXmlName (envelope->name))
            continue;

        auto* e = root->createNewChildElement (envelope->name);
        e->setAttribute ("LoopStart", envelope->loopStart);
        e->setAttribute ("LoopEnd", envelope->loopEnd);
        e->setAttribute ("SustainOn", flagText (envelope->sustain));
        e->setAttribute ("Polarity", envelope->polarity);
        e->setAttribute ("Mode", envelope->mode);
        e->setAttribute ("Grid", envelope->grid);
        e->setAttribute ("Trigger", envelope->trigger);
        e->setAttribute ("PresetName", envelope->presetName);
        // The times, amps, curves and curveTypes attributes are parallel comma lists that the load
        // splits again into the four arrays.
        e->setAttribute ("times", joined (envelope->times, decimal));
        e->setAttribute ("amps", joined (envelope->amplitudes, decimal));
        e->setAttribute ("curveTypes", joined (envelope->curveTypes, [] (int v) { return juce::String (v); }));
        e->setAttribute ("curves", joined (envelope->curves, decimal));
        e->setAttribute ("Source", envelope->source);
    }

    if (modulationMatrix != nullptr)
        root->addChildElement (modulationMatrix->getStateAsXml().release());

    {
        // The version is forced to 2 because four fields are written per step; on load the version
        // decides between groups of 4 and groups of 3.
        sequencer.version = 2;
        auto* seq = root->createNewChildElement ("SeqPreset");
        juce::StringArray steps;

        {
            const juce::ScopedLock sl (sequencer.lock);

            // Each step flattens into four entries, so two steps give eight comma-separated
            // values.
            for (auto* step : sequencer.steps)
                steps.addArray ({ juce::String (step->value1), juce::String (step->value2),
                                  numberText (step->amount, 5), flagText (step->flag) });
        }

        seq->setAttribute ("Version", juce::String (sequencer.version));
        seq->setAttribute ("Seq", steps.joinIntoString (","));
        seq->setAttribute ("Speed", numberText (sequencer.speed, 20));
        seq->setAttribute ("Steps", juce::String (sequencer.numSteps));
        seq->setAttribute ("ArpMode", juce::String (sequencer.arpMode));
        seq->setAttribute ("Name", sequencer.name);
        seq->setAttribute ("Human", flagText (sequencer.human));
    }

    for (auto* group : floatArrayGroups)
    {
        if (! juce::XmlElement::isValidXmlName (group->name))
            continue;

        auto* g = root->createNewChildElement (group->name);
        // The load uses "size" to decide how many arrays to recreate, naming them after the group
        // plus an index, for example "Wave0" and "Wave1".
        g->setAttribute ("size", juce::String (group->arrays.size()));

        for (auto* array : group->arrays)
            setAttributeIfValid (*g, array->name, array->getAsString());
    }

    return root;
}

void PluginState::updateStateFromXML (const juce::XmlElement* element)
{
    // A missing element or another root tag returns before any listener is told or any value
    // changes.
    if (element == nullptr || ! element->getTagName().equalsIgnoreCase ("PluginState"))
        return;

    const auto& xml = *element;

    forEachListenerLastFirst (stateListeners, [] (Listener* l) { l->beforePresetLoaded(); });

    presetName = xml.getStringAttribute ("preset");
    bankName = xml.getStringAttribute ("bank");
    // A missing attribute gives 0, which marks the document as old for the parameter conversion
    // below.
    loadedPresetVersion = readIntegerAttribute (xml, "PresetVersion", 0);

    // Paired with suspendProcessing (false) at the end; no path returns between the two calls, and
    // any new early return would leave processing suspended.
    processor->suspendProcessing (true);

    for (auto* envelope : envelopes)
    {
        auto* e = childIgnoringCase (xml, envelope->name);

        if (e == nullptr)
            continue;

        // Cleared first so that the arrays hold only the document's breakpoints and none left over
        // from before.
        envelope->times.clear();
        envelope->amplitudes.clear();
        envelope->curves.clear();
        envelope->curveTypes.clear();
        envelope->loopStart = readIntegerAttribute (*e, "LoopStart", 0);
        envelope->loopEnd = readIntegerAttribute (*e, "LoopEnd", 0);
        envelope->polarity = readIntegerAttribute (*e, "Polarity", 0);
        envelope->mode = readIntegerAttribute (*e, "Mode", 0);
        envelope->grid = readIntegerAttribute (*e, "Grid", 0);
        envelope->trigger = readIntegerAttribute (*e, "Trigger", 0);
        envelope->source = readIntegerAttribute (*e, "Source", 0);
        envelope->sustain = e->getBoolAttribute ("SustainOn", false);
        // Without a PresetName attribute the envelope keeps its current preset name; the other
        // fields fall back to 0 or false.
        envelope->presetName = e->getStringAttribute ("PresetName", envelope->presetName);

        for (const auto& t : tokens (e->getStringAttribute ("times")))
            envelope->times.add ((float) readDecimal (t));
        for (const auto& t : tokens (e->getStringAttribute ("amps")))
            envelope->amplitudes.add ((float) readDecimal (t));
        for (const auto& t : tokens (e->getStringAttribute ("curves")))
            envelope->curves.add ((float) readDecimal (t));
        for (const auto& t : tokens (e->getStringAttribute ("curveTypes")))
            envelope->curveTypes.add (readInteger (t));

        // Called only after every field and breakpoint list has been replaced.
        envelope->loaded();
    }

    for (auto* text : stringParameters)
    {
        // A missing attribute restores the value given at construction rather than keeping the
        // current one.
        text->value = xml.hasAttribute (text->name) ? xml.getStringAttribute (text->name) : text->defaultValue;
        forEachListenerLastFirst (text->listeners, [text] (StringParameter::Listener* l) { l->stringParameterChanged (text->name, text->value); });
    }

    for (auto* list : integerLists)
    {
        {
            const juce::ScopedLock sl (list->lock);
            const auto parts = tokens (xml.getStringAttribute (list->name));
            // Values are overwritten in place, and surplus entries are reset to their own index.
            // For example, a list 10,11,12,13,14 loaded with "7,8" becomes 7,8,2,3,4, while seven
            // tokens grow the list to seven entries, so the list never shrinks.
            const int previousSize = list->values.size();

            for (int i = 0; i < parts.size(); ++i)
            {
                if (i < list->values.size())
                    list->values.set (i, readInteger (parts[i]));
                else
                    list->values.add (readInteger (parts[i]));
            }

            for (int i = parts.size(); i < previousSize; ++i)
                list->values.set (i, i);
        }

        // Listeners are told after the lock has been released.
        forEachListenerLastFirst (list->listeners, [list] (IntegerListParameter::Listener* l) { l->integerListChanged (*list); });
    }

    if (modulationMatrix != nullptr)
        modulationMatrix->loadFromXml (xml);

    // The cast gives nullptr for another processor type, and then no old-value conversion happens.
    auto* exoProcessor = dynamic_cast<ExoAudioProcessor*> (processor);

    for (auto* parameter : parameters)
    {
        parameter->loadingFromState = true;

        auto value = xml.hasAttribute (parameter->parameterID)
            ? (float) readDecimal (xml.getStringAttribute (parameter->parameterID))
            : parameter->getDefaultValue();

        // Only documents without a PresetVersion, or with 0, go through the processor's
        // conversion.
        if (loadedPresetVersion == 0 && exoProcessor != nullptr)
            value = exoProcessor->LoadingOldParameterValueFromPreset (parameter->parameterID, value);

        parameter->setValue (value); // a non-finite value is ignored there
    }

    // When set, the pattern and its settings stay exactly as they are.
    if (! skipSequencerOnLoad)
    {
        if (auto* seq = childIgnoringCase (xml, "SeqPreset"))
        {
            // A missing Version gives 1, which means three fields per step and no flag.
            sequencer.version = readIntegerAttribute (*seq, "Version", 1);

            {
                const juce::ScopedLock sl (sequencer.lock);
                sequencer.steps.clear();

                const auto parts = tokens (seq->getStringAttribute ("Seq"));
                // Only complete groups become steps. For example, version 1 "60,1,0.5,62,0,0.25"
                // gives two steps with flag false, while seven tokens under version 2 give one
                // step and the last three are dropped.
                const int groupSize = sequencer.version == 2 ? 4 : 3;

                for (int i = 0; i + groupSize <= parts.size(); i += groupSize)
                {
                    auto step = std::make_unique<SequencerSteps::Step>();
                    step->value1 = readInteger (parts[i]);
                    step->value2 = readInteger (parts[i + 1]);
                    step->amount = (float) readDecimal (parts[i + 2]);
                    step->flag = groupSize == 4 && readInteger (parts[i + 3]) != 0;
                    sequencer.steps.add (step.release());
                }
            }

            // Each setting without an attribute keeps its current value.
            if (seq->hasAttribute ("Speed")) sequencer.speed = readDecimal (seq->getStringAttribute ("Speed"));
            if (seq->hasAttribute ("Steps")) sequencer.numSteps = readIntegerAttribute (*seq, "Steps", sequencer.numSteps);
            if (seq->hasAttribute ("ArpMode")) sequencer.arpMode = readIntegerAttribute (*seq, "ArpMode", sequencer.arpMode);
            if (seq->hasAttribute ("Name")) sequencer.name = seq->getStringAttribute ("Name");
            if (seq->hasAttribute ("Human")) sequencer.human = readIntegerAttribute (*seq, "Human", 0) != 0;

            forEachListenerLastFirst (sequencer.listeners, [] (SequencerSteps::Listener* l) { l->sequencerChanged(); });
        }
    }

    const auto pluginFolder = dataFolder.getChildFile (pluginFolderName);

    for (auto* file : fileParameters)
    {
        // Files load from "Expansions" when the file is marked inExpansion or useExpansionsFolder
        // is set; otherwise they load from "LFOs".
        const auto folder = pluginFolder.getChildFile (file->inExpansion || useExpansionsFolder ? "Expansions" : "LFOs");
        // Backslashes become forward slashes so that a path saved with Windows separators resolves
        // as subfolders.
        const auto target = folder.getChildFile (xml.getStringAttribute (file->name).replaceCharacter ('\\', '/'));

        // A reference never reaches outside its folder, whatever the document says.
        if (target.isAChildOf (folder))
            file->loadFile (target, file->inExpansion);
    }

    for (auto* array : floatArrays)
        array->setFromString (xml.getStringAttribute (array->name));

    for (auto* group : floatArrayGroups)
    {
        auto* g = childIgnoringCase (xml, group->name);

        // The child is found regardless of case, but the tag must then match exactly, so "wave"
        // does not load a group named "Wave".
        if (g == nullptr || g->getTagName() != group->name)
            continue;

        // The group stops listening to the old arrays before clear() deletes them.
        for (auto* array : group->arrays)
            array->listeners.removeAllInstancesOf (group);

        group->arrays.clear();
        // The count is clamped, so "-3" gives 0 and "100000" gives 4096.
        const int count = juce::jlimit (0, maxArraysInGroup, readIntegerAttribute (*g, "size", 0));

        for (int i = 0; i < count; ++i)
        {
            // Each new array is registered with the group as a listener after its values are set.
            auto* array = group->arrays.add (new FloatArrayParameter (group->name + juce::String (i), group->arrayLength, true));
            array->setFromString (g->getStringAttribute (array->name));
            array->listeners.add (group);
        }
    }

    forEachListenerLastFirst (stateListeners, [] (Listener* l) { l->presetLoaded(); });

    // The host display is refreshed before processing resumes.
    processor->updateHostDisplay();
    processor->suspendProcessing (false);
}

} // namespace ostrel
