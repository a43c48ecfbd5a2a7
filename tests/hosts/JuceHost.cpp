// corvane-juce-host: loads a built VST3 or LV2 plug-in through JUCE's hosting
// classes (AudioPluginFormatManager, VST3PluginFormat, LV2PluginFormat) and
// either describes it or renders a raw float file through it.
//
//   corvane-juce-host describe vst3|lv2 PLUGIN
//   corvane-juce-host text vst3|lv2 PLUGIN INDEX:TEXT...
//   corvane-juce-host presets vst3|lv2 PLUGIN [--set-param INDEX:VALUE]...
//   corvane-juce-host editor vst3|lv2 PLUGIN --scale S --shot FILE.ppm [--pointer X Y]
//   corvane-juce-host render vst3|lv2 PLUGIN --in IN.f32 --out OUT.f32
//       --sample-rate R --block N --bpm X --numerator A --denominator B
//       --start S [--playing 1|0] [--set-param INDEX:VALUE]...
//
// PLUGIN is the .vst3 bundle for VST3. For LV2 it is the .lv2 bundle folder
// (a file inside the bundle is accepted too), or a plug-in URI, which is then
// looked up in the folders named by LV2_PATH and in the usual LV2 folders.
//
// text prints, for each INDEX:TEXT, "INDEX:TEXT=VALUE DISPLAY": the value the
// plug-in reads from the text and the plug-in's text for that value.
//
// presets lists the presets the host offers for the plug-in (its programs)
// and loads each in turn, as a host's preset menu does: "numPrograms=N", then
// for each preset I "program.I.name=NAME" and, once it is loaded and a block
// has been processed (JUCE's LV2 host learns the plug-in's parameter values
// from what the plug-in sends while it processes), "program.I.NAME=VALUE
// TEXT" for every parameter, VALUE normalised. With --set-param the
// parameters are first moved to those values before each preset is loaded,
// so a preset is seen to set every parameter it should.
//
// editor opens the plug-in's editor in a window of its own at the top left of
// the screen of $DISPLAY, tells it the scale S as a HiDPI host does (VST3's
// content scale, LV2's ui:scaleFactor, through JUCE's setScaleFactor), lets it
// settle, writes what the screen shows there as a binary PPM and prints the
// window's size on screen as "window=W H"; it exits 3 when the window stays
// blank for ten seconds. With --pointer, the mouse pointer
// is put at that point of the screen first, where the window's picture does
// not depend on it.
//
// describe prints key=value lines and exits 0, or prints one line on stderr
// and exits 1 when the plug-in cannot be found or created.
//
// render reads raw little-endian float32 interleaved stereo frames and writes
// the same number of frames in the same format. With --count-allocations 1 it
// processes on a thread of its own and also prints audioThreadAllocations=N
// and audioThreadFrees=N: what that thread allocated and freed from the second
// block on, automation included. The output is written under a
// temporary name beside OUT and renamed only once everything has succeeded.
// Bad arguments and unreadable or unwritable files: one line on stderr, exit 2.
// A plug-in that cannot be found or created: one line on stderr, exit 1.

#include <juce_audio_processors/juce_audio_processors.h>

#include "AllocationCounter.h"
#include "HostOptions.h"
#include "SampleFiles.h"

#include <algorithm>
#include <cinttypes>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

#include "ScreenCapture.h"

