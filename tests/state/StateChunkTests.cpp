/*
 * Tests the processor's saved state chunk: four magic bytes "VC2!", a 32-bit little-endian length,
 * the UTF-8 text of a PluginState document and one trailing zero byte. The helpers build, save and
 * load chunks so each test can compare bytes, parameter values, editor size and listener calls
 * before and after a load. Good chunks must round-trip exactly. Damaged, truncated, oversized or
 * deeply nested chunks must leave parameters, listeners and the recorded editor size as they were,
 * and must not leave the processor suspended.
 */
#include <gtest/gtest.h>

#include "support/FreshDocument.h"
#include "support/ProcessorTestRig.h"

namespace
{
juce::MemoryBlock chunkOf (juce::AudioProcessor& processor)
{
    juce::MemoryBlock chunk;
    // getStateInformation fills the block; returning it by value lets the tests compare whole
    // chunks with ==.
    processor.getStateInformation (chunk);
    return chunk;
}

/** A chunk around any text, with the length field given or the text's own. */
juce::MemoryBlock chunkAround (const juce::String& text, juce::int64 declaredLength = -1)
{
    juce::MemoryOutputStream out;
    out.write ("VC2!", 4);
    // A negative declaredLength means the length field holds the text's own UTF-8 byte count; a
    // value past the int range, such as 0x80000000, wraps into a negative field when cast.
    out.writeInt ((int) (declaredLength >= 0 ? declaredLength : (juce::int64) text.getNumBytesAsUTF8()));
    out.write (text.toRawUTF8(), text.getNumBytesAsUTF8());
    // The trailing zero is why a chunk is always nine bytes longer than its text.
    out.writeByte (0);
    return out.getMemoryBlock();
}

void load (juce::AudioProcessor& processor, const juce::MemoryBlock& chunk)
{
    processor.setStateInformation (chunk.getData(), (int) chunk.getSize());
}

juce::String textOf (const juce::MemoryBlock& chunk)
{
    // Skips the 8 header bytes and drops the trailing zero, so it assumes a chunk of at least 9
    // bytes.
    return juce::String::fromUTF8 (static_cast<const char*> (chunk.getData()) + 8, (int) chunk.getSize() - 9);
}

/** Counts state listener calls. */
struct CountingProcessor : CorvaneLoopAudioProcessor
{
    // Counts only completed loads, so a refused chunk must leave loads at 0.
    void presetLoaded() override { ++loads; }
    int loads = 0;
};
} // namespace

TEST (StateChunk, AFreshProcessorsChunkWrapsTheWorkedExample)
{
    CorvaneLoopAudioProcessor processor;
    const auto chunk = chunkOf (processor);
    const auto* bytes = static_cast<const juce::uint8*> (chunk.getData());
    const auto length = (size_t) freshDocument.getNumBytesAsUTF8();

    ASSERT_EQ (chunk.getSize(), length + 9);
    EXPECT_EQ (juce::MemoryBlock (bytes, 4), juce::MemoryBlock ("VC2!", 4));
    // Rebuilds the length field little-endian, low byte first, to check its byte order as well as
    // its value.
    EXPECT_EQ (bytes[4] | (bytes[5] << 8) | (bytes[6] << 16) | (bytes[7] << 24), (int) length);
    EXPECT_EQ (textOf (chunk), freshDocument);
    EXPECT_EQ (bytes[chunk.getSize() - 1], 0);
    // Building the same text with chunkAround must give an identical block, which pins the layout
    // to the helper's.
    EXPECT_EQ (chunk, chunkAround (freshDocument)) << "byte for byte";
}

