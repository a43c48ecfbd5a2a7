#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_graphics/juce_graphics.h>

/** A picture of a render: the input and the output, left and right channel
    each, in four lanes one above the other on a shared time axis, seconds of
    the file at the bottom and bars of the host's timeline at the top, with
    the effect's segment boundaries as dashed lines and the settings as the
    title.

    Each lane is drawn at a fixed scale of -1..1 (full scale), so the input
    and the output can be compared by eye, as a min/max envelope per pixel
    column. A column whose samples are all exactly zero gets no waveform
    pixels; any other column gets at least one. The colours are opaque and
    distinct, so the waveform, the zero lines and the boundary marks can be
    told apart pixel by pixel.
*/
class RenderPlot
{
public:
    /** Where the render sits on the host's timeline. */
    struct Timeline
    {
        double sampleRate = 44100.0;
        juce::int64 start = 0; ///< host position of the first sample
        int segmentLength = 0; ///< the effect's segment length in samples; 0 marks none
        double samplesPerBar = 0.0; ///< 0 leaves out the bar axis
        int beatsPerBar = 4;
    };

    static constexpr int width = 1600;
    static constexpr int height = 900;
    static constexpr int numLanes = 4; ///< input L, input R, output L, output R

    /** Draws the picture. Both buffers need the same length; a mono buffer
        is drawn in both lanes of its side. */
    static juce::Image draw (const juce::AudioBuffer<float>& input,
                             const juce::AudioBuffer<float>& output,
                             const Timeline& timeline,
                             const juce::String& title);

    /** Writes an image as a PNG file, beside the target first and moved over
        it once complete. False when it cannot be written. */
    static bool writePng (const juce::Image& image, const juce::File& file);

    /** The title for a render: tempo, time signature, each of the
        processor's parameters with the text a host shows for it, the sample
        rate, and the start position when it is not 0. */
    static juce::String describeSettings (const juce::AudioProcessor& processor, double bpm, int numerator,
                                          int denominator, double sampleRate, juce::int64 start);

    //==============================================================================
    // The layout and colours, for readers of the picture such as the tests.

    /** The area of a lane, 0..3, in which its waveform is drawn. */
    static juce::Rectangle<int> getLaneArea (int lane);

    /** The pixel column that shows a sample index of a render of numSamples. */
    static int columnForSample (juce::int64 sample, juce::int64 numSamples);

    static juce::Colour getWaveformColour (int lane);
    static juce::Colour getZeroLineColour();
    static juce::Colour getBoundaryColour();
    static juce::Colour getBackgroundColour();
    static juce::Colour getLaneColour();
};
