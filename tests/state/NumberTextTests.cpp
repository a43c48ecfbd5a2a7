/*
 * Checks three number helpers against exact expected results. numberText turns a double into text
 * at a given number of places, roundHalfEven rounds to an integer with ties going to the even
 * neighbour, and readDecimal reads the decimal at the start of a text. Each failure names its
 * input, so a change of format shows which case moved.
 */
#include <gtest/gtest.h>

#include <limits>

#include "ostrel/state/NumberText.h"

// Exact ties go away from zero here: 0.125 at two places gives 0.13 and -2.25 at one gives -2.3,
// unlike roundHalfEven below. 9.999 at two places carries over to 10.0. 1e20 stays in fixed
// notation without an exponent.
TEST (NumberText, Texts)
{
    struct Case
    {
        double value;
        int places;
        const char* text;
    };
    // The 20-place cases show every digit a float gains when widened to double, e.g. 0.01f gives
    // 0.00999999977648258209.
    const Case cases[] = {
        // one to six places: rounded, trailing zeros dropped down to one place
        { 1.0, 2, "1.0" },
        { 0.25, 2, "0.25" },
        { 0.125, 2, "0.13" },
        { 0.5, 1, "0.5" },
        { 50.0, 1, "50.0" },
        { 3.0, 2, "3.0" },
        { 0.0, 1, "0.0" },
        { 100.0, 1, "100.0" },
        { 12.3, 1, "12.3" },
        { -0.5, 1, "-0.5" },
        { -2.25, 1, "-2.3" },
        { 0.123456, 5, "0.12346" },
        { 0.5, 5, "0.5" },
        { 1234.5678, 6, "1234.5678" },
        { 0.0000004, 6, "0.0" },
        { 0.0000005, 6, "0.000001" },
        { 9.999, 2, "10.0" },
        // 20 places: fixed notation, then the trailing-zero rule
        { 0.5, 20, "0.5" },
        { 1.0, 20, "1.0" },
        { 0.0, 20, "0.0" },
        { (double) 0.01f, 20, "0.00999999977648258209" },
        { (double) 0.2f, 20, "0.20000000298023223877" },
        { -1.5, 20, "-1.5" },
        { 1e20, 2, "100000000000000000000.0" },
        // no places: six significant digits
        { 0.5, 0, "0.5" },
        { 1.0, 0, "1" },
        { 100.0, 0, "100" },
        { 0.333333333, 0, "0.333333" },
        { 1234567.0, 0, "1.23457e+06" },
        { -0.25, 0, "-0.25" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (ostrel::numberText (c.value, c.places), juce::String (c.text)) << c.value << " with " << c.places;
}

// Infinity and NaN give inf, -inf and nan, whatever the number of places.
TEST (NumberText, NonFiniteValuesGiveTextsNotCrashes)
{
    EXPECT_EQ (ostrel::numberText (std::numeric_limits<double>::infinity(), 2), "inf");
    EXPECT_EQ (ostrel::numberText (-std::numeric_limits<double>::infinity(), 20), "-inf");
    EXPECT_EQ (ostrel::numberText (std::numeric_limits<double>::quiet_NaN(), 1), "nan");
}

TEST (NumberText, RoundingHalvesToEven)
{
    struct Case
    {
        double value;
        double rounded;
    };
    const Case cases[] = { { 0.5, 0.0 }, { 1.5, 2.0 }, { 2.5, 2.0 }, { -0.5, -0.0 }, { -1.5, -2.0 }, { 12.5, 12.0 }, { 13.5, 14.0 }, { 0.49999, 0.0 }, { 2.50001, 3.0 }, { 4.0, 4.0 } };

    for (const auto c : cases)
        EXPECT_EQ (ostrel::roundHalfEven (c.value), c.rounded) << c.value;
}

// Exponents beyond int range saturate: a huge positive one gives infinity of the value's sign, a
// huge negative one gives 0. Leading spaces are skipped and trailing letters ignored, so "
// -0.5abc" gives -0.5. No leading digits, or empty text, gives 0.
TEST (NumberText, DecimalsWithExponentsBeyondAnIntReadAsWhatTheyMean)
{
    // JUCE's reader would overflow an int on these exponents. Texts that it
    // reads safely give exactly its value.
    const auto inf = std::numeric_limits<double>::infinity();
    const std::pair<const char*, double> cases[] = {
        { "0.2929e30815274810791", inf },
        { "-2e99999999999999", -inf },
        { "1e-30815274810791", 0.0 },
        { "7E+123456789012", inf },
        { "1e0000000000000005", 1.0e5 },
        { "0.60000002384185791016", juce::String ("0.60000002384185791016").getDoubleValue() },
        { "1e308", 1.0e308 },
        { "2.5e-3", 2.5e-3 },
        { "  -0.5abc", -0.5 },
        { "e99999999999", 0.0 },
        { "", 0.0 },
    };

    for (const auto& [text, value] : cases)
        EXPECT_EQ (ostrel::readDecimal (text), value) << text;
}
