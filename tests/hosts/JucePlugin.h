#pragma once

// What every command of corvane-juce-host shares: its errors and output, the
// plug-in found and created through JUCE's hosting classes, and a transport.

#include <juce_audio_processors/juce_audio_processors.h>

#include "HostOptions.h"

#include <memory>
#include <string>

namespace jucehost
{
constexpr int exitFailure = 1;
constexpr int exitBadArguments = 2;
constexpr int exitWindowBlank = 3;

/** Thrown by fail() and reported by main() as one line on stderr. */
struct HostError
{
    int code;
    juce::String message;
};

[[noreturn]] void fail (int code, const juce::String& message);

/** Values are printed one to a line, so anything a plug-in reports is kept on one. */
juce::String oneLine (const juce::String& s);

void printLine (const juce::String& key, const juce::String& value);
juce::String formatDouble (const char* format, double value);

/** A file named on the command line, relative to the working folder. */
juce::File fileFromArgument (const std::string& path);

//==============================================================================
enum class Format
{
    vst3,
    lv2
};

Format parseFormat (const juce::String& s);

/** The plug-in, found as PLUGIN names it and created at that rate and block size. */
struct Host
{
    juce::AudioPluginFormatManager formats;
    juce::PluginDescription description;
    std::unique_ptr<juce::AudioPluginInstance> instance;

    Host (Format format, const juce::String& pluginArg, double sampleRate, int blockSize);
    ~Host();
};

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

//==============================================================================
// The commands, one file each.

int describe (Format format, const juce::String& pluginArg);
int textToValue (Format format, const juce::String& pluginArg, const juce::StringArray& args);
int presets (Format format, const juce::String& pluginArg, const juce::StringArray& args);
hostoptions::RenderOptions parseRenderOptions (const juce::StringArray& args, int first);
int render (Format format, const juce::String& pluginArg, hostoptions::RenderOptions o);
int showEditor (Format format, const juce::String& pluginArg, const juce::StringArray& options);
} // namespace jucehost
