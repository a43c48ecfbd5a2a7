// The LV2 plug-in's entry point: JUCE's descriptor, with an instantiate that
// hands JUCE's the host's features as it takes them (LenientFeatures).
//
// JUCE 7.0.5's LV2 client refuses to instantiate unless the host's
// bufsz:maxBlockLength option is an atom:Int of exactly 4 bytes. Audacity
// (3.2.4 and later) passes its block lengths as atom:Int of 8 bytes, so it
// reported the plug-in incompatible. The options are put right in the
// plug-in's own code, before JUCE reads them, rather than by patching a copy
// of JUCE's client: nothing depends on the text of JUCE's source, and a JUCE
// that reads the options better still gets a maximum it accepts.

#include "Lv2Features.h"

extern "C" const LV2_Descriptor* corvaneJuceLv2Descriptor (uint32_t index);

namespace
{
LV2_Handle instantiate (const LV2_Descriptor*, double sampleRate, const char* bundlePath, const LV2_Feature* const* features)
{
    const auto* juceDescriptor = corvaneJuceLv2Descriptor (0);

    // LV2 asks for a list, if an empty one; JUCE's client would read through a null one.
    if (juceDescriptor == nullptr || features == nullptr)
        return nullptr;

    const corvanelv2::LenientFeatures lenient (features);
    return juceDescriptor->instantiate (juceDescriptor, sampleRate, bundlePath, lenient.get());
}
} // namespace

LV2_SYMBOL_EXPORT const LV2_Descriptor* lv2_descriptor (uint32_t index)
{
    // JUCE's record, with only instantiate replaced: every other call goes
    // straight to JUCE's client, with the instance it made.
    static const LV2_Descriptor descriptor = [] {
        auto d = *corvaneJuceLv2Descriptor (0);
        d.instantiate = instantiate;
        return d;
    }();

    return index == 0 ? &descriptor : nullptr;
}
