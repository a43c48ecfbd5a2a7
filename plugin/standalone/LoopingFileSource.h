#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

#include <atomic>
#include <memory>

/** An audio file held in memory and played in a loop, in step with a
    transport: the sample heard at transport position p is the file's sample
    p modulo its length, so every play starts the file from its beginning.

    Files are read on the message thread (load()), converted to stereo and to
    the rate asked for, and handed to the audio thread through an atomic
    pointer: the audio thread picks up the newest loop at the start of a read
    and hands the one it played before back through a second pointer, which
    the message thread deletes (collectGarbage(), also called by load() and
    the destructor). The audio thread never waits, allocates or frees.

    Whether the file or the audio input feeds the processor is a flag here too
    (setFileSelected()), so one object carries the whole choice. */
class LoopingFileSource
{
public:
    LoopingFileSource();
    ~LoopingFileSource();

    //==============================================================================
    // Message thread.

    /** Reads a WAV or AIFF file (mono or stereo) and makes it the loop,
        resampled to sampleRate when the file's rate differs. On failure the
        loop played so far stays and the reason is returned; "" on success. */
    juce::String load (const juce::File& file, double sampleRate);

    /** Makes a buffer of stereo audio at sampleRate the loop. */
    void setLoop (const juce::AudioBuffer<float>& audio, double sampleRate, const juce::File& origin = {});

    /** The file last loaded, and the rate it was converted to. */
    juce::File getFile() const { return file; }
    double getLoopSampleRate() const noexcept { return loopRate; }
    juce::int64 getLoopLength() const noexcept { return loopLength; }
    bool hasLoop() const noexcept { return loopLength > 0; }

    /** Deletes the loop the audio thread has finished with, if any. */
    void collectGarbage();

    void setFileSelected (bool shouldPlayFile) noexcept { fileSelected.store (shouldPlayFile); }
    bool isFileSelected() const noexcept { return fileSelected.load(); }

    /** True for the extensions load() reads. */
    static bool canRead (const juce::File& file);

    //==============================================================================
    // Audio thread.

    /** True when the file is selected and the audio thread has a loop to play
        (taking the newest loop, if one waits). */
    bool isPlayingFile() noexcept;

    /** Writes numSamples of the loop, starting at a transport position, into
        the first two channels (silence without a loop). */
    void read (juce::int64 position, float* const* channels, int numChannels, int numSamples) noexcept;

private:
    struct Loop
    {
        juce::AudioBuffer<float> audio;
    };

    void takeNewestLoop() noexcept;

    std::atomic<Loop*> waiting { nullptr }; ///< set by the message thread, taken by the audio thread
    std::atomic<Loop*> finished { nullptr }; ///< set by the audio thread, deleted by the message thread
    Loop* playing = nullptr; ///< the audio thread's own
    std::atomic<bool> fileSelected { false };

    juce::File file;
    double loopRate = 0.0;
    juce::int64 loopLength = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LoopingFileSource)
};
