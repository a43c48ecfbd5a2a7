/*
 * Prepares the feed's stereo file buffer, at least one sample long, cleared up front.
 */
#include "StandaloneFeed.h"

StandaloneFeed::StandaloneFeed (StandaloneTransport& transportToUse, LoopingFileSource& sourceToUse, int maxBlockSize)
    : transport (transportToUse), source (sourceToUse), fileAudio (2, juce::jmax (1, maxBlockSize))
{
    fileAudio.clear();
}
