#include "LoopingFileSource.h"

LoopingFileSource::LoopingFileSource() = default;

LoopingFileSource::~LoopingFileSource()
{
    // No audio thread is left by now: every loop is ours to delete.
    delete waiting.exchange (nullptr);
    delete finished.exchange (nullptr);
    delete playing;
}

bool LoopingFileSource::canRead (const juce::File& f)
{
    return f.hasFileExtension ("wav;aif;aiff");
}

juce::String LoopingFileSource::load (const juce::File& source, double sampleRate)
{
    collectGarbage();

    if (! source.existsAsFile())
        return "cannot read '" + source.getFileName() + "': no such file";

    if (! (sampleRate > 0.0))
        return "no sample rate to play at";

    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    std::unique_ptr<juce::AudioFormatReader> reader (formats.createReaderFor (source));

    if (reader == nullptr)
        return "'" + source.getFileName() + "' is not a WAV or AIFF file";

    if (reader->numChannels < 1 || reader->numChannels > 2)
        return "'" + source.getFileName() + "' has " + juce::String (reader->numChannels) + " channels; open a mono or stereo file";

    // Ten minutes at 192 kHz is far more than a loop needs, and bounds the memory.
    if (reader->lengthInSamples <= 0 || reader->lengthInSamples > 10 * 60 * 192000
        || ! (reader->sampleRate >= 1000.0 && reader->sampleRate <= 768000.0))
        return "'" + source.getFileName() + "' has no usable length or sample rate";

    const int length = (int) reader->lengthInSamples;
    juce::AudioBuffer<float> audio (2, length);

    if (! reader->read (&audio, 0, length, 0, true, true))
        return "cannot read the audio of '" + source.getFileName() + "'";

    if (reader->numChannels == 1)
        audio.copyFrom (1, 0, audio, 0, 0, length);

    if (reader->sampleRate != sampleRate)
    {
        // Converted once here, so the audio thread only copies. Lagrange
        // interpolation is plenty for a loop to play along with.
        const double ratio = reader->sampleRate / sampleRate;
        const int converted = juce::jmax (1, (int) std::ceil ((double) length / ratio));
        juce::AudioBuffer<float> resampled (2, converted);

        for (int channel = 0; channel < 2; ++channel)
        {
            // Room past the end, so the interpolator never reads beyond the file.
            juce::HeapBlock<float> padded ((size_t) length + 8, true);
            juce::FloatVectorOperations::copy (padded.get(), audio.getReadPointer (channel), length);
            juce::LagrangeInterpolator interpolator;
            interpolator.process (ratio, padded.get(), resampled.getWritePointer (channel), converted);
        }

        audio = std::move (resampled);
    }

    setLoop (audio, sampleRate, source);
    return {};
}

void LoopingFileSource::setLoop (const juce::AudioBuffer<float>& audio, double sampleRate, const juce::File& origin)
{
    auto loop = std::make_unique<Loop>();
    loop->audio.setSize (2, audio.getNumSamples());

    for (int channel = 0; channel < 2; ++channel)
        loop->audio.copyFrom (channel, 0, audio, juce::jmin (channel, audio.getNumChannels() - 1), 0, audio.getNumSamples());

    file = origin;
    loopRate = sampleRate;
    loopLength = audio.getNumSamples();

    // A loop still waiting was never seen by the audio thread: it can go at once.
    delete waiting.exchange (loop.release());
    collectGarbage();
}

void LoopingFileSource::collectGarbage()
{
    delete finished.exchange (nullptr);
}

//==============================================================================
void LoopingFileSource::takeNewestLoop() noexcept
{
    // The one played so far goes back only when the message thread has
    // collected the one before it; until then the newest one waits.
    if (waiting.load() == nullptr || finished.load() != nullptr)
        return;

    if (auto* newest = waiting.exchange (nullptr))
    {
        finished.store (playing);
        playing = newest;
    }
}

bool LoopingFileSource::isPlayingFile() noexcept
{
    if (! fileSelected.load())
        return false;

    takeNewestLoop();
    return playing != nullptr && playing->audio.getNumSamples() > 0;
}

void LoopingFileSource::read (juce::int64 position, float* const* channels, int numChannels, int numSamples) noexcept
{
    takeNewestLoop();
    const int outputs = juce::jmin (numChannels, 2);

    if (playing == nullptr || playing->audio.getNumSamples() <= 0 || position < 0)
    {
        for (int channel = 0; channel < outputs; ++channel)
            juce::FloatVectorOperations::clear (channels[channel], numSamples);

        return;
    }

    const auto& audio = playing->audio;
    const auto length = (juce::int64) audio.getNumSamples();
    auto at = (int) (position % length);

    for (int done = 0; done < numSamples;)
    {
        const int count = juce::jmin (numSamples - done, (int) (length - at));

        for (int channel = 0; channel < outputs; ++channel)
            juce::FloatVectorOperations::copy (channels[channel] + done, audio.getReadPointer (channel, at), count);

        done += count;
        at = 0;
    }
}
