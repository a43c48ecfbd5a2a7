// corvane-lv2-parameters: reads an LV2 plug-in's parameters through lilv, the
// library LV2 hosts use, and prints what a host learns about each of them,
// and about the plug-in: its class, its audio ports' groups and its presets.
//
//   corvane-lv2-parameters PLUGIN-URI
//
// The plug-in is looked up in the folders named by LV2_PATH (or the usual LV2
// folders). For every parameter the plug-in lists as patch:writable, in the
// order lilv gives them, it prints key=value lines:
//
//   param.N.uri=...          param.N.label=...
//   param.N.minimum=...      param.N.maximum=...      param.N.default=...
//   param.N.properties=...   the lv2:portProperty names, sorted, space-separated
//   param.N.scalePoints=...  VALUE:LABEL pairs sorted by value, '|'-separated
//
// Then, about the plug-in:
//
//   class=...                the label of the class lilv gives it
//   mainInput.types=...      the main input group's and the main output
//   mainOutput.types=...     group's types (the part after '#'), sorted
//   port.SYMBOL.group=main input|main output|...   each audio port's group
//   port.SYMBOL.designation=...                    and its designation (after '#')
//   numPresets=N, preset.N.label=...               the presets, sorted by label
//
// Exit codes: 0 success, 1 the plug-in is not found, 2 bad arguments.

#include <lilv/lilv.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

namespace
{
constexpr const char* lv2Core = "http://lv2plug.in/ns/lv2core#";

std::string nodeText (const LilvNode* node)
{
    if (node == nullptr)
        return {};

    if (lilv_node_is_float (node) || lilv_node_is_int (node))
    {
        char text[64];
        std::snprintf (text, sizeof (text), "%g", static_cast<double> (lilv_node_as_float (node)));
        return text;
    }

    return lilv_node_as_string (node);
}

// One value of a subject's property, or nothing.
std::string valueOf (LilvWorld* world, const LilvNode* subject, const LilvNode* predicate)
{
    LilvNode* value = lilv_world_get (world, subject, predicate, nullptr);
    auto text = nodeText (value);
    lilv_node_free (value);
    return text;
}

std::string withoutPrefix (std::string uri)
{
    if (uri.rfind (lv2Core, 0) == 0)
        return uri.substr (std::char_traits<char>::length (lv2Core));

    return uri;
}
} // namespace

