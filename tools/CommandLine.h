#pragma once

#include <juce_events/juce_events.h>

/** The arguments a tool was started with, after its own name. On Windows
    they are read from the wide command line, so that a file's name arrives
    whole whatever its letters (argv holds them in the system's code page,
    which has none for most of them); elsewhere they are argv, in UTF-8. */
inline juce::StringArray commandLineArguments (int argc, char* argv[])
{
#if JUCE_WINDOWS
    // JUCE splits the wide command line as Windows does (CommandLineToArgvW).
    juce::ignoreUnused (argc, argv);
    return juce::JUCEApplicationBase::getCommandLineParameterArray();
#else
    juce::StringArray arguments;

    for (int i = 1; i < argc; ++i)
        arguments.add (juce::String::fromUTF8 (argv[i]));

    return arguments;
#endif
}
