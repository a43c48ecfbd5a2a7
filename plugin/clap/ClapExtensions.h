#pragma once

namespace corvaneclap
{
/** The plug-in extension record for a CLAP extension id, or nullptr for one
    the plug-in does not offer. The records are static; each entry point
    finds its instance through ClapPlugin::from. */
const void* findExtension (const char* id) noexcept;
} // namespace corvaneclap
