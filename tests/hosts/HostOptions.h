#pragma once

// The render options both test hosts take (--in, --out, --sample-rate,
// --block, --bpm, --numerator, --denominator, --start, --playing,
// --set-param...), read by one parser. Plain C++ with no JUCE: the VST2 host
// must not link it.
//
// The two hosts grew up apart and read the same words differently: the VST2
// host takes numbers exactly as written and answers "bad OPTION VALUE", the
// JUCE host ignores blanks around them and says what is wrong. The tests hold
// each host to what it accepts and to its wording, so each host passes the
// parser its own RenderOptionRules.

#include <cstddef>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace hostoptions
{
/** A parameter set before the first block (frame < 0, from --set-param) or,
    from --automate, before the first block starting at or after `frame`. */
struct ParameterSetting
{
    long long frame = -1;
    int index = 0;
    float value = 0.0f;
};

struct RenderOptions
{
    std::string input, output; ///< as given; an empty one may count as missing
    bool loadsState = false, savesState = false;
    std::string loadState, saveState; ///< state chunks: loaded before, saved after the settings
    double sampleRate = 0.0;
    int blockSize = 0;
    double bpm = 0.0;
    int numerator = 0;
    int denominator = 0;
    double start = 0.0; ///< the first frame's position
    long long startFrame = 0; ///< the same, exact, where the rules take whole frames only
    bool playing = true;
    bool tempoValid = true;
    bool countAllocations = false; ///< process on an audio thread and count its allocations
    std::vector<ParameterSetting> settings; ///< --set-param and --automate, in the order given
};

/** exact: std::strtod or std::strtoll must read the text to its end, and a
    real that overflows or underflows is refused. trimmed: blanks around the
    number are dropped first, and a real is taken as std::strtod reads it (one
    that underflows as the tiny value or zero it gives). */
enum class NumberReading
{
    exact,
    trimmed
};

/** Limits of a real option. */
struct RealRange
{
    double low = 0.0;
    bool lowIncluded = false;
    double high = std::numeric_limits<double>::infinity();
};

struct RenderOptionRules
{
    /** How --playing, --tempo-valid and --count-allocations are read: as
        an integer that is 0 or 1 ("01" too), or as the text "1" or "0". */
    enum class Switches
    {
        integer,
        text
    };

    /** terse: every refusal of a value is "bad OPTION VALUE", with a hint
        for some. explained: each says what is wrong with the value. */
    enum class Wording
    {
        terse,
        explained
    };

    NumberReading numbers = NumberReading::exact;
    Switches switches = Switches::integer;
    Wording wording = Wording::terse;

    bool singleUse = false; ///< options other than --set-param and --automate given at most once
    bool tempoValidOption = false; ///< --tempo-valid is known
    bool wholeFrameStart = false; ///< --start is a whole number of frames (startFrame), not any real
    bool emptyPathIsMissing = false; ///< --in "" and --out "" count as not given

    RealRange sampleRate, bpm;
    long long lastParameterIndex = std::numeric_limits<int>::max();
    long long lastAutomationFrame = std::numeric_limits<int>::max();

    /** Called with the path of --load-state when it is read; a non-empty
        answer refuses it. */
    std::function<std::string (const std::string& path)> checkStateToLoad;
};

/** Reads args[first...] as OPTION VALUE pairs into `options`. Returns an empty
    string on success, otherwise the one-line reason. */
std::string parseRenderOptions (const std::vector<std::string>& args, std::size_t first,
                                const RenderOptionRules& rules, RenderOptions& options);

/** A whole real number with std::strtod; false for none, for anything after
    it and for infinities and NaNs. */
bool readReal (const std::string& text, NumberReading reading, double& result);

/** A whole base-10 integer with std::strtoll; false for none, for anything
    after it and for one out of long long's range. */
bool readInteger (const std::string& text, NumberReading reading, long long& result);
} // namespace hostoptions
