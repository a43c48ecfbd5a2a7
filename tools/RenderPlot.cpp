#include "RenderPlot.h"

#include "ostrel/lookandfeel/EmbeddedFonts.h"

#include <cmath>

namespace
{
// The frame of the lanes: a margin on the left for the lane labels and the
// scale, the title and the bar axis above, the seconds axis below.
constexpr int plotLeft = 128;
constexpr int plotRight = RenderPlot::width - 24;
constexpr int plotWidth = plotRight - plotLeft;
constexpr int lanesTop = 92;
constexpr int laneHeight = 178;
constexpr int laneGap = 10;
constexpr int groupGap = 26; ///< between the input lanes and the output lanes
constexpr int barAxisY = lanesTop - 6; ///< the baseline of the bar labels' ticks
constexpr int dash = 6, dashGap = 4;

const juce::Colour textColour (0xff1f2933);
const juce::Colour axisColour (0xff5f6b7a);
const juce::Colour gridColour (0xffe1e6ed);

// The typefaces built into the binary: the picture's letters are the same
// whatever fonts the machine has.
juce::Font font (float height, bool bold = false)
{
    using ostrel::EmbeddedFonts;
    return EmbeddedFonts::fontOf (bold ? EmbeddedFonts::sansBold() : EmbeddedFonts::sans(), height);
}

/** A number without trailing zeros: 120, 97.5, 44100, 0.25. */
juce::String formatNumber (double value, int maxDecimals = 3)
{
    auto text = juce::String (value, maxDecimals);

    if (text.containsChar ('.'))
        text = text.trimCharactersAtEnd ("0").trimCharactersAtEnd (".");

    return text == "-0" ? juce::String ("0") : text;
}

int laneTop (int lane)
{
    return lanesTop + lane * (laneHeight + laneGap) + (lane >= 2 ? groupGap - laneGap : 0);
}

int lanesBottom()
{
    return laneTop (RenderPlot::numLanes - 1) + laneHeight;
}

/** The column of a fractional sample index, for the ticks: rounded down as in
    RenderPlot::columnForSample(), so a tick and a boundary mark at the same
    position share their column. */
int xForSample (double sample, juce::int64 numSamples)
{
    return plotLeft + juce::jlimit (0, plotWidth - 1, (int) std::floor (sample * plotWidth / (double) numSamples));
}

void drawEnvelope (juce::Graphics& g, const juce::AudioBuffer<float>& audio, int channel, int lane, juce::int64 axisLength)
{
    const int numSamples = audio.getNumSamples();

    if (audio.getNumChannels() == 0 || numSamples == 0)
        return;

    const float* samples = audio.getReadPointer (juce::jmin (channel, audio.getNumChannels() - 1));
    const auto area = RenderPlot::getLaneArea (lane);
    const float centre = (float) area.getY() + (float) area.getHeight() * 0.5f;
    const float halfHeight = (float) area.getHeight() * 0.5f - 1.0f;
    const auto yFor = [&] (float value) { return juce::roundToInt (centre - juce::jlimit (-1.0f, 1.0f, value) * halfHeight); };

    g.setColour (RenderPlot::getWaveformColour (lane));

    // Column c shows the samples whose columnForSample() is c: one pass over
    // the samples in all, however long the render.
    for (int column = 0; column < plotWidth; ++column)
    {
        auto begin = (column * axisLength + plotWidth - 1) / plotWidth;
        auto end = ((column + 1) * axisLength + plotWidth - 1) / plotWidth;

        if (end <= begin) // fewer samples than columns: a sample spans columns
            begin = column * axisLength / plotWidth, end = begin + 1;

        end = juce::jmin (end, (juce::int64) numSamples);

        if (begin >= end)
            break;

        const auto range = juce::FloatVectorOperations::findMinAndMax (samples + begin, (int) (end - begin));

        if (range.getStart() == 0.0f && range.getEnd() == 0.0f)
            continue; // silence draws nothing, not even a dot on the zero line

        int top = area.getY(), bottom = area.getBottom();

        if (! (std::isnan (range.getStart()) || std::isnan (range.getEnd())))
        {
            top = yFor (range.getEnd());
            bottom = juce::jmax (top + 1, yFor (range.getStart()));
        }

        g.fillRect (plotLeft + column, top, 1, bottom - top);
    }
}

void drawDashedLine (juce::Graphics& g, int x, int top, int bottom)
{
    for (int y = top; y < bottom; y += dash + dashGap)
        g.fillRect (x, y, 1, juce::jmin (dash, bottom - y));
}

/** The smallest step from a list of round values whose ticks lie at least minPixels apart. */
double tickStep (double pixelsPerUnit, double minPixels)
{
    static const double steps[] = { 0.001, 0.002, 0.005, 0.01, 0.02, 0.05, 0.1, 0.2, 0.5, 1, 2, 5, 10, 15, 30, 60 };

    for (auto step : steps)
        if (step * pixelsPerUnit >= minPixels)
            return step;

    return 60.0 * std::ceil (minPixels / (60.0 * pixelsPerUnit));
}

void drawSecondsAxis (juce::Graphics& g, juce::int64 numSamples, double sampleRate)
{
    const int axisY = lanesBottom() + 4;
    const double seconds = (double) numSamples / juce::jmax (1.0, sampleRate);
    const double step = tickStep (plotWidth / seconds, 90.0);
    const int decimals = step >= 1.0 ? 0 : (int) std::ceil (-std::log10 (step) - 1.0e-9);

    g.setFont (font (15.0f));
    g.setColour (axisColour);
    g.drawText ("seconds", 0, axisY + 6, plotLeft - 16, 20, juce::Justification::centredRight);

    for (juce::int64 k = 0; k * step <= seconds + 1.0e-9; ++k)
    {
        const int x = xForSample (k * step * sampleRate, numSamples);
        g.setColour (axisColour);
        g.fillRect (x, axisY, 1, 6);
        g.setColour (textColour);
        g.drawText (formatNumber (k * step, decimals), x - 40, axisY + 6, 80, 20, juce::Justification::centred);
    }
}

void drawBarAxis (juce::Graphics& g, juce::int64 numSamples, const RenderPlot::Timeline& timeline)
{
    const double perBar = timeline.samplesPerBar;

    if (! (perBar >= 1.0))
        return;

    const double pixelsPerBar = perBar * plotWidth / (double) numSamples;
    const int beatsPerBar = juce::jmax (1, timeline.beatsPerBar);
    // Beats get ticks once they lie apart, and labels once there is room.
    const int beats = pixelsPerBar / beatsPerBar >= 8.0 ? beatsPerBar : 1;
    const bool labelBeats = beats > 1 && pixelsPerBar / beats >= 60.0;
    juce::int64 step = 1;

    while ((double) step * pixelsPerBar < 60.0)
        step *= 2;

    const auto first = (juce::int64) std::floor ((double) timeline.start / perBar);
    const auto last = (juce::int64) std::ceil ((double) (timeline.start + numSamples) / perBar);

    g.setFont (font (15.0f));
    g.setColour (axisColour);
    g.drawText ("bar", 0, barAxisY - 26, plotLeft - 16, 20, juce::Justification::centredRight);

    // Bars are counted from 1 at host position 0, beats within a bar from 1,
    // as hosts show them ("3.2" is the second beat of the third bar).
    const auto aligned = first - ((first % step) + step) % step;

    for (auto bar = aligned; bar <= last; bar += beats > 1 ? 1 : step)
    {
        for (int beat = 0; beat < beats; ++beat)
        {
            const double sample = ((double) bar + (double) beat / beats) * perBar - (double) timeline.start;

            if (sample < 0.0 || sample > (double) numSamples)
                continue;

            const int x = xForSample (sample, numSamples);
            const bool labelled = beat == 0 ? bar % step == 0 : labelBeats;

            g.setColour (axisColour);
            g.fillRect (x, barAxisY - (labelled ? 6 : 3), 1, labelled ? 6 : 3);

            if (labelled)
            {
                const auto text = juce::String (bar + 1) + (labelBeats ? "." + juce::String (beat + 1) : juce::String());
                g.setColour (textColour);
                g.drawText (text, x - 40, barAxisY - 26, 80, 20, juce::Justification::centred);
            }
        }
    }
}
} // namespace

