#pragma once

// A host's URID map for the LV2 tests and the LV2 test host: URIs numbered
// from 1 upwards in the order they are first asked for.

#include <lv2/urid/urid.h>

#include <cstddef>
#include <string>
#include <vector>

struct Lv2UridMap
{
    std::vector<std::string> uris;

    static LV2_URID map (LV2_URID_Map_Handle handle, const char* uri)
    {
        auto& self = *static_cast<Lv2UridMap*> (handle);

        for (std::size_t i = 0; i < self.uris.size(); ++i)
            if (self.uris[i] == uri)
                return (LV2_URID) (i + 1);

        self.uris.emplace_back (uri);
        return (LV2_URID) self.uris.size();
    }

    LV2_URID operator() (const char* uri) { return map (this, uri); }
};
