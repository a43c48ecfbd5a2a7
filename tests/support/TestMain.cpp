#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#include <cstdlib>

#include "support/QuietXErrors.h"

#if ! JUCE_WINDOWS
namespace
{
/** Points the user's settings and data folders, and the machine's data
    folders, into a fresh folder for the whole run, which goes with it: no
    test reads a skin or a window size of the machine's user, or leaves one
    behind. The plug-ins that the tests start in their hosts inherit it. */
class PrivateFolders
{
public:
    PrivateFolders()
    {
        if (mkdtemp (root) == nullptr)
            return;

        for (const auto& [variable, folder] : { std::pair ("XDG_CONFIG_HOME", "config"), std::pair ("XDG_DATA_HOME", "data"),
                                                std::pair ("XDG_DATA_DIRS", "system-data") })
        {
            const auto path = juce::File (root).getChildFile (folder);
            path.createDirectory();
            setenv (variable, path.getFullPathName().toRawUTF8(), 1);
        }
    }

    ~PrivateFolders() { juce::File (root).deleteRecursively(); }

private:
    char root[64] = "/tmp/corvane-tests-XXXXXX";
};
} // namespace
#endif

int main (int argc, char** argv)
{
#if JUCE_WINDOWS
    // Under Wine the tests run in a prefix of the build's own, whose user
    // and machine folders are the tests' alone.
#else
    const PrivateFolders folders;
#endif
    testing::InitGoogleTest (&argc, argv);
    ignoreXErrors();
    const juce::ScopedJuceInitialiser_GUI juce;
    return RUN_ALL_TESTS();
}
