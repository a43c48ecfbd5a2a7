#pragma once

#include <lv2/buf-size/buf-size.h>
#include <lv2/core/lv2.h>
#include <lv2/options/options.h>
#include <lv2/urid/urid.h>

#include <cstdint>
#include <optional>
#include <vector>

namespace corvanelv2
{
/** The URIDs of the atom types a numeric option may come as. */
struct NumberTypes
{
    explicit NumberTypes (const LV2_URID_Map& map);

    LV2_URID intType, longType, floatType, doubleType;
};

/** A numeric option's value, read by its type and its size: atom:Int and
    atom:Long as signed integers of 4 or 8 bytes, atom:Float and atom:Double
    as floating-point numbers of 4 or 8 bytes, whichever size the host says.
    (The LV2 atom types fix the sizes, Int 4 and Long 8, but hosts hand
    over their own variables: Audacity's size_t block lengths as atom:Int of
    8 bytes.) Nothing for another type or size, or no value. */
std::optional<double> readNumber (const LV2_Options_Option& option, const NumberTypes& types);

/** A block length a host announced that the plug-in prepares for: a whole
    number of frames from 1 to the processor's largest announced block. A
    fraction counts as the next whole frame; anything else as none. */
std::optional<int32_t> usableBlockLength (std::optional<double> frames);

/** The features a host gave at instantiation, put the way JUCE 7.0.5's LV2
    client takes them, which refuses to instantiate (returns NULL) unless the
    host gives the options feature, the bounded-block-length feature and a
    bufsz:maxBlockLength option of type atom:Int and exactly 4 bytes.

    Every feature of the host's is kept. In front of the host's options
    comes a bufsz:maxBlockLength of that form, which JUCE finds first: the
    host's own maximum when it is usable (read by type and size), else the
    larger of its usable nominal length and fallbackBlockLength. Without an
    options or bounded-block-length feature, one is added. A host without
    urid:map gets no change: JUCE refuses it, as it must, since nothing can
    be read without it.

    The object holds what the list points to: it must outlive the
    instantiation (JUCE reads the options only then). */
class LenientFeatures
{
public:
    explicit LenientFeatures (const LV2_Feature* const* hostFeatures);

    LenientFeatures (const LenientFeatures&) = delete;
    LenientFeatures& operator= (const LenientFeatures&) = delete;

    /** The null-terminated list to hand to JUCE's instantiate. */
    const LV2_Feature* const* get() const noexcept { return features.data(); }

    /** The maximum block length JUCE is told (0 without urid:map). */
    int32_t maxBlockLength() const noexcept { return blockLength; }

    /** JUCE's client prepares its buffers for this many frames when the host
        announces no usable length; a longer block still plays, the client's
        buffer growing to it on the audio thread. */
    static constexpr int32_t fallbackBlockLength = 8192;

private:
    int32_t blockLength = 0;
    std::vector<LV2_Options_Option> options;
    std::vector<const LV2_Feature*> features;
    LV2_Feature optionsFeature { LV2_OPTIONS__options, nullptr };
    LV2_Feature boundedFeature { LV2_BUF_SIZE__boundedBlockLength, nullptr };
};
} // namespace corvanelv2
