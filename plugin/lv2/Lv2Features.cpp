/*
 * Rebuilds a host's LV2 feature list so that its options always hold a maxBlockLength as a 4-byte
 * atom:Int. LenientFeatures keeps each host feature that has a URI and finds the URID map, the
 * first options list and boundedBlockLength. readNumber and usableBlockLength then turn the host's
 * max or nominal block length into a whole frame count. The rebuilt list points into the object's
 * own members (options, blockLength, optionsFeature, boundedFeature), so it stays valid only while
 * the object lives.
 */
#include "Lv2Features.h"

#include "plugin/PluginProcessor.h"

#include <lv2/atom/atom.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace corvanelv2
{
NumberTypes::NumberTypes (const LV2_URID_Map& map)
    : intType (map.map (map.handle, LV2_ATOM__Int)),
      longType (map.map (map.handle, LV2_ATOM__Long)),
      floatType (map.map (map.handle, LV2_ATOM__Float)),
      doubleType (map.map (map.handle, LV2_ATOM__Double))
{
}

// Int and Long are both read by their byte size, so a 4- or 8-byte value of either type is
// accepted. Float and Double are handled the same way. A null value, a type of 0, another type or
// another size gives nullopt.
std::optional<double> readNumber (const LV2_Options_Option& option, const NumberTypes& types)
{
    if (option.value == nullptr || option.type == 0)
        return std::nullopt;

    // Copied out byte by byte: the host's value need not be aligned.
    const auto read = [&option] (auto number) {
        std::memcpy (&number, option.value, sizeof (number));
        return static_cast<double> (number);
    };

    if (option.type == types.intType || option.type == types.longType)
    {
        if (option.size == sizeof (int32_t))
            return read (int32_t {});

        if (option.size == sizeof (int64_t))
            return read (int64_t {});
    }
    else if (option.type == types.floatType || option.type == types.doubleType)
    {
        if (option.size == sizeof (float))
            return read (float {});

        if (option.size == sizeof (double))
            return read (double {});
    }

    return std::nullopt;
}

std::optional<int32_t> usableBlockLength (std::optional<double> frames)
{
    if (! frames || ! std::isfinite (*frames))
        return std::nullopt;

    // A fractional length rounds up, so 4096.5 becomes 4097. A result below 1 or above
    // largestAnnouncedBlock is rejected.
    const double whole = std::ceil (*frames);

    if (whole < 1.0 || whole > (double) CorvaneLoopAudioProcessor::largestAnnouncedBlock)
        return std::nullopt;

    return static_cast<int32_t> (whole);
}

LenientFeatures::LenientFeatures (const LV2_Feature* const* hostFeatures)
{
    const LV2_URID_Map* map = nullptr;
    const LV2_Options_Option* hostOptions = nullptr;
    bool hasOptions = false, bounded = false;

    // A host's list with holes in it: what has no URI is left out.
    for (auto* const* f = hostFeatures; f != nullptr && *f != nullptr; ++f)
    {
        if ((*f)->URI == nullptr)
            continue;

        features.push_back (*f);

        if (std::strcmp ((*f)->URI, LV2_URID__map) == 0 && (*f)->data != nullptr)
            map = static_cast<const LV2_URID_Map*> ((*f)->data);
        else if (std::strcmp ((*f)->URI, LV2_OPTIONS__options) == 0)
        {
            hasOptions = true;

            if (hostOptions == nullptr)
                hostOptions = static_cast<const LV2_Options_Option*> ((*f)->data);
        }
        else if (std::strcmp ((*f)->URI, LV2_BUF_SIZE__boundedBlockLength) == 0)
            bounded = true;
    }

    // Without a usable map, no option key can be compared. The kept features pass on unchanged,
    // just terminated.
    if (map == nullptr || map->map == nullptr)
    {
        features.push_back (nullptr);
        return;
    }

    const NumberTypes types (*map);
    const auto maxKey = map->map (map->handle, LV2_BUF_SIZE__maxBlockLength);
    const auto nominalKey = map->map (map->handle, LV2_BUF_SIZE__nominalBlockLength);
    std::optional<int32_t> announcedMax, nominal;

    // The host's options up to their terminator (a key of 0 or no value, as
    // JUCE reads them), each kept as it came.
    std::vector<LV2_Options_Option> kept;

    for (auto* o = hostOptions; o != nullptr && o->key != 0 && o->value != nullptr; ++o)
    {
        // The first usable value of each key counts. An unusable one stays nullopt, so a later
        // duplicate of that key is still read.
        if (o->key == maxKey && ! announcedMax)
            announcedMax = usableBlockLength (readNumber (*o, types));
        else if (o->key == nominalKey && ! nominal)
            nominal = usableBlockLength (readNumber (*o, types));

        kept.push_back (*o);
    }

    // With no usable maximum, the larger of the nominal length and fallbackBlockLength is used.
    blockLength = announcedMax ? *announcedMax : std::max (nominal.value_or (0), fallbackBlockLength);

    // This 4-byte Int comes before every host option, including the host's own maxBlockLength,
    // which follows unchanged.
    options.push_back ({ LV2_OPTIONS_INSTANCE, 0, maxKey, (uint32_t) sizeof (int32_t), types.intType, &blockLength });
    options.insert (options.end(), kept.begin(), kept.end());
    options.push_back ({ LV2_OPTIONS_INSTANCE, 0, 0, 0, 0, nullptr });

    // The host's own options feature now points to the list above.
    optionsFeature.data = options.data();
    // Every entry whose URI names the options feature now points to the rebuilt list. Null URIs
    // were already skipped, so strcmp is never handed null.
    std::replace_if (
        features.begin(), features.end(), [] (const LV2_Feature* f) { return std::strcmp (f->URI, LV2_OPTIONS__options) == 0; },
        &optionsFeature);

    if (! hasOptions)
        features.push_back (&optionsFeature);

    // boundedBlockLength is claimed when the host did not claim it, since a maximum is now always
    // in the options.
    if (! bounded)
        features.push_back (&boundedFeature);

    features.push_back (nullptr);
}
} // namespace corvanelv2
