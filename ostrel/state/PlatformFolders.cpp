/*
 * Finds the library's folders for each platform. On Windows, these are the manufacturer's folder
 * inside the user's or the machine's application-data folder. Elsewhere, they come from the XDG
 * environment variables, with fallbacks under the home folder. legacyData is the same on every
 * platform.
 */
#include "PlatformFolders.h"

namespace ostrel::PlatformFolders
{

#if JUCE_WINDOWS
namespace
{
juce::File companyFolderIn (juce::File::SpecialLocationType location)
{
    // JucePlugin_Manufacturer must be defined by the plug-in's build.
    return juce::File::getSpecialLocation (location).getChildFile (JucePlugin_Manufacturer);
}
} // namespace

juce::File userSettings()
{
    return companyFolderIn (juce::File::userApplicationDataDirectory);
}

juce::File userData()
{
    // On Windows, this is the same folder as userSettings.
    return companyFolderIn (juce::File::userApplicationDataDirectory);
}

juce::Array<juce::File> systemData()
{
    return { companyFolderIn (juce::File::commonApplicationDataDirectory) };
}
#else
namespace
{
juce::File fromEnvironment (const char* variable, const char* fallbackBelowHome)
{
    const auto path = juce::SystemStats::getEnvironmentVariable (variable, {});

    // An empty or relative value is ignored: with XDG_CONFIG_HOME set to "cfg", the result is
    // ~/.config.
    if (juce::File::isAbsolutePath (path))
        return juce::File (path);

    return juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile (fallbackBelowHome);
}
} // namespace

juce::File userSettings()
{
    return fromEnvironment ("XDG_CONFIG_HOME", ".config");
}

juce::File userData()
{
    return fromEnvironment ("XDG_DATA_HOME", ".local/share");
}

juce::Array<juce::File> systemData()
{
    juce::Array<juce::File> folders;
    // Empty and relative entries are skipped, and a repeated path is kept once at its first
    // position. For example, "/opt/share::rel:/opt/share" yields only /opt/share.
    const auto paths = juce::StringArray::fromTokens (juce::SystemStats::getEnvironmentVariable ("XDG_DATA_DIRS", {}), ":", {});

    for (const auto& path : paths)
        if (juce::File::isAbsolutePath (path))
            folders.addIfNotAlreadyThere (juce::File (path));

    // The defaults apply only when no entry survives.
    if (folders.isEmpty())
        folders.addArray ({ juce::File ("/usr/local/share"), juce::File ("/usr/share") });

    return folders;
}
#endif

juce::File legacyData()
{
    return juce::File::getSpecialLocation (juce::File::commonApplicationDataDirectory).getChildFile ("Application Support");
}

} // namespace ostrel::PlatformFolders