juce::Rectangle<int> RenderPlot::getLaneArea (int lane)
{
    return { plotLeft, laneTop (lane), plotWidth, laneHeight };
}

int RenderPlot::columnForSample (juce::int64 sample, juce::int64 numSamples)
{
    const auto column = sample * plotWidth / juce::jmax<juce::int64> (1, numSamples);
    return plotLeft + (int) juce::jlimit<juce::int64> (0, plotWidth - 1, column);
}

juce::Colour RenderPlot::getWaveformColour (int lane) { return lane < 2 ? juce::Colour (0xff2a5da8) : juce::Colour (0xffc2491d); }
juce::Colour RenderPlot::getZeroLineColour() { return juce::Colour (0xffa7b1bf); }
juce::Colour RenderPlot::getBoundaryColour() { return juce::Colour (0xff8e44ad); }
juce::Colour RenderPlot::getBackgroundColour() { return juce::Colour (0xffffffff); }
juce::Colour RenderPlot::getLaneColour() { return juce::Colour (0xfff3f5f8); }

juce::Image RenderPlot::draw (const juce::AudioBuffer<float>& input,
                              const juce::AudioBuffer<float>& output,
                              const Timeline& timeline,
                              const juce::String& title)
{
    juce::Image image (juce::Image::RGB, width, height, true, juce::SoftwareImageType());
    juce::Graphics g (image);
    const auto numSamples = (juce::int64) juce::jmax (1, input.getNumSamples(), output.getNumSamples());

    g.fillAll (getBackgroundColour());

    // The title on the left, the key to the dashed lines on the right.
    g.setColour (getBoundaryColour());
    drawDashedLine (g, width - 250, 22, 42);
    g.setColour (textColour);
    g.setFont (font (15.0f));
    g.drawText ("segment boundary", width - 240, 22, 216, 20, juce::Justification::centredLeft);
    g.setFont (font (22.0f, true));
    g.drawFittedText (title, 24, 14, width - 300, 36, juce::Justification::centredLeft, 1, 0.8f);

    static const char* const names[] = { "Input L", "Input R", "Output L", "Output R" };

    for (int lane = 0; lane < numLanes; ++lane)
    {
        const auto area = getLaneArea (lane);
        const int centre = area.getY() + area.getHeight() / 2;

        g.setColour (getLaneColour());
        g.fillRect (area);
        g.setColour (gridColour);
        g.fillRect (area.getX(), centre - area.getHeight() / 4, area.getWidth(), 1);
        g.fillRect (area.getX(), centre + area.getHeight() / 4, area.getWidth(), 1);
        g.setColour (getZeroLineColour());
        g.fillRect (area.getX(), centre, area.getWidth(), 1);

        g.setColour (getWaveformColour (lane));
        g.setFont (font (17.0f, true));
        g.drawText (names[lane], 8, centre - 12, 84, 24, juce::Justification::centredLeft);
        g.setColour (axisColour);
        g.setFont (font (13.0f));
        g.drawText ("+1", plotLeft - 34, area.getY(), 28, 14, juce::Justification::centredRight);
        g.drawText ("0", plotLeft - 34, centre - 7, 28, 14, juce::Justification::centredRight);
        g.drawText ("-1", plotLeft - 34, area.getBottom() - 14, 28, 14, juce::Justification::centredRight);

        drawEnvelope (g, lane < 2 ? input : output, lane % 2, lane, numSamples);
    }

    // The effect cuts a segment at every host position that is a multiple of
    // the segment length. Before position 0 it starts over at every sample,
    // so the marks begin at 0.
    if (const auto length = (juce::int64) timeline.segmentLength; length > 0)
    {
        g.setColour (getBoundaryColour());
        const auto firstSegment = juce::jmax<juce::int64> (0, (timeline.start + length - 1) / length);

        for (auto position = firstSegment * length; position < timeline.start + numSamples; position += length)
            drawDashedLine (g, columnForSample (position - timeline.start, numSamples), lanesTop - 2, lanesBottom() + 2);
    }

    drawBarAxis (g, numSamples, timeline);
    drawSecondsAxis (g, numSamples, timeline.sampleRate);
    return image;
}

bool RenderPlot::writePng (const juce::Image& image, const juce::File& file)
{
    // Written beside the target and moved over it only when complete.
    juce::TemporaryFile temporary (file);

    {
        juce::FileOutputStream stream (temporary.getFile());

        if (stream.failedToOpen() || ! juce::PNGImageFormat().writeImageToStream (image, stream))
            return false;

        stream.flush();

        if (stream.getStatus().failed())
            return false;
    }

    return temporary.overwriteTargetFileWithTemporary();
}

juce::String RenderPlot::describeSettings (const juce::AudioProcessor& processor, double bpm, int numerator,
                                           int denominator, double sampleRate, juce::int64 start)
{
    juce::StringArray settings { formatNumber (bpm) + " bpm " + juce::String (numerator) + "/" + juce::String (denominator) };

    for (auto* parameter : processor.getParameters())
        settings.add (parameter->getName (64) + " " + parameter->getCurrentValueAsText());

    settings.add (formatNumber (sampleRate) + " Hz");

    if (start != 0)
        settings.add ("from sample " + juce::String (start));

    return processor.getName() + juce::String::fromUTF8 (" \xe2\x80\x94 ") + settings.joinIntoString (", ");
}
