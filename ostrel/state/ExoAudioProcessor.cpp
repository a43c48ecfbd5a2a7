#include "ExoAudioProcessor.h"

#include "NumberText.h"
#include "PlatformFolders.h"
#include "../lookandfeel/OstrelDefaultLookAndFeel.h"
#include "WellFormedXml.h"

#include <utility>

namespace ostrel
{

ExoAudioProcessor::ExoAudioProcessor (const BusesProperties& buses)
    : juce::AudioProcessor (buses),
      pluginState (this)
{
    // Nothing here creates them: each is read where it exists, and a file is
    // written (the settings) only when there is something to keep.
    pluginState.dataFolder = PlatformFolders::userData().getChildFile ("OstrelVST");
    pluginState.settingsFolder = PlatformFolders::userSettings().getChildFile ("OstrelVST");

    for (const auto& folder : PlatformFolders::systemData())
        pluginState.systemDataFolders.add (folder.getChildFile ("OstrelVST"));

    pluginState.legacyDataFolder = PlatformFolders::legacyData().getChildFile ("OstrelVST");

    pluginState.lookAndFeel = std::make_unique<OstrelDefaultLookAndFeel>();
    pluginState.stateListeners.addIfNotAlreadyThere (this);
}

ExoAudioProcessor::~ExoAudioProcessor()
{
    pluginState.stateListeners.removeAllInstancesOf (this);
}

const juce::String ExoAudioProcessor::getName() const { return JucePlugin_Name; }
double ExoAudioProcessor::getTailLengthSeconds() const { return 0.0; }
bool ExoAudioProcessor::acceptsMidi() const { return false; }
bool ExoAudioProcessor::producesMidi() const { return false; }
bool ExoAudioProcessor::hasEditor() const { return true; }

int ExoAudioProcessor::getNumPrograms() { return 1; }
int ExoAudioProcessor::getCurrentProgram() { return 0; }
void ExoAudioProcessor::setCurrentProgram (int) {}
const juce::String ExoAudioProcessor::getProgramName (int) { return pluginState.presetName; }
void ExoAudioProcessor::changeProgramName (int, const juce::String&) {}

//==============================================================================
namespace
{
constexpr juce::uint32 chunkMagic = 0x21324356; // the bytes "VC2!" read little-endian

void storeSize (PluginState& state, const char* name, int size)
{
    if (auto* text = state.getStringParameter (name))
        text->value = juce::String (size);
    else
        state.addStringParameter (name, juce::String (size));
}

int editorSide (const juce::String& text)
{
    const int size = ostrel::readInteger (text);
    return size > 0 && size <= ExoAudioProcessor::maxEditorSide ? size : 0;
}

int rememberedSize (PluginState& state, const char* name)
{
    auto* text = state.getStringParameter (name);
    return text != nullptr ? editorSide (text->value) : 0;
}

// The editor size a loaded document carries, or 0 by 0 when it carries none
// that fits. The registry keeps it only once this processor has saved a size
// itself, so a fresh processor reads it from the document.
std::pair<int, int> carriedSize (const juce::XmlElement& document)
{
    if (! document.getTagName().equalsIgnoreCase ("PluginState"))
        return {};

    const int width = editorSide (document.getStringAttribute ("UIWidth"));
    const int height = editorSide (document.getStringAttribute ("UIHeight"));
    return width > 0 && height > 0 ? std::pair (width, height) : std::pair (0, 0);
}

// Whether the text holds "<!DOCTYPE" or "<!ENTITY" in any case. Scanning the
// bytes is much quicker than juce::String::containsIgnoreCase; a text with
// bytes beyond ASCII goes to that, since a few non-ASCII letters lower-case
// to ASCII ones there.
bool declaresDoctypeOrEntity (const char* bytes, int length, const juce::String& text)
{
    for (int i = 0; i < length; ++i)
        if ((unsigned char) bytes[i] >= 0x80)
            return text.containsIgnoreCase ("<!DOCTYPE") || text.containsIgnoreCase ("<!ENTITY");

    const auto matchesAt = [bytes, length] (int at, const char* word) {
        for (int k = 0; word[k] != 0; ++k)
            if (at + k >= length || juce::CharacterFunctions::toUpperCase ((juce::juce_wchar) bytes[at + k]) != (juce::juce_wchar) word[k])
                return false;

        return true;
    };

    for (int i = 0; i + 1 < length; ++i)
        if (bytes[i] == '<' && bytes[i + 1] == '!' && (matchesAt (i + 2, "DOCTYPE") || matchesAt (i + 2, "ENTITY")))
            return true;

    return false;
}

// The number of '<' that may open something (anything but "</"). The XML
// parser recurses once per nested element; this count bounds the nesting
// whatever the parser makes of the text in between.
int openingCount (const char* text, int length)
{
    int count = 0;

    for (int i = 0; i < length; ++i)
        if (text[i] == '<' && (i + 1 >= length || text[i + 1] != '/'))
            ++count;

    return count;
}
} // namespace

std::unique_ptr<juce::XmlElement> ExoAudioProcessor::documentFromChunk (const void* data, int sizeInBytes)
{
    if (data == nullptr || sizeInBytes < 9)
        return {};

    const auto* bytes = static_cast<const char*> (data);

    if (juce::ByteOrder::littleEndianInt (bytes) != chunkMagic)
        return {};

    const auto declared = (juce::int32) juce::ByteOrder::littleEndianInt (bytes + 4);

    if (declared <= 0)
        return {};

    const auto length = juce::jmin (sizeInBytes - 8, (int) declared);

    if (length > maxDocumentBytes || ! juce::CharPointer_UTF8::isValidString (bytes + 8, length))
        return {};

    if (openingCount (bytes + 8, length) > maxDocumentElements)
        return {};

    const auto text = juce::String::fromUTF8 (bytes + 8, length);

    if (declaresDoctypeOrEntity (bytes + 8, length, text))
        return {};

    return parseWellFormedXml (text);
}

void ExoAudioProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    if (lastEditorWidth.load (std::memory_order_relaxed) > 0)
    {
        storeSize (pluginState, "UIWidth", lastEditorWidth.load (std::memory_order_relaxed));
        storeSize (pluginState, "UIHeight", lastEditorHeight.load (std::memory_order_relaxed));
    }