TEST (StateChunk, ARestoredProcessorSoundsTheSame)
{
    ProcessorRig original;
    // Parameter 0 is left at its default, so the round trip covers both untouched and changed
    // values.
    original.processor.getParameters()[1]->setValue (0.7f);
    original.processor.getParameters()[2]->setValue (0.35f);
    original.processor.getParameters()[3]->setValue (0.4f);
    const auto chunk = chunkOf (original.processor);

    ProcessorRig restored;
    load (restored.processor, chunk);

    // Compares raw normalised values exactly, not within a tolerance.
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ (restored.processor.getParameters()[i]->getValue(), original.processor.getParameters()[i]->getValue()) << i;

    original.processor.prepareToPlay (44100.0, 512); // both start from settled ramps
    restored.processor.prepareToPlay (44100.0, 512);
    const auto input = testSignal (3 * 44100);
    // Three seconds of rendered output must match sample for sample, so restored state must
    // include everything that affects the sound.
    EXPECT_EQ (restored.render (input), original.render (input));
    // Saving the restored processor must reproduce the original chunk byte for byte.
    EXPECT_EQ (chunkOf (restored.processor), chunk);
}

TEST (StateChunk, EditorSizeTravelsOnlyOnceRecorded)
{
    CorvaneLoopAudioProcessor processor;
    EXPECT_FALSE (textOf (chunkOf (processor)).contains ("UIWidth")) << "no size recorded, none saved";
    // With no editor size recorded, no string parameters are stored.
    EXPECT_EQ (processor.pluginState.stringParameters.size(), 0);

    processor.lastEditorWidth = 900;
    processor.lastEditorHeight = 600;
    // The size attributes come right after loop, at the end of the root's start tag; the loop
    // value is float 0.2 written out with twenty digits.
    EXPECT_TRUE (textOf (chunkOf (processor)).contains (R"(loop="0.20000000298023223877" UIWidth="900" UIHeight="600">)"));

    processor.lastEditorWidth = 450;
    processor.lastEditorHeight = 300;
    const auto second = chunkOf (processor);
    EXPECT_TRUE (textOf (second).contains (R"(UIWidth="450" UIHeight="300")"));
    // Saving a second size overwrites the two entries rather than adding new ones.
    EXPECT_EQ (processor.pluginState.stringParameters.size(), 2) << "one UIWidth and one UIHeight";

    // A fresh processor, as when a project is reopened, takes the size the
    // chunk carries, and saves it again as it came.
    CorvaneLoopAudioProcessor fresh;
    load (fresh, second);
    EXPECT_EQ (fresh.lastEditorWidth.load(), 450);
    EXPECT_EQ (fresh.lastEditorHeight.load(), 300);
    EXPECT_EQ (chunkOf (fresh), second);

    // A chunk without a size leaves a fresh processor without one.
    CorvaneLoopAudioProcessor another, sizeless;
    // sizeless is never given a size, so its chunk carries none.
    load (another, chunkOf (sizeless));
    EXPECT_EQ (another.lastEditorWidth.load(), 0);
    EXPECT_EQ (another.lastEditorHeight.load(), 0);
    EXPECT_FALSE (textOf (chunkOf (another)).contains ("UIWidth"));

    // Zeroing first shows that loading the chunk sets the size on a processor that already exists,
    // not only on a fresh one.
    processor.lastEditorWidth = 0;
    processor.lastEditorHeight = 0;
    load (processor, second);
    EXPECT_EQ (processor.lastEditorWidth.load(), 450);
    EXPECT_EQ (processor.lastEditorHeight.load(), 300);
}

TEST (StateChunk, ImpossibleEditorSizesCountAsNone)
{
    // Zero, negative, too large, overflowing, non-numeric and empty widths must all be rejected.
    for (const char* size : { "0", "-5", "16385", "99999999999", "abc", "" })
    {
        CorvaneLoopAudioProcessor processor;
        processor.lastEditorWidth = 900;
        processor.lastEditorHeight = 600;
        auto text = textOf (chunkOf (processor));
        text = text.replace ("UIWidth=\"900\"", juce::String ("UIWidth=\"") + size + "\"");
        load (processor, chunkAround (text));
        // On a processor that already had a size, the bad width falls to 0 while the valid height
        // stays at 600.
        EXPECT_EQ (processor.lastEditorWidth.load(), 0) << size;
        EXPECT_EQ (processor.lastEditorHeight.load(), 600) << size;

        // A fresh processor takes a carried size only whole.
        CorvaneLoopAudioProcessor fresh;
        load (fresh, chunkAround (text));
        EXPECT_EQ (fresh.lastEditorWidth.load(), 0) << size;
        EXPECT_EQ (fresh.lastEditorHeight.load(), 0) << size;
    }
}

