/*
 * Sets up gtest, calls ignoreXErrors and starts JUCE's GUI, then runs every test.
 */
#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#include "QuietXErrors.h"

int main (int argc, char** argv)
{
    testing::InitGoogleTest (&argc, argv);
    ignoreXErrors();
    const juce::ScopedJuceInitialiser_GUI juce;
    return RUN_ALL_TESTS();
}
