#include "StandaloneApp.h"

#include "ostrel/state/PlatformFolders.h"

#include <atomic>
#include <csignal>

namespace
{
// Set by the signal handler, which may do little else; the message thread
// looks at it ten times a second.
std::atomic<bool> quitSignalled { false };
static_assert (std::atomic<bool>::is_always_lock_free);

extern "C" void noteQuitSignal (int)
{
    quitSignalled.store (true);
}
} // namespace

StandaloneApp::StandaloneApp()
{
    juce::PropertiesFile::Options options;
    options.applicationName = getApplicationName();
    options.filenameSuffix = ".settings";
    options.osxLibrarySubFolder = "Application Support";
#if JUCE_LINUX || JUCE_BSD || JUCE_WINDOWS
    // The user's settings folder ($XDG_CONFIG_HOME, else ~/.config; on
    // Windows %APPDATA%\Corvane Audio), as the plug-in's own settings.
    options.folderName = ostrel::PlatformFolders::userSettings().getFullPathName();
#endif
    properties.setStorageParameters (options);
}

void StandaloneApp::initialise (const juce::String&)
{
    // Without a sound card the device manager opens no device: the window
    // still opens, and plays once a device is chosen in the audio settings.
    window = std::make_unique<StandaloneWindow> (getApplicationName(), properties.getUserSettings());
    window->setVisible (true);

#if ! JUCE_WINDOWS
    // Windows closes a windowed application through its window instead.
    struct sigaction action
    {};
    action.sa_handler = noteQuitSignal;
    sigemptyset (&action.sa_mask);

    for (const int signalNumber : { SIGTERM, SIGINT })
        sigaction (signalNumber, &action, nullptr);
#endif

    startTimerHz (10);
}

void StandaloneApp::timerCallback()
{
    if (quitSignalled.exchange (false))
        systemRequestedQuit();
}

void StandaloneApp::shutdown()
{
    stopTimer();
    window = nullptr;
    properties.saveIfNeeded();
}

void StandaloneApp::systemRequestedQuit()
{
    if (window != nullptr)
        window->getHolder().savePluginState();

    if (juce::ModalComponentManager::getInstance()->cancelAllModalComponents())
    {
        // A dialog was open: give it a moment to close, then ask again.
        juce::Timer::callAfterDelay (100, [] {
            if (auto* app = juce::JUCEApplicationBase::getInstance())
                app->systemRequestedQuit();
        });
    }
    else
    {
        quit();
    }
}

juce::JUCEApplicationBase* juce_CreateApplication();

juce::JUCEApplicationBase* juce_CreateApplication()
{
    return new StandaloneApp();
}