int main (int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf (stderr, "usage: corvane-lv2-parameters PLUGIN-URI\n");
        return 2;
    }

    LilvWorld* world = lilv_world_new();
    lilv_world_load_all (world);

    LilvNode* pluginUri = lilv_new_uri (world, argv[1]);
    const LilvPlugin* plugin = lilv_plugins_get_by_uri (lilv_world_get_all_plugins (world), pluginUri);

    if (plugin == nullptr)
    {
        std::fprintf (stderr, "corvane-lv2-parameters: no plug-in %s\n", argv[1]);
        lilv_node_free (pluginUri);
        lilv_world_free (world);
        return 1;
    }

    const auto uri = [world] (const std::string& text) { return lilv_new_uri (world, text.c_str()); };
    LilvNode* writable = uri ("http://lv2plug.in/ns/ext/patch#writable");
    LilvNode* label = uri ("http://www.w3.org/2000/01/rdf-schema#label");
    LilvNode* value = uri ("http://www.w3.org/1999/02/22-rdf-syntax-ns#value");
    LilvNode* minimum = uri (std::string (lv2Core) + "minimum");
    LilvNode* maximum = uri (std::string (lv2Core) + "maximum");
    LilvNode* defaultValue = uri (std::string (lv2Core) + "default");
    LilvNode* portProperty = uri (std::string (lv2Core) + "portProperty");
    LilvNode* scalePoint = uri (std::string (lv2Core) + "scalePoint");

    // Asking the plug-in for a value loads its data files into the world.
    LilvNodes* parameters = lilv_plugin_get_value (plugin, writable);
    int index = 0;

    LILV_FOREACH (nodes, i, parameters)
    {
        const LilvNode* parameter = lilv_nodes_get (parameters, i);
        const auto prefix = "param." + std::to_string (index++) + ".";
        const auto print = [&prefix] (const char* key, const std::string& text) { std::printf ("%s%s=%s\n", prefix.c_str(), key, text.c_str()); };

        print ("uri", nodeText (parameter));
        print ("label", valueOf (world, parameter, label));
        print ("minimum", valueOf (world, parameter, minimum));
        print ("maximum", valueOf (world, parameter, maximum));
        print ("default", valueOf (world, parameter, defaultValue));

        std::vector<std::string> properties;
        LilvNodes* propertyNodes = lilv_world_find_nodes (world, parameter, portProperty, nullptr);

        LILV_FOREACH (nodes, p, propertyNodes)
        properties.push_back (withoutPrefix (nodeText (lilv_nodes_get (propertyNodes, p))));

        lilv_nodes_free (propertyNodes);
        std::sort (properties.begin(), properties.end());

        std::string joined;

        for (const auto& property : properties)
            joined += (joined.empty() ? "" : " ") + property;

        print ("properties", joined);

        std::vector<std::pair<float, std::string>> points;
        LilvNodes* pointNodes = lilv_world_find_nodes (world, parameter, scalePoint, nullptr);

        LILV_FOREACH (nodes, p, pointNodes)
        {
            const LilvNode* point = lilv_nodes_get (pointNodes, p);
            LilvNode* pointValue = lilv_world_get (world, point, value, nullptr);
            points.emplace_back (pointValue != nullptr ? lilv_node_as_float (pointValue) : -1.0f, valueOf (world, point, label));
            lilv_node_free (pointValue);
        }

        lilv_nodes_free (pointNodes);
        std::sort (points.begin(), points.end());

        std::string scale;

        for (const auto& [pointValue, pointLabel] : points)
        {
            char number[64];
            std::snprintf (number, sizeof (number), "%g", static_cast<double> (pointValue));
            scale += (scale.empty() ? "" : "|") + std::string (number) + ":" + pointLabel;
        }

        print ("scalePoints", scale);
    }

    std::printf ("numParams=%d\n", index);

    const auto afterHash = [] (const std::string& text) { return text.substr (text.find ('#') + 1); };

    const LilvPluginClass* pluginClass = lilv_plugin_get_class (plugin);
    std::printf ("class=%s\n", pluginClass != nullptr ? nodeText (lilv_plugin_class_get_label (pluginClass)).c_str() : "");

    LilvNode* mainInput = uri ("http://lv2plug.in/ns/ext/port-groups#mainInput");
    LilvNode* mainOutput = uri ("http://lv2plug.in/ns/ext/port-groups#mainOutput");
    LilvNode* type = uri ("http://www.w3.org/1999/02/22-rdf-syntax-ns#type");
    LilvNode* group = uri ("http://lv2plug.in/ns/ext/port-groups#group");
    LilvNode* designation = uri (std::string (lv2Core) + "designation");
    LilvNode* audioPort = uri (std::string (lv2Core) + "AudioPort");
    LilvNode* preset = uri ("http://lv2plug.in/ns/ext/presets#Preset");

    std::string mainGroups[2];

    for (int i = 0; i < 2; ++i)
    {
        LilvNodes* groups = lilv_plugin_get_value (plugin, i == 0 ? mainInput : mainOutput);
        std::vector<std::string> types;

        if (groups != nullptr && lilv_nodes_size (groups) == 1)
        {
            mainGroups[i] = nodeText (lilv_nodes_get_first (groups));
            LilvNodes* typeNodes = lilv_world_find_nodes (world, lilv_nodes_get_first (groups), type, nullptr);

            LILV_FOREACH (nodes, t, typeNodes)
            types.push_back (afterHash (nodeText (lilv_nodes_get (typeNodes, t))));

            lilv_nodes_free (typeNodes);
        }

        lilv_nodes_free (groups);
        std::sort (types.begin(), types.end());

        std::string joined;

        for (const auto& t : types)
            joined += (joined.empty() ? "" : " ") + t;

        std::printf ("%s.types=%s\n", i == 0 ? "mainInput" : "mainOutput", joined.c_str());
    }

    for (uint32_t p = 0; p < lilv_plugin_get_num_ports (plugin); ++p)
    {
        const LilvPort* port = lilv_plugin_get_port_by_index (plugin, p);

        if (! lilv_port_is_a (plugin, port, audioPort))
            continue;

        const std::string symbol = nodeText (lilv_port_get_symbol (plugin, port));
        LilvNodes* groups = lilv_port_get_value (plugin, port, group);
        LilvNodes* designations = lilv_port_get_value (plugin, port, designation);
        const auto portGroup = groups != nullptr && lilv_nodes_size (groups) == 1 ? nodeText (lilv_nodes_get_first (groups)) : std::string();
        const auto portDesignation = designations != nullptr && lilv_nodes_size (designations) == 1
            ? afterHash (nodeText (lilv_nodes_get_first (designations)))
            : std::string();
        lilv_nodes_free (groups);
        lilv_nodes_free (designations);

        std::printf ("port.%s.group=%s\n", symbol.c_str(),
                     portGroup.empty() ? "" : portGroup == mainGroups[0] ? "main input"
                         : portGroup == mainGroups[1]                    ? "main output"
                                                                         : portGroup.c_str());
        std::printf ("port.%s.designation=%s\n", symbol.c_str(), portDesignation.c_str());
    }

    // As hosts list presets: the related resources, each loaded for its label.
    std::vector<std::string> presetLabels;
    LilvNodes* presets = lilv_plugin_get_related (plugin, preset);

    LILV_FOREACH (nodes, i, presets)
    {
        const LilvNode* presetNode = lilv_nodes_get (presets, i);
        lilv_world_load_resource (world, presetNode);
        presetLabels.push_back (valueOf (world, presetNode, label));
    }

    lilv_nodes_free (presets);
    std::sort (presetLabels.begin(), presetLabels.end());
    std::printf ("numPresets=%d\n", static_cast<int> (presetLabels.size()));

    for (size_t i = 0; i < presetLabels.size(); ++i)
        std::printf ("preset.%d.label=%s\n", static_cast<int> (i), presetLabels[i].c_str());

    for (LilvNode* node : { mainInput, mainOutput, type, group, designation, audioPort, preset })
        lilv_node_free (node);

    lilv_nodes_free (parameters);

    for (LilvNode* node : { writable, label, value, minimum, maximum, defaultValue, portProperty, scalePoint, pluginUri })
        lilv_node_free (node);

    lilv_world_free (world);
    return 0;
}