    const auto document = pluginState.convertStateToXml();

    {
        juce::MemoryOutputStream out (destData, false);
        out.writeInt ((int) chunkMagic);
        out.writeInt (0); // the length, filled in below
        document->writeTo (out, juce::XmlElement::TextFormat().singleLine().withoutHeader());
        out.writeByte (0);
    }

    const auto textLength = (juce::uint32) (destData.getSize() - 9);
    auto* lengthBytes = static_cast<juce::uint8*> (destData.getData()) + 4;

    for (int i = 0; i < 4; ++i)
        lengthBytes[i] = (juce::uint8) (textLength >> (8 * i));
}

void ExoAudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    std::pair<int, int> carried;

    {
        const juce::ScopedLock lock (getCallbackLock());

        if (const auto document = documentFromChunk (data, sizeInBytes))
        {
            carried = carriedSize (*document);
            pluginState.updateStateFromXML (document.get());
        }
    }

    // A project reopens at the size it was saved with; a state without a
    // size leaves the one this processor remembers, if any.
    lastEditorWidth = carried.first > 0 ? carried.first : rememberedSize (pluginState, "UIWidth");
    lastEditorHeight = carried.first > 0 ? carried.second : rememberedSize (pluginState, "UIHeight");

    // JUCE's LV2 client tells the host a parameter's value only when the
    // parameter notifies the processor's listeners, which loading a state does
    // not do (VST2 and VST3 hosts read the values back themselves). Without
    // this an LV2 host would go on showing, and sending, the values from
    // before a preset or a project was loaded; with it the host learns the
    // loaded values from the next block, as it learns the user's changes.
    if (wrapperType == wrapperType_LV2)
        for (auto* parameter : getParameters())
            parameter->sendValueChangedMessageToListeners (parameter->getValue());
}

const juce::String ExoAudioProcessor::getInputChannelName (int channelIndex) const { return juce::String (channelIndex + 1); }
const juce::String ExoAudioProcessor::getOutputChannelName (int channelIndex) const { return juce::String (channelIndex + 1); }
bool ExoAudioProcessor::isInputChannelStereoPair (int) const { return true; }
bool ExoAudioProcessor::isOutputChannelStereoPair (int) const { return true; }
bool ExoAudioProcessor::silenceInProducesSilenceOut() const { return false; }

void ExoAudioProcessor::presetLoaded() {}

float ExoAudioProcessor::LoadingOldParameterValueFromPreset (const juce::String&, float value)
{
    return value;
}

} // namespace ostrel
