/*
 * Reads the render commands' option list into RenderOptions under a RenderOptionRules. The rules
 * choose terse or explained refusals, trimmed or exact number reading, the switch style, value
 * ranges, whether options may repeat and which checks apply. parseRenderOptions walks option/value
 * pairs and dispatches each to a typed reader. Every reader returns an empty string on success or
 * a refusal, and the first refusal ends parsing. After the loop the required options are checked.
 */
#include "HostOptions.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <set>

namespace hostoptions
{
namespace
{
using Wording = RenderOptionRules::Wording;

// The blanks std::isspace knows in the C locale.
std::string trimmed (const std::string& text)
{
    const char* const blanks = " \t\n\v\f\r";
    const auto begin = text.find_first_not_of (blanks);

    // Text that is all blanks becomes empty, which the number readers refuse.
    if (begin == std::string::npos)
        return {};

    // Example: "  12 " has begin 2 and last 3, so the length is 2, giving "12".
    return text.substr (begin, text.find_last_not_of (blanks) - begin + 1);
}

/** One of the two wordings of a refusal, as the rules ask. */
std::string refusal (const RenderOptionRules& rules, const std::string& terse, const std::string& explained)
{
    return rules.wording == Wording::terse ? terse : explained;
}

std::string notANumber (const std::string& option, const std::string& text)
{
    return option + ": not a number: '" + text + "'";
}

std::string notAnInteger (const std::string& option, const std::string& text)
{
    return option + ": not an integer: '" + text + "'";
}

bool outside (const RealRange& range, double value)
{
    // The low end is open only when lowIncluded is false; the high end is always included. For an
    // open 0 to infinity range, 0 is refused and 0.001 accepted.
    return value < range.low || (value == range.low && ! range.lowIncluded) || value > range.high;
}

std::string readRealOption (const RenderOptionRules& rules, const std::string& option, const std::string& text,
                            const RealRange& range, double& result)
{
    const auto terse = "bad " + option + " " + text;
    double value = 0.0;

    if (! readReal (text, rules.numbers, value))
        return refusal (rules, terse, notANumber (option, text));

    if (outside (range, value))
    {
        // An open range from 0 to infinity is reported as "must be positive" rather than as a
        // range with infinity in it.
        if (range.low == 0.0 && ! range.lowIncluded && std::isinf (range.high))
            return refusal (rules, terse, option + " must be positive");

        char limits[80];
        std::snprintf (limits, sizeof (limits), " must be between %g and %g", range.low, range.high);
        return refusal (rules, terse, option + limits);
    }

    result = value;
    return {};
}

template <typename Integer>
std::string readIntegerOption (const RenderOptionRules& rules, const std::string& option, const std::string& text,
                               long long low, long long high, Integer& result)
{
    const auto terse = "bad " + option + " " + text;
    long long value = 0;

    if (! readInteger (text, rules.numbers, value))
        return refusal (rules, terse, notAnInteger (option, text));

    // Checked as long long before the cast, so a value out of range is refused instead of wrapping
    // in a narrower Integer.
    if (value < low || value > high)
        return refusal (rules, terse, option + " must be between " + std::to_string (low) + " and " + std::to_string (high));

    result = static_cast<Integer> (value);
    return {};
}

std::string readSwitch (const RenderOptionRules& rules, const std::string& option, const std::string& text, bool& result)
{
    long long value = 0;
    // In text style only "1" and "0" are accepted. Otherwise the value is read as an exact
    // integer, so "01" and "+1" also pass.
    const bool ok = rules.switches == RenderOptionRules::Switches::text
        ? (text == "1" || text == "0")
        : readInteger (text, NumberReading::exact, value) && (value == 0 || value == 1);

    if (! ok)
        return refusal (rules, "bad " + option + " " + text + " (expected 1 or 0)", option + " must be 1 or 0");

    result = rules.switches == RenderOptionRules::Switches::text ? text == "1" : value != 0;
    return {};
}

// INDEX:VALUE, VALUE normalised.
std::string readSetting (const RenderOptionRules& rules, const std::string& text, ParameterSetting& setting)
{
    // Terse wording gives this one message for every kind of failure.
    const auto terse = "bad --set-param " + text + " (expected INDEX:VALUE with VALUE in [0, 1])";
    const auto colon = text.find (':');

    // Only the first colon splits, so "2:0.5:1" leaves "0.5:1" as the value, which readReal
    // refuses. A leading colon means an empty index.
    if (colon == std::string::npos || colon == 0)
        return refusal (rules, terse, "--set-param expects INDEX:VALUE, got '" + text + "'");

    const auto indexText = text.substr (0, colon);
    const auto valueText = text.substr (colon + 1);
    long long index = 0;
    double value = 0.0;

    if (! readInteger (indexText, rules.numbers, index))
        return refusal (rules, terse, notAnInteger ("--set-param", indexText));

    if (! readReal (valueText, rules.numbers, value))
        return refusal (rules, terse, notANumber ("--set-param", valueText));

    // This only bounds the index by the rules; the plug-in's own count is checked later.
    if (index < 0 || index > rules.lastParameterIndex)
        return refusal (rules, terse, "--set-param: bad parameter index in '" + text + "'");

    if (value < 0.0 || value > 1.0)
        return refusal (rules, terse, "--set-param: value must be normalised to 0..1 in '" + text + "'");

    setting.index = static_cast<int> (index);
    setting.value = static_cast<float> (value);
    return {};
}

// The parts between colons, empty ones included; none for an empty text.
std::vector<std::string> colonSeparated (const std::string& text)
{
    std::vector<std::string> parts;

    // Examples: "a::b" gives "a", "", "b" and "a:" gives "a", "".
    for (std::size_t start = 0; ! text.empty();)
    {
        const auto colon = text.find (':', start);
        parts.push_back (text.substr (start, colon == std::string::npos ? std::string::npos : colon - start));

        if (colon == std::string::npos)
            break;

        start = colon + 1;
    }

    return parts;
}

// FRAME:INDEX:VALUE, VALUE normalised.
std::string readAutomation (const RenderOptionRules& rules, const std::string& text, ParameterSetting& setting)
{
    if (rules.wording == Wording::terse)
    {
        // The frame, then the rest as --set-param reads it, refused in its words.
        const auto colon = text.find (':');
        long long frame = 0;

        if (colon == std::string::npos || ! readInteger (text.substr (0, colon), rules.numbers, frame)
            || frame < 0 || frame > rules.lastAutomationFrame)
            return "bad --automate " + text + " (expected FRAME:INDEX:VALUE)";

        // Set even if readSetting then refuses; a refused setting is never stored.
        setting.frame = frame;
        return readSetting (rules, text.substr (colon + 1), setting);
    }

    const auto parts = colonSeparated (text);

    // Exactly three parts are needed, so "0:1" and "0:1:0.5:2" are both refused.
    if (parts.size() != 3)
        return "--automate expects FRAME:INDEX:VALUE, got '" + text + "'";

    long long frame = 0, index = 0;
    double value = 0.0;

    if (! readInteger (parts[0], rules.numbers, frame))
        return notAnInteger ("--automate", parts[0]);

    if (! readInteger (parts[1], rules.numbers, index))
        return notAnInteger ("--automate", parts[1]);

    if (! readReal (parts[2], rules.numbers, value))
        return notANumber ("--automate", parts[2]);

    if (frame < 0 || frame > rules.lastAutomationFrame || index < 0 || index > rules.lastParameterIndex
        || value < 0.0 || value > 1.0)
        return "--automate: bad FRAME:INDEX:VALUE '" + text + "'";

    setting = { frame, static_cast<int> (index), static_cast<float> (value) };
    return {};
}
} // namespace

bool readReal (const std::string& text, NumberReading reading, double& result)
{
    // In exact mode strtod still skips leading whitespace itself, but a trailing blank leaves *end
    // non-null and is refused.
    const auto number = reading == NumberReading::trimmed ? trimmed (text) : text;

    if (number.empty())
        return false;

    char* end = nullptr;
    errno = 0;
    const double value = std::strtod (number.c_str(), &end);

    // Only exact mode refuses on errno, so "1e-400" (underflow) passes when trimmed. Overflow to
    // infinity, "inf" and "nan" fail isfinite in both modes.
    if ((reading == NumberReading::exact && errno != 0) || end == number.c_str() || *end != '\0' || ! std::isfinite (value))
        return false;

    result = value;
    return true;
}

bool readInteger (const std::string& text, NumberReading reading, long long& result)
{
    const auto number = reading == NumberReading::trimmed ? trimmed (text) : text;

    if (number.empty())
        return false;

    char* end = nullptr;
    errno = 0;
    const long long value = std::strtoll (number.c_str(), &end, 10);

    // An overflowing integer such as "99999999999999999999" is refused in both modes.
    if (errno != 0 || end == number.c_str() || *end != '\0')
        return false;

    result = value;
    return true;
}

std::string parseRenderOptions (const std::vector<std::string>& args, std::size_t first,
                                const RenderOptionRules& rules, RenderOptions& options)
{
    std::set<std::string> given;

    // Options come in pairs, so a final option without a value is refused.
    for (auto i = first; i < args.size(); i += 2)
    {
        const auto& option = args[i];

        if (i + 1 >= args.size())
            return refusal (rules, "missing value for " + option, option + " needs a value");

        const auto& value = args[i + 1];
        const bool repeatable = option == "--set-param" || option == "--automate";

        // Every option is recorded for the missing check below. Repeats are refused only under
        // singleUse, and never for --set-param or --automate.
        if (! given.insert (option).second && rules.singleUse && ! repeatable)
            return option + " given twice";

        std::string error;

        if (option == "--in")
            options.input = value;
        else if (option == "--out")
            options.output = value;
        else if (option == "--sample-rate")
            error = readRealOption (rules, option, value, rules.sampleRate, options.sampleRate);
        else if (option == "--block")
            error = readIntegerOption (rules, option, value, 1, 1 << 20, options.blockSize);
        else if (option == "--bpm")
            error = readRealOption (rules, option, value, rules.bpm, options.bpm);
        else if (option == "--numerator")
            error = readIntegerOption (rules, option, value, 1, 1024, options.numerator);
        else if (option == "--denominator")
            error = readIntegerOption (rules, option, value, 1, 1024, options.denominator);
        else if (option == "--start")
        {
            if (rules.wholeFrameStart)
            {
                error = readIntegerOption (rules, option, value, std::numeric_limits<long long>::min(),
                                           std::numeric_limits<long long>::max(), options.startFrame);
                // The double copy is exact only up to 2^53 frames.
                options.start = static_cast<double> (options.startFrame);
            }
            else
            {
                error = readRealOption (rules, option, value, { -std::numeric_limits<double>::infinity(), true }, options.start);
            }
        }
        else if (option == "--playing")
            error = readSwitch (rules, option, value, options.playing);
        else if (option == "--tempo-valid" && rules.tempoValidOption)
            error = readSwitch (rules, option, value, options.tempoValid);
        else if (option == "--count-allocations")
            error = readSwitch (rules, option, value, options.countAllocations);
        else if (option == "--load-state")
        {
            // Whether state was asked for is kept apart from the path itself.
            options.loadsState = true;
            options.loadState = value;

            // The check is optional and runs only when the rules provide one.
            if (rules.checkStateToLoad)
                error = rules.checkStateToLoad (value);
        }
        else if (option == "--save-state")
        {
            options.savesState = true;
            options.saveState = value;
        }
        else if (option == "--set-param" || option == "--automate")
        {
            ParameterSetting setting;
            error = option == "--set-param" ? readSetting (rules, value, setting) : readAutomation (rules, value, setting);

            if (error.empty())
                options.settings.push_back (setting);
        }
        else
            error = "unknown option " + option;

        // The first refusal ends parsing; later options are not read.
        if (! error.empty())
            return error;
    }

    const auto missing = [&] (const char* option, const std::string* path = nullptr) {
        // With emptyPathIsMissing, an empty --in or --out path counts as missing even though it
        // was given.
        return given.count (option) == 0 || (rules.emptyPathIsMissing && path != nullptr && path->empty());
    };

    if (missing ("--in", &options.input)) return "missing --in";
    if (missing ("--out", &options.output)) return "missing --out";

    // The switches and the state options are optional and keep their defaults.
    for (const char* option : { "--sample-rate", "--block", "--bpm", "--numerator", "--denominator", "--start" })
        if (missing (option))
            return std::string ("missing ") + option;

    // An empty string means every option was accepted.
    return {};
}
} // namespace hostoptions
