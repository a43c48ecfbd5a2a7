/*
 * Creates the plug-in holder from the settings and shows a StandaloneContent for it as the
 * window's owned content. An Options button over the window's own title bar opens audio settings
 * and state saving and loading. The window listens to the holder's device manager so a rate change
 * reloads the loop from its file. Teardown runs in reverse: listener off, content and editor
 * deleted, then the holder with the processor and device.
 */
#include "StandaloneWindow.h"

StandaloneWindow::StandaloneWindow (const juce::String& title, juce::PropertySet* settings)
    : juce::DocumentWindow (title, juce::Colour (0xff17181b), juce::DocumentWindow::minimiseButton | juce::DocumentWindow::closeButton),
      holder (std::make_unique<TransportPluginHolder> (settings))
{
    setUsingNativeTitleBar (false);
    setTitleBarButtonsRequired (juce::DocumentWindow::minimiseButton | juce::DocumentWindow::closeButton, false);

    // Called through juce::Component so the button becomes a direct child of the window, over its
    // title bar, rather than part of the content.
    juce::Component::addAndMakeVisible (optionsButton);
    optionsButton.setTriggeredOnMouseDown (true);
    optionsButton.onClick = [this] { showOptions(); };

    // The editor resizes itself with its own corner; the window follows its
    // content rather than offering a border of its own.
    content = new StandaloneContent (*holder);
    setContentOwned (content, true);
    setResizable (false, false);

    holder->deviceManager.addChangeListener (this);

    const auto screen = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay();
    // With no primary display a 1280 by 1024 area is assumed. The window is centred but kept from
    // starting above or left of the area: e.g. 800 wide on 1280 gives x = 640 - 400 = 240.
    const auto area = screen != nullptr ? screen->userArea : juce::Rectangle<int> (0, 0, 1280, 1024);
    setTopLeftPosition (juce::jmax (area.getX(), area.getCentreX() - getWidth() / 2),
                        juce::jmax (area.getY(), area.getCentreY() - getHeight() / 2));
}

StandaloneWindow::~StandaloneWindow()
{
    holder->deviceManager.removeChangeListener (this);

    // The editor goes before the processor it shows.
    clearContentComponent();
    // The raw pointer referred to the content just deleted, so it is cleared before the holder
    // goes.
    content = nullptr;
    holder = nullptr;
}

void StandaloneWindow::closeButtonPressed()
{
    // The state is saved first, since quitting ends the application and the window that owns the
    // holder.
    holder->savePluginState();
    juce::JUCEApplicationBase::quit();
}

void StandaloneWindow::resized()
{
    juce::DocumentWindow::resized();
    // Placed 6 pixels down and ending 2 pixels above the title bar's bottom edge.
    optionsButton.setBounds (8, 6, 60, getTitleBarHeight() - 8);
}

void StandaloneWindow::showOptions()
{
    juce::PopupMenu menu;
    menu.addItem ("Audio/MIDI Settings...", [this] { holder->showAudioSettingsDialog(); });
    menu.addSeparator();
    menu.addItem ("Save current state...", [this] { holder->askUserToSaveState(); });
    menu.addItem ("Load a saved state...", [this] { holder->askUserToLoadState(); });
    menu.showMenuAsync (juce::PopupMenu::Options().withTargetComponent (optionsButton));
}

void StandaloneWindow::changeListenerCallback (juce::ChangeBroadcaster*)
{
    auto& source = holder->fileSource;

    // The loop is reloaded only when it exists, its file is still on disk and its rate differs
    // from the device's. E.g. a loop prepared at 44100 Hz, with the device now at 48000, is loaded
    // again at 48000.
    if (source.hasLoop() && source.getFile().existsAsFile() && source.getLoopSampleRate() != holder->getPlaybackRate())
        content->getTransportBar().loadFile (source.getFile());
}
