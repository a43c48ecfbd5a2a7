#include "WellFormedXml.h"

namespace ostrel
{

namespace
{
/** A single pass over the text with a stack of open element names: no
    recursion, so no text can nest deep enough to exhaust the stack. */
class WellFormednessCheck
{
public:
    explicit WellFormednessCheck (const juce::String& text) : input (text.getCharPointer()) {}

    bool isDocument()
    {
        if (! skipMisc() || *input != '<' || ! isNameStart (input[1]))
            return false;

        if (! readElementTree())
            return false;

        return skipMisc() && *input == 0;
    }

private:
    static bool isSpace (juce::juce_wchar c) noexcept { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

    static bool isNameStart (juce::juce_wchar c) noexcept
    {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c == ':' || c >= 0x80;
    }

    static bool isNameChar (juce::juce_wchar c) noexcept
    {
        return isNameStart (c) || (c >= '0' && c <= '9') || c == '-' || c == '.';
    }

    bool startsWith (const char* ascii) const noexcept
    {
        auto p = input;

        for (; *ascii != 0; ++ascii, ++p)
            if (*p != (juce::juce_wchar) (unsigned char) *ascii)
                return false;

        return true;
    }

    bool skipSpace() noexcept
    {
        const auto start = input;

        while (isSpace (*input))
            ++input;

        return input != start;
    }

    bool expect (juce::juce_wchar c) noexcept
    {
        if (*input != c)
            return false;

        ++input;
        return true;
    }

    /** Moves past the next occurrence of the terminator; false when there is none. */
    bool skipPast (const char* terminator)
    {
        const auto index = input.indexOf (juce::CharPointer_ASCII (terminator));

        if (index < 0)
            return false;

        input += index + (int) std::strlen (terminator);
        return true;
    }

    juce::String readName()
    {
        if (! isNameStart (*input))
            return {};

        const auto start = input;

        while (isNameChar (*input))
            ++input;

        return juce::String (start, input);
    }

    /** Comments, processing instructions and white space, as they may stand
        before and after the root element. A document type declaration is not
        accepted. */
    bool skipMisc()
    {
        for (;;)
        {
            skipSpace();

            if (startsWith ("<!--"))
            {
                input += 4;

                if (! skipPast ("-->"))
                    return false;
            }
            else if (startsWith ("<?"))
            {
                if (! skipProcessingInstruction())
                    return false;
            }
            else
            {
                return true;
            }
        }
    }

    bool skipProcessingInstruction()
    {
        input += 2;
        return readName().isNotEmpty() && skipPast ("?>");
    }

    /** "&amp;", "&lt;", "&gt;", "&quot;", "&apos;" or a character number. */
    bool skipReference()
    {
        ++input;

        if (*input == '#')
        {
            ++input;
            const bool hex = *input == 'x';

            if (hex)
                ++input;

            juce::int64 code = 0;
            int digits = 0;

            for (;; ++input, ++digits)
            {
                const auto c = *input;
                const int digit = hex ? juce::CharacterFunctions::getHexDigitValue (c)
                                      : (c >= '0' && c <= '9' ? (int) (c - '0') : -1);

                if (digit < 0 || digits > 10)
                    break;

                code = code * (hex ? 16 : 10) + digit;
            }

            return digits > 0 && digits <= 10 && expect (';')
                && code > 0 && code <= 0x10ffff && ! (code >= 0xd800 && code <= 0xdfff);
        }

        const auto name = readName();
        return (name == "amp" || name == "lt" || name == "gt" || name == "quot" || name == "apos") && expect (';');
    }

    /** A start tag from its '<': the name, attributes that appear once each
        with quoted values, and "/>" or ">". */
    bool readStartTag (juce::String& name, bool& isEmpty)
    {
        ++input;
        name = readName();

        if (name.isEmpty())
            return false;

        juce::StringArray attributeNames;

        for (;;)
        {
            const bool spaced = skipSpace();

            if (startsWith ("/>"))
            {
                input += 2;
                isEmpty = true;
                return true;
            }

            if (expect ('>'))
            {
                isEmpty = false;
                return true;
            }

            const auto attribute = readName();

            if (! spaced || attribute.isEmpty() || attributeNames.contains (attribute))
                return false;

            attributeNames.add (attribute);
            skipSpace();

            if (! expect ('='))
                return false;

            skipSpace();
            const auto quote = *input;

            if (quote != '"' && quote != '\'')
                return false;

            ++input;

            while (*input != quote)
            {
                if (*input == 0 || *input == '<')
                    return false;

                if (*input == '&')
                {
                    if (! skipReference())
                        return false;
                }
                else
                {
                    ++input;
                }
            }

            ++input;
        }
    }

    /** The root element with everything inside it, up to its end tag. */
    bool readElementTree()
    {
        juce::StringArray open;

        for (;;)
        {
            // Here the input is at the '<' of a start tag.
            juce::String name;
            bool isEmpty = false;

            if (! readStartTag (name, isEmpty))
                return false;

            if (isEmpty)
            {
                if (open.isEmpty())
                    return true;
            }
            else
            {
                open.add (name);
            }

            // Content, until the next start tag or the end of the root.
            for (;;)
            {
                const auto c = *input;

                if (c == 0)
                    return false;

                if (c == '&')
                {
                    if (! skipReference())
                        return false;

                    continue;
                }

                if (c != '<')
                {
                    ++input;
                    continue;
                }

                if (startsWith ("</"))
                {
                    input += 2;

                    if (readName() != open[open.size() - 1])
                        return false;

                    skipSpace();

                    if (! expect ('>'))
                        return false;

                    open.remove (open.size() - 1);

                    if (open.isEmpty())
                        return true;
                }
                else if (startsWith ("<!--"))
                {
                    input += 4;

                    if (! skipPast ("-->"))
                        return false;
                }
                else if (startsWith ("<![CDATA["))
                {
                    input += 9;

                    if (! skipPast ("]]>"))
                        return false;
                }
                else if (startsWith ("<?"))
                {
                    // Legal XML, but juce::XmlDocument loops for ever on a
                    // processing instruction followed by text inside an
                    // element, and no document of ours has one there.
                    return false;
                }
                else if (isNameStart (input[1]))
                {
                    break; // a child element
                }
                else
                {
                    return false;
                }
            }
        }
    }

    juce::String::CharPointerType input;
};
} // namespace

bool isWellFormedXml (const juce::String& text)
{
    return WellFormednessCheck (text).isDocument();
}

std::unique_ptr<juce::XmlElement> parseWellFormedXml (const juce::String& text)
{
    if (! isWellFormedXml (text))
        return {};

    juce::XmlDocument parser (text);
    auto document = parser.getDocumentElement();

    if (parser.getLastParseError().isNotEmpty())
        return {};

    return document;
}

} // namespace ostrel
