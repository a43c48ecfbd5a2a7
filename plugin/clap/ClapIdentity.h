#pragma once

#include "ClapAbi.h"

namespace corvaneclap
{
/** The one plug-in the factory offers: its id, names, version and features,
    from the same project settings as the other formats. */
const clap_plugin_descriptor_t& descriptor() noexcept;

/** The factory that lists the factory presets, for CLAP_PRESET_DISCOVERY_FACTORY_ID. */
const clap_preset_discovery_factory_t& presetDiscoveryFactory() noexcept;
} // namespace corvaneclap
