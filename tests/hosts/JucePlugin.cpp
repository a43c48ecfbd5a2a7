/*
 * Implements the helpers that every JUCE host command shares, and the Host constructor that turns
 * a PLUGIN argument into a created plug-in instance. fail throws a HostError carrying an exit
 * code, and printLine writes key=value lines whose values oneLine keeps on a single line. Host
 * registers one format, asks findVst3Description or findLv2Description for a PluginDescription,
 * and creates the instance from it. Any lookup or creation problem ends in fail. For LV2, a
 * bundle's manifest.ttl is scanned by a small Turtle tokenizer to learn which plug-in URIs it
 * declares.
 */
#include "JucePlugin.h"

#include <cstdio>
#include <cstring>
#include <map>
#include <vector>

namespace jucehost
{
[[noreturn]] void fail (int code, const juce::String& message)
{
    throw HostError { code, message };
}

juce::String oneLine (const juce::String& s)
{
    // Works character by character, so each CR and each LF becomes one space: "a\r\nb" becomes "a
    // b".
    return s.replaceCharacters ("\r\n", "  ");
}

void printLine (const juce::String& key, const juce::String& value)
{
    // Only the value is flattened, so a key must not itself hold a line break.
    std::printf ("%s=%s\n", key.toRawUTF8(), oneLine (value).toRawUTF8());
}

juce::String formatDouble (const char* format, double value)
{
    // snprintf truncates at 63 characters plus the terminator, and the format must consume exactly
    // one double.
    char text[64];
    std::snprintf (text, sizeof (text), format, value);
    return text;
}

juce::File fileFromArgument (const std::string& path)
{
    // A relative path resolves against the working folder, and an absolute one replaces it. The
    // length is passed so that the whole std::string is decoded as UTF-8.
    return juce::File::getCurrentWorkingDirectory().getChildFile (juce::String::fromUTF8 (path.data(), (int) path.size()));
}

Format parseFormat (const juce::String& s)
{
    if (s == "vst3") return Format::vst3;
    if (s == "lv2") return Format::lv2;

    // The match is case-sensitive, so "VST3" is refused. fail never returns, so nothing needs to
    // be returned after it.
    fail (exitBadArguments, "unknown plug-in format '" + s + "' (expected vst3 or lv2)");
}

//==============================================================================
// Finding and creating the plug-in

namespace
{
// The URIs of the plug-ins that a bundle's manifest.ttl declares, i.e. the
// subjects of "a lv2:Plugin" statements. This reads the simple Turtle that
// plug-in manifests are written in; it is not a general Turtle parser.
juce::StringArray readPluginUrisFromManifest (const juce::File& bundle)
{
    // A missing manifest loads as an empty string and so yields an empty list.
    const auto text = bundle.getChildFile ("manifest.ttl").loadFileAsString();
    juce::StringArray uris;

    // Parser state: prefixes maps a prefix name without its colon to its IRI, subject is the
    // expanded subject of the current statement (empty between statements), previous is the last
    // token, expectingType holds from "a" until ";", and bracketDepth hides nested blank nodes and
    // lists.
    std::map<juce::String, juce::String> prefixes;
    juce::String subject;
    juce::String previous;
    bool expectingType = false;
    int bracketDepth = 0;

    const auto expand = [&prefixes] (const juce::String& token) -> juce::String {
        if (token.startsWithChar ('<') && token.endsWithChar ('>'))
            return token.substring (1, token.length() - 1);

        const auto colon = token.indexOfChar (':');

        if (colon >= 0)
        {
            const auto it = prefixes.find (token.substring (0, colon));

            if (it != prefixes.end())
                return it->second + token.substring (colon + 1);
        }

        return token;
    };

    const auto* p = text.toRawUTF8();
    // strlen stops at the first zero byte, so anything after one is not read.
    const auto* end = p + std::strlen (p);

    // Collects the tokens of a prefix directive: the keyword, the prefix name and the IRI.
    std::vector<juce::String> pendingPrefix;

    while (p < end)
    {
        const auto c = *p;

        if (c == ' ' || c == '\t' || c == '\r' || c == '\n')
        {
            ++p;
            continue;
        }

        // A '#' inside an IRI has already been consumed by the '<' branch, so only a '#' that
        // starts a token begins a comment.
        if (c == '#')
        {
            while (p < end && *p != '\n')
                ++p;

            continue;
        }

        juce::String token;

        if (c == '<')
        {
            const auto* close = p;

            while (close < end && *close != '>')
                ++close;

            // The token keeps its angle brackets, which expand strips later.
            token = juce::String::fromUTF8 (p, (int) (close - p + 1));
            p = close + 1;
        }
        else if (c == '"')
        {
            // Skip string literals, including """long""" ones.
            const bool isLong = (end - p >= 3 && std::strncmp (p, "\"\"\"", 3) == 0);
            p += isLong ? 3 : 1;

            while (p < end)
            {
                if (*p == '\\')
                {
                    // A backslash skips itself and the escaped character, so an escaped quote does
                    // not end the literal.
                    p += 2;
                    continue;
                }

                if (isLong ? (end - p >= 3 && std::strncmp (p, "\"\"\"", 3) == 0) : (*p == '"'))
                {
                    p += isLong ? 3 : 1;
                    break;
                }

                ++p;
            }

            // The literal's content is dropped and a placeholder stands in for it, so a literal
            // can never become a subject or match the lv2:Plugin IRI.
            token = "\"\"";

            // A datatype or language tag stays part of the literal.
            while (p < end && ! (*p == ' ' || *p == '\t' || *p == '\r' || *p == '\n' || *p == ';' || *p == ',' || *p == '.' || *p == ']'))
            {
                // A datatype IRI such as ^^<...> may contain a full stop, so it is skipped whole.
                if (*p == '<')
                {
                    while (p < end && *p != '>')
                        ++p;
                }

                ++p;
            }
        }
        else if (c == ';' || c == ',' || c == '[' || c == ']' || c == '(' || c == ')')
        {
            token = juce::String::charToString ((juce::juce_wchar) c);
            ++p;
        }
        else if (c == '.')
        {
            token = ".";
            ++p;
        }
        else
        {
            const auto* start = p;

            while (p < end && ! (*p == ' ' || *p == '\t' || *p == '\r' || *p == '\n' || *p == ';' || *p == ',' || *p == '[' || *p == ']' || *p == '(' || *p == ')' || *p == '<' || *p == '"'))
            {
                // A full stop ends a statement unless it is inside a name.
                if (*p == '.' && (p + 1 >= end || p[1] == ' ' || p[1] == '\t' || p[1] == '\r' || p[1] == '\n'))
                    break;

                ++p;
            }

            // Example: "lv2:Plugin .\n" gives the token "lv2:Plugin" followed by a separate "."
            // token.
            token = juce::String::fromUTF8 (start, (int) (p - start));
        }

        // After "@prefix" or "PREFIX" is seen, every token goes to the directive until the
        // directive ends.
        if (! pendingPrefix.empty() || token == "@prefix" || token.equalsIgnoreCase ("PREFIX"))
        {
            if (token == ".")
            {
                if (pendingPrefix.size() >= 3)
                    prefixes[pendingPrefix[1].upToLastOccurrenceOf (":", false, false)] = expand (pendingPrefix[2]);

                pendingPrefix.clear();
            }
            else
            {
                pendingPrefix.push_back (token);

                // The SPARQL form has no closing full stop.
                if (pendingPrefix.size() == 3 && pendingPrefix[0].equalsIgnoreCase ("PREFIX"))
                {
                    prefixes[pendingPrefix[1].upToLastOccurrenceOf (":", false, false)] = expand (pendingPrefix[2]);
                    pendingPrefix.clear();
                }
            }

            continue;
        }

        // Tokens inside brackets are not read as predicates or objects; the depth only counts the
        // nesting and never drops below zero.
        if (token == "[" || token == "(")
        {
            ++bracketDepth;
            previous = token;
            continue;
        }
        if (token == "]" || token == ")")
        {
            bracketDepth = juce::jmax (0, bracketDepth - 1);
            previous = token;
            continue;
        }

        // A full stop ends the statement, so the next top-level token is read as a new subject.
        if (token == ".")
        {
            subject = {};
            expectingType = false;
            bracketDepth = 0;
            previous = token;
            continue;
        }

        if (bracketDepth == 0)
        {
            if (subject.isEmpty())
            {
                subject = expand (token);
            }
            else if (token == ";")
            {
                // A ";" starts a new predicate for the same subject, so any earlier "a" no longer
                // applies.
                expectingType = false;
            }
            else if (token == ",")
            {
                // Another object for the same predicate: keep expectingType.
            }
            else if (expectingType)
            {
                // addIfNotAlreadyThere drops a URI that is declared twice.
                if (expand (token) == "http://lv2plug.in/ns/lv2core#Plugin")
                    uris.addIfNotAlreadyThere (subject);
            }
            else if ((previous == ";" || previous == "," || previous.isEmpty() || expand (previous) == subject)
                     && (token == "a" || expand (token) == "http://www.w3.org/1999/02/22-rdf-syntax-ns#type"))
            {
                expectingType = true;
            }
        }

        previous = token;
    }

    return uris;
}

juce::FileSearchPath searchPathFromEnvironment()
{
    juce::FileSearchPath path;
    // LV2_PATH is split on ':', each entry is trimmed, and blank entries are skipped.
    const auto env = juce::SystemStats::getEnvironmentVariable ("LV2_PATH", {});

    for (const auto& entry : juce::StringArray::fromTokens (env, ":", {}))
        if (entry.trim().isNotEmpty())
            path.add (juce::File (entry.trim()));

    return path;
}

juce::PluginDescription findVst3Description (juce::AudioPluginFormat& format, const juce::String& pluginArg)
{
    auto bundle = juce::File::getCurrentWorkingDirectory().getChildFile (pluginArg);

#if JUCE_WINDOWS
    // JUCE's Windows VST3 host knows a bundle by the DLL inside it.
    if (bundle.isDirectory())
        bundle = bundle.getChildFile ("Contents").getChildFile ("x86_64-win").getChildFile (bundle.getFileName());
#endif

    // Each check below fails with exitFailure and names the full path.
    if (! bundle.exists())
        fail (exitFailure, "VST3 plug-in not found: " + bundle.getFullPathName());

    if (! format.fileMightContainThisPluginType (bundle.getFullPathName()))
        fail (exitFailure, "not a VST3 bundle: " + bundle.getFullPathName());

    juce::OwnedArray<juce::PluginDescription> found;
    format.findAllTypesForFile (found, bundle.getFullPathName());

    if (found.isEmpty())
        fail (exitFailure, "no VST3 plug-in could be loaded from " + bundle.getFullPathName());

    // When a bundle holds several plug-ins, only the first description is used.
    return *found.getFirst();
}

juce::PluginDescription findLv2Description (juce::AudioPluginFormat& format, const juce::String& pluginArg)
{
    auto file = juce::File::getCurrentWorkingDirectory().getChildFile (pluginArg);

    juce::StringArray wantedUris;
    juce::FileSearchPath searchPath;

    // A file that sits beside a manifest.ttl, such as the bundle's binary, names the bundle that
    // contains it.
    if (file.existsAsFile() && file.getParentDirectory().getChildFile ("manifest.ttl").existsAsFile())
        file = file.getParentDirectory();

    if (file.isDirectory())
    {
        if (! file.getChildFile ("manifest.ttl").existsAsFile())
            fail (exitFailure, "not an LV2 bundle (no manifest.ttl): " + file.getFullPathName());

        // LV2 hosts are given folders that contain bundles, not bundles.
        searchPath.add (file.getParentDirectory());
        // This may be empty when the manifest declares no plug-in in the form that the reader
        // understands.
        wantedUris = readPluginUrisFromManifest (file);
    }
    else if (pluginArg.contains ("://") || pluginArg.startsWith ("urn:"))
    {
        // A URI: look in LV2_PATH, then in the usual folders, which
        // LV2PluginFormat has already loaded when it was created.
        searchPath = searchPathFromEnvironment();
        // A URI is searched for exactly as given.
        wantedUris.add (pluginArg);
    }
    else
    {
        // An argument that is neither a bundle, a file in a bundle, nor a URI is reported as not
        // found.
        fail (exitFailure, "LV2 plug-in not found: " + file.getFullPathName());
    }

    // What the format knew before this search, so that a bundle whose manifest
    // could not be read can still be told apart by what it added.
    const auto before = format.searchPathsForPlugins ({}, false, false);
    const auto after = format.searchPathsForPlugins (searchPath, false, false);

    // When the manifest gave no URIs, every identifier the new search added becomes a candidate.
    if (wantedUris.isEmpty())
        for (const auto& uri : after)
            if (! before.contains (uri))
                wantedUris.add (uri);

    // Returns the first wanted URI that the format found and that yields a description. A URI the
    // search never found is skipped.
    for (const auto& uri : wantedUris)
    {
        if (! after.contains (uri))
            continue;

        juce::OwnedArray<juce::PluginDescription> found;
        format.findAllTypesForFile (found, uri);

        if (! found.isEmpty())
            return *found.getFirst();
    }

    if (wantedUris.isEmpty())
        fail (exitFailure, "no LV2 plug-in found in " + file.getFullPathName());

    // A URI that was found but yielded no description is reported as failing to load rather than
    // as missing.
    for (const auto& uri : wantedUris)
        if (after.contains (uri))
            fail (exitFailure, "LV2 plug-in " + uri + " could not be loaded");

    fail (exitFailure, "LV2 plug-in " + wantedUris.joinIntoString (", ") + " not found" + (file.isDirectory() ? " in " + file.getFullPathName() : juce::String (" in LV2_PATH or the usual LV2 folders")));
}
} // namespace

Host::Host (Format format, const juce::String& pluginArg, double sampleRate, int blockSize)
{
    // After addFormat, formats owns the object, and pluginFormat only points at it.
    juce::AudioPluginFormat* pluginFormat = nullptr;

    if (format == Format::vst3)
        formats.addFormat (pluginFormat = new juce::VST3PluginFormat());
#if JUCE_PLUGINHOST_LV2
    else
        formats.addFormat (pluginFormat = new juce::LV2PluginFormat());
#else
    else
        fail (exitBadArguments, "this host is built without LV2");
#endif

    description = format == Format::vst3 ? findVst3Description (*pluginFormat, pluginArg)
                                         : findLv2Description (*pluginFormat, pluginArg);

    juce::String error;
    // The instance is created at the caller's rate and block size. On failure error may stay
    // empty, which the message below covers.
    instance = formats.createPluginInstance (description, sampleRate, blockSize, error);

    if (instance == nullptr)
        fail (exitFailure, "could not create " + description.name + ": " + (error.isNotEmpty() ? error : juce::String ("unknown error")));
}

Host::~Host()
{
    // The instance goes before the formats that made it.
    instance.reset();
}
} // namespace jucehost
