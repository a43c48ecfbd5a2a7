// corvane-render: plays an audio file, or the built-in demo phrase, through
// the plug-in's processor with a simulated playing transport and writes the
// result as a WAV file, and if asked a picture of the input and the result.

#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_events/juce_events.h>

#include <cstdio>
#include <filesystem>
#include <unistd.h>

#include "CommandLine.h"
#include "DemoInput.h"
#include "OfflineRender.h"
#include "RenderOptions.h"
#include "RenderPlot.h"
#include "plugin/PluginProcessor.h"

namespace
{
// Prints the message prefixed with the program name on stderr and returns the exit code.
// Command-line problems use 2; everything else uses the default 1.
int fail (const juce::String& message, int code = 1)
{
    std::fprintf (stderr, "corvane-render: %s\n", message.toRawUTF8());
    return code;
}

// Identical paths match at once. Otherwise two existing files are compared by the filesystem,
// which also catches two spellings of one file. The error_code overload keeps a failed comparison
// from throwing, and it counts as different.
bool sameFile (const juce::File& a, const juce::File& b)
{
    if (a == b)
        return true;

    std::error_code error;
    return a.exists() && b.exists()
        && std::filesystem::equivalent (std::filesystem::u8path (a.getFullPathName().toStdString()),
                                        std::filesystem::u8path (b.getFullPathName().toStdString()), error);
}

/** Draws a progress bar on a terminal once a render has taken longer than a moment. */
class ProgressBar
{
public:
    // The total is at least 1 so the percentage division never divides by zero. The bar is enabled
    // only when stderr is a terminal, so redirected output stays free of it.
    explicit ProgressBar (juce::int64 totalSamples)
        : total (juce::jmax<juce::int64> (1, totalSamples)), enabled (isatty (fileno (stderr)) != 0)
    {
    }

    // Wipes the bar's line with 60 spaces between two carriage returns, only if the bar was ever
    // drawn, so later messages start on a clean line.
    ~ProgressBar()
    {
        if (shown)
            std::fprintf (stderr, "\r%*s\r", 60, "");
    }

