#include "StandaloneApp.h"

#include "ostrel/state/PlatformFolders.h"

StandaloneApp::StandaloneApp()
{
    juce::PropertiesFile::Options options;
    options.applicationName = getApplicationName();
    options.filenameSuffix = ".settings";
    options.osxLibrarySubFolder = "Application Support";
#if JUCE_LINUX || JUCE_BSD
    // The user's settings folder ($XDG_CONFIG_HOME, else ~/.config), as the
    // plug-in's own settings.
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
}

void StandaloneApp::shutdown()
{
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
