// The preset-discovery factory: one provider, for the presets inside the
// plug-in itself. A host indexes them without creating the plug-in, then
// loads one by its load key (the preset's symbol) through preset-load.

#include "ClapIdentity.h"

#include "plugin/FactoryPresets.h"

#include <cstring>

namespace corvaneclap
{
namespace
{
// createProvider accepts only this descriptor's id, and providerAt hands this descriptor out as
// the single provider.
const clap_preset_discovery_provider_descriptor_t providerDescriptor {
    corvaneClapVersion,
    JUCE_STRINGIFY (JucePlugin_CFBundleIdentifier) ".factory-presets",
    JucePlugin_Name " factory presets",
    JucePlugin_Manufacturer,
};

// The record's provider_data points back at this struct, so each callback can reach the indexer
// given at creation; providerDestroy deletes it.
struct Provider
{
    clap_preset_discovery_provider_t record {};
    const clap_preset_discovery_indexer_t* indexer = nullptr;
};

const clap_preset_discovery_indexer_t* indexerOf (const clap_preset_discovery_provider_t* p)
{
    // A null record, or a record without data, yields no indexer, which makes providerInit fail.
    return p != nullptr && p->provider_data != nullptr ? static_cast<Provider*> (p->provider_data)->indexer : nullptr;
}

bool providerInit (const clap_preset_discovery_provider_t* p)
{
    const auto* indexer = indexerOf (p);

    if (indexer == nullptr || indexer->declare_location == nullptr)
        return false;

    // No files to crawl: the one location is the plug-in.
    const clap_preset_discovery_location_t location {
        CLAP_PRESET_DISCOVERY_IS_FACTORY_CONTENT,
        JucePlugin_Name,
        CLAP_PRESET_DISCOVERY_LOCATION_PLUGIN,
        nullptr,
    };
    return indexer->declare_location (indexer, &location);
}

void providerDestroy (const clap_preset_discovery_provider_t* p)
{
    if (p != nullptr)
        delete static_cast<Provider*> (p->provider_data);
}

bool providerMetadata (const clap_preset_discovery_provider_t*, uint32_t kind, const char*,
                       const clap_preset_discovery_metadata_receiver_t* receiver)
{
    // Only the plug-in location is answered; any file location gets false.
    if (kind != CLAP_PRESET_DISCOVERY_LOCATION_PLUGIN || receiver == nullptr || receiver->begin_preset == nullptr)
        return false;

    // Each preset is tied to this plug-in through its descriptor id under the "clap" ABI.
    const clap_universal_plugin_id_t plugin { "clap", descriptor().id };

    for (const auto& preset : factoryPresets())
    {
        // The preset's symbol is its load key. A false from begin_preset stops the listing, yet
        // the call still answers true.
        if (! receiver->begin_preset (receiver, preset.name, preset.symbol))
            break;

        // Each optional receiver call is skipped when the host leaves it null.
        if (receiver->add_plugin_id != nullptr)
            receiver->add_plugin_id (receiver, &plugin);

        if (receiver->set_flags != nullptr)
            receiver->set_flags (receiver, CLAP_PRESET_DISCOVERY_IS_FACTORY_CONTENT);

        if (receiver->add_creator != nullptr)
            receiver->add_creator (receiver, JucePlugin_Manufacturer);
    }

    return true;
}

const void* providerExtension (const clap_preset_discovery_provider_t*, const char*) { return nullptr; }

uint32_t providerCount (const clap_preset_discovery_factory_t*) { return 1; }

const clap_preset_discovery_provider_descriptor_t* providerAt (const clap_preset_discovery_factory_t*, uint32_t index)
{
    return index == 0 ? &providerDescriptor : nullptr;
}

const clap_preset_discovery_provider_t* createProvider (const clap_preset_discovery_factory_t*,
                                                        const clap_preset_discovery_indexer_t* indexer, const char* id)
{
    // A null indexer or id, or another provider's id, creates nothing.
    if (indexer == nullptr || id == nullptr || std::strcmp (id, providerDescriptor.id) != 0)
        return nullptr;

    // The Provider is heap-allocated and lives until the host calls destroy through the record.
    auto* provider = new Provider;
    provider->indexer = indexer;
    // The field order follows clap_preset_discovery_provider_t: descriptor, data, then init,
    // destroy, get_metadata and get_extension.
    provider->record = { &providerDescriptor, provider, providerInit, providerDestroy, providerMetadata, providerExtension };
    return &provider->record;
}

const clap_preset_discovery_factory_t factory { providerCount, providerAt, createProvider };
} // namespace

const clap_preset_discovery_factory_t& presetDiscoveryFactory() noexcept { return factory; }
} // namespace corvaneclap