    void update (juce::int64 done)
    {
        if (! enabled)
            return;

        const auto now = juce::Time::getMillisecondCounterHiRes();

        // Nothing is drawn during the first 300 ms, and later redraws come at least 100 ms apart.
        // A render that finishes within 300 ms never shows a bar.
        if (now - started < 300.0 || now - lastDrawn < 100.0)
            return;

        lastDrawn = now;
        shown = true;
        const int width = 40;
        // The bar is 40 characters wide. For example, 25000 of 100000 samples fills 10 with '#',
        // leaves 30 as '.', and prints 25%.
        const auto filled = (int) (width * done / total);
        std::fprintf (stderr, "\r[%s%s] %3d%%", juce::String::repeatedString ("#", filled).toRawUTF8(),
                      juce::String::repeatedString (".", width - filled).toRawUTF8(), (int) (100 * done / total));
        std::fflush (stderr);
    }

private:
    juce::int64 total;
    bool enabled;
    bool shown = false;
    double started = juce::Time::getMillisecondCounterHiRes();
    double lastDrawn = 0.0;
};

// On success the buffer always has two channels, with a mono file copied into both, and the sample
// rate is taken from the file.
bool readInput (const juce::File& file, juce::AudioBuffer<float>& audio, double& sampleRate, juce::String& error)
{
    if (! file.existsAsFile())
    {
        error = "cannot read '" + file.getFullPathName() + "': no such file";
        return false;
    }

    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    std::unique_ptr<juce::AudioFormatReader> reader (formats.createReaderFor (file));

    if (reader == nullptr)
    {
        error = "cannot read '" + file.getFullPathName() + "': not a WAV or AIFF file";
        return false;
    }

    if (reader->numChannels < 1 || reader->numChannels > 2)
    {
        error = "'" + file.getFullPathName() + "' has " + juce::String (reader->numChannels)
            + " channels; give a mono or stereo file";
        return false;
    }

    // The length must be positive and at most half the int range. The rate must lie between 1000
    // and 768000 Hz, and a NaN rate fails because of the negated comparison.
    if (reader->lengthInSamples <= 0 || reader->lengthInSamples > std::numeric_limits<int>::max() / 2
        || ! (reader->sampleRate >= 1000.0 && reader->sampleRate <= 768000.0))
    {
        error = "'" + file.getFullPathName() + "' has no usable length or sample rate";
        return false;
    }

    const int length = (int) reader->lengthInSamples;
    audio.setSize (2, length);

    if (! reader->read (&audio, 0, length, 0, true, true))
    {
        error = "cannot read the audio of '" + file.getFullPathName() + "'";
        return false;
    }

    // The left channel is copied over the right so that both channels of a mono file carry the
    // same audio.
    if (reader->numChannels == 1)
        audio.copyFrom (1, 0, audio, 0, 0, length);

    sampleRate = reader->sampleRate;
    return true;
}

// Writes a stereo WAV at the given bit depth. Returns false if the stream, the writer or the write
// fails, or if the finished file cannot be moved over the target.
bool writeOutput (const juce::File& file, const juce::AudioBuffer<float>& audio, double sampleRate, int bits)
{
    // Written beside the target and moved over it only when complete.
    juce::TemporaryFile temporary (file);

    {
        auto stream = temporary.getFile().createOutputStream();

        if (stream == nullptr)
            return false;

        juce::WavAudioFormat wav;
        std::unique_ptr<juce::AudioFormatWriter> writer (wav.createWriterFor (stream.get(), sampleRate, 2, bits, {}, 0));

        if (writer == nullptr)
            return false;

        // Once the writer exists it deletes the stream itself, so the unique_ptr gives it up to
        // keep it from being deleted twice.
        stream.release(); // the writer owns the stream now

        // The writer is destroyed at the end of this block and finishes the file before the
        // temporary file is moved over the target.
        if (! writer->writeFromAudioSampleBuffer (audio, 0, audio.getNumSamples()))
            return false;
    }

    return temporary.overwriteTargetFileWithTemporary();
}
} // namespace

