// The LV2 entry's reading of a host's instantiation features, in process
// (the built plug-in in a host: tests/binary/Lv2InstantiationTests.cpp): the
// maximum block length JUCE's client is told, for options of every type and
// size a host may pass, and lists with holes in them.

#include <gtest/gtest.h>

#include "plugin/lv2/Lv2Features.h"
#include "support/Lv2UridMap.h"

#include <lv2/atom/atom.h>
#include <lv2/parameters/parameters.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

namespace
{
/** A host's option: its value in 8 bytes, of which the size says how many count. */
struct HostOption
{
    // The option's key URI. Host maps it with its own urids, so any reader must compare keys
    // through that same map.
    const char* key;
    // The atom type URI. Only atom:Float and atom:Double are stored as reals; any other type,
    // String and Bool included, is stored as a 64-bit integer.
    const char* type;
    // The byte count the plug-in is told. It is independent of how the 8 bytes are filled, so
    // cases can give sizes such as 0, 2 or 16 that match no type.
    uint32_t size;
    // Stored truncated toward zero when the type is not real, so -512 stays -512.
    double value;
};

/** A host with the options given, its features in the usual order. */
struct Host
{
    // Sizes values before any pointer into it is taken, so the pointers kept in options stay
    // valid. It then adds the all-zero terminator and the feature list: urid:map always, options
    // and boundedBlockLength only when asked for, then nullptr.
    explicit Host (const std::vector<HostOption>& given, bool withOptions = true, bool withBounded = true)
    {
        values.resize (given.size());

        for (std::size_t i = 0; i < given.size(); ++i)
        {
            const auto& o = given[i];
            // The size, not the type, chooses float or double among the real types, so "Double of
            // 4 bytes" holds a float and "Float of 8 bytes" a double.
            const bool real = std::strcmp (o.type, LV2_ATOM__Float) == 0 || std::strcmp (o.type, LV2_ATOM__Double) == 0;

            if (real && o.size == 4)
            {
                // The float fills the first 4 bytes; the other 4 stay zero from resize.
                const auto f = (float) o.value;
                std::memcpy (&values[i], &f, sizeof (f));
            }
            else if (real)
            {
                std::memcpy (&values[i], &o.value, sizeof (o.value));
            }
            else
            {
                // Little-endian: a size of 4 reads the low half of the 8 bytes.
                const auto n = (int64_t) o.value;
                // A worked case: 4096 fits in the low half, so "Long of 4 bytes" still reads 4096.
                // -1 as an int64 is all ones, so its low half read as 4 bytes is -1 too.
                std::memcpy (&values[i], &n, sizeof (n));
            }

            // Each option points at its own slot in values; subject 0 and context instance are
            // what the readers below see.
            options.push_back ({ LV2_OPTIONS_INSTANCE, 0, urids (o.key), o.size, urids (o.type), &values[i] });
        }

        // The terminator: readAsJuce stops at its null value.
        options.push_back ({ LV2_OPTIONS_INSTANCE, 0, 0, 0, 0, nullptr });
        // urid:map comes first, so a reader that takes the first feature of a URI finds this one.
        features.push_back (&mapFeature);

        if (withOptions)
            features.push_back (&optionsFeature);

        if (withBounded)
            features.push_back (&boundedFeature);

        features.push_back (nullptr);
    }

    // The only map in this host. Tests pass it to readAsJuce so that keys compare equal.
    Lv2UridMap urids;
    LV2_URID_Map map { &urids, Lv2UridMap::map };
    std::vector<uint64_t> values;
    std::vector<LV2_Options_Option> options;
    LV2_Feature mapFeature { LV2_URID__map, &map };
    // Its data is set in list(), once options has stopped growing and its storage can no longer
    // move.
    LV2_Feature optionsFeature { LV2_OPTIONS__options, nullptr };
    LV2_Feature boundedFeature { LV2_BUF_SIZE__boundedBlockLength, nullptr };
    std::vector<const LV2_Feature*> features;