TEST (StateChunk, ChunksThatHoldNoDocumentChangeNothing)
{
    const auto good = [] {
        CorvaneLoopAudioProcessor source;
        source.getParameters()[2]->setValue (0.25f);
        return chunkOf (source);
    }();
    const auto goodText = textOf (good);

    auto swapped = good;
    // Swapping the first and fourth bytes keeps the same four characters in the wrong order, so
    // the magic check must compare their order.
    std::swap (static_cast<char*> (swapped.getData())[0], static_cast<char*> (swapped.getData())[3]);

    auto notUtf8 = good; // two bytes that no UTF-8 text holds, inside the preset name
    // "Init" has only ASCII before it, so its character index equals its byte offset, and 8 more
    // skips the header.
    static_cast<char*> (notUtf8.getData())[8 + goodText.indexOf ("Init")] = (char) 0xff;
    static_cast<char*> (notUtf8.getData())[9 + goodText.indexOf ("Init")] = (char) 0xfe;

    // 100000 unclosed elements, far past any nesting the loader accepts.
    const auto nested = chunkAround ("<PluginState mix=\"0.25\">" + juce::String::repeatedString ("<a>", 100000));

    struct Case
    {
        const char* name;
        juce::MemoryBlock chunk;
    };
    const Case cases[] = {
        { "empty", juce::MemoryBlock() },
        { "eight bytes", juce::MemoryBlock (good.getData(), 8) },
        { "magic byte-swapped", swapped },
        { "zero length", chunkAround (goodText, 0) },
        { "negative length", chunkAround (goodText, 0x80000000LL) },
        { "cut in a tag", juce::MemoryBlock (good.getData(), 60) },
        { "not XML", chunkAround ("mix=0.25, all of it") },
        { "another root", chunkAround (goodText.replace ("PluginState", "State")) },
        { "not UTF-8", notUtf8 },
        { "deep nesting", nested },
        { "document type", chunkAround ("<!DOCTYPE x [<!ENTITY a \"aaaa\">]><PluginState mix=\"0.25\"/>") },
        { "document type in lower case", chunkAround ("<!doctype x><PluginState mix=\"0.25\"/>") },
        { "processing instruction before text", chunkAround ("<PluginState mix=\"0.25\"><?pi x?>text</PluginState>") },
        { "processing instruction inside", chunkAround ("<PluginState mix=\"0.25\"><?pi x?></PluginState>") },
        { "entity in mixed case", chunkAround ("<PluginState mix=\"0.25\"><!EnTiTy a \"b\"></PluginState>") },
        { "entity beside non-ASCII text", chunkAround (juce::String::fromUTF8 ("<PluginState preset=\"\xc3\xa9t\xc3\xa9\" mix=\"0.25\"><!Entity a \"b\"></PluginState>")) },
    };

    for (const auto& c : cases)
    {
        CountingProcessor processor;
        load (processor, c.chunk);
        // 1.0 is the fresh processor's value for parameter 2; the good chunk would set it to 0.25.
        EXPECT_EQ (processor.getParameters()[2]->getValue(), 1.0f) << c.name;
        EXPECT_EQ (processor.loads, 0) << c.name << ": no state listener is called";
        // A refused load must not leave the processor suspended.
        EXPECT_FALSE (processor.isSuspended()) << c.name;
    }

    {
        CountingProcessor processor;
        load (processor, good);
        // Shows that the good chunk is itself valid, so each refusal above comes from its damage.
        EXPECT_EQ (processor.getParameters()[2]->getValue(), 0.25f) << "the good chunk itself loads";
        EXPECT_EQ (processor.loads, 1);
    }
}