namespace
{

constexpr int exitFailure = 1;
constexpr int exitBadArguments = 2;
constexpr int exitWindowBlank = 3;

struct HostError
{
    int code;
    juce::String message;
};

[[noreturn]] void fail (int code, const juce::String& message)
{
    throw HostError { code, message };
}

// Values are printed one to a line, so anything a plug-in reports is kept on one.
juce::String oneLine (const juce::String& s)
{
    return s.replaceCharacters ("\r\n", "  ");
}

void printLine (const juce::String& key, const juce::String& value)
{
    std::printf ("%s=%s\n", key.toRawUTF8(), oneLine (value).toRawUTF8());
}

juce::String formatDouble (const char* format, double value)
{
    char text[64];
    std::snprintf (text, sizeof (text), format, value);
    return text;
}

// A file named on the command line, relative to the working folder.
juce::File fileFromArgument (const std::string& path)
{
    return juce::File::getCurrentWorkingDirectory().getChildFile (juce::String::fromUTF8 (path.data(), (int) path.size()));
}

//==============================================================================
// Finding and creating the plug-in

enum class Format
{
    vst3,
    lv2
};

Format parseFormat (const juce::String& s)
{
    if (s == "vst3") return Format::vst3;
    if (s == "lv2") return Format::lv2;

    fail (exitBadArguments, "unknown plug-in format '" + s + "' (expected vst3 or lv2)");
}

// The URIs of the plug-ins that a bundle's manifest.ttl declares, i.e. the
// subjects of "a lv2:Plugin" statements. This reads the simple Turtle that
// plug-in manifests are written in; it is not a general Turtle parser.
juce::StringArray readPluginUrisFromManifest (const juce::File& bundle)
{
    const auto text = bundle.getChildFile ("manifest.ttl").loadFileAsString();
    juce::StringArray uris;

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
    const auto* end = p + std::strlen (p);

    std::vector<juce::String> pendingPrefix;

    while (p < end)
    {
        const auto c = *p;

        if (c == ' ' || c == '\t' || c == '\r' || c == '\n')
        {
            ++p;
            continue;
        }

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

            token = "\"\"";

            // A datatype or language tag stays part of the literal.
            while (p < end && ! (*p == ' ' || *p == '\t' || *p == '\r' || *p == '\n' || *p == ';' || *p == ',' || *p == '.' || *p == ']'))
            {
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

            token = juce::String::fromUTF8 (start, (int) (p - start));
        }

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
                expectingType = false;
            }
            else if (token == ",")
            {
                // Another object for the same predicate: keep expectingType.
            }
            else if (expectingType)
            {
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
    const auto env = juce::SystemStats::getEnvironmentVariable ("LV2_PATH", {});

    for (const auto& entry : juce::StringArray::fromTokens (env, ":", {}))
        if (entry.trim().isNotEmpty())
            path.add (juce::File (entry.trim()));

    return path;
}

juce::PluginDescription findVst3Description (juce::AudioPluginFormat& format, const juce::String& pluginArg)
{
    const auto bundle = juce::File::getCurrentWorkingDirectory().getChildFile (pluginArg);

    if (! bundle.exists())
        fail (exitFailure, "VST3 plug-in not found: " + bundle.getFullPathName());

    if (! format.fileMightContainThisPluginType (bundle.getFullPathName()))
        fail (exitFailure, "not a VST3 bundle: " + bundle.getFullPathName());

    juce::OwnedArray<juce::PluginDescription> found;
    format.findAllTypesForFile (found, bundle.getFullPathName());

    if (found.isEmpty())
        fail (exitFailure, "no VST3 plug-in could be loaded from " + bundle.getFullPathName());

    return *found.getFirst();
}

juce::PluginDescription findLv2Description (juce::AudioPluginFormat& format, const juce::String& pluginArg)
{
    auto file = juce::File::getCurrentWorkingDirectory().getChildFile (pluginArg);

    juce::StringArray wantedUris;
    juce::FileSearchPath searchPath;

    if (file.existsAsFile() && file.getParentDirectory().getChildFile ("manifest.ttl").existsAsFile())
        file = file.getParentDirectory();

    if (file.isDirectory())
    {
        if (! file.getChildFile ("manifest.ttl").existsAsFile())
            fail (exitFailure, "not an LV2 bundle (no manifest.ttl): " + file.getFullPathName());

        // LV2 hosts are given folders that contain bundles, not bundles.
        searchPath.add (file.getParentDirectory());
        wantedUris = readPluginUrisFromManifest (file);
    }
    else if (pluginArg.contains ("://") || pluginArg.startsWith ("urn:"))
    {
        // A URI: look in LV2_PATH, then in the usual folders, which
        // LV2PluginFormat has already loaded when it was created.
        searchPath = searchPathFromEnvironment();
        wantedUris.add (pluginArg);
    }
    else
    {
        fail (exitFailure, "LV2 plug-in not found: " + file.getFullPathName());
    }

    // What the format knew before this search, so that a bundle whose manifest
    // could not be read can still be told apart by what it added.
    const auto before = format.searchPathsForPlugins ({}, false, false);
    const auto after = format.searchPathsForPlugins (searchPath, false, false);

    if (wantedUris.isEmpty())
        for (const auto& uri : after)
            if (! before.contains (uri))
                wantedUris.add (uri);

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

    for (const auto& uri : wantedUris)
        if (after.contains (uri))
            fail (exitFailure, "LV2 plug-in " + uri + " could not be loaded");

    fail (exitFailure, "LV2 plug-in " + wantedUris.joinIntoString (", ") + " not found" + (file.isDirectory() ? " in " + file.getFullPathName() : juce::String (" in LV2_PATH or the usual LV2 folders")));
}

struct Host
{
    juce::AudioPluginFormatManager formats;
    juce::PluginDescription description;
    std::unique_ptr<juce::AudioPluginInstance> instance;

    Host (Format format, const juce::String& pluginArg, double sampleRate, int blockSize)
    {
        juce::AudioPluginFormat* pluginFormat = nullptr;

        if (format == Format::vst3)
            formats.addFormat (pluginFormat = new juce::VST3PluginFormat());
        else
            formats.addFormat (pluginFormat = new juce::LV2PluginFormat());

        description = format == Format::vst3 ? findVst3Description (*pluginFormat, pluginArg)
                                             : findLv2Description (*pluginFormat, pluginArg);

        juce::String error;
        instance = formats.createPluginInstance (description, sampleRate, blockSize, error);

        if (instance == nullptr)
            fail (exitFailure, "could not create " + description.name + ": " + (error.isNotEmpty() ? error : juce::String ("unknown error")));
    }

    ~Host()
    {
        // The instance goes before the formats that made it.
        instance.reset();
    }
};

//==============================================================================
// describe

int describe (Format format, const juce::String& pluginArg)
{
    constexpr double sampleRate = 44100.0;
    constexpr int blockSize = 512;

    Host host (format, pluginArg, sampleRate, blockSize);
    auto& d = host.description;
    auto& p = *host.instance;

    // JUCE's VST3 host only asks the plug-in about a layout while the plug-in
    // is inactive; once it is active it accepts any non-discrete layout
    // without asking. So the layout is checked before prepareToPlay.
    bool monoSupported = false;
    {
        auto layout = p.getBusesLayout();

        if (layout.inputBuses.size() > 0 && layout.outputBuses.size() > 0)
        {
            layout.inputBuses.getReference (0) = juce::AudioChannelSet::mono();
            layout.outputBuses.getReference (0) = juce::AudioChannelSet::mono();
            monoSupported = p.checkBusesLayoutSupported (layout);
        }
    }

    p.prepareToPlay (sampleRate, blockSize);

    printLine ("name", d.name);
    printLine ("descriptiveName", d.descriptiveName);
    printLine ("vendor", d.manufacturerName);
    printLine ("version", d.version);
    printLine ("uniqueId", juce::String (d.uniqueId));
    printLine ("category", d.category);
    printLine ("isInstrument", d.isInstrument ? "1" : "0");
    printLine ("numInputChannels", juce::String (d.numInputChannels));
    printLine ("mainInputLayout", p.getBusesLayout().getMainInputChannelSet().getDescription());
    printLine ("mainOutputLayout", p.getBusesLayout().getMainOutputChannelSet().getDescription());
    printLine ("numOutputChannels", juce::String (d.numOutputChannels));
    printLine ("instance.name", p.getName());
    printLine ("instance.totalIn", juce::String (p.getTotalNumInputChannels()));
    printLine ("instance.totalOut", juce::String (p.getTotalNumOutputChannels()));
    printLine ("acceptsMidi", p.acceptsMidi() ? "1" : "0");
    printLine ("producesMidi", p.producesMidi() ? "1" : "0");
    printLine ("latency", juce::String (p.getLatencySamples()));
    printLine ("tail", formatDouble ("%g", p.getTailLengthSeconds()));
    printLine ("numPrograms", juce::String (p.getNumPrograms()));
    printLine ("programName0", p.getNumPrograms() > 0 ? p.getProgramName (0) : juce::String());
    printLine ("monoSupported", monoSupported ? "1" : "0");

    const auto& params = p.getParameters();
    printLine ("numParams", juce::String (params.size()));

    for (int i = 0; i < params.size(); ++i)
    {
        const auto* param = params[i];
        const auto prefix = "param." + juce::String (i) + ".";
        printLine (prefix + "name", param->getName (100));
        printLine (prefix + "text", param->getCurrentValueAsText());
        printLine (prefix + "value", formatDouble ("%.9g", (double) param->getValue()));
        printLine (prefix + "discrete", param->isDiscrete() ? "1" : "0");
        printLine (prefix + "boolean", param->isBoolean() ? "1" : "0");
        printLine (prefix + "steps", juce::String (param->getNumSteps()));

        // The text of every step, as a host builds a list from them.
        const auto steps = param->getNumSteps();

        if (param->isDiscrete() && steps >= 2 && steps <= 64)
        {
            juce::StringArray texts;

            for (int step = 0; step < steps; ++step)
                texts.add (param->getText ((float) step / (float) (steps - 1), 1024));

            printLine (prefix + "stepTexts", texts.joinIntoString ("|"));
        }
    }

    std::fflush (stdout);
    p.releaseResources();
    return 0;
}

//==============================================================================
// text: what the plug-in makes of texts typed into a host

int textToValue (Format format, const juce::String& pluginArg, const juce::StringArray& args)
{
    Host host (format, pluginArg, 44100.0, 512);
    const auto& params = host.instance->getParameters();

    for (const auto& arg : args)
    {
        const auto index = arg.upToFirstOccurrenceOf (":", false, false).getIntValue();

        if (! arg.containsChar (':') || ! juce::isPositiveAndBelow (index, params.size()))
            fail (exitBadArguments, "expected INDEX:TEXT with a parameter index, got '" + arg + "'");

        const auto text = arg.fromFirstOccurrenceOf (":", false, false);
        const auto value = params[index]->getValueForText (text);
        printLine (arg, formatDouble ("%.9g", (double) value) + " " + params[index]->getText (value, 1024));
    }

    std::fflush (stdout);
    return 0;
}

//==============================================================================
// render

// A transport that is always where the render has got to.
class RenderPlayHead final : public juce::AudioPlayHead
{
public:
    double sampleRate = 44100.0;
    double bpm = 120.0;
    int numerator = 4;
    int denominator = 4;
    bool playing = true;
    juce::int64 position = 0;

    juce::Optional<PositionInfo> getPosition() const override
    {
        const auto seconds = (double) position / sampleRate;

        PositionInfo info;
        info.setTimeInSamples (position);
        info.setTimeInSeconds (seconds);
        info.setBpm (bpm);
        info.setTimeSignature (TimeSignature { numerator, denominator });
        info.setPpqPosition (seconds * bpm / 60.0);
        info.setIsPlaying (playing);
        info.setIsRecording (false);
        info.setIsLooping (false);
        return info;
    }
};

double parseNumber (const juce::String& option, const juce::String& text)
{
    double value = 0.0;

    if (! hostoptions::readReal (text.toStdString(), hostoptions::NumberReading::trimmed, value))
        fail (exitBadArguments, option + ": not a number: '" + text + "'");

    return value;
}

using hostoptions::RenderOptions;

// Blanks around numbers are ignored, each option but --set-param and
// --automate is given once, --start is a whole frame, and a refusal says what
// is wrong. A state to load must be there when the option is read.
hostoptions::RenderOptionRules renderOptionRules()
{
    hostoptions::RenderOptionRules rules;
    rules.numbers = hostoptions::NumberReading::trimmed;
    rules.switches = hostoptions::RenderOptionRules::Switches::text;
    rules.wording = hostoptions::RenderOptionRules::Wording::explained;
    rules.singleUse = true;
    rules.wholeFrameStart = true;
    rules.lastParameterIndex = 1000000;
    rules.lastAutomationFrame = std::numeric_limits<long long>::max();
    rules.checkStateToLoad = [] (const std::string& path) {
        const auto file = fileFromArgument (path);
        return file.existsAsFile() ? std::string() : ("cannot read " + file.getFullPathName()).toStdString();
    };
    return rules;
}

RenderOptions parseRenderOptions (const juce::StringArray& args, int first)
{
    std::vector<std::string> words;

    for (const auto& arg : args)
        words.push_back (arg.toStdString());

    RenderOptions options;

    if (const auto error = hostoptions::parseRenderOptions (words, (std::size_t) first, renderOptionRules(), options); ! error.empty())
        fail (exitBadArguments, juce::String::fromUTF8 (error.data(), (int) error.size()));

    return options;
}

std::vector<float> readInterleavedStereo (const juce::File& file)
{
    if (! file.existsAsFile())
        fail (exitBadArguments, "cannot read " + file.getFullPathName());

    std::vector<float> samples;
    const auto result = samplefiles::readStereo (file.getFullPathName().toStdString(), samples);

    // A file that reads as other than its listed size (a pipe, say) is refused too.
    if ((! result.ok() && result.problem != samplefiles::Result::Problem::notWholeFrames) || ! result.sizeAsListed)
        fail (exitBadArguments, "cannot read " + file.getFullPathName());

    if (! result.ok())
        fail (exitBadArguments, file.getFullPathName() + " is not whole float32 stereo frames (" + juce::String ((juce::int64) result.bytes) + " bytes)");

    return samples;
}

// Through .NAME.tmp-PID beside it, which then takes the file's place: what
// had the name (an empty folder too) is removed first.
void writeInterleavedStereo (const juce::File& file, const std::vector<float>& samples)
{
    const auto dir = file.getParentDirectory();

    if (! dir.isDirectory())
        fail (exitBadArguments, "cannot write " + file.getFullPathName() + ": no such folder");

    samplefiles::Replacement how;
    how.temporary = dir.getChildFile ("." + file.getFileName() + ".tmp-" + juce::String ((int) ::getpid())).getFullPathName().toStdString();
    how.permissions = 0644;
    how.syncFirst = false;
    how.removeOldFirst = true;

    if (! samplefiles::writeStereo (file.getFullPathName().toStdString(), samples, how).ok())
        fail (exitBadArguments, "cannot write " + file.getFullPathName());
}

int render (Format format, const juce::String& pluginArg, RenderOptions o)
{
    const auto in = fileFromArgument (o.input);
    const auto out = fileFromArgument (o.output);
    auto interleaved = readInterleavedStereo (in);

    if (! out.getParentDirectory().isDirectory())
        fail (exitBadArguments, "cannot write " + out.getFullPathName() + ": no such folder");

    const auto numFrames = (juce::int64) (interleaved.size() / 2);

    Host host (format, pluginArg, o.sampleRate, o.blockSize);
    auto& p = *host.instance;

    const auto& params = p.getParameters();

    for (const auto& change : o.settings)
        if (change.frame >= 0 && change.index >= params.size())
            fail (exitBadArguments, "--automate: the plug-in has no parameter " + juce::String (change.index));

    for (const auto& change : o.settings)
        if (change.frame < 0 && change.index >= params.size())
            fail (exitBadArguments, "--set-param: the plug-in has no parameter " + juce::String (change.index) + " (it has " + juce::String (params.size()) + ")");

    juce::MemoryBlock loadedState;

    if (o.loadsState && ! fileFromArgument (o.loadState).loadFileAsData (loadedState))
        fail (exitBadArguments, "cannot read " + fileFromArgument (o.loadState).getFullPathName());

    const auto applyParameters = [&] {
        if (loadedState.getSize() > 0)
            p.setStateInformation (loadedState.getData(), (int) loadedState.getSize());

        for (const auto& change : o.settings)
            if (change.frame < 0)
                params[change.index]->setValue (change.value);
    };

    applyParameters();

    RenderPlayHead playHead;
    playHead.sampleRate = o.sampleRate;
    playHead.bpm = o.bpm;
    playHead.numerator = o.numerator;
    playHead.denominator = o.denominator;
    playHead.playing = o.playing;
    playHead.position = o.startFrame;
    p.setPlayHead (&playHead);

    p.prepareToPlay (o.sampleRate, o.blockSize);

    // JUCE's LV2 host rebuilds the plug-in instance in prepareToPlay from a
    // snapshot of its control ports, which do not yet hold values set since the
    // last block, and then reloads its parameters from those ports: the values
    // set above are lost. Setting them again reaches the plug-in with the first
    // block. For VST3 this only repeats the same values. The same holds for a
    // loaded state.
    applyParameters();

    const int numChannels = juce::jmax (2, p.getTotalNumInputChannels(), p.getTotalNumOutputChannels());
    juce::AudioBuffer<float> buffer (numChannels, o.blockSize);
    juce::MidiBuffer midi;

    // With --count-allocations the blocks are processed on a thread of their
    // own, as a host's audio thread, while this thread runs the message loop;
    // what the host does on that thread from the second block on (setting
    // automated parameters, processing) is counted.
    const auto processAll = [&] {
        for (juce::int64 done = 0; done < numFrames;)
        {
            const auto n = (int) juce::jmin ((juce::int64) o.blockSize, numFrames - done);
            buffer.setSize (numChannels, n, false, false, true);
            buffer.clear();

            auto* left = buffer.getWritePointer (0);
            auto* right = buffer.getWritePointer (1);
            const auto* src = interleaved.data() + 2 * done;

            for (int i = 0; i < n; ++i)
            {
                left[i] = src[2 * i];
                right[i] = src[2 * i + 1];
            }

            if (o.countAllocations && done > 0)
                allocationcounter::startCountingThisThread();

            // Automation lands between blocks, as hosts send it.
            for (auto& change : o.settings)
                if (change.frame >= 0 && change.frame <= done)
                {
                    params[change.index]->setValue (change.value);
                    change.frame = std::numeric_limits<juce::int64>::max();
                }

            playHead.position = o.startFrame + done;
            midi.clear();
            p.processBlock (buffer, midi);
            allocationcounter::stopCountingThisThread();

            auto* dst = interleaved.data() + 2 * done;

            for (int i = 0; i < n; ++i)
            {
                dst[2 * i] = left[i];
                dst[2 * i + 1] = right[i];
            }

            done += n;
        }
    };

    if (o.countAllocations)
    {
        std::thread audioThread ([&] {
            processAll();
            juce::MessageManager::getInstance()->stopDispatchLoop();
        });

        juce::MessageManager::getInstance()->runDispatchLoop();
        audioThread.join();
        printLine ("audioThreadAllocations", juce::String (allocationcounter::allocations()));
        printLine ("audioThreadFrees", juce::String (allocationcounter::frees()));
    }
    else
    {
        processAll();
    }

    // Saved after playing, as a host saves a project.
    if (o.savesState)
    {
        const auto saveState = fileFromArgument (o.saveState);
        juce::MemoryBlock chunk;
        p.getStateInformation (chunk);

        if (chunk.isEmpty() || ! saveState.replaceWithData (chunk.getData(), chunk.getSize()))
            fail (exitFailure, "cannot save the plug-in's state to " + saveState.getFullPathName());
    }

    p.releaseResources();
    p.setPlayHead (nullptr);

    writeInterleavedStereo (out, interleaved);
    return 0;
}

//==============================================================================
// presets

int presets (Format format, const juce::String& pluginArg, const juce::StringArray& args)
{
    constexpr double sampleRate = 44100.0;
    constexpr int blockSize = 64;

    Host host (format, pluginArg, sampleRate, blockSize);
    auto& p = *host.instance;
    const auto& params = p.getParameters();

    std::vector<std::pair<int, float>> before;

    for (int i = 0; i < args.size(); ++i)
    {
        const auto& setting = args[i + 1];
        const auto index = setting.upToFirstOccurrenceOf (":", false, false).getIntValue();

        if (args[i] != "--set-param" || i + 1 >= args.size() || ! setting.containsChar (':')
            || ! juce::isPositiveAndBelow (index, params.size()))
            fail (exitBadArguments, "presets takes --set-param INDEX:VALUE only, with a parameter index");

        before.emplace_back (index, (float) parseNumber ("--set-param", setting.fromFirstOccurrenceOf (":", false, false)));
        ++i;
    }

    // A stopped transport: the presets are read, not played.
    RenderPlayHead playHead;
    playHead.sampleRate = sampleRate;
    playHead.playing = false;
    p.setPlayHead (&playHead);
    p.prepareToPlay (sampleRate, blockSize);

    juce::AudioBuffer<float> buffer (juce::jmax (2, p.getTotalNumInputChannels(), p.getTotalNumOutputChannels()), blockSize);
    juce::MidiBuffer midi;
    const auto processOneBlock = [&] {
        buffer.clear();
        midi.clear();
        p.processBlock (buffer, midi);
    };

    printLine ("numPrograms", juce::String (p.getNumPrograms()));

    for (int program = 0; program < p.getNumPrograms(); ++program)
    {
        for (const auto& [index, value] : before)
            params[index]->setValue (value);

        processOneBlock();
        p.setCurrentProgram (program);
        processOneBlock();

        const auto prefix = "program." + juce::String (program) + ".";
        printLine (prefix + "name", p.getProgramName (program));

        // By name: an LV2 host orders the parameters itself.
        for (auto* param : params)
            printLine (prefix + param->getName (100), formatDouble ("%.9g", (double) param->getValue()) + " " + param->getCurrentValueAsText());
    }

    std::fflush (stdout);
    p.releaseResources();
    p.setPlayHead (nullptr);
    return 0;
}

//==============================================================================

const char* const usage =
    "usage: corvane-juce-host describe vst3|lv2 PLUGIN\n"
    "       corvane-juce-host text vst3|lv2 PLUGIN INDEX:TEXT...\n"
    "       corvane-juce-host presets vst3|lv2 PLUGIN [--set-param INDEX:VALUE]...\n"
    "       corvane-juce-host render vst3|lv2 PLUGIN --in IN.f32 --out OUT.f32 --sample-rate R"
    " --block N --bpm X --numerator A --denominator B --start S [--playing 1|0]"
    " [--set-param INDEX:VALUE]... [--automate FRAME:INDEX:VALUE]...\n"
    "        [--load-state CHUNK] [--save-state CHUNK] [--count-allocations 1|0]\n";

//==============================================================================
// editor

/** What the screen shows in the window's area, as a binary PPM. */
juce::MemoryBlock screenshot (Display* display, ::Window window, int& width, int& height)
{
    screencapture::Way way;
    way.windowWhenOffScreen = false;
    way.roundChannels = false;
    screencapture::Picture picture;

    switch (screencapture::capture (display, window, way, picture))
    {
        case screencapture::Outcome::taken: break;
        case screencapture::Outcome::windowGone: fail (exitFailure, "the editor's window is gone");
        case screencapture::Outcome::unreadable: fail (exitFailure, "cannot read the screen");
    }

    width = picture.width;
    height = picture.height;

    const auto bytes = screencapture::ppm (picture);
    return { bytes.data(), bytes.size() };
}

int showEditor (Format format, const juce::String& pluginArg, const juce::StringArray& options)
{
    float scale = 1.0f;
    juce::File shot;
    std::optional<juce::Point<int>> pointer;

    for (int i = 0; i + 1 < options.size(); i += 2)
    {
        if (options[i] == "--pointer" && i + 2 < options.size())
        {
            pointer = juce::Point<int> (options[i + 1].getIntValue(), options[i + 2].getIntValue());
            ++i;
        }
        else if (options[i] == "--scale")
            scale = options[i + 1].getFloatValue();
        else if (options[i] == "--shot")
            shot = juce::File::getCurrentWorkingDirectory().getChildFile (options[i + 1]);
        else
            fail (exitBadArguments, "unknown editor option " + options[i]);
    }

    if (! (scale > 0.0f) || shot == juce::File())
        fail (exitBadArguments, "editor takes --scale S, --shot FILE.ppm and optionally --pointer X Y");

    // Without a window manager some of JUCE's window properties name atoms
    // that do not exist; Xlib's default handler would end the process.
    XSetErrorHandler ([] (Display*, XErrorEvent*) { return 0; });

    // A connection of its own, held to the end: a display server with no
    // clients left resets, and the pointer with it.
    auto* display = XOpenDisplay (nullptr);

    if (display == nullptr)
        fail (exitFailure, "cannot open the X display");

    if (pointer.has_value())
    {
        XWarpPointer (display, 0, DefaultRootWindow (display), 0, 0, 0, 0, pointer->x, pointer->y);
        XSync (display, False);
    }

    Host host (format, pluginArg, 44100.0, 512);
    std::unique_ptr<juce::AudioProcessorEditor> editor (host.instance->createEditorIfNeeded());

    if (editor == nullptr)
        fail (exitFailure, "the plug-in has no editor");

    editor->setScaleFactor (scale);
    editor->setTopLeftPosition (0, 0);
    editor->addToDesktop (juce::ComponentPeer::windowAppearsOnTaskbar);
    editor->setVisible (true);

    auto* peer = editor->getPeer();

    if (peer == nullptr)
        fail (exitFailure, "the editor has no window");

    // The plug-in shows its window and paints it in its own time: the picture
    // is taken once two, half a second apart, are the same and not of one
    // colour throughout.
    int width = 0, height = 0;
    juce::MemoryBlock picture, previous;

    const auto blank = [&picture] {
        const auto* bytes = static_cast<const char*> (picture.getData());
        const auto size = picture.getSize();
        const auto header = juce::String (juce::CharPointer_UTF8 (bytes), juce::jmin ((size_t) 32, size)).indexOf ("255\n") + 4;
        return size < (size_t) header + 3
            || std::all_of (bytes + header, bytes + size, [first = bytes[header]] (char c) { return c == first; });
    };

    for (int attempt = 0; attempt < 20 && (picture.isEmpty() || picture != previous || blank()); ++attempt)
    {
        juce::MessageManager::getInstance()->runDispatchLoopUntil (500);
        previous = std::exchange (picture, screenshot (display, (::Window) (juce::pointer_sized_uint) peer->getNativeHandle(), width, height));
    }

    if (blank())
        fail (exitWindowBlank, "the editor's window stayed blank");

    if (! shot.replaceWithData (picture.getData(), picture.getSize()))
        fail (exitBadArguments, "cannot write " + shot.getFullPathName());

    const auto bounds = peer->getBounds();
    printLine ("window", juce::String (bounds.getWidth()) + " " + juce::String (bounds.getHeight()));
    printLine ("shot", juce::String (width) + " " + juce::String (height));

    editor->removeFromDesktop();
    editor.reset();
    XCloseDisplay (display);
    return 0;
}

int run (const juce::StringArray& args)
{
    if (args.size() < 3)
        fail (exitBadArguments, "expected a command, a format and a plug-in (try --help)");

    const auto& command = args[0];

    if (command == "describe")
    {
        const auto format = parseFormat (args[1]);

        if (args.size() != 3)
            fail (exitBadArguments, "describe takes a format and a plug-in only");

        return describe (format, args[2]);
    }

    if (command == "text")
    {
        const auto format = parseFormat (args[1]);
        juce::StringArray texts (args);
        texts.removeRange (0, 3);
        return textToValue (format, args[2], texts);
    }

    if (command == "presets")
    {
        const auto format = parseFormat (args[1]);
        juce::StringArray settings (args);
        settings.removeRange (0, 3);
        return presets (format, args[2], settings);
    }

    if (command == "editor")
    {
        juce::StringArray options (args);
        options.removeRange (0, 3);
        return showEditor (parseFormat (args[1]), args[2], options);
    }

    if (command == "render")
    {
        const auto format = parseFormat (args[1]);
        const auto options = parseRenderOptions (args, 3);
        return render (format, args[2], options);
    }

    fail (exitBadArguments, "unknown command '" + command + "' (expected describe, text, presets, editor or render)");
}

} // namespace

int main (int argc, char* argv[])
{
    juce::StringArray args;

    for (int i = 1; i < argc; ++i)
        args.add (juce::String::fromUTF8 (argv[i]));

    if (args.size() == 1 && (args[0] == "--help" || args[0] == "-h"))
    {
        std::fputs (usage, stdout);
        return 0;
    }

    const juce::ScopedJuceInitialiser_GUI juce;

    try
    {
        return run (args);
    }
    catch (const HostError& e)
    {
        std::fflush (stdout);
        std::fprintf (stderr, "corvane-juce-host: %s\n", oneLine (e.message).toRawUTF8());
        return e.code;
    }
}