int main (int argc, char* argv[])
{
    RenderOptions options;
    const auto problem = options.parse (commandLineArguments (argc, argv));

    // Help is checked before the parse result, so a --help reached before any bad argument prints
    // the usage and exits with 0.
    if (options.help)
    {
        std::fputs (RenderOptions::usage().toRawUTF8(), stdout);
        return 0;
    }

    if (problem.isNotEmpty())
        return fail (problem + " (see --help)", 2);

    const juce::ScopedJuceInitialiser_GUI juce;

    const auto cwd = juce::File::getCurrentWorkingDirectory();
    // Parse has already required an output for any render, so an empty output path means a run
    // that only saves state.
    const bool rendering = options.outputPath.isNotEmpty();
    const auto outputFile = cwd.getChildFile (options.outputPath);
    const auto saveStateFile = cwd.getChildFile (options.saveStatePath);

    // The state file's folder is checked before any loading or processing, so the run fails before
    // doing work.
    if (options.saveStatePath.isNotEmpty() && ! saveStateFile.getParentDirectory().isDirectory())
        return fail ("cannot write '" + saveStateFile.getFullPathName() + "': its folder does not exist");

    juce::MemoryBlock state;

    if (options.statePath.isNotEmpty())
    {
        const auto stateFile = cwd.getChildFile (options.statePath);

        // The file must exist, be at most 64 MiB and load completely.
        if (! stateFile.existsAsFile() || stateFile.getSize() > 64 * 1024 * 1024 || ! stateFile.loadFileAsData (state))
            return fail ("cannot read the state '" + stateFile.getFullPathName() + "'");

        // The chunk is parsed once here only to check it, so a file holding no state is refused
        // instead of being handed to the processor.
        if (ostrel::ExoAudioProcessor::documentFromChunk (state.getData(), (int) state.getSize()) == nullptr)
            return fail ("'" + stateFile.getFullPathName() + "' holds no Corvane Reverse state");
    }

    CorvaneLoopAudioProcessor processor;

    // The loaded state comes first so that the settings given on the command line override it
    // while the rest keep their loaded values.
    if (state.getSize() > 0)
        processor.setStateInformation (state.getData(), (int) state.getSize());

    // Settings go through the parameters, as a host sets them, before the
    // processor is prepared: the render starts at them without ramps.
    const auto setParameter = [&processor] (const char* id, std::optional<double> value) {
        // A setting that was not given leaves the parameter as the state or the default left it.
        if (! value.has_value())
            return;

        auto* parameter = processor.pluginState.getParameter (id);
        // The value is given in the parameter's own units and converted through its range to the
        // 0..1 value that `setValue` takes.
        parameter->setValue (parameter->range.convertTo0to1 ((float) *value));
    };

    // The switch becomes 1.0 or 0.0, and the Loop choice passes its index as a plain number.
    setParameter (REVERSE, options.reverse.has_value() ? std::optional<double> (*options.reverse ? 1.0 : 0.0) : std::nullopt);
    setParameter (FADE, options.fade);
    setParameter (MIX, options.mix);
    setParameter (LOOP, options.loop.has_value() ? std::optional<double> (*options.loop) : std::nullopt);

    // The state is written after the settings are applied and before any render. A run can both
    // save the state and render.
    if (options.saveStatePath.isNotEmpty())
    {
        juce::MemoryBlock chunk;
        processor.getStateInformation (chunk);
        juce::TemporaryFile temporary (saveStateFile);

        if (! temporary.getFile().replaceWithData (chunk.getData(), chunk.getSize()) || ! temporary.overwriteTargetFileWithTemporary())
            return fail ("cannot write '" + saveStateFile.getFullPathName() + "'");
    }

    // Without an output there is nothing to render, so the run ends after saving the state.
    if (! rendering)
    {
        std::printf ("corvane-render: saved the state to %s\n", saveStateFile.getFullPathName().toRawUTF8());
        return 0;
    }

    if (! outputFile.getParentDirectory().isDirectory())
        return fail ("cannot write '" + outputFile.getFullPathName() + "': its folder does not exist");

    if (outputFile.isDirectory())
        return fail ("cannot write '" + outputFile.getFullPathName() + "': it is a folder");

    const bool plotting = options.plotPath.isNotEmpty();
    const auto plotFile = cwd.getChildFile (options.plotPath);

    if (plotting)
    {
        if (! plotFile.getParentDirectory().isDirectory())
            return fail ("cannot write the plot '" + plotFile.getFullPathName() + "': its folder does not exist");

        if (plotFile.isDirectory())
            return fail ("cannot write the plot '" + plotFile.getFullPathName() + "': it is a folder");

        if (sameFile (plotFile, outputFile))
            return fail ("the plot '" + plotFile.getFullPathName() + "' is the output; choose another file");

        // A demo run has no input file to compare with.
        if (! options.demo && sameFile (plotFile, cwd.getChildFile (options.inputPath)))
            return fail ("the plot '" + plotFile.getFullPathName() + "' is the input; choose another file");
    }

    juce::AudioBuffer<float> audio;
    // The option value is used only for the demo. `readInput` replaces it with the file's own
    // rate.
    double sampleRate = options.sampleRate;

    if (options.demo)
    {
        audio = makeDemoInput (sampleRate, options.bpm);
    }
    else
    {
        const auto inputFile = cwd.getChildFile (options.inputPath);

        // The output must not be the input, so the file is refused before it is read.
        if (sameFile (inputFile, outputFile))
            return fail ("the output '" + outputFile.getFullPathName() + "' is the input; choose another file");

        juce::String error;

        if (! readInput (inputFile, audio, sampleRate, error))
            return fail (error);
    }

    // The effect works in place; the picture needs the input as it was.
    juce::AudioBuffer<float> input;

    // The copy is made only when a plot needs the unprocessed audio.
    if (plotting)
        input.makeCopyOf (audio);

    // The rate and block size are set before `prepareToPlay`, in the order a host calls them.
    processor.setRateAndBufferSizeDetails (sampleRate, options.blockSize);
    processor.prepareToPlay (sampleRate, options.blockSize);

    HostTransport transport;
    transport.sampleRate = sampleRate;
    transport.bpm = options.bpm;
    transport.numerator = options.numerator;
    transport.denominator = options.denominator;
    // The transport starts at the requested host position, so segment boundaries follow from that
    // position, not from the file's first sample.
    transport.timeInSamples = options.start;

    {
        // The inner scope destroys the progress bar, clearing its line, before anything else is
        // printed.
        ProgressBar progress (audio.getNumSamples());
        renderInBlocks (processor, transport, audio, options.blockSize,
                        [&progress] (juce::int64 done) { progress.update (done); });
    }

    // The segment length the effect used, and its bar (as many beats as the
    // denominator says) for the bar axis, not cut to the capture length.
    const int segmentLength = CorvaneLoopAudioProcessor::computeSegmentLength (options.bpm, options.denominator, processor.loopBars,
                                                                               sampleRate, processor.reverse.getCapacity());
    // One bar at the same tempo, with no capacity limit, gives the bar length used for the plot's
    // bar axis.
    const int samplesPerBar = CorvaneLoopAudioProcessor::computeSegmentLength (options.bpm, options.denominator, 1.0, sampleRate,
                                                                               std::numeric_limits<int>::max());
    // Both lengths are read from the processor before its resources are released.
    processor.releaseResources();

    if (! writeOutput (outputFile, audio, sampleRate, options.bitsPerSample))
        return fail ("cannot write '" + outputFile.getFullPathName() + "'");

    if (plotting)
    {
        RenderPlot::Timeline timeline;
        timeline.sampleRate = sampleRate;
        timeline.start = options.start;
        timeline.segmentLength = segmentLength;
        timeline.samplesPerBar = samplesPerBar;
        timeline.beatsPerBar = options.denominator;
        const auto title = RenderPlot::describeSettings (processor, options.bpm, options.numerator, options.denominator,
                                                         sampleRate, options.start);

        if (! RenderPlot::writePng (RenderPlot::draw (input, audio, timeline, title), plotFile))
            return fail ("cannot write the plot '" + plotFile.getFullPathName() + "'");
    }

    // The message reads the parameters by position, in the order 3, 0, 1, 2, to print loop,
    // reverse, fade and mix. The bit-depth text is a temporary string that lives until the end of
    // this call.
    std::printf ("corvane-render: wrote %s: %.2f s at %g Hz, %s; %g bpm %d/%d, %s segments, reverse %s, fade %s, mix %s,"
                 " blocks of %d, start %lld%s\n",
                 outputFile.getFullPathName().toRawUTF8(),
                 audio.getNumSamples() / sampleRate, sampleRate,
                 options.bitsPerSample == 32 ? "32-bit float" : (juce::String (options.bitsPerSample) + "-bit").toRawUTF8(),
                 options.bpm, options.numerator, options.denominator,
                 processor.getParameters()[3]->getCurrentValueAsText().toRawUTF8(),
                 processor.getParameters()[0]->getCurrentValueAsText().toRawUTF8(),
                 processor.getParameters()[1]->getCurrentValueAsText().toRawUTF8(),
                 processor.getParameters()[2]->getCurrentValueAsText().toRawUTF8(),
                 options.blockSize,
                 (long long) options.start,
                 plotting ? ("; plot " + plotFile.getFullPathName()).toRawUTF8() : "");
    return 0;
}