TEST (StateChunk, DeclaredLengthsBeyondTheBytesReadWhatIsPresent)
{
    CorvaneLoopAudioProcessor source;
    source.getParameters()[3]->setValue (0.8f);
    const auto text = textOf (chunkOf (source));

    // The last extra makes the declared length exactly 0x7fffffff, the largest the int field
    // holds.
    for (const juce::int64 extra : { 100LL, 1LL << 30, 0x7fffffffLL - (juce::int64) text.getNumBytesAsUTF8() })
    {
        auto chunk = chunkAround (text, (juce::int64) text.getNumBytesAsUTF8() + extra);
        // Without the final byte the chunk ends exactly where the text ends, so the loader must
        // read only the bytes it was given.
        chunk.setSize (chunk.getSize() - 1); // and no terminating zero either
        CorvaneLoopAudioProcessor processor;
        load (processor, chunk);
        EXPECT_EQ (processor.getParameters()[3]->getValue(), 0.8f) << extra;
    }
}

TEST (StateChunk, OversizedDocumentsAreRefused)
{
    juce::String text ("<PluginState mix=\"0.25\" pad=\"");
    // The pad alone is maxDocumentBytes long, so the whole text is over the limit.
    text << juce::String::repeatedString ("x", ostrel::ExoAudioProcessor::maxDocumentBytes) << "\"/>";
    CountingProcessor processor;
    load (processor, chunkAround (text));
    EXPECT_EQ (processor.loads, 0);
    EXPECT_EQ (processor.getParameters()[2]->getValue(), 1.0f);
}

namespace
{
/** Counts both state listener calls. */
struct ListeningProcessor : CorvaneLoopAudioProcessor
{
    // Each good load calls both hooks once, so calls is 2 after a good load and 0 after a refused
    // one.
    void beforePresetLoaded() override { ++calls; }
    void presetLoaded() override { ++calls; }
    int calls = 0;
};

juce::Array<float> valuesOf (juce::AudioProcessor& processor)
{
    juce::Array<float> values;

    for (auto* parameter : processor.getParameters())
        values.add (parameter->getValue());

    return values;
}

// Sets the first values.size() parameters in order, starting with parameter 0.
void setValues (juce::AudioProcessor& processor, std::initializer_list<float> values)
{
    int index = 0;

    for (auto value : values)
        processor.getParameters()[index++]->setValue (value);
}
} // namespace

