#pragma once

#include <juce_core/juce_core.h>

namespace ostrel
{

/** The folders the library keeps its files in, where the system expects
    them: settings per user, data per user, and data shared by every user of
    the machine.

    On Linux they follow the XDG base directory conventions; relative paths
    in the environment variables are ignored, as the conventions ask. On
    Windows they are the company's folder (JucePlugin_Manufacturer, "Corvane
    Audio") in the user's roaming application data (%APPDATA%) and in the
    machine's (%ProgramData%). */
namespace PlatformFolders
{
/** $XDG_CONFIG_HOME, else ~/.config; on Windows %APPDATA%\Corvane Audio. */
juce::File userSettings();

/** $XDG_DATA_HOME, else ~/.local/share; on Windows %APPDATA%\Corvane Audio. */
juce::File userData();

/** The machine's data folders, most important first: $XDG_DATA_DIRS, else
    /usr/local/share and /usr/share (the share folders of an install with
    cmake's default prefix and of a Debian package); on Windows
    %ProgramData%\Corvane Audio. */
juce::Array<juce::File> systemData();

/** The folder that held the library's files before they followed the
    conventions: the common application data folder's "Application Support". */
juce::File legacyData();
} // namespace PlatformFolders

} // namespace ostrel
