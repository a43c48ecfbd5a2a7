#include "DemoInput.h"

#include <cmath>

namespace
{
constexpr double twoPi = 6.283185307179586;

// The demo's sines and decays, from additions, multiplications and exact
// scalings only: the C libraries' sin and exp differ in their last bits
// from one system to another (glibc's and MinGW's do), and the demo phrase
// must be the same to the bit wherever it is rendered. Accurate to a few
// units in the last place, which is all a test signal needs.

/** e^x, for the decays (x from about -600 to 0). */
double demoExp (double x)
{
    constexpr double ln2High = 0.693147180369123816490, ln2Low = 1.90821492927058770002e-10;
    const double k = std::floor (x / 0.69314718055994530942 + 0.5);
    const double r = (x - k * ln2High) - k * ln2Low; // |r| <= ln 2 / 2
    double term = 1.0, sum = 1.0;

    for (int n = 1; n <= 16; ++n)
    {
        term = term * r / n;
        sum += term;
    }

    return std::ldexp (sum, (int) k);
}

/** sin x and cos x, for the oscillators (x up to some 10^5). */
double demoSinOrCos (double x, bool cosine)
{
    constexpr double halfPiHigh = 1.57079632673412561417, halfPiLow = 6.07710050650619224932e-11;
    const double k = std::floor (x / 1.57079632679489661923 + 0.5);
    const double r = (x - k * halfPiHigh) - k * halfPiLow; // |r| <= pi / 4
    auto quadrant = (long long) k + (cosine ? 1 : 0);
    quadrant = ((quadrant % 4) + 4) % 4;

    // sin r and cos r from their Taylor series.
    const double r2 = r * r;
    double sinTerm = r, sinSum = r, cosTerm = 1.0, cosSum = 1.0;

    for (int n = 1; n <= 10; ++n)
    {
        sinTerm = -sinTerm * r2 / ((2 * n) * (2 * n + 1));
        sinSum += sinTerm;
        cosTerm = -cosTerm * r2 / ((2 * n - 1) * (2 * n));
        cosSum += cosTerm;
    }

    switch (quadrant)
    {
        case 0: return sinSum;
        case 1: return cosSum;
        case 2: return -sinSum;
        default: return -cosSum;
    }
}

double demoSin (double x)
{
    return demoSinOrCos (x, false);
}

double demoCos (double x)
{
    return demoSinOrCos (x, true);
}

// Adds a mono voice to both channels with a fixed left/right balance (0 = left, 1 = right).
void addVoice (juce::AudioBuffer<float>& out, int start, const std::vector<float>& voice, float pan)
{
    const auto gainLeft = (float) demoCos (pan * 1.5707963f);
    const auto gainRight = (float) demoSin (pan * 1.5707963f);
    const int count = juce::jmin ((int) voice.size(), out.getNumSamples() - start);

    for (int i = 0; i < count; ++i)
    {
        out.getWritePointer (0)[start + i] += voice[(size_t) i] * gainLeft;
        out.getWritePointer (1)[start + i] += voice[(size_t) i] * gainRight;
    }
}

std::vector<float> kick (double rate)
{
    std::vector<float> v ((size_t) (0.35 * rate));
    double phase = 0.0;

    for (size_t i = 0; i < v.size(); ++i)
    {
        const double t = (double) i / rate;
        const double frequency = 45.0 + 110.0 * demoExp (-t * 30.0);
        phase += twoPi * frequency / rate;
        v[i] = (float) (0.9 * demoSin (phase) * demoExp (-t * 9.0));
    }

    return v;
}

std::vector<float> snare (double rate, juce::Random& random)
{
    std::vector<float> v ((size_t) (0.25 * rate));

    for (size_t i = 0; i < v.size(); ++i)
    {
        const double t = (double) i / rate;
        const double noise = random.nextFloat() * 2.0 - 1.0;
        const double body = demoSin (twoPi * 190.0 * t);
        v[i] = (float) ((0.45 * noise * demoExp (-t * 18.0)) + 0.35 * body * demoExp (-t * 28.0));
    }

    return v;
}

std::vector<float> hat (double rate, juce::Random& random)
{
    std::vector<float> v ((size_t) (0.06 * rate));
    float previous = 0.0f;

    for (size_t i = 0; i < v.size(); ++i)
    {
        const double t = (double) i / rate;
        const float noise = random.nextFloat() * 2.0f - 1.0f;
        const float bright = noise - previous; // a first difference keeps the top end
        previous = noise;
        v[i] = (float) (0.18 * bright * demoExp (-t * 70.0));
    }

    return v;
}

std::vector<float> pluck (double rate, double frequency, double seconds)
{
    std::vector<float> v ((size_t) (seconds * rate));

    for (size_t i = 0; i < v.size(); ++i)
    {
        const double t = (double) i / rate;
        const double tone = demoSin (twoPi * frequency * t)
            + 0.5 * demoSin (twoPi * 2.0 * frequency * t) * demoExp (-t * 12.0)
            + 0.25 * demoSin (twoPi * 3.0 * frequency * t) * demoExp (-t * 20.0);
        const double attack = juce::jmin (1.0, t * 400.0);
        v[i] = (float) (0.22 * tone * attack * demoExp (-t * 5.0));
    }

    return v;
}
} // namespace

juce::AudioBuffer<float> makeDemoInput (double sampleRate, double bpm, int bars)
{
    const double beat = 60.0 / bpm * sampleRate;
    const int beats = 4 * bars;
    juce::AudioBuffer<float> out (2, (int) std::ceil (beats * beat));
    out.clear();

    juce::Random random (20261211);
    const auto kickVoice = kick (sampleRate);
    const auto snareVoice = snare (sampleRate, random);

    // A minor pentatonic line in eighth notes, up over two bars and back down.
    const double line[] = { 220.0, 261.63, 293.66, 329.63, 392.0, 440.0, 523.25, 440.0,
                            392.0, 329.63, 293.66, 261.63, 220.0, 196.0, 220.0, 261.63 };

    for (int eighth = 0; eighth < beats * 2; ++eighth)
    {
        const int start = (int) std::lround (eighth * beat / 2.0);
        const int beatInBar = (eighth / 2) % 4;
        const bool onBeat = eighth % 2 == 0;

        if (onBeat && (beatInBar == 0 || beatInBar == 2))
            addVoice (out, start, kickVoice, 0.5f);

        if (onBeat && (beatInBar == 1 || beatInBar == 3))
            addVoice (out, start, snareVoice, 0.45f);

        addVoice (out, start, hat (sampleRate, random), 0.75f);

        if (eighth % 3 != 2) // a syncopated line: two notes, one rest
            addVoice (out, start, pluck (sampleRate, line[eighth % 16], 0.4), 0.25f);
    }

    return out;
}