// A document cut short anywhere, or one the parser notes an error in, must
// not load as a document with its missing values at their defaults.
TEST (StateChunk, DamagedDocumentsChangeNothing)
{
    const auto saved = [] {
        CorvaneLoopAudioProcessor source;
        setValues (source, { 0.0f, 0.5f, 0.25f, 0.8f });
        source.lastEditorWidth = 700;
        source.lastEditorHeight = 480;
        // The saved document carries a 700 x 480 size, unlike the 900 x 600 the test processors
        // record.
        return textOf (chunkOf (source));
    }();

    // The cut cases rely on this layout: the root opens with the preset attribute and ends with a
    // self-closing child followed by the end tag.
    ASSERT_TRUE (saved.startsWith ("<PluginState preset=\"Init\""));
    ASSERT_TRUE (saved.endsWith ("/></PluginState>"));
    // Returns the text before marker plus extra characters; for example upTo(" revOn", 3) ends in
    // " re", inside the attribute name, and upTo("revOn=\"0.0\"", 9) ends after "0.", inside the
    // value.
    const auto upTo = [&saved] (const char* marker, int extra = 0) {
        jassert (saved.contains (marker));
        return saved.substring (0, saved.indexOf (marker) + extra);
    };
    // childStart + 4 ends the text at "<Seq", partway through the child's name.
    const auto childStart = saved.indexOf ("<SeqPreset");

    struct Case
    {
        const char* name;
        juce::String text;
    };
    const Case cases[] = {
        { "cut after the root's name", "<PluginState" },
        { "cut after the root's name and a space", "<PluginState " },
        { "cut inside an attribute name", upTo (" revOn", 3) },
        { "cut inside an attribute value", upTo ("revOn=\"0.0\"", 9) },
        { "cut after an attribute", upTo (" fade=") },
        { "cut after the root's start tag", saved.substring (0, childStart) },
        { "cut inside the child's name", saved.substring (0, childStart + 4) },
        { "cut inside the child", upTo (" Speed=") },
        { "cut after the child", upTo ("</PluginState>") },
        { "cut inside the end tag", upTo ("</PluginState>", 7) },
        { "cut before the end tag's '>'", saved.dropLastCharacters (1) },
        { "unknown entity in an attribute", saved.replace ("preset=\"Init\"", "preset=\"In&nbsp;it\"") },
        { "unknown entity in text", saved.replace ("/></PluginState>", "/>&bogus;</PluginState>") },
        { "entity without its semicolon", saved.replace ("preset=\"Init\"", "preset=\"In&amp it\"") },
        { "mismatched end tag", saved.replace ("</PluginState>", "</PluginStat>") },
        { "child closed by the root's end tag", saved.replace ("/></PluginState>", "></PluginState>") },
        { "attribute twice", saved.replace (" fade=", " mix=\"0.5\" fade=") },
        { "attribute without quotes", saved.replace ("revOn=\"0.0\"", "revOn=0.0") },
        { "second root", saved + "<PluginState mix=\"0.5\"/>" },
        { "text after the root", saved + "mix" },
        { "unterminated comment", saved + "<!-- a note" },
    };

    for (const auto& c : cases)
    {
        ListeningProcessor processor;
        setValues (processor, { 1.0f, 0.1f, 0.75f, 0.4f });
        processor.lastEditorWidth = 900;
        processor.lastEditorHeight = 600;
        chunkOf (processor); // now the registry remembers 900 x 600
        // With the fields zeroed, a refused load that leaves them alone would show 0, so 900 x 600
        // afterwards proves the size is re-read.
        processor.lastEditorWidth = 0;
        processor.lastEditorHeight = 0;
        const auto before = valuesOf (processor);

        // Every case has a correct header and length, so only the document text is damaged.
        load (processor, chunkAround (c.text));

        EXPECT_EQ (valuesOf (processor), before) << c.name;
        EXPECT_EQ (processor.calls, 0) << c.name << ": no state listener is called";
        EXPECT_EQ (processor.lastEditorWidth.load(), 900) << c.name << ": the size is re-read from the registry";
        EXPECT_EQ (processor.lastEditorHeight.load(), 600) << c.name;
        EXPECT_FALSE (processor.isSuspended()) << c.name;
    }
}

TEST (StateChunk, CompleteDocumentsLoadAsBefore)
{
    CorvaneLoopAudioProcessor source;
    setValues (source, { 0.0f, 0.5f, 0.25f, 0.8f });
    const auto saved = textOf (chunkOf (source));
    const auto expected = valuesOf (source);

    struct Case
    {
        const char* name;
        juce::String text;
    };
    // Each variant is well-formed XML with the same meaning, so every one must load the same
    // values.
    const Case cases[] = {
        { "as saved", saved },
        { "with an XML declaration", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n" + saved },
        { "indented over several lines", saved.replace ("><", ">\r\n  <").replace (" revOn", "\n    revOn") },
        { "with comments around and inside", "<!-- a -->" + saved.replace ("/></", "/><!-- b --></") + "<!-- c -->\n" },
        { "with references", saved.replace ("preset=\"Init\"", "preset=\"&lt;R&amp;B&gt; &#233;t&#xE9; &quot;1&apos;\"") },
        { "with single quotes", saved.replace ("mix=\"0.25\"", "mix='0.25'") },
        { "with text and CDATA", saved.replace ("/></", "/>text<![CDATA[<not a tag>]]></") },
    };

    for (const auto& c : cases)
    {
        ListeningProcessor processor;
        load (processor, chunkAround (c.text));
        EXPECT_EQ (valuesOf (processor), expected) << c.name;
        // 2 means beforePresetLoaded and presetLoaded each ran once.
        EXPECT_EQ (processor.calls, 2) << c.name;
    }

    // A preset name with characters the writer has to escape travels too.
    source.pluginState.presetName = juce::String::fromUTF8 ("A & B <\"1\"> \x01 \xc3\xa9");
    ListeningProcessor processor;
    load (processor, chunkOf (source));
    // The name must survive the save and the load unchanged.
    EXPECT_EQ (processor.pluginState.presetName, source.pluginState.presetName);
    EXPECT_EQ (processor.calls, 2);
}
