#pragma once

#include <vector>

/** A setting of all four parameters that the plug-in ships as a preset, in the
    parameters' own units. The LV2 bundle carries each one as a saved state
    (the build writes them into presets.ttl), so a host applies a preset the
    way it restores a project. */
struct FactoryPreset
{
    const char* symbol; ///< the last part of the preset's URI: lower case, digits and '-'
    const char* name; ///< what a host shows in its preset menu
    bool reverse;
    float fade; ///< 0.01..1
    float mix; ///< 0 (dry) .. 1 (wet)
    int loop; ///< 0..5: 1/8, 1/4, 1/2, 1, 2 or 4 bars
};

/** The factory presets, in the order hosts list them. */
const std::vector<FactoryPreset>& factoryPresets();
