#pragma once

#include <juce_core/juce_core.h>

namespace ostrel
{

/** Parses a document that comes from outside (a host's state chunk, a file
    on disk) only when its text is a complete, well-formed XML document;
    otherwise returns nullptr.

    juce::XmlDocument is lenient: it accepts a start tag that runs into the
    end of the text, closes elements the text never closed, and carries on
    after some errors it notes (an unknown entity, for instance). A document
    cut short on disk or by a host would then load as a valid one with its
    missing values at their defaults. So the text is first checked here: an
    optional XML declaration, comments and processing instructions, then
    exactly one root element whose start and end tags match all the way
    down, quoted attributes that appear once each, and references that are
    either one of the five predefined entities or a character number.
    Document type declarations are refused, and so are processing
    instructions inside the root element (the framework's parser never
    returns from some of them). Only then is it handed to the
    framework's parser, whose own errors also refuse it. */
std::unique_ptr<juce::XmlElement> parseWellFormedXml (const juce::String& text);

/** True when the text passes the structural check described above. */
bool isWellFormedXml (const juce::String& text);

} // namespace ostrel