    // Call after construction; it points the options feature at the finished array. The Host must
    // outlive every use of the list it returns.
    const LV2_Feature* const* list()
    {
        optionsFeature.data = options.data();
        return features.data();
    }
};

/** What JUCE 7.0.5's client reads: the first feature of a URI, the first
    option of a key before the terminator, a maximum block length only as
    an atom:Int of 4 bytes. */
struct AsJuceReads
{
    bool bounded = false;
    int maxBlock = 0; ///< 0 when it would refuse
    // Options walked before the one with a null value; that one is not counted.
    int optionCount = 0;
};

// Walks the features once: any boundedBlockLength sets bounded, and the first options feature
// supplies the array. It then counts options up to the first null value. While maxBlock is still
// 0, a maxBlockLength key is read only as an atom:Int of 4 bytes. Any other type or size returns
// at once with maxBlock 0 and the count so far.
AsJuceReads readAsJuce (const LV2_Feature* const* features, Lv2UridMap& urids)
{
    AsJuceReads read;
    const LV2_Options_Option* options = nullptr;

    for (auto* const* f = features; *f != nullptr; ++f)
    {
        if (std::strcmp ((*f)->URI, LV2_BUF_SIZE__boundedBlockLength) == 0)
            read.bounded = true;

        if (options == nullptr && std::strcmp ((*f)->URI, LV2_OPTIONS__options) == 0)
            options = static_cast<const LV2_Options_Option*> ((*f)->data);
    }

    // A missing options feature leaves options null, which reads as no options at all.
    for (auto* o = options; o != nullptr && o->value != nullptr; ++o)
    {
        ++read.optionCount;

        if (read.maxBlock == 0 && o->key == urids (LV2_BUF_SIZE__maxBlockLength))
        {
            if (o->type != urids (LV2_ATOM__Int) || o->size != 4)
                return read;

            // Reads the 4 bytes as an int32; the size check above makes this read fit.
            read.maxBlock = *static_cast<const int32_t*> (o->value);
        }
    }

    return read;
}

// Values the lenient reading must replace with the fallback.
constexpr double notANumber = std::numeric_limits<double>::quiet_NaN();
constexpr double infinity = std::numeric_limits<double>::infinity();
} // namespace

TEST (Lv2Features, JuceIsToldAMaximumItTakesForEveryOptionAHostMayPass)
{
    using corvanelv2::LenientFeatures;
    const auto max = LV2_BUF_SIZE__maxBlockLength, nominal = LV2_BUF_SIZE__nominalBlockLength, min = LV2_BUF_SIZE__minBlockLength;
    const auto i = LV2_ATOM__Int, l = LV2_ATOM__Long, f = LV2_ATOM__Float, d = LV2_ATOM__Double;
    // Told when the host gives no usable maximum and no nominal length above it.
    const auto fallback = LenientFeatures::fallbackBlockLength;

    struct Case
    {
        const char* name;
        std::vector<HostOption> options;
        int told;
    };
    // A fraction rounds up: 511.25 gives 512 and 0.0001 gives 1. 1 << 20 is the largest maximum
    // kept. A bad size, a non-numeric type, or a value that is zero, negative, not finite or over
    // 1 << 20 counts as no maximum. A later usable maximum is then taken, and a nominal length
    // only when it is above the fallback (16384 is, 512 is not).
    const Case cases[] = {
        { "Audacity 3.2.4", { { LV2_BUF_SIZE__sequenceSize, i, 4, 8192 }, { min, i, 8, 1 }, { max, i, 8, 1048576 }, { nominal, i, 8, 8192 }, { LV2_PARAMETERS__sampleRate, f, 4, 44100 } }, 1048576 },
        { "Int of 4 bytes", { { max, i, 4, 512 } }, 512 },
        { "Int of 8 bytes", { { max, i, 8, 512 } }, 512 },
        { "Long of 8 bytes", { { max, l, 8, 4096 } }, 4096 },
        { "Long of 4 bytes", { { max, l, 4, 4096 } }, 4096 },
        { "Float", { { max, f, 4, 1024 } }, 1024 },
        { "Double", { { max, d, 8, 1024 } }, 1024 },
        { "Float of 8 bytes", { { max, f, 8, 1024 } }, 1024 },
        { "Double of 4 bytes", { { max, d, 4, 1024 } }, 1024 },
        { "a fraction", { { max, d, 8, 511.25 } }, 512 },
        { "one frame", { { max, i, 4, 1 } }, 1 },
        { "the largest", { { max, i, 8, 1 << 20 } }, 1 << 20 },
        { "none", {}, fallback },
        { "nominal only", { { nominal, i, 8, 512 } }, fallback },
        { "a nominal above the fallback", { { nominal, i, 8, 16384 } }, 16384 },
        { "min only", { { min, i, 8, 64 } }, fallback },
        { "zero", { { max, i, 4, 0 } }, fallback },
        { "negative", { { max, i, 8, -512 } }, fallback },
        { "negative of 4 bytes", { { max, i, 4, -1 } }, fallback },
        { "below a frame", { { max, f, 4, 0.0001 } }, 1 },
        { "not a number", { { max, f, 4, notANumber } }, fallback },
        { "infinite", { { max, d, 8, infinity } }, fallback },
        { "minus infinity", { { max, d, 8, -infinity } }, fallback },
        { "above the largest", { { max, i, 8, (1 << 20) + 1 } }, fallback },
        { "absurd", { { max, l, 8, 1.0e12 } }, fallback },
        { "absurd double", { { max, d, 8, 1.0e300 } }, fallback },
        { "an odd size", { { max, i, 2, 512 } }, fallback },
        { "size 0", { { max, i, 0, 512 } }, fallback },
        { "size 16", { { max, i, 16, 512 } }, fallback },
        { "a string", { { max, LV2_ATOM__String, 4, 512 } }, fallback },
        { "a bool", { { max, LV2_ATOM__Bool, 4, 512 } }, fallback },
        { "unusable, then usable", { { max, i, 8, -1 }, { max, i, 4, 512 } }, 512 },
        { "unusable max, usable nominal", { { max, i, 8, 0 }, { nominal, i, 8, 32768 } }, 32768 },
    };

    for (const auto& c : cases)
    {
        Host host (c.options);
        const LenientFeatures lenient (host.list());
        EXPECT_EQ (lenient.maxBlockLength(), c.told) << c.name;

        // The count of the host's options plus one shows the wrapped list keeps every option and
        // adds one. Because readAsJuce counts all of them, it did not stop at a bad
        // maxBlockLength.
        const auto read = readAsJuce (lenient.get(), host.urids);
        EXPECT_EQ (read.maxBlock, c.told) << c.name;
        EXPECT_TRUE (read.bounded) << c.name;
        EXPECT_EQ (read.optionCount, (int) c.options.size() + 1) << c.name << ": every option of the host's kept";
    }
}

