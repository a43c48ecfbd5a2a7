#include "NumberText.h"

#include <string>

#include <charconv>
#include <cmath>
#include <limits>

namespace ostrel
{

double roundHalfEven (double value) noexcept
{
    // The default rounding mode is round-to-nearest-even, but a host may
    // have changed it: compute the tie explicitly.
    const double lower = std::floor (value);
    const double difference = value - lower;

    if (difference < 0.5)
        return lower;

    if (difference > 0.5)
        return lower + 1.0;

    return std::fmod (lower, 2.0) == 0.0 ? lower : lower + 1.0;
}

#if JUCE_MINGW
namespace
{
/** JUCE's reading of a number as it is on every platform but MinGW: the
    number's text with at most 18 significant digits (the rest dropped, or
    counted into the exponent), an exponent beyond a double's range read as
    zero or an infinity, and then the nearest double, as the C library's
    strtod_l gives it. JUCE's MinGW build reads numbers with code of its own
    that may be a unit in the last place off; std::from_chars rounds as
    strtod_l does, so a text reads as the same double on Windows as on Linux. */
double readAsJuceElsewhere (const juce::String& text)
{
    constexpr int maxSignificantDigits = 18;
    constexpr auto inf = std::numeric_limits<double>::infinity();
    auto p = text.getCharPointer().findEndOfWhitespace();
    bool negative = false;
    std::string buffer;

    if (*p == '-' || *p == '+')
    {
        negative = *p == '-';
        ++p;
    }

    if (p.compareIgnoreCaseUpTo (juce::CharPointer_ASCII ("nan"), 3) == 0)
        return std::numeric_limits<double>::quiet_NaN();

    if (p.compareIgnoreCaseUpTo (juce::CharPointer_ASCII ("inf"), 3) == 0)
        return negative ? -inf : inf;

    int significantDigits = 0, extraExponent = 0, digitsBeforePoint = 0, zerosAfterPoint = 0;
    bool pointFound = false, leadingZeros = false;

    // As JUCE counts them: before the point, leading zeros are skipped;
    // after it, every digit is written and counted.
    for (;; ++p)
    {
        if (p.isDigit())
        {
            const auto digit = (char) *p;

            if (pointFound)
            {
                if (significantDigits >= maxSignificantDigits)
                    continue;

                if (digitsBeforePoint == 0 && digit == '0' && zerosAfterPoint == significantDigits)
                    ++zerosAfterPoint;
            }
            else
            {
                if (significantDigits >= maxSignificantDigits)
                {
                    ++extraExponent;
                    continue;
                }

                if (significantDigits == 0 && digit == '0')
                {
                    leadingZeros = true;
                    continue;
                }

                ++digitsBeforePoint;
            }

            buffer += digit;
            ++significantDigits;
        }
        else if (! pointFound && *p == '.')
        {
            buffer += '.';
            pointFound = true;
        }
        else
        {
            break;
        }
    }

    if (! leadingZeros && significantDigits == 0)
        return 0.0;

    int exponent = extraExponent;

    if (*p == 'e' || *p == 'E')
    {
        auto q = p + 1;
        const bool positive = *q != '-';

        if (*q == '-' || *q == '+')
            ++q;

        int digits = 0;

        for (; q.isDigit(); ++q)
            digits = digits * 10 + (int) (*q - '0');

        exponent += positive ? digits : -digits;

        if (exponent < std::numeric_limits<double>::min_exponent10 - 1)
            return negative ? -0.0 : 0.0;

        if (exponent > std::numeric_limits<double>::max_exponent10 + 1)
            return negative ? -inf : inf;
    }

    if (exponent != 0)
        buffer += "e" + std::to_string (exponent);

    double value = 0.0;
    const auto [end, error] = std::from_chars (buffer.data(), buffer.data() + buffer.size(), value);

    // Beyond a double's range strtod_l gives an infinity or zero: the
    // number's order of magnitude tells which.
    if (error == std::errc::result_out_of_range)
        value = (digitsBeforePoint > 0 ? digitsBeforePoint : -zerosAfterPoint) + exponent > 0 ? inf : 0.0;
    else if (error != std::errc())
        value = 0.0;

    return negative ? -value : value;
}
} // namespace
#endif

double readDecimal (const juce::String& text)
{
    // JUCE accumulates the exponent's digits in an int. Any exponent of more
    // than nine digits (after leading zeros) is far outside a double's range,
    // so nine nines, which JUCE reads safely and turns into the same infinity
    // or zero, stand in for it.
    constexpr int maxDigits = 9;
    const auto* start = text.toRawUTF8();
    std::string adjusted;
    bool changed = false;

    for (const char* p = start; *p != 0; ++p)
    {
        adjusted += *p;

        if (*p != 'e' && *p != 'E')
            continue;

        const char* digits = p + 1;

        if (*digits == '+' || *digits == '-')
            adjusted += *digits++;

        const char* end = digits;

        while (*end >= '0' && *end <= '9')
            ++end;

        const char* significant = digits;

        while (significant < end && *significant == '0')
            ++significant;

        if (end - significant > maxDigits)
        {
            adjusted.append ((size_t) maxDigits, '9');
            changed = true;
        }
        else
        {
            adjusted.append (digits, end);
        }

        p = end - 1;
    }

#if JUCE_MINGW
    return readAsJuceElsewhere (changed ? juce::String::fromUTF8 (adjusted.c_str()) : text);
#else
    return changed ? juce::String::fromUTF8 (adjusted.c_str()).getDoubleValue() : text.getDoubleValue();
#endif
}

int readInteger (const juce::String& text)
{
    auto p = text.getCharPointer().findEndOfWhitespace();
    const bool negative = *p == '-';

    if (*p == '-' || *p == '+')
        ++p;

    juce::int64 value = 0;

    while (p.isDigit())
        value = juce::jmin<juce::int64> (value * 10 + (p.getAndAdvance() - '0'), (juce::int64) 1 << 32);

    value = negative ? -value : value;
    return (int) juce::jlimit<juce::int64> (std::numeric_limits<int>::min(), std::numeric_limits<int>::max(), value);
}

juce::String withoutTrailingZeros (const juce::String& text)
{
    if (! text.containsChar ('.') || ! text.endsWithChar ('0'))
        return text;

    auto trimmed = text.trimCharactersAtEnd ("0");

    if (trimmed.endsWithChar ('.'))
        trimmed << '0';

    return trimmed;
}

juce::String numberText (double value, int decimalPlaces)
{
    // Counted in a 64-bit integer while that holds the scaled value; larger
    // values take the fixed-notation path below.
    if (decimalPlaces > 0 && decimalPlaces < 7 && std::abs (value) * std::pow (10.0, decimalPlaces) < 9.0e18)
    {
        auto digits = static_cast<juce::int64> (std::abs (value) * std::pow (10.0, decimalPlaces) + 0.5);
        int places = decimalPlaces;

        while (places > 1 && digits % 10 == 0)
        {
            digits /= 10;
            --places;
        }

        auto text = juce::String (digits).paddedLeft ('0', places + 1);
        text = text.dropLastCharacters (places) + "." + text.getLastCharacters (places);
        return value < 0.0 ? "-" + text : text;
    }

    // std::to_chars writes as printf does in the C locale, whatever locale
    // the host has set.
    char buffer[512];
    const auto result = decimalPlaces > 0
        ? std::to_chars (buffer, buffer + sizeof (buffer), value, std::chars_format::fixed, juce::jmin (decimalPlaces, 100))
        : std::to_chars (buffer, buffer + sizeof (buffer), value, std::chars_format::general, 6);

    if (result.ec != std::errc())
        return {};

    return withoutTrailingZeros (juce::String (buffer, (size_t) (result.ptr - buffer)));
}

} // namespace ostrel
