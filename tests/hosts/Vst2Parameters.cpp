#include "Vst2Plugin.h"

#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace vst2host
{
/** Sets parameters the two ways a host does, in the order given, and prints
    what the plug-in then shows: INDEX=VALUE calls setParameter, INDEX:TEXT
    hands the text to effString2Parameter. */
int parameters (int argc, char** argv)
{
    if (argc < 4)
    {
        failure ("param takes a plug-in path and at least one INDEX=VALUE or INDEX:TEXT");
        return exitBadArguments;
    }

    LoadedPlugin plugin;

    if (auto error = loadPlugin (argv[2], plugin); ! error.empty())
    {
        failure (error);
        return exitLoadFailure;
    }

    openAt (plugin, 44100.0, 512);
    AEffect* effect = plugin.effect;

    for (int a = 3; a < argc; ++a)
    {
        const std::string arg (argv[a]);
        const auto split = arg.find_first_of ("=:");
        char* end = nullptr;
        const long index = std::strtol (arg.c_str(), &end, 10);

        if (split == std::string::npos || end != arg.c_str() + split || index < 0 || index >= effect->numParams)
        {
            failure ("expected INDEX=VALUE or INDEX:TEXT with a parameter index, got '" + arg + "'");
            return exitBadArguments;
        }

        const auto i = static_cast<int> (index);

        if (arg[split] == '=')
        {
            effect->setParameter (effect, i, std::strtof (arg.c_str() + split + 1, nullptr));
        }
        else
        {
            // The plug-in gets its own writable copy of the text.
            std::vector<char> text (arg.begin() + static_cast<std::ptrdiff_t> (split) + 1, arg.end());
            text.push_back (0);
            printInt ((arg + ".result").c_str(), static_cast<long long> (plugin.dispatch (effString2Parameter, i, 0, text.data())));
        }

        const auto prefix = arg + ".";
        std::printf ("%svalue=%.9g\n", prefix.c_str(), static_cast<double> (effect->getParameter (effect, i)));
        printString ((prefix + "display").c_str(), queryString (plugin, effGetParamDisplay, i).text);
    }

    std::fflush (stdout);
    plugin.close();
    return exitOk;
}
} // namespace vst2host
