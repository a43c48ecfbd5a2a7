#pragma once

#include <juce_core/juce_core.h>

/** The files of a fuzzer's corpus folder, in name order, so that every run
    replays them alike. */
inline juce::Array<juce::File> sortedFilesIn (const juce::File& folder)
{
    auto files = folder.findChildFiles (juce::File::findFiles, false, "*");
    files.sort();
    return files;
}
