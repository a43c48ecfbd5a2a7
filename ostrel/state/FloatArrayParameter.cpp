/*
 * Keeps a fixed number of floats in a 16-byte-aligned block and converts them to and from
 * comma-separated text. setFromString writes the values under the array's lock, then tells the
 * listeners, last added first.
 */
#include "FloatArrayParameter.h"

#include "ListenerWalk.h"
#include "NumberText.h"

namespace ostrel
{

FloatArrayParameter::FloatArrayParameter (const juce::String& arrayName, int arraySize, bool decimal)
    : name (arrayName), decimalText (decimal), size (juce::jmax (0, arraySize))
{
    // Four spare floats leave room to align the start to 16 bytes.
    storage.calloc ((size_t) size + 4);
    auto address = reinterpret_cast<juce::pointer_sized_uint> (storage.get());
    // Rounds the address up to the next multiple of 16: 0x1004 becomes 0x1010. That skips 12 bytes
    // (three floats), which fits inside the four spare floats.
    data = reinterpret_cast<float*> ((address + 15) & ~(juce::pointer_sized_uint) 15);
}

juce::String FloatArrayParameter::getAsString() const
{
    juce::StringArray texts;

    for (int i = 0; i < size; ++i)
        texts.add (decimalText ? numberText (data[i], 0)
                               : juce::String ((int) juce::jlimit (-2.0e9f, 2.0e9f, data[i] * 100.0f)));

    return texts.joinIntoString (",");
}

void FloatArrayParameter::setFromString (const juce::String& text)
{
    if (text.isEmpty())
        return;

    const auto tokens = juce::StringArray::fromTokens (text, ",", {});

    {
        const juce::ScopedLock sl (lock);

        // Tokens past size are ignored.
        for (int i = 0; i < juce::jmin (size, tokens.size()); ++i)
            data[i] = decimalText ? (float) readDecimal (tokens[i]) : (float) readInteger (tokens[i]) / 100.0f;
    }

    // Listeners are called after the lock is released.
    forEachListenerLastFirst (listeners, [this] (Listener* l) { l->floatArrayChanged (*this); });
}

} // namespace ostrel