// Drops options, bounded, or both. The wrapped list still holds map, options and bounded once
// each. The host's 256 is told only when its options feature was present; without it the fallback
// is told.
TEST (Lv2Features, AHostWithoutTheOptionsOrTheBoundFeatureGetsThem)
{
    for (const auto& [withOptions, withBounded] : { std::pair (false, true), std::pair (true, false), std::pair (false, false) })
    {
        Host host ({ { LV2_BUF_SIZE__maxBlockLength, LV2_ATOM__Int, 8, 256 } }, withOptions, withBounded);
        const corvanelv2::LenientFeatures lenient (host.list());
        const auto read = readAsJuce (lenient.get(), host.urids);
        EXPECT_TRUE (read.bounded);
        EXPECT_EQ (read.maxBlock, withOptions ? 256 : corvanelv2::LenientFeatures::fallbackBlockLength);

        int features = 0;

        for (auto* const* f = lenient.get(); *f != nullptr; ++f)
            ++features;

        EXPECT_EQ (features, 3) << "map, options, bounded block length, each once";
    }
}

// The list has urid:map but only holes where options should be, so the fallback is told and
// bounded is still added.
TEST (Lv2Features, ListsWithHolesAreReadSafely)
{
    Host host ({ { LV2_BUF_SIZE__maxBlockLength, LV2_ATOM__Int, 8, 256 } });

    // A feature without a URI is left out; an options feature without data
    // is one with no options.
    const LV2_Feature noUri { nullptr, nullptr };
    const LV2_Feature noOptions { LV2_OPTIONS__options, nullptr };
    const LV2_Feature* withHoles[] = { &noUri, &host.mapFeature, &noOptions, nullptr };
    const corvanelv2::LenientFeatures lenient (withHoles);
    const auto read = readAsJuce (lenient.get(), host.urids);
    EXPECT_EQ (read.maxBlock, corvanelv2::LenientFeatures::fallbackBlockLength);
    EXPECT_TRUE (read.bounded);

    // Without urid:map nothing can be read: the list goes to JUCE as it
    // came (which refuses it), its holes left out.
    const LV2_Feature mapWithoutData { LV2_URID__map, nullptr };
    // The URI is urid:map but there is no map to call, so maxBlockLength() gives 0.
    const LV2_Feature* noMap[] = { &noUri, &mapWithoutData, &host.boundedFeature, nullptr };
    const corvanelv2::LenientFeatures unmapped (noMap);
    EXPECT_EQ (unmapped.maxBlockLength(), 0);
    // Only the null-URI feature is dropped; the rest keep their order and nothing is added.
    EXPECT_EQ (unmapped.get()[0], &mapWithoutData);
    EXPECT_EQ (unmapped.get()[1], &host.boundedFeature);
    EXPECT_EQ (unmapped.get()[2], nullptr);

    // No list at all.
    const corvanelv2::LenientFeatures none (nullptr);
    // A null list still gives a list ending in nullptr, never a null pointer.
    EXPECT_EQ (none.get()[0], nullptr);
}
